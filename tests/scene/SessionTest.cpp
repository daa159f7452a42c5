// The session: edits and their undo and redo (a gesture is one step), the listeners, the
// file name and the unsaved-changes mark, the texture that follows the document, and the
// scene files it opens, with a missing texture replaced by the bundled one and said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene/SceneJson.h"
#include "core/scene/Session.h"
#include "support/ScratchFolder.h"

namespace {

using app::Session;
using app::TextureReference;
using testsupport::ScratchFolder;

// Textures by path: a picture whose width tells which file it came from; a path not listed
// cannot be loaded.
struct FakeTextures {
    // The bundled path maps to width 7; tests add other paths with widths 11 and 13, so the width
    // of a loaded picture shows which file the session holds.
    std::map<std::string, int32_t> widths = {{"/program/TEXTURE.bmp", 7}};
    // Each successful read is appended in order, so a test can check that a picture named by two
    // surfaces was read only once.
    std::vector<std::string> loaded;
    // The returned loader captures this, so the FakeTextures must outlive the Session given the
    // loader; every test declares it first.
    app::TextureLoader Loader() {
        return [this](const std::string& path) {
            const auto found = widths.find(path);
            // The throw comes before the path is recorded, so loaded lists only reads that
            // succeeded, and tests use the runtime_error to check that a failed load leaves the
            // session as it was.
            if (found == widths.end()) throw std::runtime_error(path + ": cannot be read");
            loaded.push_back(path);
            // The height is always 3; only the width tells the pictures apart.
            return platform::Bitmap24(found->second, 3);
        };
    }
};

// Keeps every change mask the session reports, in the order they arrive, so a test can check both
// the last one and how many there were.
struct Recorder {
    explicit Recorder(Session& session) {
        // Each notification appends its bit mask of changes, so one call that changes several
        // things appears as one entry with several bits set.
        session.Listen([this](unsigned changes) { all.push_back(changes); });
    }
    // Gives 0 when nothing was heard, so a test expecting some bit fails instead of reading past
    // the end.
    unsigned Last() const { return all.empty() ? 0 : all.back(); }
    std::vector<unsigned> all;
};

// Each edit that changes the document is one undoable step, undone in reverse order, and the
// unsaved mark follows the place in the history rather than the number of edits.
TEST(Session, EditsUndoAndRedoOneStepAtATime) {
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    Recorder heard(session);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Modified());

    // The first edit reports three bits in one notification: the document changed, a step entered
    // the history, and the file went from unmodified to modified.
    session.SetField(app::kFieldZ, "r*s");
    EXPECT_EQ(heard.Last(), app::kDocumentChanged | app::kHistoryChanged | app::kFileChanged);
    session.SetOption(app::kSceneOptions[0], true);
    session.SetBackground(app::Colour{1, 2, 3});
    session.SetField(app::kFieldZ, "r*s");  // no change: no step, nobody told
    // Three edits gave three notifications; the repeated value added none.
    EXPECT_EQ(heard.all.size(), 3u);
    EXPECT_TRUE(session.Modified());

    // Undo takes the last step first, here the background, which goes back to a default Colour.
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(session.Document().Background, app::Colour{});
    EXPECT_TRUE(session.Undo());
    EXPECT_FALSE(session.Document().Options.LightBothSides);
    EXPECT_TRUE(session.Redo());
    EXPECT_TRUE(session.Document().Options.LightBothSides);
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Undo());
    // With all three steps undone, the document equals a default SceneDocument, which is the one
    // the session starts with.
    EXPECT_EQ(session.Document(), app::SceneDocument{});
    EXPECT_FALSE(session.Modified()) << "back where it started";
    // Undo returns false instead of throwing when no step is left.
    EXPECT_FALSE(session.Undo());

    // A new edit drops what could be redone.
    EXPECT_TRUE(session.CanRedo());
    // Any new edit clears the redo list, even though it touches a field that none of the undone
    // steps changed.
    session.SetField(app::kFieldDist, "20");
    EXPECT_FALSE(session.CanRedo());
}

