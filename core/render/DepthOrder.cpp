/*
 * Sorts the paint order by depth key with the shared Hoare sort.
 */
#include "core/render/DepthOrder.h"

#include "core/render/HoareSort.h"

namespace app {

void SortPaintOrder(PaintOrder* order, int32_t L, int32_t R) {
    hoare::HoareSort(order, L, R, [](const PaintOrder& place) { return place.Key; });
}

}  // namespace app
