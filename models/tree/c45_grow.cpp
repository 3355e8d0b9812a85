// Growing the decision tree from the loaded cases.
//
// Divide and conquer over the case table: every node regroups its range of
// Item in place, and a case whose tested value is missing goes down every
// branch with a share of its weight.  Weights and class weights are single
// precision; the information measures are worked in double precision and
// kept in single precision.
//
// The order of the cases within a range is the one that the grouping and
// sorting steps below leave, step by step: sums of fractional weights depend
// on it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "models/tree/c45_learner.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ONDREL_TREE_VECTOR_COUNTS 1
#endif

namespace Ondrel {

namespace {

constexpr float kNoGain = -0.001f;
constexpr float kNoRisk = FLT_MAX;

double log2of(double x) { return std::log2(x); }

// The largest count that single precision holds exactly.
constexpr int kExactCounts = 1 << 24;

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

#ifdef ONDREL_TREE_VECTOR_COUNTS
// Whether the processor has the 512-bit vector instructions.
bool haveVectorCounts() {
  static const bool have = __builtin_cpu_supports("avx512f");
  return have;
}

// The sums of a run of `span` tables of `stride` floats, case by case:
// case i adds Weight[i] to entry code * classes + class of each table.  The
// sixteen tables of one step are distinct, so gathering, adding and
// scattering them adds to each entry in the order of the cases, as the
// plain loop does, with the same single-precision additions.  Four cases
// are taken together: where a later one meets the entry of an earlier one,
// it adds to the earlier one's sum, and the scatters, in case order, leave
// the last sum.
// The entries of a case's row in the tables of step k of the run (the
// lanes outside the mask are not read).
__attribute__((target("avx512f"))) inline __m512i entriesOf(
    const _attribute_value* row, int from, int k, int classCell, int stride, __mmask16 mask,
    __m512i laneStart, __m512i classCount) {
  const __m512i code = _mm512_maskz_loadu_epi32(mask, &row[from + k].code);
  return _mm512_add_epi32(_mm512_add_epi32(laneStart, _mm512_set1_epi32(k * stride)),
                          _mm512_add_epi32(_mm512_mullo_epi32(code, classCount),
                                           _mm512_set1_epi32(row[classCell].code)));
}

inline void fetchRow(const _attribute_value* row, int from, int classCell) {
  const char* begin = reinterpret_cast<const char*>(row + from);
  const char* end = reinterpret_cast<const char*>(row + classCell);
  for (const char* p = begin; p < end; p += 64) __builtin_prefetch(p);
  __builtin_prefetch(end);
}

inline __mmask16 stepMask(int span, int k) {
  return span - k >= 16 ? static_cast<__mmask16>(0xFFFF)
                        : static_cast<__mmask16>((1u << (span - k)) - 1u);
}

__attribute__((target("avx512f"))) void countRunWithVectors(
    _attribute_value* const* items, const float* weights, int first, int last, int from,
    int span, int classCell, int classes, int stride, float* tables) {
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i laneStart = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(stride));
  const __m512i classCount = _mm512_set1_epi32(classes);
  const __m512 zero = _mm512_setzero_ps();
  int i = first;
  for (; i + 3 <= last; i += 4) {
    for (int j = i + 8; j < i + 12 && j <= last; ++j) fetchRow(items[j], from, classCell);
    const __m512 w0 = _mm512_set1_ps(weights[i]);
    const __m512 w1 = _mm512_set1_ps(weights[i + 1]);
    const __m512 w2 = _mm512_set1_ps(weights[i + 2]);
    const __m512 w3 = _mm512_set1_ps(weights[i + 3]);
    for (int k = 0; k < span; k += 16) {
      const __mmask16 mask = stepMask(span, k);
      const __m512i x0 =
          entriesOf(items[i], from, k, classCell, stride, mask, laneStart, classCount);
      const __m512i x1 =
          entriesOf(items[i + 1], from, k, classCell, stride, mask, laneStart, classCount);
      const __m512i x2 =
          entriesOf(items[i + 2], from, k, classCell, stride, mask, laneStart, classCount);
      const __m512i x3 =
          entriesOf(items[i + 3], from, k, classCell, stride, mask, laneStart, classCount);
      __m512 s0 = _mm512_mask_i32gather_ps(zero, mask, x0, tables, 4);
      __m512 s1 = _mm512_mask_i32gather_ps(zero, mask, x1, tables, 4);
      __m512 s2 = _mm512_mask_i32gather_ps(zero, mask, x2, tables, 4);
      __m512 s3 = _mm512_mask_i32gather_ps(zero, mask, x3, tables, 4);
      s0 = _mm512_add_ps(s0, w0);
      // Each later case starts from the latest earlier sum of its entry.
      s1 = _mm512_mask_mov_ps(s1, _mm512_cmpeq_epi32_mask(x1, x0), s0);
      s1 = _mm512_add_ps(s1, w1);
      s2 = _mm512_mask_mov_ps(s2, _mm512_cmpeq_epi32_mask(x2, x0), s0);
      s2 = _mm512_mask_mov_ps(s2, _mm512_cmpeq_epi32_mask(x2, x1), s1);
      s2 = _mm512_add_ps(s2, w2);
      s3 = _mm512_mask_mov_ps(s3, _mm512_cmpeq_epi32_mask(x3, x0), s0);
      s3 = _mm512_mask_mov_ps(s3, _mm512_cmpeq_epi32_mask(x3, x1), s1);
      s3 = _mm512_mask_mov_ps(s3, _mm512_cmpeq_epi32_mask(x3, x2), s2);
      s3 = _mm512_add_ps(s3, w3);
      _mm512_mask_i32scatter_ps(tables, mask, x0, s0, 4);
      _mm512_mask_i32scatter_ps(tables, mask, x1, s1, 4);
      _mm512_mask_i32scatter_ps(tables, mask, x2, s2, 4);
      _mm512_mask_i32scatter_ps(tables, mask, x3, s3, 4);
    }
  }
  for (; i <= last; ++i) {
    const __m512 w = _mm512_set1_ps(weights[i]);
    for (int k = 0; k < span; k += 16) {
      const __mmask16 mask = stepMask(span, k);
      const __m512i x = entriesOf(items[i], from, k, classCell, stride, mask, laneStart, classCount);
      const __m512 sums = _mm512_mask_i32gather_ps(zero, mask, x, tables, 4);
      _mm512_mask_i32scatter_ps(tables, mask, x, _mm512_add_ps(sums, w), 4);
    }
  }
}

// Group's steps (see there) on keys, cases and weights, looking for the
// keys equal to v sixteen at a time: a swap writes only at the front and at
// the key just found, both at or before it, so the keys after it in a block
// are as they were when the block was compared.
__attribute__((target("avx512f"))) int groupWithVectors(int v, int first, int last, int* key,
                                                        _attribute_value** item, float* weight) {
  const __m512i wanted = _mm512_set1_epi32(v);
  int front = first;
  for (int base = first; base <= last; base += 16) {
    const int n = last - base + 1;
    const __mmask16 inside =
        n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1u);
    unsigned found = _mm512_mask_cmpeq_epi32_mask(
        inside, _mm512_maskz_loadu_epi32(inside, key + base), wanted);
    while (found != 0) {
      const int i = base + __builtin_ctz(found);
      found &= found - 1;
      if (i != front) {
        std::swap(item[front], item[i]);
        std::swap(weight[front], weight[i]);
        key[i] = key[front];
        key[front] = v;
      }
      ++front;
    }
  }
  return front - 1;
}
#endif

}  // namespace

