#include "models/neighbours/knn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/pointers.h"
#include "foundation/variant.h"

namespace Ondrel {

namespace detail {

namespace {

constexpr int kLanes = 8;
// Blocks summed together, so that several sums are under way.
constexpr int kGroup = 4;
// Blocks summed before the neighbours found so far are looked at again.
constexpr int kStretch = 16;  // at most 32

// The summed differences of the rows of `blocks` blocks: block j holds the
// values of rows 8j .. 8j + 7, column slot s at data[(j * slots + s) * 8 ..].
// A full term adds, to the rows whose value a at its slot is below its
// missing code m, (a - b)^2 or its cap when above it (1 for categorical
// codes, which makes it the 0/1 difference; infinity for the others; a
// difference that is not a number stays one).  A
// plain term (`plain` set: a column whose training values are all finite
// and present, and not categorical) adds (a - b)^2, which is what the full
// term gives for such values.  The lanes are separate rows, each summed in
// term order with the same single-precision operations as one row at a
// time, so the sums are bit for bit those of the row distance.
//
// Bit j of the result tells whether some sum of block j is not above
// `limit` (any sum when the limit is not a number); at most 32 blocks.  When `stop` is set (every term plain,
// so every term adds a non-negative amount or infinity and the sums only
// grow), a group of blocks whose every sum is already above the limit is
// not summed further: its sums are set to infinity, above the limit too.
__attribute__((target_clones("avx2", "default")))
std::uint32_t blockSums(const float* data, int blocks, int slots, const int* slot, const float* b,
                        const float* m, const float* cap, const unsigned char* plain, int terms,
                        bool stop, float limit, float* sums) {
  typedef float V __attribute__((vector_size(32)));
  typedef int M __attribute__((vector_size(32)));
  const std::size_t stride = static_cast<std::size_t>(slots) * kLanes;
  const V bar = V{} + limit;
  // Whether some lane of a block's sums is not above the limit.
  auto anyNear = [&](const V& sum) {
    M x = ~(sum > bar);
    x |= __builtin_shuffle(x, M{4, 5, 6, 7, 0, 1, 2, 3});
    x |= __builtin_shuffle(x, M{2, 3, 0, 1, 6, 7, 4, 5});
    x |= __builtin_shuffle(x, M{1, 0, 3, 2, 5, 4, 7, 6});
    return static_cast<std::uint32_t>(x[0] != 0);
  };
  std::uint32_t near = 0;
  int j = 0;
  for (; j + kGroup <= blocks; j += kGroup) {
    const float* base = data + static_cast<std::size_t>(j) * stride;
    V s0 = V{}, s1 = V{}, s2 = V{}, s3 = V{};
    bool gone = false;
    for (int t = 0; t < terms; ++t) {
      const float* p = base + static_cast<std::size_t>(slot[t]) * kLanes;
      const V bb = V{} + b[t];
      V a0, a1, a2, a3;
      std::memcpy(&a0, p, sizeof(V));
      std::memcpy(&a1, p + stride, sizeof(V));
      std::memcpy(&a2, p + 2 * stride, sizeof(V));
      std::memcpy(&a3, p + 3 * stride, sizeof(V));
      V d0 = a0 - bb, d1 = a1 - bb, d2 = a2 - bb, d3 = a3 - bb;
      d0 = d0 * d0;
      d1 = d1 * d1;
      d2 = d2 * d2;
      d3 = d3 * d3;
      if (plain[t]) {
        s0 += d0;
        s1 += d1;
        s2 += d2;
        s3 += d3;
        // Every third term: are all the rows of the group beyond the limit?
        if (stop && t % 4 == 3 && t + 1 < terms) {
          const M above = (s0 > bar) & (s1 > bar) & (s2 > bar) & (s3 > bar);
          M x = above & __builtin_shuffle(above, M{4, 5, 6, 7, 0, 1, 2, 3});
          x &= __builtin_shuffle(x, M{2, 3, 0, 1, 6, 7, 4, 5});
          x &= __builtin_shuffle(x, M{1, 0, 3, 2, 5, 4, 7, 6});
          if (x[0] != 0) {
            gone = true;
            break;
          }
        }
        continue;
      }
      const V mm = V{} + m[t];
      const V cc = V{} + cap[t];
      d0 = d0 > cc ? cc : d0;
      d1 = d1 > cc ? cc : d1;
      d2 = d2 > cc ? cc : d2;
      d3 = d3 > cc ? cc : d3;
      s0 += reinterpret_cast<V>(reinterpret_cast<M>(d0) & (a0 < mm));
      s1 += reinterpret_cast<V>(reinterpret_cast<M>(d1) & (a1 < mm));
      s2 += reinterpret_cast<V>(reinterpret_cast<M>(d2) & (a2 < mm));
      s3 += reinterpret_cast<V>(reinterpret_cast<M>(d3) & (a3 < mm));
    }
    if (gone) {
      const V infinite = V{} + std::numeric_limits<float>::infinity();
      s0 = s1 = s2 = s3 = infinite;
    } else {
      near |= (anyNear(s0) | anyNear(s1) << 1 | anyNear(s2) << 2 | anyNear(s3) << 3) << j;
    }
    float* out = sums + static_cast<std::size_t>(j) * kLanes;
    std::memcpy(out, &s0, sizeof(V));
    std::memcpy(out + kLanes, &s1, sizeof(V));
    std::memcpy(out + 2 * kLanes, &s2, sizeof(V));
    std::memcpy(out + 3 * kLanes, &s3, sizeof(V));
  }
  for (; j < blocks; ++j) {
    const float* base = data + static_cast<std::size_t>(j) * stride;
    V s = V{};
    for (int t = 0; t < terms; ++t) {
      V a;
      std::memcpy(&a, base + static_cast<std::size_t>(slot[t]) * kLanes, sizeof(V));
      V d = a - (V{} + b[t]);
      d = d * d;
      if (plain[t]) {
        s += d;
        continue;
      }
      const V cc = V{} + cap[t];
      d = d > cc ? cc : d;
      s += reinterpret_cast<V>(reinterpret_cast<M>(d) & (a < (V{} + m[t])));
    }
    std::memcpy(sums + static_cast<std::size_t>(j) * kLanes, &s, sizeof(V));
    near |= anyNear(s) << j;
  }
  return near;
}

// The largest sum whose square root is not above `bound` (the k-th
// distance): a row whose sum is above it is farther than the k-th
// neighbour.  Not a number when the bound is not one.
float sumLimit(float bound) {
  if (std::isnan(bound)) return bound;
  const float infinity = std::numeric_limits<float>::infinity();
  if (bound == infinity) return infinity;
  float s = bound * bound;
  while (s > 0 && std::sqrt(s) > bound) s = std::nextafter(s, -infinity);
  while (s < infinity && !(std::sqrt(std::nextafter(s, infinity)) > bound))
    s = std::nextafter(s, infinity);
  return s;
}

}  // namespace

// The training rows of a nearest-neighbour learner, laid out for the search
// with the Euclidean settings: the selected attributes other than the class,
// in column order, eight rows side by side.  Categorical and numeric values
// are kept as stored; a discretised value is kept as its interval code.
class NearestRows {
 public:
  NearestRows(MLSample<float>* sample, int classPosition);

