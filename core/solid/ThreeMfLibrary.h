#pragma once
// lib3mf, opened the first time a 3MF file is written rather than when a program starts:
// linked in, it brought lib3MF, libzip and the shared C++ runtime into every start of the
// command line (about twice its start-up time), though few runs write a 3MF.
#include "Model/COM/NMR_DLLInterfaces.h"

namespace app::solid {

// The library's entry points that the 3MF writer calls, taken from the shared library by
// name. The types come from lib3mf's own header, so a call is checked as if it were linked.
struct ThreeMfLibrary {
    decltype(&NMR::lib3mf_createmodel) CreateModel = nullptr;
    decltype(&NMR::lib3mf_release) Release = nullptr;
    decltype(&NMR::lib3mf_getlasterror) GetLastError = nullptr;
    decltype(&NMR::lib3mf_model_setunit) SetUnit = nullptr;
    decltype(&NMR::lib3mf_model_addmeshobject) AddMeshObject = nullptr;
    decltype(&NMR::lib3mf_object_setnameutf8) SetName = nullptr;
    decltype(&NMR::lib3mf_meshobject_setgeometry) SetGeometry = nullptr;
    decltype(&NMR::lib3mf_model_addbuilditem) AddBuildItem = nullptr;
    decltype(&NMR::lib3mf_model_querywriter) QueryWriter = nullptr;
    decltype(&NMR::lib3mf_writer_getstreamsize) GetStreamSize = nullptr;
    decltype(&NMR::lib3mf_writer_writetobuffer) WriteToBuffer = nullptr;
    decltype(&NMR::lib3mf_writer_setprogresscallback) SetProgressCallback = nullptr;
};

// The shared library's file name as the dynamic loader looks it up (its soname).
inline constexpr const char* kThreeMfLibraryName = "lib3MF.so.1";

// The entry points, the library opened on the first call and kept open for the process.
// Raises platform::Error("Cannot load the 3MF library lib3MF.so.1: REASON") when it is
// missing or lacks one of them; every later call raises the same.
const ThreeMfLibrary& LoadThreeMfLibrary();

}  // namespace app::solid
