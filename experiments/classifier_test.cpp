#include "experiments/classifier_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "data/discretization.h"
#include "experiments/modes.h"
#include "experiments/selection.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/open_line.h"
#include "foundation/pointers.h"
#include "foundation/variant.h"
#include "models/networks/bn.h"
#include "models/tree/c45.h"
#include "models/em/em.h"
#include "models/neighbours/knn.h"
#include "models/networks/nb_folds.h"
#include "probability/measure.h"
#include "probability/sampling.h"

namespace Ondrel {

namespace {

// The whole-sample copy of a learning sample (null stays null).
MLSample<float>* copyOf(MLSample<float>* source) {
  return source == nullptr ? nullptr : new MLSample<float>(*source, nullptr, nullptr);
}

// A learning sample with the names and a copy of the schema of source that
// lists source's rows themselves (the caller unlinks them before freeing
// it).
MLSample<float>* borrowOf(MLSample<float>* source) {
  auto* rows = new Sample<float>();
  if (source->getSample() != nullptr)
    for (auto* n = source->getSample()->GetFirst(); n != nullptr; n = n->next)
      rows->adopt(n->element);
  ListOfAttributes* schema = source->getListOfAttributes();
  return new MLSample<float>(source->getFileName(), source->getPositionsFileName(), rows,
                             source->getVerbosity(), schema == nullptr ? nullptr : schema->clone());
}

// Whether the discretisation of the code sorts each column of a part (the
// codes that have a discretiser).
bool sortsColumns(DiscMode code) {
  return code == discEqualIntervals || code == discEqualFrequency || code == discPRPEME ||
         code == discMDL || code == discPEPRME;
}

// A copy of a parameter list (null stays null).
Container<float, list>* copyOf(Container<float, list>* source) {
  return source == nullptr ? nullptr : source->clone();
}

// Adds the class position to a selection that lacks it, before the first
// position greater than it, so that an ascending selection stays ascending.
void addClassPosition(Container<int, list>* positions, int classPosition) {
  list<int>::node* before = nullptr;
  for (auto* n = positions->GetFirst(); n != nullptr; n = n->next) {
    if (n->element == classPosition) return;
    if (before == nullptr && n->element > classPosition) before = n;
  }
  positions->insertElementAtPointer(classPosition, before);
}

// The cut points of a continuous class column: the sorted present values
// of the rows are parted into ClassifierTest::kClassIntervals groups of
// about equal size (group g starts at row g * n / groups; fewer groups than
// rows only).  A boundary that falls inside a run of equal values moves to
// the nearest change of value (the lower one of two as near), and each
// change that a boundary reaches gets one cut point, midway between the two
// values (computed in double precision).  So no interval is empty, no cut
// point repeats, and a column of two or more different values gets at least
// one cut point.
Container<float, list>* classCutPoints(MLSample<float>* part, int classPosition) {
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(part->getSize()));
  if (Sample<float>* rows = part->getSample())
    for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
      float v = (*n->element)[classPosition];
      if (v != kMissingReal) values.push_back(v);
    }
  std::sort(values.begin(), values.end());
  const long n = static_cast<long>(values.size());
  // The changes of value: the rows whose value is above the one before.
  std::vector<long> changes;
  for (long i = 1; i < n; ++i)
    if (values[static_cast<std::size_t>(i - 1)] < values[static_cast<std::size_t>(i)])
      changes.push_back(i);
  const long groups = std::min<long>(ClassifierTest::kClassIntervals, n);
  auto* cuts = new Container<float, list>(',');
  long last = 0;  // the change cut last (0: none yet)
  for (long g = 1; g < groups && !changes.empty(); ++g) {
    const long at = g * n / groups;
    auto above = std::lower_bound(changes.begin(), changes.end(), at);
    long change;
    if (above == changes.end()) {
      change = changes.back();
    } else if (*above == at || above == changes.begin()) {
      change = *above;
    } else {
      const long below = *(above - 1);
      change = at - below <= *above - at ? below : *above;
    }
    if (change == last) continue;
    last = change;
    const float lower = values[static_cast<std::size_t>(change - 1)];
    const float upper = values[static_cast<std::size_t>(change)];
    float cut = static_cast<float>((static_cast<double>(lower) + upper) / 2);
    // Rounding may bring the middle onto the lower value, which must stay
    // below the cut.
    if (!(cut > lower)) cut = upper;
    cuts->list<float>::insertElement(cut);
  }
  return cuts;
}

// Whether the present values of a column are all one value (and there is
// one at least): that value goes to *only.
bool onlyPresentValue(MLSample<float>* part, int position, float* only) {
  const Attribute* attribute = part->getListOfAttributes()->getAttribute(position);
  bool any = false;
  if (Sample<float>* rows = part->getSample())
    for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
      const float v = (*n->element)[position];
      if (attribute->isMissing(v)) continue;
      if (any && v != *only) return false;
      *only = v;
      any = true;
    }
  return any;
}

// Whether an attribute is categorical or ordinal with a single value.
bool oneValued(const Attribute* attribute) {
  const distanceType kind = attribute->GetTipoDistancia();
  return (kind == categorical || kind == ordinal) && attribute->GetTotalModalidades() == 1;
}

// Gives every continuous attribute of the part that has no cut point one
// cut point just above its largest present value (0 when it has none), so
// that it has two intervals, the second one empty.
void keepTwoIntervals(MLSample<float>* part) {
  ListOfAttributes* schema = part->getListOfAttributes();
  Sample<float>* rows = part->getSample();
  int position = 0;
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position) {
    Attribute* attribute = a->element;
    if (!attribute->isContinuous() || !attribute->isSelected()) continue;
    if (attribute->GetIntervals() != nullptr && attribute->GetIntervals()->GetSize() > 0) continue;
    bool any = false;
    float largest = 0;
    for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next) {
      float v = (*n->element)[position];
      if (v == kMissingReal) continue;
      if (!any || v > largest) largest = v;
      any = true;
    }
    Container<float, list> cut(',');
    cut.list<float>::insertElement(any ? std::nextafter(largest, kMissingReal) : 0.0f);
    attribute->SetIntervals(&cut);
  }
}

}  // namespace

