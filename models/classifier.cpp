#include "models/classifier.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"
#include "probability/sampling.h"

namespace Ondrel {

// ===========================================================================
// LossFunction

LossFunction::LossFunction(bool useFile, int classCount, const std::string& dataFile) {
  std::string file = ChangeExtension(dataFile, "los");
  lossTable = new BidimensionalTable<float>(classCount, classCount + 1);
  if (useFile && existFile(file)) {
    readFile(file, classCount);
    return;
  }
  for (int r = 0; r < classCount; ++r)
    for (int c = 0; c <= classCount; ++c) lossTable->setValue(r, c, r == c ? 0.0f : 1.0f);
  doubtThreshold = 0;
}

LossFunction::~LossFunction() { zap(lossTable); }

namespace {

// The value of one line of the loss file: its first token, which must be a
// number written in decimal as a whole, as a continuous value of a data file
// must (readDecimalNumber: a word, "0x10", nan and inf are not), finite as a
// single-precision real and, for a loss, not negative.  A real that rounds
// to the largest single-precision real, as 3.4028235e38 (its usual text)
// does, is read as it; beyond that it is not finite.  Anything else ends the
// process with a message naming the file, the line, what the line holds and
// the text read.
float lossFileValue(const std::string& text, const std::string& file, int line,
                    const std::string& what, bool loss) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  double value = 0;
  const bool number = readDecimalNumber(text, &value);
  const std::string quoted = text.empty() ? "\"\" (an empty value)" : "\"" + text + "\"";
  const bool finite =
      number && std::isfinite(value) &&
      (std::fabs(value) <= kLargest || std::isfinite(std::strtof(text.c_str(), nullptr)));
  if (!finite) {
    std::cout << "Error in LossFunction, file " << file << ", line " << line << ", " << what
              << ": " << quoted << " is not a finite number";
    end();
  }
  if (loss && value < 0) {
    std::cout << "Error in LossFunction, file " << file << ", line " << line << ", " << what
              << ": " << quoted << " is negative";
    end();
  }
  if (std::fabs(value) > kLargest) return static_cast<float>(std::copysign(kLargest, value));
  return static_cast<float>(value);
}

}  // namespace

void LossFunction::readFile(const std::string& file, int classCount) {
  static const char* const kSeparators = "\t ,\n\r";
  TextFile text(file, true);
  const int cells = classCount * (classCount + 1);
  // The first token of every line of the file, to its end (the rest of a
  // line is ignored); a line without any token holds the empty text.  The
  // lines are those up to the last that holds a token: empty lines at the
  // end do not count, empty lines before it do (and are refused below).
  std::vector<std::string> firsts;
  std::size_t lines = 0;
  while (!text.eof()) {
    std::unique_ptr<Container<std::string, list>> tokens(text.readLine(kSeparators));
    const bool empty = tokens == nullptr || tokens->GetSize() == 0;
    firsts.push_back(empty ? std::string() : tokens->GetFirstElement());
    if (!empty) lines = firsts.size();
  }
  if (lines != static_cast<std::size_t>(cells) + 1) {
    std::cout << "Error in LossFunction, file " << file << " has " << lines
              << (lines == 1 ? " line" : " lines") << " and " << classCount
              << (classCount == 1 ? " class needs " : " classes need ") << cells + 1
              << ": for each class, the loss of deciding each class and the loss of doubt, "
                 "then the doubt threshold";
    end();
  }
  int line = 0;
  auto next = [&firsts, &line]() { return firsts[static_cast<std::size_t>(line++)]; };
  for (int i = 0; i < cells; ++i) {
    const int trueClass = i / (classCount + 1);
    const int decided = i % (classCount + 1);
    std::string token = next();
    const std::string what =
        decided == classCount
            ? "the loss of doubt for a row of class " + std::to_string(trueClass)
            : "the loss of deciding class " + std::to_string(decided) + " for a row of class " +
                  std::to_string(trueClass);
    lossTable->setValue(trueClass, decided, lossFileValue(token, file, line, what, true));
  }
  std::string token = next();
  doubtThreshold = lossFileValue(token, file, line, "the doubt threshold", false);
}

