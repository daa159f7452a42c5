#pragma once
// What the desktop's views of the scene's parts (surfaces, colours, parameters) ask of the
// rest of the program besides the session: they change the document through the session and
// then ask for these.
#include <functional>
#include <string>

namespace app {

struct SceneViewActions {
    // What the user typed in the control panel becomes part of the document first, so that
    // it is neither lost nor taken for another surface's.
    std::function<void()> CommitPanel;
    // The picture is drawn again from the document, as after a change of the view: the
    // newest request wins while one is drawn. Does nothing before a picture can be drawn.
    // False when a field of the panel is no number (its box has been shown).
    std::function<bool()> Redraw;
    // The folder the open dialogs start in; empty for the toolkit's own choice.
    std::function<std::string()> DialogFolder;
};

}  // namespace app
