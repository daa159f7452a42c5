/*
 * Runs the colouring section of a window for the surface selected in the session. The constructor
 * lays out its rows downward from top, wires each control's event and listens to the session.
 * Follow copies the selected surface's Colours and Mesh into the controls and enables only what
 * the chosen source uses. Every user change goes through Change: it commits the panel, edits a
 * copy of the surface, and makes one session step and a redraw only when the copy differs.
 * CommitFields checks the range and mesh texts before any change and raises platform::Error on bad
 * input.
 */
#include "desktop/ColouringView.h"

#include <string>
#include <string_view>
#include <vector>

#include "desktop/SliderSteps.h"
#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace app {

namespace {

// Step between rows: controls are kControlHeight (22) high, so 4 pixels separate one row from the
// next.
constexpr int32_t kLine = 26;
constexpr int32_t kControlHeight = 22;

// The items of the source and value choices, in the order of their enums.
const std::vector<std::string> kSourceItems = {"Texture", "One colour", "Colour map"};
// The choice handlers cast the picked index straight to the enum, so reordering either list
// changes what is stored.
const std::vector<std::string> kByItems = {"z", "r", "s", "c(r,s)"};

// Strips only spaces and tabs, from both ends; the result views text's characters, so text must
// outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number of a field; raises naming the field.
double ReadNumber(const char* field, const std::string& text) {
    int errorPos = 0;
    const std::string_view trimmed = Trimmed(text);
    // Blank text is rejected, not read as 0: the 0 only avoids calling TextToNumber on nothing.
    // Any nonzero errorPos left by TextToNumber also counts as not a number, and the message
    // quotes the untrimmed text.
    const double value = trimmed.empty() ? 0 : platform::TextToNumber(trimmed, errorPos);
    if (trimmed.empty() || errorPos != 0)
        throw platform::Error(std::string(field) + ": \"" + text + "\" is not a number");
    return value;
}

}  // namespace

platform::Bitmap24 ColourMapPreview(ColourMapName map, int32_t width, int32_t height) {
    platform::Bitmap24 picture(width, height);
    for (int32_t x = 0; x < width; ++x) {
        // t runs from 0 at the left column to 1 at the right: for width 64, column 0 gives 0,
        // column 32 about 0.508 and column 63 gives 1. A width of 1 avoids dividing by zero and
        // shows the map's start.
        const double t = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
        // One colour per column, worked out once and written down every row.
        const TexelColour colour = ColourAt(map, t);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;  // blue, green, red
            pixel[0] = colour.Blue;
            pixel[1] = colour.Green;
            pixel[2] = colour.Red;
        }
    }
    return picture;
}

