#pragma once
// The painter's sort of depth keys: Hoare's partition, found a block of places at a time, and
// the short ranges of different keys sorted by insertion. Shared by the order of painting
// (DepthOrder) and the plain sort of whole records kept for the tests and benchmarks; both
// end in exactly the order recursing into both parts of every partition gives.
#include <algorithm>
#include <cstdint>
#include <utility>

namespace app::hoare {

// One Hoare partition of list[L..R] by the keys key(element); on return the elements L..j
// hold keys no greater and i..R keys no smaller than the pivot, with j < i.
//
// The plain partition moves i right to the next key not below the pivot and j left to the
// next key not above it, and exchanges the two while i <= j. Until the two meet, the places
// ahead of i and j are the original ones, so its exchanges pair the k-th such place from the
// left with the k-th from the right, in that order. Here the places are found a block of
// kBlock at a time without a branch per key (a branch on random keys is mispredicted about
// once per place), and each pair is exchanged as the plain partition would; once fewer
// than a block's places lie between the two fronts, the plain partition finishes from the
// next place each front would have stopped at. Same exchanges, same order, same i and j.
constexpr int32_t kBlock = 64;

template <class Element, class KeyOf>
inline void Partition(Element* list, int32_t L, int32_t R, int32_t& i, int32_t& j, KeyOf key) {
    const float pivot = key(list[L + (R - L) / 2]);
    int32_t fromLeft[kBlock];   // places not below the pivot, left to right
    int32_t fromRight[kBlock];  // places not above it, right to left
    int32_t leftFound = 0, leftUsed = 0, rightFound = 0, rightUsed = 0;
    int32_t left = L;   // the first place the left front has not looked at
    int32_t right = R;  // the last place the right front has not looked at
    for (;;) {
        if (leftUsed == leftFound) {
            if (right - left + 1 < kBlock) break;
            leftFound = leftUsed = 0;
            for (int32_t p = left; p < left + kBlock; ++p) {
                fromLeft[leftFound] = p;
                leftFound += !(key(list[p]) < pivot);
            }
            left += kBlock;
        }
        if (rightUsed == rightFound) {
            if (right - left + 1 < kBlock) break;
            rightFound = rightUsed = 0;
            for (int32_t p = right; p > right - kBlock; --p) {
                fromRight[rightFound] = p;
                rightFound += !(key(list[p]) > pivot);
            }
            right -= kBlock;
        }
        const int32_t pairs = std::min(leftFound - leftUsed, rightFound - rightUsed);
        for (int32_t k = 0; k < pairs; ++k)
            std::swap(list[fromLeft[leftUsed + k]], list[fromRight[rightUsed + k]]);
        leftUsed += pairs;
        rightUsed += pairs;
    }
    // Where each front would stop next: a place found and not yet paired, else the first
    // place it has not looked at (those it passed hold keys it passes).
    i = leftUsed < leftFound ? fromLeft[leftUsed] : left;
    j = rightUsed < rightFound ? fromRight[rightUsed] : right;
    do {
        while (key(list[i]) < pivot) ++i;
        while (key(list[j]) > pivot) --j;
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
}

// Ranges this short are sorted by insertion when their keys are all different.
constexpr int32_t kShortRange = 12;

// Sorts list[L..R] (at most kShortRange elements) by insertion in a copy, and writes it back
// only if no two keys are equal: the sorted order of different keys is the only one, so
// any sort, the partitions included, ends in it. With a tie the order of the tied elements
// is the partitions' own, and false leaves the range to them.
template <class Element, class KeyOf>
bool SortShortRangeOfDifferentKeys(Element* list, int32_t L, int32_t R, KeyOf key) {
    Element sorted[kShortRange];
    const int32_t n = R - L + 1;
    for (int32_t i = 0; i < n; ++i) {
        const Element element = list[L + i];
        int32_t j = i;
        for (; j > 0 && key(element) < key(sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
        if (j > 0 && !(key(sorted[j - 1]) < key(element))) return false;  // a tie
        sorted[j] = element;
    }
    std::copy_n(sorted, n, list + L);
    return true;
}

// The partition only compares keys, so sorting records and sorting (key, index) pairs make
// the same exchanges and end in the same order.
template <class Element, class KeyOf>
void HoareSort(Element* list, int32_t L, int32_t R, KeyOf key) {
    // The two parts are disjoint, so sorting them in either order gives the same result;
    // the loop takes the larger part itself and leaves only the smaller to recursion.
    while (L < R) {
        if (R - L < kShortRange && SortShortRangeOfDifferentKeys(list, L, R, key)) return;
        int32_t i = 0;
        int32_t j = 0;
        Partition(list, L, R, i, j, key);
        if (j - L < R - i) {
            if (L < j) HoareSort(list, L, j, key);
            L = i;
        } else {
            if (i < R) HoareSort(list, i, R, key);
            R = j;
        }
    }
}

}  // namespace app::hoare
