// The two-threaded walk against the one-threaded reference: the same records byte for byte,
// the same progress, and the same failure, whether a text or a raised error.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/render/EvaluationWorker.h"
#include "core/reference/OneThreadWalk.h"
#include "core/render/Walk.h"
#include "core/raster/Camera.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"
#include "support/RenderRig.h"

namespace rendertest {
namespace {

using app::SurfacePatch;

enum class Walker { OneThread, TwoThreads };

// Everything a walk leaves behind that the painter pass or a later reader could see.
struct WalkOutcome {
    app::WalkEnd end = app::WalkEnd::Finished;
    app::WalkFailure failure;  // where an evaluation failed
    std::string returned;  // the text that ended it, "" when it ran to its end
    std::string raised;    // the text of a raised platform error, "" when none
    bool raisedFloatError = false;
    int32_t patchCount = 0;
    std::vector<SurfacePatch> records;  // 1 .. PatchCount - 1
    std::vector<int32_t> progress;      // the observer's percentages, in order
    int32_t skipped = 0;                // cells left out as undefined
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
        graph3d::Camera camera;
        graph3d::SetView(camera, 60, 30, 10);
        eye = camera.Eye;
    }

    WalkOutcome Run(Walker walker, double rMin, double rMax, double sMin, double sMax,
                    int width, int height, const platform::Bitmap24& texture) {
        // Stale records from an earlier walk must not make two walks look alike.
        std::memset(static_cast<void*>(mesh.PatchList), 0xA5,
                    sizeof(SurfacePatch) * (app::MaxPatches + 1));
        mesh.PatchCount = 1;
        testsupport::RecordingObserver observer;
        app::WalkInput input;
        input.Programs = &programs;
        input.Texture = &texture;
        input.Width = width;
        input.Height = height;
        input.CellTarget = width * height;
        input.R = app::ParamRange{rMin, rMax, app::GridStep(rMin, rMax, width)};
        input.S = app::ParamRange{sMin, sMax, app::GridStep(sMin, sMax, height)};
        input.Eye = eye;
        input.LightDir = {0.5, 0.25, -0.8};
        input.Observer = &observer;
        input.SkipUndefined = skipUndefined;
        input.LightBothSides = lightBothSides;
        WalkOutcome outcome;
        const app::WalkOutcome walked = walker == Walker::OneThread
                                            ? app::WalkSurfaceOneThread(input, mesh)
                                            : app::WalkSurface(input, mesh, *buffers, worker);
        outcome.end = walked.End;
        if (walked.End == app::WalkEnd::Faulted) {
            outcome.raised = walked.FaultText;
            outcome.raisedFloatError = walked.FloatFault;
        } else {
            outcome.returned = walked.ErrorText();
        }
        outcome.failure = walked.Failure;
        outcome.skipped = walked.Skipped;
        outcome.patchCount = mesh.PatchCount;
        outcome.records.assign(mesh.PatchList + 1, mesh.PatchList + mesh.PatchCount);
        outcome.progress = observer.progress;
        return outcome;
    }

