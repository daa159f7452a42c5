/*
 * Turns the panel's sixteen field texts into a Scene's numbers and expressions, and reports a bad
 * field as FieldError. ReadSceneTexts hands each numeric field to ReadFieldNumber. ReadFieldNumber
 * trims the text, maps a decimal comma to a point and tries a plain number first. Only for the
 * limits of r and s and the window edges does it fall back to compiling the text as an expression
 * of constants. TopOfWindow and TopOfWindowText derive the window's top edge from x1, x2, y1 and a
 * client size.
 */
#include "core/render/Scene.h"

#include "core/expression/Expression.h"
#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace app {

// The rows are indexed by SceneField, so they must stay in the enum's order: InitialSceneTexts and
// FieldError look texts and titles up by that index.
const std::array<SceneFieldInfo, kSceneFieldCount> kSceneFields = {{
    {"x", "sin(r)*(4+2*cos(s))", "x(r,s)"},
    {"y", "cos(r)*(4+2*cos(s))", "y(r,s)"},
    {"z", "2*sin(s)", "z(r,s)"},
    {"r-min", "-3.14", "Lower limit of r"},
    {"r-max", "3.14", "Upper limit of r"},
    {"s-min", "-3.14", "Lower limit of s"},
    {"s-max", "3.14", "Upper limit of s"},
    {"x1", "-8", "Left edge of the picture window"},
    {"x2", "8", "Right edge of the picture window"},
    {"y1", "-10", "Bottom edge of the picture window"},
    {"y2", "6", "Top edge of the picture window"},
    {"alfa-view", "60", "Horizontal view angle"},
    {"beta-view", "30", "Vertical view angle"},
    {"dist", "10", "Centre distance"},
    {"alfa-light", "30", "Horizontal light angle"},
    {"beta-light", "30", "Vertical light angle"},
}};

SceneTexts InitialSceneTexts() {
    SceneTexts texts;
    for (int field = 0; field < kSceneFieldCount; ++field)
        texts[field] = kSceneFields[field].InitialText;
    return texts;
}

FieldError::FieldError(SceneField field, const std::string& text)
    : std::runtime_error(std::string(kSceneFields[field].Title) + ": \"" + text +
                         "\" is not a number"),
      Field(field) {}

FieldError::FieldError(SceneField field, const std::string& text, const std::string& reason)
    : std::runtime_error(std::string(kSceneFields[field].Title) + ": \"" + text + "\" " + reason),
      Field(field) {}

// Field is carried over, so a caller can still find the offending field after the surface prefix
// is added.
FieldError::FieldError(const FieldError& fault, std::size_t surface)
    : std::runtime_error("Surface " + std::to_string(surface + 1) + ": " + fault.what()),
      Field(fault.Field),
      Surface(surface) {}

