#pragma once
// The page's session, in the module on the page's own thread: the app::Session that holds
// the scene document, its edits, undo and redo and its texture, with the page's files (scene
// files opened and saved, picked textures) in the module's memory under kFilesFolder, so
// that Session opens and saves them as the desktop does. The page shows the document and
// sends it, as its scene file text, to the worker that draws.
//
// Every call that changes something returns the state as a JSON object: "document" (the
// scene file's JSON, version 2, as the desktop saves it), "undo" and "redo" (whether each can
// be done), "texture" (whether one is loaded), "file" (the scene file's name, "" for none),
// and "notes" (lines for the user, such as a texture replaced by the bundled one); or
// {"error": {"caption", "text"}} with nothing changed.
#include <string>

#include "core/scene/Session.h"
#include "web/src/TextureShelf.h"

namespace web {

class PageSession {
public:
    PageSession();

    TextureShelf& Textures() { return textures_; }

    std::string State() const;
    // The start-up document: the program's, with the bundled texture (which must be on the
    // shelf). Undo stops there.
    std::string StartDefault();
    // The document as the page's fields have it: one undoable step (part of the gesture
    // that runs, if one does). Whatever the text holds beyond the fields is kept.
    std::string Edit(const std::string& documentText);
    // The example of that name, as the Examples menu gives it: one step.
    std::string Example(const std::string& name);
    // The picked picture file at path (its bytes written there, its pixels on the shelf):
    // the first surface's texture, one step.
    std::string LoadTexture(const std::string& path);
    std::string Undo();
    std::string Redo();
    void BeginGesture() { session_.BeginGesture(); }
    void EndGesture() { session_.EndGesture(); }
    void NoteStart() { session_.NoteStart(); }

    // The scene file text, named name (no folders), opened as the desktop's Open Scene
    // opens a file: one step; a texture file the page has not been given gives way to the
    // bundled texture, with a note. startUp: the page opens on it (a share link), so Undo
    // stops there.
    std::string Open(const std::string& name, const std::string& text, bool startUp);
    // Saves the document as the scene file name (its texture file names relative to the
    // page's files): {"name", "text"} for the page to hand to the user, or {"error"}.
    std::string Save(const std::string& name);

private:
    std::string Reply(const std::vector<std::string>& notes = {}) const;

    TextureShelf textures_;
    app::Session session_;
};

}  // namespace web
