// The classifier base: decisions and their generator numbers, decision
// counts, accuracy records, completion, the loss function and its file, the
// averaging of records and the histogram distance.
#include "models/classifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/files.h"
#include "models/learner_fixture.h"
#include "support/child.h"

using namespace Ondrel;
using OndrelTest::callsMadeBy;
using OndrelTest::expectExits;
using OndrelTest::randSequence;
using OndrelTest::rowsOf;
using OndrelTest::runInChild;
using OndrelTest::TempDir;
using OndrelTest::uniformOf;

namespace {

constexpr unsigned kSeed = 24226616;

// A learner whose scores are scripted by the first value of the row.  It
// records the rows it was asked about.
class ScriptedLearner : public Classifier {
 public:
  ScriptedLearner(MLSample<float>* s, int classPosition, LossFunction* loss,
                  VerbosityClass verbosity = {})
      : Classifier(s, classPosition, nullptr, verbosity, loss) {}

  double* GetClassFrequencies(Row<float>* row) override {
    seen.push_back(row->values());
    const std::vector<double>& s = scores.at(row->GetElement(0));
    double* out = new double[s.size()];
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = s[i];
    return out;
  }

  std::map<float, std::vector<double>> scores;
  std::vector<std::vector<float>> seen;
};

// Schema x (continuous), class {y, n}, z {a, b}: the class in the middle.
ListOfAttributes* threeColumns() {
  return OndrelTest::schemaOf({OndrelTest::continuousAttribute("x"),
                               OndrelTest::discreteAttribute("class", {"y", "n"}),
                               OndrelTest::discreteAttribute("z", {"a", "b"})});
}

// Scores by x: 1 decides y, 2 and 3 decide n, 4 ties; 5 is all zeros.
void script(ScriptedLearner& l) {
  l.scores = {{1.0f, {3, 1}}, {2.0f, {1, 3}}, {3.0f, {1, 4}}, {4.0f, {2, 2}}, {5.0f, {0, 0}}};
}

// The test rows: true classes y, n, y, n.
std::vector<std::vector<float>> testRows() {
  return {{1, 0, 0}, {2, 1, 1}, {3, 0, 1}, {4, 1, 0}};
}

// What the body writes to standard output.
std::string captured(const std::function<void()>& body) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  body();
  std::cout.rdbuf(old);
  return out.str();
}

std::vector<float> cellsOf(const BidimensionalTable<float>& t) {
  return std::vector<float>(t.getCells(), t.getCells() + t.getSize());
}

// A two-class loss file: true 0 costs 0, 1, 0.5 for deciding 0, 1, doubt;
// true 1 costs 2, 0, 0.5; threshold 0.3.
const char* const kLossFile = "0\n1\n0.5\n2\n0\n0.5\n0.3\n";

}  // namespace

// --- the decision rule -------------------------------------------------------------

TEST(Decision, TieBreakDoubtAndDrawTakeTheirGeneratorNumbers) {
  const std::vector<int> r = randSequence(kSeed, 8);
  struct Case {
    std::vector<double> scores;
    float threshold;
    int flag;
    std::function<int()> expected;
    int calls;
  };
  const std::vector<Case> cases = {
      // One number for the tie list, tie or not.
      {{0.5, 0.5}, 0, 0, [&] { return r[0] % 2; }, 1},
      {{0.2, 0.5, 0.3}, 0, 0, [] { return 1; }, 1},
      {{0.4, 0.2, 0.4}, 0, 0, [&] { return r[0] % 2 == 0 ? 0 : 2; }, 1},
      {{1.0 / 3, 1.0 / 3, 1.0 / 3}, 0, 0, [&] { return r[0] % 3; }, 1},
      {{1.0}, 0, 0, [] { return 0; }, 1},
      // Doubt when the threshold is greater than the gap of 0.5; not when
      // it equals it; always on a tie with a positive threshold.
      {{0.75, 0.25}, 0.6f, 0, [] { return 2; }, 1},
      {{0.75, 0.25}, 0.5f, 0, [] { return 0; }, 1},
      {{0.5, 0.5}, 1e-6f, 1, [] { return 2; }, 1},
      // The second best is the best of the rest, not the next position.
      {{0.1, 0.6, 0.3}, 0.31f, 0, [] { return 3; }, 1},
      {{0.1, 0.6, 0.3}, 0.29f, 0, [] { return 1; }, 1},
      // A stochastic decision draws after the tie-list number: class 0 when
      // the next uniform passes 1 - 0.75.
      {{0.75, 0.25}, 0, 1, [&] { return uniformOf(r[1]) > 0.25 ? 0 : 1; }, 2},
      // Three classes: class 0 when the first uniform passes 0.9, else the
      // second step picks class 1 when its uniform passes 1 - 0.2/0.9.
      {{0.1, 0.2, 0.7},
       0,
       1,
       [&] {
         if (uniformOf(r[1]) > 0.9) return 0;
         return uniformOf(r[2]) > 1 - 0.2 / 0.9 ? 1 : 2;
       },
       -1},
      // No draw at all after a doubt.
      {{0.75, 0.25}, 0.6f, 1, [] { return 2; }, 1},
  };
  for (const Case& c : cases) {
    int classes = static_cast<int>(c.scores.size());
    MLSample<float>* s = OndrelTest::sampleOf(
        OndrelTest::schemaOf({OndrelTest::continuousAttribute("x"),
                              classes == 3 ? OndrelTest::discreteAttribute("class", {"a", "b", "c"})
                              : classes == 2 ? OndrelTest::discreteAttribute("class", {"a", "b"})
                                             : OndrelTest::discreteAttribute("class", {"a"})}),
        {{1, 0}});
    LossFunction loss(false, classes, "d.all");
    loss.doubtThreshold = c.threshold;
    ScriptedLearner learner(s, 1, &loss);
    std::srand(kSeed);
    EXPECT_EQ(learner.getDecision(c.scores.data(), c.flag), c.expected())
        << "scores " << ::testing::PrintToString(c.scores) << " threshold " << c.threshold;
    int expectedCalls = c.calls;
    if (expectedCalls < 0) expectedCalls = uniformOf(r[1]) > 0.9 ? 2 : 3;
    EXPECT_EQ(callsMadeBy(kSeed, [&] { learner.getDecision(c.scores.data(), c.flag); }),
              expectedCalls)
        << ::testing::PrintToString(c.scores);
    delete s;
  }
}

