// Bad input through the whole program: every row puts one bad value into the panel, the
// texture or the texture window, presses Start, and checks the error boxes the user sees.
// Then the good values come back and a second Start must draw exactly the picture a fresh
// program draws: a bad input may end one command, never the program or a later drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "core/render/Scene.h"
#include "desktop/Application.h"
#include "platform/base/Bitmap24.h"
#include "platform/io/Picture.h"
#include "platform/headless/HeadlessUi.h"
#include "reliability/BitmapFiles.h"

namespace reliability {
namespace {

// The texture window's image area during the rows: small, so a Start is quick.
constexpr int kWindowWidth = 64;
// The English line of a division by zero while a render is set up.
constexpr char kSetupDivisionByZero[] =
    "a division by zero while setting up: a texture window one pixel across or down, a picture "
    "window with equal edges, or a centre distance of 0";
constexpr int kWindowHeight = 48;

// Stands for the application's title, the caption of boxes of errors no handler catches.
const std::string kTitle = "<application title>";
const std::string kError = "Error";
const std::string kScratch = "<scratch>";

struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* out) {
    *out << "{\"" << box.caption << "\", \"" << box.text << "\"}";
}

using testsupport::ScratchFolder;

BitmapFileLayout Bmp24(int32_t width, int32_t height) {
    BitmapFileLayout layout;
    layout.width = width;
    layout.height = height;
    return layout;
}

// One running program on the headless backend, without the download.
class Program {
public:
    Program() {
        app::ApplicationOptions options;
        options.ExecutablePath = scratch.File("quorvane");
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        WriteFile(GoodTexturePath(), MakeBitmapFile(Bmp24(kWindowWidth, kWindowHeight)));
        for (platform::EditField* field : Fields()) initialTexts.push_back(field->Text());
    }

    app::ControlPanel& Panel() { return *application->Control_Panel; }

    std::vector<platform::EditField*> Fields() {
        app::ControlPanel& p = Panel();
        return {p.EditWindowX1,        p.EditWindowX2,        p.EditWindowY1,    p.EditWindowY2,       p.EditRMin,
                p.EditRMax,   p.EditSMin,   p.EditSMax, p.EditViewAngle, p.EditViewElevation,
                p.EditDistance,         p.EditExpressionX,      p.EditExpressionY,  p.EditExpressionZ,     p.EditLightAngle,
                p.EditLightElevation};
    }

    std::string GoodTexturePath() const { return scratch.File("good.bmp"); }

    // The user clicks into the field and types; the field is left when Start is pressed.
    void Type(platform::EditField* field, const std::string& text) {
        ui.SetFocus(field);
        field->SetText(text);
    }
    void LoadTexture(const std::string& path) {
        ui.openDialogAnswers.push_back(path);
        ui.Click(Panel().TextureLoadButton);
    }
    void LoadTexture(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFile(scratch.File(name), bytes);
        LoadTexture(scratch.File(name));
    }
    void ResizeTexture(int width, int height) {
        ui.ResizeWindow(application->TexturePane->Window, width, height);
    }
    // Start's render runs on its own thread; its reports are processed until it ends.
    void Start() {
        ui.Click(Panel().StartButton);
        ASSERT_TRUE(ui.RunEventsUntil([&] { return !Panel().Rendering(); },
                                      std::chrono::minutes(2)));
    }

    // The good state: the initial texts, the good texture and the small texture window.
    void RestoreGoodInput() {
        const std::vector<platform::EditField*> fields = Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetText(initialTexts[i]);
        ui.SetFocus(nullptr);
        LoadTexture(GoodTexturePath());
        ResizeTexture(kWindowWidth, kWindowHeight);
    }

