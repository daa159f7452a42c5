#pragma once
// The entry points of the module that carries QtPictures.cpp for the command line, which
// loads it with dlopen when a picture needs Qt. Both sides are built from this tree with
// the same compiler; every entry point catches what the work raises and hands it back in
// the call, so no exception crosses the module's edge.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"
#include "platform/io/QtPictures.h"

namespace platform::qtpictures {

// One call's arguments and results.
struct ModuleCall {
    // Arguments: what the work needs.
    int Fd = -1;
    const char* Format = nullptr;
    RasterSizeCheck SizeIsAcceptable = nullptr;
    std::vector<uint8_t> MetafileBytes;
    MetafileKind Metafile = MetafileKind::Windows;
    const Bitmap24* Picture = nullptr;
    // Results: the picture or the file's bytes, or what went wrong.
    Bitmap24 Decoded;
    std::string Encoded;
    bool Failed = false;
    bool OutOfMemory = false;  // else ErrorText holds the platform::Error's text
    std::string ErrorText;
};

struct ModuleEntryPoints {
    int Version;  // kModuleVersion of the module's build
    void (*DecodeImage)(ModuleCall& call) noexcept;
    void (*DrawMetafile)(ModuleCall& call) noexcept;
    void (*EncodeBmp)(ModuleCall& call) noexcept;
};

// Changes whenever ModuleCall or ModuleEntryPoints change, so that a program never uses a
// module of another build's layout.
inline constexpr int kModuleVersion = 1;

// The module's file, relative to the folder above the program's own (bin/): the same in
// the build as in an installed tree.
inline constexpr const char* kModuleUnderPrefix = "lib/quorvane/quorvane-qtpictures.so";

// The symbol the module exports: extern "C" const ModuleEntryPoints* <name>().
inline constexpr const char* kModuleEntrySymbol = "QuorvaneQtPictures";

}  // namespace platform::qtpictures
