#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "experiments/classifier_test.h"
#include "experiments/experiment_fixture.h"
#include "experiments/selection.h"
#include "models/networks/bn.h"
#include "models/classifier.h"

namespace {

using Ondrel::Container;
using Ondrel::list;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using Ondrel::Selection;
using OndrelTest::codedAttribute;
using OndrelTest::floats;
using OndrelTest::letters;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;
using OndrelTest::valuesOf;

constexpr float kMissing = 2;  // the missing code of an attribute of two values

// Columns a, b and the class.
MLSample<float>* twoAttributes(const std::vector<std::vector<float>>& rows) {
  return sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("class", 2)}),
      rows);
}

// The ReliefF weights of a sample for m rows and k neighbours, with the
// tables of naive Bayes under its default parameters (prior weight 2, the
// number of classes).
std::vector<double> weightsOf(MLSample<float>* sample, int classPosition, int m, int k) {
  LossFunction loss(false, 2, "d.all");
  Ondrel::NB learner(sample, classPosition, nullptr, {}, &loss);
  Selection selection(sample, classPosition, letters("a"));
  std::unique_ptr<double[]> weights(
      selection.getAttributesQualityUsingReliefF(m, k, classPosition, learner.getCPTs()));
  int n = sample->getListOfAttributes()->GetSize();
  return std::vector<double>(weights.get(), weights.get() + n);
}

// a is the class, b is not.  For each row, k = 1: its hit differs in b
// only, its miss in a only; every term is 1 / (1 * 4), the miss terms
// weighted by P(y) / (1 - P(cls)) = 0.5 / 0.5.
const std::vector<std::vector<float>> kPlain = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};

TEST(ReliefF, HandWorkedWeights) {
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  EXPECT_EQ(weightsOf(sample.get(), 2, 4, 1), (std::vector<double>{1.0, -1.0, 1.0}));
}

TEST(ReliefF, MissingValuesAreEstimatedAndTiesKept) {
  // Row 0 lacks b.  The tables of b given the class, with prior weight 2
  // over 4 cells: P(b | c) = (n(b, c) + 0.5) / (n(c) + 1) over the rows that
  // hold b: P(0 | 0) = 0.25, P(1 | 0) = 0.75, P(0 | 1) = P(1 | 1) = 0.5.
  // Worked row by row (k = 1, m = 4; ties at the first place are kept):
  //   row 0: hit row 1 (b: 1 - P(1 | 0) = 0.25, -0.25 / 4); misses rows 2
  //          and 3 at distance 1 (a: +1 / 8 each; b: 0.75 / 8 and 0.25 / 8);
  //   row 1: hit row 0 (b: 0.25, -0.25 / 4); miss row 3 (a: +1 / 4);
  //   row 2: hit row 3 (b: -1 / 4); miss row 0 (a: +1 / 4; b: 0.75 / 4);
  //   row 3: hit row 2 (b: -1 / 4); misses rows 0 and 1 (a: +1 / 8 each;
  //          b: 0.25 / 8 and 0).
  std::unique_ptr<MLSample<float>> sample(
      twoAttributes({{0, kMissing, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}}));
  EXPECT_EQ(weightsOf(sample.get(), 2, 4, 1), (std::vector<double>{1.0, -0.28125, 1.0}));
  // m = 2 samples rows 0 and 1 only, each term twice as large:
  // b: -0.125 + 0.1875 + 0.0625 - 0.125.
  EXPECT_EQ(weightsOf(sample.get(), 2, 2, 1), (std::vector<double>{1.0, 0.0, 1.0}));
}