double TreeLearner::log2Weight(float v) const {
  // The table holds at most 2^22 entries, so its indices are ints.
  if (v >= 0 && v < log2TableLimit_) {
    const int i = static_cast<int>(v);
    if (static_cast<float>(i) == v) return log2Table_[static_cast<std::size_t>(i)];
  }
  return log2of(v);
}

// --- set-up ------------------------------------------------------------------

void TreeLearner::InitialiseTreeData() {
  const auto atts = static_cast<std::size_t>(MaxAtt + 1);
  const auto cases = static_cast<std::size_t>(MaxItem + 1);
  const auto classes = static_cast<std::size_t>(MaxClass + 1);
  Tested.assign(atts, 0);
  Gain.assign(atts, 0);
  Info.assign(atts, 0);
  Bar.assign(atts, 0);
  EmpRisk.assign(atts, 0);
  UnknownRate.assign(atts, 0);
  ClassFreq.assign(classes, 0);
  Weight.assign(cases, 1);
  key_.assign(cases, 0);
  contFreq_.assign(3 * classes, 0);
  contValFreq_.assign(3, 0);
  evaluated_.assign(atts, 0);
  classLog_.assign(classes, 0);
  classLogged_.assign(classes, 0);
  valueLog_.assign(static_cast<std::size_t>(MaxDiscrVal) + 1, 0);
  valueLogged_.assign(static_cast<std::size_t>(MaxDiscrVal) + 1, 0);

  freqAt_.assign(atts, 0);
  valAt_.assign(atts, 0);
  std::size_t f = 0, v = 0;
  // Every attribute's table of one size when they all fit in a few
  // megabytes (every value, bounds included, is at most MaxDiscrVal).
  const std::size_t widest = (static_cast<std::size_t>(MaxDiscrVal) + 1) * classes;
  freqStride_ = strideCounting && atts * widest <= (std::size_t{1} << 20) ? widest : 0;
#ifdef ONDREL_TREE_VECTOR_COUNTS
  vectorGroups_ = vectorSteps && haveVectorCounts();
  vectorCounts_ = freqStride_ != 0 && vectorGroups_;
#else
  vectorGroups_ = false;
  vectorCounts_ = false;
#endif
  for (std::size_t a = 0; a < atts; ++a) {
    valAt_[a] = v;
    if (freqStride_ != 0) {
      freqAt_[a] = a * freqStride_;
      f = (a + 1) * freqStride_;
    } else {
      freqAt_[a] = f;
    }
    if (isDiscrete(static_cast<int>(a))) {
      // A bounded attribute may gain values up to its bound.
      std::size_t values = static_cast<std::size_t>(
          SpecialStatus[a] == boundedDiscrete ? std::max(bound[a], MaxAttVal[a]) : MaxAttVal[a]);
      if (freqStride_ == 0) f += (values + 1) * classes;
      v += values + 1;
    }
  }
  freq_.assign(f, 0);
  valFreq_.assign(v, 0);

  // Known values of each continuous attribute, for the thresholds.
  knownValues_.assign(atts, {});
  for (std::size_t a = 0; a < atts; ++a) {
    if (SpecialStatus[a] == ignoredAttribute || isDiscrete(static_cast<int>(a))) continue;
    std::vector<float>& known = knownValues_[a];
    known.reserve(cases);
    for (std::size_t i = 0; i < cases; ++i) {
      float x = Item[i][a].real;
      if (!isMissingTreeReal(x)) known.push_back(x);
    }
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
  }

  orderFree_ = MaxItem + 1 < kExactCounts;
  for (std::size_t i = 0; orderFree_ && i < cases; ++i)
    for (std::size_t a = 0; a < atts; ++a) {
      if (SpecialStatus[a] == ignoredAttribute) continue;
      const _attribute_value& cell = Item[i][a];
      if (isDiscrete(static_cast<int>(a)) ? cell.code == 0 : isMissingTreeReal(cell.real)) {
        orderFree_ = false;
        break;
      }
    }
  log2Table_.resize(std::min<std::size_t>(cases + 1, 1 << 22));
  for (std::size_t i = 0; i < log2Table_.size(); ++i) log2Table_[i] = log2of(static_cast<double>(i));
  log2TableLimit_ = static_cast<float>(log2Table_.size());

  MultiVal = true;
  if (!SUBSET) {
    for (int a = 0; MultiVal && a <= MaxAtt; ++a) {
      if (SpecialStatus[static_cast<std::size_t>(a)] == ignoredAttribute) continue;
      MultiVal = MaxAttVal[static_cast<std::size_t>(a)] >= 0.3 * (MaxItem + 1);
    }
  }
}

