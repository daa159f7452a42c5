#pragma once
// The scene's named parameters as rows of a window: each row its name, a slider over the
// parameter's range in its steps, the value and a button that removes it; below them the
// fields and the button that add one. A drag of a slider is one gesture of the session (one
// step of Undo) and draws the picture after every move, as a drag of the view does. The rows
// follow the session's document; they keep nothing of their own.
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/SceneViewActions.h"
#include "core/scene/Session.h"
#include "platform/ui/Ui.h"

namespace app {

class ParameterSliders {
public:
    // Lays the rows out in window from top down, kWidth wide; the window's client height
    // is set to hold them (below top) each time their number changes.
    ParameterSliders(platform::Window& window, Session& session, SceneViewActions actions,
                     int32_t top);
    ~ParameterSliders();
    ParameterSliders(const ParameterSliders&) = delete;
    ParameterSliders& operator=(const ParameterSliders&) = delete;

    static constexpr int32_t kWidth = 400;
    // The rows shown at once; a scene with more shows them a page at a time, with which
    // ones are shown and the buttons that turn the pages under the rows.
    static constexpr std::size_t kMostRows = 16;

    // Adds the parameter the fields below the rows describe: a name the expressions can use
    // (not r, s, t, pi or a function, not declared already) and numbers, the value within
    // the range. Raises platform::Error with a message that says what is wrong, leaving the
    // document as it was.
    void AddFromFields();

    // The controls, by row (objectNames "ParameterName1", "ParameterSlider1", ...).
    struct Row {
        platform::Label* Name = nullptr;
        platform::Slider* Slider = nullptr;
        platform::Label* Value = nullptr;
        platform::Button* Remove = nullptr;
    };
    const std::vector<Row>& Rows() const { return rows_; }
    platform::EditField* NewName = nullptr;
    platform::EditField* NewValue = nullptr;
    platform::EditField* NewMin = nullptr;
    platform::EditField* NewMax = nullptr;
    platform::EditField* NewStep = nullptr;
    platform::Button* AddButton = nullptr;
    platform::Button* PreviousButton = nullptr;
    platform::Button* NextButton = nullptr;
    // The first parameter of the page shown, counted from 0.
    std::size_t FirstShown() const { return first_; }

private:
    void Follow(unsigned changes);
    // Makes the row of index, or shows it again.
    Row& RowAt(std::size_t index);
    void Place(std::size_t shownRows);
    void Moved(std::size_t index, int32_t position);
    void Remove(std::size_t index);
    // Shows the page before (direction -1) or after (+1) the one shown.
    void TurnPage(int direction);

    platform::Window& window_;
    Session& session_;
    SceneViewActions actions_;
    int32_t top_;
    int listener_ = 0;
    std::vector<Row> rows_;
    platform::Label* title_ = nullptr;
    platform::Label* more_ = nullptr;
    platform::Label* fieldTitles_ = nullptr;
    std::size_t placedRows_ = static_cast<std::size_t>(-1);
    std::size_t first_ = 0;
};

}  // namespace app
