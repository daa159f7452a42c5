// The Qt backend on the offscreen platform: exit events against real focus moves and mouse
// clicks, the raster on screen, the gauge, the end of the event loop and the error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegion>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"
#include "platform/base/Error.h"
#include "platform/qt/QtUi.h"

namespace platform::qt {
namespace {

using Log = std::vector<std::string>;

// Answers the next modal message box from the event loop that shows it: records its
// caption, text and icon and presses its OK button.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            caption = box->windowTitle().toStdString();
            text = box->text().toStdString();
            critical = box->icon() == QMessageBox::Critical;
            buttons = box->buttons().size();
            ++answered;
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    std::string caption;
    std::string text;
    bool critical = false;
    qsizetype buttons = 0;
    int answered = 0;

private:
    QTimer timer_;
};

class QtPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ui.SetApplicationTitle("Quorvane");
        view = ui.CreateWindow("view");
        panel = ui.CreateWindow("panel");
        first = panel->AddEdit("first", {10, 10, 60, 21}, "-8");
        second = panel->AddEdit("second", {10, 40, 60, 21}, "8");
        start = panel->AddButton("start", {10, 70, 60, 25}, "Start");
        label = panel->AddLabel("label", {80, 10, 40, 20}, "x =");
        first->SetOnExit([this] { log.push_back("exit first"); });
        second->SetOnExit([this] { log.push_back("exit second"); });
        start->SetOnClick([this] { log.push_back("click start"); });
        panel->SetClientSize(200, 120);
        panel->Show();
        QWidget* window = ui.WidgetOf(panel);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template <class T>
    T* Find(const char* name) {
        return ui.WidgetOf(panel)->findChild<T*>(QString::fromLatin1(name));
    }

    QtUi ui;
    Window* view = nullptr;
    Window* panel = nullptr;
    EditField* first = nullptr;
    EditField* second = nullptr;
    Button* start = nullptr;
    Label* label = nullptr;
    Log log;
};

TEST_F(QtPanel, ExitRunsOnTheMousePressBeforeTheClick) {
    Find<QLineEdit>("first")->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(Find<QLineEdit>("first")->hasFocus());
    QTest::mouseClick(Find<QPushButton>("start"), Qt::LeftButton);
    EXPECT_EQ(log, (Log{"exit first", "click start"}));
    EXPECT_TRUE(Find<QPushButton>("start")->hasFocus());
    EXPECT_EQ(first->Text(), "-8");
}

