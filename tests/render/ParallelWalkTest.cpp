// The two-threaded walk against the one-threaded reference: the same records byte for byte,
// the same final positions, and the same failure, whether a text or a raised error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "app/pipeline/Tessellation.h"
#include "platform/base/Error.h"

namespace rendertest {
namespace {

using app::PatchCount;
using app::PatchList;
using app::SurfacePatch;

using WalkFunction = const char* (*)(graph3d::TDraw3D&, const app::WalkInput&,
                                     graph3d::ErrorText&);

// Everything a walk leaves behind that the painter pass or a later reader could see.
struct WalkOutcome {
    std::string returned;  // the text that ended it, "" when it ran to its end
    std::string raised;    // the text of a raised platform error, "" when none
    bool raisedFloatError = false;
    int32_t patchCount = 0;
    std::vector<SurfacePatch> records;  // 1 .. PatchCount - 1
    double r = 0, s = 0;
    graph3d::Point3 auxA, auxB;
    int32_t texelColumn = 0, texelRow = 0;
};

class WalkPair {
public:
    WalkPair(const char* x, const char* y, const char* z) {
        graph3d::ErrorText error;
        graph3d::CompileExpression(x, programs.X, error);
        EXPECT_TRUE(error.Empty()) << x;
        graph3d::CompileExpression(y, programs.Y, error);
        EXPECT_TRUE(error.Empty()) << y;
        graph3d::CompileExpression(z, programs.Z, error);
        EXPECT_TRUE(error.Empty()) << z;
        view.SetView(view.Eye, 60, 30, 10);
        view.LightDir = {0.5, 0.25, -0.8};
    }

    WalkOutcome Run(WalkFunction walk, double rMin, double rMax, double sMin, double sMax,
                    int width, int height, const platform::Bitmap24& texture) {
        view.ParamR.Min = rMin;
        view.ParamR.Max = rMax;
        view.ParamS.Min = sMin;
        view.ParamS.Max = sMax;
        view.ParamR.Step = app::GridStep(rMin, rMax, width);
        view.ParamS.Step = app::GridStep(sMin, sMax, height);
        view.AuxA = view.AuxB = {};
        // Stale records from an earlier walk must not make two walks look alike.
        std::memset(static_cast<void*>(PatchList), 0xA5, sizeof(PatchList));
        PatchCount = 1;
        app::WalkInput input;
        input.Programs = &programs;
        input.Texture = &texture;
        input.Width = width;
        input.Height = height;
        input.CellTarget = width * height;
        graph3d::ErrorText error;
        WalkOutcome outcome;
        try {
            const char* text = walk(view, input, error);
            outcome.returned = text != nullptr ? text : "";
        } catch (const platform::FloatError& e) {
            outcome.raised = e.what();
            outcome.raisedFloatError = true;
        } catch (const platform::Error& e) {
            outcome.raised = e.what();
        }
        outcome.patchCount = PatchCount;
        outcome.records.assign(PatchList + 1, PatchList + PatchCount);
        outcome.r = view.ParamR.Value;
        outcome.s = view.ParamS.Value;
        outcome.auxA = view.AuxA;
        outcome.auxB = view.AuxB;
        outcome.texelColumn = app::TexelColumn;
        outcome.texelRow = app::TexelRow;
        return outcome;
    }

