#include "data/discretization.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "foundation/errors.h"
#include "foundation/sort.h"
#include "probability/measure.h"

namespace Ondrel {

namespace {

// The starting best score of the top call: the largest single-precision
// real.
constexpr double kNoScore = 3.4028234663852886e38;

// Every discretiser is built with k = -1, which stands for 5.
constexpr int kPartRows = 5;

// The number of present values among the n sorted values of a column: a
// missing value is the largest real, so the missing ones come last.  Equal
// width spans the present values only, so that no cut point lies beyond the
// column's largest present value.
int presentValues(const float* sorted, int n) {
  while (n > 0 && sorted[n - 1] == kMissingReal) n--;
  return n;
}

}  // namespace

namespace detail {

// The cut points of each discretiser from the sorted values (and class
// codes) of a column, shared by the discretisers over two-column samples
// and the driver's flat columns.
void equalWidthCuts(float first, float last, int m, Container<float, list>* cuts);
void equalFrequencyCuts(const float* values, int rows, int m, Container<float, list>* cuts);
struct SplitScores;
void splitterCuts(const SplitScores& scores, const float* values, int n, int k,
                  Container<float, list>* cuts);

}  // namespace detail

// ===========================================================================
// AttributeDiscretization and the equal-size discretisers

AttributeDiscretization::AttributeDiscretization(MLSample<float>* sample, int k)
    : sample_(sample), cutPoints_(new Container<float, list>(',')), k_(k == -1 ? 5 : k) {
  if (k_ <= 0) {
    std::cout << "Error in IterativeDiscretization::IterativeDiscretization()";
    end();
  }
  if (sample_ == nullptr) NullValue().PrintMessage("AttributeDiscretization::AttributeDiscretization");
  if (sample_->sample != nullptr) sample_->sample->Order(true);
}

SameWidthAttributeDiscretization::SameWidthAttributeDiscretization(MLSample<float>* sample, int k)
    : AttributeDiscretization(sample, k), m_(sample->getSize() / k_) {}

void SameWidthAttributeDiscretization::discretization(node*, node*) {
  if (m_ < 2) return;
  // From the smallest to the largest present value (the last row before
  // the missing ones); a column without a present value gets no cut point.
  node* first = sample_->sample->GetFirst();
  node* last = nullptr;
  for (node* n = first; n != nullptr; n = n->next)
    if (valueOf(n) != kMissingReal) last = n;
  if (last == nullptr) return;
  detail::equalWidthCuts(valueOf(first), valueOf(last), m_, cutPoints_.get());
}

void detail::equalWidthCuts(float first, float last, int m, Container<float, list>* cuts) {
  if (m < 2) return;
  float width = (last - first) / m;
  // Values of both signs near the largest real overflow their difference,
  // and a step from the first value towards the last one may overflow on
  // the way; in double precision neither does, and the width and the cut
  // points, between the two values, are finite.
  if (!std::isfinite(width)) width = static_cast<float>((static_cast<double>(last) - first) / m);
  for (int i = 0; i < m - 1; i++) {
    float cut = first + (i + 1) * width;
    if (!std::isfinite(cut)) cut = static_cast<float>(first + static_cast<double>(i + 1) * width);
    cuts->insertElement(cut);
  }
}

SameFrequencyAttributeDiscretization::SameFrequencyAttributeDiscretization(
    MLSample<float>* sample, int k)
    : AttributeDiscretization(sample, k), m_(sample->getSize() / k_) {}

void SameFrequencyAttributeDiscretization::discretization(node*, node*) {
  // Fewer than two groups have no boundary between them (and fewer than k
  // rows make no group at all).
  if (m_ < 2) return;
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(sample_->getSize()));
  for (node* n = sample_->sample->GetFirst(); n != nullptr; n = n->next) values.push_back(valueOf(n));
  detail::equalFrequencyCuts(values.data(), static_cast<int>(values.size()), m_, cutPoints_.get());
}

void detail::equalFrequencyCuts(const float* values, int rows, int m, Container<float, list>* cuts) {
  if (m < 2) return;
  const int q = rows / m;
  const int r = rows % m;
  int total = 0;
  for (int i = 0; i < m - 1; i++) {
    total += i < r ? q + 1 : q;
    const int boundary = total - 1;
    const float a = values[static_cast<std::size_t>(boundary)];
    float b = a;
    for (int j = boundary + 1; j < rows; j++) {
      b = values[static_cast<std::size_t>(j)];
      if (b != a) break;
    }
    // Midway in double precision: the same single-precision point as the
    // single-precision midpoint, without its overflow next to the missing
    // value.
    cuts->insertElement(static_cast<float>((static_cast<double>(a) + b) / 2));
  }
}

