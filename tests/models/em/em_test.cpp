// The EM classifier: the random start, the expectation and maximisation
// steps cell by cell, the number of iterations, the scores and the row
// without weight, and its failures.
#include "models/em/em.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "models/learner_fixture.h"
#include "support/child.h"

using namespace Ondrel;
using OndrelTest::continuousAttribute;
using OndrelTest::discreteAttribute;
using OndrelTest::randSequence;
using OndrelTest::schemaOf;
using OndrelTest::uniformOf;

namespace {

constexpr unsigned kSeed = 24226616;

std::vector<double> cellsOf(const VarsTable<double>* t) {
  return std::vector<double>(t->getCells(), t->getCells() + t->getSize());
}

// A (values a0, a1) and the class C (c0, c1, c2): cell index 3 A + C.
// Complete rows (0, 0) twice, (1, 2), (1, 1); then (?, 2) and (1, ?).
MLSample<float>* twoAttributes(bool withMissing) {
  std::vector<std::vector<float>> rows = {{0, 0}, {0, 0}, {1, 2}, {1, 1}};
  if (withMissing) {
    rows.push_back({2, 2});
    rows.push_back({1, 3});
  }
  return OndrelTest::sampleOf(
      schemaOf({discreteAttribute("A", {"a0", "a1"}), discreteAttribute("C", {"c0", "c1", "c2"})}),
      rows);
}

// The random start drawn from the generator seeded with kSeed.
std::vector<double> startOf(MLSample<float>* s) {
  EMClassifier<int> em;
  em.set(s, 0);
  em.setFrequencies();
  std::srand(kSeed);
  em.setMLEstimations();
  return cellsOf(em.getEstimate());
}

// One iteration over the fixture with missing values, from estimate e:
// the frequencies, then (?, 2) shared between (0, 2) and (1, 2), then
// (1, ?) shared among (1, 0), (1, 1) and (1, 2), in row order.
std::vector<double> iterate(const std::vector<double>& e) {
  std::vector<double> x = {2.0 / 6, 0, 0, 0, 1.0 / 6, 1.0 / 6};
  const double d1 = e[2] + e[5];
  x[2] = x[2] + e[2] / d1;
  x[5] = x[5] + e[5] / d1;
  const double d2 = e[3] + e[4] + e[5];
  x[3] = x[3] + e[3] / d2;
  x[4] = x[4] + e[4] / d2;
  x[5] = x[5] + e[5] / d2;
  return x;
}

void expectCells(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << i;
}

}  // namespace

TEST(EM, RandomStartFillsAllButTheLastCellWithRandomProbabilities) {
  // One attribute of three values: cells p0, p1 and p0 + p1, where
  // p0 = 2 u0 / 3 and p1 = 2 (1 - p0) u1 / 2.
  MLSample<float>* s = OndrelTest::sampleOf(schemaOf({discreteAttribute("C", {"x", "y", "z"})}),
                                            {{0}, {1}});
  const std::vector<int> r = randSequence(kSeed, 2);
  const double p0 = 2 * (1 - 0.0) * uniformOf(r[0]) / 3;
  const double p1 = 2 * (1 - p0) * uniformOf(r[1]) / 2;
  std::vector<double> start = startOf(s);
  EXPECT_EQ(start, (std::vector<double>{p0, p1, p0 + p1}));
  EMClassifier<int> em;
  em.set(s, 0);
  em.setFrequencies();
  EXPECT_EQ(OndrelTest::callsMadeBy(kSeed, [&] { em.setMLEstimations(); }), 2);
  delete s;
}

TEST(EM, IterationsShareIncompleteRowsByTheEstimate) {
  MLSample<float>* s = twoAttributes(true);
  const std::vector<double> e0 = startOf(s);
  ASSERT_EQ(e0.size(), 6u);
  LossFunction loss(false, 3, "d.all");
  const std::vector<double> e1 = iterate(e0);
  const std::vector<double> e2 = iterate(e1);
  // The last iteration number 0 runs one iteration, 1 runs two.
  for (int depth : {0, 1}) {
    std::srand(kSeed);
    EMClassifier<int> em(s, 1, nullptr, VerbosityClass(), &loss, depth);
    EXPECT_EQ(em.getMaxDepth(), depth);
    expectCells(cellsOf(em.getFrequencyTable()), {2.0 / 6, 0, 0, 0, 1.0 / 6, 1.0 / 6});
    expectCells(cellsOf(em.getEstimate()), depth == 0 ? e1 : e2);
    expectCells(cellsOf(em.getExpectation()), depth == 0 ? e1 : e2);
    // Every row of the given sample is in the discrete view, also the one
    // whose class is missing; the learner's own copy drops it.
    EXPECT_EQ(em.getDiscreteSample()->getSize(), 6);
    EXPECT_EQ(em.GetSample()->getSize(), 5);
  }
  delete s;
}

