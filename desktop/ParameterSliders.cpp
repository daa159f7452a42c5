/*
 * Keeps a paged set of slider rows in step with the session document's parameters. Those
 * parameters change from the sliders, the remove buttons and the fields that add one. Each edit
 * goes through session_.Edit, and the controls are refreshed by Follow, which the constructor
 * subscribes to the session and TurnPage calls directly. Rows are created on demand, then only
 * hidden and reused; row k always shows parameter first_ + k, so turning a page only moves first_.
 * Place sets out the paging note, its buttons and the new-parameter fields under the shown rows,
 * and sizes the window to end under them.
 */
#include "desktop/ParameterSliders.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "desktop/SliderSteps.h"
#include "core/render/SceneParameters.h"
#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace app {

namespace {

// Rows are 26 pixels apart and their controls 22 high, leaving a gap of 4.
constexpr int32_t kRowHeight = 26;
constexpr int32_t kParameterControlHeight = 22;
// The title line, the rows, the note of rows not shown, the fields' titles and the fields.
constexpr int32_t kTitleHeight = 22;

// A typed number of the new parameter's fields; raises with the field's name.
double ReadParameterNumber(const std::string& what, const std::string& text) {
    // Spaces and tabs at both ends are dropped, so "  0.5 " reads as 0.5.
    std::string_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
        trimmed.remove_suffix(1);
    int errorPos = 0;
    // Empty text is refused without parsing; the 0 is only filler for the refused case.
    const double value = trimmed.empty() ? 0 : platform::TextToNumber(trimmed, errorPos);
    if (trimmed.empty() || errorPos != 0)
        throw platform::Error("New parameter: the " + what + " \"" + text + "\" is not a number");
    return value;
}

// Names count from 1: row 0's slider is "ParameterSlider1".
std::string Numbered(const char* name, std::size_t index) {
    return name + std::to_string(index + 1);
}

}  // namespace

ParameterSliders::ParameterSliders(platform::Window& window, Session& session,
                                   SceneViewActions actions, int32_t top)
    : window_(window), session_(session), actions_(std::move(actions)), top_(top) {
    // Every control starts at top_; Place moves them once the number of shown rows is known.
    title_ = window_.AddLabel("ParametersTitle", {8, top_, 300, 20}, "Parameters");
    more_ = window_.AddLabel("ParametersNotShown", {8, top_, 280, 20}, "");
    // The note and the paging buttons stay hidden until there are more parameters than one page
    // holds.
    more_->SetVisible(false);
    PreviousButton = window_.AddButton("PreviousParametersButton", {296, top_, 46, 20}, "<");
    NextButton = window_.AddButton("NextParametersButton", {346, top_, 46, 20}, ">");
    PreviousButton->SetOnClick([this] { TurnPage(-1); });
    NextButton->SetOnClick([this] { TurnPage(1); });
    PreviousButton->SetVisible(false);
    NextButton->SetVisible(false);
    fieldTitles_ = window_.AddLabel("NewParameterTitles", {8, top_, 384, 18},
                                    "New: name, value, from, to, step (0: any value)");
    NewName = window_.AddEdit("NewParameterName", {8, top_, 70, kParameterControlHeight}, "");
    NewValue = window_.AddEdit("NewParameterValue", {82, top_, 60, kParameterControlHeight}, "1");
    NewMin = window_.AddEdit("NewParameterMin", {146, top_, 60, kParameterControlHeight}, "0");
    NewMax = window_.AddEdit("NewParameterMax", {210, top_, 60, kParameterControlHeight}, "2");
    NewStep = window_.AddEdit("NewParameterStep", {274, top_, 50, kParameterControlHeight}, "0.1");
    AddButton = window_.AddButton("AddParameterButton", {330, top_, 62, kParameterControlHeight}, "Add");
    AddButton->SetOnClick([this] { AddFromFields(); });
    // Follow is subscribed first and then called once, so the rows show the document as it already
    // is.
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    Follow(kDocumentChanged);
}

// Unsubscribed here so no change reaches a destroyed object.
ParameterSliders::~ParameterSliders() { session_.Unlisten(listener_); }

