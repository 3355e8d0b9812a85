// The classifier test: its parts, the protocols and the learner of a
// split.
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

#include "experiments/classifier_test_steps.h"

namespace Ondrel {

using testSteps::copyOf;
using testSteps::sortsColumns;

namespace {

// lists source's rows themselves (the caller unlinks them before freeing
// it).
MLSample<float>* borrowOf(MLSample<float>* source) {
  // A null row list in source leaves the new list empty. Each row is adopted rather than copied,
  // so after this call a row sits in two lists. The schema is cloned, so the result owns its
  // schema while its rows stay the source's; a null schema stays null.
  auto* rows = new Sample<float>();
  if (source->getSample() != nullptr)
    for (auto* n = source->getSample()->GetFirst(); n != nullptr; n = n->next)
      rows->adopt(n->element);
  ListOfAttributes* schema = source->getListOfAttributes();
  return new MLSample<float>(source->getFileName(), source->getPositionsFileName(), rows,
                             source->getVerbosity(), schema == nullptr ? nullptr : schema->clone());
}

}  // namespace

ClassifierTest::ClassifierTest(MLSample<float>* sample, MLSample<float>* training,
                               MLSample<float>* test, TestMode mode, int folds,
                               VerbosityClass verbosity, int classPosition,
                               LossFunction* lossFunction) {
  // set frees whatever parts the test already holds before it stores new ones. On a fresh object
  // every pointer is still null from its initialiser, so that freeing does nothing here.
  this->verbosity = VerbosityClass();
  set(mode, folds, verbosity, classPosition, sample, training, test, lossFunction);
}

ClassifierTest::ClassifierTest(MLSample<float>* sample, VerbosityClass verbosity,
                               int classPosition, LossFunction* lossFunction,
                               const ColumnCodes* sampleCodes) {
  // What set does for the training protocol but the copies, which wait
  // until the run shows whether it needs them.
  this->lossFunction = lossFunction;
  // The same seed as set gives the deferred run the same sequence of rand calls as a test built
  // through set on the same sample.
  std::srand(kTestSeed);
  this->verbosity = verbosity;
  testMode = testTraining;
  folds = 0;
  currentClass = classPosition;
  givenClass = classPosition;
  // A null sample stops the run with the same message that set gives for a training protocol with
  // nothing to test.
  if (sample == nullptr) {
    std::cout << "Error 2 in ClassifierTest::ClassifierTest";
    end();
  }
  // Only the pointer is kept. training and test stay null until copyDeferredParts makes them, or
  // until the coded run reads the sample's own rows.
  deferred = sample;
  this->sampleCodes = sampleCodes;
}

// Each part goes through freePart and the sample through freeSample, so rows that belong to the
// caller or to the sample are unlinked before their list is deleted.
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
  // set may run on a test that already holds state, so every owned leftover is freed first.
  // algorithmParameters is borrowed, so it is only cleared.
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