void TreeLearner::InitialiseWeights() {
  std::fill(Weight.begin(), Weight.end(), 1.0f);
}

void TreeLearner::OneTree(int mode) {
  InitialiseTreeData();
  InitialiseWeights();
  AllKnown = true;
  Raw = FormTree(0, MaxItem, mode);
  SaveTree(Raw.get(), ".unpruned");
  if (copyGrownTree)
    Pruned = CopyTree(Raw.get());
  else
    Pruned = std::move(Raw);
}

void TreeLearner::releaseCases() {
  Item = {};
  lastDump_ = {};
  cells_.reset();
  cellCount_ = 0;
  Weight = {};
  key_ = {};
  knownValues_ = {};
  sortCells_ = {};
  radixSpare_ = {};
  rangeItems_ = {};
  rangeWeights_ = {};
  rangeClasses_ = {};
  freq_ = {};
  valFreq_ = {};
  log2Table_ = {};
  log2TableLimit_ = 0;
}

// --- small steps -------------------------------------------------------------

float TreeLearner::CountItems(int first, int last) const {
  if (AllKnown) return static_cast<float>(last - first + 1);
  float sum = 0;
  for (int i = first; i <= last; ++i) sum += Weight[static_cast<std::size_t>(i)];
  return sum;
}

void TreeLearner::Swap(int a, int b) {
  auto i = static_cast<std::size_t>(a);
  auto j = static_cast<std::size_t>(b);
  std::swap(Item[i], Item[j]);
  std::swap(Weight[i], Weight[j]);
  std::swap(key_[i], key_[j]);
}

std::unique_ptr<_tree_record> TreeLearner::Leaf(const float* classFreq, int nodeClass,
                                                float cases, float errors) const {
  auto node = std::make_unique<_tree_record>();
  node->kind = _tree_record::leaf;
  node->classWeights.assign(classFreq, classFreq + MaxClass + 1);
  node->majorityClass = nodeClass;
  node->caseWeight = cases;
  node->errorWeight = errors;
  return node;
}

float TreeLearner::GreatestValueBelow(int a, float limit) const {
  const std::vector<float>& known = knownValues_[static_cast<std::size_t>(a)];
  auto past = std::upper_bound(known.begin(), known.end(), limit);
  if (past == known.begin()) {
    std::printf("Error, no values found below threshold %g", static_cast<double>(limit));
    return -FLT_MAX;
  }
  return *(past - 1);
}

// The branch of every case of first..last under the node's test, in key_.
void TreeLearner::setBranchKeys(const _tree_record* node, int first, int last) {
  const int a = node->testAttribute;
  for (int i = first; i <= last; ++i) {
    if (i + kAhead <= last) fetchCells(Item[static_cast<std::size_t>(i + kAhead)], a, a);
    const _attribute_value& cell = Item[static_cast<std::size_t>(i)][a];
    int k;
    if (node->kind == _tree_record::thresholdTest) {
      k = isMissingTreeReal(cell.real) ? 0 : (cell.real <= node->threshold ? 1 : 2);
    } else if (node->kind == _tree_record::subsetTest) {
      k = 0;
      if (cell.code != 0)
        for (int b = 1; b <= node->branchCount && k == 0; ++b) {
          const auto& set = node->valueSets[static_cast<std::size_t>(b)];
          auto byte = static_cast<std::size_t>(cell.code >> 3);
          if (byte < set.size() && (set[byte] >> (cell.code & 7) & 1)) k = b;
        }
    } else {
      k = cell.code;
    }
    key_[static_cast<std::size_t>(i)] = k;
  }
}

