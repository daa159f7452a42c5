/*
 * Holds the scene document being edited, its undo and redo stacks, the pictures its surfaces are
 * drawn with and the listeners told of each change. Most edits copy the document, change the copy
 * and pass it to Commit. Commit loads any newly named texture before touching state, so a failing
 * loader changes nothing. It then pushes the old document as a step unless a gesture runs, and
 * notifies once with the bits of what changed. Undo, Redo, Open and LoadTexture load textures the
 * same way, keeping textures_ at one entry per surface of the present document.
 */
#include "core/scene/Session.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Whether two paths name the same file, by their absolute, normalised form.
bool SamePath(const std::string& a, const std::string& b) {
    // The error_code overloads keep this comparison from throwing on a path that cannot be made
    // absolute.
    std::error_code error;
    const fs::path first = fs::absolute(fs::path(a), error).lexically_normal();
    const fs::path second = fs::absolute(fs::path(b), error).lexically_normal();
    return first == second;
}

}  // namespace

Session::Session(TextureLoader loader, std::string bundledTexturePath)
    : loader_(std::move(loader)), bundledTexturePath_(std::move(bundledTexturePath)) {}

// The document changes only through Commit, which returns without a step or notice when the
// changed copy equals the present document.
void Session::Edit(const std::function<void(SceneDocument&)>& change) {
    SceneDocument changed = document_;
    change(changed);
    Commit(std::move(changed), true);
}

void Session::SetField(SceneField field, const std::string& text) {
    // An unchanged text returns here, before the whole document is copied.
    if (FieldText(document_, field) == text) return;
    Edit([&](SceneDocument& d) { FieldText(d, field) = text; });
}

void Session::SetTexts(const SceneTexts& texts) {
    if (TextsOf(document_) == texts) return;
    Edit([&](SceneDocument& d) { app::SetTexts(d, texts); });
}

// Member points at one bool of the options, so this one method serves every option.
void Session::SetOption(const SceneOptionInfo& option, bool on) {
    Edit([&](SceneDocument& d) { d.Options.*option.Member = on; });
}

void Session::SetBackground(Colour colour) {
    Edit([&](SceneDocument& d) { d.Background = colour; });
}

void Session::SetGrid(int32_t width, int32_t height) {
    Edit([&](SceneDocument& d) {
        // Only the first surface's grid is set here, whichever surface is selected.
        d.Surfaces.front().GridWidth = width;
        d.Surfaces.front().GridHeight = height;
    });
}

void Session::Replace(SceneDocument document) { Commit(std::move(document), true); }

void Session::BeginGesture() {
    // A second Begin keeps the earliest start, which is why gestures do not nest.
    if (!gestureStart_) gestureStart_ = document_;
}