ClassifierTest::ClassifierTest(MLSample<float>* sample, MLSample<float>* training,
                               MLSample<float>* test, TestMode mode, int folds,
                               VerbosityClass verbosity, int classPosition,
                               LossFunction* lossFunction) {
  this->verbosity = VerbosityClass();
  set(mode, folds, verbosity, classPosition, sample, training, test, lossFunction);
}

ClassifierTest::ClassifierTest(MLSample<float>* sample, VerbosityClass verbosity,
                               int classPosition, LossFunction* lossFunction,
                               const ColumnCodes* sampleCodes) {
  // What set does for the training protocol but the copies, which wait
  // until the run shows whether it needs them.
  this->lossFunction = lossFunction;
  std::srand(kTestSeed);
  this->verbosity = verbosity;
  testMode = testTraining;
  folds = 0;
  currentClass = classPosition;
  givenClass = classPosition;
  if (sample == nullptr) {
    std::cout << "Error 2 in ClassifierTest::ClassifierTest";
    end();
  }
  deferred = sample;
  this->sampleCodes = sampleCodes;
}

ClassifierTest::~ClassifierTest() {
  freePart(training, trainingBorrowed);
  freeSample();
  freePart(test, testBorrowed);
  zap(selection);
  zap(testCopy);
  zap(completedColumn);
  zap(splitParameters);
}

void ClassifierTest::set(TestMode mode, int folds, VerbosityClass verbosity, int classPosition,
                         MLSample<float>* sample, MLSample<float>* training,
                         MLSample<float>* test, LossFunction* lossFunction) {
  zap(completedColumn);
  zap(selection);
  this->lossFunction = lossFunction;
  std::srand(kTestSeed);
  freeSample();
  freePart(this->training, trainingBorrowed);
  freePart(this->test, testBorrowed);
  zap(testCopy);
  this->verbosity = verbosity;
  testMode = mode;
  this->folds = folds;
  currentClass = classPosition;
  givenClass = classPosition;
  zap(splitParameters);
  algorithmParameters = nullptr;

  switch (mode) {
    case testLeaveOneOut:
    case testCrossValidation:
      if (sample == nullptr || training != nullptr || test != nullptr) {
        std::cout << "Error 1 in ClassifierTest::ClassifierTest";
        end();
      }
      this->sample = borrowOf(sample);
      sampleBorrowed = true;
      break;
    case testHoldout:
      if (training == nullptr || test == nullptr || sample != nullptr) {
        std::cout << "Error 3 in ClassifierTest::ClassifierTest";
        end();
      }
      this->training = copyOf(training);
      this->test = copyOf(test);
      break;
    case testTraining:
      if (sample != nullptr && training == nullptr) {
        this->training = copyOf(sample);
        this->test = copyOf(sample);
      } else if (test != nullptr || sample != nullptr || training == nullptr) {
        std::cout << "Error 2 in ClassifierTest::ClassifierTest";
        end();
      } else {
        // A training part alone: it is learned from and tested on.
        this->training = copyOf(training);
        this->test = copyOf(training);
      }
      break;
    default:
      break;
  }
  // The early build keeps no test copy: it completes nothing and measures
  // no distance.
  if (this->test != nullptr && !earlyBuild() &&
      (verbosity.accuracies || verbosity.trueValueTable || verbosity.euclideanDistance ||
       verbosity.completeSample))
    testCopy = copyOf(this->test);
}

void ClassifierTest::copyDeferredParts() {
  training = copyOf(deferred);
  test = copyOf(deferred);
  if (!earlyBuild() && (verbosity.accuracies || verbosity.trueValueTable ||
                        verbosity.euclideanDistance || verbosity.completeSample))
    testCopy = copyOf(test);
  deferred = nullptr;
  sampleCodes = nullptr;
}

bool ClassifierTest::runsCoded(AlgType algorithm, SelMode code) const {
  if (deferred == nullptr || sampleCodes == nullptr || earlyBuild() || buildsRecord()) return false;
  if (!verbosity.completeSample || verbosity.attributeDescription || verbosity.discretization ||
      verbosity.selectionScores || verbosity.structure || verbosity.parameters ||
      verbosity.individualResults)
    return false;
  if ((algorithm != algNaiveBayes && algorithm != algC45) ||
      (code != selOneByOneMDL && code != selOneByOneBayes))
    return false;
  if (!detail::countingFromCodes()) return false;
  ListOfAttributes* schema = deferred->getListOfAttributes();
  Sample<float>* rows = deferred->getSample();
  if (schema == nullptr || rows == nullptr) return false;
  const int width = schema->GetSize();
  if (givenClass < 0 || givenClass >= width) return false;
  if (sampleCodes->rows() != rows->GetSize() || sampleCodes->width() != width ||
      !sampleCodes->allHeld())
    return false;
  for (int c = 0; c < width; c++) {
    const Attribute* a = schema->getAttribute(c);
    const distanceType kind = a->GetTipoDistancia();
    const int values = a->GetTotalModalidades();
    // An attribute of one value is left out under continuous imputation.
    const int fewest = continuousImputation ? 1 : 2;
    if ((kind != categorical && kind != ordinal) || values < fewest || values > 255) return false;
  }
  // Some row must hold the class: an empty training part goes the plain way
  // to its message.
  const int missing = schema->getTotalModalidades(givenClass);
  const std::uint8_t* classCodes = sampleCodes->column(givenClass);
  for (int r = 0; r < sampleCodes->rows(); r++)
    if (classCodes[r] != missing) return true;
  return false;
}