// Moves the cases of branch v (by key_) to the front of first..last, one
// swap at a time in ascending order; the last position of the group, or
// first - 1.
int TreeLearner::Group(int v, int first, int last) {
  // Swap(front, i), with the arrays at hand.
  _attribute_value** item = Item.data();
  float* weight = Weight.data();
  int* key = key_.data();
#ifdef ONDREL_TREE_VECTOR_COUNTS
  if (vectorGroups_) return groupWithVectors(v, first, last, key, item, weight);
#endif
  int front = first;
  for (int i = first; i <= last; ++i) {
    if (key[i] == v) {
      if (i != front) {
        std::swap(item[front], item[i]);
        std::swap(weight[front], weight[i]);
        key[i] = key[front];
        key[front] = v;
      }
      ++front;
    }
  }
  return front - 1;
}

// --- measures ----------------------------------------------------------------

float TreeLearner::TotalInfo(const float* v, int from, int to) const {
  // With at most one weight not zero the total is that weight and the
  // difference below is exactly zero: no logarithm is needed.
  int weighted = 0;
  float only = 0;
  for (int i = from; i <= to; ++i)
    if (v[i] != 0) {
      ++weighted;
      only = v[i];
    }
  if (weighted == 0 || (weighted == 1 && std::isfinite(only))) return 0.0f;
  float total = 0;
  double sum = 0;
  for (int i = from; i <= to; ++i) {
    total += v[i];
    if (v[i] > 0) sum += v[i] * log2Weight(v[i]);
  }
  double first = total > 0 ? total * log2Weight(total) : 0.0;
  return static_cast<float>(first - sum);
}

float TreeLearner::TotalRisk(const float* v, int from, int to) const {
  float total = 0;
  float largest = v[from];
  for (int i = from; i <= to; ++i) {
    total += v[i];
    if (v[i] > largest) largest = v[i];
  }
  return total - largest;
}

float TreeLearner::DiscrKnownBaseInfo(float known, int values, const float* freq) const {
  const int classes = MaxClass + 1;
  double sum = 0;
  for (int c = 0; c < classes; ++c) {
    float classKnown = 0;
    for (int v = 1; v <= values; ++v) classKnown += freq[v * classes + c];
    if (classKnown > 0) sum += classKnown * log2Weight(classKnown);
  }
  double first = known > 0 ? known * log2Weight(known) : 0.0;
  return static_cast<float>((first - sum) / known);
}

float TreeLearner::ComputeGain(double baseInfo, float unknownRate, int values, float known,
                               const float* freq, const float* valFreq) const {
  if (known == 0) return kNoGain;
  int reasonable = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] >= MINOBJS) ++reasonable;
  if (reasonable <= 1) return kNoGain;
  const int classes = MaxClass + 1;
  double thisInfo = 0;
  // A value without weight adds nothing.
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] != 0) thisInfo += TotalInfo(freq + v * classes, 0, MaxClass);
  return static_cast<float>((1.0 - unknownRate) * (baseInfo - thisInfo / known));
}

float TreeLearner::ComputeRisk(int values, float known, const float* freq,
                               const float* valFreq) const {
  if (known == 0) return kNoRisk;
  int reasonable = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] >= MINOBJS) ++reasonable;
  if (reasonable <= 1) return kNoRisk;
  const int classes = MaxClass + 1;
  float errors = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] != 0) errors += TotalRisk(freq + v * classes, 0, MaxClass);
  return errors / known;
}

float TreeLearner::Worth(float info, float gain, float averageGain) const {
  if (GAINRATIO) {
    if (gain >= averageGain - 0.001f && info > 0.001f) return gain / info;
    return kNoGain;
  }
  return info > 0 && gain > kNoGain ? gain : kNoGain;
}

// --- discrete attributes -------------------------------------------------------

