/*
 * Runs the classifier protocols on small built samples and checks what each one tests, records,
 * completes, selects and cuts. The protocols covered are cross-validation, leave-one-out, hold-out
 * and training. Fold contents are recovered from the lines that the switch i prints, with the
 * class of each row equal to its row number. They are matched against the permutation that a
 * reseeded generator draws. Runs whose output is parsed, or that end the process, happen in child
 * processes. Several tests also compare the next std::rand() draw after two equivalent runs,
 * because the protocols share the C library generator's state with the test.
 */
#include "experiments/classifier_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/files.h"
#include "experiments/experiment_fixture.h"
#include "models/classifier.h"
#include "probability/sampling.h"
#include "support/child.h"

namespace {

using Ondrel::ClassificationResults;
using Ondrel::ClassifierTest;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using OndrelTest::codedAttribute;
using OndrelTest::continuousAttribute;
using OndrelTest::ExitCase;
using OndrelTest::expectExits;
using OndrelTest::floats;
using OndrelTest::ints;
using OndrelTest::letters;
using OndrelTest::rowsOf;
using OndrelTest::runInChild;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;

constexpr float kMissing = 2;  // the missing code of a class of two values

// The permutation a cross-validation over n rows draws.
std::vector<int> permutationOf(int n) {
  // Reseeding with the test seed before building the sampling reproduces the order a
  // cross-validation draws. This works because constructing a ClassifierTest reseeds the generator
  // in the same way.
  std::srand(Ondrel::kTestSeed);
  Ondrel::Sampling order(n, false);
  // Copies the first n entries of the positions table, so order[i] is the sample row placed at
  // position i of the drawn order.
  return std::vector<int>(order.getPositionsTable(), order.getPositionsTable() + n);
}

// The true classes of the rows each fold tested, from the lines "\n<row>:
// <decision> [<class>]" that the switch i writes (a row number of 0 opens a
// fold).
std::vector<std::vector<int>> testedRows(const std::string& out) {
  std::vector<std::vector<int>> folds;
  // Group 1 captures the row number and group 2 the bracketed true class. The decision may be
  // negative and is matched but not kept.
  std::regex line("\n(\\d+): -?\\d+ \\[(\\d+)\\]");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    if ((*it)[1] == "0") folds.emplace_back();
    // In numberedRows the class is the row's own number, so each fold's list names the rows it
    // tested.
    folds.back().push_back(std::stoi((*it)[2]));
  }
  return folds;
}

// Eleven rows whose class is the row's number, so that the decisions under
// the switch i tell which rows each fold tested.
MLSample<float>* numberedRows() {
  std::vector<std::vector<float>> rows;
  // Row i is {i % 2, i}; for example, row 7 is {1, 7}. The parity attribute has two values, and
  // the class at position 1 has eleven.
  for (int i = 0; i < 11; ++i) rows.push_back({static_cast<float>(i % 2), static_cast<float>(i)});
  return sampleOf(schemaOf({codedAttribute("x", 2), codedAttribute("class", 11)}), rows);
}

// Runs a protocol of nearest neighbours (k = 1) without discretisation or
// selection.
ClassificationResults* runKnn(ClassifierTest& test, Ondrel::SelMode selection = Ondrel::selNone,
                              Ondrel::Container<float, Ondrel::list>* parameters = nullptr,
                              const std::string& file = "") {
  // The learner's own parameters are null, so the given container and file feed the attribute
  // selection instead. The last argument, 0, is the flag.
  return test.getAveragedAccuracy(Ondrel::algKNN, Ondrel::discNone, nullptr, nullptr, selection,
                                  parameters, file, 0);
}