// ===========================================================================
// Result records

ClassificationResults::ClassificationResults(ClassificationResultsSet set)
    : accuracy(set.accuracy),
      deviation(set.deviation),
      doubts(set.doubts),
      distance(set.distance),
      decisionCounts(set.decisionCounts),
      classCount(set.classCount) {}

ClassificationResults::ClassificationResults(const ClassificationResults& other)
    : accuracy(other.accuracy),
      deviation(other.deviation),
      doubts(other.doubts),
      distance(other.distance),
      classCount(other.classCount) {
  if (other.decisionCounts != nullptr)
    decisionCounts = new BidimensionalTable<float>(*other.decisionCounts);
}

ClassificationResults& ClassificationResults::operator=(const ClassificationResults& other) {
  if (this == &other) return *this;
  BidimensionalTable<float>* table = other.decisionCounts == nullptr
                                         ? nullptr
                                         : new BidimensionalTable<float>(*other.decisionCounts);
  zap(decisionCounts);
  accuracy = other.accuracy;
  deviation = other.deviation;
  doubts = other.doubts;
  distance = other.distance;
  decisionCounts = table;
  classCount = other.classCount;
  return *this;
}

ClassificationResults::~ClassificationResults() { zap(decisionCounts); }

void ClassificationResults::GetMean(ClassificationResults** records, int n) {
  const int fields = earlyBuild() ? 3 : 6;
  for (int field = 1; field <= fields; ++field) GetMean(records, n, field);
}

void ClassificationResults::GetMean(ClassificationResults** records, int n, int field) {
  static const char* const kPlace = "ClassificationResults::GetMean";
  // The early build's record has three figures only.
  if (earlyBuild()) {
    if (field < 1 || field > 3) OutOfBounds(0, 3).PrintMessage(kPlace);
  } else if (field < 1 || field > 6) {
    OutOfBounds(0, 5).PrintMessage(kPlace);
  }
  if (n <= 0) return;  // nothing to average
  std::vector<float> values(static_cast<std::size_t>(n));
  auto meanOf = [&](auto read) {
    for (int r = 0; r < n; ++r) values[static_cast<std::size_t>(r)] = read(*records[r]);
    return Ondrel::GetMean(values.data(), n);
  };
  switch (field) {
    case 1:
      accuracy = meanOf([](const ClassificationResults& x) { return x.accuracy; });
      return;
    case 2:
      deviation = meanOf([](const ClassificationResults& x) { return x.deviation; });
      return;
    case 3:
      doubts = meanOf([](const ClassificationResults& x) { return x.doubts; });
      return;
    case 4:
      distance = meanOf([](const ClassificationResults& x) { return x.distance; });
      return;
    case 5: {
      int c = records[0]->classCount;
      int cells = c * (c + 1);
      // A table of another shape belongs to a record of another class
      // count, which field 6 refuses; refuse it here before reading it.
      for (int r = 0; r < n; ++r) {
        const BidimensionalTable<float>* t = records[r]->decisionCounts;
        if (t != nullptr && t->getSize() != cells) throw BadFormat(kPlace);
      }
      auto* table = new BidimensionalTable<float>(c, c + 1);
      for (int k = 0; k < cells; ++k) {
        table->setValue(k, meanOf([k](const ClassificationResults& x) {
          return x.decisionCounts == nullptr ? 0.0f : x.decisionCounts->getValue(k);
        }));
      }
      zap(decisionCounts);
      decisionCounts = table;
      return;
    }
    case 6: {
      int first = records[0]->classCount;
      int mean = static_cast<int>(
          meanOf([first](const ClassificationResults&) { return static_cast<float>(first); }));
      classCount = mean;
      for (int r = 0; r < n; ++r)
        if (static_cast<float>(records[r]->classCount) != static_cast<float>(mean))
          throw BadFormat(kPlace);
      return;
    }
  }
}