// Selecting a surface is clamped to the existing surfaces, and it is reported without becoming a
// step in the history.
TEST(Session, TheSelectedSurfaceStaysWithinTheSurfacesAndIsNoStep) {
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    // Edit changes the document in place through the given function; three surfaces make indices 0
    // to 2 valid, and the recorder is attached after this so the edit is not heard.
    session.Edit([](app::SceneDocument& d) { d.Surfaces.resize(3); });
    Recorder heard(session);
    session.SelectSurface(2);
    EXPECT_EQ(session.SelectedSurface(), 2u);
    // Only the selection bit is set, with no history or document bit, because selecting changes no
    // step.
    EXPECT_EQ(heard.Last(), app::kSelectionChanged) << "not an edit of the document";
    // Index 9 is clamped to the last index, 2; the value does not change, so nothing is reported,
    // as the count of one checks.
    session.SelectSurface(9);
    EXPECT_EQ(session.SelectedSurface(), 2u) << "brought within the surfaces";
    EXPECT_EQ(heard.all.size(), 1u);

    // The selected surface goes: the last one left is selected, and the listeners hear so.
    session.Edit([](app::SceneDocument& d) { d.Surfaces.pop_back(); });
    // From three surfaces down to two, the selected index 2 no longer exists and becomes 1, the
    // last one left.
    EXPECT_EQ(session.SelectedSurface(), 1u);
    EXPECT_TRUE(heard.Last() & app::kSelectionChanged);
    session.SelectSurface(0);
    // Undo brings back three surfaces; index 0 is still valid, so it is kept.
    EXPECT_TRUE(session.Undo());   // three surfaces again; the selection stays
    EXPECT_EQ(session.SelectedSurface(), 0u);
    session.SelectSurface(2);
    // Undo goes back to the start document, which holds a single surface, so the selected index 2
    // becomes 0 and the listeners are told.
    EXPECT_TRUE(session.Undo());   // one surface
    EXPECT_EQ(session.SelectedSurface(), 0u);
    EXPECT_TRUE(heard.Last() & app::kSelectionChanged);
}

// Every change inside a gesture is applied and heard at once, but the whole gesture enters the
// history as one step only when it ends.
TEST(Session, AGestureIsOneStep) {
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    Recorder heard(session);
    session.BeginGesture();
    // The last move sets 60 + 50 = 110, written as "110.00".
    for (int step = 1; step <= 50; ++step)
        session.SetField(app::kFieldAlfaView, std::to_string(60 + step) + ".00");
    EXPECT_FALSE(session.CanUndo()) << "the step is made when the gesture ends";
    session.EndGesture();
    EXPECT_EQ(session.Document().AlfaView, "110.00");
    // 50 notifications for the moves, plus one from EndGesture when the step enters the history.
    EXPECT_EQ(heard.all.size(), 51u) << "every move is heard";
    ASSERT_TRUE(session.Undo());
    // A single Undo goes back past all 50 moves to the value before the gesture, the default "60".
    EXPECT_EQ(session.Document().AlfaView, "60");
    EXPECT_FALSE(session.CanUndo());
    // A gesture that changed nothing leaves no step.
    session.BeginGesture();
    session.EndGesture();
    EXPECT_FALSE(session.CanUndo());
}

// ForgetHistory drops both undo and redo and ends any running gesture without making a step; the
// current document becomes the new start of the history.
TEST(Session, ForgettingTheHistoryMakesTheDocumentWhereUndoStops) {
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    session.SetField(app::kFieldZ, "r*s");
    session.SetField(app::kFieldDist, "20");
    // One step undone, so both undo and redo have something to work on when the history is
    // forgotten.
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(session.CanRedo());
    // A gesture is left open with a change in it, to show that forgetting ends it too.
    session.BeginGesture();
    session.SetField(app::kFieldAlfaView, "61.00");
    // Attached only now, so the single notification from ForgetHistory is all the recorder hears.
    Recorder heard(session);
    session.ForgetHistory();
    // Only the history bit is set, because the document itself is not changed.
    EXPECT_EQ(heard.all, std::vector<unsigned>{app::kHistoryChanged});
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.CanRedo());
    EXPECT_FALSE(session.InGesture()) << "a gesture that ran leaves no step either";
    // Ending a gesture that was already closed by ForgetHistory is harmless and makes no step.
    session.EndGesture();
    EXPECT_FALSE(session.CanUndo());
    // The document keeps its state at the moment of forgetting: Z from the first edit, Dist undone
    // back to its default, and the gesture's AlfaView.
    EXPECT_EQ(session.Document().Surfaces[0].Z, "r*s");
    EXPECT_EQ(session.Document().AlfaView, "61.00");
    // Edits after it are undone back to it, and no further.
    session.SetField(app::kFieldDist, "30");
    ASSERT_TRUE(session.Undo());
    // Undo stops at the document left by ForgetHistory, where Dist is "10".
    EXPECT_EQ(session.Document().Dist, "10");
    EXPECT_FALSE(session.Undo());
}