// ===========================================================================
// IterativeDiscretization

IterativeDiscretization::IterativeDiscretization(MLSample<float>* sample, bool flag1, bool flag2,
                                                 bool flag3, int k)
    : AttributeDiscretization(sample, k), flag1_(flag1), flag2_(flag2), flag3_(flag3) {
  if (sample_->sample != nullptr)
    for (node* n = sample_->sample->GetFirst(); n != nullptr; n = n->next) {
      position_.emplace(n, static_cast<int>(rows_.size()));
      rows_.push_back(n);
    }
}

double IterativeDiscretization::getJointMeasure(node*, node*, node*) { return -1; }

double IterativeDiscretization::getMeasure(node*, node*) { return -1; }

double IterativeDiscretization::getMargen2(MLSample<int>*, int) {
  std::cout << "IterativeDiscretization::getMargen2, not implemeted";
  end();
}

double IterativeDiscretization::getMargen1(MLSample<int>*) {
  std::cout << "IterativeDiscretization::getMargen2, not implemeted";
  end();
}

MLSample<int>* IterativeDiscretization::classColumn() {
  // When the class is the attribute itself, the two columns share one
  // attribute, a continuous one.
  ListOfAttributes* schema = sample_->listOfAttributes;
  if (schema->GetSize() == 1 && schema->getAttribute(0)->GetTipoDistancia() == continuous)
    reportNonDiscrete("IterativeDiscretization::getCutPair", *schema->getAttribute(0));
  intList classOnly(',');
  classOnly.insertElement(1);
  std::unique_ptr<MLSample<float>> column(sample_->copyColumns(&classOnly, true));
  try {
    return column->getDiscreteSample();
  } catch (const NonDiscrete&) {
    reportNonDiscrete("IterativeDiscretization::getCutPair",
                      *sample_->listOfAttributes->getAttribute(1));
  }
}

void IterativeDiscretization::discretization(node* first, node* last) {
  bool top = first == nullptr && last == nullptr;
  if (top && !rows_.empty()) {
    first = rows_.front();
    last = rows_.back();
  }
  // The parts still to split, the left one before the cut point and the
  // right one after it, in the order a recursion would take them.
  struct Part {
    node* first;
    node* last;
    bool top;
    int stage;  // 0 not cut yet, 1 left part done, 2 finished
    node* cut;
  };
  std::vector<Part> parts{{first, last, top, 0, nullptr}};
  while (!parts.empty()) {
    const Part part = parts.back();
    if (part.stage == 0) {
      node* cut = part.first == part.last ? nullptr : getCutPair(part.first, part.last, part.top);
      if (cut == nullptr) {
        parts.pop_back();
        continue;
      }
      parts.back().cut = cut;
      parts.back().stage = 1;
      parts.push_back({part.first, cut, false, 0, nullptr});
    } else if (part.stage == 1) {
      const double value =
          (static_cast<double>(valueOf(part.cut)) + static_cast<double>(valueOf(part.cut->next))) / 2;
      const float point = static_cast<float>(value);
      if (cutPoints_->GetSize() == 0 || cutPoints_->GetLastElement() != point)
        cutPoints_->insertElement(point);
      parts.back().stage = 2;
      if (positionOf(part.last) - positionOf(part.cut->next) > 1)
        parts.push_back({part.cut->next, part.last, false, 0, nullptr});
    } else {
      parts.pop_back();
    }
  }
}

IterativeDiscretization::node* IterativeDiscretization::getCutPair(node* first, node* last,
                                                                    bool top) {
  std::unique_ptr<MLSample<int>> classes(classColumn());
  double best = getMargen1(classes.get());
  if (top) best = kNoScore;
  const int from = positionOf(first);
  const int to = positionOf(last);
  node* bestRow = nullptr;
  int p = from;
  for (node* row = first; row != last && row != nullptr; row = row->next, p++) {
    lastRead_ = row;
    if (!(valueOf(row) != valueOf(row->next))) continue;
    if (!(p - from > k_ && to - p > k_)) continue;
    const double score = getMargen2(classes.get(), p);
    if (best > score) {
      best = score;
      bestRow = row;
    }
  }
  lastCut_ = bestRow;
  return bestRow;
}

// ===========================================================================
// EntropyAttributeDiscretization

