/*
 * Turns render results and exceptions into the page's error boxes, JSON objects of a caption and a
 * text: the program's own messages go under "Error" as they stand, faults under the program's
 * title after platform::ErrorBoxText, and any explanation follows on a second line.
 */
#include "web/src/ErrorBox.h"

#include "core/render/Scene.h"
#include "core/scene/SceneJson.h"
#include "platform/base/NumberText.h"

namespace web {

namespace {

// The title of the desktop's unexpected-error box, and the caption of its own messages.
constexpr const char* kProgramTitle = "quorvane";
constexpr const char* kErrorCaption = "Error";

}  // namespace

nlohmann::json ErrorBox(const std::string& caption, const std::string& text) {
    return nlohmann::json{{"caption", caption}, {"text", text}};
}

nlohmann::json ErrorBoxOf(const app::RenderResult& result) {
    // An empty explanation adds no newline, so the box keeps a single line.
    const std::string secondLine = result.Explanation.empty() ? "" : "\n" + result.Explanation;
    switch (result.Error) {
        case app::RenderError::None: return nullptr;
        case app::RenderError::Message: return ErrorBox(kErrorCaption, result.ErrorText + secondLine);
        case app::RenderError::Fault:
            return ErrorBox(kProgramTitle, platform::ErrorBoxText(result.ErrorText) + secondLine);
    }
    // An Error outside the listed values also gives null.
    return nullptr;
}

nlohmann::json ErrorBoxOf(const std::exception& error) {
    if (dynamic_cast<const app::FieldError*>(&error) != nullptr ||
        dynamic_cast<const app::SceneFileError*>(&error) != nullptr)
        return ErrorBox(kErrorCaption, error.what());
    return ErrorBox(kProgramTitle, platform::ErrorBoxText(error.what()));
}

}  // namespace web