TEST_F(QtPanel, ExitRunsOnEveryFocusMoveWithinTheWindowOnly) {
    // The reasons a focus can leave a field for: only a move to another control of the same
    // window is an exit; a window switch or a popup is not.
    const std::vector<std::pair<Qt::FocusReason, bool>> reasons = {
        {Qt::MouseFocusReason, true},         {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, true},       {Qt::ShortcutFocusReason, true},
        {Qt::OtherFocusReason, true},         {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    auto* field = Find<QLineEdit>("first");
    for (const auto& [reason, exits] : reasons) {
        log.clear();
        QFocusEvent leave(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &leave);
        EXPECT_EQ(log.size(), exits ? 1u : 0u) << "focus reason " << reason;
    }

    // A real Tab key press with the text unchanged.
    log.clear();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(log, (Log{"exit first"}));
    EXPECT_TRUE(Find<QLineEdit>("second")->hasFocus());
}

TEST_F(QtPanel, TabOrderTakesOnlyTheListedControls) {
    panel->SetTabOrder({start, second, first});
    EXPECT_EQ(Find<QLabel>("label")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Find<QLineEdit>("first")->focusPolicy(), Qt::StrongFocus);

    Find<QPushButton>("start")->setFocus(Qt::MouseFocusReason);
    log.clear();  // the window gave its first field the focus when it was activated
    QTest::keyClick(Find<QPushButton>("start"), Qt::Key_Tab);
    EXPECT_TRUE(Find<QLineEdit>("second")->hasFocus());
    QTest::keyClick(Find<QLineEdit>("second"), Qt::Key_Tab);
    EXPECT_TRUE(Find<QLineEdit>("first")->hasFocus());
    QTest::keyClick(Find<QLineEdit>("first"), Qt::Key_Tab);
    EXPECT_TRUE(Find<QPushButton>("start")->hasFocus());
    EXPECT_EQ(log, (Log{"exit second", "exit first"}));

    // Left out of the order, a field is skipped by Tab but still takes a click.
    panel->SetTabOrder({start, first});
    EXPECT_EQ(Find<QLineEdit>("second")->focusPolicy(), Qt::ClickFocus);
}

TEST_F(QtPanel, AFailingClickShowsTheErrorBoxTitledWithTheApplication) {
    start->SetOnClick([] { throw FloatError(kOverflowText); });
    MessageBoxAnswerer answerer;
    QTest::mouseClick(Find<QPushButton>("start"), Qt::LeftButton);
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_EQ(answerer.caption, "Quorvane");
    EXPECT_EQ(answerer.text, "Floating point overflow.");
    EXPECT_TRUE(answerer.critical);
    EXPECT_EQ(answerer.buttons, 1);
}

TEST_F(QtPanel, AFailedExitKeepsTheFocusAndDropsTheClick) {
    first->SetOnExit([] { throw FloatError(kOverflowText); });
    Find<QLineEdit>("first")->setFocus(Qt::MouseFocusReason);
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(Find<QPushButton>("start"), Qt::LeftButton);
        EXPECT_EQ(answerer.answered, 1);
        EXPECT_EQ(answerer.text, "Floating point overflow.");
    }
    QApplication::processEvents();
    EXPECT_TRUE(log.empty());
    QWidget* window = ui.WidgetOf(panel);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->focusWidget(), Find<QLineEdit>("first"));

    // The next click, with the field mended, goes through.
    first->SetOnExit([this] { log.push_back("exit first"); });
    QTest::mouseClick(Find<QPushButton>("start"), Qt::LeftButton);
    EXPECT_EQ(log, (Log{"exit first", "click start"}));
}

TEST(QtImage, ShowsTheRasterFromTheTopLeftUnscaled) {
    QtUi ui;
    Window* view = ui.CreateWindow("view");
    view->SetClientSize(40, 40);
    view->SetBackground({0, 0, 0});
    ImageControl* image = view->AddImage("image", {1, 1, 8, 6});
    // 5 pixels of 3 bytes: rows are padded from 15 to 16 bytes, which a copy that ignored
    // the stride would shear.
    Bitmap24 picture(5, 3);
    picture.Fill(10, 20, 30);
    uint8_t* last = picture.ScanLine(2) + 4 * 3;
    last[0] = 200;  // blue
    last[1] = 100;  // green
    last[2] = 50;   // red
    image->SetPicture(&picture);

    QWidget* widget = ui.WidgetOf(view)->findChild<QWidget*>(QStringLiteral("image"));
    ASSERT_NE(widget, nullptr);
    const QImage shown = widget->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(8, 6));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(shown.pixelColor(3, 1), QColor(10, 20, 30));
    EXPECT_EQ(shown.pixelColor(4, 2), QColor(50, 100, 200));
    EXPECT_EQ(shown.pixelColor(0, 2), QColor(10, 20, 30));
    // Beyond the picture the control shows the window's background, not a stretched image.
    EXPECT_EQ(shown.pixelColor(6, 4), QColor(0, 0, 0));

    image->Repaint();
    image->RepaintPart({0, 0, 2, 2});
    image->RepaintPart({100, 100, 5, 5});  // outside: counted, nothing painted
    EXPECT_EQ(image->RepaintCount(), 3);
}