// Counts the frequencies of the discrete attributes from `from` up to the
// next continuous one, in one pass over first..last.  Each attribute's
// frequencies are summed case by case in the order of the range, as if it
// were counted alone.
void TreeLearner::EvaluateDiscreteRun(int from, int first, int last) {
  std::vector<int>& run = runScratch_;
  run.clear();
  // The attributes from `from` up to the next continuous one.
  int end = from - 1;
  for (int a = from; a <= MaxAtt; ++a) {
    auto i = static_cast<std::size_t>(a);
    if (SpecialStatus[i] == ignoredAttribute) continue;
    if (!isDiscrete(a)) break;
    end = a;
    if (Tested[i] != 0) continue;
    run.push_back(a);
  }
  const int classes = MaxClass + 1;
  const bool stepping = freqStride_ != 0 && !run.empty();
  for (int a : run) {
    auto i = static_cast<std::size_t>(a);
    int values = MaxAttVal[i];
    // Stepping clears every table of the run at once, below.
    if (!stepping)
      std::fill_n(freq_.begin() + static_cast<std::ptrdiff_t>(freqAt_[i]),
                  (values + 1) * classes, 0.0f);
    evaluated_[i] = 1;
  }
  float* freq = freq_.data();
  const int classCell = MaxAtt + 1;
  if (stepping) {
    // Every table of from..end, tested and ignored attributes too (an
    // ignored cell is 0): their sums are made and never read.
    const std::size_t stride = freqStride_;
    std::fill(freq_.begin() + static_cast<std::ptrdiff_t>(freqAt_[static_cast<std::size_t>(from)]),
              freq_.begin() + static_cast<std::ptrdiff_t>(freqAt_[static_cast<std::size_t>(end)] + stride),
              0.0f);
    const int span = end - from + 1;
    float* tables = freq + freqAt_[static_cast<std::size_t>(from)];
    auto countSpan = [&](auto classCount) {
      for (int i = first; i <= last; ++i) {
        if (i + kAhead <= last) fetchCells(Item[static_cast<std::size_t>(i + kAhead)], from, classCell);
        const _attribute_value* row = Item[static_cast<std::size_t>(i)];
        const float w = Weight[static_cast<std::size_t>(i)];
        float* t = tables + row[classCell].code;
        const _attribute_value* r = row + from;
        for (int k = 0; k < span; ++k, t += stride) t[r[k].code * classCount] += w;
      }
    };
#ifdef ONDREL_TREE_VECTOR_COUNTS
    if (vectorCounts_)
      countRunWithVectors(Item.data(), Weight.data(), first, last, from, span, classCell, classes,
                          static_cast<int>(stride), tables);
    else
#endif
    if (classes == 2)
      countSpan(std::integral_constant<int, 2>());
    else
      countSpan(classes);
  } else {
    // Per attribute of the run: its cell and its table.
    struct Counted {
      int cell;
      float* table;
    };
    std::vector<Counted> counted(run.size());
    for (std::size_t k = 0; k < run.size(); ++k)
      counted[k] = {run[k], freq_.data() + freqAt_[static_cast<std::size_t>(run[k])]};
    auto count = [&](auto classCount) {
      for (int i = first; i <= last; ++i) {
        if (i + kAhead <= last) fetchCells(Item[static_cast<std::size_t>(i + kAhead)], 0, classCell);
        const _attribute_value* row = Item[static_cast<std::size_t>(i)];
        const float w = Weight[static_cast<std::size_t>(i)];
        const int c = row[classCell].code;
        for (const Counted& k : counted) k.table[row[k.cell].code * classCount + c] += w;
      }
    };
    // Two classes, the commonest case, with the multiplier known.
    if (classes == 2)
      count(std::integral_constant<int, 2>());
    else
      count(classes);
  }
  for (int a : run) {
    auto i = static_cast<std::size_t>(a);
    const float* f = freq + freqAt_[i];
    float* vf = valFreq_.data() + valAt_[i];
    for (int v = 0; v <= MaxAttVal[i]; ++v) {
      float sum = 0;
      for (int c = 0; c < classes; ++c) sum += f[v * classes + c];
      vf[v] = sum;
    }
  }
}

void TreeLearner::EvalDiscreteAtt(int a, int first, int last, float cases, float rangeWeight,
                                  int mode) {
  auto i = static_cast<std::size_t>(a);
  if (!evaluated_[i]) EvaluateDiscreteRun(a, first, last);
  evaluated_[i] = 0;
  const float* freq = freq_.data() + freqAt_[i];
  const float* valFreq = valFreq_.data() + valAt_[i];
  const int values = MaxAttVal[i];
  UnknownRate[i] = valFreq[0] / rangeWeight;
  if (valFreq[0] >= cases) {
    Gain[i] = kNoGain;
    Info[i] = 0;
    EmpRisk[i] = kNoRisk;
    return;
  }
  float known = cases - valFreq[0];
  if (shareLogs) {
    discreteMeasures(a, cases, known, freq, valFreq);
  } else {
    Gain[i] = ComputeGain(DiscrKnownBaseInfo(known, values, freq), UnknownRate[i], values, known,
                          freq, valFreq);
    Info[i] = TotalInfo(valFreq, 0, values) / cases;
  }
  // Only the modes that choose by the error rate read it.
  EmpRisk[i] = isGainMode(mode) ? kNoRisk : ComputeRisk(values, known, freq, valFreq);
}

