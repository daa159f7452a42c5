#pragma once
// The 3-D view: its two rasters, its numeric state and the drawing pipeline that works on
// them (pixel mapping, camera and projections, line rasterisers, shaded triangles).
// The operations work on the fields directly; the window that shows Image is bound from
// outside (app/), so nothing here depends on a toolkit.
#include <cstdint>

#include "graph3d/ViewState.h"
#include "platform/Bitmap24.h"

namespace platform {
class ImageControl;
}

namespace graph3d {

class TDraw3D : public ViewState {
public:
    // The visible picture and the hidden scratch plane of the triangle fill's outline markers.
    platform::Bitmap24 Image;
    platform::Bitmap24 MemoryImage;
    // The control that shows Image on screen; may be null (no repaint then).
    platform::ImageControl* ImageView = nullptr;

    // ---- Rasters and pixel mapping (Draw3D.cpp) ----
    void SetImageSize(int32_t width, int32_t height);
    void SetMemoryImageSize(int32_t width, int32_t height);
    void FillImage(uint8_t R, uint8_t G, uint8_t B);
    // Sets ScaleX, ScaleY, OffsetX, OffsetY; equal bounds raise the division error.
    void SetWindow(double x1, double x2, double y1, double y2);
    // Nearest integer, halves to even, in extended precision; outside 32 bits: invalid operation.
    int32_t PixelX(double x) const;
    int32_t PixelY(double y) const;
    // No range check: P must lie inside Image.
    void GetImagePixel(PixelPoint P, uint8_t& R, uint8_t& G, uint8_t& B) const;
    // Paints Image on screen at once through ImageView, when one is bound.
    void RepaintImage();

    // ---- Camera and projections (Camera.cpp) ----
    void SetView(Point3& EyeOut, double alfa, double beta, double D);
    void CentralProjection(Point3 P, Point3& Q) const;
    void SphericalProjection(Point3 P, Point3& Q) const;
    void ProjectPlane(Point3 P, double& across, double& up) const;
    // B - A: the vector from A to B.
    static void VecSub(Point3 A, Point3 B, Point3& out);
    static double Dot(Point3 A, Point3 B);
    static void Cross(Point3 A, Point3 B, Point3& out);
    static double Norm(Point3 A);
    // 0 when either vector is shorter than 1e-25.
    static double CosAngle(Point3 A, Point3 B);

    // ---- Line rasterisers (Lines.cpp) ----
    void MarkLine(PixelPoint P1, PixelPoint P2, uint8_t R, uint8_t G, uint8_t B);
    void ShadedLine(PixelPoint P1, PixelPoint P2, uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2,
                    uint8_t G2, uint8_t B2);

    // ---- Shaded triangles (Triangles.cpp) ----
    void FillTriangle(PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                      uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3,
                      uint8_t B3);
    void DrawTriangle(Point3 A, Point3 B, Point3 C, uint8_t RA, uint8_t GA, uint8_t BA, uint8_t RB,
                      uint8_t GB, uint8_t BB, uint8_t RC, uint8_t GC, uint8_t BC);
};

}  // namespace graph3d
