// The window of the scene's parts on the in-memory backend: a slider dragged through
// several places is one step of Undo and draws the picture of the value it stops at, and a
// colour map picked in its box is the selected surface's.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "core/render/Render.h"
#include "core/scene/SceneConversion.h"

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

}  // namespace
}  // namespace apptest