void TreeLearner::discreteMeasures(int a, float cases, float known, const float* freq,
                                   const float* valFreq) {
  auto ai = static_cast<std::size_t>(a);
  const int values = MaxAttVal[ai];
  const int classes = MaxClass + 1;
  // log2Weight of the node's weight, of a class weight equal to the node's
  // class weight, and of each value's weight, each taken once.
  auto logOfNode = [&](float x) {
    if (x == nodeCases_) {
      if (!nodeCasesLogged_) {
        nodeCasesLog_ = log2Weight(nodeCases_);
        nodeCasesLogged_ = true;
      }
      return nodeCasesLog_;
    }
    return log2Weight(x);
  };
  std::fill_n(valueLogged_.begin(), values + 1, 0);
  auto logOfValue = [&](int v) {
    auto k = static_cast<std::size_t>(v);
    if (!valueLogged_[k]) {
      valueLog_[k] = log2Weight(valFreq[v]);
      valueLogged_[k] = 1;
    }
    return valueLog_[k];
  };

  // ComputeGain(DiscrKnownBaseInfo(known, values, freq), UnknownRate[a],
  // values, known, freq, valFreq), with TotalInfo(freq + v * classes, 0,
  // MaxClass) for each value: the total of value v's classes is valFreq[v],
  // summed in the same order.  The base information is worked out only where
  // the gain reads it.
  int reasonable = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] >= MINOBJS) ++reasonable;
  if (known == 0 || reasonable <= 1) {
    // Info is read only for an attribute with a gain.
    Gain[ai] = kNoGain;
    Info[ai] = 0;
    return;
  }
  double sum = 0;
  for (int c = 0; c < classes; ++c) {
    float classKnown = 0;
    for (int v = 1; v <= values; ++v) classKnown += freq[v * classes + c];
    if (classKnown > 0) {
      double log;
      auto k = static_cast<std::size_t>(c);
      if (classKnown == ClassFreq[k]) {
        if (!classLogged_[k]) {
          classLog_[k] = log2Weight(ClassFreq[k]);
          classLogged_[k] = 1;
        }
        log = classLog_[k];
      } else {
        log = log2Weight(classKnown);
      }
      sum += classKnown * log;
    }
  }
  double first = known > 0 ? known * logOfNode(known) : 0.0;
  const double baseInfo = static_cast<float>((first - sum) / known);

  double thisInfo = 0;
  for (int v = 1; v <= values; ++v) {
    if (valFreq[v] == 0) continue;
    const float* f = freq + v * classes;
    int weighted = 0;
    float only = 0;
    for (int c = 0; c < classes; ++c)
      if (f[c] != 0) {
        ++weighted;
        only = f[c];
      }
    float info;
    if (weighted == 0 || (weighted == 1 && std::isfinite(only))) {
      info = 0.0f;
    } else {
      float total = 0;
      double s = 0;
      for (int c = 0; c < classes; ++c) {
        total += f[c];
        if (f[c] > 0) s += f[c] * log2Weight(f[c]);
      }
      double t = total > 0 ? total * logOfValue(v) : 0.0;
      info = static_cast<float>(t - s);
    }
    thisInfo += info;
  }
  const float gain = static_cast<float>((1.0 - UnknownRate[ai]) * (baseInfo - thisInfo / known));
  Gain[ai] = gain;
  if (!(gain > kNoGain)) {
    Info[ai] = 0;
    return;
  }

  // TotalInfo(valFreq, 0, values) / cases.
  int weighted = 0;
  float only = 0;
  for (int v = 0; v <= values; ++v)
    if (valFreq[v] != 0) {
      ++weighted;
      only = valFreq[v];
    }
  float info;
  if (weighted == 0 || (weighted == 1 && std::isfinite(only))) {
    info = 0.0f;
  } else {
    float total = 0;
    double s = 0;
    for (int v = 0; v <= values; ++v) {
      total += valFreq[v];
      if (valFreq[v] > 0) s += valFreq[v] * logOfValue(v);
    }
    double t = total > 0 ? total * logOfNode(total) : 0.0;
    info = static_cast<float>(t - s);
  }
  Info[ai] = info / cases;
}

// --- continuous attributes -----------------------------------------------------