  // The neighbour list of a pattern (a row without its class value), or
  // null when the pattern needs the sample's own search.  With `leftOut`
  // (ascending row positions) those rows are passed by and every other row
  // is listed at its position among the rows that remain.
  Container<KElement, ListOfPointers>* neighbours(const Row<float>& pattern, int k,
                                                  const std::vector<int>* leftOut = nullptr);

  // False when some training value needs the attributes' own tests: every
  // search then goes to the sample.
  bool usable() const { return usable_; }

 private:
  enum Kind { kCategorical, kSquare, kInterval };
  struct Column {
    int attribute;
    int patternIndex;
    Kind kind;
    float missing;
    std::vector<float> cuts;
    bool ascending = true;  // the cut points ascend: interval() bisects them
    // Every training value is kept as a finite present value.
    bool plain = true;
  };

  // The interval code of a stored real: the number of cut points, in
  // order, up to the first one above it.
  static float interval(const Column& c, float v) {
    return static_cast<float>(
        intervalIn(c.cuts.data(), static_cast<int>(c.cuts.size()), c.ascending, v));
  }
  // The value kept for a stored real, or false when it needs the
  // attribute's own tests.
  static bool keep(const Column& c, float v, float* kept);

  std::vector<Column> columns_;
  int patternLength_ = 0;
  int rowCount_ = 0;
  int blocks_ = 0;
  std::vector<float> data_;
  std::vector<int> classes_;
  bool usable_ = true;
  // Scratch of one search.
  std::vector<int> slot_;
  std::vector<float> b_, m_, cap_, sums_;
  std::vector<unsigned char> plain_;
};

bool NearestRows::keep(const Column& c, float v, float* kept) {
  switch (c.kind) {
    case kCategorical:
      // The 0/1 difference is taken as a capped square: whole codes only.
      if (v == c.missing || (v < c.missing && v == std::floor(v))) {
        *kept = v;
        return true;
      }
      return false;
    case kSquare:
      if (v < c.missing || v == c.missing) {
        *kept = v;
        return true;
      }
      return false;
    case kInterval:
      if (v == kMissingReal) {
        *kept = kMissingReal;
        return true;
      }
      if (v < kMissingReal) {
        *kept = interval(c, v);
        return true;
      }
      return false;
  }
  return false;
}

NearestRows::NearestRows(MLSample<float>* sample, int classPosition) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  const int attributes = schema->GetSize();
  patternLength_ = attributes - 1;
  int j = 0;
  for (auto* n = schema->GetFirst(); n != nullptr; n = n->next, ++j) {
    const Attribute* a = n->element;
    if (j == classPosition || !a->isSelected()) continue;
    Column c;
    c.attribute = j;
    c.patternIndex = j < classPosition ? j : j - 1;
    switch (a->GetTipoDistancia()) {
      case categorical:
        c.kind = kCategorical;
        c.missing = static_cast<float>(a->GetTotalModalidades());
        break;
      case ordinal:
        c.kind = kSquare;
        c.missing = static_cast<float>(a->GetTotalModalidades());
        break;
      case continuous:
        c.kind = kSquare;
        c.missing = kMissingReal;
        break;
      case discretized:
        if (a->GetIntervals() == nullptr) {
          usable_ = false;  // the attribute reports it
          return;
        }
        c.kind = kInterval;
        c.missing = kMissingReal;
        for (auto* cut = a->GetIntervals()->GetFirst(); cut != nullptr; cut = cut->next)
          c.cuts.push_back(cut->element);
        c.ascending = cutsAscending(c.cuts.data(), static_cast<int>(c.cuts.size()));
        break;
      default:
        usable_ = false;
        return;
    }
    columns_.push_back(std::move(c));
  }
  Sample<float>* rows = sample->getSample();
  rowCount_ = rows == nullptr ? 0 : rows->GetSize();
  blocks_ = (rowCount_ + kLanes - 1) / kLanes;
  const std::size_t slots = columns_.size();
  data_.assign(static_cast<std::size_t>(blocks_) * slots * kLanes, 0.0f);
  classes_.reserve(static_cast<std::size_t>(rowCount_));
  int r = 0;
  for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next, ++r) {
    const Row<float>& row = *n->element;
    if (row.GetSize() != attributes) {
      usable_ = false;  // the sample's search reports it
      return;
    }
    classes_.push_back(truncateCode(row[classPosition]));
    float* block = data_.data() + static_cast<std::size_t>(r / kLanes) * slots * kLanes;
    for (std::size_t s = 0; s < slots; ++s) {
      float kept;
      if (!keep(columns_[s], row[columns_[s].attribute], &kept)) {
        usable_ = false;
        return;
      }
      block[s * kLanes + static_cast<std::size_t>(r % kLanes)] = kept;
      if (!(kept < columns_[s].missing) || !std::isfinite(kept)) columns_[s].plain = false;
    }
  }
  // The lanes past the last row hold missing values, which add nothing.
  for (; r < blocks_ * kLanes; ++r) {
    float* block = data_.data() + static_cast<std::size_t>(r / kLanes) * slots * kLanes;
    for (std::size_t s = 0; s < slots; ++s)
      block[s * kLanes + static_cast<std::size_t>(r % kLanes)] = columns_[s].missing;
  }
  sums_.assign(static_cast<std::size_t>(kStretch) * kLanes, 0.0f);
}

