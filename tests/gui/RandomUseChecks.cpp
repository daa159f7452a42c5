// What the random-use driver checks after every step, and the checkpoint that compares
// Start's picture with a fresh render of the session's document.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "core/render/RenderPicture.h"
#include "core/scene/SceneConversion.h"
#include "gui/RandomUseDriver.h"
#include "platform/io/Picture.h"

namespace {

// The panel's sixteen fields by their widgets' names.
constexpr std::array<std::pair<const char*, app::SceneField>, app::kSceneFieldCount> kFields = {{
    {"EditExpressionX", app::kFieldX},         {"EditExpressionY", app::kFieldY},
    {"EditExpressionZ", app::kFieldZ},         {"EditRMin", app::kFieldRMin},
    {"EditRMax", app::kFieldRMax},   {"EditSMin", app::kFieldSMin},
    {"EditSMax", app::kFieldSMax},   {"EditWindowX1", app::kFieldX1},
    {"EditWindowX2", app::kFieldX2},          {"EditWindowY1", app::kFieldY1},
    {"EditWindowY2", app::kFieldY2},          {"EditViewAngle", app::kFieldAlfaView},
    {"EditViewElevation", app::kFieldBetaView}, {"EditDistance", app::kFieldDist},
    {"EditLightAngle", app::kFieldAlfaLight}, {"EditLightElevation", app::kFieldBetaLight},
}};

// The view's title for the session: the scene file's name, and a mark for unsaved changes.
std::string ExpectedCaption(const app::Session& session) {
    std::string caption = app::Application::kViewCaption;
    if (!session.FilePath().empty())
        caption = std::filesystem::path(session.FilePath()).filename().string() + " - " + caption;
    if (session.Modified()) caption = "*" + caption;
    return caption;
}

std::string Shortened(const std::string& text) {
    return text.size() > 60 ? text.substr(0, 60) + "...(" + std::to_string(text.size()) + ")" : text;
}

// Whether the machine has more runnable work than cores (/proc/loadavg's last minute).
bool MachineOverloaded() {
    std::ifstream loadavg("/proc/loadavg");
    double load = 0;
    loadavg >> load;
    return load > static_cast<double>(std::thread::hardware_concurrency());
}

// How many pixels of two pictures differ (all of them when the sizes do).
int64_t DifferingPixels(const platform::Bitmap24& a, const platform::Bitmap24& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return static_cast<int64_t>(a.Width()) * a.Height();
    int64_t differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differing += std::memcmp(a.ScanLine(y) + 3 * x, b.ScanLine(y) + 3 * x, 3) != 0;
    return differing;
}

}  // namespace

bool RandomUseDriver::Settle(bool panelTouched) {
    QApplication::processEvents();
    const qint64 gap = heartbeat_.LongestGapMs();
    longestBlockMs_ = std::max(longestBlockMs_, gap);
    if (gap > maxBlockMs_) {
        // A gap the thread spent working fails; one it spent waiting for a core while the
        // machine had more runnable threads than cores is counted apart.
        const qint64 busy = heartbeat_.LongestBusyGapMs();
        if (busy > maxBlockMs_ || !MachineOverloaded())
            return Fail("the event loop's thread was blocked for " + std::to_string(gap) +
                        " ms (" + std::to_string(busy) + " ms of it working)");
        ++descheduledGaps_;
    }
    return CheckAgreement(panelTouched);
}