TEST(Decision, RowScoresAreNormalisedAndWrittenUnderSwitchI) {
  MLSample<float>* s = OndrelTest::sampleOf(threeColumns(), testRows());
  LossFunction loss(false, 2, "d.all");
  VerbosityClass talk;
  talk.individualResults = true;
  ScriptedLearner learner(s, 1, &loss, talk);
  script(learner);
  Row<float> row(std::vector<float>{3, 1});  // x = 3, z = b, no class
  int decision = -1;
  std::string out = captured([&] { decision = learner.getDecision(&row, 0); });
  EXPECT_EQ(decision, 1);
  EXPECT_EQ(out, "\t0.2\t0.8[0.20000000;\t 0.80000000]\t");

  // Scores that sum to zero: the values are written and ZeroValue leaves.
  Row<float> zeros(std::vector<float>{5, 0});
  out = captured([&] {
    try {
      learner.getDecision(&zeros, 0);
      ADD_FAILURE() << "no ZeroValue";
    } catch (ZeroValue& e) {
      EXPECT_EQ(e.name(), "normalize()");
    }
  });
  EXPECT_EQ(out, "\nvalues[0]=0\nvalues[1]=0");
  delete s;
}

// --- construction ---------------------------------------------------------------------

TEST(Classifier, KeepsItsOwnCopyWithoutMissingClasses) {
  ListOfAttributes* schema = threeColumns();
  schema->getAttribute(2)->removeSelection();
  MLSample<float>* given =
      OndrelTest::sampleOf(schema, {{1, 0, 0}, {2, 2, 1}, {3, 1, 1}});  // row 1: class "?"
  LossFunction loss(false, 2, "d.all");
  Container<float, list>* parameters = OndrelTest::floats({3, 1});
  VerbosityClass verbosity;
  verbosity.structure = true;
  ScriptedLearner learner(given, 1, &loss, verbosity);
  learner.set(given, 1, parameters, verbosity, &loss);
  EXPECT_EQ(rowsOf(learner.GetSample()), (std::vector<std::vector<float>>{{1, 0, 0}, {3, 1, 1}}));
  EXPECT_EQ(rowsOf(given).size(), 3u);  // the given sample is untouched
  EXPECT_NE(learner.GetSample(), given);
  EXPECT_NE(learner.GetAttributeList(), given->getListOfAttributes());
  EXPECT_EQ(learner.getClassCount(), 2);
  EXPECT_EQ(learner.getClassPosition(), 1);
  EXPECT_EQ(learner.getAttributeCount(), 3);
  EXPECT_EQ(learner.getSelectedCount(), 2);
  EXPECT_EQ(learner.getClassAttribute()->GetName(), "class");
  EXPECT_EQ(learner.getParameters(), parameters);
  EXPECT_EQ(learner.getLossFunction(), &loss);
  EXPECT_TRUE(learner.getVerbosity().structure);
  delete given;  // the learner does not depend on it
  EXPECT_EQ(learner.getClassAttribute()->GetTotalModalidades(), 2);
  delete parameters;
}