Container<KElement, ListOfPointers>* NearestRows::neighbours(const Row<float>& pattern, int k,
                                                             const std::vector<int>* leftOut) {
  if (!usable_ || pattern.GetSize() != patternLength_) return nullptr;
  slot_.clear();
  b_.clear();
  m_.clear();
  cap_.clear();
  plain_.clear();
  const float infinity = std::numeric_limits<float>::infinity();
  bool allPlain = true;
  for (std::size_t s = 0; s < columns_.size(); ++s) {
    const Column& c = columns_[s];
    const float v = pattern[c.patternIndex];
    if (v == c.missing) continue;  // a missing value adds nothing
    if (!(v < c.missing)) return nullptr;
    float b = v;
    float cap = infinity;
    if (c.kind == kCategorical) {
      if (v != std::floor(v)) return nullptr;
      cap = 1.0f;
    } else if (c.kind == kInterval) {
      b = interval(c, v);
    }
    const bool plain = c.plain && c.kind != kCategorical;
    allPlain = allPlain && plain;
    slot_.push_back(static_cast<int>(s));
    b_.push_back(b);
    m_.push_back(c.missing);
    cap_.push_back(cap);
    plain_.push_back(plain ? 1 : 0);
  }
  const int slots = static_cast<int>(columns_.size());
  const int terms = static_cast<int>(slot_.size());
  NeighbourList found(k);
  // The rows are summed a stretch at a time; a row whose sum is above the
  // limit set by the k-th neighbour so far is farther than it and would be
  // refused, so only the others are offered, in row order.
  float bound = std::numeric_limits<float>::quiet_NaN();
  float limit = bound;
  for (int first = 0; first < blocks_; first += kStretch) {
    const int count = std::min(kStretch, blocks_ - first);
    const float now = found.bound();
    if (!(now == bound) && !(std::isnan(now) && std::isnan(bound))) {
      bound = now;
      limit = sumLimit(bound);
    }
    std::uint32_t near =
        blockSums(data_.data() + static_cast<std::size_t>(first) * slots * kLanes, count, slots,
                  slot_.data(), b_.data(), m_.data(), cap_.data(), plain_.data(), terms,
                  allPlain && limit < infinity, limit, sums_.data());
    const std::uint32_t every = (std::uint32_t{1} << count) - 1;
    while (near != 0) {
      const int j = __builtin_ctz(near);
      near &= near - 1;
      const int start = (first + j) * kLanes;
      const int end = std::min(rowCount_, start + kLanes);
      for (int r = start; r < end; ++r) {
        const float sum = sums_[static_cast<std::size_t>(r - first * kLanes)];
        if (sum > limit) continue;
        int position = r;
        if (leftOut != nullptr) {
          // A row left out is not there at all; the rows after it move up.
          const auto at = std::lower_bound(leftOut->begin(), leftOut->end(), r);
          if (at != leftOut->end() && *at == r) continue;
          position = r - static_cast<int>(at - leftOut->begin());
        }
        found.offer(classes_[static_cast<std::size_t>(r)], position, std::sqrt(sum));
        // After a distance that is not a number every row is taken in.
        if (std::isnan(sum)) {
          limit = sum;
          near = every & ~((std::uint32_t{2} << j) - 1);
        }
      }
    }
  }
  return found.result();
}

}  // namespace detail

