#pragma once
// A headless program for the tests: start-up without the download, the executable placed
// in a scratch folder, and helpers to load textures and press buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/ScratchFolder.h"
#include "desktop/Application.h"
#include "platform/base/Bitmap24.h"
#include "platform/io/Picture.h"
#include "platform/headless/HeadlessUi.h"
#include "support/RenderRig.h"

namespace apptest {

using testsupport::BundledTexturePath;
using testsupport::CoordinatePicture;

using testsupport::ScratchFolder;

class AppHarness : public testing::Test {
protected:
    void SetUp() override {
        options.ExecutablePath = scratch.File("QUORVANE.EXE");
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
    }

    app::ControlPanel& Panel() { return *application->Control_Panel; }
    app::TextureWindow& Texture() { return *application->TexturePane; }
    // The view's picture, which Start draws into.
    platform::Bitmap24& Picture() { return application->Picture; }
    // The records of the last Start.
    const app::SurfaceMesh& Mesh() { return application->Renderer.Mesh(); }

    // Chooses path in the texture dialog and presses the texture button.
    void LoadTexture(const std::string& path) {
        ui.openDialogAnswers.push_back(path);
        ui.Click(Panel().TextureLoadButton);
    }
    // Saves a picture into the scratch folder and loads it as the texture.
    void LoadTexture(const platform::Bitmap24& picture, const std::string& name = "tex.bmp") {
        const std::string path = scratch.File(name);
        platform::SavePicture(picture, path);
        LoadTexture(path);
    }
    void ResizeTexture(int width, int height) {
        ui.ResizeWindow(Texture().Window, width, height);
    }
    // Start returns at once; its render reports through posted events, which run here
    // until it has ended.
    void Start() {
        ui.Click(Panel().StartButton);
        FinishRenders();
    }
    void FinishRenders() {
        ASSERT_TRUE(ui.RunEventsUntil([&] { return !Panel().Rendering(); }, std::chrono::minutes(2)))
            << "the render did not end";
    }
    // Replaces a field's text as a user would, without leaving it.
    static void Type(platform::EditField* field, const std::string& text) { field->SetText(text); }

    ScratchFolder scratch;
    platform::headless::HeadlessUi ui;
    app::ApplicationOptions options;
    std::unique_ptr<app::Application> application;
};

}  // namespace apptest
