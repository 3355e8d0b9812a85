#include "models/networks/nb_folds.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/variant.h"
#include "models/networks/propagation.h"
#include "probability/cpt.h"
#include "probability/varstable.h"

namespace Ondrel {

// The classifier base with its decision rule only: it decides from scores
// given to it and is never asked for scores of its own.
class NaiveBayesFolds::Decider : public Classifier {
 public:
  Decider(int classPosition, int classCount, VerbosityClass verbosity,
          LossFunction* lossFunction) {
    setDecisionRule(classPosition, classCount, verbosity, lossFunction);
  }
  double* GetClassFrequencies(Row<float>*) override { return nullptr; }
};

NaiveBayesFolds::~NaiveBayesFolds() = default;

std::unique_ptr<NaiveBayesFolds> NaiveBayesFolds::make(const ColumnCodes& whole,
                                                       ListOfAttributes* schema,
                                                       int classPosition,
                                                       Container<float, list>* parameters,
                                                       VerbosityClass verbosity,
                                                       LossFunction* lossFunction,
                                                       bool classMayBeMissing,
                                                       const std::vector<int>* columns) {
  if (earlyBuild() || schema == nullptr || lossFunction == nullptr) return nullptr;
  if (verbosity.individualResults || verbosity.structure || verbosity.parameters) return nullptr;
  // The learner's attributes, in order.
  std::vector<Attribute*> learned;
  if (columns == nullptr) {
    for (auto* a = schema->GetFirst(); a != nullptr; a = a->next) learned.push_back(a->element);
  } else {
    const int size = schema->GetSize();
    for (int c : *columns) {
      if (c < 0 || c >= size) return nullptr;
      learned.push_back(schema->getAttribute(c));
    }
  }
  const int attributes = static_cast<int>(learned.size());
  if (attributes < 3 || classPosition < 0 || classPosition >= attributes) return nullptr;
  if (whole.width() != attributes || whole.rows() < 1 || !whole.allHeld()) return nullptr;
  // A position of the schema for a position of the learner.
  auto inSchema = [columns](int p) {
    return columns == nullptr ? p : (*columns)[static_cast<std::size_t>(p)];
  };

  // The learner's reading of its parameters.
  const int given = parameters == nullptr ? 0 : parameters->GetSize();
  if (given >= 1 && parameters->GetElement(0) == 1.0f) return nullptr;  // direct inference
  const int classCount = learned[static_cast<std::size_t>(classPosition)]->GetTotalModalidades();
  int code = 0;
  if (given >= 2) code = static_cast<int>(parameters->GetElement(1));
  if (code == bayesUniformWithDistance) return nullptr;
  float priorWeight = static_cast<float>(classCount);
  if (code != 0) {
    priorWeight = 1.0f;
    if (given >= 3) priorWeight = parameters->GetElement(2);
  }

  std::unique_ptr<NaiveBayesFolds> folds(new NaiveBayesFolds());
  NaiveBayesFolds& f = *folds;
  f.attributes_ = attributes;
  f.classPosition_ = classPosition;
  f.classCount_ = classCount;
  f.firstOther_ = classPosition == 0 ? 1 : 0;
  if (classCount < 2) return nullptr;
  const int k = classCount;
  const std::size_t kk = static_cast<std::size_t>(k);
  // A foreign class value, or a missing one where every row must hold it.
  if (whole.largest(classPosition) > k || (!classMayBeMissing && whole.largest(classPosition) == k))
    return nullptr;

  f.values_.resize(static_cast<std::size_t>(attributes));
  f.weight_.resize(static_cast<std::size_t>(attributes));
  f.at_.resize(static_cast<std::size_t>(attributes));
  // The prior weights: without the estimator weighted by distances (refused
  // above) the schema gives every table the same weight whatever its
  // variables, so it is asked once for the class's table and once for an
  // attribute's given the class.
  float classWeight = 0;
  float pairWeight = 0;
  {
    Container<int, list> classOnly(','), pair(','), conditioning(',');
    classOnly.insertElement(inSchema(classPosition));
    classWeight = static_cast<float>(schema->getAlphaDenominator(
        static_cast<BayesType>(code), priorWeight, &classOnly, nullptr));
    pair.insertElement(inSchema(f.firstOther_));
    pair.insertElement(inSchema(classPosition));
    conditioning.insertElement(inSchema(classPosition));
    pairWeight = static_cast<float>(schema->getAlphaDenominator(
        static_cast<BayesType>(code), priorWeight, &pair, &conditioning));
  }
  std::size_t cells = 0;
  for (int position = 0; position < attributes; position++) {
    const std::size_t p = static_cast<std::size_t>(position);
    Attribute* attribute = learned[p];
    const distanceType kind = attribute->GetTipoDistancia();
    if (!attribute->isSelected() || (kind != categorical && kind != ordinal)) return nullptr;
    const int n = attribute->GetTotalModalidades();
    if (n < 2 || n > 65536 || whole.largest(position) > n) return nullptr;
    f.values_[p] = n;
    f.at_[p] = cells;
    if (position == classPosition) {
      f.weight_[p] = classWeight;
      cells += kk;
    } else {
      f.weight_[p] = pairWeight;
      cells += static_cast<std::size_t>(n) * kk;
    }
  }

  // Every attribute with the class over every row, column by column.
  f.whole_.assign(cells, 0);
  const std::uint8_t* classes = whole.column(classPosition);
  const int rows = whole.rows();
  for (int a = 0; a < attributes; a++) {
    int* counts = f.whole_.data() + f.at_[static_cast<std::size_t>(a)];
    if (a == classPosition) {
      for (int r = 0; r < rows; r++)
        if (classes[r] != k) counts[classes[r]]++;
      continue;
    }
    const int n = f.values_[static_cast<std::size_t>(a)];
    if (whole.hasCodeMasks(a) && whole.hasCodeMasks(classPosition)) {
      // Each cell is the number of rows in both codes' masks (a code above
      // the column's largest has no row).
      const int xs = std::min(n - 1, whole.largest(a));
      const int cs = std::min(k - 1, whole.largest(classPosition));
      for (int x = 0; x <= xs; x++)
        for (int cl = 0; cl <= cs; cl++)
          counts[static_cast<std::size_t>(x) * kk + static_cast<std::size_t>(cl)] =
              whole.countBoth(whole.codeMask(a, x), whole.codeMask(classPosition, cl));
      continue;
    }
    const std::uint8_t* column = whole.column(a);
    for (int r = 0; r < rows; r++) {
      const int x = column[r];
      if (x != n && classes[r] != k) counts[static_cast<std::size_t>(x) * kk + classes[r]]++;
    }
  }
  f.codes_ = &whole;
  f.decider_ = std::make_unique<Decider>(classPosition, classCount, verbosity, lossFunction);
  return folds;
}

bool NaiveBayesFolds::foldScores(const std::vector<int>& positions, std::vector<int>* classes,
                                 std::vector<double>* scores) {
  const int t = attributes_;
  const int c = classPosition_;
  const int k = classCount_;
  const std::size_t kk = static_cast<std::size_t>(k);
  const std::size_t m = positions.size();
  const int rows = codes_->rows();
  for (int p : positions)
    if (p < 0 || p >= rows) return false;

  // The training part's counts: every row's less the test rows', column by
  // column from the copies (which hold what the learner codes: make() has
  // checked them).
  fold_ = whole_;
  classes->resize(m);
  const std::uint8_t* classColumn = codes_->column(c);
  for (std::size_t r = 0; r < m; r++) (*classes)[r] = classColumn[positions[r]];
  for (int a = 0; a < t; a++) {
    const std::size_t p = static_cast<std::size_t>(a);
    int* counts = fold_.data() + at_[p];
    if (a == c) {
      for (std::size_t r = 0; r < m; r++) counts[(*classes)[r]]--;
      continue;
    }
    const int n = values_[p];
    const std::uint8_t* column = codes_->column(a);
    for (std::size_t r = 0; r < m; r++) {
      const int x = column[positions[r]];
      if (x != n) counts[static_cast<std::size_t>(x) * kk + static_cast<std::size_t>((*classes)[r])]--;
    }
  }
  return scoreRows(positions, scores);
}

bool NaiveBayesFolds::restScores(const std::vector<int>& positions, std::vector<double>* scores) {
  const int rows = codes_->rows();
  for (int p : positions)
    if (p < 0 || p >= rows) return false;
  fold_ = whole_;
  return scoreRows(positions, scores);
}

int NaiveBayesFolds::decide(const double* scores, int flag) {
  return decider_->getDecision(scores, flag);
}

bool NaiveBayesFolds::scoreRows(const std::vector<int>& positions, std::vector<double>* scores) {
  const int t = attributes_;
  const int c = classPosition_;
  const int k = classCount_;
  const std::size_t kk = static_cast<std::size_t>(k);
  const std::size_t width = static_cast<std::size_t>(t);
  const std::size_t m = positions.size();

  // The tables' potentials, as the learner's tables give them.
  potentials_.resize(fold_.size());
  try {
    for (int a = 0; a < t; a++) {
      const std::size_t p = static_cast<std::size_t>(a);
      if (!countedPotentials(fold_.data() + at_[p], values_[p], a == c ? 0 : k, weight_[p],
                             potentials_.data() + at_[p]))
        return false;
    }
  } catch (const NonProb&) {
    return false;
  }

  // The star: its first clique holds the class's table times the first
  // other attribute's (that table's cell by the class's), every other
  // attribute is a leaf with its messages.
  const int first = firstOther_;
  const int firstValues = values_[static_cast<std::size_t>(first)];
  Container<int, list> variables(','), dimensions(',');
  variables.insertElement(first);
  variables.insertElement(c);
  dimensions.insertElement(firstValues);
  dimensions.insertElement(k);
  VarsTable<double> root(&variables, &dimensions);
  {
    const double* firstPotentials = potentials_.data() + at_[static_cast<std::size_t>(first)];
    const double* classPotentials = potentials_.data() + at_[static_cast<std::size_t>(c)];
    for (int x = 0; x < firstValues; x++)
      for (int cl = 0; cl < k; cl++) {
        const std::size_t i = static_cast<std::size_t>(x) * kk + static_cast<std::size_t>(cl);
        root.setValue(static_cast<int>(i), firstPotentials[i] * classPotentials[cl]);
      }
  }
  std::vector<FastPropagation::Leaf> leaves;
  leaves.reserve(width);
  std::vector<double> messages;
  {
    std::size_t size = 0;
    for (int o = first + 1; o < t; o++)
      if (o != c) size += static_cast<std::size_t>(values_[static_cast<std::size_t>(o)] + 1) * kk;
    messages.reserve(size);
  }
  for (int o = first + 1; o < t; o++) {
    if (o == c) continue;
    const std::size_t p = static_cast<std::size_t>(o);
    FastPropagation::Leaf leaf;
    leaf.var = o;
    leaf.size = values_[p];
    leaf.offset = messages.size();
    const double* cells = potentials_.data() + at_[p];
    if (!FastPropagation::appendLeafMessages(
            k, leaf.size,
            [=](int cl, int x) {
              return cells[static_cast<std::size_t>(x) * kk + static_cast<std::size_t>(cl)];
            },
            messages))
      return false;
    leaves.push_back(leaf);
  }
  std::unique_ptr<FastPropagation> star(
      FastPropagation::makeStar(&root, c, std::move(leaves), std::move(messages)));
  if (star == nullptr || star->getClassSize() != k) return false;

  // Each row's posterior (normalised by the propagation, again by the
  // learner and once more by the decision rule).
  scores->resize(m * kk);
  rowCodes_.resize(width);
  // Each row's codes: read across the columns for narrow rows; for wide
  // ones the columns would not stay in the cache from one row to the
  // next, so the fold's rows are first laid out row after row, a column at
  // a time.
  const bool wide = width > kWide;
  if (wide) {
    rowsCodes_.resize(m * width);
    for (int a = 0; a < t; a++) {
      const std::uint8_t* column = codes_->column(a);
      std::uint8_t* out = rowsCodes_.data() + static_cast<std::size_t>(a);
      for (std::size_t r = 0; r < m; r++) out[r * width] = column[positions[r]];
    }
  } else {
    columns_.resize(width);
    for (int a = 0; a < t; a++) columns_[static_cast<std::size_t>(a)] = codes_->column(a);
  }
  for (std::size_t r = 0; r < m; r++) {
    if (wide) {
      const std::uint8_t* row = rowsCodes_.data() + r * width;
      for (std::size_t i = 0; i < width; i++) rowCodes_[i] = row[i];
    } else {
      const std::size_t at = static_cast<std::size_t>(positions[r]);
      for (std::size_t i = 0; i < width; i++) rowCodes_[i] = columns_[i][at];
    }
    rowCodes_[static_cast<std::size_t>(c)] = k;
    double* out = scores->data() + r * kk;
    FastPropagation::Outcome outcome = star->posterior(rowCodes_.data(), out, false);
    if (outcome == FastPropagation::zeroTotal) outcome = star->posterior(rowCodes_.data(), out, true);
    if (outcome != FastPropagation::done) return false;
    normalize(out, k);
    normalize(out, k);
  }
  return true;
}

ClassificationResults* NaiveBayesFolds::foldRecord(const std::vector<int>& positions, int flag) {
  if (!foldScores(positions, &classes_, &scores_)) return nullptr;
  return decider_->getAccuracyFromScores(classes_.data(), scores_.data(),
                                         static_cast<int>(positions.size()), flag);
}

}  // namespace Ondrel