// ===========================================================================
// KNN

KNN::KNN() = default;

KNN::KNN(MLSample<float>* s, int position, Container<float, list>* params,
         VerbosityClass switches, LossFunction* loss)
    : Classifier(s, position, params, switches, loss) {
  set(params);
  // The layout serves the Euclidean settings only.
  if (euclidean()) rows_ = std::make_unique<detail::NearestRows>(sample, classPosition);
}

KNN::~KNN() = default;

void KNN::set(Container<float, list>* params) {
  k = 1;
  distanceMethod = DistanceMethodClass(constantDistance, squareDifference);
  flag = false;
  int given = params == nullptr ? 0 : params->GetSize();
  if (given >= 1) k = truncateCode(params->GetElement(0));
  if (earlyBuild()) {
    // The second parameter is the attribute distance method, and the row
    // distance is the plain sum of the differences.
    int method = given >= 2 ? truncateCode(params->GetElement(1)) : 0;
    distanceMethod = DistanceMethodClass(physicalDistance, earlyDistanceMethod(method));
    return;
  }
  if (given >= 2) flag = params->GetElement(1) != 0;
}

bool KNN::euclidean() const {
  return distanceMethod.distanceMethod == constantDistance &&
         distanceMethod.numericalMethod == squareDifference;
}

Container<KElement, ListOfPointers>* KNN::getNeighbours(Row<float>* row) {
  if (folds_ != nullptr) return folds_->neighbours(row, folds_->leftOut_);
  Container<KElement, ListOfPointers>* found = nullptr;
  if (rows_ != nullptr && euclidean()) found = rows_->neighbours(*row, k);
  if (found == nullptr) found = sample->getKClosestPatterns(row, k, distanceMethod, classPosition, -1);
  return found;
}

double* KNN::GetClassFrequencies(Row<float>* row) {
  std::unique_ptr<Container<KElement, ListOfPointers>> found(getNeighbours(row));
  // The early build prints nothing under s.
  if (verbosity.structure && !earlyBuild())
    std::cout << static_cast<ListOfPointers<KElement>&>(*found) << "\n";
  return getFrequencies(found.get());
}

