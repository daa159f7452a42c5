// The window of the scene's parts on the in-memory backend: a slider dragged through
// several places is one step of Undo and draws the picture of the value it stops at, a
// colour map picked in its box is the selected surface's, a surface's check box shows and
// hides it, a texture is loaded for the selected surface, View > Axes and View > Colour Bar
// keep their marks with the document, and the window is placed within the screen.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "core/render/Render.h"
#include "core/render/PictureOverlays.h"
#include "core/scene/SceneConversion.h"
#include "desktop/WindowPlacement.h"

namespace apptest {
namespace {

using ScenePartsHeadless = AppHarness;

TEST_F(ScenePartsHeadless, ASliderDragIsOneStepAndDrawsThePictureOfTheValue) {
    app::Session& session = *application->SceneSession;
    session.Edit([](app::SceneDocument& document) {
        document.Surfaces.front().Z = "h*sin(s)";
        document.Parameters.push_back(app::SceneParameter{"h", 1, 0, 4, 0.25});
    });
    LoadTexture(BundledTexturePath());
    ResizeTexture(50, 40);
    Start();
    auto* slider = dynamic_cast<platform::Slider*>(ui.FindControl("ParameterSlider1"));
    auto* value = dynamic_cast<platform::Label*>(ui.FindControl("ParameterValue1"));
    ASSERT_TRUE(slider && value);
    EXPECT_EQ(slider->Maximum(), 16);
    EXPECT_EQ(slider->Value(), 4);
    const app::SceneDocument before = session.Document();

    ui.DragSlider(slider, {5, 9, 13});
    EXPECT_EQ(session.Document().Parameters.front().Value, 3.25);
    EXPECT_EQ(value->Caption(), "3.25");
    FinishRenders();
    app::Renderer fresh;
    platform::Bitmap24 expected(Picture().Width(), Picture().Height());
    app::RenderObserver silent;
    fresh.Render(app::RenderSceneOf(session.Document()), *session.Texture(), expected, silent);
    EXPECT_TRUE(Picture() == expected);

    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "Edit", "Undo"));
    EXPECT_TRUE(session.Document() == before) << "the drag was one step";
    EXPECT_EQ(slider->Value(), 4);
    FinishRenders();

    // A panel field that is no number: its box, once, and the drag's step ends there.
    Type(Panel().EditDistance, "far");
    ui.ClearErrorBoxes();
    ui.DragSlider(slider, {6});
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes().front().text.find("\"far\""), std::string::npos);
    EXPECT_FALSE(session.InGesture());
    EXPECT_EQ(session.Document().Parameters.front().Value, 1.5);
}

TEST_F(ScenePartsHeadless, AColourMapPickedIsTheSelectedSurfaces) {
    app::Session& session = *application->SceneSession;
    session.Edit([](app::SceneDocument& document) { document.Surfaces.resize(2); });
    auto* list = dynamic_cast<platform::ChoiceControl*>(ui.FindControl("SurfaceList"));
    auto* source = dynamic_cast<platform::ChoiceControl*>(ui.FindControl("ColouringChoice"));
    auto* map = dynamic_cast<platform::ChoiceControl*>(ui.FindControl("ColourMapChoice"));
    ASSERT_TRUE(list && source && map);
    ASSERT_EQ(list->Items().size(), 2u);
    ui.Choose(list, 1);
    ui.Choose(source, 2);
    ui.Choose(map, 1);
    EXPECT_EQ(session.Document().Surfaces[1].Colours.Source, app::ColourSource::Map);
    EXPECT_EQ(session.Document().Surfaces[1].Colours.Map, app::ColourMapName::Plasma);
    EXPECT_TRUE(session.Document().Surfaces[0].Colours == app::Colouring{});
}

// The picture the document draws with the session's textures, rendered afresh at the view's
// size, with what the document asks to be drawn over it.
platform::Bitmap24 FreshPicture(const app::Session& session, int32_t width, int32_t height) {
    app::Renderer renderer;
    platform::Bitmap24 picture(width, height);
    app::RenderObserver silent;
    const app::Scene scene = session.RenderScene();
    const app::RenderResult result = renderer.Render(scene, *session.Texture(), picture, silent);
    EXPECT_TRUE(result.Finished) << result.ErrorText;
    app::DrawPictureOverlays(picture, scene, renderer.Mesh().PatchList + 1, result.Records, result);
    return picture;
}

// A torus and a small sphere above it, both on small grids.
void AddSphereBeside(app::Session& session) {
    session.Edit([](app::SceneDocument& document) {
        app::SurfaceDocument sphere;
        sphere.X = "sin(r)*cos(s)";
        sphere.Y = "cos(r)*cos(s)";
        sphere.Z = "4+sin(s)";
        sphere.GridWidth = 30;
        sphere.GridHeight = 20;
        document.Surfaces.push_back(sphere);
    });
}