ColouringView::ColouringView(platform::Ui& ui, platform::Window& window, Session& session,
                             SceneViewActions actions, int32_t top)
    : ui_(ui), session_(session), actions_(std::move(actions)) {
    // y moves 22 past the title, then kLine per row, so the mesh row sits at top + 126 and its
    // controls reach top + 148, inside kHeight.
    int32_t y = top;
    Title = window.AddLabel("ColouringTitle", {8, y, 384, 18}, "Colours of surface 1");
    y += 22;
    SourceChoice = window.AddChoiceBox("ColouringChoice", {8, y, 130, kControlHeight});
    SourceChoice->SetItems(kSourceItems);
    SolidButton = window.AddButton("SolidColourButton", {146, y, 90, kControlHeight}, "Colour...");
    SolidSwatch = window.AddImage("SolidColourSwatch", {242, y + 2, 40, kControlHeight - 4});
    y += kLine;
    MapChoice = window.AddChoiceBox("ColourMapChoice", {8, y, 180, kControlHeight});
    std::vector<std::string> maps;
    for (int k = 0; k < kColourMapCount; ++k)
        maps.push_back(ColourMapText(static_cast<ColourMapName>(k)));
    MapChoice->SetItems(maps);
    // Each map's item gets its own preview at kPreviewWidth by kPreviewHeight (64 by 12).
    for (int k = 0; k < kColourMapCount; ++k)
        MapChoice->SetItemPicture(k, ColourMapPreview(static_cast<ColourMapName>(k),
                                                      kPreviewWidth, kPreviewHeight));
    window.AddLabel("ColourByLabel", {196, y, 20, kControlHeight}, "by");
    ByChoice = window.AddChoiceBox("ColourByChoice", {218, y, 90, kControlHeight});
    ByChoice->SetItems(kByItems);
    y += kLine;
    window.AddLabel("ColourExpressionLabel", {8, y, 50, kControlHeight}, "c(r,s) =");
    ExpressionEdit = window.AddEdit("ColourExpressionEdit", {62, y, 330, kControlHeight}, "");
    y += kLine;
    window.AddLabel("ColourRangeLabel", {8, y, 50, kControlHeight}, "Range");
    RangeMinEdit = window.AddEdit("ColourRangeMinEdit", {62, y, 70, kControlHeight}, "");
    RangeMaxEdit = window.AddEdit("ColourRangeMaxEdit", {138, y, 70, kControlHeight}, "");
    window.AddLabel("ColourRangeNote", {214, y, 178, kControlHeight}, "both empty: over the grid");
    y += kLine;
    window.AddLabel("MeshLinesLabel", {8, y, 100, kControlHeight}, "Mesh lines every");
    MeshEveryEdit = window.AddEdit("MeshEveryEdit", {110, y, 50, kControlHeight}, "0");
    window.AddLabel("MeshCellsLabel", {166, y, 90, kControlHeight}, "cells (0: none)");
    MeshColourButton = window.AddButton("MeshColourButton", {258, y, 88, kControlHeight}, "Line Colour...");
    MeshSwatch = window.AddImage("MeshColourSwatch", {352, y + 2, 40, kControlHeight - 4});

    // A source picked here only switches what Follow enables; the other colour settings stay in
    // the document.
    SourceChoice->SetOnChange([this](int32_t index) {
        Change([&](SurfaceDocument& surface) {
            surface.Colours.Source = static_cast<ColourSource>(index);
        });
    });
    MapChoice->SetOnChange([this](int32_t index) {
        Change([&](SurfaceDocument& surface) {
            surface.Colours.Map = static_cast<ColourMapName>(index);
        });
    });
    ByChoice->SetOnChange([this](int32_t index) {
        // The expression typed with the choice counts too.
        const std::string expression = ExpressionEdit->Text();
        Change([&](SurfaceDocument& surface) {
            surface.Colours.By = static_cast<ColourValue>(index);
            surface.Colours.Expression = expression;
        });
    });
    SolidButton->SetOnClick([this] { ChooseSolidColour(); });
    MeshColourButton->SetOnClick([this] { ChooseMeshColour(); });
    // Leaving any one of the four fields commits all four together; an error raised by
    // CommitFields leaves that handler.
    for (platform::EditField* field : {ExpressionEdit, RangeMinEdit, RangeMaxEdit, MeshEveryEdit})
        field->SetOnExit([this] { CommitFields(); });
    // Follow runs once here so the controls show the current surface without waiting for a change.
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    Follow(kDocumentChanged | kSelectionChanged);
}

// After this the session no longer calls Follow on a view that is gone.
ColouringView::~ColouringView() { session_.Unlisten(listener_); }

void ColouringView::Paint(platform::ImageControl& swatch, platform::Bitmap24& picture, Colour colour) {
    // The picture is sized to the swatch's own geometry so the colour fills it, and the swatch is
    // given the member picture's address.
    const platform::Rect place = swatch.Geometry();
    picture.SetSize(place.width, place.height);
    picture.Fill(colour.Red, colour.Green, colour.Blue);
    swatch.SetPicture(&picture);
}

void ColouringView::Follow(unsigned changes) {
    // Texture changes and the like leave this section as it is.
    if (!(changes & (kDocumentChanged | kSelectionChanged))) return;
    const std::size_t selected = session_.SelectedSurface();
    // at() raises if the selection lies past the document's surfaces.
    const SurfaceDocument& surface = session_.Document().Surfaces.at(selected);
    const Colouring& colours = surface.Colours;
    const std::string title = "Colours of surface " + std::to_string(selected + 1);
    if (Title->Caption() != title) Title->SetCaption(title);
    SourceChoice->SetCurrent(static_cast<int32_t>(colours.Source));
    MapChoice->SetCurrent(static_cast<int32_t>(colours.Map));
    ByChoice->SetCurrent(static_cast<int32_t>(colours.By));
    // Only a field whose text differs is rewritten, so a field being typed in keeps its place.
    auto show = [](platform::EditField& field, const std::string& text) {
        if (field.Text() != text) field.SetText(text);
    };
    show(*ExpressionEdit, colours.Expression);
    // With no range given both boxes are empty; otherwise they show ShortNumberText of the stored
    // ends, the same text CommitFields compares against.
    show(*RangeMinEdit, colours.RangeGiven ? ShortNumberText(colours.RangeMin) : "");
    show(*RangeMaxEdit, colours.RangeGiven ? ShortNumberText(colours.RangeMax) : "");
    show(*MeshEveryEdit, std::to_string(surface.Mesh.Every));
    Paint(*SolidSwatch, solidPicture_, colours.Solid);
    Paint(*MeshSwatch, meshPicture_, surface.Mesh.LineColour);
    // Only what the chosen colouring uses takes input.
    const bool solid = colours.Source == ColourSource::Solid;
    const bool map = colours.Source == ColourSource::Map;
    SolidButton->SetEnabled(solid);
    MapChoice->SetEnabled(map);
    ByChoice->SetEnabled(map);
    // The expression takes input only for a colour map by c(r,s).
    ExpressionEdit->SetEnabled(map && colours.By == ColourValue::Expression);
    RangeMinEdit->SetEnabled(map);
    RangeMaxEdit->SetEnabled(map);
}