// The loaded texture is part of the document: loading it is a step, and undo, redo and Replace
// reload whatever picture the document names.
TEST(Session, TheTextureFollowsTheDocument) {
    FakeTextures textures;
    textures.widths["/pictures/stone.png"] = 11;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    // Even though the session is given the bundled path, nothing is loaded until asked, so a new
    // session has no texture.
    EXPECT_FALSE(session.HasTexture());

    // A picture that cannot be read changes nothing.
    EXPECT_THROW(session.LoadTexture("/pictures/gone.png"), std::runtime_error);
    EXPECT_FALSE(session.HasTexture());
    EXPECT_FALSE(session.CanUndo());

    // Loading the bundled path is recorded as Source::Bundled with no file path, so the document
    // does not depend on where the program is installed.
    session.LoadTexture("/program/TEXTURE.bmp");
    EXPECT_EQ(session.Document().Surfaces[0].Texture.From, TextureReference::Source::Bundled)
        << "the program's copy is kept by name";
    session.LoadTexture("/pictures/stone.png");
    EXPECT_EQ(session.Texture()->Width(), 11);
    EXPECT_EQ(session.Document().Surfaces[0].Texture,
              (TextureReference{TextureReference::Source::File, "/pictures/stone.png"}));

    // Undo reloads the previous picture, width 7, and TexturePath reports the bundled file's real
    // path.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Texture()->Width(), 7);
    EXPECT_EQ(session.TexturePath(), "/program/TEXTURE.bmp");
    ASSERT_TRUE(session.Undo());
    // The first load was itself a step, so undoing it goes back to having no texture.
    EXPECT_FALSE(session.HasTexture()) << "undoing the first load leaves none, as at start-up";
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Texture()->Width(), 7);

    // An example brings its texture.
    app::SceneDocument example;
    example.Surfaces[0].Texture = {TextureReference::Source::File, "/pictures/stone.png"};
    // Replace loads the texture the new document names, here stone with width 11.
    session.Replace(example);
    EXPECT_EQ(session.Texture()->Width(), 11);
}

// Saving names the file and clears the unsaved mark; opening the file in another session gives the
// same document, texture, name and mark.
TEST(Session, FilesGiveTheNameAndTheUnsavedMark) {
    ScratchFolder folder;
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    Recorder heard(session);
    // The bundled texture is loaded first so that the saved file names it, and the second session
    // can load it again when it opens the file.
    session.LoadTexture("/program/TEXTURE.bmp");
    session.SetField(app::kFieldZ, "r*s");
    const std::string path = folder.File("mine.json");
    // Save sets FilePath, clears Modified and reports the file bit to the listeners.
    session.Save(path);
    EXPECT_EQ(session.FilePath(), path);
    EXPECT_FALSE(session.Modified());
    EXPECT_TRUE(heard.Last() & app::kFileChanged);
    session.SetField(app::kFieldZ, "r");
    EXPECT_TRUE(session.Modified());
    // Undoing back to the saved step clears the mark again, because the mark follows the place in
    // the history.
    session.Undo();
    EXPECT_FALSE(session.Modified());

    Session other(textures.Loader(), "/program/TEXTURE.bmp");
    // Open returns a list of notes; it is empty when every texture named in the file could be
    // loaded.
    EXPECT_TRUE(other.Open(path).empty());
    EXPECT_EQ(other.Document(), session.Document());
    EXPECT_EQ(other.FilePath(), path);
    EXPECT_FALSE(other.Modified());
    // The file names the bundled texture, which the other session loads through its own loader, so
    // the width is 7.
    EXPECT_EQ(other.Texture()->Width(), 7);

    // A file that cannot be read changes nothing.
    std::ofstream(folder.File("broken.json")) << "{";
    EXPECT_THROW(other.Open(folder.File("broken.json")), app::SceneFileError);
    EXPECT_EQ(other.FilePath(), path);
}

