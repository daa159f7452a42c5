// The camera placed from the view angles, the projections and the vector operations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ViewTestSupport.h"
#include "ViewTestSupport.h"
#include "platform/base/Error.h"
#include "support/ErrorTexts.h"

namespace {

using graph3d::Point3;
using viewtest::ViewRig;

constexpr double kTol = 1e-6;
constexpr double kPi = 3.14159265358979323846;

using testsupport::FloatErrorText;

void ExpectNear(Point3 actual, Point3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

Point3 ScreenRight(const ViewRig& v) {
    return {v.ScreenBasis[0][0], v.ScreenBasis[1][0], v.ScreenBasis[2][0]};
}
Point3 ScreenUp(const ViewRig& v) {
    return {v.ScreenBasis[0][1], v.ScreenBasis[1][1], v.ScreenBasis[2][1]};
}

TEST(SetView, InitialPanelValues) {
    ViewRig view;
    view.SetView(60, 30, 10);
    ExpectNear(view.Eye, {4.330127, 7.5, 5}, "Eye");
    ExpectNear(view.ViewNormal, {0.433013, 0.75, 0.5}, "ViewNormal");
    ExpectNear(ScreenRight(view), {-0.866025, 0.5, 0}, "ScreenRight");
    ExpectNear(ScreenUp(view), {-0.25, -0.433013, 0.866025}, "ScreenUp");
}

TEST(SetView, QuarterTurnsGiveTheDocumentedBases) {
    const struct {
        double alfa, beta;
        Point3 right, up;
    } cases[] = {
        {120, 30, {-0.866025, -0.5, 0}, {0.25, -0.433013, 0.866025}},
        {180, 45, {0, -1, 0}, {0.707107, 0, 0.707107}},
        {300, 30, {0.866025, 0.5, 0}, {-0.25, 0.433013, 0.866025}},
    };
    for (const auto& c : cases) {
        ViewRig view;
        view.SetView(c.alfa, c.beta, 10);
        const std::string label = std::to_string(c.alfa) + "/" + std::to_string(c.beta);
        ExpectNear(ScreenRight(view), c.right, "ScreenRight " + label);
        ExpectNear(ScreenUp(view), c.up, "ScreenUp " + label);
        // Eye and ViewNormal follow the unreduced angles.
        const double a = c.alfa * kPi / 180, b = c.beta * kPi / 180;
        const Point3 toward{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
        ExpectNear(view.ViewNormal, toward, "ViewNormal " + label);
        ExpectNear(view.Eye, {10 * toward.x, 10 * toward.y, 10 * toward.z}, "Eye " + label);
    }
}

// For 0 < α < 360 away from the quarter angles and 0 < β < 90 the basis is the viewer's
// right and up: this sweeps every quadrant and both branches of the quadrant step.
TEST(SetView, BasisIsTheViewersRightAndUpAllAround) {
    for (double alfa = 5; alfa < 360; alfa += 10) {
        for (double beta : {10.0, 30.0, 60.0, 85.0}) {
            ViewRig view;
            view.SetView(alfa, beta, 7);
            const double a = alfa * kPi / 180, b = beta * kPi / 180;
            const std::string label = std::to_string(alfa) + "/" + std::to_string(beta);
            ExpectNear(ScreenRight(view), {-std::sin(a), std::cos(a), 0}, "right " + label);
            ExpectNear(ScreenUp(view),
                       {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)},
                       "up " + label);
        }
    }
}

// Where the trace-point construction divides by zero, meets a negative residue or keeps
// absolute angles (the quarter angles, any α outside 0..360, β of 0 or below), the basis is
// still the viewer's right and up, and the eye looks at the origin from the given angles.
TEST(SetView, EveryAngleGivesTheViewersRightAndUp) {
    for (double alfa : {-725.0, -270.0, -30.0, 0.0, 90.0, 180.0, 270.0, 330.0, 360.0, 450.0, 1000.0}) {
        for (double beta : {-90.0, -60.0, -10.0, 0.0, 0.5, 45.0, 89.999, 90.0}) {
            ViewRig view;
            const std::string label = std::to_string(alfa) + "/" + std::to_string(beta);
            ASSERT_NO_THROW(view.SetView(alfa, beta, 10)) << label;
            const double a = alfa * kPi / 180, b = beta * kPi / 180;
            ExpectNear(ScreenRight(view), {-std::sin(a), std::cos(a), 0}, "right " + label);
            ExpectNear(ScreenUp(view),
                       {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)},
                       "up " + label);
            const Point3 toward{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
            ExpectNear(view.ViewNormal, toward, "ViewNormal " + label);
            ExpectNear(view.Eye, {10 * toward.x, 10 * toward.y, 10 * toward.z}, "Eye " + label);
        }
    }
    // A direction outside 0..360 is the same direction inside it.
    ViewRig negative, turned;
    negative.SetView(-30, 20, 10);
    turned.SetView(330, 20, 10);
    ExpectNear(ScreenRight(negative), ScreenRight(turned), "-30 vs 330 right");
    ExpectNear(ScreenUp(negative), ScreenUp(turned), "-30 vs 330 up");
}

TEST(SetView, NonFiniteInputsRaiseInsteadOfSettingNaN) {
    ViewRig view;
    EXPECT_EQ(FloatErrorText([&] { view.SetView(std::nan(""), 30, 10); }),
              platform::kInvalidOperationText);
    EXPECT_EQ(FloatErrorText([&] { view.SetView(60, 30, 1e308 * 10); }),
              platform::kOverflowText);
}

TEST(Projection, CentralProjectionOfTheInitialViewToPixels) {
    ViewRig view;
    viewtest::SizeView(view, 500, 500);
    view.SetWindow(-8, 8, -10, 6);
    view.SetView(60, 30, 10);

    const struct {
        Point3 point, projected;
        double across, up;
        int32_t column, row;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0, 0, 250, 188},
        {{0, 0, 2}, {-0.481125, -0.833333, 1.666667}, 0, 1.924501, 250, 127},
    };
    for (const auto& c : cases) {
        Point3 q;
        view.CentralProjection(c.point, q);
        ExpectNear(q, c.projected, "central");
        // The result lies on the picture plane through the origin.
        EXPECT_NEAR(graph3d::Dot(q, view.ViewNormal), 0, 1e-12);
        double across = -1, up = -1;
        view.ProjectPlane(q, across, up);
        EXPECT_NEAR(across, c.across, kTol);
        EXPECT_NEAR(up, c.up, kTol);
        EXPECT_EQ(view.PixelX(across), c.column);
        EXPECT_EQ(view.PixelY(up), c.row);
    }
}

TEST(Projection, DegeneratePointsRaiseFloatErrors) {
    ViewRig view;
    view.SetView(60, 30, 10);
    Point3 q;
    // The eye itself lies in the plane through the eye parallel to the picture plane.
    EXPECT_EQ(FloatErrorText([&] { view.CentralProjection(view.Eye, q); }),
              platform::kDivisionByZeroText);
    // With the eye at the origin, 0 / 0.
    ViewRig atOrigin;
    atOrigin.ViewNormal = Point3{0, 0, 1};
    EXPECT_EQ(FloatErrorText([&] { atOrigin.CentralProjection(Point3{1, 0, 0}, q); }),
              platform::kInvalidOperationText);
}

TEST(VectorOperations, Table) {
    Point3 out;
    graph3d::VecSub(Point3{1, 2, 3}, Point3{4, 6, 8}, out);
    EXPECT_EQ(out, (Point3{3, 4, 5}));
    graph3d::Cross(Point3{1, 0, 0}, Point3{0, 1, 0}, out);
    EXPECT_EQ(out, (Point3{0, 0, 1}));
    graph3d::Cross(Point3{2, 3, 4}, Point3{5, 6, 7}, out);
    EXPECT_EQ(out, (Point3{-3, 6, -3}));
    EXPECT_EQ(graph3d::Dot(Point3{1, 2, 3}, Point3{4, -5, 6}), 12);
    EXPECT_EQ(graph3d::Norm(Point3{3, 4, 12}), 13);

    const struct {
        Point3 a, b;
        double cosine;
    } cosines[] = {
        {{0, 0, 0}, {1, 2, 3}, 0},
        {{1, 2, 3}, {0, 0, 0}, 0},
        {{1e-26, 0, 0}, {1, 0, 0}, 0},  // shorter than 1e-25
        {{1, 0, 0}, {0, 2, 0}, 0},
        {{1, 1, 0}, {2, 2, 0}, 1},
        {{1, 0, 0}, {-3, 0, 0}, -1},
        {{1, 0, 0}, {1, 1, 0}, std::sqrt(0.5)},
    };
    for (const auto& c : cosines)
        EXPECT_NEAR(graph3d::CosAngle(c.a, c.b), c.cosine, 1e-15)
            << c.a.x << "," << c.a.y << "," << c.a.z;
}

}  // namespace
