// The window of the scene's parts on Qt (offscreen): a parameter's slider changes the
// document and the picture as one step of Undo, parameters are added and refused with a
// reason, the colouring choices and the colour dialog write the selected surface, and the
// surface list chooses which surface the panel's fields edit; View > Zoom to Fit frames
// the surfaces, and the view's hint line says what a finished picture suggests on a backing
// of its own; a surface's check box and View > Axes show the session's state and change it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "desktop/Application.h"
#include "desktop/ColouringView.h"
#include "core/render/PictureOverlays.h"
#include "core/render/Render.h"
#include "core/scene/SceneConversion.h"
#include "platform/base/Error.h"
#include "platform/qt/QtUi.h"

namespace {

class SceneParts : public testing::Test {
protected:
    void SetUp() override {
        // An exit asked for while no event loop ran (an earlier test's) is kept by Qt until
        // the application's loop runs, and would close every modal dialog here at once.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // The zero-delay timer's exit ends this loop as soon as it starts, so a stale exit request
        // from an earlier test is used up here instead of closing this test's first modal dialog.
        QCoreApplication::exec();
        app::ApplicationOptions options;
        // The process id in the name keeps test processes running side by side from sharing a
        // folder. Every test in one process reuses this folder, and TearDown removes it each time.
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane_scene_parts_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The executable path points into the temporary folder, which TearDown deletes with
        // everything in it.
        options.ExecutablePath = (folder / "quorvane").string();
        // Tests that need a texture load the bundled one in DrawFirstPicture instead.
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        // WidgetOf maps the application's window handles to Qt widgets, so the tests can search
        // them by object name.
        viewWidget = ui.WidgetOf(application->Draw3DWindow);
        panelWidget = ui.WidgetOf(application->Control_Panel->Window);
        partsWidget = ui.WidgetOf(application->SceneParts->Window);
        // Part dereferences partsWidget, so every test stops here if the parts window has no
        // widget.
        ASSERT_NE(partsWidget, nullptr);
        // A box the program shows is a failure here: said and closed, so that nothing waits.
        boxWatch.setInterval(20);
        // Polls every 20 ms while any modal loop runs. Accepting the box lets that loop return, so
        // the test records the failure and goes on instead of hanging.
        QObject::connect(&boxWatch, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Only a QMessageBox is caught; other modal widgets, such as the colour dialog in the
            // colouring test, are left to the test that opened them.
            if (box == nullptr) return;
            ADD_FAILURE() << "a box: " << box->text().toStdString();
            box->accept();
        });
        boxWatch.start();
    }
    void TearDown() override {
        // The application goes before its folder is removed.
        application.reset();
        std::filesystem::remove_all(folder);
    }
    // Both accessors dereference the application, so they are valid only between SetUp and
    // TearDown.
    app::Session& Session() { return *application->SceneSession; }
    app::ControlPanel& Panel() { return *application->Control_Panel; }
    template <class T>
    T* Part(const char* name) {
        // findChild searches all descendants by object name and returns nullptr when no child of
        // that type has the name.
        return partsWidget->findChild<T*>(name);
    }
    // Matches the menu title and the item by exact text, so a title with a mnemonic ampersand
    // would have to include it. Returns nullptr when either is missing.
    QAction* MenuAction(const QString& menu, const QString& item) {
        // Uses the first menu bar found under the view window.
        for (QAction* bar : viewWidget->findChild<QMenuBar*>()->actions())
            if (bar->text() == menu)
                for (QAction* action : bar->menu()->actions())
                    if (action->text() == item) return action;
        return nullptr;
    }
    // qWaitFor keeps processing events while it polls, so the panel can finish and deliver its
    // render. It returns false if rendering is still running after two minutes.
    bool WaitForRenders() {
        return QTest::qWaitFor([&] { return !Panel().Rendering(); }, 120000);
    }
    // The bundled texture, a small grid for quick renders, and a first picture drawn.
    void DrawFirstPicture() {
        // The bundled texture is found through the build's binary-directory macro.
        Session().LoadTexture(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
        // A 60 by 40 grid keeps every later render short.
        Session().SetGrid(60, 40);
        Panel().Start();
        // An ASSERT inside a void helper returns only from the helper, so a caller goes on after a
        // failed wait.
        ASSERT_TRUE(WaitForRenders());
    }
    // The picture the document draws, rendered afresh at the view's size.
    platform::Bitmap24 FreshPicture() {
        app::Renderer renderer;
        // Sized like the application's picture so that the == comparisons in the tests compare
        // bitmaps of equal dimensions.
        platform::Bitmap24 picture(application->Picture.Width(), application->Picture.Height());
        // A default observer takes the render's progress reports and does nothing with them.
        app::RenderObserver silent;
        const app::RenderResult result = renderer.Render(app::RenderSceneOf(Session().Document()),
                                                         *Session().Texture(), picture, silent);
        // An EXPECT rather than an ASSERT, so an unfinished render still returns its bitmap and
        // the comparison that follows also reports.
        EXPECT_TRUE(result.Finished) << result.ErrorText;
        return picture;
    }

    QTimer boxWatch;
    std::filesystem::path folder;
    platform::qt::QtUi ui;
    // Declared after ui, so an application left unreset is destroyed before the ui it was built
    // on.
    std::unique_ptr<app::Application> application;
    QWidget* viewWidget = nullptr;
    QWidget* panelWidget = nullptr;
    QWidget* partsWidget = nullptr;
};

TEST_F(SceneParts, TheWindowIsHiddenAtStartAndTheViewMenuShowsIt) {
    EXPECT_FALSE(partsWidget->isVisible());
    // Looks the item up by the window's own menu constant rather than by a typed label.
    QAction* show = MenuAction("View", app::ScenePartsWindow::kMenuText);
    ASSERT_NE(show, nullptr);
    // trigger runs the action's handlers synchronously, so the window is shown by the next line.
    show->trigger();
    EXPECT_TRUE(partsWidget->isVisible());
}

TEST_F(SceneParts, ASliderDragIsOneStepAndDrawsThePictureOfTheValue) {
    // A torus whose tube radius is the parameter a.
    Session().Edit([](app::SceneDocument& document) {
        document.Surfaces.front().X = "sin(r)*(4+a*cos(s))";
        document.Surfaces.front().Y = "cos(r)*(4+a*cos(s))";
        document.Surfaces.front().Z = "a*sin(s)";
        // From the checks below: value 2, range 0.5 to 3, step 0.5.
        document.Parameters.push_back(app::SceneParameter{"a", 2, 0.5, 3, 0.5});
    });
    DrawFirstPicture();
    application->ShowSceneParts();

    auto* slider = Part<QSlider>("ParameterSlider1");
    auto* name = Part<QLabel>("ParameterName1");
    auto* value = Part<QLabel>("ParameterValue1");
    ASSERT_TRUE(slider && name && value);
    EXPECT_EQ(name->text(), "a");
    EXPECT_EQ(value->text(), "2");
    // 0.5 to 3 in steps of 0.5: six places, 2 at the fourth.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 5);
    // Position = (value - low) / step: (2 - 0.5) / 0.5 = 3, and the top (3 - 0.5) / 0.5 = 5.
    EXPECT_EQ(slider->value(), 3);
    const app::SceneDocument before = Session().Document();

    // A drag of the handle, as the slider reports it: press, moves, release.
    slider->setSliderDown(true);
    // Position 4 is 0.5 + 4*0.5 = 2.5. Waiting lets any render this move starts finish before the
    // next move.
    slider->setSliderPosition(4);
    ASSERT_TRUE(WaitForRenders());
    // Position 1 is 0.5 + 1*0.5 = 1, the value the document must hold once the handle is released.
    slider->setSliderPosition(1);
    slider->setSliderDown(false);
    EXPECT_EQ(Session().Document().Parameters.front().Value, 1.0);
    EXPECT_EQ(value->text(), "1");
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastView.Finished) << Panel().LastView.ErrorText;
    // An independent render of the current document must equal the shown picture pixel for pixel.
    EXPECT_TRUE(application->Picture == FreshPicture()) << "the picture of a = 1";

