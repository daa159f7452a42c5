#pragma once
// The colours of the surface the control panel edits: its texture (the default), one
// colour chosen in the colour dialog, or a colour map (picked from a list that shows each
// map) over z, r, s or an expression c(r,s), with an optional range; and its mesh lines,
// every k cells in a chosen colour. Follows the session's document and selection.
#include <array>
#include <cstdint>

#include "desktop/SceneViewActions.h"
#include "core/render/ColourMap.h"
#include "core/scene/Session.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

// A colour map as a small picture: its colours from left to right, for the map picker.
platform::Bitmap24 ColourMapPreview(ColourMapName map, int32_t width, int32_t height);

class ColouringView {
public:
    ColouringView(platform::Ui& ui, platform::Window& window, Session& session,
                  SceneViewActions actions, int32_t top);
    ~ColouringView();
    ColouringView(const ColouringView&) = delete;
    ColouringView& operator=(const ColouringView&) = delete;

    static constexpr int32_t kHeight = 158;
    static constexpr int32_t kPreviewWidth = 64;
    static constexpr int32_t kPreviewHeight = 12;
    // The most cells between mesh lines a user may type.
    static constexpr int32_t kMostMeshEvery = 100000;

    // The texts of the expression, range and mesh fields into the selected surface (one
    // step, and a new picture, when anything changed). Raises platform::Error naming the
    // field and what is wrong, leaving the document as it was.
    void CommitFields();
    // The colour dialogs of the one colour and of the mesh lines.
    void ChooseSolidColour();
    void ChooseMeshColour();

    platform::Label* Title = nullptr;
    platform::ChoiceControl* SourceChoice = nullptr;
    platform::Button* SolidButton = nullptr;
    platform::ImageControl* SolidSwatch = nullptr;
    platform::ChoiceControl* MapChoice = nullptr;
    platform::ChoiceControl* ByChoice = nullptr;
    platform::EditField* ExpressionEdit = nullptr;
    platform::EditField* RangeMinEdit = nullptr;
    platform::EditField* RangeMaxEdit = nullptr;
    platform::EditField* MeshEveryEdit = nullptr;
    platform::Button* MeshColourButton = nullptr;
    platform::ImageControl* MeshSwatch = nullptr;

private:
    void Follow(unsigned changes);
    // Changes the selected surface's colouring and mesh lines (one step), then draws.
    void Change(const std::function<void(SurfaceDocument&)>& change);
    static void Paint(platform::ImageControl& swatch, platform::Bitmap24& picture, Colour colour);

    platform::Ui& ui_;
    Session& session_;
    SceneViewActions actions_;
    int listener_ = 0;
    platform::Bitmap24 solidPicture_;
    platform::Bitmap24 meshPicture_;
};

}  // namespace app
