/*
 * Sorts whole patch records in place with HoareSort, keyed on each patch's DepthKey.
 */
#include "core/reference/PlainSort.h"

#include "core/render/HoareSort.h"

namespace app {

void SortPatches(SurfacePatch* list, int32_t L, int32_t R) {
    hoare::HoareSort(list, L, R, [](const SurfacePatch& patch) { return patch.DepthKey; });
}

}  // namespace app
