// Pictures through Qt: its image readers for every format the program does not read
// itself, its BMP writer, and the metafiles drawn into a QImage.
#include "platform/io/QtPictures.h"

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <mutex>
#include <new>

#include "platform/io/Metafile.h"

namespace platform::qtpictures {

namespace {

// The decoder's own bound on one allocation, in megabytes: above the largest accepted
// picture in 32 bits per pixel, so it only stops headers that lie about their size.
constexpr int kDecoderAllocationLimitMb = 128;

Bitmap24 ToBitmap24(const QImage& decoded) {
    // Every pixel format becomes 8-bit red, green, blue; alpha is dropped, not blended.
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) throw std::bad_alloc();
    Bitmap24 picture(image.width(), image.height());
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* target = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x) {
            target[3 * x] = static_cast<uint8_t>(qBlue(source[x]));
            target[3 * x + 1] = static_cast<uint8_t>(qGreen(source[x]));
            target[3 * x + 2] = static_cast<uint8_t>(qRed(source[x]));
        }
    }
    return picture;
}

}  // namespace

Bitmap24 DecodeImage(int fd, const char* format, RasterSizeCheck sizeIsAcceptable) {
    QFile file;
    // The QFile owns the descriptor from here and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return {};
    }
    static std::once_flag limitOnce;
    std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(kDecoderAllocationLimitMb); });

    QImageReader reader(&file, format);
    // The extension decides the format: a bitmap file holding other data is not valid.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize declared = reader.size();
    if (declared.isValid() && !sizeIsAcceptable(declared.width(), declared.height())) return {};

    QImage image;
    if (!reader.read(&image) || image.isNull() || !sizeIsAcceptable(image.width(), image.height()))
        return {};
    return ToBitmap24(image);
}

Bitmap24 DrawMetafile(std::vector<uint8_t> bytes, MetafileKind kind,
                      RasterSizeCheck sizeIsAcceptable) {
    return ToBitmap24(RenderMetafile(std::move(bytes), kind, sizeIsAcceptable));
}

std::string EncodeBmp(const Bitmap24& picture) {
    const QImage image(picture.Data(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_BGR888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image)) throw Error("Cannot encode the picture as BMP");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace platform::qtpictures