void ClassifierTest::codedTraining(AlgType algorithm, DiscMode discretization, SelMode code,
                                   Container<float, list>* selectionParameters,
                                   const std::string& selectionFile, int flag) {
  MLSample<float>* whole = deferred;
  const ColumnCodes* codes = sampleCodes;
  ListOfAttributes* schema = whole->getListOfAttributes();
  const int missing = schema->getTotalModalidades(givenClass);
  const std::uint8_t* classCodes = codes->column(givenClass);
  // The training part: the sample's rows that hold the class, borrowed,
  // with the copies of all the sample's rows for the filter's counts.  No
  // step of this run changes a row.  (Nothing to discretise: every
  // attribute is categorical or ordinal.)  Until the selection is copied it
  // reads the sample's own schema, whose only change, the selection marks,
  // is undone then.
  auto* rows = new Sample<float>();
  int r = 0;
  for (auto* n = whole->getSample()->GetFirst(); n != nullptr; n = n->next, r++)
    if (classCodes[r] != missing) rows->adopt(n->element);
  sampleMarks.clear();
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next)
    sampleMarks.push_back(a->element->isSelected() ? 1 : 0);
  training = new MLSample<float>(whole->getFileName(), whole->getPositionsFileName(), rows,
                                 whole->getVerbosity(), schema);
  trainingBorrowed = true;
  schemaShared = true;
  training->leaveCodesOfSuperset(codes, givenClass);

  try {
    currentClass = givenClass;
    leftOut.clear();
    leaveOutOneValued(schema);
    zap(splitParameters);
    splitParameters = copyOf(algorithmParameters);
    codedSplit = true;
    codedFlag = flag;
    flatColumn.reset();
    selectAttributes(code, algorithm, selectionParameters, selectionFile);
    codedSplit = false;
    if (flatColumn != nullptr) {
      zap(completedColumn);
      completedColumn = flatColumn.release();
      zap(splitParameters);
      return;
    }
    std::unique_ptr<Classifier> classifier(getClassifier(algorithm, discretization, nullptr));
    // The completion: the stored class where present, else the decision on
    // the row's selected columns without the class, row by row as the test
    // copy would be completed.
    zap(completedColumn);
    auto column = std::make_unique<Container<float, list>>(',');
    std::vector<int> others;
    for (int c : codedColumns)
      if (c != givenClass) others.push_back(c);
    Attribute* classAttribute = classifier->getClassAttribute();
    for (auto* n = whole->getSample()->GetFirst(); n != nullptr; n = n->next) {
      const Row<float>& stored = *n->element;
      const float x = static_cast<float>(truncateCode(stored[givenClass]));
      if (!classAttribute->isMissing(x)) {
        column->list<float>::insertElement(x);
        continue;
      }
      std::vector<float> values;
      values.reserve(others.size());
      for (int c : others) values.push_back(stored[c]);
      Row<float> row(std::move(values), stored.GetSeparator());
      column->list<float>::insertElement(static_cast<float>(classifier->getDecision(&row, flag)));
    }
    completedColumn = column.release();
    classifier.reset();
    zap(splitParameters);
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::Holdout");
  }
}

std::unique_ptr<Container<float, list>> ClassifierTest::flatNaiveBayesColumn(int present,
                                                                             int flag) {
  ListOfAttributes* schema = training->getListOfAttributes();
  if (schema == nullptr || present < 0) return nullptr;
  const ColumnCodes view(*sampleCodes, codedColumns, ColumnCodes::ColumnsOf{});
  std::unique_ptr<NaiveBayesFolds> flat = NaiveBayesFolds::make(
      view, schema, present, splitParameters, verbosity, lossFunction, true, &codedColumns);
  if (flat == nullptr) return nullptr;
  // The rows to decide: those whose stored class is missing, which are the
  // rows whose class code is the missing one.
  Attribute* classAttribute = schema->getAttribute(givenClass);
  const int classCount = classAttribute->GetTotalModalidades();
  const std::uint8_t* classCodes = sampleCodes->column(givenClass);
  Sample<float>* rows = deferred->getSample();
  std::vector<int> positions;
  int r = 0;
  for (auto* n = rows->GetFirst(); n != nullptr; n = n->next, r++) {
    const float x = static_cast<float>(truncateCode((*n->element)[givenClass]));
    const bool missing = classAttribute->isMissing(x);
    if (missing != (classCodes[r] == classCount)) return nullptr;
    if (missing) positions.push_back(r);
  }
  std::vector<double> scores;
  if (!flat->restScores(positions, &scores)) return nullptr;
  auto column = std::make_unique<Container<float, list>>(',');
  std::size_t next = 0;
  for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
    const float x = static_cast<float>(truncateCode((*n->element)[givenClass]));
    if (!classAttribute->isMissing(x)) {
      column->list<float>::insertElement(x);
      continue;
    }
    const double* rowScores = scores.data() + next++ * static_cast<std::size_t>(classCount);
    column->list<float>::insertElement(static_cast<float>(flat->decide(rowScores, flag)));
  }
  return column;
}

void ClassifierTest::keepCodedSelection(AlgType algorithm) {
  ListOfAttributes* schema = training->getListOfAttributes();
  std::unique_ptr<Container<int, list>> chosen(schema->getSelection());
  std::vector<int>& columns = codedColumns;
  columns.clear();
  int present = -1;
  for (auto* n = chosen->GetFirst(); n != nullptr; n = n->next) {
    if (n->element == givenClass) present = static_cast<int>(columns.size());
    columns.push_back(n->element);
  }
  // A learner that reads rows (the decision tree writes them to its work
  // files) gets the copies of the selected columns of its rows, as in the
  // plain run.
  MLSample<float>* part = nullptr;
  if (algorithm != algNaiveBayes) {
    part = training->copySelection();
  } else {
    if (chosen->GetSize() == 0) {
      std::cout << "Error in MLSample:: copySelection, 0 attributes selected";
      end();
    }
    // Decided on flat counts when it can be, the learner needs no sample.
    flatColumn = flatNaiveBayesColumn(present, codedFlag);
  }
  if (algorithm == algNaiveBayes && flatColumn == nullptr) {
    part = new MLSample<float>(training->getFileName(), training->getPositionsFileName(),
                               new Sample<float>(), training->getVerbosity(), schema->select());
    part->standInCodes(
        std::make_unique<ColumnCodes>(*sampleCodes, columns, ColumnCodes::ColumnsOf{}), present);
  }
  // The sample's schema gets its marks back and stays with the sample.
  std::size_t i = 0;
  for (auto* a = schema->GetFirst(); a != nullptr && i < sampleMarks.size(); a = a->next, ++i) {
    if (sampleMarks[i] != 0) {
      a->element->select();
    } else {
      a->element->removeSelection();
    }
  }
  freePart(training, trainingBorrowed);
  schemaShared = false;
  training = part;
}