    // The boxes shown so far, with the application's title and the scratch folder written
    // as kTitle and kScratch so that the table does not depend on where the test runs.
    std::vector<Box> TakeBoxes() {
        std::vector<Box> boxes;
        for (const auto& record : ui.ErrorBoxes()) {
            std::string text = record.text;
            const std::string folder = scratch.Path().string();
            if (const auto at = text.find(folder); at != std::string::npos)
                text.replace(at, folder.size(), kScratch);
            boxes.push_back({record.caption == ui.ApplicationTitle() ? kTitle : record.caption, text});
        }
        ui.ClearErrorBoxes();
        return boxes;
    }

    const platform::Bitmap24& Picture() { return *application->Draw3DImage->Picture(); }

    ScratchFolder scratch;
    platform::headless::HeadlessUi ui;
    std::unique_ptr<app::Application> application;
    std::vector<std::string> initialTexts;
};

// The picture a fresh program draws from the good input.
const platform::Bitmap24& ReferencePicture() {
    static const platform::Bitmap24 picture = [] {
        Program program;
        program.RestoreGoodInput();
        program.Start();
        EXPECT_TRUE(program.TakeBoxes().empty());
        return program.Picture();
    }();
    return picture;
}

int64_t PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct BadInput {
    std::string name;
    std::function<void(Program&)> apply;
    std::vector<Box> boxes;  // what the user sees from the bad input and the Start after it
};

void PrintTo(const BadInput& row, std::ostream* out) { *out << row.name; }

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, ShowsItsMessageAndTheNextGoodStartDrawsNormally) {
    const BadInput& row = GetParam();
    const platform::Bitmap24& reference = ReferencePicture();

    Program program;
    program.RestoreGoodInput();
    ASSERT_TRUE(program.TakeBoxes().empty());

    row.apply(program);
    program.Start();
    EXPECT_EQ(program.TakeBoxes(), row.boxes);
    // No message means a whole drawing, never a silent stop.
    if (row.boxes.empty()) {
        EXPECT_TRUE(program.Panel().LastStart.Finished);
    }
    EXPECT_FALSE(program.ui.Ended());

    program.RestoreGoodInput();
    program.Start();
    EXPECT_EQ(program.TakeBoxes(), std::vector<Box>{});
    EXPECT_TRUE(program.Panel().LastStart.Finished);
    EXPECT_TRUE(program.Picture() == reference) << "the good Start after the bad input drew another picture";
}

