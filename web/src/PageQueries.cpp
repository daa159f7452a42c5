/*
 * Answers the page's questions that leave the scene model unchanged, each as a dumped JSON text: a
 * function parses the document text against kFilesFolder where it needs one, computes its answer,
 * and the two that parse catch any exception into an "error" member.
 */
#include "web/src/PageQueries.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "core/render/Examples.h"
#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"
#include "platform/base/NumberText.h"
#include "web/src/ErrorBox.h"
#include "web/src/TextureShelf.h"

namespace web {

namespace {
using json = nlohmann::json;
}  // namespace

std::string ExamplesJson() {
    json all = json::array();
    // The page hands documents about as scene file texts: an example is offered once that
    // text holds all of it (the colourings and mesh lines are not in the file yet).
    for (const app::Example& example : app::Examples())
        if (app::ParseSceneDocument(app::SceneDocumentText(example.Document, kFilesFolder),
                                    kFilesFolder) == example.Document)
            all.push_back({{"name", example.Name}, {"title", example.Title}});
    // An array of {"name", "title"} objects; "[]" when no example survives the round trip.
    return all.dump();
}

std::string OptionsJson() {
    json all = json::array();
    for (const app::SceneOptionInfo& option : app::kSceneOptions)
        all.push_back({{"key", option.Key}, {"text", option.MenuText}});
    return all.dump();
}

std::string TopOfWindowFor(const std::string& documentText) {
    try {
        const app::SceneDocument document = app::ParseSceneDocument(documentText, kFilesFolder);
        // The shown picture is square, so kShownPictureSize is passed as both width and height.
        return json{{"top", app::TopOfWindowText(app::TextsOf(document), app::kShownPictureSize,
                                                 app::kShownPictureSize)}}
            .dump();
    } catch (const std::exception& e) {
        // Here "error" holds the bare exception text, whereas ViewNumbersOf wraps its failure in
        // an error box.
        return json{{"error", e.what()}}.dump();
    }
}

std::string ViewNumbersOf(const std::string& documentText) {
    try {
        const app::Scene scene =
            app::RenderSceneOf(app::ParseSceneDocument(documentText, kFilesFolder));
        // The numbers come from the render scene built from the document, as JSON numbers under
        // the keys shown.
        return json{{"alfa_view", scene.AlfaView}, {"beta_view", scene.BetaView},
                    {"dist", scene.Dist}, {"alfa_light", scene.AlfaLight},
                    {"beta_light", scene.BetaLight}}
            .dump();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string FieldText(double value) { return json{{"text", platform::NumberToText(value)}}.dump(); }

}  // namespace web
