#include "probability/measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "support/child.h"
#include "support/variant.h"
#include "tables_fixture.h"

namespace {

using Ondrel::BayesScore;
using Ondrel::bayesMaximumLikelihood;
using Ondrel::bayesUniform;
using Ondrel::Correlation;
using Ondrel::DependenceMeasure;
using Ondrel::EmpiricalRisk;
using Ondrel::Entropy;
using Ondrel::InformationGain;
using Ondrel::intList;
using Ondrel::ListOfAttributes;
using Ondrel::MDL;
using Ondrel::MeasureType;
using Ondrel::MLEst;
using Ondrel::MLSample;
using Ondrel::Row;
using Ondrel::Sample;
using Ondrel::SymmetricalUncertainty;
using Ondrel::VerbosityClass;
using OndrelTest::categoricalSchema;
using OndrelTest::expectExits;
using OndrelTest::ints;

// A learning sample of codes over categorical attributes with the given
// numbers of values.
std::unique_ptr<MLSample<int>> codes(std::vector<int> valueCounts,
                                     std::vector<std::vector<int>> rows) {
  auto schema = categoricalSchema(std::move(valueCounts));
  auto sample = OndrelTest::sampleOf(std::move(rows));
  return std::make_unique<MLSample<int>>("d.all", "d.pos", sample.release(), VerbosityClass(),
                                         schema.release());
}

double h2(double p) { return -(p * std::log2(p) + (1 - p) * std::log2(1 - p)); }

// x (0) and y (1), two values each:  (0,0) (0,0) (1,0) (1,1), and a row
// with x missing and one with y missing, which the counts of both leave
// out.  H(x) over the five rows with x (2 zeros, 3 ones) = h2(3/5); H(x |
// y) over the four complete rows = 3/4 h2(1/3).
std::unique_ptr<MLSample<int>> xy() {
  return codes({2, 2}, {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 2}});
}

// The score of the tables, without the count from the column codes.
long double byTables(DependenceMeasure<int>& m, MLSample<int>* s, intList* v, intList* c) {
  return m.DependenceMeasure<int>::getMeasure(s, v, c);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(long double a, long double b) {
  double x = static_cast<double>(a), y = static_cast<double>(b);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// ---------------------------------------------------------------------------
// Entropy, log-likelihood and description length against hand counts.

TEST(Measures, EntropyAndMutualInformationByHand) {
  auto s = xy();
  auto x = ints({0}), y = ints({1});
  EXPECT_FLOAT_EQ(s->getEntropy(x.get(), nullptr), static_cast<float>(h2(3.0 / 5)));
  EXPECT_FLOAT_EQ(s->getEntropy(x.get(), y.get()), static_cast<float>(0.75 * h2(1.0 / 3)));
  EXPECT_EQ(s->getMutualInformation(x.get(), y.get(), nullptr),
            s->getEntropy(x.get(), nullptr) - s->getEntropy(x.get(), y.get()));
  // The codes 2 (description length) and 3 give the entropy.
  EXPECT_EQ(s->getMeasure(Ondrel::measureMDL, x.get(), y.get()), s->getEntropy(x.get(), y.get()));

  // A constant class has entropy 0, and stays at 0 given anything.
  auto constant = codes({2, 3}, {{1, 0}, {1, 1}, {1, 2}, {1, 2}});
  EXPECT_EQ(constant->getEntropy(x.get(), nullptr), 0.0f);
  EXPECT_EQ(constant->getEntropy(x.get(), y.get()), 0.0f);

  // Conditional mutual information: z (2) is a copy of y, so nothing is
  // left for y to tell about x once z is known.
  auto xyz = codes({2, 2, 2}, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}, {1, 1, 1}});
  auto z = ints({2});
  EXPECT_EQ(xyz->getMutualInformation(x.get(), y.get(), z.get()), 0.0f);
  EXPECT_FLOAT_EQ(xyz->getMutualInformation(x.get(), y.get(), nullptr),
                  static_cast<float>(1 - h2(1.0 / 3)));
}