TEST(ProtocolFolds, CrossValidationPartitionsOneOrderIntoFoldsOfNearlyEqualSize) {
  // Drawn in the parent, before the child builds any test, from the same seed the protocol uses.
  std::vector<int> order = permutationOf(11);
  // Folds of 3, 2, 2, 2 and 2 rows, each tested in sample order.
  std::vector<std::vector<int>> expected;
  int start = 0;
  // Eleven rows in five folds is 5 × 2 + 1, so the first fold takes the extra row. Each fold is
  // the next slice of the drawn order, sorted because a fold tests its rows in sample order.
  for (int size : {3, 2, 2, 2, 2}) {
    std::vector<int> fold(order.begin() + start, order.begin() + start + size);
    std::sort(fold.begin(), fold.end());
    expected.push_back(fold);
    start += size;
  }
  // The child's standard output carries the lines written under the switch i. A crash there fails
  // the status check rather than the test binary.
  auto result = runInChild([] {
    std::unique_ptr<MLSample<float>> sample(numberedRows());
    LossFunction loss(false, 11, "d.all");
    // Two runs on one sample check that each construction draws the same permutation again.
    for (int run = 0; run < 2; ++run) {
      std::rand();  // the construction reseeds whatever was drawn before
      ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testCrossValidation, 5,
                          letters("ai"), 1, &loss);
      delete runKnn(test);
    }
  });
  ASSERT_EQ(result.status, 0) << result.out;
  std::vector<std::vector<int>> folds = testedRows(result.out);
  // Two runs of five folds each give ten folds.
  ASSERT_EQ(folds.size(), 10u);
  for (int run = 0; run < 2; ++run)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(folds[run * 5 + i], expected[i]) << "fold " << i;
}

TEST(ProtocolFolds, LeaveOneOutTestsEveryRowAloneInTheDrawnOrder) {
  // Leave-one-out over eleven rows must test the rows one at a time, in the drawn order.
  std::vector<int> order = permutationOf(11);
  auto result = runInChild([] {
    std::unique_ptr<MLSample<float>> sample(numberedRows());
    LossFunction loss(false, 11, "d.all");
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0,
                        letters("ai"), 1, &loss);
    delete runKnn(test);
    // Printed after a newline so that the count can be found after the fold lines. It is one fold
    // per row.
    std::cout << "\nfolds " << test.getFolds();
  });
  ASSERT_EQ(result.status, 0) << result.out;
  std::vector<std::vector<int>> folds = testedRows(result.out);
  ASSERT_EQ(folds.size(), 11u);
  // Fold i holds just the row at position i of the permutation.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(folds[i], std::vector<int>{order[i]});
  EXPECT_NE(result.out.find("\nfolds 11"), std::string::npos);
}

// One continuous attribute, two classes: in leave-one-out the nearest
// neighbour of every row has its class except for the row at 4, whose
// nearest neighbour (1) is of the other class.
MLSample<float>* fiveRows() {
  return sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
                  {{0, 0}, {1, 0}, {10, 1}, {11, 1}, {4, 1}});
}

TEST(ProtocolFolds, FoldProtocolsListTheCallersRowsWithoutCopyingThem) {
  // Row 2 has no class: it leaves the test's list, not the caller's sample.
  std::vector<std::vector<float>> rows = {{0, 0}, {1, 1}, {0, kMissing}, {1, 1}, {0, 0}, {1, 1}};
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({codedAttribute("x", 2), codedAttribute("class", 2)}), rows));
  LossFunction loss(false, 2, "d.all");
  // Both fold protocols are checked on the same caller's sample, with five folds requested.
  for (Ondrel::TestMode mode : {Ondrel::testCrossValidation, Ondrel::testLeaveOneOut}) {
    {
      // Built inside a block so that the test is destroyed before the caller's rows are compared
      // again.
      ClassifierTest test(sample.get(), nullptr, nullptr, mode, 5, letters("a"), 1, &loss);
      std::unique_ptr<ClassificationResults> record(runKnn(test));
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->accuracy, 1.0f);  // x is the class
      MLSample<float>* held = test.getSample();
      // The test keeps an attribute list of its own, distinct from the caller's.
      EXPECT_NE(held->getListOfAttributes(), sample->getListOfAttributes());
      // Five of the six rows remain, because the row without a class is dropped.
      ASSERT_EQ(held->getSize(), 5);
      // The first row listed is the caller's first row itself.
      EXPECT_EQ(held->getSample()->GetFirst()->element, sample->getSample()->GetFirst()->element);
      // The listed rows keep their sample order with row 2 left out.
      EXPECT_EQ(rowsOf(held), (std::vector<std::vector<float>>{{0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 1}}));
    }
    // Destroying the test freed none of the caller's rows and changed none.
    EXPECT_EQ(rowsOf(sample.get()), rows);
  }
}