// A learner that borrows the given rows instead of copying them.
class BorrowingLearner : public Classifier {
 public:
  BorrowingLearner(MLSample<float>* s, int classPosition, LossFunction* loss)
      : Classifier(s, classPosition, nullptr, VerbosityClass(), loss, TrainingRows::borrowed) {}
  double* GetClassFrequencies(Row<float>*) override { return new double[2]{1, 0}; }
};

TEST(Classifier, BorrowedRowsStayTheGivenSamples) {
  ListOfAttributes* schema = threeColumns();
  MLSample<float>* given =
      OndrelTest::sampleOf(schema, {{1, 0, 0}, {2, 2, 1}, {3, 1, 1}});  // row 1: class "?"
  LossFunction loss(false, 2, "d.all");
  {
    BorrowingLearner learner(given, 1, &loss);
    // The learner lists the given rows themselves, those with a class.
    Sample<float>* mine = learner.GetSample()->getSample();
    ASSERT_EQ(mine->GetSize(), 2);
    EXPECT_EQ(mine->GetFirst()->element, given->getSample()->GetFirst()->element);
    EXPECT_EQ(mine->GetFirst()->next->element, given->getSample()->GetFirst()->next->next->element);
    EXPECT_NE(learner.GetAttributeList(), given->getListOfAttributes());
    // Built again on the same sample: still the given rows, none freed.
    learner.set(given, 1, nullptr, VerbosityClass(), &loss,
                Classifier::TrainingRows::borrowed);
    EXPECT_EQ(learner.GetSample()->getSize(), 2);
  }
  // Freeing the learner frees none of the rows it borrowed.
  EXPECT_EQ(rowsOf(given), (std::vector<std::vector<float>>{{1, 0, 0}, {2, 2, 1}, {3, 1, 1}}));

  // The given sample may go first; the learner still decides and frees
  // cleanly (the sanitizer build checks that nothing freed is read).
  auto* learner = new BorrowingLearner(given, 1, &loss);
  delete given;
  Row<float> row(std::vector<float>{1, 0});
  std::srand(kSeed);
  EXPECT_EQ(learner->getDecision(&row, 0), 0);
  delete learner;
}

TEST(Classifier, RefusesASampleWhoseRowsDoNotFitTheSchema) {
  expectExits({{"short first row",
                [] {
                  MLSample<float>* s = OndrelTest::sampleOf(threeColumns(), {{1, 0}});
                  LossFunction loss(false, 2, "d.all");
                  ScriptedLearner learner(s, 1, &loss);
                },
                "\nDifferent size in Classifier::set: 3:2.\n", 1}});
  MLSample<float>* empty = OndrelTest::sampleOf(threeColumns(), {});
  LossFunction loss(false, 2, "d.all");
  EXPECT_THROW(ScriptedLearner(empty, 1, &loss), NullValue);
  delete empty;
}

// --- decision counts, accuracy and completion -------------------------------------

TEST(DecisionCounts, CountTrueAgainstDecidedAndRestoreTheRows) {
  MLSample<float>* train = OndrelTest::sampleOf(threeColumns(), testRows());
  MLSample<float>* test = OndrelTest::sampleOf(threeColumns(), testRows());
  LossFunction loss(false, 2, "d.all");
  VerbosityClass talk;
  talk.individualResults = true;
  ScriptedLearner learner(train, 1, &loss, talk);
  script(learner);
  const std::vector<int> r = randSequence(kSeed, 4);
  const int tie = r[3] % 2;  // the fourth decision breaks the tie of x = 4
  std::srand(kSeed);
  std::unique_ptr<BidimensionalTable<float>> counts;
  std::string out = captured([&] { counts.reset(learner.getDecisionCounts(test, 0)); });
  ASSERT_EQ(counts->getRows(), 2);
  ASSERT_EQ(counts->getColumns(), 3);
  std::vector<float> expected = {1, 1, 0, 0, 1, 0};
  expected[static_cast<std::size_t>(3 + tie)] += 1;
  EXPECT_EQ(cellsOf(*counts), expected);
  EXPECT_EQ(out,
            "\np(class=0)\tp(class=1)\tp(doubt)\t\n"
            "\t0.75\t0.25[0.75000000;\t 0.25000000]\t\n0: 0 [0]"
            "\t0.25\t0.75[0.25000000;\t 0.75000000]\t\n1: 1 [1]"
            "\t0.2\t0.8[0.20000000;\t 0.80000000]\t\n2: 1 [0]"
            "\t0.5\t0.5[0.50000000;\t 0.50000000]\t\n3: " +
                std::to_string(tie) + " [1]");
  // The learner saw each row without its class value; the rows are back.
  EXPECT_EQ(learner.seen,
            (std::vector<std::vector<float>>{{1, 0}, {2, 1}, {3, 1}, {4, 0}}));
  EXPECT_EQ(rowsOf(test), testRows());

  // A row whose class is missing cannot be counted.
  MLSample<float>* missing = OndrelTest::sampleOf(threeColumns(), {{1, 2, 0}});
  captured([&] {
    try {
      delete learner.getDecisionCounts(missing, 0);
      ADD_FAILURE() << "no MissingValue";
    } catch (MissingValue& e) {
      EXPECT_EQ(e.name(), "Classifier::getDecisionCounts");
    }
  });
  for (auto* p : {train, test, missing}) delete p;
}