namespace {

bool TakesConstantExpression(SceneField field) {
    // This relies on kFieldRMin to kFieldY2 being contiguous in the enum. The view, distance and
    // light fields fall outside the range and take plain numbers only.
    return field >= kFieldRMin && field <= kFieldY2;
}

// The comma counts because ReadFieldNumber accepts a decimal comma.
bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Whether a trimmed text that is no number is meant as an expression: it has a letter, an
// operator other than a sign, or parentheses. "--1" and "1..2" stay texts that are no
// number, and so does "1 2", whose blank would otherwise join the digits.
bool LooksLikeExpression(const std::string& text) {
    bool meant = false;
    char before = '\0';  // the last character that is not a blank
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ' ' || c == '\t') {
            // The whole run of blanks at once, so that a long one is passed over once.
            const size_t next = text.find_first_not_of(" \t", k);
            if (next == std::string::npos) break;
            if (IsNumberCharacter(before) && IsNumberCharacter(text[next])) return false;
            // The loop's ++k then lands on the first non-blank. before is not updated here, so
            // blanks are invisible to the sign test below.
            k = next - 1;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // A + or - is an operator only right after the end of a value: a number character, ')' or
        // a letter. Trace of "--1": the first '-' has no character before it, and the second
        // follows a '-', so both are signs and meant stays false.
        const bool binarySign = (c == '+' || c == '-') && before != '\0' &&
                                (IsNumberCharacter(before) || before == ')' ||
                                 (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z'));
        if (letter || binarySign || c == '*' || c == '/' || c == '^' || c == '(' || c == ')')
            meant = true;
        before = c;
    }
    return meant;
}

// A field's text as an expression of constants, or FieldError.
double ReadConstantExpression(SceneField field, const std::string& text, const std::string& trimmed) {
    graph3d::PostfixProgram program;
    graph3d::ErrorText error;
    graph3d::CompileExpression(graph3d::RemoveBlanks(trimmed), program, error);
    // A compile failure gives the plain "is not a number" message, quoting the untrimmed text the
    // user typed.
    if (!error.Empty()) throw FieldError(field, text);
    for (const graph3d::PostfixItem& item : program.Items) {
        if (item.Symbol == '%') break;
        if (item.Symbol == 'R' || item.Symbol == 'S')
            throw FieldError(field, text,
                             "uses r or s: this field takes a number or an expression of "
                             "constants, such as 2*pi");
        // Any other variable letter would read as 0: the text is no number, as before.
        for (unsigned char letter : {'K', 'N', 'T', 'X', 'Y', 'Z'})
            if (item.Symbol == letter) throw FieldError(field, text);
    }
    // Every variable symbol was rejected above, so empty Variables leave the result depending on
    // constants only.
    const double value = graph3d::EvaluateExpression(program, graph3d::Variables{}, error);
    // Values that do not combine into one ("1 +") are a text that is malformed, not one
    // without a value.
    if (error.IsCompileError() || error.Code() == graph3d::kSurplusValues)
        throw FieldError(field, text);
    // What remains is a well-formed text whose evaluation failed; the error's explanation is
    // appended to the message.
    if (!error.Empty())
        throw FieldError(field, text,
                         std::string("has no value: ") + graph3d::ExplanationOf(error.Code()));
    return value;
}

}  // namespace

double ReadFieldNumber(SceneField field, const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // An empty or all-blank text throws here, before substr would work with npos.
    if (first == std::string::npos) throw FieldError(field, text);
    // For example, "  2,5 " trims to "2,5", becomes "2.5" below and reads as 2.5.
    const std::string trimmed = text.substr(first, last - first + 1);
    std::string number = trimmed;
    for (char& c : number)
        if (c == ',') c = '.';
    int errorPos = 0;
    const double value = platform::TextToNumber(number, errorPos);
    // A zero errorPos is taken as the whole text read as a number. A plain number therefore never
    // reaches the expression path, so "3.14" keeps exactly the value a number reading gives.
    if (errorPos == 0) return value;
    // For other fields, or for text such as "1 2" or "--1", the plain not-a-number error is
    // raised.
    if (TakesConstantExpression(field) && LooksLikeExpression(trimmed))
        return ReadConstantExpression(field, text, trimmed);
    throw FieldError(field, text);
}

void ReadSceneTexts(const SceneTexts& texts, Scene& scene) {
    // Fields are assigned one by one, so on a throw the fields read before the bad one are already
    // written into scene.
    scene.WinX1 = ReadFieldNumber(kFieldX1, texts[kFieldX1]);
    scene.WinX2 = ReadFieldNumber(kFieldX2, texts[kFieldX2]);
    scene.WinY1 = ReadFieldNumber(kFieldY1, texts[kFieldY1]);
    scene.WinY2 = ReadFieldNumber(kFieldY2, texts[kFieldY2]);
    scene.RMin = ReadFieldNumber(kFieldRMin, texts[kFieldRMin]);
    scene.RMax = ReadFieldNumber(kFieldRMax, texts[kFieldRMax]);
    scene.SMin = ReadFieldNumber(kFieldSMin, texts[kFieldSMin]);
    scene.SMax = ReadFieldNumber(kFieldSMax, texts[kFieldSMax]);
    scene.AlfaView = ReadFieldNumber(kFieldAlfaView, texts[kFieldAlfaView]);
    scene.BetaView = ReadFieldNumber(kFieldBetaView, texts[kFieldBetaView]);
    scene.Dist = ReadFieldNumber(kFieldDist, texts[kFieldDist]);
    // The expression texts are copied as they stand; nothing here compiles or checks them.
    scene.X = texts[kFieldX];
    scene.Y = texts[kFieldY];
    scene.Z = texts[kFieldZ];
    scene.AlfaLight = ReadFieldNumber(kFieldAlfaLight, texts[kFieldAlfaLight]);
    scene.BetaLight = ReadFieldNumber(kFieldBetaLight, texts[kFieldBetaLight]);
}

// For example, x1 = -8, x2 = 8, y1 = -10 and a client of 800 by 400: the span is 16, 400 x 16 /
// 800 = 8, and the top is -2.
double TopOfWindow(double x1, double x2, double y1, int32_t clientWidth, int32_t clientHeight) {
    const long double width = clientWidth;
    const long double height = clientHeight;
    // Product, quotient and sum in extended precision, rounded once.
    const long double span = static_cast<long double>(x2) - x1;
    return platform::ToDouble(y1 + platform::Divide(height * span, width));
}

std::string TopOfWindowText(const SceneTexts& texts, int32_t clientWidth, int32_t clientHeight) {
    // Reading through ReadFieldNumber lets these texts be constant expressions too, and a bad text
    // raises FieldError.
    const double x1 = ReadFieldNumber(kFieldX1, texts[kFieldX1]);
    const double x2 = ReadFieldNumber(kFieldX2, texts[kFieldX2]);
    const double y1 = ReadFieldNumber(kFieldY1, texts[kFieldY1]);
    return platform::NumberToText(TopOfWindow(x1, x2, y1, clientWidth, clientHeight));
}

}  // namespace app