std::ostream& operator<<(std::ostream& out, const ClassificationResults&) { return out; }

double hitIndicatorVariance(double hits, double rows) {
  // One row (or none) gives no spread to measure, nor do hits at or below
  // none, where the formula would turn negative.
  if (rows <= 1 || hits <= 0) return 0;
  double a = hits / rows;
  return ((1 - a) * (1 - a) * hits + a * a * (rows - hits)) / (rows - 1);
}

double hitIndicatorDeviation(double hits, int rows) {
  // The count is taken before any conversion to an integer: hits may lie
  // far outside the range of one.
  const int counted = hits >= rows ? rows : hits >= 1 ? static_cast<int>(hits) : 0;
  return getAccuraciesSampleSD(counted, rows);
}

// ===========================================================================
// BriselDistances

BriselDistances::~BriselDistances() {
  zaparr(inferredHistogram);
  zaparr(observedHistogram);
}

void BriselDistances::set() {
  inferredHistogram = nullptr;
  observedHistogram = nullptr;
}

float BriselDistances::getEuclideanDistance(const int* inferred, const int* observed, int n) {
  long long inferredTotal = 0;
  long long observedTotal = 0;
  for (int i = 0; i < n; ++i) {
    inferredTotal += inferred[i];
    observedTotal += observed[i];
  }
  if (inferredTotal == 0 || observedTotal == 0) return -1;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    double d = static_cast<double>(inferred[i]) / static_cast<double>(inferredTotal) -
               static_cast<double>(observed[i]) / static_cast<double>(observedTotal);
    sum = static_cast<float>(sum + d * d);
  }
  return std::sqrt(sum);
}

// ===========================================================================
// CompleteMissing

CompleteMissing::CompleteMissing(Sample<float>* rows)
    : sample(rows == nullptr ? new Sample<float>() : new Sample<float>(*rows, nullptr, nullptr)) {}

CompleteMissing::~CompleteMissing() { zap(sample); }

void CompleteMissing::completeAttribute(int position, Container<float, list>* column) {
  int rows = sample->GetSize();
  int values = column == nullptr ? 0 : column->GetSize();
  if (values < rows) throw BadSize("CompleteMissing::completeAttribute", rows, values);
  auto* value = column == nullptr ? nullptr : column->GetFirst();
  for (auto* n = sample->GetFirst(); n != nullptr; n = n->next, value = value->next) {
    Row<float>* row = n->element;
    if (position < 0 || position >= row->GetSize()) throw OutOfBounds(position, row->GetSize());
    (*row)[position] = value->element;
  }
}

// ===========================================================================
// Classifier

Classifier::Classifier() = default;

Classifier::Classifier(MLSample<float>* given, int position, Container<float, list>* params,
                       VerbosityClass switches, LossFunction* loss, TrainingRows held) {
  set(given, position, params, switches, loss, held);
}

Classifier::~Classifier() { freeSample(); }

