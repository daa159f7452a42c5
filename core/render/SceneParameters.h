#pragma once
// A scene's named parameters: their checks, the expressions with their values put in, and
// the one setter an animation or a slider changes a value through (t included).
#include <string>
#include <string_view>
#include <vector>

#include "core/render/Scene.h"

namespace app {

// Why the scene's parameters cannot be used, as a sentence naming the parameter; "" when
// they can. A name as graph3d::ParameterNameProblem allows, declared once (without case);
// a finite value; a finite range whose lower end is not above the upper; a finite step
// not below 0.
std::string SceneParameterProblem(const Scene& scene);

// An expression of the scene as it is compiled: text without its blanks, every declared
// parameter's name replaced by its value.
std::string ExpressionWithParameters(const Scene& scene, const std::string& text);

// Where a character of ExpressionWithParameters(scene, typed) stands in typed: the 1-based
// position of position (1-based, 0 for the text as a whole), for messages.
std::size_t TypedPosition(const Scene& scene, const std::string& typed, std::size_t position);

// The parameter called name (read without case, as the expressions read names) among
// parameters, or null.
SceneParameter* FindParameter(std::vector<SceneParameter>& parameters, std::string_view name);

// Sets the value of the parameter name (without case), or of the variable t for "t".
// False, with the scene unchanged, for a name the scene does not declare.
bool SetSceneValue(Scene& scene, std::string_view name, double value);

// The value of frame (0 to frames - 1) of an animation that sweeps a parameter, or t, from
// from to to in equal steps: from + (to - from) x frame / (frames - 1), from itself for a
// single frame. The animation over t has always swept t this way.
double SweepValue(double from, double to, int frame, int frames);

}  // namespace app
