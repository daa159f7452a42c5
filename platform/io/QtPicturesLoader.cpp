// QtPictures.h for the command line: the Qt implementation lives in a module beside the
// program (QtPicturesModule.h), loaded the first time a picture needs it, so that a render
// from a plain bitmap to a PNG starts without loading Qt and its libraries (about 25 ms of
// every run).
#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <string>

#include "platform/base/Error.h"
#include "platform/io/ProgramPath.h"
#include "platform/io/QtPicturesModule.h"

namespace platform::qtpictures {
namespace {

struct LoadedModule {
    const ModuleEntryPoints* Entry = nullptr;
    std::string Problem;  // why it could not be loaded
};

LoadedModule Load() {
    std::string programFolder = FolderOf(ExecutablePath());
    if (programFolder.size() > 1) programFolder.pop_back();  // the "/" after bin
    const std::string path = FolderOf(programFolder) + kModuleUnderPrefix;
    LoadedModule module;
    // Never closed: Qt keeps threads and handlers of its own once it has started.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        std::string reason = error ? error : "unknown reason";
        if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
        module.Problem = "Cannot load the picture module " + path + ": " + reason;
        return module;
    }
    using EntryFunction = const ModuleEntryPoints* (*)();
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(handle, kModuleEntrySymbol));
    const ModuleEntryPoints* points = entry ? entry() : nullptr;
    if (points == nullptr || points->Version != kModuleVersion) {
        module.Problem = "The picture module " + path + " belongs to another build";
        return module;
    }
    module.Entry = points;
    return module;
}

// The module is loaded once for the whole process, as the libraries it stands for would be.
const ModuleEntryPoints& Module() {
    static const LoadedModule module = Load();
    if (module.Entry == nullptr) throw Error(module.Problem);
    return *module.Entry;
}

// Runs one entry point and raises what it handed back.
void Invoke(void (*entry)(ModuleCall&) noexcept, ModuleCall& call) {
    entry(call);
    if (!call.Failed) return;
    if (call.OutOfMemory) throw std::bad_alloc();
    throw Error(call.ErrorText);
}

}  // namespace

Bitmap24 DecodeImage(int fd, const char* format, RasterSizeCheck sizeIsAcceptable) {
    const ModuleEntryPoints* entry = nullptr;
    try {
        entry = &Module();
    } catch (...) {
        close(fd);  // the call owns fd, whatever happens
        throw;
    }
    ModuleCall call;
    call.Fd = fd;
    call.Format = format;
    call.SizeIsAcceptable = sizeIsAcceptable;
    Invoke(entry->DecodeImage, call);
    return std::move(call.Decoded);
}

Bitmap24 DrawMetafile(std::vector<uint8_t> bytes, MetafileKind kind,
                      RasterSizeCheck sizeIsAcceptable) {
    ModuleCall call;
    call.MetafileBytes = std::move(bytes);
    call.Metafile = kind;
    call.SizeIsAcceptable = sizeIsAcceptable;
    Invoke(Module().DrawMetafile, call);
    return std::move(call.Decoded);
}

std::string EncodeBmp(const Bitmap24& picture) {
    ModuleCall call;
    call.Picture = &picture;
    Invoke(Module().EncodeBmp, call);
    return std::move(call.Encoded);
}

}  // namespace platform::qtpictures