std::string TestName(const testing::TestParamInfo<BadInput>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// ---- numeric fields -------------------------------------------------------------------

struct NumericValue {
    const char* label;
    const char* text;
};
const NumericValue kNumericValues[] = {
    {"empty", ""},          {"garbage", "3,5q"},      {"1e400", "1e400"},   {"1e5000", "1e5000"},
    {"minus_zero", "-0"},   {"tiny", "1e-300"},       {"huge", "1e300"},
};

const std::vector<const char*> kNumericFields = {
    "EditWindowX1", "EditWindowX2", "EditWindowY1", "EditWindowY2", "EditRMin", "EditRMax", "EditSMin",
    "EditSMax", "EditViewAngle", "EditViewElevation", "EditDistance", "EditLightAngle", "EditLightElevation"};

platform::EditField* FieldNamed(Program& program, const std::string& name) {
    return dynamic_cast<platform::EditField*>(program.ui.FindControl(name));
}

// The scene field each numeric control holds, for the words of its message.
app::SceneField SceneFieldOf(const std::string& field) {
    const std::pair<const char*, app::SceneField> fields[] = {
        {"EditWindowX1", app::kFieldX1},           {"EditWindowX2", app::kFieldX2},
        {"EditWindowY1", app::kFieldY1},           {"EditWindowY2", app::kFieldY2},
        {"EditRMin", app::kFieldRMin},    {"EditRMax", app::kFieldRMax},
        {"EditSMin", app::kFieldSMin},    {"EditSMax", app::kFieldSMax},
        {"EditViewAngle", app::kFieldAlfaView}, {"EditViewElevation", app::kFieldBetaView},
        {"EditDistance", app::kFieldDist},          {"EditLightAngle", app::kFieldAlfaLight},
        {"EditLightElevation", app::kFieldBetaLight}};
    for (const auto& [name, sceneField] : fields)
        if (field == name) return sceneField;
    ADD_FAILURE() << "no scene field for " << field;
    return app::kFieldX1;
}

// The rows that end with a box; every other field and value draws without one. A number
// beyond the float range fails where it is read: in the exit of the four fields that
// recompute the top (the field keeps the focus, so Start does not run) or in Start. A text
// that is no number is named with its field by Start, and first by the exit of a field the
// top follows (that exit then leaves the top as it is and lets the focus go).
std::vector<Box> NumericBoxes(const std::string& field, const std::string& label,
                              const std::string& text) {
    // A platform error's text, then what it means in English for the step it arose in.
    const std::vector<Box> overflow{{kTitle, "Floating point overflow."}};
    const std::vector<Box> divisionByZero{
        {kTitle, std::string("Floating point division by zero.\n") + kSetupDivisionByZero}};
    const std::vector<Box> depthOverflow{
        {kTitle,
         "Floating point overflow.\na number beyond the range of 64-bit numbers (about 1.8e308) "
         "while sampling the surface: the surface's values or the centre distance are too "
         "large (each cell's depth is its squared distance from the eye)"}};
    if (label == "1e400" || label == "1e5000") return overflow;
    if (label == "empty" || label == "garbage") {
        const Box notANumber{"Error", std::string(app::kSceneFields[SceneFieldOf(field)].Title) +
                                          ": \"" + text + "\" is not a number"};
        if (field == "EditWindowX1" || field == "EditWindowX2" || field == "EditWindowY1") return {notANumber, notANumber};
        return {notANumber};
    }
    // A bottom of 1e300 gives a top equal to it: a picture window of no height.
    if (field == "EditWindowY1" && label == "huge") return divisionByZero;
    // An eye 1e300 away: its squared distance, the depth key, overflows.
    if (field == "EditDistance" && label == "huge") return depthOverflow;
    // Every view angle draws, 0 and 1e-300 included.
    return {};
}

std::vector<BadInput> NumericRows() {
    std::vector<BadInput> rows;
    for (const char* field : kNumericFields) {
        for (const NumericValue& value : kNumericValues) {
            const std::string name = std::string(field) + "_" + value.label;
            const std::string fieldName = field;
            const std::string text = value.text;
            rows.push_back({name,
                            [fieldName, text](Program& p) { p.Type(FieldNamed(p, fieldName), text); },
                            NumericBoxes(field, value.label, value.text)});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(NumericFields, BadInputTest, testing::ValuesIn(NumericRows()), TestName);

// ---- expressions ----------------------------------------------------------------------

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

BadInput ExpressionRow(const std::string& name, const std::string& text, std::vector<Box> boxes) {
    return {name, [text](Program& p) { p.Type(p.Panel().EditExpressionX, text); }, std::move(boxes)};
}

std::vector<BadInput> ExpressionRows() {
    // The box says what the language says, then which expression, where and why in English.
    auto bad = [](const std::string& why) { return Box{kError, "Chybny vyraz\nx(r,s)" + why}; };
    const std::string notInLanguage =
        " is not part of the language (numbers, r, s, pi, + - * / ^, parentheses and the functions)";
    const std::string tooLong =
        ": the expression is too long (at most 255 numbers, variables, operators and functions)";
    return {
        ExpressionRow("items_300", "r" + Repeat("+r", 150), {bad(tooLong)}),
        ExpressionRow("parentheses_300", Repeat("(", 300) + "r" + Repeat(")", 300),
                      {bad(": the expression is nested too deeply")}),
        ExpressionRow("chars_10000", "r" + Repeat("+r", 4999) + "+", {bad(tooLong)}),
        ExpressionRow("digits_10000", Repeat("9", 10000),
                      {{kTitle, "Floating point overflow.\nx(r,s): a number in the expression is "
                                "beyond the range of 64-bit numbers (about 1.8e308)"}}),
        ExpressionRow("byte_128", "sin(r)\x80", {bad(", character 7: the character with code 128" + notInLanguage)}),
        ExpressionRow("byte_255", "\xff" "r", {bad(", character 1: the character with code 255" + notInLanguage)}),
        ExpressionRow("utf8_letter", "sin(r)*\xc3\xa9+s", {bad(", character 8: \"\xc3\xa9\"" + notInLanguage)}),
        ExpressionRow("tab", "sin(r)\t", {}),  // blanks and tabs are ignored
        ExpressionRow("spaces", " sin ( r ) * 2 ", {}),
        ExpressionRow("newline", "r\n+s", {bad(", character 2: the character with code 10" + notInLanguage)}),
        ExpressionRow("nul", std::string("r\0s", 3), {bad(", character 2: the character with code 0" + notInLanguage)}),
        ExpressionRow("delete", "r\x7f", {bad(", character 2: the character with code 127" + notInLanguage)}),
        ExpressionRow("empty", "", {bad(": the expression is empty")}),
    };
}

INSTANTIATE_TEST_SUITE_P(Expressions, BadInputTest, testing::ValuesIn(ExpressionRows()), TestName);

// ---- textures -------------------------------------------------------------------------

BadInput TextureRow(const std::string& name, const std::string& file, BitmapFileLayout layout,
                    std::vector<Box> boxes) {
    return {name, [file, layout](Program& p) { p.LoadTexture(file, MakeBitmapFile(layout)); },
            std::move(boxes)};
}

std::vector<BadInput> TextureRows() {
    // Found before the walk, with the sizes.
    auto outOfRange = [](int width, int height) {
        return Box{kTitle, "Scan line index out of range.\nthe grid is 64 x 48 cells but the texture "
                           "has " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels: make the texture window smaller or load a larger texture"};
    };
    const Box notValid{kTitle, "Bitmap image is not valid."};

    BitmapFileLayout palette = Bmp24(kWindowWidth, kWindowHeight);
    palette.bitsPerPixel = 8;
    palette.paletteColours = 256;
    BitmapFileLayout highColour = Bmp24(kWindowWidth, kWindowHeight);
    highColour.bitsPerPixel = 16;
    BitmapFileLayout alpha = Bmp24(kWindowWidth, kWindowHeight);
    alpha.bitsPerPixel = 32;
    alpha.withAlphaMask = true;
    BitmapFileLayout topDown = Bmp24(kWindowWidth, kWindowHeight);
    topDown.topDown = true;
    BitmapFileLayout truncated = Bmp24(kWindowWidth, kWindowHeight);
    truncated.pixelBytes = 100;
    BitmapFileLayout headerOnly = Bmp24(kWindowWidth, kWindowHeight);
    headerOnly.pixelBytes = 0;
    BitmapFileLayout huge = Bmp24(100000, 100000);
    huge.pixelBytes = 64;

    std::vector<BadInput> rows = {
        TextureRow("one_pixel", "one.bmp", Bmp24(1, 1), {outOfRange(1, 1)}),
        TextureRow("smaller_than_window", "small.bmp", Bmp24(20, 10), {outOfRange(20, 10)}),
        TextureRow("narrower_than_window", "narrow.bmp", Bmp24(20, kWindowHeight),
                   {outOfRange(20, kWindowHeight)}),
        TextureRow("palette_8_bit", "palette.bmp", palette, {}),
        TextureRow("colour_16_bit", "high.bmp", highColour, {}),
        TextureRow("alpha_32_bit", "alpha.bmp", alpha, {}),
        TextureRow("top_down_rows", "topdown.bmp", topDown, {}),
        TextureRow("truncated", "truncated.bmp", truncated, {notValid}),
        TextureRow("header_without_pixels", "header.bmp", headerOnly, {notValid}),
    };
    // The header alone promises 30 GB of pixels: the load must refuse it before allocating.
    rows.push_back({"header_100000_by_100000",
                    [huge](Program& p) {
                        const int64_t before = PeakResidentKilobytes();
                        p.LoadTexture("huge.bmp", MakeBitmapFile(huge));
                        EXPECT_LT(PeakResidentKilobytes() - before, 200 * 1024);
                    },
                    {notValid}});
    rows.push_back({"empty_file",
                    [](Program& p) { p.LoadTexture("empty.bmp", {}); },
                    {notValid}});
    rows.push_back({"png_named_bmp",
                    [](Program& p) {
                        const std::string png = p.scratch.File("picture.png");
                        platform::SavePicture(platform::Bitmap24(kWindowWidth, kWindowHeight), png);
                        std::filesystem::rename(png, p.scratch.File("picture.bmp"));
                        p.LoadTexture(p.scratch.File("picture.bmp"));
                    },
                    {notValid}});
    rows.push_back({"directory",
                    [](Program& p) {
                        std::filesystem::create_directory(p.scratch.File("folder.bmp"));
                        p.LoadTexture(p.scratch.File("folder.bmp"));
                    },
                    {{kTitle, "Cannot open file " + kScratch + "/folder.bmp."}}});
    rows.push_back({"missing_file",
                    [](Program& p) { p.LoadTexture(p.scratch.File("missing.bmp")); },
                    {{kTitle, "Cannot open file " + kScratch + "/missing.bmp."}}});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Textures, BadInputTest, testing::ValuesIn(TextureRows()), TestName);

// ---- texture window and parameter bounds ----------------------------------------------

BadInput WindowRow(const std::string& name, int width, int height, std::vector<Box> boxes) {
    return {name, [width, height](Program& p) { p.ResizeTexture(width, height); }, std::move(boxes)};
}

BadInput BoundsRow(const std::string& name, const char* low, const char* high, bool forR,
                   std::vector<Box> boxes) {
    return {name,
            [low, high, forR](Program& p) {
                app::ControlPanel& panel = p.Panel();
                p.Type(forR ? panel.EditRMin : panel.EditSMin, low);
                p.Type(forR ? panel.EditRMax : panel.EditSMax, high);
            },
            std::move(boxes)};
}

std::vector<BadInput> WindowRows() {
    const Box divisionByZero{kTitle,
                             std::string("Floating point division by zero.\n") + kSetupDivisionByZero};
    return {
        WindowRow("window_1_by_1", 1, 1, {divisionByZero}),
        WindowRow("window_1_wide", 1, kWindowHeight, {divisionByZero}),
        WindowRow("window_1_high", kWindowWidth, 1, {divisionByZero}),
        WindowRow("window_2_by_2", 2, 2, {}),
        // One column more than the list holds with the initial bounds (720 by 600 fills it).
        {"window_beyond_the_list",
         [](Program& p) {
             p.LoadTexture("large.bmp", MakeBitmapFile(Bmp24(721, 600)));
             p.ResizeTexture(721, 600);
         },
         {{kError, "The texture window is too large: the surface would need more than 432000 cells\n"
                   "a texture window of 721 x 600 pixels over these limits of r and s makes more "
                   "than 432000 cells, the most a surface can hold: make the texture window "
                   "smaller"}}},
        BoundsRow("r_bounds_equal", "1", "1", true, {{kError, "The lower and upper limits of r must differ"}}),
        BoundsRow("s_bounds_equal", "-2", "-2", false, {{kError, "The lower and upper limits of s must differ"}}),
        BoundsRow("r_bounds_reversed", "3.14", "-3.14", true, {}),
        BoundsRow("s_bounds_reversed", "3.14", "-3.14", false, {}),
    };
}

INSTANTIATE_TEST_SUITE_P(WindowAndBounds, BadInputTest, testing::ValuesIn(WindowRows()), TestName);

}  // namespace
}  // namespace reliability
