/*
 * Builds the fixed list of example surfaces once, and serves it by name or as a scene. Make fills
 * an Example's texts from a Fields value: the seven surface fields, the four angle fields and the
 * same square picture window for every example. MakeExamples lists the examples in menu order, and
 * Examples keeps that list in a function-local static, built on first use. FindExample looks an
 * example up in that list by name. SceneOf turns an example's texts into a Scene through
 * ReadSceneTexts, then copies the example's texture size and lighting option.
 */
#include "app/pipeline/Examples.h"

namespace app {

namespace {

// The fields in the order of SceneField, the numbers as a user would type them; the
// limits that go once or twice round are exact multiples of pi, so that a closed surface
// closes without a gap.
struct Fields {
    const char* x;
    const char* y;
    const char* z;
    const char* rMin;
    const char* rMax;
    const char* sMin;
    const char* sMax;
    // Braced initialisation fills these fields in order, so a list of seven strings keeps these
    // four defaults and each extra string replaces the next one. Enneper's extra "60", "40" set
    // only the view to 60 and 40, leaving the light at 30 and 30. Möbius's four extras also set
    // the light to 50 and 50.
    const char* alfaView = "60";
    const char* betaView = "30";
    const char* alfaLight = "30";
    const char* betaLight = "30";
};

Example Make(const char* name, const char* title, const Fields& f, bool bothSides,
             int32_t width = 461, int32_t height = 304) {
    // No example below passes a width or height, so each one gets 461 by 304.
    Example example{name, title, InitialSceneTexts(), width, height, bothSides};
    SceneTexts& t = example.Texts;
    t[kFieldX] = f.x;
    t[kFieldY] = f.y;
    t[kFieldZ] = f.z;
    t[kFieldRMin] = f.rMin;
    t[kFieldRMax] = f.rMax;
    t[kFieldSMin] = f.sMin;
    t[kFieldSMax] = f.sMax;
    t[kFieldAlfaView] = f.alfaView;
    t[kFieldBetaView] = f.betaView;
    t[kFieldAlfaLight] = f.alfaLight;
    t[kFieldBetaLight] = f.betaLight;
    // A square window about the origin, where every example stands.
    t[kFieldX1] = "-8";
    t[kFieldX2] = "8";
    t[kFieldY1] = "-8";
    t[kFieldY2] = "8";
    return example;
}

std::vector<Example> MakeExamples() {
    std::vector<Example> all;
    all.push_back(Make("torus", "Torus",
                       {"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)", "-pi", "pi", "-pi",
                        "pi"},
                       false));
    // r runs along the meridians and s round the equator, so that the lit side is outside.
    all.push_back(Make("sphere", "Sphere",
                       {"5*cos(s)*cos(r)", "5*sin(s)*cos(r)", "5*sin(r)", "-pi/2", "pi/2", "0",
                        "2*pi"},
                       false));
    all.push_back(Make("ellipsoid", "Ellipsoid",
                       {"6*cos(s)*cos(r)", "4*sin(s)*cos(r)", "3*sin(r)", "-pi/2", "pi/2", "0",
                        "2*pi"},
                       false));
    all.push_back(Make("moebius", "Möbius strip",
                       {"(4+r*cos(s/2))*cos(s)", "(4+r*cos(s/2))*sin(s)", "r*sin(s/2)", "-1.5",
                        "1.5", "0", "2*pi", "60", "40", "50", "50"},
                       true));
    all.push_back(Make("klein", "Klein bottle (figure-eight)",
                       {"1.3*(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*cos(s)",
                        "1.3*(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*sin(s)",
                        "1.3*(sin(s/2)*sin(r)+cos(s/2)*sin(2*r))", "0", "2*pi", "0", "2*pi"},
                       true));
    all.push_back(Make("helicoid", "Helicoid",
                       {"r*cos(s)", "r*sin(s)", "0.6*s", "-4", "4", "-2*pi", "2*pi"}, true));
    all.push_back(Make("enneper", "Enneper surface",
                       {"r-r^3/3+r*s*s", "s-s^3/3+s*r*r", "r*r-s*s", "-1.6",
                        "1.6", "-1.6", "1.6", "60", "40"},
                       true));
    // s starts at 0.1 rather than 0 because tan(0) is 0, and ln(0) is undefined.
    all.push_back(Make("dini", "Dini's surface",
                       {"3*cos(r)*sin(s)", "3*sin(r)*sin(s)", "3*(cos(s)+ln(tan(s/2))+0.2*r)-2",
                        "0", "12.4", "0.1", "2"},
                       true));
    // x follows s and y follows r, so that the side seen from above is the lit one.
    all.push_back(Make("saddle", "Saddle",
                       {"s", "r", "(s*s-r*r)/4", "-3.5", "3.5", "-3.5", "3.5", "60", "35", "60", "50"},
                       true));
    all.push_back(Make("ripple", "Ripple",
                       {"s", "r", "sin(2*sqrt(r*r+s*s))", "-4.2", "4.2", "-4.2", "4.2", "60", "40"},
                       false));
    all.push_back(Make("seashell", "Seashell",
                       {"2.5*(1-exp(s/(6*pi)))*cos(s)*sqr(cos(r/2))",
                        "2.5*(exp(s/(6*pi))-1)*sin(s)*sqr(cos(r/2))",
                        "2.5*(1-exp(s/(3*pi))-sin(r)+exp(s/(6*pi))*sin(r))+3", "0", "2*pi", "0",
                        "6*pi"},
                       true));
    all.push_back(Make("crosscap", "Cross-cap",
                       {"2.5*cos(r)*sin(2*s)", "2.5*sin(r)*sin(2*s)",
                        "5*(sqr(cos(s))-sqr(cos(r))*sqr(sin(s)))", "0", "2*pi", "0", "pi/2"},
                       true));
    return all;
}

}  // namespace

const std::vector<Example>& Examples() {
    // A function-local static is built once, on the first call, and lives to the end of the
    // program. The references returned here and the pointers returned by FindExample therefore
    // stay valid.
    static const std::vector<Example> all = MakeExamples();
    return all;
}

const Example* FindExample(const std::string& name) {
    // A linear search over the twelve entries that returns the first match. A name that matches no
    // example gives null.
    for (const Example& example : Examples())
        if (name == example.Name) return &example;
    return nullptr;
}

Scene SceneOf(const Example& example) {
    Scene scene;
    ReadSceneTexts(example.Texts, scene);
    // These three are set after ReadSceneTexts, so the scene keeps the example's own values for
    // them.
    scene.TextureWidth = example.TextureWidth;
    scene.TextureHeight = example.TextureHeight;
    scene.LightBothSides = example.LightBothSides;
    return scene;
}

}  // namespace app