double EntropyAttributeDiscretization::splitScore(int leftRows, double leftEntropy, int rightRows,
                                                  double rightEntropy, int rows, int classValues,
                                                  int leftValues, int rightValues) {
  // t = floor(3^(k - 2)) as a real: from 22 class values on it is beyond
  // any int.  Up to 21 it is a whole number that a double holds exactly.
  const double t = std::floor(std::pow(3.0, classValues - 2));
  const double log2t = std::log(t) / std::log(2.0);
  return (leftRows * leftEntropy + rightRows * rightEntropy) / rows + log2t / rows +
         leftValues * leftEntropy / rows + rightValues * rightEntropy / rows;
}

double EntropyAttributeDiscretization::getMargen1(MLSample<int>* classColumn) {
  intList first(',');
  first.insertElement(0);
  return classColumn->getEntropy(&first, nullptr);
}

double EntropyAttributeDiscretization::getMargen2(MLSample<int>* classColumn, int position) {
  intList first(',');
  first.insertElement(0);
  MLSample<int>::node* cut = classColumn->sample->GetFirst();
  for (int i = 0; i < position; i++) cut = cut->next;
  MLSample<int> left(*classColumn, nullptr, cut);
  MLSample<int> right(*classColumn, cut->next, nullptr);
  const int values = classColumn->getTotalModalidades(0);
  const int leftValues = left.getTotalModalidades(0);
  const int rightValues = right.getTotalModalidades(0);
  const double leftEntropy = left.getEntropy(&first, nullptr);
  const double rightEntropy = right.getEntropy(&first, nullptr);
  return splitScore(left.getSize(), leftEntropy, right.getSize(), rightEntropy,
                    classColumn->getSize(), values, leftValues, rightValues);
}

// The score of every cut of a sorted column and a tree of their minima.
struct detail::SplitScores {
  double classEntropy = 0;
  // Per position p: the score of a cut after row p (+inf where no cut can
  // win), and the complete rows (class value present) of rows 0 .. p.
  std::vector<double> score;
  std::vector<int> completeLeft;
  int complete = 0;
  // The first cut position at or after p, and the last at or before p
  // (rows whose value differs from the next row's).
  std::vector<int> nextCut, previousCut;
  // Tree of minima over the positions: the position of the lowest score of
  // each range, the leftmost of equal ones.
  std::vector<int> tree;
  std::size_t leaves = 1;
  std::vector<int> occurringRight;  // scratch of build

  // The scores of the n sorted values and their class codes (a code outside
  // 0 .. values - 1 is a missing class value); classValues is the number of
  // class values occurring, classEntropy the score of the whole column.
  void build(const float* values, const int* codes, int n, int valueCount, int classValues,
             double entropy);

  int lower(int a, int b) const {
    if (a < 0) return b;
    if (b < 0) return a;
    return score[static_cast<std::size_t>(b)] < score[static_cast<std::size_t>(a)] ? b : a;
  }
  // The position of the lowest score from `from` through `to`.
  int lowest(int from, int to) const {
    int left = -1, right = -1;
    std::size_t l = static_cast<std::size_t>(from) + leaves;
    std::size_t r = static_cast<std::size_t>(to) + leaves + 1;
    while (l < r) {
      if (l & 1) left = lower(left, tree[l++]);
      if (r & 1) right = lower(tree[--r], right);
      l >>= 1;
      r >>= 1;
    }
    return lower(left, right);
  }
  // The candidate positions of the part from row first through row last:
  // false when it has none; else *from .. *to is the range a candidate may
  // lie in, *firstCut and *lastCut its first and last candidates.
  bool candidates(int first, int last, int k, int* from, int* to, int* firstCut,
                  int* lastCut) const {
    *from = first + k + 1;
    *to = last - k - 1;
    if (*from > *to) return false;
    *firstCut = nextCut[static_cast<std::size_t>(*from)];
    *lastCut = previousCut[static_cast<std::size_t>(*to)];
    return *firstCut <= *to && *lastCut >= *from;
  }
  // The best candidate from `from` through `to`, or -1 when none beats the
  // starting score (the top call's or the whole column's).
  int best(int from, int to, bool top) const {
    const double start = top ? kNoScore : classEntropy;
    const int p = lowest(from, to);
    if (p < 0 || !(start > score[static_cast<std::size_t>(p)])) return -1;
    return p;
  }
};

