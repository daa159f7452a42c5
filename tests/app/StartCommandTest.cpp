// The Start command through the panel: its error paths, and that the program goes on
// and draws after each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AppHarness.h"
#include "core/render/SurfaceMesh.h"
#include "core/expression/Expression.h"

namespace apptest {
namespace {

// Counts the pixels of the view's picture that are not the given colour.
int64_t PixelsOtherThan(const platform::Bitmap24& image, uint8_t r, uint8_t g, uint8_t b) {
    int64_t other = 0;
    for (int y = 0; y < image.Height(); ++y) {
        // Each pixel takes three bytes stored blue, green, red, so the pixel at x starts at byte
        // 3*x and is compared with b, g, r in that order; a pixel counts once if any one of its
        // channels differs.
        const uint8_t* row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x)
            if (row[3 * x] != b || row[3 * x + 1] != g || row[3 * x + 2] != r) ++other;
    }
    return other;
}

// A loaded 60 by 50 texture and a 40 by 30 texture window: quick Starts.
class StartCommandTest : public AppHarness {
protected:
    // The 40 by 30 window fits inside the 60 by 50 texture, so the scan-line check passes; tests
    // that widen the window past 60 or 50 rely on this texture size to raise that error.
    void SetUp() override {
        AppHarness::SetUp();
        LoadTexture(CoordinatePicture(60, 50));
        ASSERT_TRUE(Panel().StartButton->IsEnabled());
        ResizeTexture(40, 30);
    }
    const app::RenderResult& Last() { return Panel().LastStart; }
    // Clears the boxes first, so errors that earlier steps expected do not fail the empty check.
    // More than 1000 non-white pixels means a surface was drawn over the white background.
    void ExpectDrawsNormally() {
        ui.ClearErrorBoxes();
        Start();
        EXPECT_TRUE(ui.ErrorBoxes().empty());
        EXPECT_TRUE(Last().Finished);
        EXPECT_GT(PixelsOtherThan(Picture(), 255, 255, 255), 1000);
        EXPECT_FALSE(Panel().ProgressGauge->IsVisible());
    }
};

TEST_F(StartCommandTest, DrawsTheSurfaceAndHidesTheGauge) {
    Start();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(Last().Finished);
    // Records start at index 1, so a count of 1 means no records at all. There are two triangles
    // per record and one repaint per 100 records plus a last one: 1200 records give 13 repaints.
    EXPECT_EQ(Last().Records, Mesh().PatchCount - 1);
    EXPECT_EQ(Last().Triangles, 2 * static_cast<int64_t>(Last().Records));
    EXPECT_EQ(Last().Repaints, Last().Records / 100 + 1);
    EXPECT_EQ(application->Draw3DImage->RepaintCount(), Last().Repaints);
    EXPECT_FALSE(Panel().ProgressGauge->IsVisible());
    EXPECT_EQ(Panel().ProgressGauge->Progress(), 100);
    // The records were painted in the order of their keys, each once.
    const app::PaintOrder* order = application->Renderer.PaintedOrder();
    // The vector is indexed by record number and slot 0 is never used. Each position from 1 must
    // name an unseen record in range, carry that record's DepthKey and not lower the key, so the
    // order covers every record once, sorted.
    std::vector<bool> painted(static_cast<size_t>(Mesh().PatchCount), false);
    for (int32_t i = 1; i < Mesh().PatchCount; ++i) {
        const int32_t record = order[i].Record;
        ASSERT_TRUE(record >= 1 && record < Mesh().PatchCount && !painted[record]);
        painted[record] = true;
        ASSERT_EQ(order[i].Key, Mesh().PatchList[record].DepthKey);
        if (i > 1) {
            ASSERT_LE(order[i - 1].Key, order[i].Key);
        }
    }
}

TEST_F(StartCommandTest, SecondStartFillsTheSameRecordsAndPicture) {
    Start();
    // Copies records 1 to PatchCount-1. The byte-wise comparison below requires the second Start
    // to rebuild every record exactly as before.
    const std::vector<app::SurfacePatch> first(Mesh().PatchList + 1,
                                               Mesh().PatchList + Mesh().PatchCount);
    const platform::Bitmap24 picture = Picture();
    Start();
    ASSERT_EQ(static_cast<size_t>(Mesh().PatchCount - 1), first.size());
    EXPECT_EQ(std::memcmp(first.data(), Mesh().PatchList + 1,
                          first.size() * sizeof(app::SurfacePatch)),
              0);
    EXPECT_EQ(Picture(), picture);
}

TEST_F(StartCommandTest, CompileErrorEndsBeforeTheWalkWithAWhitePicture) {
    // Both expressions are broken, but only y is reported: the first failing expression stops
    // compiling before z is looked at.
    Type(Panel().EditExpressionY, "cos(r");
    Type(Panel().EditExpressionZ, "2**s");
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
    // The first expression that fails is named, with the character where it fails.
    EXPECT_EQ(ui.ErrorBoxes()[0].text,
              "Chybny vyraz\ny(r,s): the parentheses do not pair up");
    // A count of 1 means no record was made. The gauge stays visible on this path, unlike after a
    // finished Start.
    EXPECT_EQ(Mesh().PatchCount, 1);
    EXPECT_EQ(PixelsOtherThan(Picture(), 255, 255, 255), 0);
    EXPECT_TRUE(Panel().ProgressGauge->IsVisible());
    EXPECT_TRUE(application->Draw3DWindow->IsVisible());
    EXPECT_FALSE(Last().Finished);

    // With y repaired, the second Start reaches z and reports its error with a character position.
    Type(Panel().EditExpressionY, "cos(r)*(4+2*cos(s))");
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 2u);
    EXPECT_EQ(ui.ErrorBoxes()[1].text,
              "Chybny vyraz\nz(r,s), character 3: an operator must be followed by a number, a "
              "variable, a function or \"(\"");
    Type(Panel().EditExpressionZ, "2*sin(s)");
    ui.ClearErrorBoxes();
    ExpectDrawsNormally();
}

