// The evaluation protocols, attribute selection and ReliefF as the early
// build runs them, beside pravik on the same input: records always built
// and holding a variance, no test copy, the selection step with the test's
// own switches and its messages, the learners of the early build, the
// selection file's readers, no filters weighted with distances, and the
// early ReliefF weights.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/files.h"
#include "experiments/classifier_test.h"
#include "experiments/experiment_fixture.h"
#include "experiments/modes.h"
#include "experiments/selection.h"
#include "models/networks/bn.h"
#include "models/classifier.h"
#include "support/child.h"
#include "support/variant.h"

namespace {

using Ondrel::ClassificationResults;
using Ondrel::ClassifierTest;
using Ondrel::Container;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using Ondrel::ProgramVariant;
using Ondrel::Selection;
using OndrelTest::codedAttribute;
using OndrelTest::continuousAttribute;
using OndrelTest::ExitCase;
using OndrelTest::expectExits;
using OndrelTest::letters;
using OndrelTest::runInChild;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;
using OndrelTest::UsingVariant;
using OndrelTest::valuesOf;

// One continuous attribute, two classes: the nearest neighbour of every row
// has its class except for the row at 4, whose nearest neighbour (1) is of
// the other class.
MLSample<float>* fiveRows() {
  return sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
                  {{0, 0}, {1, 0}, {10, 1}, {11, 1}, {4, 1}});
}

// Nearest neighbours (k = 1) without discretisation.
ClassificationResults* runKnn(ClassifierTest& test, Ondrel::SelMode selection = Ondrel::selNone,
                              Container<float, Ondrel::list>* parameters = nullptr,
                              const std::string& file = "") {
  return test.getAveragedAccuracy(Ondrel::algKNN, Ondrel::discNone, nullptr, nullptr, selection,
                                  parameters, file, 0);
}

ExitCase early(ExitCase c) {
  std::function<void()> body = c.body;
  c.what = "early: " + c.what;
  c.body = [body] {
    Ondrel::setProgramVariant(ProgramVariant::PravikEarly);
    body();
  };
  return c;
}

}  // namespace

// --- records ------------------------------------------------------------------------

TEST(EarlyProtocols, LeaveOneOutVarianceOverAllRows) {
  std::unique_ptr<MLSample<float>> sample(fiveRows());
  LossFunction loss(false, 2, "d.all");
  UsingVariant as(ProgramVariant::PravikEarly);
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0, letters("a"), 1,
                      &loss);
  std::unique_ptr<ClassificationResults> record(runKnn(test));
  ASSERT_NE(record, nullptr);
  EXPECT_FLOAT_EQ(record->accuracy, 0.8f);
  // 4 hits of 5: ((1/5)^2 4 + (4/5)^2 1) / 4 = 0.2 (pravik: its square root).
  EXPECT_FLOAT_EQ(record->deviation, 0.2f);
  EXPECT_EQ(record->doubts, 0.0f);
  EXPECT_EQ(record->decisionCounts, nullptr);
}

TEST(EarlyProtocols, RecordsWhateverTheSwitchesAndNoTestCopy) {
  std::unique_ptr<MLSample<float>> sample(fiveRows());
  LossFunction loss(false, 2, "d.all");
  auto run = [&](Ondrel::TestMode mode, int folds, const char* switches, bool& copied) {
    ClassifierTest test(sample.get(), nullptr, nullptr, mode, folds, letters(switches), 1, &loss);
    copied = test.getTestCopy() != nullptr;
    return std::unique_ptr<ClassificationResults>(runKnn(test));
  };
  bool copied = false;
  // pravik: without a, t and e cross-validation gives an empty record and
  // training none; with a the test keeps a copy of its test part.
  EXPECT_EQ(run(Ondrel::testCrossValidation, 5, "S", copied)->accuracy, 0.0f);
  EXPECT_EQ(run(Ondrel::testTraining, 0, "S", copied), nullptr);
  run(Ondrel::testTraining, 0, "a", copied);
  EXPECT_TRUE(copied);
  EXPECT_EQ(run(static_cast<Ondrel::TestMode>(7), 0, "a", copied), nullptr);

  UsingVariant as(ProgramVariant::PravikEarly);
  // Five folds of one row: each row against the four others, as in
  // leave-one-out, but the variance of a one-row part is 0.
  auto folds = run(Ondrel::testCrossValidation, 5, "S", copied);
  EXPECT_FLOAT_EQ(folds->accuracy, 0.8f);
  EXPECT_EQ(folds->deviation, 0.0f);
  // On the training set every row is its own nearest neighbour.
  auto training = run(Ondrel::testTraining, 0, "S", copied);
  ASSERT_NE(training, nullptr);
  EXPECT_EQ(training->accuracy, 1.0f);
  EXPECT_EQ(training->deviation, 0.0f);
  run(Ondrel::testTraining, 0, "a", copied);
  EXPECT_FALSE(copied);
  // No protocol: three zeros.
  auto none = run(static_cast<Ondrel::TestMode>(7), 0, "a", copied);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->accuracy, 0.0f);
  EXPECT_EQ(none->deviation, 0.0f);
  EXPECT_EQ(none->doubts, 0.0f);
}