void ColouringView::Change(const std::function<void(SurfaceDocument&)>& change) {
    // Committing the panel first makes its typed text a step of its own, and the copy below then
    // starts from the committed document.
    actions_.CommitPanel();
    const std::size_t selected = session_.SelectedSurface();
    SurfaceDocument changed = session_.Document().Surfaces.at(selected);
    change(changed);
    // An unchanged copy, for example the source picked again, makes no step and no redraw.
    if (changed == session_.Document().Surfaces.at(selected)) return;
    // The whole surface is replaced in one edit, so Undo brings back every setting the change
    // touched.
    session_.Edit([&](SceneDocument& document) { document.Surfaces.at(selected) = changed; });
    actions_.Redraw();
}

void ColouringView::CommitFields() {
    const std::string minText(Trimmed(RangeMinEdit->Text()));
    const std::string maxText(Trimmed(RangeMaxEdit->Text()));
    // Either box filled counts as a range, and then both must be: "2" with an empty box raises.
    const bool rangeGiven = !minText.empty() || !maxText.empty();
    double low = 0;
    double high = 1;
    if (rangeGiven) {
        if (minText.empty() || maxText.empty())
            throw platform::Error("Colour range: give both ends, or leave both empty for the grid's range");
        low = ReadNumber("Colour range, lower end", minText);
        high = ReadNumber("Colour range, upper end", maxText);
        // Equal ends are rejected: 2 to 2 raises, as does 3 to 1.
        if (!(low < high))
            throw platform::Error("Colour range: the lower end must be below the upper end");
    }
    const std::string everyText(Trimmed(MeshEveryEdit->Text()));
    const double every = ReadNumber("Mesh lines every", everyText);
    // The range test comes first, so the cast only sees values within 0 to kMostMeshEvery; 3.5
    // fails as it differs from its cast 3.
    if (every < 0 || every > kMostMeshEvery || every != static_cast<int32_t>(every))
        throw platform::Error("Mesh lines every: \"" + MeshEveryEdit->Text() +
                              "\" is not a whole number from 0 to " + std::to_string(kMostMeshEvery));
    // All checks are done before Change, so an error leaves the document and undo history
    // untouched.
    const std::string expression = ExpressionEdit->Text();
    Change([&](SurfaceDocument& surface) {
        surface.Colours.Expression = expression;
        // A range typed again as it is shown keeps the numbers it stands for.
        surface.Colours.RangeGiven = rangeGiven;
        // A stored end whose ShortNumberText is shorter than its value keeps its full value when
        // its text is left as shown, instead of being replaced by the shorter number read back.
        if (rangeGiven && !(ShortNumberText(surface.Colours.RangeMin) == minText &&
                            ShortNumberText(surface.Colours.RangeMax) == maxText)) {
            surface.Colours.RangeMin = low;
            surface.Colours.RangeMax = high;
        }
        surface.Mesh.Every = static_cast<int32_t>(every);
    });
}

// Cancelling the dialog changes nothing.
void ColouringView::ChooseSolidColour() {
    const Colour now = session_.Document().Surfaces.at(session_.SelectedSurface()).Colours.Solid;
    platform::Rgb chosen;
    if (!ui_.ChooseColour(platform::Rgb{now.Red, now.Green, now.Blue}, chosen)) return;
    Change([&](SurfaceDocument& surface) {
        // Choosing a colour also makes the one colour the surface's source.
        surface.Colours.Source = ColourSource::Solid;
        surface.Colours.Solid = Colour{chosen.red, chosen.green, chosen.blue};
    });
}

void ColouringView::ChooseMeshColour() {
    const Colour now = session_.Document().Surfaces.at(session_.SelectedSurface()).Mesh.LineColour;
    platform::Rgb chosen;
    if (!ui_.ChooseColour(platform::Rgb{now.Red, now.Green, now.Blue}, chosen)) return;
    Change([&](SurfaceDocument& surface) {
        // The mesh colour leaves the colouring source as it is.
        surface.Mesh.LineColour = Colour{chosen.red, chosen.green, chosen.blue};
    });
}

}  // namespace app