// Here the deviation comes from the per-row hits (1, 1, 1, 1, 0) of all five rows taken together,
// not from per-fold records.
TEST(ProtocolRecords, LeaveOneOutDeviationIsThatOfTheHitsOverAllRows) {
  std::unique_ptr<MLSample<float>> sample(fiveRows());
  LossFunction loss(false, 2, "d.all");
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0, letters("a"), 1,
                      &loss);
  std::unique_ptr<ClassificationResults> record(runKnn(test));
  ASSERT_NE(record, nullptr);
  // Only the row at x = 4 is missed, so the accuracy is four hits out of five rows.
  EXPECT_FLOAT_EQ(record->accuracy, 0.8f);
  // 4 hits of 5: variance 4/4 - 5 (4/5)^2 / 4 = 0.2.
  EXPECT_FLOAT_EQ(record->deviation, static_cast<float>(std::sqrt(0.2)));
}

TEST(ProtocolRecords, CrossValidationAveragesTheFoldRecords) {
  // Two well separated groups: every fold classifies every row right.
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
               {{0, 0}, {1, 0}, {2, 0}, {50, 1}, {51, 1}, {52, 1}}));
  LossFunction loss(false, 2, "d.all");
  // Three folds over six rows, with record letters a and t.
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testCrossValidation, 3,
                      letters("at"), 1, &loss);
  std::unique_ptr<ClassificationResults> record(runKnn(test));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->accuracy, 1.0f);
  // Every fold scores 1, so the spread of the fold accuracies is zero.
  EXPECT_EQ(record->deviation, 0.0f);
  ASSERT_NE(record->decisionCounts, nullptr);
  // Each fold tests 2 of the 6 rows: the mean counts are a third of the
  // totals (3 rows of each class, all decided right).
  EXPECT_FLOAT_EQ(record->decisionCounts->getValue(record->decisionCounts->getPos(0, 0)), 1.0f);
  EXPECT_FLOAT_EQ(record->decisionCounts->getValue(record->decisionCounts->getPos(1, 1)), 1.0f);
  // An off-diagonal cell stays zero because no row was decided wrong.
  EXPECT_EQ(record->decisionCounts->getValue(record->decisionCounts->getPos(0, 1)), 0.0f);
}

TEST(ProtocolRecords, NaiveBayesFoldsCountedAtOnceGiveTheRecordsOfFoldsLearnedOneByOne) {
  // The switch i makes every fold learn its own network (its lines need
  // the rows); without it the folds of naive Bayes are counted at once.
  // Records and the draws after them are the same bit for bit.
  std::srand(3);
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < 57; ++r) {
    const float c = static_cast<float>(std::rand() % 3);
    // About a quarter of the x values take the code just past its three values, as missing values.
    // Otherwise x copies the class half of the time and is drawn at random the rest of the time.
    const float x = std::rand() % 4 == 0 ? 3.0f : static_cast<float>(std::rand() % 2 == 0 ? c : std::rand() % 3);
    const float y = static_cast<float>(std::rand() % 2);
    // About a tenth of the z values take 4, the code past its four values. Otherwise z is the
    // class or the class plus one, modulo 4.
    const float z = std::rand() % 10 == 0 ? 4.0f : static_cast<float>((static_cast<int>(c) + std::rand() % 2) % 4);
    rows.push_back({x, c, y, z});
  }
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("x", 3), codedAttribute("class", 3), codedAttribute("y", 2),
                codedAttribute("z", 4)}),
      rows));
  LossFunction loss(false, 3, "d.all");
  // A second parameter list for naive Bayes, so that both the default and a given setting are
  // compared.
  std::unique_ptr<Ondrel::Container<float, Ondrel::list>> prior(floats({0, 1, 2.5f}));
  // Two modes × two flags × two parameter settings give eight compared pairs.
  for (Ondrel::TestMode mode : {Ondrel::testCrossValidation, Ondrel::testLeaveOneOut})
    for (int flag : {0, 1})
      for (Ondrel::Container<float, Ondrel::list>* parameters : {static_cast<Ondrel::Container<float, Ondrel::list>*>(nullptr), prior.get()}) {
        // Each run builds a fresh test. It then takes one draw, so both paths must have consumed
        // the same number of draws for the next values to agree.
        auto run = [&](const std::string& switches, int* next) {
          ClassifierTest test(sample.get(), nullptr, nullptr, mode, 10, letters(switches), 1, &loss);
          ClassificationResults* record = test.getAveragedAccuracy(
              Ondrel::algNaiveBayes, Ondrel::discNone, parameters, nullptr, Ondrel::selNone,
              nullptr, "", flag);
          *next = std::rand();
          return std::unique_ptr<ClassificationResults>(record);
        };
        int nextAtOnce = 0, nextOneByOne = 0;
        std::unique_ptr<ClassificationResults> atOnce = run("at", &nextAtOnce);
        // Only the run with i prints fold lines, so only its output is captured.
        testing::internal::CaptureStdout();
        std::unique_ptr<ClassificationResults> oneByOne = run("ati", &nextOneByOne);
        const std::string lines = testing::internal::GetCapturedStdout();
        // Non-empty lines confirm that the switch i took effect, so that the two runs really took
        // different paths.
        EXPECT_FALSE(lines.empty());
        ASSERT_NE(atOnce, nullptr);
        ASSERT_NE(oneByOne, nullptr);
        EXPECT_EQ(nextAtOnce, nextOneByOne);
        EXPECT_EQ(atOnce->accuracy, oneByOne->accuracy);
        EXPECT_EQ(atOnce->deviation, oneByOne->deviation);
        EXPECT_EQ(atOnce->doubts, oneByOne->doubts);
        ASSERT_NE(atOnce->decisionCounts, nullptr);
        ASSERT_NE(oneByOne->decisionCounts, nullptr);
        // Every cell of the decision counts must match exactly, not just approximately.
        for (int i = 0; i < oneByOne->decisionCounts->getSize(); ++i)
          EXPECT_EQ(atOnce->decisionCounts->getValue(i), oneByOne->decisionCounts->getValue(i));
      }
}