void detail::SplitScores::build(const float* values, const int* code, int n, int valueCount,
                                int classValues, double entropy) {
  classEntropy = entropy;
  auto present = [valueCount](int c) { return c >= 0 && c < valueCount; };
  const std::size_t vs = static_cast<std::size_t>(valueCount);

  // Class values occurring in rows p .. n - 1.
  occurringRight.assign(static_cast<std::size_t>(n) + 1, 0);
  {
    std::vector<char> seen(vs, 0);
    int occurring = 0;
    for (int p = n - 1; p >= 0; p--) {
      const int c = code[p];
      if (present(c) && !seen[static_cast<std::size_t>(c)]) {
        seen[static_cast<std::size_t>(c)] = 1;
        occurring++;
      }
      occurringRight[static_cast<std::size_t>(p)] = occurring;
    }
  }
  std::vector<double> all(vs, 0.0);
  for (int p = 0; p < n; p++)
    if (present(code[p])) all[static_cast<std::size_t>(code[p])] += 1;

  score.assign(static_cast<std::size_t>(n), HUGE_VAL);
  completeLeft.assign(static_cast<std::size_t>(n), 0);
  nextCut.assign(static_cast<std::size_t>(n) + 1, n);
  previousCut.assign(static_cast<std::size_t>(n), -1);
  std::vector<double> left(vs, 0.0), right(left);
  std::vector<char> seen(vs, 0);
  int occurringLeft = 0;
  complete = 0;
  for (const double a : all) complete += static_cast<int>(a);
  int completeSoFar = 0;
  int previous = -1;
  for (int p = 0; p < n; p++) {
    const int c = code[p];
    if (present(c)) {
      left[static_cast<std::size_t>(c)] += 1;
      completeSoFar++;
      if (!seen[static_cast<std::size_t>(c)]) {
        seen[static_cast<std::size_t>(c)] = 1;
        occurringLeft++;
      }
    }
    completeLeft[static_cast<std::size_t>(p)] = completeSoFar;
    const bool cut = p + 1 < n && values[p] != values[p + 1];
    if (cut) previous = p;
    previousCut[static_cast<std::size_t>(p)] = previous;
    if (!cut || completeSoFar == 0 || completeSoFar == complete) continue;
    for (std::size_t v = 0; v < vs; v++) right[v] = all[v] - left[v];
    const double leftEntropy = detail::asMeasure(detail::entropyOfCounts(left, valueCount, 1));
    const double rightEntropy = detail::asMeasure(detail::entropyOfCounts(right, valueCount, 1));
    const double s = EntropyAttributeDiscretization::splitScore(
        p + 1, leftEntropy, n - p - 1, rightEntropy, n, classValues, occurringLeft,
        occurringRight[static_cast<std::size_t>(p) + 1]);
    if (!std::isnan(s)) score[static_cast<std::size_t>(p)] = s;
  }
  for (int p = n - 1; p >= 0; p--)
    nextCut[static_cast<std::size_t>(p)] =
        p + 1 < n && values[p] != values[p + 1] ? p : nextCut[static_cast<std::size_t>(p) + 1];

  leaves = 1;
  while (leaves < static_cast<std::size_t>(n)) leaves <<= 1;
  tree.assign(2 * leaves, -1);
  for (int p = 0; p < n; p++) tree[leaves + static_cast<std::size_t>(p)] = p;
  for (std::size_t v = leaves; v-- > 1;) tree[v] = lower(tree[2 * v], tree[2 * v + 1]);
}

void detail::splitterCuts(const SplitScores& scores, const float* values, int n, int k,
                          Container<float, list>* cuts) {
  if (n == 0) return;
  // The parts still to split, as IterativeDiscretization::discretization
  // takes them, by row position.
  struct Part {
    int first;
    int last;
    bool top;
    int stage;  // 0 not cut yet, 1 left part done, 2 finished
    int cut;
  };
  std::vector<Part> parts{{0, n - 1, true, 0, -1}};
  while (!parts.empty()) {
    const Part part = parts.back();
    if (part.stage == 0) {
      int cut = -1;
      int from = 0, to = 0, firstCut = 0, lastCut = 0;
      if (part.first != part.last &&
          scores.candidates(part.first, part.last, k, &from, &to, &firstCut, &lastCut))
        cut = scores.best(from, to, part.top);
      if (cut < 0) {
        parts.pop_back();
        continue;
      }
      parts.back().cut = cut;
      parts.back().stage = 1;
      parts.push_back({part.first, cut, false, 0, -1});
    } else if (part.stage == 1) {
      const double value =
          (static_cast<double>(values[part.cut]) + static_cast<double>(values[part.cut + 1])) / 2;
      const float point = static_cast<float>(value);
      if (cuts->GetSize() == 0 || cuts->GetLastElement() != point) cuts->insertElement(point);
      parts.back().stage = 2;
      if (part.last - (part.cut + 1) > 1) parts.push_back({part.cut + 1, part.last, false, 0, -1});
    } else {
      parts.pop_back();
    }
  }
}