  // Each protocol checks which inputs it got and ends the process on any other combination. For
  // example, hold-out given a sample, or given only one of its parts, stops with "Error 3".
  switch (mode) {
    case testLeaveOneOut:
    case testCrossValidation:
      if (sample == nullptr || training != nullptr || test != nullptr) {
        std::cout << "Error 1 in ClassifierTest::ClassifierTest";
        end();
      }
      // The new list holds the caller's rows under a cloned schema. sampleBorrowed tells
      // freeSample to unlink those rows instead of deleting them.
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
      // A sample with no training part gives two separate copies of the one sample. Learning from
      // one copy and testing on the other keeps the two from interfering.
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
    // An unknown mode leaves both parts null. getAveragedAccuracy's default branch then answers
    // without running any split.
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

// These are the copies set would have made for the training protocol. They are made here because
// the coded path needed none of them.
void ClassifierTest::copyDeferredParts() {
  training = copyOf(deferred);
  test = copyOf(deferred);
  if (!earlyBuild() && (verbosity.accuracies || verbosity.trueValueTable ||
                        verbosity.euclideanDistance || verbosity.completeSample))
    testCopy = copyOf(test);
  // The borrowed sample and its column copies are dropped, so nothing after this point reads them;
  // the copies now stand in their place.
  deferred = nullptr;
  sampleCodes = nullptr;
}

// The m switch alone completes the class column but asks for no record.
bool ClassifierTest::buildsRecord() const {
  // The early build always classifies the test part.
  return earlyBuild() || verbosity.accuracies || verbosity.trueValueTable ||
         verbosity.euclideanDistance;
}

// Whatever the test's own switches are, the selection's inner evaluations get accuracies on, so
// each of them builds a record. Of the test's switches, only r is passed through.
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
    // The parameters are borrowed for the whole run. Each split copies them into splitParameters
    // before it learns.
    this->algorithmParameters = algorithmParameters;
    // A class declared with one value has nothing to learn, so no split runs. Leave-one-out and
    // cross-validation still return an empty record, as their contract requires; the other
    // protocols return null.
    if (continuousImputation && !buildsRecord() && completeOneValuedClass())
      return testMode == testLeaveOneOut || testMode == testCrossValidation
                 ? new ClassificationResults()
                 : nullptr;
    // The coded run completes and selects without building a record, so it returns null. Any other
    // run makes the deferred copies and continues like a test built through set.
    if (deferred != nullptr) {
      if (runsCoded(algorithm, selection)) {
        codedTraining(algorithm, discretization, selection, selectionParameters, selectionFile,
                      flag);
        return nullptr;
      }
      copyDeferredParts();
    }
    // A borrowed sample's rows belong to the caller. Rows with a missing class are only unlinked
    // from the test's list, so the caller's rows stay whole.
    if (sample != nullptr && sampleBorrowed) {
      sample->unlinkPatternsWithMissingAttribute(givenClass);
    } else if (sample != nullptr) {
      sample->removePatternsWithMissingAttribute(givenClass);
    }
    if (test != nullptr) test->removePatternsWithMissingAttribute(givenClass);
    if (training != nullptr) training->removePatternsWithMissingAttribute(givenClass);
    if (!continuousImputation) checkDiscreteClass();
    // Only the four known protocols are checked before the folds. An unknown mode goes straight to
    // the default branch.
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

ClassificationResults* ClassifierTest::LeaveOneOut(AlgType algorithm, DiscMode discretization,
                                                   Container<float, list>* discretizationParameters,
                                                   SelMode selection, int flag,
                                                   Container<float, list>* selectionParameters,
                                                   const std::string& selectionFile) {
  // Every row is its own fold. An empty sample gives 0 folds, and a null sample gives 0 as well;
  // runFolds then stops on either with its fold-count error.
  folds = sample == nullptr ? 0 : sample->getSize();
  double hits = 0;
  ClassificationResults* result =
      runFolds(algorithm, discretization, discretizationParameters, selection, flag,
               selectionParameters, selectionFile, &hits);
  // Each fold holds one row, whose own deviation is 0/0: the deviation is
  // that of the hit indicator over all rows instead (the early build: its
  // variance).
  if (buildsRecord() && folds > 0) {
    // hits is the sum of each one-row fold's accuracy. Both helpers take that sum and the row
    // count, not the per-fold deviations.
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
  // No hit total is gathered, so each fold's own deviation is averaged into the result.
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
  // The count is checked against the rows left after those with a missing class were dropped. For
  // example, 10 rows with 0 folds or with 11 folds stop here.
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
  // One permutation serves every fold. It is drawn before any learner draws, so the learners'
  // calls of rand come after it.
  Sampling order(n, false);
  const int* permutation = order.getPositionsTable();
  // For example, n = 10 and f = 3 give q = 3 and r = 1. Fold 0 then takes order positions 0 to 3,
  // fold 1 takes 4 to 6 (1*3+1 = 4), and fold 2 takes 7 to 9.
  const int q = n / f;
  const int r = n % f;

  // The rows of the sample in order; a fold's parts hold these very rows.
  std::vector<Row<float>*> rows;
  rows.reserve(static_cast<std::size_t>(n));
  // The rows are listed in sample order, so rows[j] is the row at sample position j. The
  // permutation's entries index this vector.
  for (auto* node = sample->getSample()->GetFirst(); node != nullptr; node = node->next)
    rows.push_back(node->element);
  // inFold marks by sample position the rows of the current fold. It is set at the start of each
  // fold and cleared at its end, so it is all zeros between folds.
  std::vector<char> inFold(static_cast<std::size_t>(n), 0);
  // Each fold's record is owned here until GetMean reads the records. A fold that builds no record
  // leaves a null entry.
  std::vector<std::unique_ptr<ClassificationResults>> records(static_cast<std::size_t>(f));
  // Without a selection and without continuous attributes no step of a
  // split changes the schema of a part: the parts read the sample's own.
  ListOfAttributes* schema = sample->getListOfAttributes();
  // The flag is read by freePart. While it is on, a fold's parts point at the sample's schema and
  // must not delete it.
  schemaShared = selection == selNone && !schema->isContinuous();
  // A network learner codes its training rows first of all.  When no step
  // of a split changes the schema's coding (the schema is shared: the
  // discretisation finds nothing to cut), every fold's codes are those of
  // the whole sample's rows: the whole sample is coded once, and each fold's
  // training part gets the copies of its own rows.
  const bool network = algorithm == algNaiveBayes || algorithm == algTAN ||
                       algorithm == algSAN || algorithm == algUserBN;
  std::unique_ptr<ColumnCodes> wholeCodes;
  // Every fold uses the sample's coding, so the coding is done once here. Each fold then takes the
  // rows at its training positions from it.
  if (network && schemaShared)
    wholeCodes = ColumnCodes::ofPlainRows(*sample->getSample(), *schema);
  std::vector<int> trainingPositions;
  // The continuous columns sorted once for the discretisation of every
  // fold's training part, which holds some of these rows in sample order.
  std::unique_ptr<SortedColumns> sorted;
  // With a shared schema nothing is cut. Sorting is done only when the discretisation needs sorted
  // columns and a fold's schema can change.
  if (!schemaShared && sortsColumns(discretization))
    sorted = std::make_unique<SortedColumns>(*sample->getSample(), *schema, givenClass);
  // Naive Bayes over such a sample counts every fold at once and learns
  // each fold without its parts, where it gives the very record the
  // learner built for the fold would.
  std::unique_ptr<NaiveBayesFolds> naiveBayes;
  // This path needs the whole sample's codes and a record to build. Without either, naive Bayes
  // learns each fold through Holdout.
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
  // The path is taken only when no step changes the rows and there is no test copy to complete.
  // The test copy exists only under a, t, e or m.
  if (algorithm == algKNN && testMode == testLeaveOneOut && selection == selNone &&
      !continuousImputation && testCopy == nullptr &&
      (discretization == discNone || !schema->isContinuous()))
    neighbours = KNNFolds::make(sample, givenClass, algorithmParameters, verbosity, lossFunction);

  for (int i = 0; i < f; ++i) {
    // The first r folds take one extra row each. With start below, the folds cover 0 to n-1 of the
    // order exactly once.
    const int size = q + (i < r ? 1 : 0);
    const int start = i * q + std::min(i, r);
    for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 1;
    if (neighbours != nullptr) {
      testPositions.clear();
      for (int j = 0; j < n; ++j)
        if (inFold[static_cast<std::size_t>(j)] != 0) testPositions.push_back(j);
      // What Holdout does for the fold, without its parts.
      currentClass = givenClass;
      // The KNN path clears leftOut and resets the class as Holdout does. No part is built, so
      // there is nothing to free at the end of the fold.
      leftOut.clear();
      ClassificationResults* record = nullptr;
      // A ZeroValue is reported the way Holdout reports it. The fold's record then stays null and
      // adds nothing to hits.
      try {
        if (buildsRecord()) record = neighbours->foldRecord(testPositions, flag);
      } catch (ZeroValue& e) {
        ZeroValue copy = e;
        copy.PrintMessage("ClassifierTest::Holdout");
      }
      records[static_cast<std::size_t>(i)].reset(record);
      if (record != nullptr && hits != nullptr)
        *hits += static_cast<double>(record->accuracy) * size;
      // The fold's marks are cleared before continue skips the end of the loop body. The next fold
      // depends on inFold being all zeros.
      for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 0;
      continue;
    }
    // When foldRecord gives null, this fold falls through to the ordinary path and gets its parts
    // built.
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
    // Positions are visited in ascending order, so both parts keep sample order. trainingPositions
    // lines the training rows up with the whole sample's codes and sorted columns.
    for (int j = 0; j < n; ++j) {
      const bool tested = inFold[static_cast<std::size_t>(j)] != 0;
      (tested ? testRows : trainingRows)->adopt(rows[static_cast<std::size_t>(j)]);
      if (!tested) trainingPositions.push_back(j);
    }
    training = new MLSample<float>(sample->getFileName(), sample->getPositionsFileName(),
                                   trainingRows, sample->getVerbosity(),
                                   schemaShared ? schema : schema->clone());
    // The part's rows are the sample's. freePart must unlink them, or deleting the part would
    // delete rows the sample still lists.
    trainingBorrowed = true;
    // A new set of codes is made for this fold's training rows only.
    if (wholeCodes != nullptr)
      training->leaveRowCodes(std::make_unique<ColumnCodes>(*wholeCodes, trainingPositions));
    if (sorted != nullptr) training->leaveSortedColumns(sorted.get(), trainingPositions);
    test = new MLSample<float>(sample->getFileName(), sample->getPositionsFileName(), testRows,
                               sample->getVerbosity(), schemaShared ? schema : schema->clone());
    testBorrowed = true;

    // A fold is a hold-out split on borrowed parts. Holdout discretises, selects, learns and
    // classifies on them.
    ClassificationResults* record = Holdout(algorithm, discretization, discretizationParameters,
                                            selection, flag, selectionParameters, selectionFile);
    records[static_cast<std::size_t>(i)].reset(record);
    if (record != nullptr && hits != nullptr)
      *hits += static_cast<double>(record->accuracy) * size;

    // The parts are freed in every fold, so training and test are null again when the loop ends.
    freePart(training, trainingBorrowed);
    freePart(test, testBorrowed);
    for (int j = start; j < start + size; ++j) inFold[static_cast<std::size_t>(permutation[j])] = 0;
  }

  // Parts made after the folds own their schema, so freePart must delete it with them.
  schemaShared = false;
  // A null first record means no split built a record. The result then stays the empty record this
  // function returns when a, t and e are all off.
  if (records[0] != nullptr) {
    std::vector<ClassificationResults*> each;
    each.reserve(records.size());
    for (const std::unique_ptr<ClassificationResults>& record : records) each.push_back(record.get());
    result->GetMean(each.data(), f);
  }
  // The caller takes ownership of the averaged record.
  return result.release();
}

// The training protocol's parts come from set or copyDeferredParts, so a single hold-out split on
// them is the whole protocol.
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
    // selectAttributes moves currentClass to the class's position among the kept columns. Each
    // split must start again from the given position.
    currentClass = givenClass;
    leftOut.clear();
    // A continuous class with a single present value is completed with that value, and no learner
    // is built.
    if (continuousImputation && !buildsRecord() && completeConstantClass()) return nullptr;
    leaveOutOneValued(training->getListOfAttributes());
    zap(splitParameters);
    // The learner gets its own copy of the parameters for this split. The borrowed originals are
    // never handed to it.
    splitParameters = copyOf(algorithmParameters);
    if (discretization != discNone) discretizeAttributes(discretization, algorithm);
    selectAttributes(selection, algorithm, selectionParameters, selectionFile);
    // The third argument is never read.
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
    // The learner is freed first because it was built on splitParameters, which are freed on the
    // next line.
    classifier.reset();
    zap(splitParameters);
    // The split went through: what it wrote after a line left open was no
    // failure message.
    releaseHeldOutput();
    return record;
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::Holdout");
  } catch (const NoWeight& culprit) {
    refuseNoWeight(culprit, algorithm);
  }
}

// The presence check runs before the learner is built, so an attribute with no present value stops
// the run with its own message rather than inside the learner.
Classifier* ClassifierTest::getClassifier(AlgType algorithm, DiscMode discretization,
                                          Container<float, list>* /*unused*/) {
  // A network counts a table for every attribute, and EM one over them all.
  if ((algorithm == algNaiveBayes || algorithm == algTAN || algorithm == algUserBN ||
       algorithm == algEM) &&
      programVariant() != ProgramVariant::Brisel)
    checkPresentAttributes();
  try {
    // The learner gets its own copy of the switches.
    VerbosityClass v = verbosity;
    // The early build has no learner but those of the codes 0, 1, 2, 4, 5,
    // 7 and 8.
    if (earlyBuild() && (algorithm == algFuncDep || algorithm == algBT || algorithm > algUserBN ||
                         algorithm < algNaiveBayes)) {
      // The early build ends the process here for every code other than 0, 1, 2, 4, 5, 7 and 8.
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
      // A code without a case ends the process, so no learner is returned for it.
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

// During leave-one-out and cross-validation there is no training part outside a fold, so the
// sample is given instead.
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

// Only a borrowed part is unlinked. A part that owns its rows is deleted with them.
void ClassifierTest::freePart(MLSample<float>*& part, bool& borrowed) {
  if (part != nullptr && borrowed) {
    // Hand the rows back: unlink every node without deleting its row.
    Sample<float>* rows = part->getSample();
    while (rows != nullptr && rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
    // While the schema is shared, the part's pointer to it is cleared, so deleting the part leaves
    // the sample's schema alive.
    if (schemaShared) part->listOfAttributes = nullptr;
  }
  // The flag is cleared even for a null part, so the next part stored in the slot starts as an
  // owner.
  borrowed = false;
  zap(part);
}

// The sample's schema is its own clone made by borrowOf, so only its rows are unlinked here.
void ClassifierTest::freeSample() {
  if (sample != nullptr && sampleBorrowed) {
    Sample<float>* rows = sample->getSample();
    while (rows != nullptr && rows->GetFirst() != nullptr) rows->UnlinkElement(rows->GetFirst());
  }
  sampleBorrowed = false;
  zap(sample);
}

void ClassifierTest::keepSelection(MLSample<float>*& part, bool& borrowed) {
  // The copy is taken before the part is freed, because it reads the part's rows. The new part
  // owns its rows, since freePart has already cleared borrowed.
  MLSample<float>* selected = part->copySelection();
  freePart(part, borrowed);
  part = selected;
}

}  // namespace Ondrel