TEST(ProtocolRecords, NearestNeighbourLeaveOneOutOnOneLayoutGivesTheRecordsOfFoldsLearnedOneByOne) {
  // Without a selection every fold of leave-one-out searches one layout of
  // the sample's rows; selecting every attribute by position makes each
  // fold build its own learner on its training part.  Lines, records and the draws after
  // them are the same.  Small values: many ties; missing values, and a row
  // without its class.  (A discretisation code finds nothing to cut.)
  std::srand(8);
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < 45; ++r) {
    const float c = static_cast<float>(std::rand() % 3);
    const float x = std::rand() % 6 == 0 ? 3.0f : static_cast<float>(std::rand() % 2 == 0 ? c : std::rand() % 3);
    const float y = static_cast<float>(std::rand() % 4);
    const float z = static_cast<float>(std::rand() % 2);
    // Row 9 takes class 3, the code past the class's three values, so it is a row without a class.
    rows.push_back({x, r == 9 ? 3.0f : c, y, z});
  }
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({codedAttribute("x", 3), codedAttribute("class", 3),
                         codedAttribute("y", 3), codedAttribute("z", 2)}),
               rows));
  LossFunction loss(false, 3, "d.all");
  // Positions 0 to 3 name every attribute, the class included, so the selection keeps the whole
  // layout.
  std::unique_ptr<Ondrel::Container<float, Ondrel::list>> all(floats({0, 1, 2, 3}));
  // Two discretisations × two values of k × two flags give eight compared pairs.
  for (Ondrel::DiscMode discretization : {Ondrel::discNone, Ondrel::discMDL})
    for (float k : {1.0f, 3.0f})
      for (int flag : {0, 1}) {
        // Labels any failure with the combination that produced it.
        SCOPED_TRACE("discretisation " + std::to_string(discretization) + " k " +
                     std::to_string(k) + " flag " + std::to_string(flag));
        std::unique_ptr<Ondrel::Container<float, Ondrel::list>> parameters(floats({k}));
        auto run = [&](Ondrel::SelMode selection, std::string* lines, int* next) {
          ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0,
                              letters("atis"), 1, &loss);
          // Capturing inside the run means that each path's lines are compared whole.
          testing::internal::CaptureStdout();
          ClassificationResults* record = test.getAveragedAccuracy(
              Ondrel::algKNN, discretization, parameters.get(), nullptr, selection,
              selection == Ondrel::selNone ? nullptr : all.get(), "", flag);
          *lines = testing::internal::GetCapturedStdout();
          *next = std::rand();
          return std::unique_ptr<ClassificationResults>(record);
        };
        std::string linesOnce, linesEach;
        int nextOnce = 0, nextEach = 0;
        std::unique_ptr<ClassificationResults> once = run(Ondrel::selNone, &linesOnce, &nextOnce);
        std::unique_ptr<ClassificationResults> each =
            run(Ondrel::selUserList, &linesEach, &nextEach);
        // Guards against two empty outputs passing the comparison of lines.
        EXPECT_NE(linesOnce.find("Element pos"), std::string::npos);
        EXPECT_EQ(linesOnce, linesEach);
        EXPECT_EQ(nextOnce, nextEach);
        ASSERT_NE(once, nullptr);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(once->accuracy, each->accuracy);
        EXPECT_EQ(once->deviation, each->deviation);
        EXPECT_EQ(once->doubts, each->doubts);
        ASSERT_NE(once->decisionCounts, nullptr);
        ASSERT_NE(each->decisionCounts, nullptr);
        for (int i = 0; i < each->decisionCounts->getSize(); ++i)
          EXPECT_EQ(once->decisionCounts->getValue(i), each->decisionCounts->getValue(i));
      }
  // After all sixteen runs the caller's rows, including the missing values, are unchanged.
  EXPECT_EQ(rowsOf(sample.get()), rows);
}