bool ClassifierTest::buildsRecord() const {
  // The early build always classifies the test part.
  return earlyBuild() || verbosity.accuracies || verbosity.trueValueTable ||
         verbosity.euclideanDistance;
}

VerbosityClass ClassifierTest::selectionVerbosity() const {
  // The early build's selection works with the test's own switches.
  if (earlyBuild()) return verbosity;
  VerbosityClass v;
  v.accuracies = true;
  v.selectionScores = verbosity.selectionScores;
  return v;
}

ClassificationResults* ClassifierTest::getAveragedAccuracy(
    AlgType algorithm, DiscMode discretization, Container<float, list>* algorithmParameters,
    Container<float, list>* discretizationParameters, SelMode selection,
    Container<float, list>* selectionParameters, const std::string& selectionFile, int flag) {
  try {
    if (algorithm == algContinuousC45 && sample != nullptr &&
        !sample->getListOfAttributes()->isContinuous())
      std::cout << "\nWe recommend to use non continuous C45 (-a=4), as there is no continuous "
                   "atts in this data set\n";
    this->algorithmParameters = algorithmParameters;
    if (continuousImputation && !buildsRecord() && completeOneValuedClass())
      return testMode == testLeaveOneOut || testMode == testCrossValidation
                 ? new ClassificationResults()
                 : nullptr;
    if (deferred != nullptr) {
      if (runsCoded(algorithm, selection)) {
        codedTraining(algorithm, discretization, selection, selectionParameters, selectionFile,
                      flag);
        return nullptr;
      }
      copyDeferredParts();
    }
    if (sample != nullptr && sampleBorrowed) {
      sample->unlinkPatternsWithMissingAttribute(givenClass);
    } else if (sample != nullptr) {
      sample->removePatternsWithMissingAttribute(givenClass);
    }
    if (test != nullptr) test->removePatternsWithMissingAttribute(givenClass);
    if (training != nullptr) training->removePatternsWithMissingAttribute(givenClass);
    if (!continuousImputation) checkDiscreteClass();
    if (testMode >= testLeaveOneOut && testMode <= testTraining)
      checkBeforeFolds(algorithm, selection, selectionParameters, selectionFile);
    switch (testMode) {
      case testLeaveOneOut:
        return LeaveOneOut(algorithm, discretization, discretizationParameters, selection, flag,
                           selectionParameters, selectionFile);
      case testCrossValidation:
        return CrossValidation(algorithm, discretization, discretizationParameters, selection,
                               flag, selectionParameters, selectionFile);
      case testHoldout:
        return Holdout(algorithm, discretization, discretizationParameters, selection, flag,
                       selectionParameters, selectionFile);
      case testTraining:
        return Training(algorithm, discretization, discretizationParameters, selection, flag,
                        selectionParameters, selectionFile);
      default:
        // No protocol: the early build's record of three zeros.
        return earlyBuild() ? new ClassificationResults() : nullptr;
    }
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::getAveragedAccuracy");
  }
}

void ClassifierTest::checkDiscreteClass() const {
  // The schema of the rows learned from: the whole sample's, or the
  // training part's.
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  if (learning->getListOfAttributes()->getAttribute(givenClass)->isContinuous()) {
    std::cout << "Error in ClassifierTest::ClassifierTest, attribute at position " << givenClass
              << " is continuous " << " so cannot be used as a class";
    end();
  }
}

namespace {

// Whether a parameter list gives estimator 4 (a uniform prior whose weight
// grows with the physical distance) at the 0-based place: the estimator is
// read as the whole part of the value.
bool givesDistanceEstimator(Container<float, list>* parameters, int place) {
  if (parameters == nullptr || parameters->GetSize() <= place) return false;
  const float value = parameters->GetElement(place);
  return value >= static_cast<float>(bayesUniformWithDistance) &&
         value < static_cast<float>(bayesUniformWithDistance + 1);
}

}  // namespace

void ClassifierTest::checkPositionsFile(AlgType algorithm, SelMode selection,
                                        Container<float, list>* selectionParameters) const {
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  const std::string& positionsFile = learning->getPositionsFileName();
  if (existFile(positionsFile)) return;
  const std::string missing =
      " needs the positions file " + positionsFile + ", which does not exist";
  const bool network = algorithm == algNaiveBayes || algorithm == algTAN || algorithm == algUserBN;
  if (network && givesDistanceEstimator(algorithmParameters, 1)) {
    std::cout << "error prob, -a=" << static_cast<int>(algorithm)
              << " with estimator 4 (a prior weight that grows with the physical distance to "
                 "the parent)"
              << missing;
    end();
  }
  // The early build has no filter with the neighbour rule: its selection
  // step refuses those codes.
  const bool neighbourRule =
      selection == selOneByOneMDLDistance || selection == selOneByOneBayesDistance;
  if (neighbourRule && earlyBuild()) return;
  if (selection == selTreeWrapper || neighbourRule) {
    std::cout << "Error in ListOfAttributes::getMaxBasicDistance, -s="
              << static_cast<int>(selection)
              << (neighbourRule ? " (the neighbour rule, by physical distance)"
                                : " (windows of attributes by physical distance)")
              << missing;
    end();
  }
  if (SelModeClass::isFilter(selection) && givesDistanceEstimator(selectionParameters, 0)) {
    std::cout << "error prob, -s=" << static_cast<int>(selection)
              << " with estimator 4 (a prior weight that grows with the physical distance to "
                 "the parent)"
              << missing;
    end();
  }
}

