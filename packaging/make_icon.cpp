// Makes the program's icon from a picture the program drew: the background colour (the
// colour of the top-left pixel) becomes transparent, the drawing is cropped to what
// remains, centred on a square and scaled to each size asked for.
//
//   make_icon PICTURE.png OUT_FOLDER SIZE...   writes OUT_FOLDER/SIZE.png for each SIZE
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The drawing with its background made transparent, cropped to the drawn pixels.
QImage CutOut(const QImage& picture) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == background)
                row[x] = qRgba(0, 0, 0, 0);
            else
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn.isEmpty() ? QImage() : image.copy(drawn);
}

// The cut-out centred on a transparent square of side size, with a margin of 1/16.
QImage Square(const QImage& cutOut, int size) {
    const int inner = size - 2 * (size / 16);
    const QImage scaled =
        cutOut.scaled(inner, inner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    painter.end();
    return icon;
}

// Writes through a temporary file that replaces the target only when complete.
bool Save(const QImage& image, const QString& path) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PICTURE.png OUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "make_icon: cannot read the picture %s\n", argv[1]);
        return 1;
    }
    const QImage cutOut = CutOut(picture);
    if (cutOut.isNull()) {
        std::fprintf(stderr, "make_icon: %s holds nothing but its background\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icon: the size %s is not a whole number from 16 to 1024\n",
                         argv[i]);
            return 2;
        }
        const QString path = QString::fromLocal8Bit(argv[2]) + "/" + QString::number(size) + ".png";
        if (!Save(Square(cutOut, static_cast<int>(size)), path)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