TEST(Measures, LogLikelihoodAndDescriptionLength) {
  auto s = xy();
  auto x = ints({0}), y = ints({1});
  // Four complete rows: n(x, y) = 2, 1 | 1, 0 for y = 0 | 1 ... in cells
  // (x, y): (0,0) 2/3, (0,1) 0/1, (1,0) 1/3, (1,1) 1/1.
  const double L = 2 * std::log2(2.0 / 3) + std::log2(1.0 / 3);
  MLEst<int> likelihood(bayesMaximumLikelihood, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(likelihood.getMeasure(s.get(), x.get(), y.get())), L);
  // q = 2 parent values, r = 2: k = 1 * 2 + 1 = 3 free parameters.
  MDL<int> length(bayesMaximumLikelihood, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(length.getMeasure(s.get(), x.get(), y.get())),
                   -L + std::log2(4.0) / 2 * 3);
  // Without parents: k = 1; five rows with x, 2 zeros and 3 ones.
  const double alone = 2 * std::log2(2.0 / 5) + 3 * std::log2(3.0 / 5);
  EXPECT_DOUBLE_EQ(static_cast<double>(length.getMeasure(s.get(), x.get(), nullptr)),
                   -alone + std::log2(5.0) / 2);

  // With a uniform prior of weight 4 over the 2 x 2 cells the conditional
  // cells are (n + 1) / (n(y) + 2): 3/5, 1/3, 2/5, 2/3.
  MLEst<int> smoothed(bayesUniform, 4);
  // The numerators after the prior are 3, 1, 2, 2 over N = 4 rows.
  const double withPrior = 4 * ((3.0 / 4) * std::log2(3.0 / 5) + (1.0 / 4) * std::log2(1.0 / 3) +
                                (2.0 / 4) * std::log2(2.0 / 5) + (2.0 / 4) * std::log2(2.0 / 3));
  EXPECT_DOUBLE_EQ(static_cast<double>(smoothed.getMeasure(s.get(), x.get(), y.get())),
                   withPrior);
}

TEST(Measures, EarlyBuildScoresTheCountsWithoutThePrior) {
  // Four complete rows: cells (x, y) 2/3, 0/1, 1/3, 1/1.  Pravik adds the
  // uniform prior of weight 4 (one count per cell): 3/5, 1/3, 2/5, 2/3;
  // the early build scores the plain counts whatever the estimator.
  auto s = xy();
  auto x = ints({0}), y = ints({1});
  const double L = 2 * std::log2(2.0 / 3) + std::log2(1.0 / 3);
  const double withPrior = 4 * ((3.0 / 4) * std::log2(3.0 / 5) + (1.0 / 4) * std::log2(1.0 / 3) +
                                (2.0 / 4) * std::log2(2.0 / 5) + (2.0 / 4) * std::log2(2.0 / 3));
  auto score = [&](DependenceMeasure<int>&& m) {
    return static_cast<double>(m.getMeasure(s.get(), x.get(), y.get()));
  };
  // q = 2 parent values, r = 2: 3 free parameters.
  const double penalty = std::log2(4.0) / 2 * 3;
  EXPECT_DOUBLE_EQ(score(MLEst<int>(bayesUniform, 4)), withPrior);
  EXPECT_DOUBLE_EQ(score(Entropy<int>(bayesUniform, 4)), -withPrior / 4);
  EXPECT_DOUBLE_EQ(score(MDL<int>(bayesUniform, 4)), -withPrior + penalty);
  OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
  EXPECT_DOUBLE_EQ(score(MLEst<int>(bayesUniform, 4)), L);
  // The conditional entropy in bits of x given y: 3/4 h2(1/3).
  EXPECT_DOUBLE_EQ(score(Entropy<int>(bayesUniform, 4)), 0.75 * h2(1.0 / 3));
  EXPECT_DOUBLE_EQ(score(MDL<int>(bayesUniform, 4)), -L + penalty);
}

// ---------------------------------------------------------------------------
// The count from the column codes gives what the tables give.

