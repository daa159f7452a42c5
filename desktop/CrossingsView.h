#pragma once
// Options > Show Crossings: the curves where the scene's surfaces cross themselves and each
// other, and the points where a normal vanishes, drawn over the finished picture as the
// command line's --show-crossings draws them. They are searched on a thread of their own
// (Esc and Stop end the search) and only when the surfaces change: a change of the view
// draws the curves already found over its new picture.
//
// The view then shows a copy of the picture with the curves on it; the picture itself,
// which the renders draw into, is left as it is. The panel points the view back at the
// picture whenever a render shows it.
#include <atomic>
#include <optional>
#include <string>

#include "core/render/Render.h"
#include "core/scene/SceneDocument.h"
#include "core/scene/Session.h"
#include "core/solid/Crossings.h"
#include "desktop/BackgroundJob.h"
#include "desktop/ControlPanel.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

class CrossingsView {
public:
    static constexpr const char* kMenu = "Options";
    static constexpr const char* kMenuText = "Show Crossings";

    // picture is what view shows after each render; panel tells whether a render runs.
    CrossingsView(platform::Ui& ui, Session& session, ControlPanel& panel, const platform::Bitmap24& picture,
                  platform::ImageControl& view);
    ~CrossingsView();
    CrossingsView(const CrossingsView&) = delete;
    CrossingsView& operator=(const CrossingsView&) = delete;

    // Adds the checkable item to the window's Options menu; its mark follows the session.
    void AddMenuItem(platform::Window& window);
    // The newest render has ended and nothing else is drawn: the curves over its picture
    // when the option is on and the picture is whole.
    void PictureEnded(const RenderResult& result);
    // Ends a search that runs; the picture stays without the curves until the next one.
    void Stop();

    // A search runs.
    bool Searching() const { return job_.Busy(); }
    // The view shows the picture with the curves (Overlaid()).
    bool Showing() const;
    const platform::Bitmap24& Overlaid() const { return overlaid_; }
    // The curves to draw over another picture of document (a picture saved at a size of
    // its own): those found for its surfaces while the option is on, else none.
    std::optional<solid::CrossingReport> CurvesFor(const SceneDocument& document) const;

private:
    // Shows what the option and the last picture call for: the curves found for the
    // document's surfaces, a search for them, or the plain picture.
    void Refresh();
    void StartSearch(Scene scene, SceneDocument surfaces);
    void SearchEnded(std::optional<SceneDocument> surfaces, solid::CrossingReport report, std::string problem);
    void ShowPlainPicture();

    platform::Ui& ui_;
    Session& session_;
    ControlPanel& panel_;
    const platform::Bitmap24& picture_;
    platform::ImageControl& view_;
    int listener_ = 0;
    int menuListener_ = 0;
    // The last render drew its picture to the end.
    bool pictureWhole_ = false;
    // The crossings found last, for the surfaces in found_ (the document with everything
    // that does not shape a surface taken out); a search that failed keeps its problem.
    std::optional<SceneDocument> found_;
    solid::CrossingReport report_;
    std::string problem_;
    // The surfaces the running search is for; another picture asked for meanwhile.
    std::optional<SceneDocument> searching_;
    bool again_ = false;
    platform::Bitmap24 overlaid_;
    // Last: stopped and joined before the members its work reads go.
    BackgroundJob job_;
};

}  // namespace app
