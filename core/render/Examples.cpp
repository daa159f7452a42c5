#include "core/render/Examples.h"

#include "core/scene/SceneConversion.h"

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
    const char* alfaView = "60";
    const char* betaView = "30";
    const char* alfaLight = "30";
    const char* betaLight = "30";
};

Example Make(const char* name, const char* title, const Fields& f, bool bothSides,
             int32_t width = kDefaultGridWidth, int32_t height = kDefaultGridHeight) {
    SceneTexts t = InitialSceneTexts();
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
    SceneDocument document;
    SetTexts(document, t);
    document.Surfaces[0].Texture = {TextureReference::Source::Bundled, {}};
    document.Options.LightBothSides = bothSides;
    document.Surfaces[0].GridWidth = width;
    document.Surfaces[0].GridHeight = height;
    const SurfaceDocument& surface = document.Surfaces[0];
    return Example{name, title, document, t, surface.GridWidth, surface.GridHeight, bothSides};
}

// A further surface with the bundled texture: its expressions, limits and grid.
void AddSurface(Example& example, const Fields& f, int32_t width, int32_t height) {
    SurfaceDocument surface;
    surface.X = f.x;
    surface.Y = f.y;
    surface.Z = f.z;
    surface.RMin = f.rMin;
    surface.RMax = f.rMax;
    surface.SMin = f.sMin;
    surface.SMax = f.sMax;
    surface.GridWidth = width;
    surface.GridHeight = height;
    surface.Texture = {TextureReference::Source::Bundled, {}};
    example.Document.Surfaces.push_back(surface);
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

    // Surfaces that cross themselves, and scenes of several surfaces: drawn with the
    // depth test, so that the sheets show where they pass through each other.
    Example boy = Make(
        "boy", "Boy's surface",
        {"2.3*(1.4142*sqr(cos(s))*cos(2*r)+cos(r)*sin(2*s))/(2-1.4142*sin(3*r)*sin(2*s))-1.2",
         "2.3*(1.4142*sqr(cos(s))*sin(2*r)-sin(r)*sin(2*s))/(2-1.4142*sin(3*r)*sin(2*s))+0.3",
         "6.9*sqr(cos(s))/(2-1.4142*sin(3*r)*sin(2*s))-3.45", "0", "3.1416", "0", "3.1416", "30",
         "70"},
        true);
    boy.Document.Options.DepthTest = true;
    all.push_back(boy);
    Example roman = Make("roman", "Roman surface",
                         {"5.5*sin(2*r)*sqr(cos(s))", "5.5*sin(r)*sin(2*s)", "5.5*cos(r)*sin(2*s)", "0",
                          "3.1416", "-1.5708", "1.5708", "30", "25"},
                         true);
    roman.Document.Options.DepthTest = true;
    all.push_back(roman);
    // The bottle: a neck that bends round and passes through the side into the body.
    Example bottle = Make(
        "klein-bottle", "Klein bottle (bottle)",
        {"-0.3333*cos(r)*(3*cos(s)-30*sin(r)+90*sqr(sqr(cos(r)))*sin(r)"
         "-60*sqr(sqr(cos(r)))*sqr(cos(r))*sin(r)+5*cos(r)*cos(s)*sin(r))+0.4",
         "0.3333*(3+5*cos(r)*sin(r))*sin(s)",
         "0.1667*sin(r)*(3*cos(s)-3*sqr(cos(r))*cos(s)-48*sqr(sqr(cos(r)))*cos(s)"
         "+48*sqr(sqr(cos(r)))*sqr(cos(r))*cos(s)-60*sin(r)+5*cos(r)*cos(s)*sin(r)"
         "-5*cos(r)*sqr(cos(r))*cos(s)*sin(r)-80*sqr(sqr(cos(r)))*cos(r)*cos(s)*sin(r)"
         "+80*sqr(sqr(cos(r)))*sqr(cos(r))*cos(r)*cos(s)*sin(r))+5.25",
         "0", "3.1416", "0", "6.2832", "-60", "15", "-60", "30"},
        true);
    bottle.Document.Options.DepthTest = true;
    all.push_back(bottle);
    Example sphereTorus = Make("sphere-torus", "Sphere through a torus",
                               {"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)", "-3.14",
                                "3.14", "-3.14", "3.14"},
                               false);
    sphereTorus.Document.Options.DepthTest = true;
    AddSurface(sphereTorus,
               {"2.4*cos(s)*cos(r)+2", "2.4*sin(s)*cos(r)+3.46", "2.4*sin(r)+0.6", "-1.5708",
                "1.5708", "0", "6.2832"},
               200, 150);
    all.push_back(sphereTorus);
    // The saddle z = (x^2 - y^2)/4 and its tangent plane at (1.5, 0.5), which cuts it along
    // two straight lines.
    Example tangent = Make("tangent-plane", "Saddle with its tangent plane",
                           {"s", "r", "(s*s-r*r)/4", "-3.5", "3.5", "-3.5", "3.5", "60", "35",
                            "60", "50"},
                           true);
    tangent.Document.Options.DepthTest = true;
    AddSurface(tangent,
               {"1.5+s", "0.5+r", "0.75*(1.5+s)-0.25*(0.5+r)-0.5", "-1.8", "1.8", "-1.8", "1.8"},
               150, 150);
    all.push_back(tangent);
    // x^2 + y^2 - (z -+ 1)^2 = -5.76 about two centres, the light level, so both are lit
    // alike: the upper sheet and the lower one.
    Example hyperboloid = Make(
        "hyperboloid-2", "Hyperboloid of two sheets",
        {"1.2*(exp(r)-exp(-r))*cos(s)", "1.2*(exp(r)-exp(-r))*sin(s)", "1.2*(exp(r)+exp(-r))-1.4",
         "0", "1.35", "0", "6.2832", "60", "15", "30", "0"},
        true);
    hyperboloid.Document.Options.DepthTest = true;
    AddSurface(hyperboloid,
               {"1.2*(exp(r)-exp(-r))*sin(s)", "1.2*(exp(r)-exp(-r))*cos(s)",
                "-1.2*(exp(r)+exp(-r))+1.4", "0", "1.35", "0", "6.2832"},
               461, 304);
    all.push_back(hyperboloid);
    // Surfaces that show the colourings, the mesh lines and the parameters.
    // A function graph z = f(x, y) coloured by its height, with a line every tenth cell.
    Example graph = Make("graph", "Function graph coloured by height",
                         {"s", "r", "2*sin(r)*cos(s)", "-4", "4", "-4", "4", "60", "35", "60", "50"},
                         true, 160, 160);
    graph.Document.Surfaces[0].Colours.Source = ColourSource::Map;
    graph.Document.Surfaces[0].Colours.Map = ColourMapName::Viridis;
    graph.Document.Surfaces[0].Colours.By = ColourValue::Z;
    graph.Document.Surfaces[0].Mesh = MeshLines{10, Colour{30, 30, 30}};
    all.push_back(graph);
    // The torus with its tube's radius as a parameter, coloured round the tube by s on the
    // cyclic map.
    Example torus = Make("torus-tube", "Torus with a tube radius",
                         {"sin(r)*(4+tube*cos(s))", "cos(r)*(4+tube*cos(s))", "tube*sin(s)",
                          "-3.14", "3.14", "-3.14", "3.14"},
                         false);
    torus.Document.Surfaces[0].Colours.Source = ColourSource::Map;
    torus.Document.Surfaces[0].Colours.Map = ColourMapName::Twilight;
    torus.Document.Surfaces[0].Colours.By = ColourValue::S;
    torus.Document.Parameters = {SceneParameter{"tube", 2, 0.5, 3.5, 0.1}};
    all.push_back(torus);
    // A helicoid whose turns per unit of s are a parameter, coloured by the distance r
    // from its axis.
    Example helicoid = Make("helicoid-twist", "Helicoid with a twist",
                            {"r*cos(twist*s)", "r*sin(twist*s)", "0.6*s", "-4", "4", "-6.28",
                             "6.28"},
                            true);
    helicoid.Document.Surfaces[0].Colours.Source = ColourSource::Map;
    helicoid.Document.Surfaces[0].Colours.Map = ColourMapName::Plasma;
    helicoid.Document.Surfaces[0].Colours.By = ColourValue::R;
    helicoid.Document.Surfaces[0].Mesh = MeshLines{24, Colour{255, 255, 255}};
    helicoid.Document.Parameters = {SceneParameter{"twist", 1, 0, 3, 0.1}};
    all.push_back(helicoid);
    // The graph of 2 sin(r) cos(s) coloured by its Gaussian curvature
    // (f_rr f_ss - f_rs^2) / (1 + f_r^2 + f_s^2)^2, which runs from -4 to 4: saddles one way
    // round the diverging map's white middle, domes and hollows the other.
    Example curvature = Make(
        "curvature", "Surface coloured by curvature",
        {"s", "r", "2*sin(r)*cos(s)", "-4", "4", "-4", "4", "60", "35", "60", "50"}, true, 200,
        200);
    curvature.Document.Surfaces[0].Colours.Source = ColourSource::Map;
    curvature.Document.Surfaces[0].Colours.Map = ColourMapName::RdBu;
    curvature.Document.Surfaces[0].Colours.By = ColourValue::Expression;
    curvature.Document.Surfaces[0].Colours.Expression =
        "4*(sqr(sin(r)*cos(s))-sqr(cos(r)*sin(s)))/sqr(1+4*sqr(cos(r)*cos(s))+4*sqr(sin(r)*sin(s)))";
    curvature.Document.Surfaces[0].Colours.RangeGiven = true;
    curvature.Document.Surfaces[0].Colours.RangeMin = -4;
    curvature.Document.Surfaces[0].Colours.RangeMax = 4;
    all.push_back(curvature);
    return all;
}

}  // namespace

const std::vector<Example>& Examples() {
    static const std::vector<Example> all = MakeExamples();
    return all;
}

const Example* FindExample(const std::string& name) {
    for (const Example& example : Examples())
        if (name == example.Name) return &example;
    return nullptr;
}

Scene SceneOf(const Example& example) { return RenderSceneOf(example.Document); }

}  // namespace app