void TreeLearner::EvalContinuousAtt(int a, int first, int last, int mode) {
  auto ai = static_cast<std::size_t>(a);
  const int classes = MaxClass + 1;
  float* freq0 = contFreq_.data();
  float* freq1 = freq0 + classes;
  float* freq2 = freq1 + classes;
  float* valFreq = contValFreq_.data();
  std::fill(contFreq_.begin(), contFreq_.end(), 0.0f);
  std::fill(contValFreq_.begin(), contValFreq_.end(), 0.0f);

  const float cases = CountItems(first, last);

  // The cases of the range, missing values swapped to the front in one pass.
  const int n = last - first + 1;
  const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  sortCells_.resize(size);
  rangeItems_.resize(size);
  rangeWeights_.resize(size);
  rangeClasses_.resize(size);
  SortCell* cells = sortCells_.data();
  const int classCell = MaxAtt + 1;
  for (int i = 0; i < n; ++i) {
    auto k = static_cast<std::size_t>(first + i);
    const _attribute_value* row = Item[k];
    rangeItems_[static_cast<std::size_t>(i)] = Item[k];
    rangeWeights_[static_cast<std::size_t>(i)] = Weight[k];
    rangeClasses_[static_cast<std::size_t>(i)] = row[classCell].code;
    cells[i] = {row[a].real, i};
  }
  const float* rangeWeight = rangeWeights_.data();
  const int* rangeClass = rangeClasses_.data();
  int front = 0;
  for (int i = 0; i < n; ++i) {
    if (isMissingTreeReal(cells[i].value)) {
      const int at = cells[i].index;
      freq0[rangeClass[at]] += rangeWeight[at];
      valFreq[0] += rangeWeight[at];
      if (i != front) std::swap(cells[front], cells[i]);
      ++front;
    }
  }
  const float known = cases - valFreq[0];
  UnknownRate[ai] = 1.0f - known / cases;

  auto writeBack = [&]() {
    for (int i = 0; i < n; ++i) {
      auto k = static_cast<std::size_t>(first + i);
      auto from = static_cast<std::size_t>(cells[i].index);
      Item[k] = rangeItems_[from];
      Weight[k] = rangeWeights_[from];
    }
  };
  auto noCut = [&]() {
    Gain[ai] = kNoGain;
    Info[ai] = 0;
    EmpRisk[ai] = kNoRisk;
  };
  if (known < 2 * MINOBJS) {
    writeBack();
    noCut();
    return;
  }

  if (orderFree_)
    detail::sortCasesAnyOrder(cells + front, n - front, radixSpare_);
  else
    detail::sortCasesByValue(cells + front, n - front, radixSpare_);
  writeBack();

  // Modes that never cut an attribute stop here.
  const bool cuts = mode == -5 || mode == -2 || mode == -4 || mode == -3 || mode == -1 || mode == 0;
  if (!cuts) {
    noCut();
    return;
  }

  for (int i = front; i < n; ++i) freq2[rangeClass[cells[i].index]] += rangeWeight[cells[i].index];
  const float baseInfo = TotalInfo(freq2, 0, MaxClass) / known;

  auto minSplit = static_cast<float>(0.10 * known / classes);
  if (minSplit <= MINOBJS) minSplit = static_cast<float>(MINOBJS);
  else if (minSplit > 25) minSplit = 25;

  // Positions in the range's numbering: the known cases are front..n-1.
  const int middle = (first + front + last - 1) / 2 - first;
  const bool gainEverywhere = mode == -4 || mode == -3;
  const bool riskEverywhere = mode == -5 || mode == -2;

  struct Scored {
    int position;
    float gain, info, risk;
  };
  std::vector<Scored> scored;  // candidates whose measures were worked out
  std::vector<std::pair<int, float>> risks;  // (position, risk) of every candidate
  int candidates = 0;
  float lower = 0;
  auto score = [&](int i) {
    valFreq[1] = lower;
    valFreq[2] = known - lower;
    Scored s;
    s.position = i;
    s.gain = ComputeGain(baseInfo, UnknownRate[ai], 2, known, freq0, valFreq);
    s.info = TotalInfo(valFreq, 0, 2) / cases;
    s.risk = ComputeRisk(2, known, freq0, valFreq);
    return s;
  };
  for (int i = front; i < n - 1; ++i) {
    const int c = rangeClass[cells[i].index];
    const float w = rangeWeight[cells[i].index];
    freq1[c] += w;
    freq2[c] -= w;
    lower += w;
    if (lower < minSplit) continue;
    if (lower > known - minSplit) break;
    if (static_cast<double>(cells[i + 1].value) - 0.00001 > static_cast<double>(cells[i].value)) {
      ++candidates;
      if (gainEverywhere || (i == middle && !riskEverywhere)) {
        scored.push_back(score(i));
      } else if (riskEverywhere) {
        valFreq[1] = lower;
        valFreq[2] = known - lower;
        risks.emplace_back(i, ComputeRisk(2, known, freq0, valFreq));
      }
    }
  }

  const double thresholdCost = candidates > 0 ? log2of(candidates) / cases : 0.0;
  const double logClasses = MaxClass > 0 ? log2of(MaxClass) : 0.0;
  const double logCuts = candidates >= 2 ? log2of(candidates - 1) : 0.0;
  const double e = 2.0 * (logCuts + 2.0 * logClasses - log2of(0.1)) / cases;
  auto bounded = [&](float r) {
    double rr = r;
    return rr + (e / 2.0) * (1.0 + std::sqrt(1.0 + 4.0 * rr / e));
  };
  auto gainOf = [&](float splitGain) { return static_cast<double>(splitGain) - thresholdCost; };

  // The measures of a position that the scan did not keep: the scan is
  // repeated up to it, with the same sums in the same order.
  auto measuresAt = [&](int position) {
    for (const Scored& s : scored)
      if (s.position == position) return s;
    std::fill(contFreq_.begin() + classes, contFreq_.end(), 0.0f);
    for (int i = front; i < n; ++i) freq2[rangeClass[cells[i].index]] += rangeWeight[cells[i].index];
    lower = 0;
    for (int i = front; i <= position; ++i) {
      const int c = rangeClass[cells[i].index];
      const float w = rangeWeight[cells[i].index];
      freq1[c] += w;
      freq2[c] -= w;
      lower += w;
    }
    return score(position);
  };

  int chosen = -1;
  Scored measures{};
  double chosenGain = 0, chosenRisk = FLT_MAX;
  if (riskEverywhere) {
    double best = FLT_MAX;
    for (const auto& [position, r] : risks) {
      double b = bounded(r);
      if (b < best) {
        best = b;
        chosen = position;
      }
    }
    if (chosen >= 0) {
      measures = measuresAt(chosen);
      chosenGain = gainOf(measures.gain);
      chosenRisk = best;
    }
  } else if (gainEverywhere) {
    double best = 0;
    for (const Scored& s : scored) {
      double g = gainOf(s.gain);
      if (g > best) {
        best = g;
        chosen = s.position;
        measures = s;
      }
    }
    if (chosen >= 0) {
      chosenGain = best;
      chosenRisk = mode == -4 ? bounded(measures.risk) : static_cast<double>(FLT_MAX);
    }
  } else if (!scored.empty()) {
    // Modes -1 and 0: the middle position only.
    const Scored& s = scored.front();
    double g = gainOf(s.gain);
    double b = bounded(s.risk);
    if (mode == -1 ? g > 0 : b < FLT_MAX) {
      chosen = middle;
      measures = s;
      chosenGain = g;
      chosenRisk = mode == -1 ? static_cast<double>(FLT_MAX) : b;
    }
  }

  if (chosen < 0) {
    noCut();
    return;
  }
  Bar[ai] = (cells[chosen].value + cells[chosen + 1].value) / 2;
  Gain[ai] = static_cast<float>(chosenGain);
  EmpRisk[ai] = static_cast<float>(chosenRisk);
  Info[ai] = measures.info;
}

// --- growing -----------------------------------------------------------------