void ClassifierTest::checkBeforeFolds(AlgType algorithm, SelMode selection,
                                      Container<float, list>* selectionParameters,
                                      const std::string& selectionFile) {
  checkPositionsFile(algorithm, selection, selectionParameters);
  // The rows that are learned from: the whole sample's, or the training
  // part's.
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  ListOfAttributes* schema = learning->getListOfAttributes();
  if (learning->getSize() == 0) {
    std::cout << "Error in ClassifierTest::getAveragedAccuracy, the class attribute at position "
              << givenClass << " (" << schema->getAttribute(givenClass)->name()
              << ") has no present value in " << learning->getFileName()
              << ", so there is no row to learn from";
    end();
  }
  if (testMode == testLeaveOneOut && learning->getSize() == 1) {
    std::cout << "Error in ClassifierTest::LeaveOneOut, " << learning->getFileName()
              << " has only 1 row whose class value (attribute at position " << givenClass
              << ") is present: leaving it out leaves no row to learn from";
    end();
  }
  // The listed positions must name attributes of the data set: one that
  // does not would stop a fold.
  if (selection == selUserList && selectionParameters != nullptr) {
    const int attributes = schema->GetSize();
    for (auto* n = selectionParameters->GetFirst(); n != nullptr; n = n->next) {
      const int position = truncateToInt(n->element);
      if (position >= 0 && position < attributes) continue;
      std::cout << "Error in manual selection, -s=200 lists position " << position
                << ", which names no attribute; the data set " << learning->getFileName()
                << " has " << attributes << ", numbered from 0 to " << attributes - 1;
      end();
    }
  }
  // The selection file is read for the class once here, so that a value
  // it cannot give stops the run before any fold.
  if (selection == selFromFile) {
    std::unique_ptr<Container<int, list>> positions(Selection::fileSelection(
        selectionParameters, selectionFile, givenClass, schema->GetSize()));
  }
}

ClassificationResults* ClassifierTest::LeaveOneOut(AlgType algorithm, DiscMode discretization,
                                                   Container<float, list>* discretizationParameters,
                                                   SelMode selection, int flag,
                                                   Container<float, list>* selectionParameters,
                                                   const std::string& selectionFile) {
  folds = sample == nullptr ? 0 : sample->getSize();
  double hits = 0;
  ClassificationResults* result =
      runFolds(algorithm, discretization, discretizationParameters, selection, flag,
               selectionParameters, selectionFile, &hits);
  // Each fold holds one row, whose own deviation is 0/0: the deviation is
  // that of the hit indicator over all rows instead (the early build: its
  // variance).
  if (buildsRecord() && folds > 0) {
    result->deviation =
        earlyBuild() ? static_cast<float>(hitIndicatorVariance(hits, folds))
                     : static_cast<float>(hitIndicatorDeviation(hits, folds));
  }
  return result;
}

ClassificationResults* ClassifierTest::CrossValidation(
    AlgType algorithm, DiscMode discretization, Container<float, list>* discretizationParameters,
    SelMode selection, int flag, Container<float, list>* selectionParameters,
    const std::string& selectionFile) {
  return runFolds(algorithm, discretization, discretizationParameters, selection, flag,
                  selectionParameters, selectionFile, nullptr);
}