// The scores over the class column of the whole two-column sample.
struct EntropyAttributeDiscretization::Scores : detail::SplitScores {
  std::unique_ptr<MLSample<int>> classes;
};

void EntropyAttributeDiscretization::prepare() {
  auto scores = std::make_shared<Scores>();
  scores->classes.reset(classColumn());
  MLSample<int>* classes = scores->classes.get();
  // The class column's own score, as every search starts from it; it also
  // reports a class column without a complete row or with codes outside
  // the class's values.
  const double classEntropy = getMargen1(classes);
  const int classValues = classes->getTotalModalidades(0);
  const int values = classes->listOfAttributes->getAttribute(0)->GetTotalModalidades();

  const int n = rowCount();
  std::vector<int> code;
  std::vector<float> value;
  code.reserve(static_cast<std::size_t>(n));
  value.reserve(static_cast<std::size_t>(n));
  for (auto* r = classes->sample->GetFirst(); r != nullptr; r = r->next) code.push_back((*r->element)[0]);
  for (int p = 0; p < n; p++) value.push_back(valueOf(rowAt(p)));
  scores->build(value.data(), code.data(), n, values, classValues, classEntropy);
  scores_ = std::move(scores);
}

IterativeDiscretization::node* EntropyAttributeDiscretization::getCutPair(node* first, node* last,
                                                                          bool top) {
  if (!scores_) prepare();
  const Scores& scores = *scores_;
  int from = 0, to = 0, firstCut = 0, lastCut = 0;
  if (!scores.candidates(positionOf(first), positionOf(last), k_, &from, &to, &firstCut, &lastCut))
    return nullptr;
  // A candidate part without a class value: its score is the count's error.
  if (scores.completeLeft[static_cast<std::size_t>(firstCut)] == 0)
    getMargen2(scores.classes.get(), firstCut);
  if (scores.completeLeft[static_cast<std::size_t>(lastCut)] == scores.complete)
    getMargen2(scores.classes.get(), lastCut);
  const int p = scores.best(from, to, top);
  if (p < 0) return nullptr;
  lastCut_ = rowAt(p);
  return lastCut_;
}

// ===========================================================================
// The flat columns of the driver

namespace {

// A value of a column, the class value of its row, and the row.
struct SortEntry {
  float value;
  float classValue;
  int row;
};

// The order of the two-column rows for columns without a NaN, where it is
// a strict weak one: by value, then by class value, equal rows in row
// order (so the stable order).
const auto inRowOrder = [](const SortEntry& a, const SortEntry& b) {
  if (a.value < b.value) return true;
  if (b.value < a.value) return false;
  if (a.classValue < b.classValue) return true;
  if (b.classValue < a.classValue) return false;
  return a.row < b.row;
};

// The rows of a learning sample as the discretisers read them, without the
// two-column samples: each column is sorted as an array of (value, class
// value, row) entries in the order the two-column sample's rows take (by
// value, then by class value, equal rows in row order), and the
// discretisers read the sorted values and the class codes of their rows.
// Nothing is allocated per row.
//
// It serves the samples whose two-column copies would go through without a
// word: every row as long as the schema, the class within it, and for the
// splitter a class of categorical, ordinal or discretised values (two or
// more) present in every row.  The others take the two-column road, which
// reports what it must.
class FlatColumns {
 public:
  // Whether the sample can be discretised with the method code here.
  bool plan(MLSample<float>* sample, DiscMode mode, int classPosition);
  // The cut points of the column at the position (not the class's), handed
  // to the caller.
  Container<float, list>* cutPoints(int position);

 private:
  using Entry = SortEntry;
  // Sorts entries_ as the two-column rows sort.
  void sortEntries(bool ordered);
  // The values of the column at the position in sorted order, and the rows
  // they come from, into sortedValues_ and sortedRows_.
  void sortColumn(int position);

