#pragma once
// The session: the scene document being edited, the texture loaded for it, the values of
// the last Start, the undo and redo of every edit, the file the document belongs to and
// whether it has unsaved changes. Views (the desktop's panel, menus and swatch; a web page)
// change the document only through here and follow it through the listeners. No toolkit:
// pictures are loaded through the TextureLoader the program gives.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/scene/SceneDocument.h"
#include "platform/base/Bitmap24.h"

namespace app {

// Loads a picture file; raises (platform::Error) with the reason when it cannot.
using TextureLoader = std::function<platform::Bitmap24(const std::string& path)>;

// What changed, as a set of bits handed to the listeners.
enum SessionChange : unsigned {
    kDocumentChanged = 1,  // any text, number, option, colour or reference of the document
    kTextureChanged = 2,   // the loaded texture picture
    kFileChanged = 4,      // the file name or the unsaved-changes mark
    kHistoryChanged = 8,   // what Undo and Redo can do
    kStartChanged = 16,    // the values of the last Start
    kSelectionChanged = 32,  // which surface the panel's surface fields edit
    kShowingChanged = 64,    // how the picture is shown (ShowCrossings)
};

class Session {
public:
    // bundledTexturePath: the program's copy of the bundled texture.
    Session(TextureLoader loader, std::string bundledTexturePath);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const SceneDocument& Document() const { return document_; }

    // ---- edits: each is one undoable step, or part of the gesture that runs ----
    // Applies change to a copy of the document; nothing happens when it changes nothing.
    void Edit(const std::function<void(SceneDocument&)>& change);
    void SetField(SceneField field, const std::string& text);
    void SetTexts(const SceneTexts& texts);
    void SetOption(const SceneOptionInfo& option, bool on);
    void SetBackground(Colour colour);
    void SetGrid(int32_t width, int32_t height);
    // The whole document replaced (an example): one step; its texture is loaded. Raises
    // the loader's error before anything has changed.
    void Replace(SceneDocument document);

    // A gesture (a drag, a turn of the wheel held down): every edit between Begin and End
    // is one undoable step. Gestures do not nest; End without Begin does nothing.
    void BeginGesture();
    void EndGesture();
    bool InGesture() const { return gestureStart_.has_value(); }

    // Forgets every step Undo and Redo could take: the document as it stands is where Undo
    // stops (a page that opens on a scene of its own rather than the start-up one).
    void ForgetHistory();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Brings back the document before the last step (after it, for Redo), with its
    // texture. False when there is nothing to undo (redo).
    bool Undo();
    bool Redo();
    // The most steps kept for Undo; the oldest go first.
    static constexpr std::size_t kMaxUndoSteps = 1000;

    // ---- the surface the panel edits ----
    // The surface whose expressions, limits and grid the panel's fields show and edit; it
    // is not part of the document (no step of Undo), and follows the document: it stays
    // within its surfaces when one goes.
    std::size_t SelectedSurface() const { return selected_; }
    // Selects the surface index (brought within the document's surfaces).
    void SelectSurface(std::size_t index);

    // ---- how the picture is shown ----
    // Settings of the session rather than of the document: no step of Undo, not in scene
    // files, and the picture the scene describes stays as it is.
    //
    // The curves where the surfaces cross themselves and each other, drawn over the picture.
    bool ShowCrossings() const { return showCrossings_; }
    void SetShowCrossings(bool on);

    // ---- the textures ----
    // Every surface whose TextureReference names a picture has it loaded (a picture named
    // by several surfaces once); a further surface that names none is drawn with the
    // first surface's.
    //
    // Loads the picture at path for the surface (the first unless said): an undoable step.
    // The loader's error is raised before anything has changed.
    void LoadTexture(const std::string& path, std::size_t surface = 0);
    // The first surface's texture, shared so that a render that runs keeps its own; null
    // before one is loaded.
    std::shared_ptr<const platform::Bitmap24> Texture() const { return SurfaceTexture(0); }
    bool HasTexture() const { return Texture() != nullptr; }
    // The picture the surface is drawn with: its own, or the first surface's where it names
    // none; null where neither is loaded or there is no such surface.
    std::shared_ptr<const platform::Bitmap24> SurfaceTexture(std::size_t surface) const;
    // The file the first surface's texture came from; empty before one is loaded.
    const std::string& TexturePath() const;
    const std::string& BundledTexturePath() const { return bundledTexturePath_; }
    // The document's render input (RenderSceneOf) with each further surface's own texture
    // (SceneSurface::Texture) where it differs from the first surface's, which the render
    // is given. Raises as RenderSceneOf does.
    Scene RenderScene() const;

    // ---- Start ----
    // The document as the Start that begins now reads it.
    void NoteStart();
    // The document of the last Start, none before the first.
    const std::optional<SceneDocument>& LastStart() const { return lastStart_; }

    // ---- files ----
    // Opens the scene file at path: the document and its texture replace the present ones
    // (one undoable step) and the file becomes the session's. Raises SceneFileError for a
    // file that cannot be read and the loader's error for a texture that cannot, leaving
    // everything as it was. A texture file that does not exist gives way to the bundled
    // texture; the notes returned say so. A version-1 scene without a texture keeps the
    // texture loaded.
    std::vector<std::string> Open(const std::string& path);
    // Writes the document to path (raises platform::Error) and makes it the session's file.
    void Save(const std::string& path);
    // The scene's file; empty before the document was opened or saved.
    const std::string& FilePath() const { return filePath_; }
    // Whether the document differs from the file it was opened from or saved to (from the
    // start-up document before either).
    bool Modified() const { return !(document_ == savedDocument_); }

    // ---- listeners ----
    using Listener = std::function<void(unsigned changes)>;
    // Called after every change with the bits of SessionChange; returns an id for Unlisten.
    int Listen(Listener listener);
    void Unlisten(int id);

private:
    // Makes document the present one (the texture follows its reference) and tells the
    // listeners; pushStep records the document before as an undoable step.
    void Commit(SceneDocument document, bool pushStep, unsigned extra = 0);
    // A surface's texture as loaded: its reference, the picture (null for none) and the
    // file it came from.
    struct LoadedTexture {
        TextureReference Reference;
        std::shared_ptr<const platform::Bitmap24> Picture;
        std::string Path;
    };
    // The textures of every surface of document loaded, a reference loaded already (or
    // given in fresh) shared rather than loaded again. Raises the loader's error with
    // nothing changed; true when a surface's texture changed.
    bool LoadReferencedTexture(const SceneDocument& document, const LoadedTexture* fresh = nullptr);
    std::string PathOf(const TextureReference& reference) const;
    void Notify(unsigned changes);
    // The selection brought within the document's surfaces: kSelectionChanged when it moved.
    unsigned KeepSelectionInside();

    TextureLoader loader_;
    std::string bundledTexturePath_;
    SceneDocument document_;
    SceneDocument savedDocument_;
    std::optional<SceneDocument> gestureStart_;
    std::vector<SceneDocument> undo_;
    std::vector<SceneDocument> redo_;
    // One per surface of the document, in its order.
    std::vector<LoadedTexture> textures_;
    std::optional<SceneDocument> lastStart_;
    std::size_t selected_ = 0;
    bool showCrossings_ = false;
    std::string filePath_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace app
