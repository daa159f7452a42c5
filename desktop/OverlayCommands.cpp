// The View menu's switches of what is drawn over the picture (the axes, the colour bar):
// check items whose marks follow the document, each an undoable edit that draws the picture
// again.
#include <array>

#include "desktop/Application.h"

namespace app {

namespace {

struct OverlayItem {
    const char* MenuText;
    bool SceneDocument::*Member;
};

constexpr std::array<OverlayItem, 2> kOverlayItems = {{
    {Application::kAxesMenuText, &SceneDocument::Axes},
    {Application::kColourBarMenuText, &SceneDocument::ColourBar},
}};

}  // namespace

void Application::AddOverlayItems() {
    for (const OverlayItem& item : kOverlayItems)
        Draw3DWindow->AddMenuCheckItem("View", item.MenuText, SceneSession->Document().*item.Member,
                                       [this, &item](bool on) {
                                           Control_Panel->CommitFields();
                                           SceneSession->Edit([&](SceneDocument& document) {
                                               document.*item.Member = on;
                                           });
                                           RedrawAfterEdit();
                                       });
}

void Application::ShowOverlayMarks() {
    for (const OverlayItem& item : kOverlayItems)
        Draw3DWindow->SetMenuChecked("View", item.MenuText, SceneSession->Document().*item.Member);
}

}  // namespace app