  DiscMode mode_ = discNone;
  bool splitter_ = false;
  // The sorted columns left with the sample, and the position of each of
  // their rows among the sample's (-1: not in it).
  const SortedColumns* sorted_ = nullptr;
  std::vector<int> localOf_;
  std::vector<int> sortedRows_;
  std::vector<const float*> rows_;
  std::vector<float> classValues_;
  bool classesOrdered_ = true;  // no NaN among the class values
  std::vector<int> classCodes_;
  int classCount_ = 0;          // the class's values
  int occurring_ = 0;           // the class values occurring
  double classEntropy_ = 0;
  std::vector<Entry> entries_;
  std::vector<float> sortedValues_;
  std::vector<int> sortedCodes_;
  detail::SplitScores scores_;
};

bool FlatColumns::plan(MLSample<float>* sample, DiscMode mode, int classPosition) {
  mode_ = mode;
  switch (mode) {
    case discEqualIntervals:
    case discEqualFrequency:
      splitter_ = false;
      break;
    case discPRPEME:
    case discMDL:
    case discPEPRME:
      splitter_ = true;
      break;
    default:
      return false;  // the two-column road says so
  }
  ListOfAttributes* schema = sample->listOfAttributes;
  if (sample->sample == nullptr || schema == nullptr) return false;
  const int width = schema->GetSize();
  if (classPosition < 0 || classPosition >= width) return false;
  rows_.clear();
  classValues_.clear();
  classesOrdered_ = true;
  for (auto* n = sample->sample->GetFirst(); n != nullptr; n = n->next) {
    const Row<float>& row = *n->element;
    if (row.GetSize() != width) return false;
    rows_.push_back(row.data());
    const float c = row[classPosition];
    if (c != c) classesOrdered_ = false;
    classValues_.push_back(c);
  }
  sorted_ = nullptr;
  const std::vector<int>* positions = nullptr;
  if (const SortedColumns* sorted = sample->sortedColumns(&positions)) {
    if (sorted->classPosition() == classPosition) {
      sorted_ = sorted;
      localOf_.assign(static_cast<std::size_t>(sorted->rows()), -1);
      int local = 0;
      for (const int p : *positions) {
        if (p < 0 || p >= sorted->rows()) {
          sorted_ = nullptr;
          break;
        }
        localOf_[static_cast<std::size_t>(p)] = local++;
      }
    }
  }
  if (!splitter_) return true;

  // The class codes, as the class column's discrete view holds them.
  const Attribute* classAttribute = schema->getAttribute(classPosition);
  const distanceType kind = classAttribute->GetTipoDistancia();
  if (kind == categorical || kind == ordinal) {
    classCount_ = classAttribute->GetTotalModalidades();
  } else if (kind == discretized && classAttribute->GetIntervals() != nullptr) {
    classCount_ = classAttribute->GetTotalIntervals();
  } else {
    return false;
  }
  if (classCount_ < 2) return false;
  classCodes_.clear();
  classCodes_.reserve(classValues_.size());
  std::vector<double> counts(static_cast<std::size_t>(classCount_), 0.0);
  for (const float stored : classValues_) {
    const int code = truncateCode(kind == discretized ? classAttribute->GetPureValue(stored) : stored);
    if (code < 0 || code >= classCount_) return false;
    classCodes_.push_back(code);
    counts[static_cast<std::size_t>(code)] += 1;
  }
  occurring_ = 0;
  for (const double c : counts)
    if (c > 0) occurring_++;
  // The class column's entropy, as its learning sample gives it.
  if (!classCodes_.empty())
    classEntropy_ = detail::asMeasure(detail::entropyOfCounts(counts, classCount_, 1));
  return true;
}

void FlatColumns::sortEntries(bool ordered) {
  if (ordered) {
    std::sort(entries_.begin(), entries_.end(), inRowOrder);
    return;
  }
  // The same merge sort and comparison as the rows' own.
  stableSort(entries_, [](const Entry& a, const Entry& b) {
    if (a.value < b.value) return -1;
    if (b.value < a.value) return 1;
    if (a.classValue < b.classValue) return -1;
    if (b.classValue < a.classValue) return 1;
    return 0;
  });
}

void FlatColumns::sortColumn(int position) {
  const std::size_t n = rows_.size();
  sortedValues_.resize(n);
  sortedRows_.resize(n);
  // The whole order without the rows the sample lacks.
  if (const std::vector<int>* order = sorted_ == nullptr ? nullptr : sorted_->order(position)) {
    std::size_t i = 0;
    for (const int whole : *order) {
      const int local = localOf_[static_cast<std::size_t>(whole)];
      if (local < 0) continue;
      sortedRows_[i] = local;
      sortedValues_[i] = rows_[static_cast<std::size_t>(local)][position];
      i++;
    }
    if (i == n) return;
  }
  entries_.resize(n);
  bool ordered = classesOrdered_;
  for (std::size_t r = 0; r < n; r++) {
    const float v = rows_[r][position];
    if (v != v) ordered = false;
    entries_[r] = {v, classValues_[r], static_cast<int>(r)};
  }
  sortEntries(ordered);
  for (std::size_t i = 0; i < n; i++) {
    sortedValues_[i] = entries_[i].value;
    sortedRows_[i] = entries_[i].row;
  }
}

Container<float, list>* FlatColumns::cutPoints(int position) {
  auto cuts = std::make_unique<Container<float, list>>(',');
  const int n = static_cast<int>(rows_.size());
  sortColumn(position);
  const int m = n / kPartRows;
  switch (mode_) {
    case discEqualIntervals: {
      const int present = presentValues(sortedValues_.data(), n);
      if (m >= 2 && present > 0)
        detail::equalWidthCuts(sortedValues_.front(),
                               sortedValues_[static_cast<std::size_t>(present - 1)], m, cuts.get());
      break;
    }
    case discEqualFrequency:
      detail::equalFrequencyCuts(sortedValues_.data(), n, m, cuts.get());
      break;
    default: {
      // One row is never split (and no rows make no part).
      if (n < 2) break;
      sortedCodes_.resize(rows_.size());
      for (int i = 0; i < n; i++)
        sortedCodes_[static_cast<std::size_t>(i)] =
            classCodes_[static_cast<std::size_t>(sortedRows_[static_cast<std::size_t>(i)])];
      scores_.build(sortedValues_.data(), sortedCodes_.data(), n, classCount_, occurring_,
                    classEntropy_);
      detail::splitterCuts(scores_, sortedValues_.data(), n, kPartRows, cuts.get());
      break;
    }
  }
  return cuts.release();
}

}  // namespace

