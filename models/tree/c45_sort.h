// Sorting the cases of a node by the value of a continuous attribute.
//
// The order that equal values take matters to the tree grower (sums of
// fractional weights depend on the order of the cases), so the sort is
// defined by its steps: the pivot is the last value; the cells not above it
// are swapped, in order, to the front; the ones equal to it are gathered,
// scanning downwards, at the end of that front part; the part before them is
// sorted; the pivot cell is swapped to just after the front part; the part
// after it is sorted.
#ifndef ONDREL_MODELS_C45_SORT_H
#define ONDREL_MODELS_C45_SORT_H

#include <vector>

namespace Ondrel {
namespace detail {

// A case under sorting: its value and its place before sorting.
struct TreeSortCell {
  float value;
  int index;
};

// Sorts n cells by value with the steps above.  Whatever gives the same
// result faster is used instead: a range without two equal values has one
// sorted order only, and a range already in order or strictly decreasing is
// left in order or reversed by those steps.
void sortCasesByValue(TreeSortCell* cells, int n, std::vector<TreeSortCell>& spare);

// Sorts n cells by value, equal values in any order.
void sortCasesAnyOrder(TreeSortCell* cells, int n, std::vector<TreeSortCell>& spare);

}  // namespace detail
}  // namespace Ondrel

#endif
