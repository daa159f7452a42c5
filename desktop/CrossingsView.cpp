#include "desktop/CrossingsView.h"

#include <exception>
#include <utility>

#include "core/solid/SolidExport.h"

namespace app {

namespace {

// What the crossings depend on: each surface's expressions, limits and grid, and the
// parameters. The view, the light, the window, the colours and the options change only
// the picture they are drawn over.
SceneDocument SurfacesOf(const SceneDocument& document) {
    SceneDocument surfaces;
    surfaces.Surfaces = document.Surfaces;
    for (SurfaceDocument& surface : surfaces.Surfaces) {
        surface.Texture = {};
        surface.Colours = {};
        surface.Mesh = {};
    }
    surfaces.Parameters = document.Parameters;
    return surfaces;
}

}  // namespace

CrossingsView::CrossingsView(platform::Ui& ui, Session& session, ControlPanel& panel,
                             const platform::Bitmap24& picture, platform::ImageControl& view)
    : ui_(ui), session_(session), panel_(panel), picture_(picture), view_(view), job_(ui) {
    listener_ = session_.Listen([this](unsigned changes) {
        if (changes & kShowingChanged) Refresh();
    });
}

CrossingsView::~CrossingsView() {
    session_.Unlisten(listener_);
    if (menuListener_ != 0) session_.Unlisten(menuListener_);
}

void CrossingsView::AddMenuItem(platform::Window& window) {
    window.AddMenuCheckItem(kMenu, kMenuText, session_.ShowCrossings(),
                            [this](bool on) { session_.SetShowCrossings(on); });
    menuListener_ = session_.Listen([this, &window](unsigned changes) {
        if (changes & kShowingChanged) window.SetMenuChecked(kMenu, kMenuText, session_.ShowCrossings());
    });
}

bool CrossingsView::Showing() const { return view_.Picture() == &overlaid_; }

std::optional<solid::CrossingReport> CrossingsView::CurvesFor(const SceneDocument& document) const {
    if (!session_.ShowCrossings() || !found_ || !problem_.empty() || !(*found_ == SurfacesOf(document)))
        return std::nullopt;
    return report_;
}

void CrossingsView::PictureEnded(const RenderResult& result) {
    pictureWhole_ = result.Finished && result.Error == RenderError::None;
    Refresh();
}

void CrossingsView::Stop() {
    again_ = false;
    if (job_.Busy()) job_.Stop();
}

void CrossingsView::ShowPlainPicture() {
    if (Showing()) view_.SetPicture(&picture_);
}

void CrossingsView::Refresh() {
    if (!session_.ShowCrossings()) {
        Stop();
        ShowPlainPicture();
        return;
    }
    // Only over a whole picture of the document as it stands; the next picture's end
    // comes back here.
    if (!pictureWhole_ || !panel_.PictureDrawn() || panel_.Rendering()) return;
    Scene scene;
    try {
        scene = session_.RenderScene();
    } catch (const std::exception&) {
        return;  // a field that is no number: the render said so already
    }
    SceneDocument surfaces = SurfacesOf(session_.Document());
    if (found_ && *found_ == surfaces) {
        if (!problem_.empty()) return;
        overlaid_ = picture_;
        solid::DrawCrossingsOver(scene, report_, overlaid_);
        view_.SetPicture(&overlaid_);
        return;
    }
    if (job_.Busy()) {
        // A search for other surfaces is ended first; its end starts this one.
        if (searching_ && *searching_ == surfaces) return;
        again_ = true;
        job_.Stop();
        return;
    }
    StartSearch(std::move(scene), std::move(surfaces));
}

void CrossingsView::StartSearch(Scene scene, SceneDocument surfaces) {
    searching_ = surfaces;
    again_ = false;
    job_.Start([this, scene = std::move(scene), surfaces = std::move(surfaces)](
                   const std::atomic<bool>& stop) -> platform::Handler {
        try {
            solid::CrossingMap found = solid::MapCrossings(scene, 0, 0, &stop);
            return [this, surfaces, report = std::move(found.Report)]() mutable {
                SearchEnded(std::move(surfaces), std::move(report), "");
            };
        } catch (const solid::SolidStopped&) {
            return [this] { SearchEnded(std::nullopt, {}, ""); };
        } catch (const std::exception& e) {
            return [this, surfaces, problem = std::string(e.what())]() mutable {
                SearchEnded(std::move(surfaces), {}, problem);
            };
        }
    });
}

void CrossingsView::SearchEnded(std::optional<SceneDocument> surfaces, solid::CrossingReport report,
                                std::string problem) {
    searching_.reset();
    if (surfaces) {
        found_ = std::move(surfaces);
        report_ = std::move(report);
        problem_ = std::move(problem);
        // Said once for these surfaces; the picture stays without curves.
        if (!problem_.empty() && session_.ShowCrossings())
            ui_.ShowErrorBox("Show Crossings", "The crossings cannot be found: " + problem_);
    }
    // Stopped by the user: nothing more until the next picture.
    if (!surfaces && !again_) return;
    again_ = false;
    Refresh();
}

}  // namespace app