TEST(Accuracy, DefaultLossCountsTheShareOfRightDecisions) {
  // Three classes; x = 1 decides a, 2 decides b, 3 decides c.
  auto schema = [] {
    return OndrelTest::schemaOf({OndrelTest::continuousAttribute("x"),
                                 OndrelTest::discreteAttribute("class", {"a", "b", "c"})});
  };
  MLSample<float>* train = OndrelTest::sampleOf(schema(), {{1, 0}});
  MLSample<float>* test = OndrelTest::sampleOf(schema(), {{1, 0}, {2, 1}, {3, 2}, {3, 0}});
  LossFunction loss(false, 3, "d.all");
  ScriptedLearner learner(train, 1, &loss);
  learner.scores = {{1.0f, {8, 1, 1}}, {2.0f, {1, 8, 1}}, {3.0f, {1, 1, 8}}};
  std::unique_ptr<ClassificationResults> result(learner.getAccuracy(test, 0, nullptr));
  // Three of four right: variance 3/3 - 4 (3/4)^2 / 3 = 1/4.
  EXPECT_FLOAT_EQ(result->accuracy, 0.75f);
  EXPECT_FLOAT_EQ(result->deviation, 0.5f);
  EXPECT_EQ(result->doubts, 0.0f);
  EXPECT_EQ(result->distance, -1.0f);
  EXPECT_EQ(result->classCount, 3);
  EXPECT_EQ(cellsOf(*result->decisionCounts),
            (std::vector<float>{1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0}));

  // An empty test sample has no deviation.
  MLSample<float>* none = OndrelTest::sampleOf(schema(), {});
  EXPECT_THROW(learner.getAccuracy(none, 0, nullptr), NanValue);
  for (auto* p : {train, test, none}) delete p;
}

TEST(Accuracy, LossesAboveOneGiveHitsBelowNoneAndNoSpread) {
  // x = 1 decides a, 2 decides b; two rows of class b decided a.
  auto schema = [] {
    return OndrelTest::schemaOf({OndrelTest::continuousAttribute("x"),
                                 OndrelTest::discreteAttribute("class", {"a", "b"})});
  };
  MLSample<float>* train = OndrelTest::sampleOf(schema(), {{1, 0}});
  MLSample<float>* test = OndrelTest::sampleOf(schema(), {{1, 0}, {1, 1}, {1, 1}, {2, 1}});
  LossFunction loss(false, 2, "d.all");
  // Every wrong decision costs the largest real: the two of the same cell
  // cost more than a single-precision real holds, and the hits, 4 less
  // twice that loss, lie far below the range of an integer.
  const float most = std::numeric_limits<float>::max();
  loss.getLossTable()->setValue(0, 1, most);
  loss.getLossTable()->setValue(1, 0, most);
  ScriptedLearner learner(train, 1, &loss);
  learner.scores = {{1.0f, {3, 1}}, {2.0f, {1, 3}}};
  std::unique_ptr<ClassificationResults> result(learner.getAccuracy(test, 0, nullptr));
  EXPECT_FLOAT_EQ(result->accuracy, -most / 2);
  EXPECT_EQ(result->deviation, 0.0f);
  for (auto* p : {train, test}) delete p;

  // Hits below none have no spread; one below a single hit counts none.
  EXPECT_EQ(hitIndicatorDeviation(-995, 5), 0.0);
  EXPECT_EQ(hitIndicatorDeviation(-2.0 * most, 5), 0.0);
  EXPECT_EQ(hitIndicatorDeviation(0.5, 5), 0.0);
  EXPECT_DOUBLE_EQ(hitIndicatorDeviation(3.9, 5), std::sqrt(0.3));
  EXPECT_EQ(hitIndicatorVariance(-995, 5), 0.0);
  EXPECT_EQ(hitIndicatorVariance(-2.0 * most, 5), 0.0);
  // 3 of 5: 3 (5 - 3) / (5 * 4).
  EXPECT_DOUBLE_EQ(hitIndicatorVariance(3, 5), 0.3);
}