bool RandomUseDriver::CheckAgreement(bool panelTouched) {
    const app::Session& session = *application_->SceneSession;
    const app::SceneDocument& document = session.Document();

    // The fields show the document, but for text typed and not yet taken in. A step in the
    // panel may leave such text (typed, or the top of the window worked out when a field
    // is left); any other step leaves the fields as they were or takes them in.
    for (const auto& [name, field] : kFields) {
        QLineEdit* edit = Field(name);
        if (edit == nullptr) return Fail(std::string("the panel has no field ") + name);
        const std::string shown = edit->text().toStdString();
        const std::string& held = app::FieldText(document, field);
        if (shown == held) {
            pending_.erase(name);
            continue;
        }
        if (panelTouched) {
            pending_[name] = shown;
            continue;
        }
        const auto typed = pending_.find(name);
        if (typed != pending_.end() && typed->second == shown) continue;
        return Fail(std::string("the field ") + name + " shows \"" + Shortened(shown) +
                    "\" but the document holds \"" + Shortened(held) + "\"");
    }

    for (const app::SceneOptionInfo& option : app::kSceneOptions) {
        QAction* item = MenuAction("Options", option.MenuText);
        if (item == nullptr) return Fail(std::string("no Options item ") + option.MenuText);
        if (item->isChecked() != document.Options.*option.Member)
            return Fail(std::string("the mark of ") + option.MenuText + " disagrees with the document");
    }
    // Show Crossings: its mark is the session's, and off, the view shows the plain picture.
    QAction* crossings = MenuAction("Options", app::CrossingsView::kMenuText);
    if (crossings == nullptr) return Fail("no Options item Show Crossings");
    if (crossings->isChecked() != session.ShowCrossings())
        return Fail("the mark of Show Crossings disagrees with the session");
    if (!session.ShowCrossings() && application_->Crossings->Showing())
        return Fail("the view shows the crossing curves with Show Crossings off");

    const std::string expected = ExpectedCaption(session);
    const std::string caption = ViewWidget()->windowTitle().toStdString();
    const bool saving = application_->Renders->SaveBusy();
    // While a picture is saved or a mesh exported, the caption adds what runs.
    const bool notedJob = saving && (caption == expected + " - exporting a mesh..." ||
                                     caption.rfind(expected + " - saving a picture of", 0) == 0);
    if (caption != expected && !notedJob)
        return Fail("the view's title is \"" + caption + "\", the session's \"" + expected + "\"" +
                    (saving ? " (a picture or mesh is being written)" : ""));

    const platform::Bitmap24* swatch = application_->Control_Panel->BackgroundSwatch->Picture();
    if (swatch == nullptr || swatch->Empty()) {
        if (!(document.Background == app::Colour{}))
            return Fail("the swatch is empty while the background is not white");
    } else {
        const uint8_t* pixel = swatch->ScanLine(swatch->Height() / 2) + 3 * (swatch->Width() / 2);
        if (pixel[2] != document.Background.Red || pixel[1] != document.Background.Green ||
            pixel[0] != document.Background.Blue)
            return Fail("the swatch does not show the document's background");
    }

    auto* start = PanelWidget()->findChild<QPushButton*>("StartButton");
    if (start == nullptr) return Fail("the panel has no Start button");
    if (!session.HasTexture() && start->isEnabled()) return Fail("Start is enabled without a texture");

    const platform::Bitmap24* shownTexture = application_->TexturePane->TexturePicture->Picture();
    if (session.HasTexture()) {
        if (shownTexture == nullptr || !(*shownTexture == *session.Texture()))
            return Fail("the texture window does not show the session's texture");
    } else if (shownTexture != nullptr && !shownTexture->Empty()) {
        return Fail("the texture window shows a picture while the session has none");
    }
    return true;
}

bool RandomUseDriver::WaitUntilIdle(int timeoutMs) {
    app::Application& application = *application_;
    return QTest::qWaitFor(
        [&] {
            return !application.Control_Panel->Rendering() && !application.Renders->SaveBusy();
        },
        timeoutMs);
}