std::unique_ptr<_tree_record> TreeLearner::FormTree(int first, int last, int mode) {
  const int classes = MaxClass + 1;
  // CountItems(first, last) and the class weights, in one pass: each sum
  // takes the weights in the order of the range.
  float summed = 0;
  std::fill(ClassFreq.begin(), ClassFreq.end(), 0.0f);
  for (int i = first; i <= last; ++i) {
    if (i + kAhead <= last) fetchCells(Item[static_cast<std::size_t>(i + kAhead)], MaxAtt + 1, MaxAtt + 1);
    const float w = Weight[static_cast<std::size_t>(i)];
    summed += w;
    ClassFreq[static_cast<std::size_t>(classOf(i))] += w;
  }
  const float cases = AllKnown ? static_cast<float>(last - first + 1) : summed;
  int bestClass = 0;
  for (int c = 1; c < classes; ++c)
    if (ClassFreq[static_cast<std::size_t>(c)] > ClassFreq[static_cast<std::size_t>(bestClass)]) bestClass = c;
  const float bestWeight = classes > 0 ? ClassFreq[static_cast<std::size_t>(bestClass)] : 0.0f;
  const float leafErrors = cases - bestWeight;
  std::unique_ptr<_tree_record> node = Leaf(ClassFreq.data(), bestClass, cases, leafErrors);
  if (bestWeight == cases || cases < 2 * MINOBJS) return node;

  // Evaluate every attribute.
  std::fill(evaluated_.begin(), evaluated_.end(), 0);
  nodeCases_ = cases;
  nodeCasesLogged_ = false;
  std::fill(classLogged_.begin(), classLogged_.end(), 0);
  // The weight of the range summed in its present order: a continuous
  // attribute reorders the range, and the sum is taken anew after it.
  float rangeWeight = cases;
  float gainSum = 0;
  int possible = 0;
  for (int a = 0; a <= MaxAtt; ++a) {
    auto i = static_cast<std::size_t>(a);
    Gain[i] = kNoGain;
    EmpRisk[i] = kNoRisk;
    if (SpecialStatus[i] == ignoredAttribute) continue;
    if (isDiscrete(a)) {
      if (Tested[i] == 0) EvalDiscreteAtt(a, first, last, cases, rangeWeight, mode);
    } else {
      EvalContinuousAtt(a, first, last, mode);
      rangeWeight = CountItems(first, last);
      // The cases were reordered: later discrete attributes count anew.
      std::fill(evaluated_.begin(), evaluated_.end(), 0);
    }
    if (Gain[i] > kNoGain && (MultiVal || MaxAttVal[i] < 0.3 * (MaxItem + 1))) {
      gainSum += Gain[i];
      ++possible;
    }
  }
  const float averageGain = possible > 0 ? gainSum / possible : 1000000.0f;

  // The leaf's risk bound.
  const double e = leafErrors;
  const double bigE = 2.0 * ((MaxClass > 0 ? log2of(MaxClass) : 0.0) - log2of(0.1)) / cases;
  const double leafBound = e + (bigE / 2.0) * (1.0 + std::sqrt(1.0 + 4.0 * e / bigE));

  int bestAtt = -1;
  if (isGainMode(mode)) {
    float bestValue = kNoGain;
    for (int a = 0; a <= MaxAtt; ++a) {
      auto i = static_cast<std::size_t>(a);
      if (Gain[i] > kNoGain) {
        float w = Worth(Info[i], Gain[i], averageGain);
        if (w > bestValue) {
          bestValue = w;
          bestAtt = a;
        }
      }
    }
  } else {
    double bestValue = leafBound;
    for (int a = 0; a <= MaxAtt; ++a) {
      double r = EmpRisk[static_cast<std::size_t>(a)];
      if (r < bestValue) {
        bestValue = r;
        bestAtt = a;
      }
    }
  }
  if (bestAtt < 0) return node;

  const auto att = static_cast<std::size_t>(bestAtt);
  node->testAttribute = bestAtt;
  node->errorWeight = 0;
  if (isDiscrete(bestAtt)) {
    node->kind = _tree_record::discreteTest;
    node->branchCount = MaxAttVal[att];
  } else {
    node->kind = _tree_record::thresholdTest;
    node->branchCount = 2;
    float threshold = GreatestValueBelow(bestAtt, Bar[att]);
    node->threshold = node->thresholdLow = node->thresholdHigh = threshold;
  }
  node->children.resize(static_cast<std::size_t>(node->branchCount + 1));

  // Cases whose tested value is missing go to the front.
  setBranchKeys(node.get(), first, last);
  const int k = Group(0, first, last) + 1;
  const bool allKnownBefore = AllKnown;
  if (k != first) AllKnown = false;
  const float knownWeight = cases - CountItems(first, k - 1);
  UnknownRate[att] = (cases - knownWeight) / (cases + 0.001f);
  ++Tested[att];

  for (int v = 1; v <= node->branchCount; ++v) {
    const int p = Group(v, k, last);
    auto& branch = node->children[static_cast<std::size_t>(v)];
    if (p >= k) {
      const float share = CountItems(k, p) / knownWeight;
      for (int i = first; i < k; ++i) Weight[static_cast<std::size_t>(i)] *= share;
      branch = FormTree(first, p, mode);
      node->errorWeight += branch->errorWeight;
      // The subtree reordered first..p.
      setBranchKeys(node.get(), first, p);
      Group(0, first, p);
      for (int i = first; i < k; ++i) Weight[static_cast<std::size_t>(i)] /= share;
    } else {
      branch = Leaf(node->classWeights.data(), bestClass, 0, 0);
    }
  }

  --Tested[att];
  AllKnown = allKnownBefore;

  if ((isGainMode(mode) || isDiscrete(bestAtt)) && node->errorWeight >= leafErrors - 0.001f)
    node->kind = _tree_record::leaf;
  return node;
}

}  // namespace Ondrel