TEST(ProtocolRecords, WithoutRecordLettersOnlyFoldProtocolsReturnARecordAndItIsEmpty) {
  std::unique_ptr<MLSample<float>> sample(fiveRows());
  LossFunction loss(false, 2, "d.all");
  {
    // The letters hold none of a, t or e. Cross-validation still returns a record, with zero
    // accuracy and no decision counts.
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testCrossValidation, 5,
                        letters("S"), 1, &loss);
    std::unique_ptr<ClassificationResults> record(runKnn(test));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->accuracy, 0.0f);
    EXPECT_EQ(record->decisionCounts, nullptr);
    EXPECT_EQ(test.getTestCopy(), nullptr);
  }
  {
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("S"), 1,
                        &loss);
    // In training mode the same letters give no record at all, and the test keeps no test copy.
    EXPECT_EQ(runKnn(test), nullptr);
    EXPECT_EQ(test.getTestCopy(), nullptr);
  }
  {
    // A mode code outside the named ones gives no record.
    ClassifierTest test(sample.get(), nullptr, nullptr, static_cast<Ondrel::TestMode>(7), 0,
                        letters("a"), 1, &loss);
    EXPECT_EQ(runKnn(test), nullptr);
  }
}

TEST(ProtocolCompletion, HoldoutCompletesEveryRowOfTheTestSample) {
  std::unique_ptr<MLSample<float>> training(
      sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
               {{0, 0}, {1, 0}, {10, 1}, {11, 1}}));
  // Two rows without a class: 0.5 lies nearest the rows of class 0, 9 the
  // rows of class 1.
  std::unique_ptr<MLSample<float>> test(
      sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
               {{0.5f, kMissing}, {10.5f, 1}, {9, kMissing}, {2, 0}}));
  LossFunction loss(false, 2, "d.all");
  // No whole sample is given, only a training part and a test part. The letter m asks for the
  // class column to be completed.
  ClassifierTest protocol(nullptr, training.get(), test.get(), Ondrel::testHoldout, 0,
                          letters("m"), 1, &loss);
  EXPECT_EQ(runKnn(protocol), nullptr);  // no record without a, t and e
  ASSERT_NE(protocol.getCompletedColumn(), nullptr);
  // Each value is the class of the nearest training row. For example, 0.5 lies nearest 0 and 1
  // (class 0), 9 nearest 10 (class 1), and 2 nearest 1 (class 0).
  EXPECT_EQ(OndrelTest::valuesOf(protocol.getCompletedColumn()),
            (std::vector<float>{0, 1, 1, 0}));
  EXPECT_EQ(protocol.getTestSample()->getSize(), 2);  // the rows with a class
  EXPECT_EQ(protocol.getTestCopy()->getSize(), 4);    // every row
  EXPECT_EQ(test->getSize(), 4);                      // the caller's sample is untouched
}

