#pragma once
// Small helpers shared by the view's tests: a view with white rasters, pixel read-back and
// the set of pixels a drawing changed.
#include <cstdint>
#include <set>
#include <utility>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/base/Bitmap24.h"

namespace viewtest {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

using PixelSet = std::set<std::pair<int32_t, int32_t>>;  // (x, y)

inline Colour PixelAt(const platform::Bitmap24& bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return Colour{p[2], p[1], p[0]};
}

inline void SetPixel(platform::Bitmap24& bitmap, int32_t x, int32_t y, Colour c) {
    uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// Pixels whose colour differs between two rasters of the same size.
inline PixelSet ChangedPixels(const platform::Bitmap24& before, const platform::Bitmap24& after) {
    PixelSet changed;
    for (int32_t y = 0; y < after.Height(); ++y)
        for (int32_t x = 0; x < after.Width(); ++x)
            if (!(PixelAt(before, x, y) == PixelAt(after, x, y))) changed.insert({x, y});
    return changed;
}

inline bool HasMarker(const platform::Bitmap24& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) == Colour{254, 254, 254}) return true;
    return false;
}

// A view window's parts as the program composes them: a picture and the triangle fill's
// scratch raster, the camera and the pixel mapping, with the drawing calls on them.
struct ViewRig : graph3d::Camera, graph3d::PixelMap {
    platform::Bitmap24 Image;
    platform::Bitmap24 MemoryImage;

    void SetImageSize(int32_t width, int32_t height) { Image = platform::Bitmap24(width, height); }
    void SetMemoryImageSize(int32_t width, int32_t height) { MemoryImage.SetSize(width, height); }
    void FillImage(uint8_t R, uint8_t G, uint8_t B) { graph3d::FillImage(Image, R, G, B); }
    void SetWindow(double x1, double x2, double y1, double y2) {
        graph3d::SetWindow(*this, Image.Width(), Image.Height(), x1, x2, y1, y2);
    }
    int32_t PixelX(double x) const { return graph3d::PixelX(*this, x); }
    int32_t PixelY(double y) const { return graph3d::PixelY(*this, y); }
    void GetImagePixel(graph3d::PixelPoint P, uint8_t& R, uint8_t& G, uint8_t& B) const {
        graph3d::GetImagePixel(Image, P, R, G, B);
    }
    void SetView(double alfa, double beta, double D) { graph3d::SetView(*this, alfa, beta, D); }
    void CentralProjection(graph3d::Point3 P, graph3d::Point3& Q) const {
        graph3d::CentralProjection(*this, P, Q);
    }
    void ProjectPlane(graph3d::Point3 P, double& across, double& up) const {
        graph3d::ProjectPlane(*this, P, across, up);
    }
    void MarkLine(graph3d::PixelPoint P1, graph3d::PixelPoint P2, uint8_t R, uint8_t G, uint8_t B) {
        graph3d::MarkLine(MemoryImage, P1, P2, R, G, B);
    }
    void ShadedLine(graph3d::PixelPoint P1, graph3d::PixelPoint P2, uint8_t R1, uint8_t G1,
                    uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2) {
        graph3d::ShadedLine(Image, P1, P2, R1, G1, B1, R2, G2, B2);
    }
    void FillTriangle(graph3d::PixelPoint P1, graph3d::PixelPoint P2, graph3d::PixelPoint P3,
                      uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2,
                      uint8_t R3, uint8_t G3, uint8_t B3) {
        graph3d::FillTriangle(Image, MemoryImage, P1, P2, P3, R1, G1, B1, R2, G2, B2, R3, G3, B3);
    }
};

// A view as the program sets it up, with a white picture.
inline void SizeView(ViewRig& view, int32_t width, int32_t height) {
    view.SetImageSize(width, height);
    view.FillImage(255, 255, 255);
    view.SetMemoryImageSize(width, height);
}

}  // namespace viewtest