bool RandomUseDriver::Checkpoint() {
    if (!failure_.empty()) return false;
    BeginStep();
    ++checkpoints_;
    Note("checkpoint: wait, then Start compared with a fresh render");
    if (!WaitUntilIdle()) return Fail("renders or saves still running after 300 s");
    if (!EndStep(false)) return false;
    app::Session& session = *application_->SceneSession;
    auto* start = PanelWidget()->findChild<QPushButton*>("StartButton");
    if (!session.HasTexture()) return true;
    if (!start->isEnabled()) return Fail("Start is disabled with a texture and nothing running");

    BeginStep();
    Note("click StartButton (checkpoint)");
    const int64_t startsBefore = startsNoted_;
    Activate(PanelWidget());
    QTest::mouseClick(start, Qt::LeftButton);
    if (!WaitUntilIdle()) return Fail("Start still running after 300 s");
    if (!EndStep(true)) return false;
    if (startsNoted_ == startsBefore) {
        // Start did not run: a field that is no number, said in a box.
        if (boxesThisStep_.empty()) return Fail("Start neither ran nor said why");
        return true;
    }

    // The reference: the document Start read, drawn afresh with the texture read afresh.
    heartbeat_.Disarm();
    const app::SceneDocument document = *session.LastStart();
    if (!(document == session.Document())) return Fail("the document changed after Start");
    platform::Bitmap24 texture;
    try {
        texture = platform::LoadPicture(session.TexturePath());
    } catch (const std::exception& e) {
        return Fail(std::string("the texture's file cannot be read again: ") + e.what());
    }
    if (!(texture == *session.Texture())) return Fail("the session's texture is not its file's picture");
    app::Scene scene;
    try {
        scene = app::RenderSceneOf(document);
    } catch (const std::exception& e) {
        return Fail(std::string("Start ran with a document that cannot be read: ") + e.what());
    }
    const app::RenderedPicture fresh = app::RenderPicture(scene, texture, app::PictureRequest{500, 1});
    ++startsCompared_;
    if (fresh.Result.Error != app::RenderError::None) {
        // A render that fails leaves what it had drawn over what the picture held before,
        // which a fresh program does not hold: only the error is compared.
        bool said = false;
        for (const auto& box : boxesThisStep_)
            said |= box.second.find(fresh.Result.ErrorText) != std::string::npos;
        if (!said) return Fail("Start's error \"" + fresh.Result.ErrorText + "\" was not said");
    } else if (++picturesCompared_, !(application_->Picture == fresh.Picture)) {
        return Fail("Start's picture differs from a fresh render of its document in " +
                    std::to_string(DifferingPixels(application_->Picture, fresh.Picture)) +
                    " pixels");
    }
    heartbeat_.Arm();
    return true;
}

bool RandomUseDriver::Drag(bool shift) {
    BeginStep();
    DoDrag(shift);
    return EndStep(false);
}

bool RandomUseDriver::PressStart(bool waitForIt) {
    BeginStep();
    ClickPanelButton("StartButton");
    if (waitForIt && !WaitUntilIdle()) return Fail("Start still running after 300 s");
    return EndStep(true);
}

bool RandomUseDriver::SaveSceneTo(const std::string& name) {
    BeginStep();
    forcedFile_ = name;
    Note("save scene " + name);
    if (QAction* save = MenuAction("File", "Save Scene...")) save->trigger();
    forcedFile_.clear();
    return EndStep(false);
}

bool RandomUseDriver::SavePictureTo(const std::string& name) {
    BeginStep();
    forcedFile_ = name;
    Note("save picture " + name);
    if (QAction* save = MenuAction("File", "Save Picture...")) save->trigger();
    forcedFile_.clear();
    return EndStep(false);
}

bool RandomUseDriver::ResizeTextureWindow(int width, int height) {
    BeginStep();
    Note("resize texture window " + std::to_string(width) + "x" + std::to_string(height));
    TextureWidget()->resize(width, height);
    return EndStep(false);
}

bool RandomUseDriver::LoadTexture(const std::string& name) {
    BeginStep();
    forcedFile_ = name;
    ClickPanelButton("TextureLoadButton");
    forcedFile_.clear();
    return EndStep(true);
}