TEST(ProtocolCompletion, ATrainingPartAloneIsLearnedFromAndCompleted) {
  std::unique_ptr<MLSample<float>> training(
      sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
               {{0, 0}, {1, kMissing}, {10, 1}, {11, 1}}));
  LossFunction loss(false, 2, "d.all");
  // The training part is both learned from and tested, with no separate sample or test part.
  ClassifierTest protocol(nullptr, training.get(), nullptr, Ondrel::testTraining, 0,
                          letters("am"), 1, &loss);
  std::unique_ptr<ClassificationResults> record(runKnn(protocol));
  ASSERT_NE(record, nullptr);
  // The three rows that have a class each find themselves as their nearest neighbour.
  EXPECT_EQ(record->accuracy, 1.0f);
  EXPECT_EQ(OndrelTest::valuesOf(protocol.getCompletedColumn()),
            (std::vector<float>{0, 0, 1, 1}));
}

TEST(ProtocolSelection, FoldsKeepTheSampleIntactAndMoveTheClassDown) {
  // Columns x0, x1, class, x3; the user keeps x1 and the class.
  std::vector<std::vector<float>> rows = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 1, 1},
                                          {1, 1, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("x0", 2), codedAttribute("x1", 2), codedAttribute("class", 2),
                codedAttribute("x3", 2)}),
      rows));
  LossFunction loss(false, 2, "d.all");
  // The class is at position 2, and cross-validation runs over three folds.
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testCrossValidation, 3,
                      letters("a"), 2, &loss);
  std::unique_ptr<Ondrel::Container<float, Ondrel::list>> user(floats({1, 2}));
  std::unique_ptr<ClassificationResults> record(runKnn(test, Ondrel::selUserList, user.get()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->accuracy, 1.0f);  // x1 is the class
  // The selection keeps positions 1 and 2 in sample order.
  EXPECT_EQ(OndrelTest::valuesOf(test.getSelection()), (std::vector<int>{1, 2}));
  // With x0 dropped, the class moves from position 2 down to position 1 of the selected
  // attributes.
  EXPECT_EQ(test.getCurrentClass(), 1);
  // The held sample keeps all four columns and every value; only the learners see the selection.
  EXPECT_EQ(rowsOf(test.getSample()), rows);
  EXPECT_EQ(test.getSample()->getListOfAttributes()->GetSize(), 4);
}

TEST(ProtocolSelection, ASelectionWithoutTheClassGetsItInOrder) {
  OndrelTest::TempDir dir;
  // Row 2 (the class at position 2, positions from 0) names attribute 0
  // only; row 1 names attributes 0 and 3.
  std::string file = dir.write("sel.txt", "1\n0\t3\n0\n");
  std::vector<std::vector<float>> rows = {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
  auto schema = [] {
    return schemaOf({codedAttribute("x0", 2), codedAttribute("x1", 2), codedAttribute("c", 2),
                     codedAttribute("x3", 2)});
  };
  // A submode for reading the selection file.
  std::unique_ptr<Ondrel::Container<float, Ondrel::list>> submode(floats({2}));
  struct Case {
    int classPosition;
    std::vector<int> selection;
    int currentClass;
  };
  // With the class at 2, the line names 0, and the class is added after it to give {0, 2}. With
  // the class at 1, the line names 0 and 3, and the class is placed between them to give {0, 1,
  // 3}. In both cases the class ends up at position 1.
  for (const Case& c : {Case{2, {0, 2}, 1}, Case{1, {0, 1, 3}, 1}}) {
    std::unique_ptr<MLSample<float>> sample(sampleOf(schema(), rows));
    LossFunction loss(false, 2, "d.all");
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("a"),
                        c.classPosition, &loss);
    std::unique_ptr<ClassificationResults> record(
        runKnn(test, Ondrel::selFromFile, submode.get(), file));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(OndrelTest::valuesOf(test.getSelection()), c.selection) << c.classPosition;
    EXPECT_EQ(test.getCurrentClass(), c.currentClass) << c.classPosition;
    // The training part holds only the selected attributes.
    EXPECT_EQ(test.getTrainingSample()->getListOfAttributes()->GetSize(),
              static_cast<int>(c.selection.size()));
  }
}