ClassificationResults* ClassifierTest::runFolds(AlgType algorithm, DiscMode discretization,
                                                Container<float, list>* discretizationParameters,
                                                SelMode selection, int flag,
                                                Container<float, list>* selectionParameters,
                                                const std::string& selectionFile, double* hits) {
  if (sample == nullptr) {
    std::cout << "Error in ClassifierTest::getSample";
    end();
  }
  const int n = sample->getSize();
  const int f = folds;
  if (f < 1 || f > n) {
    std::cout << "Error in ClassifierTest::CrossValidation, " << f << " folds for " << n
              << " rows: every fold needs a row";
    end();
  }
  if (f == 1) {
    std::cout << "Error in ClassifierTest::CrossValidation, 1 fold for " << n
              << " rows leaves the fold no row to learn from: cross-validation needs at least 2 "
                 "folds";
    end();
  }
  auto result = std::make_unique<ClassificationResults>();
  Sampling order(n, false);
  const int* permutation = order.getPositionsTable();
  const int q = n / f;
  const int r = n % f;

  // The rows of the sample in order; a fold's parts hold these very rows.
  std::vector<Row<float>*> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (auto* node = sample->getSample()->GetFirst(); node != nullptr; node = node->next)
    rows.push_back(node->element);
  std::vector<char> inFold(static_cast<std::size_t>(n), 0);
  std::vector<std::unique_ptr<ClassificationResults>> records(static_cast<std::size_t>(f));
  // Without a selection and without continuous attributes no step of a
  // split changes the schema of a part: the parts read the sample's own.
  ListOfAttributes* schema = sample->getListOfAttributes();
  schemaShared = selection == selNone && !schema->isContinuous();
  // A network learner codes its training rows first of all.  When no step
  // of a split changes the schema's coding (the schema is shared: the
  // discretisation finds nothing to cut), every fold's codes are those of
  // the whole sample's rows: the whole sample is coded once, and each fold's
  // training part gets the copies of its own rows.
  const bool network = algorithm == algNaiveBayes || algorithm == algTAN ||
                       algorithm == algSAN || algorithm == algUserBN;
  std::unique_ptr<ColumnCodes> wholeCodes;
  if (network && schemaShared)
    wholeCodes = ColumnCodes::ofPlainRows(*sample->getSample(), *schema);
  std::vector<int> trainingPositions;
  // The continuous columns sorted once for the discretisation of every
  // fold's training part, which holds some of these rows in sample order.
  std::unique_ptr<SortedColumns> sorted;
  if (!schemaShared && sortsColumns(discretization))
    sorted = std::make_unique<SortedColumns>(*sample->getSample(), *schema, givenClass);
  // Naive Bayes over such a sample counts every fold at once and learns
  // each fold without its parts, where it gives the very record the
  // learner built for the fold would.
  std::unique_ptr<NaiveBayesFolds> naiveBayes;
  if (algorithm == algNaiveBayes && wholeCodes != nullptr && buildsRecord())
    naiveBayes = NaiveBayesFolds::make(*wholeCodes, schema, givenClass, algorithmParameters,
                                       verbosity, lossFunction);
  std::vector<int> testPositions;
  // Nearest neighbours under leave-one-out, over rows that no step of a
  // split changes (no selection, and no discretisation or nothing to cut),
  // search one layout of the sample's rows in every fold, which gives each
  // fold the record of the learner built on its training part.  (With
  // larger folds the learner's own layout of fewer rows searches faster.)
  std::unique_ptr<KNNFolds> neighbours;
  if (algorithm == algKNN && testMode == testLeaveOneOut && selection == selNone &&
      !continuousImputation && testCopy == nullptr &&
      (discretization == discNone || !schema->isContinuous()))
    neighbours = KNNFolds::make(sample, givenClass, algorithmParameters, verbosity, lossFunction);

  for (int i = 0; i < f; ++i) {
    const int size = q + (i < r ? 1 : 0);
    const int start = i * q + std::min(i, r);
    for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 1;
    if (neighbours != nullptr) {
      testPositions.clear();
      for (int j = 0; j < n; ++j)
        if (inFold[static_cast<std::size_t>(j)] != 0) testPositions.push_back(j);
      // What Holdout does for the fold, without its parts.
      currentClass = givenClass;
      leftOut.clear();
      ClassificationResults* record = nullptr;
      try {
        if (buildsRecord()) record = neighbours->foldRecord(testPositions, flag);
      } catch (ZeroValue& e) {
        ZeroValue copy = e;
        copy.PrintMessage("ClassifierTest::Holdout");
      }
      records[static_cast<std::size_t>(i)].reset(record);
      if (record != nullptr && hits != nullptr)
        *hits += static_cast<double>(record->accuracy) * size;
      for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 0;
      continue;
    }
    if (naiveBayes != nullptr) {
      testPositions.clear();
      for (int j = 0; j < n; ++j)
        if (inFold[static_cast<std::size_t>(j)] != 0) testPositions.push_back(j);
      ClassificationResults* record = naiveBayes->foldRecord(testPositions, flag);
      if (record != nullptr) {
        currentClass = givenClass;
        records[static_cast<std::size_t>(i)].reset(record);
        if (hits != nullptr) *hits += static_cast<double>(record->accuracy) * size;
        for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 0;
        continue;
      }
    }
    auto* trainingRows = new Sample<float>();
    auto* testRows = new Sample<float>();
    trainingPositions.clear();
    for (int j = 0; j < n; ++j) {
      const bool tested = inFold[static_cast<std::size_t>(j)] != 0;
      (tested ? testRows : trainingRows)->adopt(rows[static_cast<std::size_t>(j)]);
      if (!tested) trainingPositions.push_back(j);
    }
    training = new MLSample<float>(sample->getFileName(), sample->getPositionsFileName(),
                                   trainingRows, sample->getVerbosity(),
                                   schemaShared ? schema : schema->clone());
    trainingBorrowed = true;
    if (wholeCodes != nullptr)
      training->leaveRowCodes(std::make_unique<ColumnCodes>(*wholeCodes, trainingPositions));
    if (sorted != nullptr) training->leaveSortedColumns(sorted.get(), trainingPositions);
    test = new MLSample<float>(sample->getFileName(), sample->getPositionsFileName(), testRows,
                               sample->getVerbosity(), schemaShared ? schema : schema->clone());
    testBorrowed = true;

    ClassificationResults* record = Holdout(algorithm, discretization, discretizationParameters,
                                            selection, flag, selectionParameters, selectionFile);
    records[static_cast<std::size_t>(i)].reset(record);
    if (record != nullptr && hits != nullptr)
      *hits += static_cast<double>(record->accuracy) * size;

    freePart(training, trainingBorrowed);
    freePart(test, testBorrowed);
    for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 0;
  }

  schemaShared = false;
  if (records[0] != nullptr) {
    std::vector<ClassificationResults*> each;
    each.reserve(records.size());
    for (const std::unique_ptr<ClassificationResults>& record : records) each.push_back(record.get());
    result->GetMean(each.data(), f);
  }
  return result.release();
}

ClassificationResults* ClassifierTest::Training(AlgType algorithm, DiscMode discretization,
                                                Container<float, list>* discretizationParameters,
                                                SelMode selection, int flag,
                                                Container<float, list>* selectionParameters,
                                                const std::string& selectionFile) {
  return Holdout(algorithm, discretization, discretizationParameters, selection, flag,
                 selectionParameters, selectionFile);
}

ClassificationResults* ClassifierTest::Holdout(AlgType algorithm, DiscMode discretization,
                                               Container<float, list>* /*discretizationParameters*/,
                                               SelMode selection, int flag,
                                               Container<float, list>* selectionParameters,
                                               const std::string& selectionFile) {
  try {
    currentClass = givenClass;
    leftOut.clear();
    if (continuousImputation && !buildsRecord() && completeConstantClass()) return nullptr;
    leaveOutOneValued(training->getListOfAttributes());
    zap(splitParameters);
    splitParameters = copyOf(algorithmParameters);
    if (discretization != discNone) discretizeAttributes(discretization, algorithm);
    selectAttributes(selection, algorithm, selectionParameters, selectionFile);
    std::unique_ptr<Classifier> classifier(getClassifier(algorithm, discretization, nullptr));
    ClassificationResults* record = nullptr;
    if (buildsRecord()) record = classifier->getAccuracy(test, flag, testCopy);
    if (verbosity.completeSample && testCopy != nullptr) {
      zap(completedColumn);
      // A continuous class was discretised with the training part: its
      // column is completed with reals, not with interval codes.
      bool reals = continuousImputation &&
                   testCopy->getListOfAttributes()->getAttribute(currentClass)->isContinuous() &&
                   classifier->getClassAttribute()->isDiscretized();
      completedColumn = reals ? classifier->completeMissingReals(testCopy, flag)
                              : classifier->completeMissing(testCopy, flag);
    }
    classifier.reset();
    zap(splitParameters);
    // The split went through: what it wrote after a line left open was no
    // failure message.
    releaseHeldOutput();
    return record;
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::Holdout");
  }
}