TEST(Accuracy, LossFileWeighsErrorsAndDoubts) {
  TempDir dir;
  dir.write("d.los", kLossFile);
  LossFunction loss(true, 2, dir.file("d.all"));
  MLSample<float>* train = OndrelTest::sampleOf(threeColumns(), testRows());
  MLSample<float>* test = OndrelTest::sampleOf(threeColumns(), testRows());
  ScriptedLearner learner(train, 1, &loss);
  script(learner);
  // Gaps 0.5, 0.5, 0.6 decide; the tie of x = 4 is doubt under 0.3.  Loss
  // 0 + 0 + 1 (y decided n) + 0.5 (doubt) = 1.5 over 4 rows; (int) 2.5
  // hits give the variance 2/3 - 4 (1/2)^2 / 3 = 1/3.
  std::unique_ptr<ClassificationResults> result(learner.getAccuracy(test, 0, nullptr));
  EXPECT_FLOAT_EQ(result->accuracy, 0.625f);
  EXPECT_FLOAT_EQ(result->deviation, static_cast<float>(std::sqrt(1.0 / 3)));
  EXPECT_EQ(result->doubts, 1.0f);
  EXPECT_EQ(cellsOf(*result->decisionCounts), (std::vector<float>{1, 1, 0, 0, 1, 1}));
  delete train;
  delete test;
}

TEST(Accuracy, CompletionSampleGivesTheHistogramDistance) {
  MLSample<float>* train = OndrelTest::sampleOf(threeColumns(), testRows());
  MLSample<float>* test = OndrelTest::sampleOf(threeColumns(), testRows());
  LossFunction loss(false, 2, "d.all");
  ScriptedLearner learner(train, 1, &loss);
  script(learner);
  // The test's true classes are 2 y and 2 n.  Completion: x = 1 and x = 2
  // decide y and n, the rest keep their class.
  struct Case {
    std::vector<std::vector<float>> rows;
    float distance;
    int decisions;  // rows whose class is decided
  };
  const std::vector<Case> cases = {
      // Completed y, n, n, n: sqrt((1/4 - 1/2)^2 + (3/4 - 1/2)^2).
      {{{1, 2, 0}, {2, 2, 0}, {3, 1, 0}, {2, 2, 1}}, 0.35355339f, 3},
      // Five rows against four: y, y, n, n, n; sqrt(0.1^2 + 0.1^2).
      {{{1, 2, 0}, {1, 2, 1}, {2, 2, 0}, {3, 1, 0}, {3, 1, 1}}, 0.14142136f, 3},
      // Nothing to decide, the same shares: distance 0.
      {{{1, 0, 0}, {4, 1, 0}}, 0.0f, 0},
  };
  for (const Case& c : cases) {
    MLSample<float>* completion = OndrelTest::sampleOf(threeColumns(), c.rows);
    std::unique_ptr<ClassificationResults> result;
    // The test rows are decided first, then the missing completion classes.
    int calls = callsMadeBy(kSeed, [&] { result.reset(learner.getAccuracy(test, 0, completion)); });
    EXPECT_NEAR(result->distance, c.distance, 1e-6) << c.rows.size();
    EXPECT_EQ(calls, 4 + c.decisions);
    EXPECT_EQ(rowsOf(completion), c.rows);
    delete completion;
  }
  for (auto* p : {train, test}) delete p;
}

TEST(Completion, KeepsPresentClassesAndDecidesMissingOnes) {
  TempDir dir;
  dir.write("d.los", kLossFile);
  LossFunction loss(true, 2, dir.file("d.all"));
  MLSample<float>* train = OndrelTest::sampleOf(threeColumns(), testRows());
  ScriptedLearner learner(train, 1, &loss);
  script(learner);
  // x = 4 ties: doubt under the threshold 0.3, kept as the code 2 in the
  // column but counted in no histogram entry.
  MLSample<float>* target =
      OndrelTest::sampleOf(threeColumns(), {{4, 2, 0}, {1, 1, 1}, {1, 2, 1}, {3, 2, 0}});
  std::unique_ptr<Container<float, list>> column(learner.completeMissing(target, 0));
  EXPECT_EQ(column->GetSeparator(), ',');
  EXPECT_EQ(OndrelTest::valuesOf(column.get()), (std::vector<float>{2, 1, 0, 1}));
  EXPECT_EQ(rowsOf(target),
            (std::vector<std::vector<float>>{{4, 2, 0}, {1, 1, 1}, {1, 2, 1}, {3, 2, 0}}));
  std::unique_ptr<int[]> histogram(learner.getInferedMissing(target, 0));
  EXPECT_EQ(histogram[0], 1);
  EXPECT_EQ(histogram[1], 2);

  // The same doubt inside an accuracy record: the distance compares the
  // three counted completions (1 y, 2 n) with the observed 2 y, 2 n.
  MLSample<float>* test = OndrelTest::sampleOf(threeColumns(), testRows());
  std::unique_ptr<ClassificationResults> result(learner.getAccuracy(test, 0, target));
  EXPECT_NEAR(result->distance, std::sqrt(2 * (1.0 / 6) * (1.0 / 6)), 1e-6);
  for (auto* p : {train, target, test}) delete p;
}

