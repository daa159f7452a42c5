#pragma once
// The order of painting: every record's depth key and index, sorted by key, smallest first.
#include <cstdint>

namespace app {

// A record's place in the order of painting: its depth key and its index in the records.
struct PaintOrder {
    float Key = 0;
    int32_t Record = 0;
};

// Sorts order[L..R] by Key with Hoare's partition around a copy of the middle place's key;
// the places end in exactly the order that recursing into both parts gives (the order the
// plain sort of whole records leaves them in, ties included), but only the smaller part is
// recursed into, so the stack depth stays logarithmic whatever the keys. Eight bytes move
// per exchange.
void SortPaintOrder(PaintOrder* order, int32_t L, int32_t R);

}  // namespace app
