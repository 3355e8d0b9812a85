// Pieces shared by the two halves of growing a decision tree: growing the
// nodes (models/tree/c45_grow.cpp) and evaluating the attributes at a node
// (models/tree/c45_evaluate.cpp).  Internal to the tree learner; the small
// steps that both take in their loops are here to be inlined.
#ifndef ONDREL_MODELS_TREE_C45_GROW_STEPS_H
#define ONDREL_MODELS_TREE_C45_GROW_STEPS_H

#include <cfloat>
#include <cmath>
#include <cstddef>

#include "models/tree/c45_learner.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ONDREL_TREE_VECTOR_COUNTS 1
#endif

namespace Ondrel {
namespace detail {

constexpr float kNoGain = -0.001f;
constexpr float kNoRisk = FLT_MAX;

inline double log2of(double x) { return std::log2(x); }

// The rows of a range lie scattered over the case block once the nodes
// above have regrouped them: loops over a range ask for the row this many
// places ahead.
constexpr int kAhead = 8;

// Asks for the cache lines of cells [from, to] of a row.
inline void fetchCells(const _attribute_value* row, int from, int to) {
  const char* begin = reinterpret_cast<const char*>(row + from);
  const char* end = reinterpret_cast<const char*>(row + to);
  for (const char* p = begin; p < end; p += 64) __builtin_prefetch(p);
  __builtin_prefetch(end);
}

}  // namespace detail

inline float TreeLearner::CountItems(int first, int last) const {
  if (AllKnown) return static_cast<float>(last - first + 1);
  float sum = 0;
  for (int i = first; i <= last; ++i) sum += Weight[static_cast<std::size_t>(i)];
  return sum;
}

}  // namespace Ondrel

#endif