void Classifier::freeSample() {
  if (sample != nullptr && rowsBorrowed_ && sample->getSample() != nullptr) {
    Sample<float>* rows = sample->getSample();
    while (rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
  }
  rowsBorrowed_ = false;
  zap(sample);
}

void Classifier::set(MLSample<float>* given, int position, Container<float, list>* params,
                     VerbosityClass switches, LossFunction* loss, TrainingRows held) {
  verbosity = switches;
  parameters = params;
  ListOfAttributes* schema = given->getListOfAttributes();
  attributeCount = schema->GetSize();
  selectedCount = schema->getTotalSelectedAttributes();
  // The first row is checked before anything is copied, so that a refused
  // sample leaves nothing behind.
  Sample<float>* rows = given->getSample();
  if (rows == nullptr) throw NullValue(" in list<T>::GetElement");
  // Column copies standing in for the rows (a network learner's training
  // part, see MLSample::standInCodes): there are no rows to hold.
  const ColumnCodes* standIn = given->codesInPlaceOfRows();
  if (standIn != nullptr && standIn->rows() == 0) throw NullValue(" in list<T>::GetElement");
  int length = standIn != nullptr ? standIn->width() : rows->GetFirstElement()->GetSize();
  if (length != attributeCount) BadSize().PrintMessage("Classifier::set", attributeCount, length);
  freeSample();
  if (held == TrainingRows::copied) {
    sample = new MLSample<float>(*given, nullptr, nullptr);
  } else {
    auto* borrowed = new Sample<float>();
    for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) borrowed->adopt(n->element);
    sample = new MLSample<float>(given->getFileName(), given->getPositionsFileName(), borrowed,
                                 given->getVerbosity(), schema->clone());
    rowsBorrowed_ = true;
  }
  classPosition = position;
  classAttribute = sample->getListOfAttributes()->getAttribute(classPosition);
  classCount = classAttribute->GetTotalModalidades();
  lossFunction = loss;
  if (rowsBorrowed_) {
    sample->unlinkPatternsWithMissingAttribute(classPosition);
  } else {
    sample->removePatternsWithMissingAttribute(classPosition);
  }
}

float Classifier::wholeClassValue(float stored) {
  return static_cast<float>(truncateCode(stored));
}

int Classifier::getDecision(Row<float>* row, int flag) {
  std::unique_ptr<double[]> scores(GetClassFrequencies(row));
  normalize(scores.get(), classCount);
  if (verbosity.individualResults)
    for (int c = 0; c < classCount; ++c) std::cout << "\t" << scores[static_cast<std::size_t>(c)];
  return getDecision(scores.get(), flag);
}

int Classifier::getDecision(const double* scores, int flag) {
  int n = classCount;
  if (verbosity.individualResults) {
    std::cout << "[";
    for (int c = 0; c < n; ++c) std::cout << printa(scores[c]) << (c + 1 < n ? ";\t " : "]\t");
  }
  // Working copies on the stack for the usual few classes: a decision is
  // taken for every row tested.
  constexpr int kLocal = 16;
  double localWorking[kLocal];
  int localTies[kLocal + 1];
  std::vector<double> heapWorking;
  std::vector<int> heapTies;
  double* working = localWorking;
  int* ties = localTies;
  if (n > kLocal) {
    heapWorking.resize(static_cast<std::size_t>(n));
    heapTies.resize(static_cast<std::size_t>(n) + 1);
    working = heapWorking.data();
    ties = heapTies.data();
  }
  for (int c = 0; c < n; ++c) working[c] = scores[c];
  std::size_t tieCount = 0;
  double best = 0;
  double second = 0;
  if (n > 0) {
    int found = GetMaxPos(working, n);
    best = working[static_cast<std::size_t>(found)];
    ties[tieCount++] = found;
    // Knock out the last position found and look again: the classes tied
    // at the best score come out in ascending order, then the second best.
    for (int pass = 0; pass < n; ++pass) {
      working[static_cast<std::size_t>(found)] = -1.0;
      found = GetMaxPos(working, n);
      double score = working[static_cast<std::size_t>(found)];
      if (pass == 0) second = score;
      if (score != best || tieCount > static_cast<std::size_t>(n)) break;
      ties[tieCount++] = found;
    }
  } else {
    ties[tieCount++] = 0;
  }
  int decision = ties[static_cast<std::size_t>(std::rand()) % tieCount];
  if (lossFunction != nullptr && lossFunction->doubtThreshold > best - second) return n;
  // The early build has no stochastic decision: the flag is not read there.
  if (flag != 0 && !earlyBuild()) {
    Multinomial draw(1, n, scores);
    decision = draw.getValue(0);
  }
  return decision;
}

