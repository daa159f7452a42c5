#pragma once
// What the page asks of the scene model without changing it, as JSON texts: the examples
// and the options it offers, the top of the picture window the panel computes, the view's
// numbers a drag starts from, and a number written as the panel writes it. Documents come
// as scene file texts (core/scene/SceneJson.h).
#include <string>

namespace web {

// The examples whose scene file text holds their whole document, in the desktop's menu
// order: name and title of each.
std::string ExamplesJson();
// The options of a scene, in the desktop's menu order: the scene file's key and the menu's
// text of each.
std::string OptionsJson();
// The top of the picture window that follows x1, x2 and y1 on the square view, as the panel
// writes it: {"top"}, or {"error"} where the three are not numbers.
std::string TopOfWindowFor(const std::string& documentText);
// The view's and the light's numbers as Start reads them ("alfa_view", "beta_view", "dist",
// "alfa_light", "beta_light"), or {"error": box} as the desktop shows a field that is not a
// number: what a drag or the wheel starts from.
std::string ViewNumbersOf(const std::string& documentText);
// A number as the panel writes it after a drag, two decimals, as {"text"}.
std::string FieldText(double value);

}  // namespace web
