#include "platform/io/Metafile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Error.h"

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>
}

namespace platform {

namespace {

// Windows draws metafiles on a screen of 96 pixels per inch; libwmf's device units are
// points, 72 per inch.
constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;
constexpr size_t kEmfHeaderBytes = 88;
constexpr uint32_t kEmfHeaderType = 1;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

[[noreturn]] void RaiseNotValid() { throw Error("Metafile image is not valid"); }

// The font files of libwmf's built-in map from Windows font names to PostScript fonts.
constexpr const char* kWmfFontFiles[] = {
    "NimbusMonoPS-Regular.t1",  "NimbusMonoPS-Italic.t1",   "NimbusMonoPS-Bold.t1",
    "NimbusMonoPS-BoldItalic.t1", "NimbusSans-Regular.t1",  "NimbusSans-Italic.t1",
    "NimbusSans-Bold.t1",       "NimbusSans-BoldItalic.t1", "NimbusRoman-Regular.t1",
    "NimbusRoman-Italic.t1",    "NimbusRoman-Bold.t1",      "NimbusRoman-BoldItalic.t1",
    "StandardSymbolsPS.t1",
};

// libwmf reports a missing font as a damaged file; once it has failed, the font folder
// tells which of the two it was.
[[noreturn]] void RaiseWmfFailure() {
    if (!HoldsWmfFonts(kWmfFontFolder))
        throw Error("Metafile fonts are missing: install fonts-urw-base35");
    RaiseNotValid();
}

uint32_t ReadLe(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

int64_t ReadInt16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(ReadLe(bytes, at, 2));
}

int64_t ReadInt32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int32_t>(ReadLe(bytes, at, 4));
}

// Pixels covering a length in device units, refused when not a finite positive number.
int64_t PixelsCovering(double length, double pixelsPerUnit) {
    const double pixels = std::ceil(length * pixelsPerUnit);
    if (!std::isfinite(pixels) || pixels < 1.0 || pixels > 1e9) return 0;
    return static_cast<int64_t>(pixels);
}

// Checks the Windows metafile header that follows the optional placeable one. libwmf
// allocates a buffer of the declared largest record before reading any, so a record larger
// than the whole file is refused here rather than allocated.
bool WmfHeaderIsPlausible(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    if (bytes.size() >= kPlaceableHeaderBytes && ReadLe(bytes, 0, 4) == kPlaceableKey)
        at = kPlaceableHeaderBytes;
    if (bytes.size() < at + kWmfHeaderBytes) return false;
    const uint32_t type = ReadLe(bytes, at, 2);
    const uint32_t headerWords = ReadLe(bytes, at + 2, 2);
    const uint32_t version = ReadLe(bytes, at + 4, 2);
    const uint64_t largestRecordBytes = 2ull * ReadLe(bytes, at + 12, 4);
    const uint64_t recordBytes = bytes.size() - at - kWmfHeaderBytes;
    return (type == 1 || type == 2) && headerWords == kWmfHeaderBytes / 2 &&
           (version == 0x0100 || version == 0x0300) && largestRecordBytes >= 6 &&
           largestRecordBytes <= recordBytes;
}

// Qt SVG looks fonts up as soon as it parses a text element, and aborts the process when
// no GUI application exists to hold the font database. The windowed program has one;
// command-line programs and tests get an offscreen one, made once and destroyed at exit,
// which releases the font database with it.
void EnsureFontDatabase() {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) return;
    // A non-GUI application cannot be replaced; drawing would abort on the first text.
    if (QCoreApplication::instance() != nullptr) RaiseNotValid();
    static int argc = 3;
    static char program[] = "quorvane";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {program, platformOption, offscreen, nullptr};
    static const std::unique_ptr<QGuiApplication> application(new QGuiApplication(argc, argv));
}

// Releases everything libwmf allocated for one metafile.
struct WmfSession {
    wmfAPI* api = nullptr;
    ~WmfSession() {
        if (api != nullptr) wmf_api_destroy(api);
    }
};

// Collects the PNG bytes libwmf writes; returns fewer bytes than offered on failure, which
// libwmf reports as a failed play. No exception may cross the library's C frames.
int AppendPngBytes(void* context, char* buffer, int length) {
    if (length <= 0) return length;
    try {
        auto* png = static_cast<std::vector<uint8_t>*>(context);
        png->insert(png->end(), buffer, buffer + length);
    } catch (...) {
        return 0;
    }
    return length;
}

