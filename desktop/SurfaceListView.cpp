/*
 * Shows the document's surfaces as a checked list, with buttons that add, duplicate, remove and
 * retexture them, and turns each user action into a session call. A user action first commits the
 * control panel's typed fields and then changes the document or the selection through the session;
 * document edits then ask for a redraw. The list and buttons are refreshed only by Follow, which
 * the session's listener calls, so the view keeps no copy of the surfaces. The constructor
 * registers the listener and the destructor removes it.
 */
#include "desktop/SurfaceListView.h"

#include <filesystem>
#include <vector>

#include "desktop/ControlPanel.h"

#include "platform/base/Error.h"

namespace app {

namespace {

// A list line stays readable: long expressions end in "...".
constexpr std::size_t kMostItemCharacters = 70;

}  // namespace

SurfaceListView::SurfaceListView(platform::Ui& ui, platform::Window& window, Session& session,
                                 SceneViewActions actions, int32_t top)
    : ui_(ui), session_(session), actions_(std::move(actions)) {
    window.AddLabel("SurfacesTitle", {8, top, 384, 18},
                    "Surfaces (ticked: drawn; the panel edits the one selected)");
    List = window.AddListBox("SurfaceList", {8, top + 20, 300, 84});
    AddButton = window.AddButton("AddSurfaceButton", {314, top + 20, 78, 24}, "Add");
    DuplicateButton = window.AddButton("DuplicateSurfaceButton", {314, top + 50, 78, 24}, "Duplicate");
    RemoveButton = window.AddButton("RemoveSurfaceButton", {314, top + 80, 78, 24}, "Remove");
    LoadTextureButton =
        window.AddButton("LoadSurfaceTextureButton", {8, top + 110, 120, 24}, "Load Texture...");
    TextureNote = window.AddLabel("SurfaceTextureNote", {134, top + 113, 258, 18}, "");
    List->SetOnChange([this](int32_t row) {
        // A negative row is no selection; choosing the surface already selected commits nothing.
        if (row < 0 || static_cast<std::size_t>(row) == session_.SelectedSurface()) return;
        // What was typed into the panel belongs to the surface it was typed for.
        actions_.CommitPanel();
        session_.SelectSurface(static_cast<std::size_t>(row));
    });
    List->SetOnCheck([this](int32_t row, bool checked) {
        if (row >= 0) SetShown(static_cast<std::size_t>(row), checked);
    });
    AddButton->SetOnClick([this] { Add(); });
    DuplicateButton->SetOnClick([this] { Duplicate(); });
    RemoveButton->SetOnClick([this] { Remove(); });
    LoadTextureButton->SetOnClick([this] { LoadTexture(); });
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    // Called once so that the controls start out matching the document.
    Follow(kDocumentChanged | kSelectionChanged);
}

SurfaceListView::~SurfaceListView() { session_.Unlisten(listener_); }

std::string SurfaceListView::ItemText(const SceneDocument& document, std::size_t index) {
    const SurfaceDocument& surface = document.Surfaces.at(index);
    std::string text = std::to_string(index + 1) + ": x=" + surface.X + ", y=" + surface.Y +
                       ", z=" + surface.Z;
    // E.g. an 80-character line keeps its first 67 characters plus "...", 70 in all.
    if (text.size() > kMostItemCharacters) text = text.substr(0, kMostItemCharacters - 3) + "...";
    return text;
}

void SurfaceListView::Follow(unsigned changes) {
    if (!(changes & (kDocumentChanged | kSelectionChanged))) return;
    const SceneDocument& document = session_.Document();
    std::vector<std::string> items;
    std::vector<bool> shown;
    for (std::size_t k = 0; k < document.Surfaces.size(); ++k) {
        items.push_back(ItemText(document, k));
        shown.push_back(document.Surfaces[k].Shown);
    }
    // Items are replaced only when their texts differ.
    if (List->Items() != items) List->SetItems(items);
    // Set every time: items the list has just added have no check box yet.
    List->SetItemChecks(shown);
    // The current row follows the session's selection, including a selection changed elsewhere.
    if (List->Current() != static_cast<int32_t>(session_.SelectedSurface()))
        List->SetCurrent(static_cast<int32_t>(session_.SelectedSurface()));
    // Same rule as Remove: the last surface cannot be removed.
    RemoveButton->SetEnabled(document.Surfaces.size() > 1);
    // Add and Duplicate both insert, so both stop at kMaxSurfaces, as Insert checks.
    const bool full = document.Surfaces.size() >= kMaxSurfaces;
    AddButton->SetEnabled(!full);
    DuplicateButton->SetEnabled(!full);
    const std::string note = TextureNoteOf(document, session_.SelectedSurface());
    if (TextureNote->Caption() != note) TextureNote->SetCaption(note);
}

std::string SurfaceListView::TextureNoteOf(const SceneDocument& document, std::size_t index) {
    const TextureReference& texture = document.Surfaces.at(index).Texture;
    switch (texture.From) {
        case TextureReference::Source::Bundled: return "Texture: the bundled one";
        case TextureReference::Source::File:
            return "Texture: " + std::filesystem::path(texture.Path).filename().string();
        case TextureReference::Source::None: break;
    }
    // A surface without a texture of its own draws with the first surface's texture, unless it is
    // the first surface.
    return index == 0 ? "Texture: none loaded" : "Texture: the first surface's";
}

void SurfaceListView::SetShown(std::size_t index, bool shown) {
    // An index past the document's surfaces is ignored.
    if (index >= session_.Document().Surfaces.size()) return;
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) { document.Surfaces[index].Shown = shown; });
    actions_.Redraw();
}

void SurfaceListView::LoadTexture() {
    std::string path;
    const std::string folder = actions_.DialogFolder ? actions_.DialogFolder() : std::string();
    if (!ui_.RunOpenDialog(kTextureFilter, folder, path)) return;
    LoadTextureFile(path);
}

void SurfaceListView::LoadTextureFile(const std::string& path) {
    actions_.CommitPanel();
    // A picture that cannot be read raises the reason with nothing changed.
    session_.LoadTexture(path, session_.SelectedSurface());
    actions_.Redraw();
}

void SurfaceListView::Insert(std::size_t index, SurfaceDocument surface) {
    // Checked before committing, so a full scene leaves the panel and the document unchanged.
    if (session_.Document().Surfaces.size() >= kMaxSurfaces)
        throw platform::Error("A scene holds at most " + std::to_string(kMaxSurfaces) + " surfaces");
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) {
        document.Surfaces.insert(document.Surfaces.begin() + static_cast<std::ptrdiff_t>(index),
                                 std::move(surface));
    });
    // The new surface becomes the selection; e.g. duplicating index 1 inserts the copy at index 2
    // and selects it.
    session_.SelectSurface(index);
    actions_.Redraw();
}

void SurfaceListView::Add() {
    // Without a texture of its own: drawn with the first surface's.
    Insert(session_.Document().Surfaces.size(), SurfaceDocument{});
}

void SurfaceListView::Duplicate() {
    // Committed before copying, so the duplicate carries what was typed in the panel.
    actions_.CommitPanel();
    const std::size_t selected = session_.SelectedSurface();
    Insert(selected + 1, session_.Document().Surfaces.at(selected));
}

void SurfaceListView::Remove() {
    // Raised before anything is committed or edited.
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