// A texture that cannot be found when a scene file opens is replaced by the bundled one, with one
// note naming the missing path.
TEST(Session, AMissingTextureOpensAsTheBundledOneWithANote) {
    ScratchFolder folder;
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    const std::string path = folder.File("moved.json");
    // A version-1 file names the texture by an absolute path that the fake loader does not know,
    // so loading it fails.
    std::ofstream(path) << R"({"format": "quorvane-scene", "version": 1, "texture": "/old/home/TEXTURE.bmp",
                              "fields": {"z": "r*s"}})";
    const std::vector<std::string> notes = session.Open(path);
    ASSERT_EQ(notes.size(), 1u);
    // The note contains the missing path, so the user can see which file was replaced.
    EXPECT_NE(notes[0].find("/old/home/TEXTURE.bmp"), std::string::npos) << notes[0];
    EXPECT_EQ(session.Document().Surfaces[0].Z, "r*s");
    EXPECT_EQ(session.TexturePath(), "/program/TEXTURE.bmp");
    // The document now names the bundled texture and the file does not, so the opened scene counts
    // as modified from the start.
    EXPECT_TRUE(session.Modified()) << "the file still names the missing texture";

    // A version-1 scene without a texture draws with the one loaded.
    std::ofstream(folder.File("plain.json")) << R"({"format": "quorvane-scene", "version": 1, "texture": null})";
    EXPECT_TRUE(session.Open(folder.File("plain.json")).empty());
    EXPECT_EQ(session.TexturePath(), "/program/TEXTURE.bmp");
    EXPECT_FALSE(session.Modified());
}

// Every surface's texture is loaded, a picture named twice once; a surface naming none is
// drawn with the first surface's; the render gets each further surface's own picture.
TEST(Session, EverySurfaceHasItsTextureLoaded) {
    // Every surface's texture is loaded once per distinct picture, and a surface with no texture
    // shares surface 0's.
    FakeTextures textures;
    textures.widths["/pictures/stone.png"] = 11;
    textures.widths["/pictures/wood.png"] = 13;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    const TextureReference stone{TextureReference::Source::File, "/pictures/stone.png"};
    const TextureReference wood{TextureReference::Source::File, "/pictures/wood.png"};
    app::SceneDocument document;
    // Five surfaces: stone, wood, none, stone again, and the bundled picture.
    document.Surfaces.resize(5);
    document.Surfaces[0].Texture = stone;
    document.Surfaces[1].Texture = wood;
    document.Surfaces[2].Texture = {};  // none
    document.Surfaces[3].Texture = stone;
    document.Surfaces[4].Texture = {TextureReference::Source::Bundled, {}};
    Recorder heard(session);
    session.Replace(document);
    EXPECT_NE(heard.Last() & app::kTextureChanged, 0u);
    // Pictures are read in the order they first appear, and stone only once even though surfaces 0
    // and 3 both name it.
    EXPECT_EQ(textures.loaded, (std::vector<std::string>{"/pictures/stone.png", "/pictures/wood.png",
                                                         "/program/TEXTURE.bmp"}));
    EXPECT_EQ(session.Texture()->Width(), 11);
    EXPECT_EQ(session.SurfaceTexture(1)->Width(), 13);
    // A surface that names no texture gets the very same object as surface 0, so the pointers
    // compare equal.
    EXPECT_EQ(session.SurfaceTexture(2), session.Texture());
    EXPECT_EQ(session.SurfaceTexture(3), session.Texture());
    EXPECT_EQ(session.SurfaceTexture(4)->Width(), 7);
    // Surfaces run from 0 to 4, so index 5 gives nullptr instead of throwing.
    EXPECT_EQ(session.SurfaceTexture(5), nullptr);

    const app::Scene scene = session.RenderScene();
    // MoreSurfaces holds surfaces 1 to 4, so entry k belongs to surface k + 1.
    ASSERT_EQ(scene.MoreSurfaces.size(), 4u);
    EXPECT_EQ(scene.MoreSurfaces[0].Texture, session.SurfaceTexture(1));
    // Surfaces 2 and 3 would draw with surface 0's picture, so they pass nullptr and the render
    // uses its own texture.
    EXPECT_EQ(scene.MoreSurfaces[1].Texture, nullptr) << "drawn with the render's texture";
    EXPECT_EQ(scene.MoreSurfaces[2].Texture, nullptr);
    EXPECT_EQ(scene.MoreSurfaces[3].Texture, session.SurfaceTexture(4));

    // A further surface's picture loaded by hand: one undoable step; nothing read again.
    textures.loaded.clear();
    // Loading for surface 1 reads the file once and reuses nothing that is already stored under
    // another surface's reference.
    session.LoadTexture("/pictures/stone.png", 1);
    EXPECT_EQ(session.Document().Surfaces[1].Texture, stone);
    // Surface 1 now names the same file as surface 0, so it shares surface 0's object.
    EXPECT_EQ(session.SurfaceTexture(1), session.Texture());
    EXPECT_EQ(textures.loaded, (std::vector<std::string>{"/pictures/stone.png"}));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.SurfaceTexture(1)->Width(), 13);
    // A surface index beyond the last throws std::out_of_range.
    EXPECT_THROW(session.LoadTexture("/pictures/stone.png", 9), std::out_of_range);

    // A further surface's picture that cannot be read leaves everything as it was.
    app::SceneDocument broken = document;
    broken.Surfaces[2].Texture = {TextureReference::Source::File, "/pictures/gone.png"};
    broken.Surfaces[0].Z = "0";
    EXPECT_THROW(session.Replace(broken), std::runtime_error);
    EXPECT_EQ(session.Document(), document);
    EXPECT_EQ(session.SurfaceTexture(1)->Width(), 13);
}