BidimensionalTable<float>* Classifier::getDecisionCounts(MLSample<float>* test, int flag) {
  bool talk = verbosity.individualResults;
  if (talk) {
    std::cout << "\n";
    for (int c = 0; c < classCount; ++c)
      std::cout << "p(" << classAttribute->GetName() << "="
                << classAttribute->GetStringValue(static_cast<float>(c)) << ")\t";
    std::cout << "p(doubt)\t" << "\n";
  }
  auto counts = std::make_unique<BidimensionalTable<float>>(classCount, classCount + 1);
  Sample<float>* rows = test->getSample();
  int number = 0;
  for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next, ++number) {
    Row<float>* row = n->element;
    float t = wholeClassValue(row->removeNode(classPosition));
    if (classAttribute->isMissing(t)) throw MissingValue("Classifier::getDecisionCounts");
    int d = getDecision(row, flag);
    if (talk) std::cout << "\n" << number << ": " << d << " [" << t << "]";
    counts->addValue(counts->getPos(static_cast<int>(t), d), 1.0f);
    row->insertElementAtPos(t, classPosition);
  }
  return counts.release();
}

ClassificationResults* Classifier::getAccuracy(MLSample<float>* test, int flag,
                                               MLSample<float>* completion) {
  float rowCount = static_cast<float>(test->getSize());
  std::unique_ptr<BidimensionalTable<float>> counts(getDecisionCounts(test, flag));
  return recordOf(std::move(counts), rowCount, flag, completion);
}

ClassificationResults* Classifier::getAccuracyFromScores(const int* classes, const double* scores,
                                                         int rows, int flag) {
  auto counts = std::make_unique<BidimensionalTable<float>>(classCount, classCount + 1);
  const std::size_t k = static_cast<std::size_t>(classCount > 0 ? classCount : 0);
  for (int r = 0; r < rows; ++r) {
    const int d = getDecision(scores + static_cast<std::size_t>(r) * k, flag);
    counts->addValue(counts->getPos(classes[r], d), 1.0f);
  }
  return recordOf(std::move(counts), static_cast<float>(rows), flag, nullptr);
}

void Classifier::setDecisionRule(int position, int count, VerbosityClass switches,
                                 LossFunction* loss) {
  classPosition = position;
  classCount = count;
  verbosity = switches;
  lossFunction = loss;
}

ClassificationResults* Classifier::recordOf(std::unique_ptr<BidimensionalTable<float>> counts,
                                            float rowCount, int flag,
                                            MLSample<float>* completion) {
  const float* cells = counts->getCells();
  int size = counts->getSize();
  BidimensionalTable<float>* losses = lossFunction->getLossTable();
  if (losses->getSize() != size) {
    // The loss function was built for another number of classes.
    OutOfBounds(size - 1, losses->getSize()).PrintMessage("Classifier::getAccuracy");
  }
  const float* loss = losses->getCells();
  int columns = classCount + 1;
  double totalLoss = 0;
  float doubts = 0;
  for (int k = 0; k < size; ++k) {
    // The product in single precision, as the tables hold their cells; one
    // beyond its range (a count times a loss near the largest real) is
    // taken in double precision, which holds it.
    const float product = cells[k] * loss[k];
    totalLoss += std::isfinite(product) ? product : static_cast<double>(cells[k]) * loss[k];
    if ((k + 1) % columns == 0) doubts += cells[k];
  }
  float distance = -1;
  if (completion != nullptr) {
    std::unique_ptr<int[]> inferred(getInferedMissing(completion, flag));
    std::unique_ptr<int[]> observed(new int[classCount > 0 ? classCount : 1]());
    for (int t = 0; t < classCount; ++t)
      for (int c = 0; c < columns; ++c)
        observed[static_cast<std::size_t>(t)] += static_cast<int>(cells[t * columns + c]);
    BriselDistances histograms;
    distance = histograms.getEuclideanDistance(inferred.get(), observed.get(), classCount);
  }
  double hits = rowCount - totalLoss;
  if (earlyBuild()) {
    // The early record: accuracy, the variance of the hit indicator and the
    // share of rows decided as doubt.  Like the deviation, it has no value
    // over no rows.
    if (rowCount == 0) throw NanValue();
    return new ClassificationResults({static_cast<float>(hits / rowCount),
                                      static_cast<float>(hitIndicatorVariance(hits, rowCount)),
                                      doubts / rowCount, -1, nullptr, classCount});
  }
  float accuracy = static_cast<float>(hits / rowCount);
  float deviation =
      static_cast<float>(hitIndicatorDeviation(hits, static_cast<int>(rowCount)));
  return new ClassificationResults(
      {accuracy, deviation, doubts, distance, counts.release(), classCount});
}

