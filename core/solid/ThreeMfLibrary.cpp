#include "core/solid/ThreeMfLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/base/Error.h"

namespace app::solid {
namespace {

struct LoadedLibrary {
    ThreeMfLibrary Entry;
    std::string Problem;  // why it could not be loaded; empty when it was
};

LoadedLibrary Open() {
    LoadedLibrary loaded;
    const std::string prefix = std::string("Cannot load the 3MF library ") + kThreeMfLibraryName + ": ";
    // Never closed: it stays for the rest of the process, as a linked library would.
    void* handle = dlopen(kThreeMfLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        loaded.Problem = prefix + (error != nullptr ? error : "unknown reason");
        return loaded;
    }
    ThreeMfLibrary& entry = loaded.Entry;
    const char* missing = nullptr;  // the first entry point the library lacks
    const auto resolve = [&](const char* name, auto& function) {
        if (missing != nullptr) return;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr) missing = name;
    };
    resolve("lib3mf_createmodel", entry.CreateModel);
    resolve("lib3mf_release", entry.Release);
    resolve("lib3mf_getlasterror", entry.GetLastError);
    resolve("lib3mf_model_setunit", entry.SetUnit);
    resolve("lib3mf_model_addmeshobject", entry.AddMeshObject);
    resolve("lib3mf_object_setnameutf8", entry.SetName);
    resolve("lib3mf_meshobject_setgeometry", entry.SetGeometry);
    resolve("lib3mf_model_addbuilditem", entry.AddBuildItem);
    resolve("lib3mf_model_querywriter", entry.QueryWriter);
    resolve("lib3mf_writer_getstreamsize", entry.GetStreamSize);
    resolve("lib3mf_writer_writetobuffer", entry.WriteToBuffer);
    resolve("lib3mf_writer_setprogresscallback", entry.SetProgressCallback);
    if (missing != nullptr) {
        loaded.Problem = prefix + "it has no " + missing;
        loaded.Entry = {};
    }
    return loaded;
}

}  // namespace

const ThreeMfLibrary& LoadThreeMfLibrary() {
    // Opened once for the whole process, as a linked library would be; a thread-safe
    // initialisation, so writers on several threads open it once.
    static const LoadedLibrary loaded = Open();
    if (!loaded.Problem.empty()) throw platform::Error(loaded.Problem);
    return loaded.Entry;
}

}  // namespace app::solid