TEST_F(ScenePartsHeadless, ASurfaceCheckBoxHidesAndShowsItAsOneStepAndFollowsTheSession) {
    app::Session& session = *application->SceneSession;
    AddSphereBeside(session);
    LoadTexture(BundledTexturePath());
    ResizeTexture(60, 40);
    Start();
    const platform::Bitmap24 both = Picture();
    application->ShowSceneParts();
    auto* list = dynamic_cast<platform::ChoiceControl*>(ui.FindControl("SurfaceList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemChecks(), (std::vector<bool>{true, true}));

    ui.ToggleItemCheck(list, 1);
    EXPECT_FALSE(session.Document().Surfaces[1].Shown);
    EXPECT_TRUE(session.Document().Surfaces[0].Shown);
    FinishRenders();
    EXPECT_FALSE(Picture() == both) << "the sphere is gone";
    EXPECT_TRUE(Picture() == FreshPicture(session, Picture().Width(), Picture().Height()));

    // The box follows the session: Undo brings the sphere back and ticks it again.
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "Edit", "Undo"));
    EXPECT_TRUE(session.Document().Surfaces[1].Shown);
    EXPECT_EQ(list->ItemChecks(), (std::vector<bool>{true, true}));
    FinishRenders();
    EXPECT_TRUE(Picture() == both);
    session.Edit([](app::SceneDocument& document) { document.Surfaces[0].Shown = false; });
    EXPECT_EQ(list->ItemChecks(), (std::vector<bool>{false, true}));
    // A surface added or duplicated gets its box too.
    ui.Click(application->SceneParts->Surfaces->DuplicateButton);
    EXPECT_EQ(list->ItemChecks().size(), 3u);
}

TEST_F(ScenePartsHeadless, LoadTextureGivesTheSelectedSurfaceItsOwnPicture) {
    app::Session& session = *application->SceneSession;
    AddSphereBeside(session);
    LoadTexture(BundledTexturePath());
    ResizeTexture(60, 40);
    Start();
    const platform::Bitmap24 before = Picture();
    application->ShowSceneParts();
    app::SurfaceListView& surfaces = *application->SceneParts->Surfaces;
    EXPECT_EQ(surfaces.TextureNote->Caption(), "Texture: TEXTURE.bmp");
    ui.Choose(surfaces.List, 1);
    EXPECT_EQ(surfaces.TextureNote->Caption(), "Texture: the first surface's");

    const app::TextureReference first = session.Document().Surfaces[0].Texture;
    const std::string own = std::string(QUORVANE_TEST_DATA) + "/default_surface.png";
    ui.openDialogAnswers.push_back(own);
    ui.Click(surfaces.LoadTextureButton);
    EXPECT_EQ(session.Document().Surfaces[1].Texture.From, app::TextureReference::Source::File);
    EXPECT_TRUE(session.Document().Surfaces[0].Texture == first) << "the first keeps its own";
    EXPECT_NE(session.SurfaceTexture(1), session.SurfaceTexture(0));
    EXPECT_EQ(surfaces.TextureNote->Caption(), "Texture: default_surface.png");
    const app::TextureReference loaded = session.Document().Surfaces[1].Texture;
    FinishRenders();
    EXPECT_FALSE(Picture() == before) << "the sphere wears its own picture";
    EXPECT_TRUE(Picture() == FreshPicture(session, Picture().Width(), Picture().Height()));

    // A file that is no picture changes nothing and says why; Undo takes the load back.
    ui.ClearErrorBoxes();
    ui.openDialogAnswers.push_back(scratch.File("missing.png"));
    ui.Click(surfaces.LoadTextureButton);
    EXPECT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_TRUE(session.Document().Surfaces[1].Texture == loaded);
    EXPECT_EQ(session.SurfaceTexture(1)->Width(), 500);
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "Edit", "Undo"));
    EXPECT_EQ(session.Document().Surfaces[1].Texture.From, app::TextureReference::Source::None);
    EXPECT_EQ(session.SurfaceTexture(1), session.SurfaceTexture(0));
    FinishRenders();
    EXPECT_TRUE(Picture() == before);
}

TEST_F(ScenePartsHeadless, TheAxesAndColourBarItemsKeepTheirMarksWithTheDocument) {
    app::Session& session = *application->SceneSession;
    platform::Window* view = application->Draw3DWindow;
    const struct {
        const char* item;
        bool app::SceneDocument::*member;
    } overlays[] = {{"Axes", &app::SceneDocument::Axes},
                    {"Colour Bar", &app::SceneDocument::ColourBar}};
    // A surface coloured by height, so that the bar has something to show.
    session.Edit([](app::SceneDocument& document) {
        document.Surfaces[0].Colours.Source = app::ColourSource::Map;
    });
    LoadTexture(BundledTexturePath());
    ResizeTexture(60, 40);
    Start();
    const platform::Bitmap24 plain = Picture();
    for (const auto& overlay : overlays) {
        SCOPED_TRACE(overlay.item);
        EXPECT_FALSE(ui.MenuItemChecked(view, "View", overlay.item)) << "off by default";
        // The session changed elsewhere: the mark follows.
        session.Edit([&](app::SceneDocument& document) { document.*overlay.member = true; });
        EXPECT_TRUE(ui.MenuItemChecked(view, "View", overlay.item));
        session.Edit([&](app::SceneDocument& document) { document.*overlay.member = false; });
        EXPECT_FALSE(ui.MenuItemChecked(view, "View", overlay.item));

        // The item changes the session and draws the picture with the overlay.
        ASSERT_TRUE(ui.ChooseMenuItem(view, "View", overlay.item));
        EXPECT_TRUE(session.Document().*overlay.member);
        FinishRenders();
        EXPECT_FALSE(Picture() == plain);
        EXPECT_TRUE(Picture() == FreshPicture(session, Picture().Width(), Picture().Height()));

        ASSERT_TRUE(ui.ChooseMenuItem(view, "Edit", "Undo"));
        EXPECT_FALSE(session.Document().*overlay.member);
        EXPECT_FALSE(ui.MenuItemChecked(view, "View", overlay.item));
        FinishRenders();
        EXPECT_TRUE(Picture() == plain);
    }
}

