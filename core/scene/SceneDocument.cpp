/*
 * Maps each panel field to the string that holds its text. Fields with a SurfaceDocument member
 * live in the chosen surface; the rest live in the document itself. On top of that lookup, all of
 * a surface's fields are copied to and from a SceneTexts array.
 */
#include "core/scene/SceneDocument.h"

namespace app {

namespace {

// The member of a surface that holds a surface field, or null for a scene-wide field.
std::string SurfaceDocument::*SurfaceMember(SceneField field) {
    switch (field) {
        case kFieldX: return &SurfaceDocument::X;
        case kFieldY: return &SurfaceDocument::Y;
        case kFieldZ: return &SurfaceDocument::Z;
        case kFieldRMin: return &SurfaceDocument::RMin;
        case kFieldRMax: return &SurfaceDocument::RMax;
        case kFieldSMin: return &SurfaceDocument::SMin;
        case kFieldSMax: return &SurfaceDocument::SMax;
        // A null result is how FieldText tells a scene-wide field from a surface field.
        default: return nullptr;
    }
}

std::string SceneDocument::*SceneMember(SceneField field) {
    switch (field) {
        case kFieldX1: return &SceneDocument::X1;
        case kFieldX2: return &SceneDocument::X2;
        case kFieldY1: return &SceneDocument::Y1;
        case kFieldY2: return &SceneDocument::Y2;
        case kFieldAlfaView: return &SceneDocument::AlfaView;
        case kFieldBetaView: return &SceneDocument::BetaView;
        case kFieldDist: return &SceneDocument::Dist;
        case kFieldAlfaLight: return &SceneDocument::AlfaLight;
        // The final case stands for kFieldBetaLight. It is only reached for fields SurfaceMember
        // has already rejected.
        default: return &SceneDocument::BetaLight;
    }
}

}  // namespace

std::string& FieldText(SceneDocument& document, SceneField field, std::size_t surface) {
    // Surface fields go through Surfaces.at, which throws std::out_of_range for an index past the
    // list. Scene-wide fields ignore surface.
    if (auto member = SurfaceMember(field)) return document.Surfaces.at(surface).*member;
    return document.*SceneMember(field);
}

const std::string& FieldText(const SceneDocument& document, SceneField field,
                             std::size_t surface) {
    // The const_cast only reuses the lookup; the reference handed back is const, so nothing is
    // written through it.
    return FieldText(const_cast<SceneDocument&>(document), field, surface);
}

SceneTexts TextsOf(const SceneDocument& document, std::size_t surface) {
    SceneTexts texts;
    for (int field = 0; field < kSceneFieldCount; ++field)
        texts[field] = FieldText(document, static_cast<SceneField>(field), surface);
    return texts;
}

void SetTexts(SceneDocument& document, const SceneTexts& texts, std::size_t surface) {
    for (int field = 0; field < kSceneFieldCount; ++field)
        FieldText(document, static_cast<SceneField>(field), surface) = texts[field];
}

}  // namespace app