TEST(ReliefF, NeighboursTiedWithTheKthAreKeptAndFartherOnesNot) {
  // Rows (a, b, class): (0, 0, 0), (0, 1, 1), (1, 0, 1), (1, 1, 1); k = 1,
  // m = 4.  P(0) = (2 * 1 + 2) / 12 = 1/3, so each miss term is weighted by
  // P(y) / (1 - P(cls)) = 1.  Distances count the differing attributes.
  //   row 0: no hit; misses rows 1 and 2 tie at 1, row 3 at 2 comes after
  //          the tie and is not a neighbour: a +1/8 (row 2), b +1/8 (row 1);
  //   row 1: hit row 3 (1 beats row 2's 2): a -1/4; miss row 0: b +1/4;
  //   row 2: hit row 3: b -1/4; miss row 0: a +1/4;
  //   row 3: hits rows 1 and 2 tie at 1: a -1/8, b -1/8; miss row 0 at 2:
  //          a +1/4, b +1/4.
  // a: 1/8 - 1/4 + 1/4 + 1/4 - 1/8 = 1/4, and b likewise.  (With row 3
  // among row 0's misses a and b would each be 1/6 + 1/8.)
  std::unique_ptr<MLSample<float>> sample(
      twoAttributes({{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}));
  std::vector<double> w = weightsOf(sample.get(), 2, 4, 1);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_NEAR(w[0], 0.25, 1e-12);
  EXPECT_NEAR(w[1], 0.25, 1e-12);
  EXPECT_EQ(w[2], 1.0);
  // k = 2, every term 1 / (|N| * 4):
  //   row 0: misses rows 1 and 2 (the 2 of row 3 is beyond the second
  //          place): a +1/8, b +1/8;
  //   row 1: hits rows 2 (2) and 3 (1): a -1/8 - 1/8, b -1/8; miss row 0:
  //          b +1/4;
  //   row 2: hits rows 1 (2) and 3 (1): a -1/8, b -1/8 - 1/8; miss row 0:
  //          a +1/4;
  //   row 3: hits rows 1 and 2: a -1/8, b -1/8; miss row 0: a +1/4, b +1/4.
  // a: (1 - 2 - 1 + 2 - 1 + 2) / 8 = 1/8, b likewise.
  w = weightsOf(sample.get(), 2, 4, 2);
  EXPECT_NEAR(w[0], 0.125, 1e-12);
  EXPECT_NEAR(w[1], 0.125, 1e-12);
}

TEST(ReliefF, MAboveTheRowsTakesEveryRowOnce) {
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  EXPECT_EQ(weightsOf(sample.get(), 2, 10, 1), (std::vector<double>{1.0, -1.0, 1.0}));
}

TEST(ReliefF, AClassAloneHasHitsOnly) {
  // One class present: row 0 has two hits at distance 1 (-1 / (2 * 3)
  // each), rows 1 and 2 hit each other at distance 0.
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("class", 2)}), {{0, 0}, {1, 0}, {1, 0}}));
  std::vector<double> w = weightsOf(sample.get(), 1, 3, 1);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_DOUBLE_EQ(w[0], -1.0 / 3);
  EXPECT_EQ(w[1], 1.0);
}

TEST(ReliefF, OrdinalDifferencesAreNormalised) {
  // An ordinal attribute of three values (range 2) and one row of each
  // class: each row's miss differs by 1 / 2, a term of (0.5 * 0.5 / 0.5) /
  // (1 * 2).
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({OndrelTest::discreteAttribute("a", {"low", "mid", "high"}, Ondrel::ordinal),
                codedAttribute("class", 2)}),
      {{0, 0}, {1, 1}}));
  EXPECT_EQ(weightsOf(sample.get(), 1, 2, 1), (std::vector<double>{0.5, 1.0}));
}

TEST(ReliefF, ClassAtPositionZeroComparesTheSameColumns) {
  // The columns of kPlain with the class moved first.
  std::vector<std::vector<float>> rows;
  for (const auto& r : kPlain) rows.push_back({r[2], r[0], r[1]});
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("class", 2), codedAttribute("a", 2), codedAttribute("b", 2)}),
      rows));
  EXPECT_EQ(weightsOf(sample.get(), 0, 4, 1), (std::vector<double>{1.0, 1.0, -1.0}));
}

TEST(ReliefF, SelectionKeepsTheAttributesAboveTheThreshold) {
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  LossFunction loss(false, 2, "d.all");
  struct Case {
    std::vector<float> parameters;
    std::vector<int> selection;
  };
  for (const Case& c : {
           Case{{}, {0, 2}},            // threshold 1 / sqrt(4)
           Case{{0, 1}, {0, 2}},        // m = all rows, k = 1
           Case{{1}, {}},               // m = 1: threshold 1, which no weight exceeds
           Case{{0, 1, -2}, {0, 1, 2}}  // below every weight
       }) {
    auto* list = new Container<float, Ondrel::list>(',');
    for (float p : c.parameters) list->Ondrel::list<float>::insertElement(p);
    std::unique_ptr<Container<float, Ondrel::list>> owned(list);
    Selection selection(sample.get(), 2, letters("a"));
    std::unique_ptr<Container<int, Ondrel::list>> result(
        selection.getSelection(Ondrel::selReliefF, Ondrel::algNaiveBayes, &loss, list, "",
                               nullptr));
    EXPECT_EQ(valuesOf(result.get()), c.selection) << c.parameters.size();
  }
}

TEST(ReliefF, AThresholdAboveOneKeepsTheClassInTheSplit) {
  std::unique_ptr<MLSample<float>> sample(twoAttributes(kPlain));
  LossFunction loss(false, 2, "d.all");
  Ondrel::ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0,
                              letters("a"), 2, &loss);
  std::unique_ptr<Container<float, list>> parameters(floats({0, 1, 2}));
  std::unique_ptr<Ondrel::ClassificationResults> record(
      test.getAveragedAccuracy(Ondrel::algNaiveBayes, Ondrel::discNone, nullptr, nullptr,
                               Ondrel::selReliefF, parameters.get(), "", 0));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(valuesOf(test.getSelection()), (std::vector<int>{2}));
  EXPECT_EQ(test.getCurrentClass(), 0);
}

}  // namespace