// ===========================================================================
// SortedColumns

SortedColumns::SortedColumns(Sample<float>& rows, ListOfAttributes& schema, int classPosition)
    : rows_(rows.GetSize()), classPosition_(classPosition) {
  const int width = schema.GetSize();
  orders_.resize(static_cast<std::size_t>(width > 0 ? width : 0));
  std::vector<const float*> data;
  data.reserve(static_cast<std::size_t>(rows_));
  for (auto* n = rows.GetFirst(); n != nullptr; n = n->next) {
    if (n->element->GetSize() != width) return;
    data.push_back(n->element->data());
  }
  if (classPosition < 0 || classPosition >= width) return;
  std::vector<float> classes(data.size());
  for (std::size_t r = 0; r < data.size(); r++) {
    classes[r] = data[r][classPosition];
    if (classes[r] != classes[r]) return;
  }
  std::vector<SortEntry> entries(data.size());
  for (int position = 0; position < width; position++) {
    if (!schema.getAttribute(position)->isContinuous()) continue;
    bool ordered = true;
    for (std::size_t r = 0; r < data.size() && ordered; r++) {
      entries[r] = {data[r][position], classes[r], static_cast<int>(r)};
      ordered = entries[r].value == entries[r].value;
    }
    if (!ordered) continue;
    std::sort(entries.begin(), entries.end(), inRowOrder);
    std::vector<int>& order = orders_[static_cast<std::size_t>(position)];
    order.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); i++) order[i] = entries[i].row;
  }
}

const std::vector<int>* SortedColumns::order(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= orders_.size()) return nullptr;
  const std::vector<int>& order = orders_[static_cast<std::size_t>(position)];
  if (order.empty() || static_cast<int>(order.size()) != rows_) return nullptr;
  return &order;
}