bool ClassifierTest::completeConstantClass() {
  Attribute* classAttribute = training->getListOfAttributes()->getAttribute(currentClass);
  float only = 0;
  if (!classAttribute->isContinuous() || !onlyPresentValue(training, currentClass, &only))
    return false;
  if (verbosity.completeSample && testCopy != nullptr) {
    zap(completedColumn);
    completedColumn = new Container<float, list>(',');
    const Attribute* copied = testCopy->getListOfAttributes()->getAttribute(currentClass);
    if (Sample<float>* rows = testCopy->getSample())
      for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
        const float v = (*n->element)[currentClass];
        completedColumn->list<float>::insertElement(copied->isMissing(v) ? only : v);
      }
  }
  return true;
}

bool ClassifierTest::completeOneValuedClass() {
  MLSample<float>* any = deferred != nullptr ? deferred : sample != nullptr ? sample : training;
  if (any == nullptr) return false;
  ListOfAttributes* schema = any->getListOfAttributes();
  if (schema == nullptr || givenClass < 0 || givenClass >= schema->GetSize() ||
      !oneValued(schema->getAttribute(givenClass)))
    return false;
  MLSample<float>* rows = deferred != nullptr ? deferred : testCopy;
  if (verbosity.completeSample && rows != nullptr) {
    zap(completedColumn);
    completedColumn = new Container<float, list>(',');
    const Attribute* classAttribute = rows->getListOfAttributes()->getAttribute(givenClass);
    if (Sample<float>* stored = rows->getSample())
      for (auto* n = stored->GetFirst(); n != nullptr; n = n->next) {
        const float v = (*n->element)[givenClass];
        completedColumn->list<float>::insertElement(classAttribute->isMissing(v) ? 0.0f : v);
      }
  }
  return true;
}

void ClassifierTest::leaveOutOneValued(ListOfAttributes* schema) {
  if (!continuousImputation || schema == nullptr) return;
  int position = 0;
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position)
    if (position != givenClass && oneValued(a->element)) leftOut.push_back(position);
}

void ClassifierTest::discretizeAttributes(DiscMode code, AlgType /*algorithm*/) {
  ListOfAttributes* schema = training->getListOfAttributes();
  schema->removeIntervals();
  // A part without sorted columns (not a fold's) gets its own, which its
  // learner's coding reads too.
  const std::vector<int>* positions = nullptr;
  if (training->sortedColumns(&positions) == nullptr && sortsColumns(code) &&
      training->getSample() != nullptr && schema->isContinuous()) {
    partSorted = std::make_unique<SortedColumns>(*training->getSample(), *schema, currentClass);
    std::vector<int> all(static_cast<std::size_t>(training->getSize()));
    for (std::size_t i = 0; i < all.size(); i++) all[i] = static_cast<int>(i);
    training->leaveSortedColumns(partSorted.get(), std::move(all));
  }
  Attribute* classAttribute = schema->getAttribute(currentClass);
  if (continuousImputation && classAttribute->isContinuous() && classAttribute->isSelected()) {
    // The class is cut on its own first; while the others are cut against
    // its intervals it is left out, so that it keeps its own cut points.
    std::unique_ptr<Container<float, list>> cuts(classCutPoints(training, currentClass));
    classAttribute->SetIntervals(cuts.get());
    classAttribute->removeSelection();
    training->setIntervals(code, true, verbosity, currentClass);
    classAttribute->select();
  } else {
    training->setIntervals(code, true, verbosity, currentClass);
  }
  if (continuousImputation) {
    // An attribute left with one interval carries nothing: it is left out of
    // this class's classifier (selectAttributes).  Until then it keeps two
    // intervals, so that the selection's measures take it.
    int position = 0;
    for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position) {
      Attribute* attribute = a->element;
      if (position == currentClass || !attribute->isContinuous() || !attribute->isSelected())
        continue;
      if (attribute->GetIntervals() == nullptr || attribute->GetIntervals()->GetSize() == 0)
        leftOut.push_back(position);
    }
    keepTwoIntervals(training);
  }
  schema = training->getListOfAttributes();
  if (verbosity.attributeDescription && schema->isContinuous()) std::cout << "\n" << *schema;
  // The last line of cut points is left open for what follows: a failure
  // message after it starts on a line of its own.
  if (verbosity.discretization) leaveLineOpen();
}

void ClassifierTest::selectAttributes(SelMode code, AlgType algorithm,
                                      Container<float, list>* parameters,
                                      const std::string& selectionFile) {
  static const char* const kPlace = "ClassifierTest::selectAttributes";
  VerbosityClass stepVerbosity = selectionVerbosity();
  if (code == selNone && leftOut.empty()) return;
  currentClass = givenClass;
  const bool early = earlyBuild();
  if (training == nullptr) {
    std::cout << (early ? "Error in ClassifierTest::selectAttributes"
                        : "Error 2 in ClassifierTest::selectAttributes");
    end();
  }
  try {
    zap(selection);
    if (code == selNone) {
      // Every attribute but those left out.
      selection = new Container<int, list>(',');
      for (int i = 0; i < training->getListOfAttributes()->GetSize(); ++i)
        selection->list<int>::insertElement(i);
    } else {
      // The attributes of one value left out are not measured: their
      // measures would stop the run.  (Those without a cut point are.)
      std::vector<int> unmeasured;
      for (int position : leftOut)
        if (oneValued(training->getListOfAttributes()->getAttribute(position)))
          unmeasured.push_back(position);
      selection = training->select(currentClass, algorithm, code, stepVerbosity, lossFunction,
                                   parameters, selectionFile, splitParameters, &unmeasured);
    }
    if (selection != nullptr && !leftOut.empty()) {
      auto* kept = new Container<int, list>(',');
      for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
        if (std::find(leftOut.begin(), leftOut.end(), n->element) == leftOut.end())
          kept->list<int>::insertElement(n->element);
      zap(selection);
      selection = kept;
    }
    if (selection == nullptr) {
      if (early) {
        std::cout << "error in ClassifierTest::selectAttributes";
        end();
      }
      std::cout << "Error in ClassifierTest::selectAttributes";
      throw NullValue();
    }
    // The split goes on with the class column whatever the selection holds.
    addClassPosition(selection, givenClass);
    training->getListOfAttributes()->select(selection);
    if (codedSplit) {
      keepCodedSelection(algorithm);
    } else {
      keepSelection(training, trainingBorrowed);
    }
    if (test != nullptr) {
      test->getListOfAttributes()->select(selection);
      keepSelection(test, testBorrowed);
    }
    if (testCopy != nullptr) {
      testCopy->getListOfAttributes()->select(selection);
      bool owned = false;
      keepSelection(testCopy, owned);
    }
    // The class moves down by the unselected positions before it.
    std::vector<char> kept(static_cast<std::size_t>(givenClass > 0 ? givenClass : 0), 0);
    for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
      if (n->element >= 0 && n->element < givenClass) kept[static_cast<std::size_t>(n->element)] = 1;
    for (char k : kept)
      if (k == 0) --currentClass;
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage(kPlace);
  } catch (NullValue& e) {
    NullValue copy = e;
    copy.PrintMessage(kPlace);
  } catch (NonProb& e) {
    NonProb copy = e;
    copy.PrintMessage(kPlace);
  } catch (BadFormat& e) {
    BadFormat copy = e;
    copy.PrintMessage(std::string(kPlace));
  }
}