ParameterSliders::Row& ParameterSliders::RowAt(std::size_t index) {
    while (rows_.size() <= index) {
        const std::size_t k = rows_.size();
        // Each row's y is fixed by its index: with top_ 100, row 2 sits at 100 + 22 + 2 * 26 =
        // 174.
        const int32_t y = top_ + kTitleHeight + static_cast<int32_t>(k) * kRowHeight;
        Row row;
        row.Name = window_.AddLabel(Numbered("ParameterName", k), {8, y, 64, kParameterControlHeight}, "");
        row.Slider = window_.AddSlider(Numbered("ParameterSlider", k), {76, y, 220, kParameterControlHeight});
        row.Value = window_.AddLabel(Numbered("ParameterValue", k), {302, y, 60, kParameterControlHeight}, "");
        row.Remove = window_.AddButton(Numbered("RemoveParameterButton", k),
                                       {366, y, 26, kParameterControlHeight}, "x");
        // Press and release mark the start and end of a drag as one gesture in the session.
        row.Slider->SetOnPress([this] { session_.BeginGesture(); });
        row.Slider->SetOnRelease([this] { session_.EndGesture(); });
        // A row shows the parameter at its place on the page shown.
        row.Slider->SetOnChange([this, k](int32_t position) { Moved(first_ + k, position); });
        // k is fixed per row but first_ is read at the click, so the same row removes a different
        // parameter on another page.
        row.Remove->SetOnClick([this, k] { Remove(first_ + k); });
        rows_.push_back(row);
    }
    return rows_[index];
}

void ParameterSliders::Place(std::size_t shownRows) {
    // The layout is redone only when the number of shown rows changes, or when Follow resets
    // placedRows_ to force it.
    if (shownRows == placedRows_) return;
    placedRows_ = shownRows;
    int32_t y = top_ + kTitleHeight + static_cast<int32_t>(shownRows) * kRowHeight;
    more_->SetGeometry({8, y, 280, 20});
    PreviousButton->SetGeometry({296, y, 46, 20});
    NextButton->SetGeometry({346, y, 46, 20});
    // The note takes a line only when visible, pushing the fields down by 22.
    if (more_->IsVisible()) y += kTitleHeight;
    // The fields that add a parameter sit under the rows; the window ends under them.
    fieldTitles_->SetGeometry({8, y + 4, 384, 18});
    y += kTitleHeight + 2;
    const std::pair<platform::Control*, platform::Rect> fields[] = {
        {NewName, {8, y, 70, kParameterControlHeight}},   {NewValue, {82, y, 60, kParameterControlHeight}},
        {NewMin, {146, y, 60, kParameterControlHeight}},  {NewMax, {210, y, 60, kParameterControlHeight}},
        {NewStep, {274, y, 50, kParameterControlHeight}}, {AddButton, {330, y, 62, kParameterControlHeight}},
    };
    for (const auto& [control, place] : fields) control->SetGeometry(place);
    // With top_ 100, 3 rows and no note: y is 200, the titles sit at 204, the fields at 224, and
    // the window is 224 + 22 + 8 = 254 high.
    window_.SetClientSize(kWidth, y + kParameterControlHeight + 8);
}

void ParameterSliders::Follow(unsigned changes) {
    // Only document changes matter here; other change kinds are ignored.
    if (!(changes & kDocumentChanged)) return;
    const auto& parameters = session_.Document().Parameters;
    // The page stays within the parameters when some go.
    while (first_ > 0 && first_ >= parameters.size()) first_ -= kMostRows;
    const std::size_t shown = std::min(parameters.size() - first_, kMostRows);
    for (std::size_t k = 0; k < shown; ++k) {
        const SceneParameter& parameter = parameters[first_ + k];
        Row& row = RowAt(k);
        for (platform::Control* control :
             std::initializer_list<platform::Control*>{row.Name, row.Slider, row.Value, row.Remove})
            control->SetVisible(true);
        // Each caption, range and value is set only when it differs, so unchanged rows are left
        // untouched.
        if (row.Name->Caption() != parameter.Name) row.Name->SetCaption(parameter.Name);
        const std::string value = ShortNumberText(parameter.Value);
        if (row.Value->Caption() != value) row.Value->SetCaption(value);
        // Set quietly: a slider being dragged shows where the document is.
        const int32_t last = LastSliderPosition(parameter);
        // The range is set before the value, so the new position fits it.
        if (row.Slider->Maximum() != last || row.Slider->Minimum() != 0) row.Slider->SetRange(0, last);
        const int32_t position = SliderPositionOf(parameter);
        if (row.Slider->Value() != position) row.Slider->SetValue(position);
    }
    // Rows past the shown ones are hidden, not destroyed, and reused when parameters return.
    for (std::size_t k = shown; k < rows_.size(); ++k)
        for (platform::Control* control : std::initializer_list<platform::Control*>{
                 rows_[k].Name, rows_[k].Slider, rows_[k].Value, rows_[k].Remove})
            control->SetVisible(false);
    // More than a page: which ones are shown, and the buttons that turn the pages.
    const bool paged = parameters.size() > kMostRows;
    // Counted from 1: first_ 0 with 5 shown reads "Parameters 1 to 5 of ...".
    if (paged)
        more_->SetCaption("Parameters " + std::to_string(first_ + 1) + " to " +
                          std::to_string(first_ + shown) + " of " +
                          std::to_string(parameters.size()));
    PreviousButton->SetEnabled(first_ > 0);
    NextButton->SetEnabled(first_ + kMostRows < parameters.size());
    if (more_->IsVisible() != paged) {
        more_->SetVisible(paged);
        PreviousButton->SetVisible(paged);
        NextButton->SetVisible(paged);
        // The note appearing or going moves the fields by a line, so Place must lay them out again
        // even for the same row count.
        placedRows_ = static_cast<std::size_t>(-1);
    }
    Place(shown);
}