// --- the selection step and the learners ----------------------------------------------------

TEST(EarlyProtocols, SelectionStepWorksWithTheTestsSwitches) {
  // The wrapper's inner protocols learn naive Bayes; under s every learner
  // lists its parents.  pravik's selection step has its own switches, so
  // only the learners of the splits list them.
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("class", 2)}),
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}}));
  auto listings = [&](bool earlyBuild) {
    OndrelTest::ChildResult r = runInChild([&] {
      if (earlyBuild) Ondrel::setProgramVariant(ProgramVariant::PravikEarly);
      LossFunction loss(false, 2, "d.all");
      ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("s"), 2,
                          &loss);
      delete test.getAveragedAccuracy(Ondrel::algNaiveBayes, Ondrel::discNone, nullptr, nullptr,
                                      Ondrel::selWrapperForward, nullptr, "", 0);
    });
    EXPECT_EQ(r.status, 0);
    const std::regex heading("\\(class\\) are: ");
    return std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), heading),
                         std::sregex_iterator());
  };
  // One learner in the split; the early build adds those of the inner
  // protocols: two folds for each of the two candidates of the first round
  // and for the one of the second.
  EXPECT_EQ(listings(false), 1);
  EXPECT_EQ(listings(true), 7);
}

TEST(EarlyProtocols, MessagesOfTheSelectionStepAndTheLearners) {
  auto split = [](Ondrel::AlgType algorithm, Ondrel::SelMode selection) {
    return [algorithm, selection] {
      std::unique_ptr<MLSample<float>> s(sampleOf(
          schemaOf({codedAttribute("x", 2), codedAttribute("class", 2)}), {{0, 0}, {1, 1}}));
      LossFunction loss(false, 2, "d.all");
      ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("a"), 1,
                          &loss);
      std::unique_ptr<ClassificationResults> record(test.getAveragedAccuracy(
          algorithm, Ondrel::discNone, nullptr, nullptr, selection, nullptr, "", 0));
      std::cout << "ran";
    };
  };
  auto withoutTraining = [] {
    std::unique_ptr<MLSample<float>> s(fiveRows());
    LossFunction loss(false, 2, "d.all");
    ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0, letters("a"), 1,
                        &loss);
    std::unique_ptr<Container<float, Ondrel::list>> positions(OndrelTest::floats({0, 1}));
    test.selectAttributes(Ondrel::selUserList, Ondrel::algKNN, positions.get(), "");
  };
  const std::string noLearner = "\nThis learning algorithmParameters is not implemented yet.\n";
  const std::string noList = "error in ClassifierTest::selectAttributes\n";
  expectExits({
      {"no training part", withoutTraining, "Error 2 in ClassifierTest::selectAttributes\n"},
      early({"no training part", withoutTraining, "Error in ClassifierTest::selectAttributes\n"}),
      {"no list", split(Ondrel::algKNN, static_cast<Ondrel::SelMode>(999)),
       "Error in ClassifierTest::selectAttributes\nNull value (pointer == NULL) at function "
       "ClassifierTest::selectAttributes called from .\n"},
      early({"no list", split(Ondrel::algKNN, static_cast<Ondrel::SelMode>(999)), noList}),
      // The filters weighted with distances need the positions file; the
      // early build has none of them and gives no list.
      {"3242", split(Ondrel::algKNN, Ondrel::selOneByOneMDLDistance),
       "Error in ListOfAttributes::getMaxBasicDistance, -s=3242 (the neighbour rule, by physical "
       "distance) needs the positions file d.pos, which does not exist\n"},
      early({"3242", split(Ondrel::algKNN, Ondrel::selOneByOneMDLDistance), noList}),
      early({"3252", split(Ondrel::algKNN, Ondrel::selOneByOneBayesDistance), noList}),
      // Learners.
      {"3", split(Ondrel::algFuncDep, Ondrel::selNone),
       "\nError in ClassifierTest::getClassifier: This learning algorithm is not implemented "
       "yet.\n"},
      early({"3", split(Ondrel::algFuncDep, Ondrel::selNone), noLearner}),
      early({"6", split(Ondrel::algBT, Ondrel::selNone), noLearner}),
      {"9", split(Ondrel::algEM, Ondrel::selNone), "ran", 0},
      early({"9", split(Ondrel::algEM, Ondrel::selNone), noLearner}),
      early({"10", split(Ondrel::algContinuousEM, Ondrel::selNone), noLearner}),
      early({"-1", split(static_cast<Ondrel::AlgType>(-1), Ondrel::selNone), noLearner}),
      early({"0", split(Ondrel::algNaiveBayes, Ondrel::selNone), "ran", 0}),
      early({"4", split(Ondrel::algC45, Ondrel::selNone), "ran", 0}),
      early({"7", split(Ondrel::algKNN, Ondrel::selNone), "ran", 0}),
  });
}