    // The whole drag is one step of Undo, and the picture follows it back.
    MenuAction("Edit", "Undo")->trigger();
    EXPECT_TRUE(Session().Document() == before);
    // The slider and the value label follow the document back to position 3 and "2".
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(value->text(), "2");
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(application->Picture == FreshPicture()) << "the picture of a = 2";

    // A key on the slider is a step of its own.
    slider->setFocus();
    // One key step moves position 3 to 4, that is 0.5 + 4*0.5 = 2.5.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Session().Document().Parameters.front().Value, 2.5);
    ASSERT_TRUE(WaitForRenders());
    MenuAction("Edit", "Undo")->trigger();
    // Undo takes back only the key step, leaving the drag's result from before it.
    EXPECT_EQ(Session().Document().Parameters.front().Value, 2.0);
    ASSERT_TRUE(WaitForRenders());
}

TEST_F(SceneParts, ParametersAreAddedRemovedAndBadOnesRefusedWithTheReason) {
    // The new-parameter fields are set through the platform's text-field interface rather than the
    // Qt widgets. AddFromFields throws platform::Error when it refuses.
    app::ParameterSliders& sliders = *application->SceneParts->Parameters;
    auto add = [&](const char* name, const char* value, const char* low, const char* high,
                   const char* step) {
        sliders.NewName->SetText(name);
        sliders.NewValue->SetText(value);
        sliders.NewMin->SetText(low);
        sliders.NewMax->SetText(high);
        sliders.NewStep->SetText(step);
        sliders.AddFromFields();
    };
    add("twist", "0.3", "0", "1", "0.1");
    ASSERT_EQ(Session().Document().Parameters.size(), 1u);
    EXPECT_TRUE(Session().Document().Parameters.front() ==
                (app::SceneParameter{"twist", 0.3, 0, 1, 0.1}));
    auto* slider = Part<QSlider>("ParameterSlider1");
    ASSERT_NE(slider, nullptr);
    // Range 0 to 1 in steps of 0.1 gives positions 0 to 10; value 0.3 sits at position 3.
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(sliders.NewName->Text(), "") << "the name field is ready for the next one";

    struct Refused {
        const char* name;
        const char* value;
        const char* low;
        const char* high;
        const char* step;
        const char* message;
    };
    // Each row holds one bad entry and a fragment of the message it must raise. TWIST counts as a
    // second twist, so names are compared without regard to case.
    const Refused refused[] = {
        {"sin", "1", "0", "2", "0.1", "sin is a function"},
        {"r", "1", "0", "2", "0.1", "Parameter \"r\""},
        {"a1", "1", "0", "2", "0.1", "Parameter \"a1\""},
        {"TWIST", "1", "0", "2", "0.1", "declared twice"},
        {"", "1", "0", "2", "0.1", "type its name"},
        {"b", "x", "0", "2", "0.1", "the value \"x\" is not a number"},
        {"b", "1", "3", "2", "0.1", "the lower not above the upper"},
        {"b", "1", "0", "2", "-1", "the step"},
        {"b", "5", "0", "2", "0.1", "lies outside 0 to 2"},
    };
    // Each entry must throw, and the parameter count staying at 1 shows that a refused add leaves
    // the document unchanged.
    for (const Refused& r : refused) {
        // Labels any failure with the entry's name; the empty name gives an empty label.
        SCOPED_TRACE(r.name);
        try {
            add(r.name, r.value, r.low, r.high, r.step);
            // Reached only if add returned, so an accepted entry is recorded and the loop goes on
            // to the next.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            // Matches a fragment, so the rest of the message may change without breaking the test.
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Session().Document().Parameters.size(), 1u);
    }

    add("b", "1", "0", "2", "0");  // a step of 0: any value, on a fine slider
    ASSERT_EQ(Session().Document().Parameters.size(), 2u);
    ASSERT_NE(Part<QSlider>("ParameterSlider2"), nullptr);
    // Value 1 lies halfway between 0 and 2, so it sits at the middle of the fine slider whatever
    // its length. The middle is taken as maximum / 2 in integer division.
    EXPECT_EQ(Part<QSlider>("ParameterSlider2")->value(), Part<QSlider>("ParameterSlider2")->maximum() / 2);

    // The first row's button removes twist; its row now shows b, the second row goes.
    auto* remove = Part<QPushButton>("RemoveParameterButton1");
    ASSERT_NE(remove, nullptr);
    // Rows are positions, not bound to a parameter: removing the first shifts b up into row 1.
    remove->click();
    ASSERT_EQ(Session().Document().Parameters.size(), 1u);
    EXPECT_EQ(Session().Document().Parameters.front().Name, "b");
    EXPECT_EQ(Part<QLabel>("ParameterName1")->text(), "b");
    // Visibility relative to the parts window, which this test never shows, so the row is hidden
    // within the window rather than merely off screen.
    EXPECT_FALSE(Part<QSlider>("ParameterSlider2")->isVisibleTo(partsWidget));
    // Undo brings twist back, and the second row shows again.
    MenuAction("Edit", "Undo")->trigger();
    EXPECT_EQ(Session().Document().Parameters.size(), 2u);
    EXPECT_TRUE(Part<QSlider>("ParameterSlider2")->isVisibleTo(partsWidget));
}

