#pragma once
// The surfaces of the scene as a list: which one the control panel's surface fields
// (expressions, limits, grid) edit, a check box per surface that shows or hides it, and
// the buttons that add a surface, duplicate the selected one, remove it and load a texture
// for it. Follows the session's document and selection.
#include <cstdint>
#include <string>

#include "desktop/SceneViewActions.h"
#include "core/scene/Session.h"
#include "platform/ui/Ui.h"

namespace app {

class SurfaceListView {
public:
    SurfaceListView(platform::Ui& ui, platform::Window& window, Session& session,
                    SceneViewActions actions, int32_t top);
    ~SurfaceListView();
    SurfaceListView(const SurfaceListView&) = delete;
    SurfaceListView& operator=(const SurfaceListView&) = delete;

    // The height the list and its buttons take in the window.
    static constexpr int32_t kHeight = 140;

    // A line of the list: the surface's number and its three expressions.
    static std::string ItemText(const SceneDocument& document, std::size_t index);
    // The line under the list: which picture surface index is drawn with.
    static std::string TextureNoteOf(const SceneDocument& document, std::size_t index);

    // A default surface added after the others (drawn with the first one's texture), duplicated
    // after the selected one, or the selected one removed; the new or next surface is
    // selected. Raises platform::Error for a scene that is full or would have none left.
    void Add();
    void Duplicate();
    void Remove();
    // Shows or hides surface index (one undoable step), and draws the picture again.
    void SetShown(std::size_t index, bool shown);
    // Asks for a picture file in the open dialog and loads it as the selected surface's
    // texture (one undoable step); a picture that cannot be read changes nothing and
    // raises the reason.
    void LoadTexture();
    // Loads the picture at path as the selected surface's texture.
    void LoadTextureFile(const std::string& path);

    platform::ChoiceControl* List = nullptr;
    platform::Button* AddButton = nullptr;
    platform::Button* DuplicateButton = nullptr;
    platform::Button* RemoveButton = nullptr;
    platform::Button* LoadTextureButton = nullptr;
    // Which picture the selected surface is drawn with.
    platform::Label* TextureNote = nullptr;

private:
    void Follow(unsigned changes);
    // Inserts surface at index and selects it.
    void Insert(std::size_t index, SurfaceDocument surface);

    platform::Ui& ui_;
    Session& session_;
    SceneViewActions actions_;
    int listener_ = 0;
};

}  // namespace app
