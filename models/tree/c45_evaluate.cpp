// Evaluating the attributes at a node of the decision tree: the frequencies
// of the discrete attributes, counted together over the node's cases, the
// thresholds of the continuous ones, and the measures (information, gain,
// error rate) that rank them.  Growing the nodes is in
// models/tree/c45_grow.cpp.
//
// Weights and class weights are single precision; the information measures
// are worked in double precision and kept in single precision.  The sums
// take the cases in the order of the node's range.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "models/tree/c45_grow_steps.h"
#include "models/tree/c45_learner.h"

namespace Ondrel {

using namespace detail;

namespace {

#ifdef ONDREL_TREE_VECTOR_COUNTS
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
#endif

// Whether at least two of the values 1..values carry a weight of at least
// minObjs: a split without them is worth nothing by gain or by risk.
bool twoReasonableValues(int values, const float* valFreq, int minObjs) {
  int reasonable = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] >= minObjs && ++reasonable > 1) return true;
  return false;
}

}  // namespace

double TreeLearner::log2Weight(float v) const {
  // The table holds at most 2^22 entries, so its indices are ints.
  if (v >= 0 && v < log2TableLimit_) {
    const int i = static_cast<int>(v);
    if (static_cast<float>(i) == v) return log2Table_[static_cast<std::size_t>(i)];
  }
  return log2of(v);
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
  if (known == 0 || !twoReasonableValues(values, valFreq, MINOBJS)) return kNoGain;
  const int classes = MaxClass + 1;
  double thisInfo = 0;
  // A value without weight adds nothing.
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] != 0) thisInfo += TotalInfo(freq + v * classes, 0, MaxClass);
  return static_cast<float>((1.0 - unknownRate) * (baseInfo - thisInfo / known));
}

float TreeLearner::ComputeRisk(int values, float known, const float* freq,
                               const float* valFreq) const {
  if (known == 0 || !twoReasonableValues(values, valFreq, MINOBJS)) return kNoRisk;
  const int classes = MaxClass + 1;
  float errors = 0;
  for (int v = 1; v <= values; ++v)
    if (valFreq[v] != 0) errors += TotalRisk(freq + v * classes, 0, MaxClass);
  return errors / known;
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
  auto valueSums = [&](auto classCount) {
    for (int a : run) {
      auto i = static_cast<std::size_t>(a);
      const float* f = freq + freqAt_[i];
      float* vf = valFreq_.data() + valAt_[i];
      for (int v = 0; v <= MaxAttVal[i]; ++v) {
        float sum = 0;
        for (int c = 0; c < classCount; ++c) sum += f[v * classCount + c];
        vf[v] = sum;
      }
    }
  };
  if (classes == 2)
    valueSums(std::integral_constant<int, 2>());
  else
    valueSums(classes);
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
  // Two classes, the commonest case, with the count known.
  auto measure = [&](auto classCount) {
    double sum = 0;
    for (int c = 0; c < classCount; ++c) {
      float classKnown = 0;
      for (int v = 1; v <= values; ++v) classKnown += freq[v * classCount + c];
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
      const float* f = freq + v * classCount;
      int weighted = 0;
      float only = 0;
      for (int c = 0; c < classCount; ++c)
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
        for (int c = 0; c < classCount; ++c) {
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
  };
  if (classes == 2)
    measure(std::integral_constant<int, 2>());
  else
    measure(classes);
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
  // The middle of the two values.  Two values of one sign near the largest
  // real overflow their sum; halved first they cannot, and the result is the
  // same rounding of the exact middle.
  const float below = cells[chosen].value;
  const float above = cells[chosen + 1].value;
  const float sum = below + above;
  Bar[ai] = std::isfinite(sum) ? sum / 2 : below / 2 + above / 2;
  Gain[ai] = static_cast<float>(chosenGain);
  EmpRisk[ai] = static_cast<float>(chosenRisk);
  Info[ai] = measures.info;
}

}  // namespace Ondrel