// In a scene file every surface's missing texture gives way to the bundled one, each with
// its note.
TEST(Session, MissingTexturesOfFurtherSurfacesOpenAsTheBundledOne) {
    // When a scene file opens, each surface's missing texture is replaced by the bundled one and
    // gets its own note.
    ScratchFolder folder;
    FakeTextures textures;
    const std::string stone = folder.File("stone.png");
    // The picture is in the scene's folder and the fake loader knows its full path; the file's
    // relative name "stone.png" has to reach it from there for surface 0 to get width 11.
    std::ofstream(stone) << "a picture";
    textures.widths[stone] = 11;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    const std::string path = folder.File("two.json");
    std::ofstream(path) << R"({"format": "quorvane-scene", "version": 2, "surfaces": [
        {"texture": {"file": "stone.png"}}, {"texture": {"file": "/old/wood.png"}}]})";
    const std::vector<std::string> notes = session.Open(path);
    // Only surface 1's texture is missing, so there is exactly one note.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("/old/wood.png"), std::string::npos) << notes[0];
    EXPECT_EQ(session.Texture()->Width(), 11);
    EXPECT_EQ(session.SurfaceTexture(1)->Width(), 7);
    // The replaced surface is now recorded as Bundled, so saving writes the bundled picture in
    // place of the old path.
    EXPECT_EQ(session.Document().Surfaces[1].Texture.From, TextureReference::Source::Bundled);
}

// NoteStart keeps a copy of the document at that moment, and later edits do not change the copy.
TEST(Session, StartKeepsTheDocumentItRead) {
    FakeTextures textures;
    Session session(textures.Loader(), "/program/TEXTURE.bmp");
    Recorder heard(session);
    // Before any NoteStart there is no copy.
    EXPECT_FALSE(session.LastStart());
    session.SetField(app::kFieldAlfaView, "10");
    session.NoteStart();
    // Only the start bit is reported, because noting the start is neither an edit nor a history
    // step.
    EXPECT_EQ(heard.Last(), app::kStartChanged);
    session.SetField(app::kFieldAlfaView, "20");
    ASSERT_TRUE(session.LastStart());
    // The copy still has the value from when NoteStart was called, not the later "20".
    EXPECT_EQ(session.LastStart()->AlfaView, "10");
}

}  // namespace