void ParameterSliders::TurnPage(int direction) {
    const std::size_t count = session_.Document().Parameters.size();
    // Turning past either end does nothing; Follow is called directly because the document did not
    // change.
    if (direction < 0 && first_ >= kMostRows) first_ -= kMostRows;
    if (direction > 0 && first_ + kMostRows < count) first_ += kMostRows;
    Follow(kDocumentChanged);
}

void ParameterSliders::Moved(std::size_t index, int32_t position) {
    const auto& parameters = session_.Document().Parameters;
    // A row can fire for an index the document no longer holds; that is ignored.
    if (index >= parameters.size()) return;
    const double value = SliderValueAt(parameters[index], position);
    // A position that maps to the current value makes no edit and no redraw.
    if (value == parameters[index].Value) return;
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) { document.Parameters.at(index).Value = value; });
    // A field of the panel that is no number ends the drag's step here (its box has taken
    // the pointer, so the slider's release may never come).
    if (!actions_.Redraw()) session_.EndGesture();
}

void ParameterSliders::Remove(std::size_t index) {
    // An index past the list is ignored, as in Moved.
    if (index >= session_.Document().Parameters.size()) return;
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) {
        document.Parameters.erase(document.Parameters.begin() + static_cast<std::ptrdiff_t>(index));
    });
    actions_.Redraw();
}

void ParameterSliders::AddFromFields() {
    SceneParameter parameter;
    parameter.Name = NewName->Text();
    while (!parameter.Name.empty() && parameter.Name.back() == ' ') parameter.Name.pop_back();
    while (!parameter.Name.empty() && parameter.Name.front() == ' ') parameter.Name.erase(0, 1);
    if (parameter.Name.empty()) throw platform::Error("New parameter: type its name first");
    // All four numbers are read before the count check, so an unreadable field is reported first.
    parameter.Value = ReadParameterNumber("value", NewValue->Text());
    parameter.Min = ReadParameterNumber("lower end", NewMin->Text());
    parameter.Max = ReadParameterNumber("upper end", NewMax->Text());
    parameter.Step = ReadParameterNumber("step", NewStep->Text());
    if (session_.Document().Parameters.size() >= kMaxParameters)
        throw platform::Error("A scene holds at most " + std::to_string(kMaxParameters) +
                              " parameters");
    // The render's own checks, with the parameters already declared: a name the expressions
    // cannot use or one declared twice, a range upside down, a step below 0.
    Scene check;
    // A scene holding only the existing parameters plus the new one is enough for the name,
    // duplicate, range and step checks.
    check.Parameters.assign(session_.Document().Parameters.begin(),
                            session_.Document().Parameters.end());
    check.Parameters.push_back(parameter);
    const std::string problem = SceneParameterProblem(check);
    if (!problem.empty()) throw platform::Error(problem);
    // A value equal to either end is accepted; this runs after the problem check, so an
    // upside-down range is reported there first.
    if (parameter.Value < parameter.Min || parameter.Value > parameter.Max)
        throw platform::Error("Parameter \"" + parameter.Name + "\": the value " +
                              ShortNumberText(parameter.Value) + " lies outside " +
                              ShortNumberText(parameter.Min) + " to " +
                              ShortNumberText(parameter.Max));
    actions_.CommitPanel();
    session_.Edit([&](SceneDocument& document) { document.Parameters.push_back(parameter); });
    // Only the name is cleared; the number fields keep what was typed.
    NewName->SetText("");
    actions_.Redraw();
}

}  // namespace app