    bool skipUndefined = false;
    bool lightBothSides = false;
    graph3d::Point3 eye;
    app::SurfacePrograms programs;
    app::SurfaceMesh mesh;
    std::unique_ptr<app::WalkBuffers, app::WalkBuffersDeleter> buffers = app::MakeWalkBuffers();
    app::EvaluationWorker worker;
};

void ExpectSameOutcome(const WalkOutcome& reference, const WalkOutcome& parallel) {
    EXPECT_EQ(parallel.end, reference.end);
    EXPECT_EQ(parallel.failure.Axis, reference.failure.Axis);
    EXPECT_EQ(parallel.failure.R, reference.failure.R);
    EXPECT_EQ(parallel.failure.S, reference.failure.S);
    EXPECT_EQ(parallel.returned, reference.returned);
    EXPECT_EQ(parallel.raised, reference.raised);
    EXPECT_EQ(parallel.raisedFloatError, reference.raisedFloatError);
    ASSERT_EQ(parallel.patchCount, reference.patchCount);
    // Whole records, bytes and all: positions, texels, shades and keys.
    if (!reference.records.empty()) {
        ASSERT_EQ(std::memcmp(parallel.records.data(), reference.records.data(),
                              reference.records.size() * sizeof(SurfacePatch)),
                  0);
    }
    // One percentage per record, in the same order, up to the same failure.
    EXPECT_EQ(parallel.progress, reference.progress);
    EXPECT_EQ(parallel.skipped, reference.skipped);
}

// Cells left out here and there over several chunks: the records after a hole move down
// into it on both walks alike, and the walk goes on from where the left-out cell ends.
TEST(ParallelWalk, CellsLeftOutAsUndefinedLeaveTheSameRecordsOnBothWalks) {
    const platform::Bitmap24 texture = platform::LoadPicture(testsupport::BundledTexturePath());
    const struct {
        const char* z;
        int expectedSkippedAtLeast;
    } cases[] = {
        {"sqrt(sin(3*r))+ln(s+3)", 1000},  // language errors: square root, logarithm
        {"r^1000000", 1000},                 // floating-point overflow for |r| > 1
        {"1/(r-r)", 0},                      // every cell: an empty surface
    };
    WalkPair defined("r", "s", "0");
    const int32_t cells = defined.Run(Walker::OneThread, -3, 3, -3, 3, 200, 100, texture).patchCount - 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        WalkPair pair("r", "s", c.z);
        pair.skipUndefined = true;
        const WalkOutcome reference = pair.Run(Walker::OneThread, -3, 3, -3, 3, 200, 100, texture);
        EXPECT_EQ(reference.returned, "");
        EXPECT_EQ(reference.raised, "");
        EXPECT_GE(reference.skipped, c.expectedSkippedAtLeast);
        EXPECT_EQ(reference.patchCount - 1 + reference.skipped, cells)
            << "every cell is either a record or left out";
        const WalkOutcome parallel = pair.Run(Walker::TwoThreads, -3, 3, -3, 3, 200, 100, texture);
        ExpectSameOutcome(reference, parallel);
    }
}

// A range too narrow for its values to move (1e17 plus steps far below its last place) keeps
// the walk in its first column for ever, on cells all alike. With the cells kept it ends
// when the mesh is full; with every cell left out nothing fills the mesh, so the cells left
// out count too and the walk ends at the same count of cells instead of running for ever.
TEST(ParallelWalk, AWalkThatNeverEndsStopsAtTheMeshCapacityWhateverItLeavesOut) {
    const platform::Bitmap24 texture = testsupport::CoordinatePicture(2, 10);
    for (const char* z : {"1/(s-s)", "s"}) {
        SCOPED_TRACE(z);
        WalkPair pair("r", "s", z);
        pair.skipUndefined = true;
        const WalkOutcome reference =
            pair.Run(Walker::OneThread, -1, 1, 1e17, 1e17 + 10, 2, 10, texture);
        EXPECT_EQ(reference.returned, app::kTextTooManyCells);
        EXPECT_EQ(reference.patchCount - 1 + reference.skipped, app::MaxPatches);
        const WalkOutcome parallel =
            pair.Run(Walker::TwoThreads, -1, 1, 1e17, 1e17 + 10, 2, 10, texture);
        ExpectSameOutcome(reference, parallel);
    }
}

TEST(ParallelWalk, DefaultSurfaceRecordsAreThoseOfTheOneThreadedWalk) {
    WalkPair pair("sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)");
    const platform::Bitmap24 texture = platform::LoadPicture(testsupport::BundledTexturePath());
    const WalkOutcome reference =
        pair.Run(Walker::OneThread, -3.14, 3.14, -3.14, 3.14, 461, 304, texture);
    ASSERT_EQ(reference.returned, "");
    ASSERT_EQ(reference.patchCount, 140911);
    const WalkOutcome parallel =
        pair.Run(Walker::TwoThreads, -3.14, 3.14, -3.14, 3.14, 461, 304, texture);
    ExpectSameOutcome(reference, parallel);
}