TEST_F(SceneParts, TheColourChoicesAndTheColourDialogWriteTheSelectedSurface) {
    auto* source = Part<QComboBox>("ColouringChoice");
    auto* map = Part<QComboBox>("ColourMapChoice");
    auto* by = Part<QComboBox>("ColourByChoice");
    auto* solid = Part<QPushButton>("SolidColourButton");
    ASSERT_TRUE(source && map && by && solid);
    EXPECT_EQ(source->currentText(), "Texture");
    // The map choice is enabled only while the colour-map colouring is chosen.
    EXPECT_FALSE(map->isEnabled()) << "the map waits for the colour-map colouring";

    // The map picker shows each map's colours.
    ASSERT_EQ(map->count(), app::kColourMapCount);
    // Each entry carries an icon, and the entries follow the map order, starting with viridis.
    for (int k = 0; k < map->count(); ++k) EXPECT_FALSE(map->itemIcon(k).isNull()) << k;
    EXPECT_EQ(map->itemText(0), "viridis");

    // Choices as the user makes them: the box's activated signal.
    source->setCurrentIndex(2);
    emit source->activated(2);
    EXPECT_EQ(Session().Document().Surfaces.front().Colours.Source, app::ColourSource::Map);
    EXPECT_TRUE(map->isEnabled());
    // Index 5 in the map box is RdBu, following the map enumeration.
    map->setCurrentIndex(5);
    emit map->activated(5);
    EXPECT_EQ(Session().Document().Surfaces.front().Colours.Map, app::ColourMapName::RdBu);
    auto* expression = Part<QLineEdit>("ColourExpressionEdit");
    ASSERT_NE(expression, nullptr);
    // Setting the text commits nothing by itself; activating the colour-by choice reads it, as the
    // expression check below shows.
    expression->setText("r*s");
    by->setCurrentIndex(3);
    emit by->activated(3);
    EXPECT_EQ(Session().Document().Surfaces.front().Colours.By, app::ColourValue::Expression);
    EXPECT_EQ(Session().Document().Surfaces.front().Colours.Expression, "r*s");

    // A range and mesh lines typed in the fields.
    app::ColouringView& colours = *application->SceneParts->Colours;
    colours.RangeMinEdit->SetText("-1");
    colours.RangeMaxEdit->SetText("2.5");
    colours.MeshEveryEdit->SetText("8");
    // Reads the range and mesh fields into the selected surface; both range fields filled sets
    // RangeGiven.
    colours.CommitFields();
    const app::SurfaceDocument& first = Session().Document().Surfaces.front();
    EXPECT_TRUE(first.Colours.RangeGiven);
    EXPECT_EQ(first.Colours.RangeMin, -1.0);
    EXPECT_EQ(first.Colours.RangeMax, 2.5);
    EXPECT_EQ(first.Mesh.Every, 8);
    // A lower bound with no upper one, a lower above the upper, and a non-number are each refused.
    const std::pair<const char*, const char*> badFields[] = {{"3", ""}, {"2", "1"}, {"a", "1"}};
    for (const auto& [low, high] : badFields) {
        colours.RangeMinEdit->SetText(low);
        colours.RangeMaxEdit->SetText(high);
        EXPECT_THROW(colours.CommitFields(), platform::Error) << low << " " << high;
    }
    colours.RangeMinEdit->SetText("");
    colours.RangeMaxEdit->SetText("");
    // Empty range fields are allowed, but a fractional mesh interval is not, and the refused
    // commit leaves Every at 8.
    colours.MeshEveryEdit->SetText("2.5");
    EXPECT_THROW(colours.CommitFields(), platform::Error);
    EXPECT_EQ(Session().Document().Surfaces.front().Mesh.Every, 8) << "nothing changed";

    // One colour, chosen in the colour dialog.
    source->setCurrentIndex(1);
    emit source->activated(1);
    ASSERT_TRUE(solid->isEnabled());
    // The colour dialog runs its own modal loop inside click(). This timer fires within that loop,
    // sets the colour and accepts, then stops itself so that it acts only once.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // The dialog may be the active modal widget before it is shown; the timer waits until it
        // is visible.
        if (dialog == nullptr || !dialog->isVisible()) return;
        answer.stop();
        dialog->setCurrentColor(QColor(10, 200, 30));
        dialog->accept();
    });
    answer.start();
    // Returns only after the dialog has been accepted and the choice written.
    solid->click();
    EXPECT_EQ(Session().Document().Surfaces.front().Colours.Source, app::ColourSource::Solid);
    const app::Colour chosen = Session().Document().Surfaces.front().Colours.Solid;
    EXPECT_TRUE(chosen == (app::Colour{10, 200, 30}))
        << int(chosen.Red) << "," << int(chosen.Green) << "," << int(chosen.Blue);
}