void ClassifierTest::checkPresentAttributes() const {
  ListOfAttributes* schema = training == nullptr ? nullptr : training->getListOfAttributes();
  Sample<float>* rows = training == nullptr ? nullptr : training->getSample();
  if (schema == nullptr || rows == nullptr || rows->GetFirst() == nullptr) return;
  const int width = schema->GetSize();
  std::vector<char> present(static_cast<std::size_t>(width), 0);
  int unseen = width;
  if (currentClass >= 0 && currentClass < width) {
    present[static_cast<std::size_t>(currentClass)] = 1;
    --unseen;
  }
  for (auto* n = rows->GetFirst(); n != nullptr && unseen > 0; n = n->next) {
    const Row<float>& row = *n->element;
    for (int c = 0; c < width && c < row.GetSize(); ++c) {
      char& seen = present[static_cast<std::size_t>(c)];
      if (seen == 0 && !schema->getAttribute(c)->isMissing(row[c])) {
        seen = 1;
        --unseen;
      }
    }
  }
  if (unseen == 0) return;
  // The part's columns are the selected positions of the data set, in
  // ascending order (all of them without a selection).
  std::vector<int> positions;
  if (selection != nullptr)
    for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
      positions.push_back(n->element);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const bool selected = positions.size() == static_cast<std::size_t>(width);
  for (int c = 0; c < width; ++c) {
    if (present[static_cast<std::size_t>(c)] != 0) continue;
    const int position = selected ? positions[static_cast<std::size_t>(c)] : c;
    std::cout << "Error when building probability table for the attribute at position "
              << position << " (" << schema->getAttribute(c)->name()
              << "): it has no present value in the rows of " << training->getFileName()
              << " learned from, so there are not any complete individual; leave it out with "
                 "-s=200 and the positions to keep";
    end();
  }
}

Classifier* ClassifierTest::getClassifier(AlgType algorithm, DiscMode discretization,
                                          Container<float, list>* /*unused*/) {
  // A network counts a table for every attribute, and EM one over them all.
  if ((algorithm == algNaiveBayes || algorithm == algTAN || algorithm == algUserBN ||
       algorithm == algEM) &&
      programVariant() != ProgramVariant::Brisel)
    checkPresentAttributes();
  try {
    VerbosityClass v = verbosity;
    // The early build has no learner but those of the codes 0, 1, 2, 4, 5,
    // 7 and 8.
    if (earlyBuild() && (algorithm == algFuncDep || algorithm == algBT || algorithm > algUserBN ||
                         algorithm < algNaiveBayes)) {
      std::cout << "\nThis learning algorithmParameters is not implemented yet.";
      end();
    }
    switch (algorithm) {
      case algNaiveBayes:
        return new NB(training, currentClass, splitParameters, v, lossFunction);
      case algTAN:
        return new TAN(training, currentClass, splitParameters, v, lossFunction);
      case algSAN:
        return new AN(training, currentClass, splitParameters, v, lossFunction);
      case algC45:
        return new C45(training, currentClass, splitParameters, v, lossFunction);
      case algContinuousC45:
        return new C45(training, currentClass, splitParameters, discretization, v, lossFunction);
      case algKNN:
        return new KNN(training, currentClass, splitParameters, v, lossFunction);
      case algUserBN:
        return new UAN(training, currentClass, splitParameters, v, lossFunction);
      case algEM:
        return new EMClassifier<int>(training, currentClass, splitParameters, v, lossFunction, 20);
      default:
        std::cout << "\nError in ClassifierTest::getClassifier: This learning algorithm is not "
                     "implemented yet.";
        end();
    }
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::getClassifier");
  }
}

MLSample<float>* ClassifierTest::getTrainingSample() {
  if (training != nullptr) return training;
  if (sample != nullptr) return sample;
  std::cout << "Error in ClassifierTest::getTrainingSample";
  return nullptr;
}

MLSample<float>* ClassifierTest::getTestSample() {
  if (test != nullptr) return test;
  if (sample != nullptr) return sample;
  std::cout << "Error in ClassifierTest::getTestSample";
  return nullptr;
}

MLSample<float>* ClassifierTest::getSample() {
  if (sample != nullptr) return sample;
  std::cout << "Error in ClassifierTest::getSample";
  return nullptr;
}

void ClassifierTest::freePart(MLSample<float>*& part, bool& borrowed) {
  if (part != nullptr && borrowed) {
    // Hand the rows back: unlink every node without deleting its row.
    Sample<float>* rows = part->getSample();
    while (rows != nullptr && rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
    if (schemaShared) part->listOfAttributes = nullptr;
  }
  borrowed = false;
  zap(part);
}

void ClassifierTest::freeSample() {
  if (sample != nullptr && sampleBorrowed) {
    Sample<float>* rows = sample->getSample();
    while (rows != nullptr && rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
  }
  sampleBorrowed = false;
  zap(sample);
}

void ClassifierTest::keepSelection(MLSample<float>*& part, bool& borrowed) {
  MLSample<float>* selected = part->copySelection();
  freePart(part, borrowed);
  part = selected;
}

}  // namespace Ondrel