double* KNN::getFrequencies(ListOfPointers<KElement>* neighbours) {
  double* scores = new double[classCount > 0 ? classCount : 1]();
  std::vector<int> counts(static_cast<std::size_t>(classCount > 0 ? classCount : 0), 0);
  int total = neighbours == nullptr ? 0 : neighbours->GetSize();
  if (total == 0) return scores;
  for (auto* n = neighbours->GetFirst(); n != nullptr; n = n->next) {
    int c = n->element->GetClas();
    if (c >= 0 && c < classCount) ++counts[static_cast<std::size_t>(c)];
  }
  for (int c = 0; c < classCount; ++c)
    scores[c] = static_cast<double>(counts[static_cast<std::size_t>(c)]) / static_cast<double>(total);
  return scores;
}

const std::string& KNN::print() {
  char text[64];
  std::snprintf(text, sizeof text, "knn with k=%d", k);
  description = text;
  return description;
}

// ===========================================================================
// KNNFolds

namespace {

// A part of some rows of a sample, read with the sample's schema; the rows
// and the schema stay with the sample when the part goes.
struct BorrowedPart {
  BorrowedPart(MLSample<float>& sample, Sample<float>* rows)
      : part(sample.getFileName(), sample.getPositionsFileName(), rows, sample.getVerbosity(),
             sample.getListOfAttributes()) {}
  ~BorrowedPart() {
    part.releaseListOfAttributes();
    Sample<float>* rows = part.getSample();
    while (rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
  }
  BorrowedPart(const BorrowedPart&) = delete;
  BorrowedPart& operator=(const BorrowedPart&) = delete;

  MLSample<float> part;
};

}  // namespace

KNNFolds::~KNNFolds() = default;

std::unique_ptr<KNNFolds> KNNFolds::make(MLSample<float>* sample, int classPosition,
                                         Container<float, list>* parameters,
                                         VerbosityClass verbosity, LossFunction* lossFunction) {
  if (earlyBuild() || sample == nullptr || lossFunction == nullptr) return nullptr;
  ListOfAttributes* schema = sample->getListOfAttributes();
  Sample<float>* rows = sample->getSample();
  if (schema == nullptr || rows == nullptr) return nullptr;
  const int attributes = schema->GetSize();
  if (classPosition < 0 || classPosition >= attributes) return nullptr;
  Attribute* classAttribute = schema->getAttribute(classPosition);
  const distanceType classKind = classAttribute->GetTipoDistancia();
  if (classKind != categorical && classKind != ordinal) return nullptr;
  const int classCount = classAttribute->GetTotalModalidades();

  std::unique_ptr<KNNFolds> folds(new KNNFolds());
  KNNFolds& f = *folds;
  f.sample_ = sample;
  f.classPosition_ = classPosition;
  for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
    Row<float>* row = n->element;
    if (row->GetSize() != attributes) return nullptr;
    // The class value of every row is a class code, which the learner's
    // decision keeps as it is.
    const float c = (*row)[classPosition];
    if (!(c >= 0 && c < static_cast<float>(classCount) && c == std::floor(c))) return nullptr;
    f.rows_.push_back(row);
  }
  if (f.rows_.empty()) return nullptr;

  // The learner's reading of its parameters; the decision rule of a learner
  // built on a part of the sample, whose schema is a copy of the sample's.
  f.learner_ = std::make_unique<KNN>();
  KNN& learner = *f.learner_;
  learner.set(parameters);
  if (!learner.euclidean()) return nullptr;
  learner.setDecisionRule(classPosition, classCount, verbosity, lossFunction);
  learner.classAttribute = classAttribute;
  learner.folds_ = folds.get();

  f.layout_ = std::make_unique<detail::NearestRows>(sample, classPosition);
  if (!f.layout_->usable()) return nullptr;
  return folds;
}

Container<KElement, ListOfPointers>* KNNFolds::neighbours(Row<float>* pattern,
                                                          const std::vector<int>& leftOut) {
  const int k = learner_->getK();
  Container<KElement, ListOfPointers>* found = layout_->neighbours(*pattern, k, &leftOut);
  if (found != nullptr) return found;
  // The sample's own search over the training rows, as the learner's
  // fallback runs it over its copy of them.
  auto* kept = new Sample<float>();
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (next < leftOut.size() && leftOut[next] == static_cast<int>(r)) {
      ++next;
      continue;
    }
    kept->adopt(rows_[r]);
  }
  BorrowedPart training(*sample_, kept);
  return training.part.getKClosestPatterns(pattern, k, learner_->getDistanceMethod(),
                                           classPosition_, -1);
}

ClassificationResults* KNNFolds::foldRecord(const std::vector<int>& positions, int flag) {
  leftOut_ = positions;
  auto* tested = new Sample<float>();
  for (int p : positions) tested->adopt(rows_[static_cast<std::size_t>(p)]);
  BorrowedPart test(*sample_, tested);
  return learner_->getAccuracy(&test.part, flag, nullptr);
}

}  // namespace Ondrel
