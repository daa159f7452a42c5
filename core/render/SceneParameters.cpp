/*
 * Checks and applies a scene's named parameters. Names compare without ASCII case through
 * SameName, which the duplicate check, FindParameter and SetSceneValue share.
 * ExpressionWithParameters and TypedPosition strip blanks and substitute values in the same way,
 * so a position in the compiled text maps back to the typed one. SweepValue gives an animation's
 * frame values, which go into the scene through SetSceneValue.
 */
#include "core/render/SceneParameters.h"

#include <cmath>
#include <vector>

#include "core/expression/Expression.h"
#include "core/expression/ExpressionParameters.h"

namespace app {

namespace {

// Only A to Z are folded, so "Ab" equals "aB"; any other byte must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[k]) != lower(b[k])) return false;
    }
    return true;
}

std::vector<graph3d::NamedValue> NamedValues(const Scene& scene) {
    std::vector<graph3d::NamedValue> values;
    values.reserve(scene.Parameters.size());
    for (const SceneParameter& parameter : scene.Parameters)
        values.push_back(graph3d::NamedValue{parameter.Name, parameter.Value});
    return values;
}

}  // namespace

std::string SceneParameterProblem(const Scene& scene) {
    const std::vector<SceneParameter>& parameters = scene.Parameters;
    // The first problem found ends the check: each parameter is checked fully before the next one.
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const SceneParameter& parameter = parameters[k];
        // A name problem is returned as graph3d words it, without the quoted prefix.
        std::string problem = graph3d::ParameterNameProblem(parameter.Name);
        if (!problem.empty()) return problem;
        const std::string quoted = "Parameter \"" + parameter.Name + "\": ";
        // Each parameter is compared only with the ones before it, so the later of two same names
        // is the one reported.
        for (std::size_t before = 0; before < k; ++before)
            if (SameName(parameters[before].Name, parameter.Name))
                return quoted + "declared twice (names are read without case)";
        if (!std::isfinite(parameter.Value)) return quoted + "the value is not a finite number";
        // Min equal to Max passes, giving a range of one value.
        if (!std::isfinite(parameter.Min) || !std::isfinite(parameter.Max) ||
            parameter.Min > parameter.Max)
            return quoted + "the range needs finite ends, the lower not above the upper";
        if (!std::isfinite(parameter.Step) || parameter.Step < 0)
            return quoted + "the step must be a finite number not below 0";
    }
    return {};
}

std::string ExpressionWithParameters(const Scene& scene, const std::string& text) {
    const std::string bare = graph3d::RemoveBlanks(text);
    // With no parameters, only the blanks are removed.
    if (scene.Parameters.empty()) return bare;
    const std::vector<graph3d::NamedValue> values = NamedValues(scene);
    return graph3d::SubstituteParameters(bare, values);
}

std::size_t TypedPosition(const Scene& scene, const std::string& typed, std::size_t position) {
    // Position 0 stands for the text as a whole and is returned unchanged.
    if (position == 0 || scene.Parameters.empty()) return position;
    const std::string bare = graph3d::RemoveBlanks(typed);
    const std::vector<graph3d::NamedValue> values = NamedValues(scene);
    std::vector<std::size_t> origins;
    const std::string substituted = graph3d::SubstituteParameters(bare, values, &origins);
    // The position in the text without blanks, then the same character in the typed text.
    const std::size_t inBare = position - 1 < origins.size() ? origins[position - 1] : bare.size();
    std::size_t seen = 0;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        if (typed[k] == ' ' || typed[k] == '\t') continue;
        if (seen == inBare) return k + 1;
        ++seen;
    }
    return typed.size() + 1;
}

SceneParameter* FindParameter(std::vector<SceneParameter>& parameters, std::string_view name) {
    for (SceneParameter& parameter : parameters)
        if (SameName(parameter.Name, name)) return &parameter;
    return nullptr;
}

bool SetSceneValue(Scene& scene, std::string_view name, double value) {
    if (SceneParameter* parameter = FindParameter(scene.Parameters, name)) {
        parameter->Value = value;
        return true;
    }
    // The parameter lookup comes first, so a declared parameter matching "t" takes the value
    // instead of scene.T.
    if (SameName(name, "t")) {
        scene.T = value;
        return true;
    }
    return false;
}

double SweepValue(double from, double to, int frame, int frames) {
    // One frame or fewer returns from, which also avoids dividing by zero. For example, 0 to 1
    // over 5 frames gives 0.5 at frame 2.
    if (frames <= 1) return from;
    return from + (to - from) * frame / (frames - 1);
}

}  // namespace app