// Records the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    std::vector<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST(QtImage, ARepaintShowsTheChangedPixelsAndPaintsOnlyTheirTiles) {
    QtUi ui;
    Window* view = ui.CreateWindow("view");
    view->SetClientSize(120, 90);
    view->SetBackground({0, 0, 0});
    ImageControl* image = view->AddImage("image", {0, 0, 100, 70});
    // An odd width: rows padded from 297 to 300 bytes.
    Bitmap24 picture(99, 70);
    picture.Fill(1, 2, 3);
    image->SetPicture(&picture);
    view->Show();
    QWidget* widget = ui.WidgetOf(view)->findChild<QWidget*>(QStringLiteral("image"));
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.WidgetOf(view)));
    QApplication::processEvents();
    PaintRecorder recorder;
    widget->installEventFilter(&recorder);
    // The paints the event loop makes of what was asked for until now.
    auto paintsOfTheLoop = [&] {
        recorder.regions.clear();
        QApplication::processEvents();
        return recorder.regions;
    };
    auto set = [&](int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
        uint8_t* pixel = picture.ScanLine(y) + x * 3;
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    };

    // Pixels changed at (37, 21) and (38, 21): a repaint of a much larger part paints only
    // the tile that holds them, clipped to the part, and shows them.
    set(37, 21, 250, 0, 0);
    set(38, 21, 0, 250, 0);
    image->RepaintPart({5, 18, 80, 40});
    EXPECT_EQ(paintsOfTheLoop(), std::vector<QRegion>{QRegion(32, 18, 16, 14)});
    QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(37, 21), QColor(250, 0, 0));
    EXPECT_EQ(shown.pixelColor(38, 21), QColor(0, 250, 0));
    EXPECT_EQ(shown.pixelColor(36, 21), QColor(1, 2, 3));

    // A part in which nothing changed paints nothing.
    image->RepaintPart({0, 0, 99, 70});
    EXPECT_TRUE(paintsOfTheLoop().empty());

    // Changes outside the part named are not taken up; the next repaint that covers them
    // shows them. Repaints asked for before the next paint are painted together.
    set(98, 69, 9, 8, 7);
    set(0, 0, 7, 8, 9);
    image->RepaintPart({0, 0, 10, 10});
    EXPECT_EQ(widget->grab().toImage().pixelColor(98, 69), QColor(1, 2, 3));
    image->RepaintPart({90, 60, 9, 10});
    EXPECT_EQ(paintsOfTheLoop(), std::vector<QRegion>{QRegion(0, 0, 10, 10) + QRegion(96, 64, 3, 6)});
    shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(98, 69), QColor(9, 8, 7));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(7, 8, 9));
    EXPECT_EQ(image->RepaintCount(), 4);

    // A batch of overlapping parts: a repaint each, the changed tiles of their union painted.
    set(12, 12, 1, 1, 1);
    set(50, 50, 2, 2, 2);
    image->RepaintParts({{10, 10, 20, 20}, {0, 0, 15, 15}, {48, 48, 5, 5}});
    EXPECT_EQ(image->RepaintCount(), 7);
    // (12, 12) lies in the band of rows 10 to 14 where the two first parts overlap.
    EXPECT_EQ(paintsOfTheLoop(), std::vector<QRegion>{QRegion(0, 10, 16, 5) + QRegion(48, 48, 5, 5)});
    shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(12, 12), QColor(1, 1, 1));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(2, 2, 2));

    // A new raster of another size is taken up whole.
    Bitmap24 other(20, 10);
    other.Fill(40, 50, 60);
    image->SetPicture(&other);
    shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(19, 9), QColor(40, 50, 60));
    EXPECT_EQ(shown.pixelColor(20, 9), QColor(0, 0, 0));
}

