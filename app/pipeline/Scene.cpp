/*
 * Keeps the panel's fields as texts, with their option names and start-up values, and turns those
 * texts into a Scene's numbers and expressions. ReadSceneTexts reads each numeric field with the
 * platform's number reader and copies the three expression texts unchanged. TopOfWindow derives
 * the window's top from its left and right bounds, its bottom and the client area's proportions,
 * so that a unit spans as many pixels up as across.
 */
#include "app/pipeline/Scene.h"

#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace app {

const std::array<SceneFieldInfo, kSceneFieldCount> kSceneFields = {{
    {"x", "sin(r)*(4+2*cos(s))"},
    {"y", "cos(r)*(4+2*cos(s))"},
    {"z", "2*sin(s)"},
    {"r-min", "-3.14"},
    {"r-max", "3.14"},
    {"s-min", "-3.14"},
    {"s-max", "3.14"},
    {"x1", "-8"},
    {"x2", "8"},
    {"y1", "-10"},
    {"y2", "6"},
    {"alfa-view", "60"},
    {"beta-view", "30"},
    {"dist", "10"},
    {"alfa-light", "30"},
    {"beta-light", "30"},
}};

SceneTexts InitialSceneTexts() {
    SceneTexts texts;
    for (int field = 0; field < kSceneFieldCount; ++field)
        texts[field] = kSceneFields[field].InitialText;
    return texts;
}

// The error position is dropped, so this function reports no unreadable text itself.
double ReadFieldNumber(const std::string& text) {
    int errorPos = 0;
    return platform::TextToNumber(text, errorPos);
}

// The grid, background, t and options of the Scene are left untouched; only field texts are read.
void ReadSceneTexts(const SceneTexts& texts, Scene& scene) {
    scene.WinX1 = ReadFieldNumber(texts[kFieldX1]);
    scene.WinX2 = ReadFieldNumber(texts[kFieldX2]);
    scene.WinY1 = ReadFieldNumber(texts[kFieldY1]);
    scene.WinY2 = ReadFieldNumber(texts[kFieldY2]);
    scene.RMin = ReadFieldNumber(texts[kFieldRMin]);
    scene.RMax = ReadFieldNumber(texts[kFieldRMax]);
    scene.SMin = ReadFieldNumber(texts[kFieldSMin]);
    scene.SMax = ReadFieldNumber(texts[kFieldSMax]);
    scene.AlfaView = ReadFieldNumber(texts[kFieldAlfaView]);
    scene.BetaView = ReadFieldNumber(texts[kFieldBetaView]);
    scene.Dist = ReadFieldNumber(texts[kFieldDist]);
    scene.X = texts[kFieldX];
    scene.Y = texts[kFieldY];
    scene.Z = texts[kFieldZ];
    scene.AlfaLight = ReadFieldNumber(texts[kFieldAlfaLight]);
    scene.BetaLight = ReadFieldNumber(texts[kFieldBetaLight]);
}

// With the defaults x1 = -8, x2 = 8, y1 = -10 and a 400 by 400 client area, span is 16, 400·16/400
// is 16, and the top is 6, the default y2.
double TopOfWindow(double x1, double x2, double y1, int32_t clientWidth, int32_t clientHeight) {
    const long double width = clientWidth;
    const long double height = clientHeight;
    // Product, quotient and sum in extended precision, rounded once.
    const long double span = static_cast<long double>(x2) - x1;
    return platform::ToDouble(y1 + platform::Divide(height * span, width));
}

std::string TopOfWindowText(const SceneTexts& texts, int32_t clientWidth, int32_t clientHeight) {
    const double x1 = ReadFieldNumber(texts[kFieldX1]);
    const double x2 = ReadFieldNumber(texts[kFieldX2]);
    const double y1 = ReadFieldNumber(texts[kFieldY1]);
    return platform::NumberToText(TopOfWindow(x1, x2, y1, clientWidth, clientHeight));
}

}  // namespace app