TEST(Measures, CountFromColumnCodesMatchesTables) {
  std::srand(7);
  auto randomSample = [](int attributes, int rows, std::vector<int>* counts) {
    counts->clear();
    for (int a = 0; a < attributes; a++) counts->push_back(2 + std::rand() % 4);
    std::vector<std::vector<int>> data;
    for (int r = 0; r < rows; r++) {
      std::vector<int> row;
      for (int a = 0; a < attributes; a++) {
        const int v = (*counts)[static_cast<std::size_t>(a)];
        // About one value in twelve missing.
        row.push_back(std::rand() % 12 == 0 ? v : std::rand() % v);
      }
      data.push_back(row);
    }
    return codes(*counts, data);
  };
  std::vector<int> counts;
  for (int round = 0; round < 40; round++) {
    auto s = randomSample(5, 5 + std::rand() % 200, &counts);
    Entropy<int> entropy(bayesMaximumLikelihood, 0);
    for (int trial = 0; trial < 20; trial++) {
      // Distinct variables in a random order: v, then up to two given ones,
      // then y.
      std::vector<int> order{0, 1, 2, 3, 4};
      for (int i = 4; i > 0; i--) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(std::rand() % (i + 1))]);
      auto v = ints({order[0]});
      auto c = std::make_unique<intList>(',');
      const int given = std::rand() % 3;
      for (int k = 0; k < given; k++) c->insertElement(order[static_cast<std::size_t>(1 + k)]);
      const long double fast = entropy.getMeasure(s.get(), v.get(), c.get());
      const long double slow = byTables(entropy, s.get(), v.get(), c.get());
      ASSERT_TRUE(sameBits(fast, slow)) << static_cast<double>(fast) << " " << static_cast<double>(slow);

      auto y = ints({order[4]});
      auto z = given == 0 ? nullptr : std::make_unique<intList>(*c, nullptr, nullptr);
      const float mi = s->getMutualInformation(v.get(), y.get(), z.get());
      auto yz = ints({y->GetFirstElement()});
      if (z)
        for (auto* n = z->GetFirst(); n != nullptr; n = n->next) yz->insertElement(n->element);
      const float expected = static_cast<float>(byTables(entropy, s.get(), v.get(), z.get())) -
                             static_cast<float>(byTables(entropy, s.get(), v.get(), yz.get()));
      ASSERT_TRUE(sameBits(mi, expected)) << mi << " " << expected;
    }
  }
}

// The batch of attribute 0 against `ys` gives, bit for bit, what
// getMutualInformation gives pair by pair.
template <typename S>
void expectBatchAsPairs(S& s, const std::vector<int>& ys, intList* given) {
  std::vector<float> batch = s.getMutualInformations(0, ys, given);
  ASSERT_EQ(batch.size(), ys.size());
  auto x = ints({0});
  for (std::size_t i = 0; i < ys.size(); i++) {
    auto y = ints({ys[i]});
    const float single = s.getMutualInformation(x.get(), y.get(), given);
    EXPECT_TRUE(sameBits(batch[i], single)) << "y " << ys[i] << ": " << batch[i] << " " << single;
  }
}

TEST(Measures, MutualInformationsOfOneAttributeAgainstMany) {
  // The batch gives, bit for bit, what getMutualInformation gives pair by
  // pair: the counted columns, the conditioning attribute named again, a
  // column of 300 values (counted by the tables), no conditioning at all,
  // and no attribute to pair with.
  std::srand(11);
  std::vector<int> counts{3, 2, 4, 300, 3, 2};
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < 150; r++) {
    std::vector<int> row;
    for (int v : counts) row.push_back(std::rand() % 10 == 0 ? v : std::rand() % v);
    row[3] = row[3] == 300 ? 300 : 260 + std::rand() % 40;
    rows.push_back(row);
  }
  auto s = codes(counts, rows);
  auto z = ints({5});
  const std::vector<int> ys{1, 2, 3, 5, 4, 1};
  for (intList* given : {z.get(), static_cast<intList*>(nullptr)}) {
    expectBatchAsPairs(*s, ys, given);
  }
  EXPECT_TRUE(s->getMutualInformations(0, {}, z.get()).empty());
}

TEST(Measures, MutualInformationsOfSparseTables) {
  // Attributes of many values against few rows, as discretised columns
  // give them: most cells of the table hold one row or none.  Conditioned
  // on one attribute, on two and on none, with missing values everywhere.
  std::srand(13);
  std::vector<int> counts{60, 45, 6, 3, 90};
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < 220; r++) {
    std::vector<int> row;
    for (int v : counts) row.push_back(std::rand() % 25 == 0 ? v : std::rand() % v);
    rows.push_back(row);
  }
  auto s = codes(counts, rows);
  auto one = ints({2});
  auto two = ints({2, 3});
  const std::vector<int> ys{1, 4, 3};
  for (intList* given : {one.get(), two.get(), static_cast<intList*>(nullptr)}) {
    expectBatchAsPairs(*s, ys, given);
  }
}