TEST(QtImage, AFillingImageFollowsTheClientArea) {
    QtUi ui;
    Window* texture = ui.CreateWindow("texture");
    texture->SetClientSize(461, 304);
    ImageControl* image = texture->AddFillingImage("image");
    EXPECT_EQ(image->Geometry(), (Rect{0, 0, 461, 304}));
    texture->SetClientSize(300, 200);  // still hidden
    EXPECT_EQ(image->Geometry(), (Rect{0, 0, 300, 200}));
    texture->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.WidgetOf(texture)));
    ui.WidgetOf(texture)->resize(600, 300);  // as the user drags the frame
    EXPECT_EQ(image->Geometry(), (Rect{0, 0, 600, 300}));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(QtGauge, ClampsAndPaintsOnceWithTheNextPaintOnlyWhenThePercentageChanges) {
    QtUi ui;
    Window* panel = ui.CreateWindow("panel");
    panel->SetClientSize(200, 60);
    Gauge* gauge = panel->AddGauge("gauge", {10, 10, 137, 22});
    panel->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.WidgetOf(panel)));
    auto* bar = ui.WidgetOf(panel)->findChild<QProgressBar*>(QStringLiteral("gauge"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->text(), QStringLiteral("0%"));
    QApplication::processEvents();

    PaintCounter counter;
    bar->installEventFilter(&counter);
    const std::vector<std::pair<int32_t, int32_t>> steps = {
        {150, 100}, {100, 100}, {-3, 0}, {0, 0}, {42, 42}};
    for (const auto& [set, shown] : steps) {
        const int paintsBefore = counter.paints;
        const int32_t before = gauge->Progress();
        gauge->SetProgress(set);
        EXPECT_EQ(gauge->Progress(), shown) << set;
        // Nothing is painted at once: the event loop paints.
        EXPECT_EQ(counter.paints, paintsBefore) << set;
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, paintsBefore + (shown != before ? 1 : 0)) << set;
    }
    EXPECT_EQ(bar->text(), QStringLiteral("42%"));

    // Percentages faster than the event loop: one paint, showing the last.
    const int paintsBefore = counter.paints;
    for (int32_t percent = 43; percent <= 60; ++percent) gauge->SetProgress(percent);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, paintsBefore + 1);
    EXPECT_EQ(bar->text(), QStringLiteral("60%"));
    EXPECT_TRUE(bar->updatesEnabled());
}

TEST(QtWindows, ClosingTheMainWindowEndsTheLoopOtherWindowsHide) {
    QtUi ui;
    Window* view = ui.CreateWindow("view");
    Window* panel = ui.CreateWindow("panel");
    view->Show();
    panel->Show();
    bool panelHiddenWhileRunning = false;
    bool stillRunning = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        ui.WidgetOf(panel)->close();
        panelHiddenWhileRunning = !panel->IsVisible();
        stillRunning = !ui.Ended();
        ui.WidgetOf(view)->close();
    });
    closer.start(0);
    QTimer watchdog;  // ends a loop that the close failed to end
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(5000);

    EXPECT_EQ(ui.Run(), 0);
    EXPECT_TRUE(panelHiddenWhileRunning);
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(ui.Ended());
    EXPECT_FALSE(view->IsVisible());
}

TEST(QtWindows, AnExitBeforeTheLoopRunsEndsItAtOnce) {
    QtUi ui;
    Window* view = ui.CreateWindow("view");
    view->Move(430, 40);
    view->SetClientSize(500, 500);
    EXPECT_EQ(view->Left(), 430);
    EXPECT_EQ(view->Top(), 40);
    EXPECT_EQ(view->ClientWidth(), 500);
    EXPECT_FALSE(view->IsVisible());
    ui.ExitProcess();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(2000);
    EXPECT_EQ(ui.Run(), 0);
}

TEST(QtDialogs, FiltersBecomeQtNameFilters) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"supported files *.png; *.bmp|*.png;*bmp|*.png|*.png|*.bmp|*.bmp",
         {"supported files *.png; *.bmp (*.png *bmp)", "*.png (*.png)", "*.bmp (*.bmp)"}},
        {"Bitmaps|*.bmp; *.dib", {"Bitmaps (*.bmp *.dib)"}},
        {"All files", {"All files (*)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(FileDialogFilters(filter), expected) << filter;
}

}  // namespace
}  // namespace platform::qt