TEST(EM, CompleteRowsGiveTheFrequencyTable) {
  MLSample<float>* s = twoAttributes(false);
  LossFunction loss(false, 3, "d.all");
  EMClassifier<int> em(s, 1, nullptr, VerbosityClass(), &loss, 20);
  expectCells(cellsOf(em.getEstimate()), {2.0 / 6, 0, 0, 0, 1.0 / 6, 1.0 / 6});
  delete s;
}

TEST(EM, ScoresAreTheEstimateAtEachClass) {
  MLSample<float>* s = twoAttributes(true);
  LossFunction loss(false, 3, "d.all");
  std::srand(kSeed);
  EMClassifier<int> em(s, 1, nullptr, VerbosityClass(), &loss, 2);
  const std::vector<double> e = cellsOf(em.getEstimate());
  auto scores = [&](std::vector<float> values) {
    Row<float> row(values);
    std::unique_ptr<double[]> p(em.GetClassFrequencies(&row));
    return std::vector<double>(p.get(), p.get() + 3);
  };
  EXPECT_EQ(scores({1}), (std::vector<double>{e[3], e[4], e[5]}));
  // A missing A sums over its values.
  EXPECT_EQ(scores({2}), (std::vector<double>{e[0] + e[3], e[1] + e[4], e[2] + e[5]}));
  delete s;
}

TEST(EM, ARowWithoutWeightScoresEveryClassAlike) {
  // Only complete rows, none with A = a1: the estimate has no weight there.
  MLSample<float>* s = OndrelTest::sampleOf(
      schemaOf({discreteAttribute("A", {"a0", "a1"}), discreteAttribute("C", {"c0", "c1", "c2"})}),
      {{0, 0}, {0, 1}});
  LossFunction loss(false, 3, "d.all");
  EMClassifier<int> em(s, 1, nullptr, VerbosityClass(), &loss, 0);
  Row<float> row(std::vector<float>{1});
  std::unique_ptr<double[]> p(em.GetClassFrequencies(&row));
  EXPECT_EQ(std::vector<double>(p.get(), p.get() + 3), (std::vector<double>{1, 1, 1}));
  // The decision is the tie-break's: one number, no ZeroValue.
  const std::vector<int> r = randSequence(kSeed, 1);
  std::srand(kSeed);
  EXPECT_EQ(em.getDecision(&row, 0), r[0] % 3);
  delete s;
}

TEST(EM, Failures) {
  // A row whose every value is missing cannot be shared.
  MLSample<float>* s = OndrelTest::sampleOf(
      schemaOf({discreteAttribute("A", {"a0", "a1"}), discreteAttribute("C", {"c0", "c1"})}),
      {{0, 0}, {2, 2}});
  EMClassifier<int> em;
  em.set(s, 0);
  em.setFrequencies();
  em.setMLEstimations();
  EXPECT_THROW(em.setExpectation(), MissingValue);
  delete s;

  OndrelTest::expectExits(
      {// Without a complete row there is nothing to count.
       {"no complete row",
        [] {
          MLSample<float>* none = OndrelTest::sampleOf(
              schemaOf({discreteAttribute("A", {"a0", "a1"}), discreteAttribute("C", {"c0", "c1"})}),
              {{2, 0}, {0, 2}});
          LossFunction loss(false, 2, "d.all");
          EMClassifier<int> em(none, 1, nullptr, VerbosityClass(), &loss, 20);
        },
        "Error when building probability table for vars 0,1. There are not any complete "
        "individual\n",
        1},
       // A joint table too large to hold ends the run before any counting.
       {"ten attributes of 10 values",
        [] {
          auto* schema = new ListOfAttributes();
          for (int j = 0; j < 10; ++j) {
            Attribute a = discreteAttribute("a" + std::to_string(j),
                                            {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
            schema->insertElement(&a);
          }
          MLSample<float>* big = OndrelTest::sampleOf(schema, {std::vector<float>(10, 0)});
          LossFunction loss(false, 10, "d.all");
          EMClassifier<int> em(big, 9, nullptr, VerbosityClass(), &loss, 20);
        },
        "Error in MultidimensionalTable::setSize, a table with dimensions "
        "(10,10,10,10,10,10,10,10,10,10) cannot be held: its number of cells is negative or "
        "larger than 2147483647\n",
        1}});

  // A continuous attribute has no discrete view.
  MLSample<float>* c = OndrelTest::sampleOf(
      schemaOf({continuousAttribute("x"), discreteAttribute("C", {"c0", "c1"})}), {{0.5f, 0}});
  LossFunction loss(false, 2, "d.all");
  EXPECT_THROW(EMClassifier<int>(c, 1, nullptr, VerbosityClass(), &loss, 20), NonDiscrete);
  delete c;
}