std::unique_ptr<ColumnCodes> SortedColumns::codesOf(MLSample<float>& part) {
  const std::vector<int>* positions = nullptr;
  const SortedColumns* sorted = part.sortedColumns(&positions);
  ListOfAttributes* schema = part.listOfAttributes;
  if (sorted == nullptr || schema == nullptr || part.sample == nullptr) return nullptr;
  const int width = schema->GetSize();
  std::vector<const float*> rows;
  rows.reserve(positions->size());
  for (auto* n = part.sample->GetFirst(); n != nullptr; n = n->next) {
    if (n->element->GetSize() != width) return nullptr;
    rows.push_back(n->element->data());
  }
  std::vector<const Attribute*> attributes;
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next) {
    const distanceType kind = a->element->GetTipoDistancia();
    if (kind == continuous || (kind == discretized && a->element->GetIntervals() == nullptr))
      return nullptr;
    attributes.push_back(a->element);
  }
  // Scratch kept from one part to the next: the folds of an evaluation
  // code one part after another, and giving the space back each time costs
  // more than the coding.
  thread_local std::vector<int> localOf, codes;
  localOf.assign(static_cast<std::size_t>(sorted->rows()), -1);
  int local = 0;
  for (const int p : *positions) {
    if (p < 0 || p >= sorted->rows()) return nullptr;
    localOf[static_cast<std::size_t>(p)] = local++;
  }
  const std::size_t n = rows.size();
  codes.resize(n * static_cast<std::size_t>(width));
  for (int c = 0; c < width; c++) {
    const Attribute* a = attributes[static_cast<std::size_t>(c)];
    int* out = codes.data() + static_cast<std::size_t>(c) * n;
    if (a->GetTipoDistancia() != discretized) {
      // The stored real is the code.
      for (std::size_t r = 0; r < n; r++) out[r] = truncateCode(rows[r][c]);
      continue;
    }
    const std::vector<float>* cuts = a->ascendingCutPoints();
    const std::vector<int>* order = sorted->order(c);
    if (cuts == nullptr || order == nullptr) {
      for (std::size_t r = 0; r < n; r++) out[r] = truncateCode(a->GetPureValue(rows[r][c]));
      continue;
    }
    // Down the column in ascending order (no NaN), the interval only
    // grows: it passes every cut point not greater than the value.
    const int missing = a->GetTotalIntervals();
    const std::size_t k = cuts->size();
    std::size_t interval = 0;
    for (const int whole : *order) {
      const int r = localOf[static_cast<std::size_t>(whole)];
      if (r < 0) continue;
      const float v = rows[static_cast<std::size_t>(r)][c];
      if (v == kMissingReal) {
        out[r] = missing;
        continue;
      }
      while (interval < k && !((*cuts)[interval] > v)) interval++;
      out[r] = static_cast<int>(interval);
    }
  }
  return std::make_unique<ColumnCodes>(static_cast<int>(n), width, codes);
}

// ===========================================================================
// Discretization

Discretization::Discretization(MLSample<float>* sample, DiscMode mode, bool /*flag*/,
                               VerbosityClass verbosity, int classPosition)
    : classPosition_(classPosition), mode_(mode) {
  if (sample == nullptr || sample->listOfAttributes == nullptr)
    NullValue().PrintMessage("Discretization::Discretization");
  bool anyContinuous = false;
  for (auto* a = sample->listOfAttributes->GetFirst(); a != nullptr; a = a->next)
    anyContinuous = anyContinuous || (a->element->isContinuous() && a->element->isSelected());
  if (!anyContinuous) return;
  // Its arrays are kept from one call to the next (see codesOf).
  thread_local FlatColumns flat;
  const bool flatRoad = flat.plan(sample, mode, classPosition_);
  int position = 0;
  for (auto* a = sample->listOfAttributes->GetFirst(); a != nullptr; a = a->next, position++) {
    Attribute* attribute = a->element;
    if (!attribute->isContinuous() || !attribute->isSelected()) continue;
    std::unique_ptr<Container<float, list>> cuts;
    if (flatRoad && position != classPosition_) {
      cuts.reset(flat.cutPoints(position));
    } else {
      intList columns(',');
      columns.insertElement(position);
      columns.insertElement(classPosition_);
      std::unique_ptr<MLSample<float>> twoColumns(sample->copyColumns(&columns, false));
      cuts.reset(SetIntervals(twoColumns.get()));
    }
    attribute->SetIntervals(cuts.get());
    if (verbosity.discretization)
      std::cout << "\n Intervals att: " << position + 1 << ": " << *cuts;
  }
}

Container<float, list>* Discretization::SetIntervals(MLSample<float>* twoColumns) {
  std::unique_ptr<AttributeDiscretization> discretiser;
  switch (mode_) {
    case discEqualIntervals:
      discretiser.reset(new SameWidthAttributeDiscretization(twoColumns, -1));
      break;
    case discPRPEME:
    case discMDL:
    case discPEPRME:
      discretiser.reset(new EntropyAttributeDiscretization(twoColumns, flag1_, flag2_, flag3_, -1));
      break;
    case discEqualFrequency:
      discretiser.reset(new SameFrequencyAttributeDiscretization(twoColumns, -1));
      break;
    default:
      std::cout << "discr method not implemented yet";
      end();
  }
  discretiser->discretization(nullptr, nullptr);
  return discretiser->releaseIntervals();
}

// ===========================================================================
// The learning sample's entry

template <>
void MLSample<float>::setIntervals(DiscMode mode, bool flag, VerbosityClass verbosity,
                                   int classPosition) {
  Discretization discretization(this, mode, flag, verbosity, classPosition);
}

}  // namespace Ondrel
