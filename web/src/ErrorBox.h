#pragma once
// The page's error box as the desktop shows it: a caption and the text, whose first line is
// the message and whose second, where there is one, the English line.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/render/Render.h"

namespace web {

// {"caption", "text"}
nlohmann::json ErrorBox(const std::string& caption, const std::string& text);
// The box of a render's error, or null for none: its own message under "Error", a fault
// under the program's title; the English line below.
nlohmann::json ErrorBoxOf(const app::RenderResult& result);
// The box of an exception raised while reading a scene or its fields: a field that is not
// a number or a scene that cannot be read under "Error", any other fault under the
// program's title.
nlohmann::json ErrorBoxOf(const std::exception& error);

}  // namespace web