// --- the selection file -----------------------------------------------------------------

TEST(EarlySelection, SelectionFileReaders) {
  OndrelTest::TempDir dir;
  std::string rows = dir.write("rows.txt", "0 1\n1 2\n2\n");
  auto throughTheCode = [] {
    std::unique_ptr<MLSample<float>> sample(
        sampleOf(schemaOf({codedAttribute("a", 2), codedAttribute("class", 2)}), {{0, 0}, {1, 1}}));
    LossFunction loss(false, 2, "d.all");
    Selection selection(sample.get(), 1, letters("a"));
    std::unique_ptr<Container<float, Ondrel::list>> parameters(OndrelTest::floats({1}));
    selection.getSelection(Ondrel::selFromFile, Ondrel::algKNN, &loss, parameters.get(), "",
                           nullptr);
  };
  auto beyond = [rows] { Ondrel::SelSubmodeClass(Ondrel::subRowsFrom0, rows).rowSelection(4, 5); };
  auto beyondFrom1 = [rows] {
    Ondrel::SelSubmodeClass(Ondrel::subRowsFrom1, rows).rowSelectionStartingAt1(4, 5);
  };
  auto unnamed = [] { Ondrel::SelSubmodeClass(Ondrel::subRowsFrom0, "").rowSelection(0, 5); };
  const std::string noFile = "\nFile \"\" does not exist, is damaged or cannot be created.\n";
  expectExits({
      {"no name", throughTheCode,
       "Error 2 in manual selection, the name of the selection file is empty (\"\"): -s=210 "
       "takes the mode and then the name of the file\n"},
      // The early build goes on to the reader, which meets the missing file.
      early({"no name", throughTheCode, noFile}),
      {"beyond", beyond,
       "Error 2 in SelSubmodeClass::rowSelection, i=4 is greater than 3\nKernels: 0,1\n1,2\n2\n"},
      early({"beyond", beyond, "Error in SelSubmodeClass::rowSelection\n"}),
      early({"beyond, from 1", beyondFrom1, "Error in SelSubmodeClass::rowSelection\n"}),
      {"unnamed", unnamed, "Error in SelSubmodeClass.rowSelection\n"},
      early({"unnamed", unnamed, noFile}),
  });
  // The class at the line count and below read as in pravik.
  UsingVariant as(ProgramVariant::PravikEarly);
  Ondrel::SelSubmodeClass file(Ondrel::subRowsFrom0, rows);
  std::unique_ptr<Container<int, Ondrel::list>> at3(file.rowSelection(3, 4));
  EXPECT_EQ(valuesOf(at3.get()), (std::vector<int>{3}));
  std::unique_ptr<Container<int, Ondrel::list>> at1(file.rowSelection(1, 4));
  EXPECT_EQ(valuesOf(at1.get()), (std::vector<int>{1, 2}));
}

// --- ReliefF -----------------------------------------------------------------------------

namespace {

// Columns a, b and the class.
MLSample<float>* twoAttributes(const std::vector<std::vector<float>>& rows) {
  return sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("class", 2)}), rows);
}