TEST(ProtocolDiscretisation, TrainingPartsAreCutAndTheSampleKeepsItsReals) {
  // x is 0 for class 0 and 10 for class 1: ten rows give two intervals of
  // equal width, cut at 5.
  std::vector<std::vector<float>> rows;
  // Twenty rows alternating between x = 0 with class 0 and x = 10 with class 1.
  for (int i = 0; i < 20; ++i) rows.push_back({i % 2 == 0 ? 0.0f : 10.0f, float(i % 2)});
  auto schema = [] { return schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}); };
  auto result = runInChild([&] {
    // Ten rows give 10 / 5 = 2 equal-width intervals over 0 to 10, each 5 wide, so the cut point
    // is 5.
    std::vector<std::vector<float>> ten(rows.begin(), rows.begin() + 10);
    std::unique_ptr<MLSample<float>> sample(sampleOf(schema(), ten));
    LossFunction loss(false, 2, "d.all");
    // The letter d makes the run write its cut points, which the parent expects at the very start
    // of the output.
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("ad"),
                        1, &loss);
    std::unique_ptr<ClassificationResults> record(test.getAveragedAccuracy(
        Ondrel::algNaiveBayes, Ondrel::discEqualIntervals, nullptr, nullptr, Ondrel::selNone,
        nullptr, "", 0));
    // Prints the accuracy and the type code of the caller's attribute. The attribute must be left
    // as it was, shown as 2.
    std::cout << "\naccuracy " << record->accuracy << " caller "
              << sample->getListOfAttributes()->getAttribute(0)->GetTipoDistancia();
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("\n\nAtt: x, type: discretized, cut points:  5\n", 0), 0u)
      << result.out;
  EXPECT_NE(result.out.find("\naccuracy 1 caller 2"), std::string::npos) << result.out;

  std::unique_ptr<MLSample<float>> sample(sampleOf(schema(), rows));
  LossFunction loss(false, 2, "d.all");
  // Two folds over twenty rows: each training part of ten rows is cut on its own.
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testCrossValidation, 2,
                      letters("a"), 1, &loss);
  std::unique_ptr<ClassificationResults> record(test.getAveragedAccuracy(
      Ondrel::algNaiveBayes, Ondrel::discEqualIntervals, nullptr, nullptr, Ondrel::selNone,
      nullptr, "", 0));
  ASSERT_NE(record, nullptr);
  Ondrel::Attribute* x = test.getSample()->getListOfAttributes()->getAttribute(0);
  // The test's held sample keeps x continuous and holds the real values, not interval codes.
  EXPECT_EQ(x->GetTipoDistancia(), Ondrel::continuous);
  EXPECT_EQ(rowsOf(test.getSample()), rows);
}