TEST(Measures, ColumnCodesFollowTheRows) {
  auto s = xy();
  auto x = ints({0}), y = ints({1});
  const float before = s->getEntropy(x.get(), y.get());
  // A new row is seen.
  s->getSample()->adopt(new Row<int>(std::vector<int>{0, 1}));
  Entropy<int> entropy(bayesMaximumLikelihood, 0);
  const float added = s->getEntropy(x.get(), y.get());
  EXPECT_NE(added, before);
  EXPECT_EQ(added, static_cast<float>(byTables(entropy, s.get(), x.get(), y.get())));
  // So is a removed one.
  s->getSample()->removeNode(s->getSample()->GetFirst());
  EXPECT_EQ(s->getEntropy(x.get(), y.get()),
            static_cast<float>(byTables(entropy, s.get(), x.get(), y.get())));
  // A value changed inside a row is seen once the copies are dropped.
  (*s->getSample()->GetFirst()->element)[0] = 1;
  s->getSample()->forgetColumnCodes();
  EXPECT_EQ(s->getEntropy(x.get(), y.get()),
            static_cast<float>(byTables(entropy, s.get(), x.get(), y.get())));
  // A copy of the sample has the same measures.
  MLSample<int> copy(*s, nullptr, nullptr);
  EXPECT_EQ(copy.getEntropy(x.get(), y.get()), s->getEntropy(x.get(), y.get()));
}

// ---------------------------------------------------------------------------
// The other scores.

TEST(Measures, BayesianScore) {
  // x alone: 3 zeros and 1 one; prior weight 2 over 2 cells, so a(j) = 2 and
  // a(x) = 1: ln G(2) - ln G(6) + ln G(4) - ln G(1) + ln G(2) - ln G(1) =
  // ln(6 / 120).
  auto s = codes({2, 2}, {{0, 0}, {0, 1}, {0, 1}, {1, 0}});
  auto x = ints({0}), y = ints({1});
  BayesScore<int> bayes(bayesUniform, 2);
  EXPECT_NEAR(static_cast<double>(bayes.getMeasure(s.get(), x.get(), nullptr)), std::log(0.05),
              1e-12);
  EXPECT_FLOAT_EQ(s->getMeasureBasic(Ondrel::measureBayesScore, x.get(), nullptr, bayesUniform, 2),
                  static_cast<float>(std::log(0.05)));
  // Given y (prior weight 4 over 4 cells: a(j) = 2, a(x, j) = 1): y = 0 has
  // x = 0, 1 once each, y = 1 has x = 0 twice.
  const double given = (std::lgamma(2) - std::lgamma(4) + std::lgamma(2) + std::lgamma(2)) +
                       (std::lgamma(2) - std::lgamma(4) + std::lgamma(3) + std::lgamma(1));
  BayesScore<int> bayes4(bayesUniform, 4);
  EXPECT_NEAR(static_cast<double>(bayes4.getMeasure(s.get(), x.get(), y.get())), given, 1e-12);
  // Weight 0: ln G(0) on both sides, not a number.
  EXPECT_TRUE(std::isnan(s->getMeasure(Ondrel::measureBayesScore, x.get(), y.get())));
}

TEST(Measures, EmpiricalRiskWithAndWithoutParents) {
  // Given p: p = 0 holds x = 0, 0, 1 and p = 1 holds x = 1, 1, 0; the
  // largest counts are 2 and 2, each configuration holds 3 of 6 rows:
  // 2 * (3/6) / 6 twice = 1/3.  Alone: 3 of each, 3 * 1 / 6.
  auto s = codes({2, 2}, {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}});
  auto x = ints({0}), p = ints({1});
  EXPECT_FLOAT_EQ(s->getMeasure(Ondrel::measureERM, x.get(), p.get()), 1.0f / 3);
  EXPECT_FLOAT_EQ(s->getMeasure(Ondrel::measureERM, x.get(), nullptr), 0.5f);
  // Every code without a measure of its own is the empirical risk.
  EXPECT_FLOAT_EQ(s->getMeasure(Ondrel::measureCorrelation, x.get(), p.get()), 1.0f / 3);
  EXPECT_FLOAT_EQ(s->getMeasure(Ondrel::measureInformationGain, x.get(), p.get()), 1.0f / 3);
  // The prior weight given is dropped.
  EmpiricalRisk<int> risk(bayesUniform, 3);
  EXPECT_EQ(risk.getAlpha(), 0.0f);
}