TEST_F(StartCommandTest, EvaluationErrorEndsTheWalkWithAWhitePicture) {
    // With the default lower limits r = s = -3.14, sqrt fails at the very first grid point. A
    // repaint count of 0 shows the walk ended before any repaint.
    Type(Panel().EditExpressionX, "sqrt(r)");
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
    EXPECT_EQ(ui.ErrorBoxes()[0].text,
              "Záporný argument odmocniny\nx(r,s): square root of a negative number at r = "
              "-3.14, s = -3.14");
    EXPECT_EQ(Last().ErrorText, graph3d::ErrorTextOf(graph3d::kSqrtArgument));
    EXPECT_EQ(PixelsOtherThan(Picture(), 255, 255, 255), 0);
    EXPECT_EQ(application->Draw3DImage->RepaintCount(), 0);

    Type(Panel().EditExpressionX, "sin(r)*(4+2*cos(s))");
    ExpectDrawsNormally();
}

// Caption "Quorvane" marks the application's own box, unlike the panel's "Error" boxes. In the
// second case r's limits are equal, yet the floating-point box comes instead of the equal-limits
// message, because the texture window is one pixel wide.
TEST_F(StartCommandTest, FloatingPointErrorsGoToTheApplicationsBox) {
    struct Case {
        const char* why;
        int textureWidth;
        const char* boundR2;
        const char* text;
    };
    const Case cases[] = {
        // The error's own text, then what it means in English.
        {"one texture column", 1, "3.14",
         "Floating point division by zero.\na division by zero while setting up: a texture "
         "window one pixel across or down, a picture window with equal edges, or a centre "
         "distance of 0"},
        {"one column and equal limits", 1, "-3.14",
         "Invalid floating point operation.\na computation without a defined result (such as "
         "0/0) while setting up: a texture window one pixel across or down over equal limits, "
         "or view angles out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearErrorBoxes();
        // Each case sets both the width and r's upper limit, so a case does not depend on the one
        // before it.
        ResizeTexture(c.textureWidth, 30);
        Type(Panel().EditRMax, c.boundR2);
        Start();
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Quorvane");
        EXPECT_EQ(ui.ErrorBoxes()[0].text, c.text);
        EXPECT_EQ(PixelsOtherThan(Picture(), 255, 255, 255), 0);
    }
    // Restores the fixture's window and r limit before the normal draw.
    ResizeTexture(40, 30);
    Type(Panel().EditRMax, "3.14");
    ExpectDrawsNormally();
}

TEST_F(StartCommandTest, EqualLimitsAreRefusedBeforeTheWalk) {
    struct Case {
        platform::EditField* field;
        const char* text;
    };
    const Case cases[] = {
        {Panel().EditRMax, "The lower and upper limits of r must differ"},
        {Panel().EditSMax, "The lower and upper limits of s must differ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.ClearErrorBoxes();
        // -3.14 equals the default lower limit, so this pair of limits becomes equal.
        Type(c.field, "-3.14");
        Start();
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
        EXPECT_EQ(ui.ErrorBoxes()[0].text, c.text);
        EXPECT_EQ(PixelsOtherThan(Picture(), 255, 255, 255), 0);
        // Restores the limit, so in the next case only one pair is equal.
        Type(c.field, "3.14");
    }
    ExpectDrawsNormally();
}

TEST_F(StartCommandTest, PictureSmallerThanTheWindowRaisesTheScanLineError) {
    // Found before the walk; the error's text, then the sizes in English.
    ResizeTexture(61, 30);  // one column wider than the picture
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Quorvane");
    EXPECT_EQ(ui.ErrorBoxes()[0].text,
              "Scan line index out of range.\nthe grid is 61 x 30 cells but the texture has 60 x "
              "50 pixels: make the texture window smaller or load a larger texture");
    EXPECT_EQ(Mesh().PatchCount, 1) << "the walk ran";
    ResizeTexture(40, 51);  // one row taller
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 2u);
    EXPECT_EQ(ui.ErrorBoxes()[1].text,
              "Scan line index out of range.\nthe grid is 40 x 51 cells but the texture has 60 x "
              "50 pixels: make the texture window smaller or load a larger texture");
    ResizeTexture(60, 50);
    ExpectDrawsNormally();
}

TEST_F(StartCommandTest, TooLargeAWindowIsRefusedNamingTheLimit) {
    // A texture larger than the window keeps the scan-line check from firing, so the cell limit is
    // what refuses this Start: 720 x 601 = 432720 cells, over 432000. At 720 x 600 the count is
    // exactly 432000, which the scene test uses as the largest grid.
    LoadTexture(CoordinatePicture(730, 610), "large.bmp");
    ResizeTexture(720, 601);
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
    EXPECT_EQ(ui.ErrorBoxes()[0].text,
              "The texture window is too large: the surface would need more than 432000 cells\n"
              "a texture window of 720 x 601 pixels over these limits of r and s makes more than "
              "432000 cells, the most a surface can hold: make the texture window smaller");
    // Known before the walk: not a record was made.
    EXPECT_EQ(Mesh().PatchCount, 1);
    EXPECT_EQ(PixelsOtherThan(Picture(), 255, 255, 255), 0);
    ResizeTexture(40, 30);
    ExpectDrawsNormally();
}

TEST_F(StartCommandTest, StartDrawsWithTheTopAsShown) {
    Type(Panel().EditWindowY1, "-10.001");
    ui.SetFocus(Panel().EditWindowY1);
    // Start reads the scene only after the focus change has recomputed the top, so the scene holds
    // the 6.00 shown in EditWindowY2.
    ui.Click(Panel().StartButton);  // leaving EditWindowY1 recomputes the top first
    FinishRenders();
    EXPECT_EQ(Panel().EditWindowY2->Text(), "6.00");
    EXPECT_EQ(Panel().ReadScene().WinY2, 6.0);
    EXPECT_TRUE(Last().Finished);
}

TEST_F(StartCommandTest, ChosenBackgroundReplacesWhite) {
    // The queued answer is what the colour dialog returns when ChangeBackButton is clicked.
    ui.colourAnswers.push_back(platform::Rgb{1, 2, 3});
    ui.Click(Panel().ChangeBackButton);
    Type(Panel().EditExpressionX, "(");  // ends the Start right after the fill
    Start();
    // Compiling fails right after the background fill, so every pixel must carry the chosen
    // colour.
    EXPECT_EQ(PixelsOtherThan(Picture(), 1, 2, 3), 0);
    Type(Panel().EditExpressionX, "sin(r)*(4+2*cos(s))");
    Start();
    EXPECT_TRUE(Last().Finished);
    // The corner is far from the torus: it keeps the chosen colour.
    const uint8_t* row = Picture().ScanLine(0);
    // Bytes are blue, green, red: byte 0 is blue 3 and byte 2 is red 1.
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[2], 1);
}

}  // namespace
}  // namespace apptest