// --- the loss function ---------------------------------------------------------------

TEST(LossFunction, DefaultTableWithoutAFile) {
  TempDir dir;
  dir.write("d.los", "9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n9\n");
  // Flag off (even with a file), or flag on without a file.
  for (auto make : std::vector<std::function<LossFunction*()>>{
           [&] { return new LossFunction(false, 3, dir.file("d.all")); },
           [&] { return new LossFunction(true, 3, dir.file("e.all")); }}) {
    std::unique_ptr<LossFunction> loss(make());
    EXPECT_EQ(cellsOf(*loss->getLossTable()),
              (std::vector<float>{0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(loss->getDoubtThreshold(), 0.0f);
    EXPECT_EQ(loss->getLoss(2, 3), 1.0f);
  }
}

constexpr float kLargestReal = std::numeric_limits<float>::max();

TEST(LossFunction, FileIsReadByTheFirstTokenOfEachLine) {
  TempDir dir;
  struct Case {
    const char* bytes;
    std::vector<float> cells;
    float threshold;
  };
  const std::vector<Case> cases = {
      {kLossFile, {0, 1, 0.5f, 2, 0, 0.5f}, 0.3f},
      // Only the first token counts; the rest of the line may hold anything.
      {"0\n1\n0.5 7\n2,9\n0 x\n3,-1\n0.25 nan\n", {0, 1, 0.5f, 2, 0, 3}, 0.25f},
      // Numbers as the C library reads them: exponents, a sign, a negative
      // zero; the doubt threshold may be negative (no row is ever doubt).
      {"0\n1e0\n+.5\n2E+0\n-0\n5e-1\n-0.25\n", {0, 1, 0.5f, 2, 0, 0.5f}, -0.25f},
      // Carriage returns and tabs end tokens too.
      {"0\r\n1\t5\r\n0.5\r\n2\r\n0\r\n0.5\r\n0.1\r\n", {0, 1, 0.5f, 2, 0, 0.5f}, 0.1f},
      // A last line without a line feed is read and counted.
      {"0\n1\n0.5\n2\n0\n0.5\n0.4", {0, 1, 0.5f, 2, 0, 0.5f}, 0.4f},
      // Empty lines at the end do not count.
      {"0\n1\n0.5\n2\n0\n0.5\n0.3\n\n\r\n\n", {0, 1, 0.5f, 2, 0, 0.5f}, 0.3f},
      // The largest single-precision real, written as it usually is
      // (3.4028235e38, a little above it) and a little below it: the same
      // real.
      {"3.4028235e38\n3.4028234e38\n0\n0\n3.4028234e38\n3.4028235e38\n-3.4028235e38\n",
       {kLargestReal, kLargestReal, 0, 0, kLargestReal, kLargestReal}, -kLargestReal},
  };
  for (const Case& c : cases) {
    dir.write("d.los", c.bytes);
    LossFunction loss(true, 2, dir.file("d.all"));
    EXPECT_EQ(cellsOf(*loss.getLossTable()), c.cells) << c.bytes;
    EXPECT_EQ(loss.getDoubtThreshold(), c.threshold) << c.bytes;
  }
}

TEST(LossFunction, WrongNumberOfLinesEndsTheRun) {
  TempDir dir;
  struct Case {
    const char* bytes;
    int classes;
    std::string count;  // after "Error in LossFunction, file <file> has "
  };
  const std::string need2 = "2 classes need 7: for each class, the loss of deciding each "
                            "class and the loss of doubt, then the doubt threshold\n";
  const std::vector<Case> table = {
      {"0\n1\n0.5\n2\n0\n0.5\n", 2, "6 lines and " + need2},             // threshold missing
      {"0\n1\n0.5\n2\n0\n0.5\n0.3\n1\n", 2, "8 lines and " + need2},     // one line too many
      // The whole file is read: an empty line inside it counts, and so
      // does every line after it.
      {"0\n1\n0.5\n\n2\n0\n0.5\n0.3\n", 2, "8 lines and " + need2},
      {"0\n1\n0.5\n2\n0\n0.5\n0.3\n\nanything\n", 2, "9 lines and " + need2},
      {"\n\n", 2, "0 lines and " + need2},
      {"0\n", 1,
       "1 line and 1 class needs 3: for each class, the loss of deciding each class and the "
       "loss of doubt, then the doubt threshold\n"},
  };
  std::vector<OndrelTest::ExitCase> cases;
  for (const Case& c : table) {
    std::string name = std::string("d") + std::to_string(cases.size());
    std::string file = dir.write(name + ".los", c.bytes);
    std::string data = dir.file(name + ".all");
    const int classes = c.classes;
    cases.push_back({c.bytes, [data, classes] { LossFunction loss(true, classes, data); },
                     "Error in LossFunction, file " + file + " has " + c.count, 1});
  }
  dir.write("e.los", "");
  std::string empty = dir.file("e.los");
  cases.push_back({"empty file",
                   [&dir] { LossFunction loss(true, 2, dir.file("e.all")); },
                   "\nFile " + empty + " does not have data.\n", 1});
  expectExits(cases);
}

TEST(LossFunction, CellThatIsNoFiniteNumberOrANegativeLossEndsTheRun) {
  TempDir dir;
  struct Case {
    const char* bytes;
    std::string message;  // after "Error in LossFunction, file <file>, "
  };
  const std::vector<Case> table = {
      {"x\nx\nx\nx\nx\nx\nx\n",
       "line 1, the loss of deciding class 0 for a row of class 0: \"x\" is not a finite number"},
      {"0\nnan\n1\n1\n0\n1\n0\n",
       "line 2, the loss of deciding class 1 for a row of class 0: \"nan\" is not a finite number"},
      // Beyond the largest single-precision real, though a double holds it.
      {"0\n1\n1e39\n1\n0\n1\n0\n",
       "line 3, the loss of doubt for a row of class 0: \"1e39\" is not a finite number"},
      {"0\n1\n1\n-1\n0\n1\n0\n",
       "line 4, the loss of deciding class 0 for a row of class 1: \"-1\" is negative"},
      {"0\n1\n1\n1\n0.5x\n1\n0\n",
       "line 5, the loss of deciding class 1 for a row of class 1: \"0.5x\" is not a finite number"},
      // A line that begins with a blank has an empty first token, and so has
      // an empty line before the last.
      {"0\n1\n1\n1\n0\n 1\n0\n",
       "line 6, the loss of doubt for a row of class 1: \"\" (an empty value) is not a finite "
       "number"},
      {"0\n\n0.5\n1\n0\n0.5\n0.1\n",
       "line 2, the loss of deciding class 1 for a row of class 0: \"\" (an empty value) is not "
       "a finite number"},
      {"0\n1\n1\n1\n0\n1\n-inf\n", "line 7, the doubt threshold: \"-inf\" is not a finite number"},
      {"0\n1\n1\n1\n0\n1\nhalf\n", "line 7, the doubt threshold: \"half\" is not a finite number"},
      // Numbers are written in decimal, as in the data and positions files.
      {"0x10\n1\n1\n1\n0\n1\n0\n",
       "line 1, the loss of deciding class 0 for a row of class 0: \"0x10\" is not a finite "
       "number"},
      {"0\n1\n1\n1\n0x1p3\n1\n0\n",
       "line 5, the loss of deciding class 1 for a row of class 1: \"0x1p3\" is not a finite "
       "number"},
      {"0\n1\n1\n1\n0\n1\n0X1\n", "line 7, the doubt threshold: \"0X1\" is not a finite number"},
      // Beyond what rounds to the largest single-precision real.
      {"0\n1\n3.4028236e38\n1\n0\n1\n0\n",
       "line 3, the loss of doubt for a row of class 0: \"3.4028236e38\" is not a finite number"},
  };
  std::vector<OndrelTest::ExitCase> cases;
  for (const Case& c : table) {
    std::string name = std::string("d") + std::to_string(cases.size());
    std::string file = dir.write(name + ".los", c.bytes);
    std::string data = dir.file(name + ".all");
    cases.push_back({c.bytes, [data] { LossFunction loss(true, 2, data); },
                     "Error in LossFunction, file " + file + ", " + c.message + "\n", 1});
  }
  expectExits(cases);
}

// --- records ------------------------------------------------------------------------------

namespace {

BidimensionalTable<float>* table2x3(std::vector<float> cells) {
  auto* t = new BidimensionalTable<float>(2, 3);
  for (int k = 0; k < 6; ++k) t->setValue(k, cells[static_cast<std::size_t>(k)]);
  return t;
}

}  // namespace

TEST(ClassificationResults, MeanOfRecordsFieldByField) {
  ClassificationResults a({0.5f, 0.1f, 1, -1, table2x3({1, 2, 3, 4, 5, 6}), 2});
  ClassificationResults b({0.6f, 0.2f, 0, 0.5f, nullptr, 2});
  ClassificationResults c({0.7f, 0.3f, 2, 0.25f, table2x3({3, 0, 0, 2, 1, 0}), 2});
  ClassificationResults* records[] = {&a, &b, &c};
  ClassificationFinalResults mean;
  EXPECT_EQ(mean.decisionCounts, nullptr);
  EXPECT_EQ(mean.classCount, 0);
  mean.GetMean(records, 3);
  EXPECT_FLOAT_EQ(mean.accuracy, 0.6f);
  EXPECT_FLOAT_EQ(mean.deviation, 0.2f);
  EXPECT_FLOAT_EQ(mean.doubts, 1.0f);
  EXPECT_FLOAT_EQ(mean.distance, -0.25f / 3);
  EXPECT_EQ(mean.classCount, 2);
  ASSERT_NE(mean.decisionCounts, nullptr);
  // The record without a table counts zeros.
  std::vector<float> cells = cellsOf(*mean.decisionCounts);
  std::vector<float> expected = {4.0f / 3, 2.0f / 3, 1, 2, 2, 2};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(cells[k], expected[k]) << k;

  // Copies own their tables.
  ClassificationResults copy(mean);
  EXPECT_NE(copy.decisionCounts, mean.decisionCounts);
  EXPECT_EQ(cellsOf(*copy.decisionCounts), cells);
  std::ostringstream out;
  out << copy;
  EXPECT_EQ(out.str(), "");
}

TEST(ClassificationResults, MeanRefusesRecordsOfOtherClassCounts) {
  ClassificationResults a({0.5f, 0, 0, -1, table2x3({1, 0, 0, 0, 1, 0}), 2});
  ClassificationResults b({0.5f, 0, 0, -1, nullptr, 3});
  auto* big = new BidimensionalTable<float>(3, 4);
  ClassificationResults c({0.5f, 0, 0, -1, big, 3});
  for (ClassificationResults* other : {&b, &c}) {
    ClassificationResults* records[] = {&a, other};
    ClassificationResults mean;
    try {
      mean.GetMean(records, 2);
      ADD_FAILURE() << "no BadFormat";
    } catch (BadFormat& e) {
      EXPECT_EQ(e.name(), "ClassificationResults::GetMean");
    }
  }
  expectExits({{"field 7",
                [&] {
                  ClassificationResults* records[] = {&a};
                  ClassificationResults mean;
                  mean.GetMean(records, 1, 7);
                },
                "\nTrying to access position: 0 at ClassificationResults::GetMean but there are "
                "only 5 positions [0:4].\n",
                1}});
}

TEST(BriselDistances, NormalisedHistogramsWhateverTheirTotals) {
  struct Case {
    std::vector<int> inferred;
    std::vector<int> observed;
    float distance;
  };
  const std::vector<Case> cases = {
      {{2, 2}, {1, 3}, 0.35355339f},
      {{2, 3}, {2, 2}, 0.14142136f},
      {{4, 0}, {1, 1}, 0.70710678f},
      {{3, 0, 1}, {6, 0, 2}, 0.0f},
      {{0, 0}, {1, 1}, -1.0f},  // nothing completed: not measured
      {{1, 1}, {0, 0}, -1.0f},
  };
  for (const Case& c : cases) {
    BriselDistances d;
    EXPECT_EQ(d.inferredHistogram, nullptr);
    EXPECT_NEAR(d.getEuclideanDistance(c.inferred.data(), c.observed.data(),
                                       static_cast<int>(c.inferred.size())),
                c.distance, 1e-7)
        << ::testing::PrintToString(c.inferred) << " " << ::testing::PrintToString(c.observed);
  }
}

TEST(CompleteMissing, HoldsADeepCopyOfTheRows) {
  MLSample<float>* s = OndrelTest::sampleOf(threeColumns(), {{1, 0, 0}, {2, 2, 1}});
  CompleteMissing copy(s->getSample());
  s->getSample()->GetFirstElement()->changeElementAtPos(9, 0);
  ASSERT_EQ(copy.getSample()->GetSize(), 2);
  EXPECT_EQ(copy.getSample()->GetFirstElement()->GetElement(0), 1.0f);
  EXPECT_NE(copy.getSample()->GetFirstElement(), s->getSample()->GetFirstElement());
  delete s;
}