Container<float, list>* Classifier::completeMissing(MLSample<float>* target, int flag) {
  auto column = std::make_unique<Container<float, list>>(',');
  Sample<float>* rows = target->getSample();
  for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next) {
    Row<float>* row = n->element;
    float x = wholeClassValue(row->removeNode(classPosition));
    if (classAttribute->isMissing(x)) {
      column->list<float>::insertElement(static_cast<float>(getDecision(row, flag)));
    } else {
      column->list<float>::insertElement(x);
    }
    row->insertElementAtPos(x, classPosition);
  }
  return column.release();
}

Container<float, list>* Classifier::completeMissingReals(MLSample<float>* target, int flag) {
  // The mean of the training values of each interval, from the learner's
  // own copy of the training part (whose class values are all present).
  const int intervals = classCount > 0 ? classCount : 0;
  std::vector<double> sums(static_cast<std::size_t>(intervals), 0.0);
  std::vector<int> counts(static_cast<std::size_t>(intervals), 0);
  bool seen = false;
  float smallest = 0;
  float largest = 0;
  Sample<float>* training = sample == nullptr ? nullptr : sample->getSample();
  for (auto* n = training == nullptr ? nullptr : training->GetFirst(); n != nullptr; n = n->next) {
    float v = (*n->element)[classPosition];
    if (v == kMissingReal) continue;
    int d = classAttribute->intervalOf(v);
    if (d < 0 || d >= intervals) continue;
    sums[static_cast<std::size_t>(d)] += v;
    ++counts[static_cast<std::size_t>(d)];
    if (!seen || v < smallest) smallest = v;
    if (!seen || v > largest) largest = v;
    seen = true;
  }
  std::vector<float> cuts;
  if (Container<float, list>* c = classAttribute->GetIntervals())
    for (auto* n = c->GetFirst(); n != nullptr; n = n->next) cuts.push_back(n->element);
  auto fill = [&](int d) -> float {
    if (d < 0 || d >= intervals) return kMissingReal;  // doubt
    std::size_t i = static_cast<std::size_t>(d);
    if (counts[i] > 0) return static_cast<float>(sums[i] / counts[i]);
    if (i > 0 && i < cuts.size())
      return static_cast<float>((static_cast<double>(cuts[i - 1]) + cuts[i]) / 2);
    // An unbounded interval has no middle: the training value nearest to it.
    if (seen) return i == 0 ? smallest : largest;
    if (cuts.empty()) return kMissingReal;
    return i == 0 ? cuts.front() : cuts.back();
  };

  auto column = std::make_unique<Container<float, list>>(',');
  Sample<float>* rows = target->getSample();
  for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next) {
    Row<float>* row = n->element;
    float x = row->removeNode(classPosition);
    float value = x == kMissingReal ? fill(getDecision(row, flag)) : x;
    column->list<float>::insertElement(value);
    row->insertElementAtPos(x, classPosition);
  }
  return column.release();
}

int* Classifier::getInferedMissing(MLSample<float>* target, int flag) {
  std::unique_ptr<Container<float, list>> column(completeMissing(target, flag));
  int* histogram = new int[classCount > 0 ? classCount : 1]();
  for (auto* n = column->GetFirst(); n != nullptr; n = n->next) {
    int v = static_cast<int>(n->element);
    // A doubt decision (the code classCount) has no entry.
    if (v >= 0 && v < classCount) ++histogram[v];
  }
  return histogram;
}

}  // namespace Ondrel
