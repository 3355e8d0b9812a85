// A stable merge sort driven by a three-way comparator (negative, zero or
// positive, as for the C library's qsort).  The split and the merge follow
// the classic top-down scheme: the left half holds n/2 elements and, when
// merging, the left element is taken whenever the comparator says it is not
// greater than the right one.  Equal elements therefore keep their order,
// and the result is the same for every input even when the comparator is
// not a strict weak ordering.
#ifndef ONDREL_FOUNDATION_SORT_H
#define ONDREL_FOUNDATION_SORT_H

#include <cstddef>
#include <utility>
#include <vector>

namespace Ondrel {

namespace detail {

template <class T, class Compare>
void mergeSortRange(T* b, std::size_t n, T* tmp, Compare& cmp) {
  if (n <= 1) return;
  std::size_t n1 = n / 2;
  std::size_t n2 = n - n1;
  T* b1 = b;
  T* b2 = b + n1;
  mergeSortRange(b1, n1, tmp, cmp);
  mergeSortRange(b2, n2, tmp, cmp);
  T* out = tmp;
  while (n1 > 0 && n2 > 0) {
    if (cmp(*b1, *b2) <= 0) {
      *out++ = std::move(*b1++);
      --n1;
    } else {
      *out++ = std::move(*b2++);
      --n2;
    }
  }
  while (n1 > 0) {
    *out++ = std::move(*b1++);
    --n1;
  }
  // What is left of the right half is already in place.
  std::size_t merged = static_cast<std::size_t>(out - tmp);
  for (std::size_t i = 0; i < merged; ++i) b[i] = std::move(tmp[i]);
}

}  // namespace detail

// Sorts a[0..n) in place.  cmp(x, y) returns an int below, equal to or above
// zero when x is less than, equal to or greater than y.
template <class T, class Compare>
void stableSort(T* a, std::size_t n, Compare cmp) {
  if (n <= 1) return;
  std::vector<T> tmp(n);
  detail::mergeSortRange(a, n, tmp.data(), cmp);
}

template <class T, class Compare>
void stableSort(std::vector<T>& v, Compare cmp) {
  stableSort(v.data(), v.size(), cmp);
}

}  // namespace Ondrel

#endif