TEST(ProtocolMessages, RefusalsEndTheRun) {
  auto sample = [] { return fiveRows(); };
  // Each case is expected to end the run with exactly the message given.
  std::vector<ExitCase> cases = {
      {"leave-one-out with a training part",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         // Leave-one-out takes a whole sample, so a training part alongside it is refused at
         // construction.
         ClassifierTest(s.get(), s.get(), nullptr, Ondrel::testLeaveOneOut, 0, letters("a"), 1,
                        nullptr);
       },
       "Error 1 in ClassifierTest::ClassifierTest\n"},
      {"hold-out without a test part",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         // Hold-out needs a test part.
         ClassifierTest(nullptr, s.get(), nullptr, Ondrel::testHoldout, 0, letters("a"), 1,
                        nullptr);
       },
       "Error 3 in ClassifierTest::ClassifierTest\n"},
      {"training with a sample and a training part",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         // Training takes either a sample or a training part, not both.
         ClassifierTest(s.get(), s.get(), nullptr, Ondrel::testTraining, 0, letters("a"), 1,
                        nullptr);
       },
       "Error 2 in ClassifierTest::ClassifierTest\n"},
      {"more folds than rows",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         LossFunction loss(false, 2, "d.all");
         // With six folds over five rows, at least one fold would be left empty.
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testCrossValidation, 6,
                             letters("a"), 1, &loss);
         runKnn(test);
       },
       "Error in ClassifierTest::CrossValidation, 6 folds for 5 rows: every fold needs a row\n"},
      {"leave-one-out without a row that has a class",
       [&] {
         // Both rows have the missing class code, so leave-one-out has no row to learn from.
         std::unique_ptr<MLSample<float>> s(
             sampleOf(schemaOf({continuousAttribute("x"), codedAttribute("class", 2)}),
                      {{0, kMissing}, {1, kMissing}}));
         LossFunction loss(false, 2, "d.all");
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testLeaveOneOut, 0, letters("a"),
                             1, &loss);
         runKnn(test);
       },
       "Error in ClassifierTest::getAveragedAccuracy, the class attribute at position 1 (class) "
       "has no present value in d.all, so there is no row to learn from\n"},
      {"a continuous class",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         LossFunction loss(false, 2, "d.all");
         // Position 0 is the continuous x, which cannot serve as a class.
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testCrossValidation, 2,
                             letters("a"), 0, &loss);
         runKnn(test);
       },
       "Error in ClassifierTest::ClassifierTest, attribute at position 0 is continuous  so "
       "cannot be used as a class\n"},
      {"an algorithm without a learner",
       [&] {
         std::unique_ptr<MLSample<float>> s(sample());
         LossFunction loss(false, 2, "d.all");
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("a"), 1,
                             &loss);
         // This algorithm code has no learner.
         test.getAveragedAccuracy(Ondrel::algFuncDep, Ondrel::discNone, nullptr, nullptr,
                                  Ondrel::selNone, nullptr, "", 0);
       },
       "\nError in ClassifierTest::getClassifier: This learning algorithm is not implemented "
       "yet.\n"},
      {"a selection code that gives no list",
       [&] {
         std::unique_ptr<MLSample<float>> s(sampleOf(
             schemaOf({codedAttribute("x", 2), codedAttribute("class", 2)}), {{0, 0}, {1, 1}}));
         LossFunction loss(false, 2, "d.all");
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("a"), 1,
                             &loss);
         // A selection code outside the known ones yields no list, and the selection refuses to
         // continue.
         runKnn(test, static_cast<Ondrel::SelMode>(999));
       },
       "Error in ClassifierTest::selectAttributes\nNull value (pointer == NULL) at function "
       "ClassifierTest::selectAttributes called from .\n"},
      {"allele tables of an attribute that is no SNP",
       [&] {
         std::unique_ptr<MLSample<float>> s(
             sampleOf(schemaOf({codedAttribute("a", 2), codedAttribute("class", 3)}),
                      {{0, 0}, {1, 1}, {0, 2}}));
         LossFunction loss(false, 3, "d.all");
         ClassifierTest test(s.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("a"), 1,
                             &loss);
         // This selection builds allele tables, which refuse an attribute whose dimension is 2.
         runKnn(test, Ondrel::selOneByOneLDMDL);
       },
       "Error at ClassifierTest::selectAttributes, incorrect format called from "
       "AlleleProbabilityTable::AlleleProbabilityTable, dimension is 2\n"},
  };
  expectExits(cases);
}

TEST(ProtocolMessages, TheContinuousTreeIsRecommendedAgainstOnlyWhenASampleIsHeld) {
  OndrelTest::TempDir dir;
  const std::string advice =
      "\nWe recommend to use non continuous C45 (-a=4), as there is no continuous atts in this "
      "data set\n";
  for (Ondrel::TestMode mode : {Ondrel::testCrossValidation, Ondrel::testTraining}) {
    auto result = runInChild([&] {
      // Six rows in which x equals the class, so there is no continuous attribute at all.
      auto* rows = new Ondrel::Sample<float>();
      for (int i = 0; i < 6; ++i)
        rows->adopt(new Ondrel::Row<float>(std::vector<float>{float(i % 2), float(i % 2)}));
      // The file names sit in the temporary directory, so nothing is written outside it.
      MLSample<float> sample(dir.file("d.all"), dir.file("d.pos"), rows, {},
                             schemaOf({codedAttribute("x", 2), codedAttribute("class", 2)}));
      LossFunction loss(false, 2, dir.file("d.all"));
      ClassifierTest test(&sample, nullptr, nullptr, mode, 2, letters("a"), 1, &loss);
      // Asks for the continuous tree on a sample that has only coded attributes.
      delete test.getAveragedAccuracy(Ondrel::algContinuousC45, Ondrel::discNone, nullptr,
                                      nullptr, Ondrel::selNone, nullptr, "", 0);
    });
    EXPECT_EQ(result.status, 0) << result.out;
    // The output must start with the advice under cross-validation and must not start with it
    // under training.
    EXPECT_EQ(result.out.rfind(advice, 0) == 0, mode == Ondrel::testCrossValidation)
        << mode << ": " << result.out;
  }
}

}  // namespace