TEST(Measures, SymmetricalUncertaintyAndInformationGain) {
  auto s = xy();
  auto x = ints({0}), y = ints({1});
  const double given = 0.75 * h2(1.0 / 3), alone = h2(3.0 / 5);
  EXPECT_FLOAT_EQ(
      s->getMeasureBasic(Ondrel::measureSymmetricalUncertainty, x.get(), y.get(), bayesMaximumLikelihood, 0),
      static_cast<float>((given - alone) / given));
  // x fully determined by y: H(x | y) = 0 divides.
  auto determined = codes({2, 2, 2}, {{0, 0, 1}, {1, 1, 1}, {0, 0, 1}});
  SymmetricalUncertainty<int> su(bayesMaximumLikelihood, 0);
  EXPECT_EQ(static_cast<double>(su.getMeasure(determined.get(), x.get(), y.get())),
            -std::numeric_limits<double>::infinity());
  auto constant = ints({2});
  EXPECT_TRUE(std::isnan(static_cast<double>(su.getMeasure(determined.get(), constant.get(), y.get()))));
  // The information gain reads the conditional table twice.
  EXPECT_EQ(s->getMeasureBasic(Ondrel::measureInformationGain, x.get(), y.get(), bayesMaximumLikelihood, 0),
            0.0f);
}