void Session::EndGesture() {
    if (!gestureStart_) return;
    SceneDocument before = std::move(*gestureStart_);
    gestureStart_.reset();
    // A gesture that ends where it began records no step.
    if (before == document_) return;
    undo_.push_back(std::move(before));
    // Only kMaxUndoSteps documents are kept: the 1001st push drops the oldest.
    if (undo_.size() > kMaxUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
    Notify(kHistoryChanged);
}

void Session::ForgetHistory() {
    gestureStart_.reset();
    if (undo_.empty() && redo_.empty()) return;
    undo_.clear();
    redo_.clear();
    Notify(kHistoryChanged);
}

bool Session::Undo() {
    // A running gesture is closed first, so its edits become the step that this Undo takes back.
    EndGesture();
    if (undo_.empty()) return false;
    // The texture is loaded before anything moves, so a loader error leaves the stacks and the
    // document as they were.
    const bool textureChanged = LoadReferencedTexture(undo_.back());
    redo_.push_back(std::move(document_));
    document_ = std::move(undo_.back());
    undo_.pop_back();
    Notify(kDocumentChanged | kHistoryChanged | kFileChanged | KeepSelectionInside() |
           (textureChanged ? kTextureChanged : 0u));
    return true;
}

bool Session::Redo() {
    EndGesture();
    if (redo_.empty()) return false;
    const bool textureChanged = LoadReferencedTexture(redo_.back());
    undo_.push_back(std::move(document_));
    document_ = std::move(redo_.back());
    redo_.pop_back();
    Notify(kDocumentChanged | kHistoryChanged | kFileChanged | KeepSelectionInside() |
           (textureChanged ? kTextureChanged : 0u));
    return true;
}

std::string Session::PathOf(const TextureReference& reference) const {
    return reference.From == TextureReference::Source::Bundled ? bundledTexturePath_
                                                               : reference.Path;
}

bool Session::LoadReferencedTexture(const SceneDocument& document, const LoadedTexture* fresh) {
    std::vector<LoadedTexture> textures;
    textures.reserve(document.Surfaces.size());
    // A picture loaded already for the same reference, or null.
    const auto known = [&](const TextureReference& wanted) -> const LoadedTexture* {
        // Lookup order: the picture just read, then pictures loaded earlier in this call (surfaces
        // naming one file share it), then the present ones; an entry without a picture never
        // matches.
        if (fresh != nullptr && fresh->Reference == wanted) return fresh;
        for (const std::vector<LoadedTexture>* list : {&textures, &textures_})
            for (const LoadedTexture& texture : *list)
                if (texture.Picture != nullptr && texture.Reference == wanted) return &texture;
        return nullptr;
    };
    for (const SurfaceDocument& surface : document.Surfaces) {
        const TextureReference& wanted = surface.Texture;
        if (wanted.From == TextureReference::Source::None) {
            textures.push_back({wanted, nullptr, {}});
        } else if (const LoadedTexture* loaded = known(wanted)) {
            textures.push_back(*loaded);
        } else {
            const std::string path = PathOf(wanted);
            // The loader may raise here; textures_ is only replaced below, so it then stays as it
            // was.
            textures.push_back({wanted, std::make_shared<const platform::Bitmap24>(loader_(path)), path});
        }
    }
    // A surface beyond either list has no picture.
    const auto picture = [](const std::vector<LoadedTexture>& list, std::size_t i) {
        return i < list.size() ? list[i].Picture : nullptr;
    };
    bool changed = false;
    // Pictures are compared by pointer across the longer list. For example, going from two
    // surfaces to three, index 2 compares the new picture with null and counts as a change only if
    // the new surface has one.
    for (std::size_t i = 0; i < std::max(textures.size(), textures_.size()); ++i)
        changed = changed || picture(textures, i) != picture(textures_, i);
    textures_ = std::move(textures);
    return changed;
}

std::shared_ptr<const platform::Bitmap24> Session::SurfaceTexture(std::size_t surface) const {
    if (surface >= textures_.size()) return nullptr;
    // Surface 0 returns its own picture even when null; any other surface without one falls back
    // to the first's.
    if (textures_[surface].Picture != nullptr || surface == 0) return textures_[surface].Picture;
    return textures_.front().Picture;
}

const std::string& Session::TexturePath() const {
    // A static empty string keeps the returned reference valid after the call.
    static const std::string kNone;
    return textures_.empty() ? kNone : textures_.front().Path;
}

Scene Session::RenderScene() const {
    Scene scene = RenderSceneOf(document_);
    const std::shared_ptr<const platform::Bitmap24> first = SurfaceTexture(0);
    // MoreSurfaces[i - 1] is surface i; a surface drawn with the first's picture keeps whatever
    // RenderSceneOf gave it.
    for (std::size_t i = 1; i < textures_.size() && i <= scene.MoreSurfaces.size(); ++i) {
        const std::shared_ptr<const platform::Bitmap24> own = SurfaceTexture(i);
        if (own != first) scene.MoreSurfaces[i - 1].Texture = own;
    }
    return scene;
}

void Session::LoadTexture(const std::string& path, std::size_t surface) {
    if (surface >= document_.Surfaces.size()) throw std::out_of_range("no such surface");
    platform::Bitmap24 picture = loader_(path);  // raises with nothing changed
    // The program's copy of the bundled texture is kept by name, so that the scene moves.
    const TextureReference reference =
        SamePath(path, bundledTexturePath_)
            ? TextureReference{TextureReference::Source::Bundled, {}}
            : TextureReference{TextureReference::Source::File,
                               fs::absolute(fs::path(path)).lexically_normal().string()};
    // The picture just read stands for its reference, so that it is not read again.
    const LoadedTexture fresh{reference, std::make_shared<const platform::Bitmap24>(std::move(picture)), path};
    SceneDocument changed = document_;
    changed.Surfaces[surface].Texture = reference;
    // textures_ now holds the fresh picture, so Commit's own load finds it and reports no change;
    // kTextureChanged is passed as extra instead, which also lets reloading the same file notify.
    LoadReferencedTexture(changed, &fresh);
    Commit(std::move(changed), true, kTextureChanged);
}

void Session::Commit(SceneDocument document, bool pushStep, unsigned extra) {
    // Only an identical document with no extra bits is dropped; extra alone still notifies.
    if (document == document_ && extra == 0) return;
    const bool textureChanged = LoadReferencedTexture(document);
    const bool wasModified = Modified();
    unsigned changes = extra | (textureChanged ? kTextureChanged : 0u);
    if (!(document == document_)) {
        // Inside a gesture no step is pushed: EndGesture pushes the document from the gesture's
        // start.
        if (pushStep && !gestureStart_) {
            undo_.push_back(std::move(document_));
            if (undo_.size() > kMaxUndoSteps) undo_.erase(undo_.begin());
            redo_.clear();
            changes |= kHistoryChanged;
        }
        document_ = std::move(document);
        changes |= kDocumentChanged | KeepSelectionInside();
    }
    // kFileChanged is sent only when the unsaved-changes mark flips.
    if (Modified() != wasModified) changes |= kFileChanged;
    Notify(changes);
}

void Session::SelectSurface(std::size_t index) {
    // With no surfaces the selection is held at 0.
    const std::size_t last = document_.Surfaces.empty() ? 0 : document_.Surfaces.size() - 1;
    index = std::min(index, last);
    if (index == selected_) return;
    selected_ = index;
    Notify(kSelectionChanged);
}

void Session::SetShowCrossings(bool on) {
    if (on == showCrossings_) return;
    showCrossings_ = on;
    Notify(kShowingChanged);
}

unsigned Session::KeepSelectionInside() {
    const std::size_t last = document_.Surfaces.empty() ? 0 : document_.Surfaces.size() - 1;
    if (selected_ <= last) return 0;
    selected_ = last;
    return kSelectionChanged;
}

void Session::NoteStart() {
    lastStart_ = document_;
    Notify(kStartChanged);
}

std::vector<std::string> Session::Open(const std::string& path) {
    SceneDocument opened = ReadSceneDocument(path);
    // The document as read is kept before missing textures are replaced, so savedDocument_ matches
    // the file and each replacement shows as unsaved.
    const SceneDocument asWritten = opened;
    std::vector<std::string> notes = ReplaceMissingTextures(opened);
    // A scene that names no texture is drawn with the one loaded, as it always was.
    TextureReference& texture = opened.Surfaces.front().Texture;
    if (texture.From == TextureReference::Source::None && !textures_.empty())
        texture = textures_.front().Reference;
    // A running gesture is closed first, so the open becomes a step of its own.
    EndGesture();
    Commit(std::move(opened), true);
    filePath_ = path;
    // A texture replaced by the bundled one is a change the file does not have yet.
    savedDocument_ = asWritten;
    // Where the file names no texture, the adopted one counts as saved, so inheriting it does not
    // mark the document modified.
    savedDocument_.Surfaces.front().Texture = asWritten.Surfaces.front().Texture.From ==
                                                      TextureReference::Source::None
                                                  ? document_.Surfaces.front().Texture
                                                  : asWritten.Surfaces.front().Texture;
    Notify(kFileChanged);
    return notes;
}

void Session::Save(const std::string& path) {
    // If writing raises, the file path and the saved document stay as they were.
    WriteSceneDocument(path, document_);
    filePath_ = path;
    savedDocument_ = document_;
    Notify(kFileChanged);
}

int Session::Listen(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and only increase, so one removed is never handed out again.
    return nextListener_++;
}

void Session::Unlisten(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Session::Notify(unsigned changes) {
    if (changes == 0) return;
    // A copy: a listener may listen or unlisten while it is told.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) entry.second(changes);
}

}  // namespace app