// Ranges whose positions move in different ways: the planning that reuses the moves it
// made before (a cell starting at the r of the cell before, the s of the first column)
// must give every position of the reference's moves, bit for bit.
TEST(ParallelWalk, PositionsOfEveryKindOfRangeAreThoseOfTheReference) {
    struct Case {
        const char* what;
        double rMin, rMax, sMin, sMax;
        int width, height;
    };
    const Case cases[] = {
        {"columns longer than the first column's record", -3.14, 3.14, -3.14, 3.14, 3, 2000},
        {"steps of exact sums: r settles at once", 0, 1, 0, 1, 5, 9},
        {"large r, small steps: every move rounds", 1e6, 1e6 + 1, -1, 1, 7, 50},
        {"falling ranges", 3.14, -3.14, 2, -2, 30, 40},
        {"s that never moves: the first column never ends", -3.14, 3.14, 5, 5, 2, 10},
        {"many columns over many chunks", -1, 1, -0.5, 0.5, 300, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalkPair pair("r+s", "r*s", "r-s");
        const platform::Bitmap24 texture = testsupport::CoordinatePicture(c.width, c.height);
        const WalkOutcome reference = pair.Run(Walker::OneThread, c.rMin, c.rMax, c.sMin, c.sMax,
                                               c.width, c.height, texture);
        const WalkOutcome parallel = pair.Run(Walker::TwoThreads, c.rMin, c.rMax, c.sMin, c.sMax,
                                              c.width, c.height, texture);
        ExpectSameOutcome(reference, parallel);
    }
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
        {"r", "s", "sqrt(1-r)", 0, 2, 0, 1, 300, 100, graph3d::ErrorTextOf(graph3d::kSqrtArgument), nullptr},
        // s passes 1.5 in the first column; y fails while x is fine.
        {"r", "ln(1.5-s)", "s", 0, 2, 0, 2, 40, 50, graph3d::ErrorTextOf(graph3d::kLogArgument), nullptr},
        // r reaches 0.5 exactly at the third column.
        {"1/(r-0.5)", "s", "r", 0, 1, 0, 1, 5, 6, graph3d::ErrorTextOf(graph3d::kDivisionByZero), nullptr},
        // Overflow raises the platform's error rather than giving a text.
        {"exp(r*1000)", "s", "r", 0, 1, 0, 1, 200, 60, nullptr, platform::kOverflowText},
        // s passes 2.5 near the far end of the first column.
        {"r", "s", "sqrt(2.5-s)", -1, 1, 0, 2.5, 30, 100, graph3d::ErrorTextOf(graph3d::kSqrtArgument),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " / " << c.y << " / " << c.z);
        WalkPair pair(c.x, c.y, c.z);
        const platform::Bitmap24 texture = testsupport::CoordinatePicture(c.width, c.height);
        const WalkOutcome reference = pair.Run(Walker::OneThread, c.rMin, c.rMax,
                                               c.sMin, c.sMax, c.width, c.height, texture);
        if (c.expectReturned != nullptr) {
            EXPECT_EQ(reference.returned, c.expectReturned);
        } else {
            EXPECT_EQ(reference.raised, c.expectRaised);
            EXPECT_TRUE(reference.raisedFloatError);
        }
        EXPECT_GT(reference.patchCount, 1) << "the case should fail mid-walk";
        const WalkOutcome parallel = pair.Run(Walker::TwoThreads, c.rMin, c.rMax, c.sMin, c.sMax,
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
        {720, 601, 720, 601, 3.14}, // more cells than the mesh holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        WalkPair pair("sin(r)", "cos(s)", "r*s");
        const platform::Bitmap24 texture = testsupport::CoordinatePicture(c.pictureW, c.pictureH);
        const WalkOutcome reference = pair.Run(Walker::OneThread, -3.14, c.rMax, -3.14,
                                               3.14, c.width, c.height, texture);
        EXPECT_TRUE(!reference.returned.empty() || !reference.raised.empty());
        const WalkOutcome parallel = pair.Run(Walker::TwoThreads, -3.14, c.rMax, -3.14, 3.14,
                                              c.width, c.height, texture);
        ExpectSameOutcome(reference, parallel);
    }
}

}  // namespace
}  // namespace rendertest
