#include "desktop/SurfaceListView.h"

#include <vector>

#include "platform/base/Error.h"

namespace app {

namespace {

// A list line stays readable: long expressions end in "...".
constexpr std::size_t kMostItemCharacters = 70;

}  // namespace

SurfaceListView::SurfaceListView(platform::Ui&, platform::Window& window, Session& session,
                                 SceneViewActions actions, int32_t top)
    : session_(session), actions_(std::move(actions)) {
    window.AddLabel("SurfacesTitle", {8, top, 384, 18},
                    "Surfaces (the control panel edits the one selected)");
    List = window.AddListBox("SurfaceList", {8, top + 20, 300, 84});
    AddButton = window.AddButton("AddSurfaceButton", {314, top + 20, 78, 24}, "Add");
    DuplicateButton = window.AddButton("DuplicateSurfaceButton", {314, top + 50, 78, 24}, "Duplicate");
    RemoveButton = window.AddButton("RemoveSurfaceButton", {314, top + 80, 78, 24}, "Remove");
    List->SetOnChange([this](int32_t row) {
        if (row < 0 || static_cast<std::size_t>(row) == session_.SelectedSurface()) return;
        // What was typed into the panel belongs to the surface it was typed for.
        actions_.CommitPanel();
        session_.SelectSurface(static_cast<std::size_t>(row));
    });
    AddButton->SetOnClick([this] { Add(); });
    DuplicateButton->SetOnClick([this] { Duplicate(); });
    RemoveButton->SetOnClick([this] { Remove(); });
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    Follow(kDocumentChanged | kSelectionChanged);
}

SurfaceListView::~SurfaceListView() { session_.Unlisten(listener_); }

std::string SurfaceListView::ItemText(const SceneDocument& document, std::size_t index) {
    const SurfaceDocument& surface = document.Surfaces.at(index);
    std::string text = std::to_string(index + 1) + ": x=" + surface.X + ", y=" + surface.Y +
                       ", z=" + surface.Z;
    if (text.size() > kMostItemCharacters) text = text.substr(0, kMostItemCharacters - 3) + "...";
    return text;
}

void SurfaceListView::Follow(unsigned changes) {
    if (!(changes & (kDocumentChanged | kSelectionChanged))) return;
    const SceneDocument& document = session_.Document();
    std::vector<std::string> items;
    for (std::size_t k = 0; k < document.Surfaces.size(); ++k) items.push_back(ItemText(document, k));
    if (List->Items() != items) List->SetItems(items);
    if (List->Current() != static_cast<int32_t>(session_.SelectedSurface()))
        List->SetCurrent(static_cast<int32_t>(session_.SelectedSurface()));
    RemoveButton->SetEnabled(document.Surfaces.size() > 1);
    const bool full = document.Surfaces.size() >= kMaxSurfaces;
    AddButton->SetEnabled(!full);
    DuplicateButton->SetEnabled(!full);
}

void SurfaceListView::Insert(std::size_t index, SurfaceDocument surface) {
    if (session_.Document().Surfaces.size() >= kMaxSurfaces)
        throw platform::Error("A scene holds at most " + std::to_string(kMaxSurfaces) + " surfaces");
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) {
        document.Surfaces.insert(document.Surfaces.begin() + static_cast<std::ptrdiff_t>(index),
                                 std::move(surface));
    });
    session_.SelectSurface(index);
    actions_.Redraw();
}

void SurfaceListView::Add() {
    // Without a texture of its own: drawn with the first surface's.
    Insert(session_.Document().Surfaces.size(), SurfaceDocument{});
}

void SurfaceListView::Duplicate() {
    actions_.CommitPanel();
    const std::size_t selected = session_.SelectedSurface();
    Insert(selected + 1, session_.Document().Surfaces.at(selected));
}

void SurfaceListView::Remove() {
    if (session_.Document().Surfaces.size() <= 1)
        throw platform::Error("A scene keeps at least one surface");
    actions_.CommitPanel();
    const std::size_t selected = session_.SelectedSurface();
    session_.Edit([&](SceneDocument& document) {
        document.Surfaces.erase(document.Surfaces.begin() + static_cast<std::ptrdiff_t>(selected));
    });
    actions_.Redraw();
}

}  // namespace app
