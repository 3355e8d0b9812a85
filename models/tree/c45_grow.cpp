// Growing the decision tree from the loaded cases.
//
// Divide and conquer over the case table: every node regroups its range of
// Item in place, and a case whose tested value is missing goes down every
// branch with a share of its weight.  The attributes of a node are evaluated
// in models/tree/c45_evaluate.cpp.
//
// The order of the cases within a range is the one that the grouping steps
// below and the sorting of a continuous attribute leave, step by step: sums
// of fractional weights depend on it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "models/tree/c45_grow_steps.h"
#include "models/tree/c45_learner.h"

namespace Ondrel {

using namespace detail;

namespace {

// The largest count that single precision holds exactly.
constexpr int kExactCounts = 1 << 24;

#ifdef ONDREL_TREE_VECTOR_COUNTS
// Whether the processor has the 512-bit vector instructions.
bool haveVectorCounts() {
  static const bool have = __builtin_cpu_supports("avx512f");
  return have;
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

float TreeLearner::Worth(float info, float gain, float averageGain) const {
  if (GAINRATIO) {
    if (gain >= averageGain - 0.001f && info > 0.001f) return gain / info;
    return kNoGain;
  }
  return info > 0 && gain > kNoGain ? gain : kNoGain;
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

// Whether the known values of attribute a over first..last fall on both
// sides of a threshold (branch 1 not above it, branch 2 above).
bool TreeLearner::thresholdSeparates(int a, float threshold, int first, int last) const {
  bool notAbove = false, above = false;
  for (int i = first; i <= last; ++i) {
    const float x = Item[static_cast<std::size_t>(i)][a].real;
    if (isMissingTreeReal(x)) continue;
    if (x <= threshold)
      notAbove = true;
    else
      above = true;
    if (notAbove && above) return true;
  }
  return false;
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
  float threshold = 0;
  if (!isDiscrete(bestAtt)) {
    threshold = GreatestValueBelow(bestAtt, Bar[att]);
    // A threshold with every known value of the range on one side would
    // hand the same cases on to one branch, over and over: the node stays
    // a leaf.
    if (!thresholdSeparates(bestAtt, threshold, first, last)) return node;
  }
  node->testAttribute = bestAtt;
  node->errorWeight = 0;
  if (isDiscrete(bestAtt)) {
    node->kind = _tree_record::discreteTest;
    node->branchCount = MaxAttVal[att];
  } else {
    node->kind = _tree_record::thresholdTest;
    node->branchCount = 2;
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