// The ReliefF weights of a sample for m rows and k neighbours; pravik reads
// the tables of naive Bayes, the early build none.
std::vector<double> weightsOf(MLSample<float>* sample, int classPosition, int m, int k) {
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Ondrel::NB> learner;
  if (!Ondrel::earlyBuild())
    learner = std::make_unique<Ondrel::NB>(sample, classPosition, nullptr, Ondrel::VerbosityClass(),
                                           &loss);
  Selection selection(sample, classPosition, letters("a"));
  std::unique_ptr<double[]> weights(selection.getAttributesQualityUsingReliefF(
      m, k, classPosition, learner ? learner->getCPTs() : nullptr));
  int n = sample->getListOfAttributes()->GetSize();
  return std::vector<double>(weights.get(), weights.get() + n);
}

void expectWeights(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
}

// a decides the class, b does not.
const std::vector<std::vector<float>> kPlain = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};

}  // namespace

TEST(EarlyReliefF, EveryDifferenceOverKTimesM) {
  // k = 10, m = 4: every row has one hit and two misses.  Row 0 (0, 0):
  // hit row 1 (b differs), misses row 2 (a) and row 3 (a, b); the same for
  // every row.  pravik divides by the neighbours found: a 4 (2 / (2 * 4)),
  // b 4 (-1 / 4 + 1 / 8).  The early build by 10 * 4: a 4 (2 / 40), b 4
  // (-1 / 40 + 1 / 40).
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  expectWeights(weightsOf(sample.get(), 2, 4, 10), {1.0, -0.5, 1.0});
  UsingVariant as(ProgramVariant::PravikEarly);
  expectWeights(weightsOf(sample.get(), 2, 4, 10), {0.2, 0.0, 1.0});
}

TEST(EarlyReliefF, MissingValuesDifferByNothingAndExactlyKNeighbours) {
  // Row 0 lacks b (pravik estimates it: -0.28125).  Early, k = 1, m = 4,
  // each term 1 / 4 (the priors 1/2 cancel in the miss term):
  //   row 0: hit row 1 at 0 (b missing: no difference); misses rows 2 and 3
  //          tie at 1, the earlier is taken: a +1/4;
  //   row 1: hit row 0 at 0; miss row 3 at 1: a +1/4;
  //   row 2: hit row 3 (b -1/4); miss row 0 at 1 (a +1/4, b nothing);
  //   row 3: hit row 2 (b -1/4); misses rows 0 and 1 tie at 1: row 0, a +1/4.
  std::unique_ptr<MLSample<float>> sample(
      twoAttributes({{0, 2, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}}));
  expectWeights(weightsOf(sample.get(), 2, 4, 1), {1.0, -0.28125, 1.0});
  UsingVariant as(ProgramVariant::PravikEarly);
  expectWeights(weightsOf(sample.get(), 2, 4, 1), {1.0, -0.5, 1.0});
}

TEST(EarlyReliefF, OrdinalDifferencesAreAbsolute) {
  // An ordinal attribute of three values and one row of each class: the
  // miss differs by 1 (pravik: 1 over the range 2).
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({OndrelTest::discreteAttribute("a", {"low", "mid", "high"}, Ondrel::ordinal),
                codedAttribute("class", 2)}),
      {{0, 0}, {1, 1}}));
  expectWeights(weightsOf(sample.get(), 1, 2, 1), {0.5, 1.0});
  UsingVariant as(ProgramVariant::PravikEarly);
  expectWeights(weightsOf(sample.get(), 1, 2, 1), {1.0, 1.0});
}

TEST(EarlyReliefF, SelectionThroughTheCode) {
  // Default parameters: m all rows, k 10, threshold 1 / sqrt(4); the early
  // weights are 0.2, 0 and 1, so only the class passes (pravik: a too).
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  auto selected = [&] {
    LossFunction loss(false, 2, "d.all");
    Selection selection(sample.get(), 2, letters("a"));
    std::unique_ptr<Container<float, Ondrel::list>> none(OndrelTest::floats({}));
    std::unique_ptr<Container<int, Ondrel::list>> result(selection.getSelection(
        Ondrel::selReliefF, Ondrel::algNaiveBayes, &loss, none.get(), "", nullptr));
    return valuesOf(result.get());
  };
  EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
  UsingVariant as(ProgramVariant::PravikEarly);
  EXPECT_EQ(selected(), (std::vector<int>{2}));
}
