#include "models/tree/c45_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ondrel {
namespace detail {

namespace {

using Cell = TreeSortCell;

bool nonDecreasing(const Cell* c, int first, int last) {
  for (int i = first; i < last; ++i)
    if (c[i + 1].value < c[i].value) return false;
  return true;
}

bool strictlyDecreasing(const Cell* c, int first, int last) {
  for (int i = first; i < last; ++i)
    if (!(c[i + 1].value < c[i].value)) return false;
  return true;
}

// Sorts c[first..last] by value: the pivot is the last value; the cells not
// above it are swapped in order to the front, the ones equal to it gathered
// at the end of that front part (scanning downwards), the part before them
// sorted, the pivot cell swapped to just after the front part and the part
// after it sorted.  A range already in order is left as it is and a strictly
// decreasing one reversed, which is what the steps above make of them; the
// larger part is sorted in the loop, so the depth stays small.
void quicksortCells(Cell* c, int first, int last) {
  while (first < last) {
    if (last - first > 8) {
      if (nonDecreasing(c, first, last)) return;
      if (strictlyDecreasing(c, first, last)) {
        std::reverse(c + first, c + last + 1);
        return;
      }
    }
    const float pivot = c[last].value;
    int middle = first;
    // The swap of a cell not above the pivot, made without a branch: the
    // two cells are chosen, not exchanged, when the cell is above it.
    static_assert(sizeof(Cell) == sizeof(std::uint64_t), "cells are moved as words");
    for (int i = first; i < last; ++i) {
      std::uint64_t atI, atMiddle;
      std::memcpy(&atI, &c[i], sizeof atI);
      std::memcpy(&atMiddle, &c[middle], sizeof atMiddle);
      const bool move = c[i].value <= pivot;
      const std::uint64_t mask = 0 - static_cast<std::uint64_t>(move);
      const std::uint64_t toMiddle = (atI & mask) | (atMiddle & ~mask);
      const std::uint64_t toI = (atMiddle & mask) | (atI & ~mask);
      std::memcpy(&c[middle], &toMiddle, sizeof toMiddle);
      std::memcpy(&c[i], &toI, sizeof toI);
      middle += move;
    }
    int high = middle - 1;
    for (int i = middle - 1; i >= first; --i) {
      if (c[i].value == pivot) {
        if (i != high) std::swap(c[high], c[i]);
        --high;
      }
    }
    if (middle != last) std::swap(c[middle], c[last]);
    // Lower part first..high, upper part middle + 1..last.
    if (high - first < last - middle - 1) {
      quicksortCells(c, first, high);
      first = middle + 1;
    } else {
      quicksortCells(c, middle + 1, last);
      last = high;
    }
  }
}

// Ascending by value, equal values in any order: three passes of eleven
// bits over the values' bits turned into unsigned keys, with room for n
// cells in scratch; a comparison sort for short ranges.
void radixSortCells(Cell* c, int n, Cell* scratch) {
  if (n < 2 || nonDecreasing(c, 0, n - 1)) return;
  if (n < 2048) {
    std::sort(c, c + n, [](const Cell& x, const Cell& y) { return x.value < y.value; });
    return;
  }
  auto keyOf = [](float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
  };
  Cell* from = c;
  Cell* to = scratch;
  for (int shift = 0; shift < 33; shift += 11) {
    std::size_t count[2049] = {};
    for (int i = 0; i < n; ++i) ++count[((keyOf(from[i].value) >> shift) & 2047u) + 1];
    for (int b = 0; b < 2048; ++b) count[b + 1] += count[b];
    for (int i = 0; i < n; ++i) to[count[(keyOf(from[i].value) >> shift) & 2047u]++] = from[i];
    std::swap(from, to);
  }
  if (from != c) std::copy(from, from + n, c);
}

bool hasEqualNeighbours(const Cell* c, int n) {
  for (int i = 0; i + 1 < n; ++i)
    if (c[i].value == c[i + 1].value) return true;
  return false;
}

}  // namespace

void sortCasesAnyOrder(TreeSortCell* cells, int n, std::vector<TreeSortCell>& spare) {
  if (spare.size() < static_cast<std::size_t>(n)) spare.resize(static_cast<std::size_t>(n));
  radixSortCells(cells, n, spare.data());
}

void sortCasesByValue(TreeSortCell* cells, int n, std::vector<TreeSortCell>& spare) {
  if (n < 2 || nonDecreasing(cells, 0, n - 1)) return;
  if (spare.size() < 2 * static_cast<std::size_t>(n)) spare.resize(2 * static_cast<std::size_t>(n));
  TreeSortCell* sorted = spare.data();
  std::copy(cells, cells + n, sorted);
  radixSortCells(sorted, n, sorted + n);
  if (!hasEqualNeighbours(sorted, n)) {
    std::copy(sorted, sorted + n, cells);
    return;
  }
  quicksortCells(cells, 0, n - 1);
}

}  // namespace detail
}  // namespace Ondrel