// Draws a Windows metafile with libwmf's raster device and returns it as PNG bytes. The
// raster device keeps every colour; the SVG device would round colours to named ones.
std::vector<uint8_t> WmfToPng(std::vector<uint8_t>& bytes, RasterSizeCheck sizeIsAcceptable) {
    if (!WmfHeaderIsPlausible(bytes)) RaiseNotValid();
    WmfSession session;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&session.api, flags, &options) != wmf_E_None) RaiseNotValid();
    wmf_gd_t* device = WMF_GD_GetData(session.api);
    if ((device->flags & WMF_GD_SUPPORTS_PNG) == 0) RaiseNotValid();
    if (wmf_mem_open(session.api, bytes.data(), static_cast<long>(bytes.size())) != wmf_E_None)
        RaiseNotValid();
    wmfD_Rect drawn{};
    if (wmf_scan(session.api, 0, &drawn) != wmf_E_None) RaiseWmfFailure();

    // The frame is the placeable header's box when there is one, with its top-left corner
    // at the device origin; libwmf would otherwise crop the picture to what is drawn.
    wmfD_Rect frame{};
    int64_t width = 0;
    int64_t height = 0;
    if (bytes.size() >= kPlaceableHeaderBytes && ReadLe(bytes, 0, 4) == kPlaceableKey) {
        const int64_t logicalWidth = ReadInt16(bytes, 10) - ReadInt16(bytes, 6);
        const int64_t logicalHeight = ReadInt16(bytes, 12) - ReadInt16(bytes, 8);
        const double unitsPerInch = ReadLe(bytes, 14, 2);
        if (logicalWidth <= 0 || logicalHeight <= 0 || unitsPerInch == 0.0) RaiseNotValid();
        width = PixelsCovering(static_cast<double>(logicalWidth), kPixelsPerInch / unitsPerInch);
        height = PixelsCovering(static_cast<double>(logicalHeight), kPixelsPerInch / unitsPerInch);
        frame.TL = {0.0f, 0.0f};
        frame.BR = {static_cast<float>(logicalWidth * kPointsPerInch / unitsPerInch),
                    static_cast<float>(logicalHeight * kPointsPerInch / unitsPerInch)};
    } else {
        width = PixelsCovering(drawn.BR.x - drawn.TL.x, kPixelsPerInch / kPointsPerInch);
        height = PixelsCovering(drawn.BR.y - drawn.TL.y, kPixelsPerInch / kPointsPerInch);
        frame = drawn;
    }
    if (!sizeIsAcceptable(width, height)) RaiseNotValid();

    std::vector<uint8_t> png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = AppendPngBytes;
    device->bbox = frame;
    device->width = static_cast<unsigned int>(width);
    device->height = static_cast<unsigned int>(height);
    if (wmf_play(session.api, 0, &frame) != wmf_E_None || png.empty()) RaiseWmfFailure();
    return png;
}

std::string EmfToSvg(std::vector<uint8_t>& bytes, RasterSizeCheck sizeIsAcceptable) {
    if (bytes.size() < kEmfHeaderBytes || ReadLe(bytes, 0, 4) != kEmfHeaderType ||
        ReadLe(bytes, 40, 4) != kEmfSignature)
        RaiseNotValid();
    // The SVG takes its size from the header's bounds; checked here so that no later step
    // sees a size that does not fit the raster limits.
    const int64_t width = ReadInt32(bytes, 16) - ReadInt32(bytes, 8);
    const int64_t height = ReadInt32(bytes, 20) - ReadInt32(bytes, 12);
    if (!sizeIsAcceptable(width, height)) RaiseNotValid();

    static char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* text = nullptr;
    size_t length = 0;
    const int converted = emf2svg(reinterpret_cast<char*>(bytes.data()), bytes.size(), &text,
                                  &length, &options);
    // The converter may allocate the output even when it fails.
    const std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
    if (converted != 1 || text == nullptr || length == 0) RaiseNotValid();
    return std::string(text, length);
}

QImage DecodePng(const std::vector<uint8_t>& png) {
    QImage image;
    if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG") || image.isNull())
        RaiseNotValid();
    return image;
}

QImage RenderSvg(const std::string& svg, RasterSizeCheck sizeIsAcceptable) {
    EnsureFontDatabase();
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) RaiseNotValid();
    const QSize size = renderer.defaultSize();
    if (!sizeIsAcceptable(size.width(), size.height())) RaiseNotValid();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

}  // namespace

bool HoldsWmfFonts(const std::string& folder) {
    for (const char* name : kWmfFontFiles) {
        const std::string path = folder + "/" + name;
        if (access(path.c_str(), R_OK) != 0) return false;
    }
    return true;
}

QImage RenderMetafile(std::vector<uint8_t> bytes, MetafileKind kind,
                      RasterSizeCheck sizeIsAcceptable) {
    if (kind == MetafileKind::Windows) return DecodePng(WmfToPng(bytes, sizeIsAcceptable));
    return RenderSvg(EmfToSvg(bytes, sizeIsAcceptable), sizeIsAcceptable);
}

}  // namespace platform