// Beyond sixteen parameters the rows show a page at a time: each row's slider and button
// work on the parameter it shows, and the page stays within the parameters when some go.
TEST_F(ScenePartsHeadless, ParametersBeyondSixteenArePagedAndEachRowWorksOnItsOwn) {
    app::Session& session = *application->SceneSession;
    session.Edit([](app::SceneDocument& document) {
        for (int k = 0; k < 20; ++k)
            document.Parameters.push_back(
                app::SceneParameter{"p" + std::string(1, static_cast<char>('a' + k)), 0, 0, 1, 0.5});
    });
    application->ShowSceneParts();
    app::ParameterSliders& sliders = *application->SceneParts->Parameters;
    auto* note = dynamic_cast<platform::Label*>(ui.FindControl("ParametersNotShown"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Caption(), "Parameters 1 to 16 of 20");
    EXPECT_FALSE(sliders.PreviousButton->IsEnabled());
    EXPECT_EQ(sliders.Rows()[0].Name->Caption(), "pa");

    ui.Click(sliders.NextButton);
    EXPECT_EQ(note->Caption(), "Parameters 17 to 20 of 20");
    EXPECT_FALSE(sliders.NextButton->IsEnabled());
    EXPECT_EQ(sliders.Rows()[0].Name->Caption(), "pq");
    EXPECT_FALSE(sliders.Rows()[4].Slider->IsVisible());
    ui.DragSlider(sliders.Rows()[1].Slider, {2});
    EXPECT_EQ(session.Document().Parameters[17].Value, 1);
    EXPECT_EQ(session.Document().Parameters[1].Value, 0);
    ui.Click(sliders.Rows()[0].Remove);
    ASSERT_EQ(session.Document().Parameters.size(), 19u);
    EXPECT_EQ(session.Document().Parameters[16].Name, "pr");

    // Down to sixteen: one page, the note and the buttons gone.
    session.Edit([](app::SceneDocument& document) { document.Parameters.resize(16); });
    EXPECT_EQ(sliders.FirstShown(), 0u);
    EXPECT_FALSE(note->IsVisible());
    EXPECT_FALSE(sliders.NextButton->IsVisible());
    EXPECT_EQ(sliders.Rows()[0].Name->Caption(), "pa");
}

TEST(WindowPlacement, AFrameIsBroughtWithinTheScreensAvailableArea) {
    const platform::Rect screen{0, 0, 1280, 900};
    const struct {
        int32_t left, top, width, height;
        platform::Rect expected;
    } cases[] = {
        {940, 40, 408, 400, {872, 40, 408, 400}},    // off the right edge: moved left
        {162, 110, 396, 316, {162, 110, 396, 316}},  // within: kept
        {9, 700, 469, 336, {9, 564, 469, 336}},      // off the bottom: moved up
        {-50, -20, 300, 200, {0, 0, 300, 200}},      // off the top left: moved in
        {100, 100, 1500, 1000, {0, 0, 1500, 1000}},  // larger than the screen: its corner shows
    };
    for (const auto& c : cases) {
        const platform::Rect placed = app::PlaceWithin(screen, c.left, c.top, c.width, c.height);
        EXPECT_EQ(placed, c.expected) << c.left << "," << c.top;
    }
    // A screen whose area does not start at 0 (a panel on the left).
    EXPECT_EQ(app::PlaceWithin({64, 24, 1216, 876}, 10, 10, 400, 300), (platform::Rect{64, 24, 400, 300}));
}

TEST_F(ScenePartsHeadless, ThePartsWindowLiesWithinA1280PixelScreen) {
    // The harness's screen is 1280 by 900.
    platform::Window& parts = *application->SceneParts->Window;
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "View", app::ScenePartsWindow::kMenuText));
    EXPECT_TRUE(parts.IsVisible());
    EXPECT_LE(parts.Left() + parts.ClientWidth() + app::kFrameAcross, 1280);
    EXPECT_LE(parts.Top() + parts.ClientHeight() + app::kFrameDown, 900);
    EXPECT_GE(parts.Left(), 0);
    // On a wider screen it keeps its place right of the view.
    ui.screenArea = {0, 0, 1920, 1080};
    application->SceneParts->Place(ui);
    EXPECT_EQ(parts.Left(), app::ScenePartsWindow::kPreferredLeft);
}

}  // namespace
}  // namespace apptest