TEST_F(SceneParts, ColourMapPreviewsRunFromTheMapsFirstColourToItsLast) {
    for (int k = 0; k < app::kColourMapCount; ++k) {
        const auto map = static_cast<app::ColourMapName>(k);
        // A 64 by 12 preview of each map, checked at both ends of its last row.
        const platform::Bitmap24 preview = app::ColourMapPreview(map, 64, 12);
        ASSERT_EQ(preview.Width(), 64);
        // Positions 0 and 1 are the two ends of the map's range.
        const app::TexelColour first = app::ColourAt(map, 0);
        const app::TexelColour last = app::ColourAt(map, 1);
        // Row 11 is the last scan line. Bytes run blue, green, red, so pixel 63 starts at byte
        // 3*63 = 189.
        const uint8_t* row = preview.ScanLine(11);
        EXPECT_EQ(row[2], first.Red);
        EXPECT_EQ(row[1], first.Green);
        EXPECT_EQ(row[0], first.Blue);
        EXPECT_EQ(row[3 * 63 + 2], last.Red);
        EXPECT_EQ(row[3 * 63 + 1], last.Green);
        EXPECT_EQ(row[3 * 63], last.Blue);
    }
}

TEST_F(SceneParts, TheSurfaceListChoosesWhichSurfaceThePanelEdits) {
    // Adds a second surface; the list shows one row per surface, numbered from 1.
    Session().Edit([](app::SceneDocument& document) {
        app::SurfaceDocument second;
        second.X = "r";
        second.Y = "s";
        second.Z = "0";
        document.Surfaces.push_back(second);
    });
    auto* list = Part<QListWidget>("SurfaceList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "2: x=r, y=s, z=0");
    EXPECT_EQ(list->currentRow(), 0);
    auto* zField = panelWidget->findChild<QLineEdit*>("EditExpressionZ");
    ASSERT_NE(zField, nullptr);
    // The panel starts on surface 0, whose default z expression is 2*sin(s).
    EXPECT_EQ(zField->text(), "2*sin(s)");

    // Selecting a row changes the session's selected surface and reloads the panel's fields and
    // the colouring title.
    list->setCurrentRow(1);
    EXPECT_EQ(Session().SelectedSurface(), 1u);
    EXPECT_EQ(zField->text(), "0") << "the panel shows the second surface";
    EXPECT_EQ(Part<QLabel>("ColouringTitle")->text(), "Colours of surface 2");
    const app::SceneDocument before = Session().Document();
    zField->setText("r*s");
    // The commit writes only the selected surface, and the list's row text updates at once.
    Panel().CommitFields();
    EXPECT_EQ(Session().Document().Surfaces[1].Z, "r*s");
    EXPECT_TRUE(Session().Document().Surfaces[0] == before.Surfaces[0]) << "the first is as it was";
    EXPECT_EQ(list->item(1)->text(), "2: x=r, y=s, z=r*s");

    // Typed text goes with its surface when another is selected.
    zField->setText("s*s");
    // Uncommitted text in the panel is written to the surface it belongs to before the selection
    // moves and the panel reloads surface 0.
    list->setCurrentRow(0);
    EXPECT_EQ(Session().Document().Surfaces[1].Z, "s*s");
    EXPECT_EQ(zField->text(), "2*sin(s)");

    // Duplicate, remove, and the selection staying within the surfaces.
    Part<QPushButton>("DuplicateSurfaceButton")->click();
    ASSERT_EQ(Session().Document().Surfaces.size(), 3u);
    EXPECT_EQ(Session().SelectedSurface(), 1u);
    EXPECT_TRUE(Session().Document().Surfaces[1] == Session().Document().Surfaces[0]);
    list->setCurrentRow(2);
    // Removing the last row keeps the selection inside the list, moving it back to row 1.
    Part<QPushButton>("RemoveSurfaceButton")->click();
    ASSERT_EQ(Session().Document().Surfaces.size(), 2u);
    EXPECT_EQ(Session().SelectedSurface(), 1u);
    EXPECT_EQ(list->currentRow(), 1);
    // With one surface left, the remove button is disabled.
    Part<QPushButton>("RemoveSurfaceButton")->click();
    EXPECT_EQ(Session().Document().Surfaces.size(), 1u);
    EXPECT_FALSE(Part<QPushButton>("RemoveSurfaceButton")->isEnabled()) << "one surface stays";
    // Calling Remove directly still refuses to take the last surface.
    EXPECT_THROW(application->SceneParts->Surfaces->Remove(), platform::Error);
    // Add appends a default surface and selects it.
    Part<QPushButton>("AddSurfaceButton")->click();
    ASSERT_EQ(Session().Document().Surfaces.size(), 2u);
    EXPECT_EQ(Session().SelectedSurface(), 1u);
    EXPECT_EQ(zField->text(), "2*sin(s)") << "a new surface starts as the default one";
}

TEST_F(SceneParts, ZoomToFitFramesEverySurfaceWithAMarginAsOneStep) {
    // The torus and a small sphere beside it, in a window far too large.
    Session().Edit([](app::SceneDocument& document) {
        document.X1 = "-60";
        document.X2 = "60";
        document.Y1 = "-60";
        document.Y2 = "60";
        app::SurfaceDocument sphere;
        sphere.X = "9+sin(r)*cos(s)";
        sphere.Y = "cos(r)*cos(s)";
        sphere.Z = "sin(s)";
        // A coarser grid keeps the sphere's part of the render short.
        sphere.GridWidth = 30;
        sphere.GridHeight = 20;
        document.Surfaces.push_back(sphere);
    });
    DrawFirstPicture();
    const app::SceneDocument before = Session().Document();
    QAction* zoom = MenuAction("View", "Zoom to Fit");
    ASSERT_NE(zoom, nullptr);
    // Zoom to Fit rewrites the document's window bounds and renders again.
    zoom->trigger();
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastView.Finished) << Panel().LastView.ErrorText;
    EXPECT_NE(Session().Document().X1, "-60");

    // The surfaces' pixels (not the white background) reach close to the picture's edges
    // along its larger side and touch none of them.
    const platform::Bitmap24& picture = application->Picture;
    // Starts the box inverted, so the first drawn pixel sets all four sides; right stays -1 if
    // nothing is drawn.
    int left = picture.Width(), right = -1, top = picture.Height(), bottom = -1;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            // A pure white pixel has 255 in all three bytes, whatever their order.
            if (row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "something is drawn";
    // At least three background pixels on every side: left is at least 3, and right is at most
    // width - 4.
    EXPECT_GT(left, 2);
    EXPECT_GT(top, 2);
    EXPECT_LT(right, picture.Width() - 3);
    EXPECT_LT(bottom, picture.Height() - 3);
    // The larger extent exceeds 80% of the width; for a width of 500, more than 400 pixels.
    EXPECT_GT(std::max(right - left, bottom - top), picture.Width() * 8 / 10);
    EXPECT_TRUE(application->Picture == FreshPicture());

    // One Undo restores all four bounds at once.
    MenuAction("Edit", "Undo")->trigger();
    EXPECT_TRUE(Session().Document() == before);
    // Lets the render started by Undo finish before the test ends.
    ASSERT_TRUE(WaitForRenders());
}

TEST_F(SceneParts, TheHintLineSaysWhatAPictureSuggestsAndGoesWhenNothingDoes) {
    // The hint label belongs to the view window, not to the parts window.
    auto* hint = viewWidget->findChild<QLabel*>("RenderHintLine");
    ASSERT_NE(hint, nullptr);
    DrawFirstPicture();
    // Visibility relative to the view window, independent of whether that window is on screen.
    EXPECT_FALSE(hint->isVisibleTo(viewWidget)) << hint->text().toStdString();

    // A letter that nothing sets is read as 0.
    Session().SetField(app::kFieldZ, "k*sin(s)");
    Panel().RenderView();
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(hint->isVisibleTo(viewWidget));
    EXPECT_TRUE(hint->text().contains("the expressions use k")) << hint->text().toStdString();
    // Each line of the hint is at most 76 characters.
    for (const QString& line : hint->text().split('\n')) EXPECT_LE(line.size(), 76);

    // Declared, it has a value: nothing to say.
    app::ParameterSliders& sliders = *application->SceneParts->Parameters;
    // Only the name and value are set; the range and step fields keep their current text, and the
    // add is expected to succeed with it.
    sliders.NewName->SetText("k");
    sliders.NewValue->SetText("2");
    sliders.AddFromFields();
    ASSERT_TRUE(WaitForRenders());
    EXPECT_FALSE(hint->isVisibleTo(viewWidget)) << hint->text().toStdString();
}

TEST_F(SceneParts, TheHintLineIsReadableOverADarkPicture) {
    auto* hint = viewWidget->findChild<QLabel*>("RenderHintLine");
    ASSERT_NE(hint, nullptr);
    // With autofill on, the palette's Window colour is painted behind the text.
    EXPECT_TRUE(hint->autoFillBackground());
    const QColor backing = hint->palette().color(QPalette::Window);
    const platform::Rgb expected = app::Application::kHintBacking;
    // Compared through QColor, built from the Rgb constant's three fields.
    EXPECT_EQ(backing, QColor(expected.red, expected.green, expected.blue));
}

TEST_F(SceneParts, ASurfacesCheckBoxAndTheAxesItemShowAndChangeTheSession) {
    Session().Edit([](app::SceneDocument& document) {
        app::SurfaceDocument plane;
        plane.X = "r";
        plane.Y = "s";
        plane.Z = "0";
        plane.GridWidth = 20;
        plane.GridHeight = 20;
        document.Surfaces.push_back(plane);
    });
    DrawFirstPicture();
    auto* list = Part<QListWidget>("SurfaceList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // The check state mirrors the surface's Shown flag.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

    // The user unticks the plane: hidden, and the picture is that of the torus alone.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Session().Document().Surfaces[1].Shown);
    ASSERT_TRUE(WaitForRenders());
    // A fresh render of the document with the plane hidden must match the shown picture.
    EXPECT_TRUE(application->Picture == FreshPicture());
    // Undo ticks it again; an edit of the session elsewhere is shown too.
    MenuAction("Edit", "Undo")->trigger();
    EXPECT_TRUE(Session().Document().Surfaces[1].Shown);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // An edit made through the session, not through the list, still updates the check boxes.
    Session().Edit([](app::SceneDocument& document) { document.Surfaces[0].Shown = false; });
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(WaitForRenders());

    QAction* axes = MenuAction("View", "Axes");
    ASSERT_NE(axes, nullptr);
    // The Axes item is checkable and follows the document's Axes flag in both directions.
    EXPECT_TRUE(axes->isCheckable());
    EXPECT_FALSE(axes->isChecked());
    Session().Edit([](app::SceneDocument& document) { document.Axes = true; });
    EXPECT_TRUE(axes->isChecked());
    MenuAction("Edit", "Undo")->trigger();
    EXPECT_FALSE(axes->isChecked());
    // trigger toggles the check, which writes Axes into the document and renders again.
    axes->trigger();
    EXPECT_TRUE(Session().Document().Axes);
    ASSERT_TRUE(WaitForRenders());
    platform::Bitmap24 expected = FreshPicture();
    app::Renderer renderer;
    app::RenderObserver silent;
    const app::Scene scene = app::RenderSceneOf(Session().Document());
    const app::RenderResult result = renderer.Render(scene, *Session().Texture(), expected, silent);
    // The overlays are drawn over the same render using the renderer's mesh and the render's
    // records, giving the picture with axes.
    app::DrawPictureOverlays(expected, scene, renderer.Mesh().PatchList + 1, result.Records, result);
    EXPECT_TRUE(application->Picture == expected);
    // A plain render differs, which shows the axes added pixels.
    EXPECT_FALSE(application->Picture == FreshPicture()) << "the axes are drawn";
}

}  // namespace
