#pragma once
// The camera: the eye and the picture plane from the view angles, the central projection
// onto the plane, and the light direction from the light angles.
#include <cstdint>

#include "graph3d/view/Vec3.h"

namespace graph3d {

struct Camera {
    Point3 Eye;
    Point3 ViewNormal;  // unit normal of the picture plane, toward the eye
    // Rows belong to the world axes x, y, z; column 0 is ScreenRight, column 1 ScreenUp.
    double ScreenBasis[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

// Degrees to radians as degrees x pi x (1/180), formed in extended precision.
long double RadiansExtended(double degrees);
double Radians(double degrees);

// Places the eye at distance D from the origin under the horizontal angle alfa and the
// vertical angle beta (degrees), looking at the origin, and builds the picture plane's
// basis. The fields are written in the order of the construction: the eye, ViewNormal,
// and the basis only once it has been computed whole, so a fault leaves the earlier ones.
void SetView(Camera& camera, double alfa, double beta, double D);

// Where the line from the eye through P meets the picture plane (through the origin,
// normal ViewNormal).
void CentralProjection(const Camera& camera, Point3 P, Point3& Q);
// The coordinates of a point of the plane along ScreenRight and ScreenUp.
void ProjectPlane(const Camera& camera, Point3 P, double& across, double& up);

// The unit vector toward which the light shines, from its angles in degrees:
// (cos a cos b, sin a cos b, sin b) with a and b in radians.
Point3 LightDirection(double alfaDegrees, double betaDegrees);

}  // namespace graph3d
