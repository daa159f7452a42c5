// The camera: eye and picture plane from the view angles, the projection onto the plane,
// and the light direction.
// Sums and products are formed in extended precision and rounded once to 64-bit floats;
// every division, square root and rounding that can fault raises platform::FloatError.
#include <cmath>

#include "core/raster/Camera.h"
#include "platform/base/Error.h"

namespace graph3d {

using platform::Checked;
using platform::Divide;
using platform::SquareRoot;
using platform::ToDouble;

namespace {

constexpr long double kPiLongDouble = 3.141592653589793238462643383279502884L;
constexpr long double kOneDegreeFraction = 1.0L / 180.0L;

// Trigonometry of an angle that may be NaN or infinite: such an angle is an invalid operation.
long double Cos(long double radians) { return Checked(std::cos(Checked(radians))); }
long double Sin(long double radians) { return Checked(std::sin(Checked(radians))); }

// The cosine of the angle between A and B without a guard for short vectors: a zero
// length divides by zero.
double UnguardedCos(Point3 A, Point3 B) {
    const long double dot = Dot(A, B);
    return ToDouble(Divide(Divide(dot, static_cast<long double>(Norm(A))),
                           static_cast<long double>(Norm(B))));
}

}  // namespace

// degrees × π × (1/180), in extended precision.
long double RadiansExtended(double degrees) {
    return static_cast<long double>(degrees) * kPiLongDouble * kOneDegreeFraction;
}

// The same angle stored as a 64-bit float.
double Radians(double degrees) { return ToDouble(RadiansExtended(degrees)); }

Point3 LightDirection(double alfaDegrees, double betaDegrees) {
    const long double alfa = Radians(alfaDegrees);
    const long double beta = Radians(betaDegrees);
    return Point3{ToDouble(std::cos(alfa) * std::cos(beta)),
                  ToDouble(std::sin(alfa) * std::cos(beta)), ToDouble(std::sin(beta))};
}

namespace {

// Where the trace-point construction below gives the viewer's right and up: away from the
// quarter angles of α, where it divides by zero or takes the square root of a negative
// rounding residue, and for an eye above the horizon. Elsewhere it either fails or keeps
// absolute values of the angles, which mirrors the picture.
bool TracePointsWork(double alfa, double beta) {
    return alfa > 0 && alfa < 360 && alfa != 90 && alfa != 180 && alfa != 270 && beta > 0 &&
           beta <= 90;
}

// The basis in closed form for any angles: α brought into [0, 360), ScreenRight =
// (−sin α, cos α, 0), ScreenUp = (−cos α sin β, −sin α sin β, cos β), ViewNormal toward the
// eye. Products in extended precision, each stored once.
void SetBasisDirectly(Camera& camera, double alfa, double beta) {
    long double turn = std::fmod(static_cast<long double>(Checked(alfa)), 360.0L);
    if (turn < 0) turn += 360.0L;
    const long double a = static_cast<long double>(turn) * kPiLongDouble * kOneDegreeFraction;
    const long double b = RadiansExtended(beta);
    const long double sinA = Sin(a), cosA = Cos(a), sinB = Sin(b), cosB = Cos(b);
    camera.ViewNormal = Point3{ToDouble(cosA * cosB), ToDouble(sinA * cosB), ToDouble(sinB)};
    camera.ScreenBasis[0][0] = ToDouble(-sinA);
    camera.ScreenBasis[1][0] = ToDouble(cosA);
    camera.ScreenBasis[2][0] = 0;
    camera.ScreenBasis[0][1] = ToDouble(-cosA * sinB);
    camera.ScreenBasis[1][1] = ToDouble(-sinA * sinB);
    camera.ScreenBasis[2][1] = ToDouble(cosB);
}

// The trace-point construction yields the picture's right and up directions for a reduced
// angle α′ in [0, 90]; the quadrant step then turns them to the real α. ViewNormal is
// written first, the basis only once it has been computed whole.
void SetBasisByTracePoints(Camera& camera, double alfa, double beta) {

    double reduced = alfa;
    int quarterTurns = 0;
    if (reduced > 90) {
        reduced -= 90;
        ++quarterTurns;
        if (reduced > 90) {
            reduced -= 90;
            ++quarterTurns;
        }
    }
    const double reducedRad = Radians(reduced);
    const double betaRad = Radians(beta);

    const Point3 W{ToDouble(Cos(reducedRad) * Cos(betaRad)),
                   ToDouble(Sin(reducedRad) * Cos(betaRad)), ToDouble(Sin(betaRad))};
    camera.ViewNormal = W;

    // Where the plane through W perpendicular to W meets the three axes.
    const Point3 X1{ToDouble(Divide(1.0L, static_cast<long double>(W.x))), 0, 0};
    const Point3 Y1{0, ToDouble(Divide(1.0L, static_cast<long double>(W.y))), 0};
    const Point3 Z1{0, 0, ToDouble(Divide(1.0L, static_cast<long double>(W.z)))};
    const Point3 O{};

    Point3 toX1, toY1, toZ1, x1ToO, x1ToW, y1ToO, y1ToW;
    VecSub(W, X1, toX1);
    VecSub(W, Y1, toY1);
    VecSub(W, Z1, toZ1);
    VecSub(X1, O, x1ToO);
    VecSub(X1, W, x1ToW);
    VecSub(Y1, O, y1ToO);
    VecSub(Y1, W, y1ToW);
    const double c1 = UnguardedCos(toX1, toZ1);
    const double c2 = UnguardedCos(toY1, toZ1);
    const double c3 = UnguardedCos(x1ToO, x1ToW);
    const double c4 = UnguardedCos(y1ToO, y1ToW);

    const long double c1Ext = c1, c2Ext = c2, c3Ext = c3, c4Ext = c4;
    const long double sine1 = SquareRoot(1.0L - c1Ext * c1Ext);
    const long double sine2 = SquareRoot(1.0L - c2Ext * c2Ext);

    // Rows x, y, z; column 0 ScreenRight, column 1 ScreenUp.
    double basis[3][2];
    basis[0][0] = ToDouble(-c3Ext * sine1);
    basis[1][0] = ToDouble(c4Ext * sine2);
    basis[2][0] = 0;
    basis[0][1] = ToDouble(c3Ext * c1Ext);
    basis[1][1] = ToDouble(c4Ext * c2Ext);
    basis[2][1] = ToDouble(Cos(betaRad));

    if (alfa > 90) {
        const double alfaRad = Radians(alfa);
        camera.ViewNormal = Point3{ToDouble(Cos(alfaRad) * Cos(betaRad)),
                            ToDouble(Sin(alfaRad) * Cos(betaRad)), ToDouble(Sin(betaRad))};
        if (alfa >= 270) {
            basis[0][0] = -basis[0][0];
            basis[1][1] = -basis[1][1];
        } else {
            // A quarter turn: the x and y rows exchange places, the new x row changes sign.
            for (int turn = 0; turn < quarterTurns; ++turn) {
                const double rightX = basis[0][0];
                const double upX = basis[0][1];
                basis[0][0] = -basis[1][0];
                basis[0][1] = -basis[1][1];
                basis[1][0] = rightX;
                basis[1][1] = upX;
            }
        }
    }

    for (int axis = 0; axis < 3; ++axis) {
        camera.ScreenBasis[axis][0] = basis[axis][0];
        camera.ScreenBasis[axis][1] = basis[axis][1];
    }
}

}  // namespace

// The eye from the angles as they are; then the basis by the trace-point construction
// where it gives the viewer's right and up, else (and where it faults on a rounding
// residue) in closed form. Wherever the construction works its result is kept exactly.
void SetView(Camera& camera, double alfa, double beta, double D) {
    Point3& EyeOut = camera.Eye;
    const long double alfaExt = RadiansExtended(alfa);
    const long double betaExt = RadiansExtended(beta);
    const long double distance = D;
    EyeOut.x = ToDouble(distance * Cos(alfaExt) * Cos(betaExt));
    EyeOut.y = ToDouble(distance * Sin(alfaExt) * Cos(betaExt));
    EyeOut.z = ToDouble(distance * Sin(betaExt));

    if (TracePointsWork(alfa, beta)) {
        try {
            SetBasisByTracePoints(camera, alfa, beta);
            return;
        } catch (const platform::FloatError&) {
            // Near β = 90 the construction's square roots may meet a negative residue.
        }
    }
    SetBasisDirectly(camera, alfa, beta);
}

}  // namespace graph3d
