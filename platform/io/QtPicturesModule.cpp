// The module's side of QtPicturesModule.h: each entry point runs the Qt implementation and
// turns what it raises into the call's results. Qt's own warnings are silenced once, when
// the module is first asked for its entry points: the command line that loads it reports
// every failure in its own words.
#include "platform/io/QtPicturesModule.h"

#include <QtGlobal>
#include <exception>
#include <new>

namespace platform::qtpictures {
namespace {

template <typename Work>
void Run(ModuleCall& call, Work work) noexcept {
    try {
        work();
    } catch (const std::bad_alloc&) {
        call.Failed = true;
        call.OutOfMemory = true;
    } catch (const std::exception& e) {
        call.Failed = true;
        try {
            call.ErrorText = e.what();
        } catch (...) {
            call.OutOfMemory = true;
        }
    }
}

void ModuleDecodeImage(ModuleCall& call) noexcept {
    Run(call, [&] { call.Decoded = DecodeImage(call.Fd, call.Format, call.SizeIsAcceptable); });
}

void ModuleDrawMetafile(ModuleCall& call) noexcept {
    Run(call, [&] {
        call.Decoded = DrawMetafile(std::move(call.MetafileBytes), call.Metafile, call.SizeIsAcceptable);
    });
}

void ModuleEncodeBmp(ModuleCall& call) noexcept {
    Run(call, [&] { call.Encoded = EncodeBmp(*call.Picture); });
}

constexpr ModuleEntryPoints kEntryPoints{kModuleVersion, ModuleDecodeImage, ModuleDrawMetafile,
                                         ModuleEncodeBmp};

}  // namespace
}  // namespace platform::qtpictures

extern "C" __attribute__((visibility("default"))) const platform::qtpictures::ModuleEntryPoints*
QuorvaneQtPictures() {
    // Such as a PNG decoder's complaint about a damaged file.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return &platform::qtpictures::kEntryPoints;
}
