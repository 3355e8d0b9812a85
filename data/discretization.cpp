#include "data/discretization.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "foundation/errors.h"
#include "probability/measure.h"

namespace Ondrel {

namespace {

// The starting best score of the top call: the largest single-precision
// real.
constexpr double kNoScore = 3.4028234663852886e38;

}  // namespace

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
  const float first = valueOf(sample_->sample->GetFirst());
  const float last = valueOf(sample_->sample->GetLast());
  const float width = (last - first) / m_;
  for (int i = 0; i < m_ - 1; i++) cutPoints_->insertElement(first + (i + 1) * width);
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
  const int rows = static_cast<int>(values.size());
  const int q = rows / m_;
  const int r = rows % m_;
  int total = 0;
  for (int i = 0; i < m_ - 1; i++) {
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
    cutPoints_->insertElement(static_cast<float>((static_cast<double>(a) + b) / 2));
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

// The score of every cut of the whole sample and a tree of their minima.
struct EntropyAttributeDiscretization::Scores {
  std::unique_ptr<MLSample<int>> classes;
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
};

void EntropyAttributeDiscretization::prepare() {
  auto scores = std::make_shared<Scores>();
  scores->classes.reset(classColumn());
  MLSample<int>* classes = scores->classes.get();
  // The class column's own score, as every search starts from it; it also
  // reports a class column without a complete row or with codes outside
  // the class's values.
  scores->classEntropy = getMargen1(classes);
  const int classValues = classes->getTotalModalidades(0);
  const int values = classes->listOfAttributes->getAttribute(0)->GetTotalModalidades();

  const int n = rowCount();
  std::vector<int> code;
  code.reserve(static_cast<std::size_t>(n));
  for (auto* r = classes->sample->GetFirst(); r != nullptr; r = r->next) code.push_back((*r->element)[0]);
  auto present = [values](int c) { return c >= 0 && c < values; };

  // Class values occurring in rows p .. n - 1.
  std::vector<int> occurringRight(static_cast<std::size_t>(n) + 1, 0);
  {
    std::vector<char> seen(static_cast<std::size_t>(values), 0);
    int occurring = 0;
    for (int p = n - 1; p >= 0; p--) {
      const int c = code[static_cast<std::size_t>(p)];
      if (present(c) && !seen[static_cast<std::size_t>(c)]) {
        seen[static_cast<std::size_t>(c)] = 1;
        occurring++;
      }
      occurringRight[static_cast<std::size_t>(p)] = occurring;
    }
  }
  std::vector<double> all(static_cast<std::size_t>(values), 0.0);
  for (int c : code)
    if (present(c)) all[static_cast<std::size_t>(c)] += 1;

  scores->score.assign(static_cast<std::size_t>(n), HUGE_VAL);
  scores->completeLeft.assign(static_cast<std::size_t>(n), 0);
  scores->nextCut.assign(static_cast<std::size_t>(n) + 1, n);
  scores->previousCut.assign(static_cast<std::size_t>(n), -1);
  std::vector<double> left(static_cast<std::size_t>(values), 0.0), right(left);
  std::vector<char> seen(static_cast<std::size_t>(values), 0);
  int occurringLeft = 0, complete = 0;
  for (const double a : all) complete += static_cast<int>(a);
  scores->complete = complete;
  int completeLeft = 0;
  int previous = -1;
  for (int p = 0; p < n; p++) {
    const int c = code[static_cast<std::size_t>(p)];
    if (present(c)) {
      left[static_cast<std::size_t>(c)] += 1;
      completeLeft++;
      if (!seen[static_cast<std::size_t>(c)]) {
        seen[static_cast<std::size_t>(c)] = 1;
        occurringLeft++;
      }
    }
    scores->completeLeft[static_cast<std::size_t>(p)] = completeLeft;
    const bool cut = p + 1 < n && valueOf(rowAt(p)) != valueOf(rowAt(p + 1));
    if (cut) previous = p;
    scores->previousCut[static_cast<std::size_t>(p)] = previous;
    if (!cut || completeLeft == 0 || completeLeft == complete) continue;
    for (int v = 0; v < values; v++)
      right[static_cast<std::size_t>(v)] = all[static_cast<std::size_t>(v)] - left[static_cast<std::size_t>(v)];
    const double leftEntropy = detail::asMeasure(detail::entropyOfCounts(left, values, 1));
    const double rightEntropy = detail::asMeasure(detail::entropyOfCounts(right, values, 1));
    const double s = splitScore(p + 1, leftEntropy, n - p - 1, rightEntropy, n, classValues,
                                occurringLeft, occurringRight[static_cast<std::size_t>(p) + 1]);
    if (!std::isnan(s)) scores->score[static_cast<std::size_t>(p)] = s;
  }
  for (int p = n - 1; p >= 0; p--)
    scores->nextCut[static_cast<std::size_t>(p)] =
        p + 1 < n && valueOf(rowAt(p)) != valueOf(rowAt(p + 1)) ? p
                                                                : scores->nextCut[static_cast<std::size_t>(p) + 1];

  while (scores->leaves < static_cast<std::size_t>(n)) scores->leaves <<= 1;
  scores->tree.assign(2 * scores->leaves, -1);
  for (int p = 0; p < n; p++) scores->tree[scores->leaves + static_cast<std::size_t>(p)] = p;
  for (std::size_t v = scores->leaves; v-- > 1;)
    scores->tree[v] = scores->lower(scores->tree[2 * v], scores->tree[2 * v + 1]);
  scores_ = std::move(scores);
}

IterativeDiscretization::node* EntropyAttributeDiscretization::getCutPair(node* first, node* last,
                                                                          bool top) {
  if (!scores_) prepare();
  const Scores& scores = *scores_;
  const int from = positionOf(first) + k_ + 1;
  const int to = positionOf(last) - k_ - 1;
  if (from > to) return nullptr;
  const int firstCut = scores.nextCut[static_cast<std::size_t>(from)];
  const int lastCut = scores.previousCut[static_cast<std::size_t>(to)];
  if (firstCut > to || lastCut < from) return nullptr;
  // A candidate part without a class value: its score is the count's error.
  if (scores.completeLeft[static_cast<std::size_t>(firstCut)] == 0)
    getMargen2(scores.classes.get(), firstCut);
  if (scores.completeLeft[static_cast<std::size_t>(lastCut)] == scores.complete)
    getMargen2(scores.classes.get(), lastCut);
  const double best = top ? kNoScore : scores.classEntropy;
  const int p = scores.lowest(from, to);
  if (p < 0 || !(best > scores.score[static_cast<std::size_t>(p)])) return nullptr;
  lastCut_ = rowAt(p);
  return lastCut_;
}

// ===========================================================================
// Discretization

Discretization::Discretization(MLSample<float>* sample, DiscMode mode, bool /*flag*/,
                               VerbosityClass verbosity, int classPosition)
    : classPosition_(classPosition), mode_(mode) {
  if (sample == nullptr || sample->listOfAttributes == nullptr)
    NullValue().PrintMessage("Discretization::Discretization");
  int position = 0;
  for (auto* a = sample->listOfAttributes->GetFirst(); a != nullptr; a = a->next, position++) {
    Attribute* attribute = a->element;
    if (!attribute->isContinuous() || !attribute->isSelected()) continue;
    intList columns(',');
    columns.insertElement(position);
    columns.insertElement(classPosition_);
    std::unique_ptr<MLSample<float>> twoColumns(sample->copyColumns(&columns, false));
    std::unique_ptr<Container<float, list>> cuts(SetIntervals(twoColumns.get()));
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
