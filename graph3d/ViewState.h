#pragma once
// The plain numeric state shared by the panel, the walk, the evaluator and the camera.
#include <cstdint>

namespace graph3d {

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Point3&) const = default;
};

// A pixel position: X the column from the left, Y the row from the top.
struct PixelPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct ParamRange {
    double Value = 0;
    double Min = 0;
    double Max = 0;
    double Step = 0;
};

// Every field is zero when the view is created.
struct ViewState {
    uint8_t ProjectionKind = 0;  // below 2 parallel, 2 central, 3 spherical
    double AlfaView = 0;         // degrees
    double BetaView = 0;         // degrees
    double AlfaLight = 0;        // degrees as read; radians once Start has converted it
    double BetaLight = 0;
    Point3 LightDir;
    double CenterDist = 0;
    Point3 Eye;
    Point3 ViewNormal;  // unit normal of the picture plane, toward the eye
    double ScaleX = 0;  // pixels per world unit across
    double ScaleY = 0;  // pixels per world unit upward
    double OffsetX = 0; // pixel column of world x = 0
    double OffsetY = 0; // pixel row of world y = 0
    Point3 AuxA;        // scratch neighbour points of the walk
    Point3 AuxB;
    // Rows belong to the world axes x, y, z; column 0 is ScreenRight, column 1 ScreenUp.
    double ScreenBasis[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    double WinX1 = 0;  // picture window: left, right, bottom, top
    double WinX2 = 0;
    double WinY1 = 0;
    double WinY2 = 0;
    double VarX = 0;  // expression variables that nothing sets
    double VarY = 0;
    double VarZ = 0;
    double VarK = 0;
    double VarT = 0;
    ParamRange ParamR;  // parameter r; Value is the expression variable R
    ParamRange ParamS;  // parameter s; Value is the expression variable S
    double VarN = 0;
};

}  // namespace graph3d