TEST(Measures, Better) {
  MLEst<int> ml(bayesMaximumLikelihood, 0);
  Entropy<int> entropy(bayesMaximumLikelihood, 0);
  MDL<int> mdl(bayesMaximumLikelihood, 0);
  EmpiricalRisk<int> risk(bayesMaximumLikelihood, 0);
  InformationGain<int> gain(bayesMaximumLikelihood, 0);
  SymmetricalUncertainty<int> su(bayesMaximumLikelihood, 0);
  BayesScore<int> bayes(bayesMaximumLikelihood, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (DependenceMeasure<int>* m : std::vector<DependenceMeasure<int>*>{&ml, &entropy, &mdl, &risk, &gain, &su}) {
    EXPECT_TRUE(m->better(1, 2));
    EXPECT_FALSE(m->better(2, 1));
    EXPECT_FALSE(m->better(2, 2));
    EXPECT_FALSE(m->better(nan, 2));
    EXPECT_FALSE(m->better(1, nan));
  }
  EXPECT_FALSE(bayes.better(1, 2));
  EXPECT_TRUE(bayes.better(2, 1));
  EXPECT_FALSE(bayes.better(2, 2));
  EXPECT_FALSE(bayes.better(nan, 1));
}

TEST(Measures, CorrelationMerit) {
  // Class 0; attributes 1 and 2, neither of which determines the class.
  auto s = codes({2, 2, 3}, {{0, 0, 0}, {0, 0, 1}, {1, 1, 2}, {1, 0, 1}, {0, 1, 0}, {1, 1, 2}});
  Correlation<int> merit(0, s.get(), bayesMaximumLikelihood, 0);
  SymmetricalUncertainty<int> su(bayesMaximumLikelihood, 0);
  auto c = ints({0}), a1 = ints({1}), a2 = ints({2});
  const double class1 = static_cast<double>(su.getMeasure(s.get(), c.get(), a1.get()));
  const double class2 = static_cast<double>(su.getMeasure(s.get(), c.get(), a2.get()));
  const double pair = static_cast<double>(su.getMeasure(s.get(), a1.get(), a2.get()));

  auto one = ints({1});
  EXPECT_EQ(merit.getMeasure(one.get()), static_cast<float>(class1) / std::sqrt(1.0f));
  EXPECT_EQ(merit.scoredPairs(), 1);
  auto both = ints({1, 2});
  float total = 0, sum = 0;
  total += class1;
  sum += pair;
  total += class2;
  EXPECT_EQ(merit.getMeasure(both.get()), total / std::sqrt(2 + sum));
  EXPECT_EQ(merit.scoredPairs(), 3);
  // Everything is in the cache now.
  merit.getMeasure(both.get());
  merit.getMeasure(one.get());
  EXPECT_EQ(merit.scoredPairs(), 3);
  EXPECT_TRUE(std::isnan(merit.getMeasure(nullptr, nullptr)));
}

// ---------------------------------------------------------------------------
// Messages.

MLSample<float>* realSample() {
  auto schema = categoricalSchema({2, 2});
  auto* rows = new Sample<float>();
  rows->adopt(new Row<float>(std::vector<float>{0, 1}));
  return new MLSample<float>("d.all", "d.pos", rows, VerbosityClass(), schema.release());
}

TEST(Measures, Messages) {
  expectExits({
      {"code 1 by code",
       [] {
         auto x = ints({0});
         xy()->getMeasure(Ondrel::measureSRM, x.get(), nullptr);
       },
       "Error in getMeasure: mSRM not implemented yet\n"},
      {"code 1 by measure object",
       [] {
         auto x = ints({0});
         xy()->getMeasureBasic(Ondrel::measureSRM, x.get(), nullptr, bayesMaximumLikelihood, 0);
       },
       "Error in getMeasure: mSRM not implemented yet\n"},
      {"code without a measure object",
       [] {
         auto x = ints({0});
         xy()->getMeasureBasic(Ondrel::measureCorrelation, x.get(), nullptr, bayesMaximumLikelihood,
                               0);
       },
       "Error in getMeasureBasic, no measure for code 5\n"},
      {"reals",
       [] {
         auto x = ints({0});
         std::unique_ptr<MLSample<float>>(realSample())->getMeasure(Ondrel::measureEntropy, x.get(), nullptr);
       },
       "Error in DependenceMeasure<T>::getMeasure, not implemented yet\n"},
      {"reals, symmetrical uncertainty",
       [] {
         auto x = ints({0});
         std::unique_ptr<MLSample<float>>(realSample())
             ->getMeasureBasic(Ondrel::measureSymmetricalUncertainty, x.get(), nullptr,
                               bayesMaximumLikelihood, 0);
       },
       "SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample, intList* varList, intList* "
       "conditionalVarList) not defined yet\n"},
      {"reals, linkage",
       [] {
         auto x = ints({0});
         Entropy<float> e(bayesMaximumLikelihood, 0);
         e.getLDMeasure(std::unique_ptr<MLSample<float>>(realSample()).get(), x.get(), nullptr);
       },
       "Error in DependenceMeasure<T>::getLDMeasure, not implemented yet\n"},
      {"reals, table score",
       [] {
         MDL<float> m(bayesMaximumLikelihood, 0);
         m.getMeasure(nullptr, nullptr);
       },
       "MDL<T>::getMeasure not defined yet\n"},
      {"no complete row, counted from the column codes",
       [] {
         auto s = codes({2, 2}, {{2, 0}, {0, 2}});
         auto x = ints({0}), y = ints({1});
         s->getEntropy(x.get(), y.get());
       },
       "Error when building probability table for vars 0,1. There are not any complete "
       "individual\n"},
      {"no complete row for the second entropy of a mutual information",
       [] {
         auto s = codes({2, 2, 2}, {{0, 2, 0}, {1, 2, 1}});
         auto x = ints({0}), y = ints({1}), z = ints({2});
         std::cout << "first";
         s->getMutualInformation(x.get(), y.get(), z.get());
       },
       "firstError when building probability table for vars 0,1,2. There are not any complete "
       "individual\n"},
      {"information gain of a table without parents",
       [] {
         auto x = ints({0});
         xy()->getMeasureBasic(Ondrel::measureInformationGain, x.get(), nullptr,
                               bayesMaximumLikelihood, 0);
       },
       "Error in InformationGain::getMeasure\n"},
  });
}

TEST(Measures, ContinuousAttributeIsNamed) {
  auto continuousSample = [] {
    auto schema = categoricalSchema({2});
    Ondrel::Attribute weight("weight", nullptr, Ondrel::continuous, 1, nullptr);
    schema->insertElement(&weight);
    auto rows = OndrelTest::sampleOf({{0, 1}, {1, 3}});
    return std::make_unique<MLSample<int>>("d.all", "d.pos", rows.release(), VerbosityClass(),
                                           schema.release());
  };
  expectExits({
      {"entropy",
       [&] {
         auto x = ints({0}), w = ints({1});
         continuousSample()->getEntropy(x.get(), w.get());
       },
       "\nError in DependenceMeasure<T>::getMeasure, attribute weight is continuous and has not "
       "been discretised\n"},
      {"mutual information",
       [&] {
         auto x = ints({0}), w = ints({1});
         continuousSample()->getMutualInformation(w.get(), x.get(), nullptr);
       },
       "\nError in DependenceMeasure<T>::getMeasure, attribute weight is continuous and has not "
       "been discretised\n"},
  });
}

}  // namespace