    graph3d::TDraw3D view;
    app::SurfacePrograms programs;
};

void ExpectSameOutcome(const WalkOutcome& reference, const WalkOutcome& parallel) {
    EXPECT_EQ(parallel.returned, reference.returned);
    EXPECT_EQ(parallel.raised, reference.raised);
    EXPECT_EQ(parallel.raisedFloatError, reference.raisedFloatError);
    ASSERT_EQ(parallel.patchCount, reference.patchCount);
    // Whole records, bytes and all: positions, texels, shades and keys.
    ASSERT_EQ(std::memcmp(parallel.records.data(), reference.records.data(),
                          reference.records.size() * sizeof(SurfacePatch)),
              0);
    EXPECT_EQ(parallel.r, reference.r);
    EXPECT_EQ(parallel.s, reference.s);
    EXPECT_EQ(parallel.auxA, reference.auxA);
    EXPECT_EQ(parallel.auxB, reference.auxB);
    EXPECT_EQ(parallel.texelColumn, reference.texelColumn);
    EXPECT_EQ(parallel.texelRow, reference.texelRow);
}

TEST(ParallelWalk, DefaultSurfaceRecordsAreThoseOfTheOneThreadedWalk) {
    WalkPair pair("sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)");
    const platform::Bitmap24 texture = platform::LoadPicture(apptest::BundledTexturePath());
    const WalkOutcome reference =
        pair.Run(app::WalkSurfaceOneThread, -3.14, 3.14, -3.14, 3.14, 461, 304, texture);
    ASSERT_EQ(reference.returned, "");
    ASSERT_EQ(reference.patchCount, 140911);
    const WalkOutcome parallel =
        pair.Run(app::WalkSurface, -3.14, 3.14, -3.14, 3.14, 461, 304, texture);
    ExpectSameOutcome(reference, parallel);
}

TEST(ParallelWalk, FailureMidWalkIsTheFirstInWalkOrder) {
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        double rMin, rMax, sMin, sMax;
        int width, height;
        const char* expectReturned;  // nullptr when an error is raised instead
        const char* expectRaised;
    };
    const Case cases[] = {
        // r passes 1 in the middle of the walk, many chunks in.
        {"r", "s", "sqrt(1-r)", 0, 2, 0, 1, 300, 100, graph3d::kTextSqrtArgument, nullptr},
        // s passes 1.5 in the first column; y fails while x is fine.
        {"r", "ln(1.5-s)", "s", 0, 2, 0, 2, 40, 50, graph3d::kTextLogArgument, nullptr},
        // r reaches 0.5 exactly at the third column.
        {"1/(r-0.5)", "s", "r", 0, 1, 0, 1, 5, 6, graph3d::kTextDivisionByZero, nullptr},
        // Overflow raises the platform's error rather than giving a text.
        {"exp(r*1000)", "s", "r", 0, 1, 0, 1, 200, 60, nullptr, platform::kOverflowText},
        // s passes 2.5 near the far end of the first column.
        {"r", "s", "sqrt(2.5-s)", -1, 1, 0, 2.5, 30, 100, graph3d::kTextSqrtArgument,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " / " << c.y << " / " << c.z);
        WalkPair pair(c.x, c.y, c.z);
        const platform::Bitmap24 texture = apptest::CoordinatePicture(c.width, c.height);
        const WalkOutcome reference = pair.Run(app::WalkSurfaceOneThread, c.rMin, c.rMax,
                                               c.sMin, c.sMax, c.width, c.height, texture);
        if (c.expectReturned != nullptr) {
            EXPECT_EQ(reference.returned, c.expectReturned);
        } else {
            EXPECT_EQ(reference.raised, c.expectRaised);
            EXPECT_TRUE(reference.raisedFloatError);
        }
        EXPECT_GT(reference.patchCount, 1) << "the case should fail mid-walk";
        const WalkOutcome parallel = pair.Run(app::WalkSurface, c.rMin, c.rMax, c.sMin, c.sMax,
                                              c.width, c.height, texture);
        ExpectSameOutcome(reference, parallel);
    }
}

TEST(ParallelWalk, TexelAndCapacityFailuresMatchTheReference) {
    struct Case {
        int width, height;           // the texture window
        int pictureW, pictureH;      // the picture in it
        double rMax;
    };
    const Case cases[] = {
        {300, 20, 250, 20, 3.14},   // a picture narrower than the window, many chunks in
        {20, 300, 20, 290, 3.14},   // one lower than the window
        {720, 601, 720, 601, 3.14}, // more cells than PatchList holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        WalkPair pair("sin(r)", "cos(s)", "r*s");
        const platform::Bitmap24 texture = apptest::CoordinatePicture(c.pictureW, c.pictureH);
        const WalkOutcome reference = pair.Run(app::WalkSurfaceOneThread, -3.14, c.rMax, -3.14,
                                               3.14, c.width, c.height, texture);
        EXPECT_TRUE(!reference.returned.empty() || !reference.raised.empty());
        const WalkOutcome parallel = pair.Run(app::WalkSurface, -3.14, c.rMax, -3.14, 3.14,
                                              c.width, c.height, texture);
        ExpectSameOutcome(reference, parallel);
    }
}

}  // namespace
}  // namespace rendertest
