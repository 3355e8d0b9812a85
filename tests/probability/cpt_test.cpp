/*
 * Exercises CPT, the table of a variable given its conditioning variables, and PriorTable, mostly
 * on small integer samples where a value equal to the attribute's number of values marks it
 * missing. Tables are compared as (numerator, denominator) pairs in row-major cell order, with the
 * last variable varying fastest. Tests count tables from rows, add priors and weights, build CPTs
 * from priors or from tables set by hand, add CPTs together, turn them into potentials, and print
 * them. Fatal cases go through expectExits, which expects each case to end the process with the
 * given output. The last part checks countedPotentials against convertToPotential bit for bit.
 */
#include "probability/cpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../data/files.h"
#include "data/ordered_schema.h"
#include "foundation/errors.h"
#include "support/child.h"
#include "tables_fixture.h"

namespace {

using Ondrel::BayesType;
using Ondrel::bayesMaximumLikelihood;
using Ondrel::bayesUniform;
using Ondrel::bayesUniformWithDistance;
using Ondrel::CPT;
using Ondrel::intList;
using Ondrel::ListOfAttributes;
using Ondrel::PriorTable;
using Ondrel::Prob;
using Ondrel::Sample;
using Ondrel::VarsTable;
using OndrelTest::categoricalSchema;
using OndrelTest::cellsOf;
using OndrelTest::expectExits;
using OndrelTest::fractions;
using OndrelTest::Fractions;
using OndrelTest::ints;
using OndrelTest::itemsOf;
using OndrelTest::sampleOf;

// x (attribute 0) and its parent (attribute 1), two values each; the rows
// (x, parent) = (0,1), (0,1), (1,0) and one with x missing.
std::unique_ptr<Sample<int>> xAndParent() { return sampleOf({{0, 1}, {0, 1}, {1, 0}, {2, 0}}); }

// Builds x (attribute 0) given its parent (attribute 1), both with 2 values; with withParent false
// it builds x alone with no conditioning list.
std::unique_ptr<CPT> cptOf(Sample<int>* sample, ListOfAttributes* schema, BayesType code,
                           float alpha, float w = 1, bool withParent = true) {
  auto v = withParent ? ints({0, 1}) : ints({0});
  auto c = ints({1});
  auto d = withParent ? ints({2, 2}) : ints({2});
  return std::make_unique<CPT>(sample, v.get(), withParent ? c.get() : nullptr, d.get(), code,
                               alpha, schema, w);
}

// ---------------------------------------------------------------------------
// Tables from a sample.

TEST(CPTFromSample, MaximumLikelihood) {
  auto schema = categoricalSchema({2, 2});
  auto sample = xAndParent();
  auto cpt = cptOf(sample.get(), schema.get(), bayesMaximumLikelihood, 0);
  // The marginal is over the parent. Parent 0 has one complete row, (1,0), and parent 1 has two;
  // the row with x missing is left out, so there are 3 in all.
  EXPECT_EQ(fractions(*cpt->getMarginals()), (Fractions{{1, 3}, {2, 3}}));
  EXPECT_EQ(itemsOf(cpt->getMarginals()->getVarList()), (std::vector<int>{1}));
  // Each numerator counts an (x, parent) pair and each denominator counts that parent: (0,1) is
  // seen in both rows with parent 1, which gives 2/2.
  EXPECT_EQ(fractions(*cpt->getConditionals()), (Fractions{{0, 1}, {2, 2}, {1, 1}, {0, 2}}));
  EXPECT_EQ(cpt->getProbabilityTable(), cpt->getConditionals());
  EXPECT_EQ(cpt->getSize(), 4);
  EXPECT_EQ(cpt->getDimension(), 2);
  EXPECT_EQ(cpt->getTotalSample(), 3);
  EXPECT_EQ(itemsOf(cpt->getDimensionList()), (std::vector<int>{2, 2}));
  // Index 2 is (x 1, parent 0) because the parent varies fastest; getPos goes the other way, so
  // (0,1) gives index 1.
  EXPECT_EQ(cpt->getPositions(2), (std::vector<int>{1, 0}));
  int coords[2] = {0, 1};
  EXPECT_EQ(cpt->getPos(coords), 1);
  EXPECT_EQ(cpt->getValue(1).getNumerator(), 2);
  // The cells of a conditional table add up to more than one: no sum.
  int anyX[2] = {2, 1};
  EXPECT_THROW(cpt->getValue(anyX), Ondrel::NonProb);

  // Without conditioning variables the joint table is read, and a missing
  // coordinate sums over its variable: x any value, parent 1.
  auto v = ints({0, 1});
  auto d = ints({2, 2});
  CPT whole(sample.get(), v.get(), nullptr, d.get(), bayesMaximumLikelihood, 0, schema.get(), 1);
  EXPECT_EQ(whole.getConditionals(), nullptr);
  // Parent 1 appears in 2 of the 3 complete rows, which gives 2/3 once x is summed out.
  EXPECT_EQ(whole.getValue(anyX).getNumerator(), 2);
  EXPECT_EQ(whole.getValue(anyX).getDenominator(), 3);
}

// The prior is added whenever the weight is not 0, whatever the code.
TEST(CPTFromSample, PriorFollowsTheWeightNotTheCode) {
  auto schema = categoricalSchema({2, 2});
  auto sample = xAndParent();
  // With weight 1 each joint numerator is 4n + 1, n its count. Each conditional denominator is its
  // parent column's sum: (0,1) is 4·2 + 1 = 9 over 9 + 1, and (0,0) is 1 over 1 + (4·1 + 1) = 6.
  const Fractions withPrior{{1, 6}, {9, 10}, {5, 6}, {1, 10}};
  const Fractions plain{{0, 1}, {2, 2}, {1, 1}, {0, 2}};
  struct Case {
    BayesType code;
    float alpha;
    Fractions conditional;
  } cases[] = {
      {bayesUniform, 1, withPrior},
      {bayesMaximumLikelihood, 1, withPrior},
      {bayesUniform, 0, plain},
  };
  for (const Case& c : cases) {
    auto cpt = cptOf(sample.get(), schema.get(), c.code, c.alpha);
    EXPECT_EQ(fractions(*cpt->getConditionals()), c.conditional) << c.code << " " << c.alpha;
  }
  auto cpt = cptOf(sample.get(), schema.get(), bayesUniform, 1);
  // The parent 0 column holds 1 + 5 and the parent 1 column 9 + 1, each over 4·(3 + 1) = 16.
  EXPECT_EQ(fractions(*cpt->getMarginals()), (Fractions{{6, 16}, {10, 16}}));
}

TEST(CPTFromSample, CodeFourWeighsByThePhysicalDistance) {
  OndrelTest::TempDir dir;
  dir.write("d.mas", "0 x: a, b .\n0 p: a, b .\n");
  dir.write("d.pos", "0\n100000\n");
  // Code 4 takes its weight from the positions written to d.pos, so this schema is ordered. The
  // plain categorical schema has none, and the messages test shows that case ending with "error
  // prob".
  Ondrel::ListOfOrderedAttributes schema(dir.file("d.dat"), false, 1);
  auto sample = xAndParent();
  auto cpt = cptOf(sample.get(), &schema, bayesUniformWithDistance, 1);
  // A = 1 * (1 - exp(-1)) + 1, taken in single precision.
  const double a = static_cast<float>(1 - std::exp(-1.0) + 1);
  // Joint numerators 4n + A over 4 (3 + A); the marginal adds them in
  // index order; the conditional divides the numerators.
  const double given0 = a + (4 + a), given1 = (8 + a) + a;
  EXPECT_EQ(fractions(*cpt->getMarginals()),
            (Fractions{{given0, 4 * (a + 3)}, {given1, 4 * (a + 3)}}));
  EXPECT_EQ(fractions(*cpt->getConditionals()),
            (Fractions{{a, given0}, {8 + a, given1}, {4 + a, given0}, {a, given1}}));
}

TEST(CPTFromSample, NoParentsAndWeightedNumerators) {
  auto schema = categoricalSchema({2, 2});
  auto sample = xAndParent();
  // With weight 0.5 and no parent only the numerators are scaled: x = 0 has 2 rows, giving 1 over
  // 3, and x = 1 has 1 row, giving 0.5 over 3.
  auto alone = cptOf(sample.get(), schema.get(), bayesUniform, 0, 0.5f, false);
  EXPECT_EQ(alone->getConditionals(), nullptr);
  EXPECT_EQ(alone->getProbabilityTable(), alone->getMarginals());
  EXPECT_EQ(fractions(*alone->getMarginals()), (Fractions{{1, 3}, {0.5, 3}}));
  auto weighted = cptOf(sample.get(), schema.get(), bayesUniform, 0, 0.5f);
  // Only the conditional table is weighted.
  EXPECT_EQ(fractions(*weighted->getConditionals()),
            (Fractions{{0, 1}, {1, 2}, {0.5, 1}, {0, 2}}));
  // The conditional numerators are halved, with (0,1) going from 2 to 1, while the denominators
  // and these marginals keep the plain counts.
  EXPECT_EQ(fractions(*weighted->getMarginals()), (Fractions{{1, 3}, {2, 3}}));
}

TEST(CPTFromSample, UnseenParentValueBecomesOneInThePotential) {
  auto schema = categoricalSchema({2, 3});
  auto sample = sampleOf({{0, 1}, {0, 1}, {1, 0}});
  auto v = ints({0, 1});
  auto c = ints({1});
  auto d = ints({2, 3});
  CPT cpt(sample.get(), v.get(), c.get(), d.get(), bayesMaximumLikelihood, 0, schema.get(), 1);
  // Parent value 2 never occurs, so its column is 0/0 for both values of x.
  EXPECT_EQ(fractions(*cpt.getConditionals()),
            (Fractions{{0, 1}, {2, 2}, {0, 0}, {1, 1}, {0, 2}, {0, 0}}));
  std::unique_ptr<VarsTable<double>> p(cpt.convertToPotential());
  EXPECT_EQ(itemsOf(p->getVarList()), (std::vector<int>{0, 1}));
  // In the potential each cell becomes numerator over denominator, except that 0/0 becomes 1, as
  // in cells 2 and 5.
  EXPECT_EQ(cellsOf(*p), (std::vector<double>{0, 1, 1, 1, 0, 1}));

  // A potential times the CPT: the CPT's cells turned into the potential.
  auto w = ints({1});
  auto wd = ints({3});
  VarsTable<double> weights(w.get(), wd.get());
  for (int i = 0; i < 3; i++) weights.setValue(i, i + 1);
  std::unique_ptr<VarsTable<double>> product(weights * &cpt);
  EXPECT_EQ(itemsOf(product->getVarList()), (std::vector<int>{1, 0}));
  // The product is ordered (parent, x) with parent weights 1, 2 and 3: parent 0 gives 1·0 and 1·1,
  // parent 1 gives 2·1 and 2·0, and parent 2's 0/0 column gives 3·1 twice.
  EXPECT_EQ(cellsOf(*product), (std::vector<double>{0, 1, 2, 0, 3, 3}));
}

// ---------------------------------------------------------------------------
// Priors.

TEST(PriorTable, UniformCellsAndTheirConditional) {
  auto schema = categoricalSchema({2, 3});
  auto v = ints({0, 1});
  auto d = ints({2, 3});
  auto c = ints({1});
  // Weight 2 spread over the 6 cells gives each cell 2/6, with the weight itself as the
  // denominator and the total sample.
  PriorTable prior(schema.get(), v.get(), d.get(), c.get(), 2, bayesUniform);
  EXPECT_EQ(prior.getTotalSample(), 2);
  EXPECT_EQ(fractions(prior), Fractions(6, {2.0 / 6, 2}));

  // Built from a prior, the CPT makes its conditional by summing x's two cells per parent and its
  // marginal as 4/6 over 2 per parent value.
  CPT cpt(c.get(), &prior);
  EXPECT_TRUE(cpt.isPrior());
  for (const auto& f : fractions(*cpt.getConditionals())) {
    EXPECT_EQ(f.first, 2.0 / 6);
    EXPECT_EQ(f.second, 2.0 / 6 + 2.0 / 6);
    EXPECT_DOUBLE_EQ(f.first / f.second, 0.5);
  }
  EXPECT_EQ(fractions(*cpt.getMarginals()), Fractions(3, {2.0 / 6 + 2.0 / 6, 2}));

  // Without a conditioning list there is no conditional table, and the marginal is the PriorTable
  // itself.
  CPT whole(nullptr, &prior);
  EXPECT_EQ(whole.getConditionals(), nullptr);
  EXPECT_NE(dynamic_cast<PriorTable*>(whole.getMarginals()), nullptr);
  EXPECT_EQ(fractions(*whole.getMarginals()), fractions(prior));
}

// Code 4 with one parent and no positions: the weight is not a number, and
// so is every cell; the total sample of such a weight is 0.
TEST(PriorTable, WeightThatIsNotANumber) {
  auto schema = categoricalSchema({2, 3});
  auto v = ints({0, 1});
  auto d = ints({2, 3});
  auto c = ints({1});
  PriorTable prior(schema.get(), v.get(), d.get(), c.get(), 2, bayesUniformWithDistance);
  EXPECT_EQ(prior.getTotalSample(), 0);
  EXPECT_TRUE(std::isnan(prior.getCells()[0].getNumerator()));
  EXPECT_TRUE(std::isnan(prior.getCells()[5].getDenominator()));
}

TEST(PriorTable, AddedToAPlainCPT) {
  auto schema = categoricalSchema({2, 2});
  auto sample = xAndParent();
  auto counts = cptOf(sample.get(), schema.get(), bayesMaximumLikelihood, 0);
  auto v = ints({0, 1});
  auto d = ints({2, 2});
  auto c = ints({1});
  PriorTable prior(schema.get(), v.get(), d.get(), c.get(), 1, bayesUniform);
  CPT priorCPT(c.get(), &prior);
  // A prior of weight 1 over 4 cells adds 0.25 to each joint numerator and 0.5 to each parent
  // column's denominator, so (0,1) goes from 2/2 to 2.25/2.5 and the marginal from 1/3 to 1.5/4.
  counts->addPrior(priorCPT);
  EXPECT_EQ(fractions(*counts->getConditionals()),
            (Fractions{{0.25, 1.5}, {2.25, 2.5}, {1.25, 1.5}, {0.25, 2.5}}));
  EXPECT_EQ(fractions(*counts->getMarginals()), (Fractions{{1.5, 4}, {2.5, 4}}));

  // A copy holds its own tables.
  CPT copy(*counts);
  EXPECT_TRUE(!copy.isPrior());
  EXPECT_NE(copy.getConditionals(), counts->getConditionals());
  EXPECT_EQ(fractions(*copy.getConditionals()), fractions(*counts->getConditionals()));
  EXPECT_EQ(fractions(*copy.getMarginals()), fractions(*counts->getMarginals()));
}

// A CPT over the variables 0 given 1 whose tables hold the numerators over
// the denominator.
std::unique_ptr<CPT> givenTables(std::vector<double> marginal, std::vector<double> conditional,
                                 double denominator) {
  auto cpt = std::make_unique<CPT>();
  auto mv = ints({1});
  auto md = ints({2});
  // The tables are handed to the CPT through setMarginals and setConditionals and are not freed
  // here; Prob's last two arguments, its prior parts, are left at 0.
  auto* m = new VarsTable<Prob>(mv.get(), md.get());
  for (int i = 0; i < 2; i++) m->setValue(i, Prob(marginal[i], denominator, 0, 0));
  auto cv = ints({0, 1});
  auto cd = ints({2, 2});
  auto* c = new VarsTable<Prob>(cv.get(), cd.get());
  for (int i = 0; i < 4; i++) c->setValue(i, Prob(conditional[i], denominator, 0, 0));
  cpt->setMarginals(m);
  cpt->setConditionals(c);
  return cpt;
}

TEST(CPTTables, AddedCellByCell) {
  auto a = givenTables({1, 1}, {1, 0, 2, 1}, 8);
  auto b = givenTables({1, 2}, {0, 3, 1, 1}, 8);
  // add sums the numerators cell by cell and keeps the denominator at 8, so conditional cell 1
  // becomes 0 + 3; b is left unchanged.
  a->add(*b);
  EXPECT_EQ(fractions(*a->getMarginals()), (Fractions{{2, 8}, {3, 8}}));
  EXPECT_EQ(fractions(*a->getConditionals()), (Fractions{{1, 8}, {3, 8}, {3, 8}, {2, 8}}));
  EXPECT_EQ(fractions(*b->getMarginals()), (Fractions{{1, 8}, {2, 8}}));
}

TEST(CPTTables, GivenLater) {
  CPT cpt;
  EXPECT_EQ(cpt.getProbabilityTable(), nullptr);
  auto v = ints({4, 2});
  auto d = ints({3, 2});
  auto* table = new VarsTable<Prob>(v.get(), d.get());
  // The 17 given to set comes back as the CPT's total sample.
  table->set(v.get(), 17);
  cpt.setMarginals(table);
  EXPECT_EQ(cpt.getSize(), 6);
  EXPECT_EQ(cpt.getTotalSample(), 17);
  // With only a joint table, marginalize returns a table over the same variables {4, 2} and the
  // same 6 cells.
  std::unique_ptr<VarsTable<Prob>> m(cpt.marginalize());
  EXPECT_EQ(m->getSize(), 6);
  EXPECT_EQ(itemsOf(m->getVarList()), (std::vector<int>{4, 2}));
}

// ---------------------------------------------------------------------------
// Printing.

TEST(CPTPrint, EveryHeading) {
  auto schema = categoricalSchema({2, 2});
  auto sample = xAndParent();
  std::ostringstream alone;
  // x alone prints only its marginal, 2 rows of x = 0 and 1 of x = 1 out of 3.
  alone << *cptOf(sample.get(), schema.get(), bayesMaximumLikelihood, 0, 1, false);
  EXPECT_EQ(alone.str(),
            "\nMarginal sample frequencies:\nProb (var 0= 0, ) = [2, 3]\nProb (var 0= 1, ) = [1, 3]");

  std::ostringstream withPrior;
  withPrior << *cptOf(sample.get(), schema.get(), bayesUniform, 1);
  EXPECT_EQ(withPrior.str(),
            "\nConditional sample frequencies:"
            "\nProb (var 0= 0, var 1= 0, ) = [1, 6]\nProb (var 0= 0, var 1= 1, ) = [9, 10]"
            "\nProb (var 0= 1, var 1= 0, ) = [5, 6]\nProb (var 0= 1, var 1= 1, ) = [1, 10]"
            "\nMarginal sample frequencies:"
            "\nProb (var 1= 0, ) = [6, 16]\nProb (var 1= 1, ) = [10, 16]");

  auto v = ints({0, 1});
  auto d = ints({2, 2});
  auto c = ints({1});
  PriorTable prior(schema.get(), v.get(), d.get(), c.get(), 2, bayesUniform);
  std::ostringstream priorTable;
  priorTable << prior;
  // Weight 2 over 4 cells gives 0.5 per cell, each over 2.
  EXPECT_EQ(priorTable.str(),
            "\nPrior (var 0= 0, var 1= 0, ) = [0.5, 2]\nPrior (var 0= 0, var 1= 1, ) = [0.5, 2]"
            "\nPrior (var 0= 1, var 1= 0, ) = [0.5, 2]\nPrior (var 0= 1, var 1= 1, ) = [0.5, 2]");
  std::ostringstream conditional;
  CPT priorCPT(c.get(), &prior);
  conditional << priorCPT;
  // As a CPT the prior's conditional is 0.5 over 0.5 + 0.5, and each parent's marginal is 1 over
  // 2.
  EXPECT_EQ(conditional.str(),
            "\nPrior conditional probabilities:"
            "\nPrior (var 0= 0, var 1= 0, ) = [0.5, 1]\nPrior (var 0= 0, var 1= 1, ) = [0.5, 1]"
            "\nPrior (var 0= 1, var 1= 0, ) = [0.5, 1]\nPrior (var 0= 1, var 1= 1, ) = [0.5, 1]"
            "\nMarginal prior probabilities:"
            "\nPrior (var 1= 0, ) = [1, 2]\nPrior (var 1= 1, ) = [1, 2]");
  std::ostringstream marginal;
  CPT priorAlone(nullptr, &prior);
  marginal << priorAlone;
  // A prior alone prints its heading followed by the PriorTable's own lines.
  EXPECT_EQ(marginal.str(), "\nPrior marginal probabilities:" + priorTable.str());
}

// ---------------------------------------------------------------------------
// Messages.

TEST(CPTMessages, EndTheProcess) {
  expectExits({
      {"every coordinate missing",
       [] {
         auto schema = categoricalSchema({2, 2});
         auto sample = xAndParent();
         // Both coordinates are the missing code 2, so there is nothing to read or sum.
         int coords[2] = {2, 2};
         cptOf(sample.get(), schema.get(), bayesMaximumLikelihood, 0)->getValue(coords);
       },
       "Error, missing value  at CPT::getValue\n"},
      {"joint of a CPT with a conditional table",
       [] {
         auto schema = categoricalSchema({2, 2});
         auto sample = xAndParent();
         // Marginalizing a CPT that has a conditional table needs a product of Prob tables, which
         // ends the process.
         cptOf(sample.get(), schema.get(), bayesMaximumLikelihood, 0)->marginalize();
       },
       " VarsTable<Prob>::product not implemented yet\n"},
      {"no complete row",
       [] {
         auto schema = categoricalSchema({2, 2});
         // (2,0) lacks x and (1,2) lacks the parent, so no row is complete.
         auto sample = sampleOf({{2, 0}, {1, 2}});
         cptOf(sample.get(), schema.get(), bayesUniform, 1);
       },
       "Error when building probability table for vars 0,1. There are not any complete "
       "individual\n"},
      {"code 4 without positions: the weight is not a number",
       [] {
         auto schema = categoricalSchema({2, 2});
         auto sample = xAndParent();
         cptOf(sample.get(), schema.get(), bayesUniformWithDistance, 1);
       },
       "error prob\n"},
      {"prior weight below zero",
       [] {
         auto schema = categoricalSchema({2, 3});
         auto v = ints({0, 1});
         auto d = ints({2, 3});
         // Weight -2 over 6 cells gives -1/3 over -2, and Prob refuses that value.
         PriorTable prior(schema.get(), v.get(), d.get(), nullptr, -2, bayesUniform);
       },
       "\nError, size is 6, den is -2\nError, non a probability Prob(double num, double den, "
       "float alphaNumerator, float alphaDenominator): prob is -0.33333---2.00000 called from "
       "PriorTable(ListOfAttributes* listOfAttributes, intList *varList, intList* "
       "dimensionList, intList*conditionalVarList, float alpha, BayesType bayesType)\n"},
      {"a CPT without tables",
       [] { CPT().getSize(); },
       "\nNull value (pointer == NULL) at function CPT::getSize called from .\n"},
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Potentials from counts, against the tables counted from rows.

namespace {

// The bits of a double, so that two values compare bit for bit.
std::uint64_t bitsOf(double v) {
  // Comparing the bits keeps NaN equal to NaN and tells 0.0 from -0.0, which a double comparison
  // would not.
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Rows over (x, parent) whose complete ones give the counts (x's value
// first, row-major), with rows missing x, the parent or both mixed in.
std::unique_ptr<Sample<int>> rowsWithCounts(const std::vector<int>& counts, int n, int k) {
  // For each (x, c) cell the loop adds its complete rows and then one row missing x. When k is not
  // 0 it also adds one row missing the parent; when k is 0 the parent column is always 0.
  std::vector<std::vector<int>> rows;
  for (int x = 0; x < n; x++)
    for (int c = 0; c < (k == 0 ? 1 : k); c++) {
      for (int i = 0; i < counts[static_cast<std::size_t>(x * (k == 0 ? 1 : k) + c)]; i++)
        rows.push_back(k == 0 ? std::vector<int>{x, 0} : std::vector<int>{x, c});
      rows.push_back({n, k == 0 ? 0 : c});  // x missing
      if (k != 0) rows.push_back({x, k});   // the parent missing
    }
  return sampleOf(rows);
}

}  // namespace

TEST(CPTFromCounts, PotentialsAreThoseOfTheTableCountedFromRows) {
  // Tables of a variable alone and given a parent, with empty parent
  // values (whole columns of 0/0), with and without a prior, with prior
  // weights that do and do not divide the cell counts.
  std::srand(7);
  int compared = 0;
  for (int n : {2, 3, 5})
    for (int k : {0, 2, 3, 4})
      for (float alpha : {0.0f, 1.0f, 2.5f, 3.0f})
        for (int round = 0; round < 4; round++) {
          const int columns = k == 0 ? 1 : k;
          std::vector<int> counts(static_cast<std::size_t>(n * columns));
          for (int& c : counts) c = std::rand() % 7;
          // Round 1 empties parent value 0 for every x, which gives a whole 0/0 column.
          if (round == 1 && k != 0)
            for (int x = 0; x < n; x++) counts[static_cast<std::size_t>(x * columns)] = 0;
          // Round 2 adds one dominant cell of 40.
          if (round == 2) counts[0] = 40;
          int total = 0;
          for (int c : counts) total += c;
          // All-zero counts would leave no complete row, which the CPT refuses; n is at least 2,
          // so counts[1] always exists.
          if (total == 0) counts[1] = 1;
          // With k = 0 the parent attribute still has 2 values in the schema, although only 0 is
          // used.
          auto schema = categoricalSchema({n, k == 0 ? 2 : k});
          auto sample = rowsWithCounts(counts, n, k);
          auto v = k == 0 ? ints({0}) : ints({0, 1});
          auto conditioning = ints({1});
          auto d = k == 0 ? ints({n}) : ints({n, k});
          CPT cpt(sample.get(), v.get(), k == 0 ? nullptr : conditioning.get(), d.get(),
                  bayesUniform, alpha, schema.get(), 1.0f);
          std::unique_ptr<VarsTable<double>> expected(cpt.convertToPotential());
          std::vector<double> got(counts.size(), -1.0);
          // countedPotentials returns false where the CPT would not be made, and every case here
          // has a complete row.
          ASSERT_TRUE(Ondrel::countedPotentials(counts.data(), n, k, alpha, got.data()));
          for (std::size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(bitsOf(got[i]), bitsOf(expected->getCells()[i]))
                << "n " << n << " k " << k << " alpha " << alpha << " cell " << i;
            compared++;
          }
        }
  EXPECT_GT(compared, 0);
}

TEST(CPTFromCounts, RefusesWhereTheTableWouldNotBeMade) {
  double out[8];
  const int none[6] = {0, 0, 0, 0, 0, 0};
  // n 3, k 2, all counts zero: there is no complete row.
  EXPECT_FALSE(Ondrel::countedPotentials(none, 3, 2, 1.0f, out));  // no complete row
  const int one[2] = {4, 1};
  // With n = 1, x has a single value, which is refused both with a parent (k = 2) and alone (k =
  // 0).
  EXPECT_FALSE(Ondrel::countedPotentials(one, 1, 2, 1.0f, out));   // a sum over one value
  EXPECT_FALSE(Ondrel::countedPotentials(one, 1, 0, 1.0f, out));   // a table of one cell
  EXPECT_TRUE(Ondrel::countedPotentials(one, 2, 0, 0.0f, out));
  // n = 2 and k = 0 without a prior: counts 4 and 1 give 4/5 and 1/5.
  EXPECT_EQ(out[0], 0.8);
  EXPECT_EQ(out[1], 0.2);
}
