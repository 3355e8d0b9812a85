/*
 * Tests VarsTable, a table of values over a list of variable numbers with one dimension size per
 * variable. A table is built either by counting the rows of a sample whose variables are all
 * present, or from explicit cells. The helpers build a six-attribute schema, a four-row sample,
 * joint Prob tables with a prior weight alpha and an optional prior list, and double potentials
 * filled in index order. Cells are indexed with the last variable varying fastest, so over
 * variables 3 and 5 cell 2*v3 + v5 holds (v3, v5). The tests cover counting, priors, marginals,
 * conditionals, products and quotients, and the exact messages printed by cases that end the
 * process.
 */
#include "probability/varstable.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "support/child.h"
#include "tables_fixture.h"

namespace {

using Ondrel::intList;
using Ondrel::ListOfAttributes;
using Ondrel::MultidimensionalTable;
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

// Six attributes; the two binary ones at positions 3 and 5 are the
// variables of most tests (the missing code of a binary attribute is 2).
std::unique_ptr<ListOfAttributes> sixAttributes() { return categoricalSchema({3, 2, 2, 2, 3, 2}); }

// Puts v3 in column 3 and v5 in column 5; passing 2 for either gives that binary attribute's
// missing code.
std::vector<int> row(int v3, int v5) { return {1, 0, 1, v3, 2, v5}; }

// The rows (0,1), (0,1), (1,0), (?,1) of the variables 3 and 5.
std::unique_ptr<Sample<int>> fourRows() {
  // The last row has code 2 in column 3, so only three rows hold both variables.
  return sampleOf({row(0, 1), row(0, 1), row(1, 0), row(2, 1)});
}

// The joint table is over variables 3 and 5 with two values each. alpha is the prior weight and
// priors is an optional per-value list; v and d exist only for the length of the constructor call.
std::unique_ptr<VarsTable<Prob>> joint(Sample<int>* sample, ListOfAttributes* schema,
                                       float alpha, Ondrel::floatList* priors = nullptr) {
  auto v = ints({3, 5});
  auto d = ints({2, 2});
  return std::make_unique<VarsTable<Prob>>(sample, v.get(), d.get(), schema, priors, alpha);
}

// A potential over the variables with the values in index order.
std::unique_ptr<VarsTable<double>> potential(std::initializer_list<int> variables,
                                             std::initializer_list<int> sizes,
                                             std::vector<double> values) {
  auto v = ints(variables);
  auto d = ints(sizes);
  auto t = std::make_unique<VarsTable<double>>(v.get(), d.get());
  // Fills cells 0, 1, 2, … in order; the helper does not compare the number of values with the
  // table's cell count.
  for (std::size_t i = 0; i < values.size(); i++) t->setValue(static_cast<int>(i), values[i]);
  return t;
}

// ---------------------------------------------------------------------------
// Counting.

TEST(VarsTableCount, CountsOnlyTheRowsWithEveryVariable) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto v = ints({3, 5});
  auto d = ints({2, 2});
  // Cell 2*v3 + v5: (0,1) is counted twice into cell 1 and (1,0) once into cell 2, while the (?,1)
  // row is skipped, giving a total of 3.
  VarsTable<int> counts(sample.get(), v.get(), d.get(), schema.get());
  EXPECT_EQ(counts.getTotalSample(), 3);
  EXPECT_EQ(cellsOf(counts), (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(itemsOf(counts.getVarList()), (std::vector<int>{3, 5}));
  // A missing value in a column that is not counted does not drop the row.
  EXPECT_EQ(sample->GetFirst()->element->GetElement(4), 2);
}

// Each column is tested against its own attribute, whatever the order of
// the variable list: attribute 0 has 3 values (missing code 3), attribute 1
// has 2 (missing code 2).
TEST(VarsTableCount, EachColumnHasItsOwnMissingCode) {
  auto schema = categoricalSchema({3, 2});
  auto sample = sampleOf({{2, 1}, {0, 2}, {3, 0}, {1, 0}});
  auto v = ints({1, 0});
  auto d = ints({2, 3});
  // With the variable list (1, 0) the cell is 3*a1 + a0. Rows {0,2} (a1 missing) and {3,0} (a0
  // missing) are dropped; {2,1} gives cell 5 and {1,0} gives cell 1.
  VarsTable<int> counts(sample.get(), v.get(), d.get(), schema.get());
  EXPECT_EQ(counts.getTotalSample(), 2);
  // Cells (a1, a0): (1, 2) and (0, 1).
  EXPECT_EQ(cellsOf(counts), (std::vector<int>{0, 1, 0, 0, 0, 1}));
}

TEST(VarsTableCount, FrequenciesOverTheSelectedAttributes) {
  auto schema = sixAttributes();
  auto selection = ints({3, 5});
  schema->select(selection.get());
  auto sample = fourRows();
  // Takes its variables from the schema's selection and its dimension sizes from those attributes;
  // the counts 0, 2, 1, 0 over 4 cells become 0, 0.5, 0.25, 0.
  VarsTable<double> frequencies(sample.get(), schema.get());
  EXPECT_EQ(frequencies.getTotalSample(), 3);
  EXPECT_EQ(itemsOf(frequencies.getVarList()), (std::vector<int>{3, 5}));
  // Counts divided by the number of cells, not by the number of rows.
  EXPECT_EQ(cellsOf(frequencies), (std::vector<double>{0, 0.5, 0.25, 0}));
  std::ostringstream out;
  out << frequencies;
  // Each cell is printed on its own line after a newline, with "Pot" for a double table.
  EXPECT_EQ(out.str(),
            "\nPot (var 3= 0, var 5= 0, ) = 0\nPot (var 3= 0, var 5= 1, ) = 0.5"
            "\nPot (var 3= 1, var 5= 0, ) = 0.25\nPot (var 3= 1, var 5= 1, ) = 0");
}

TEST(VarsTableCount, OneCellTableIsRefused) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto v = ints({3});
  auto d = ints({1});
  // A dimension of size 1 makes a single-cell table, which the constructor refuses with ZeroValue.
  EXPECT_THROW(VarsTable<int>(sample.get(), v.get(), d.get(), schema.get()), Ondrel::ZeroValue);
}

// ---------------------------------------------------------------------------
// Joint probabilities and priors.

TEST(VarsTableJoint, FractionsWithAndWithoutPrior) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  // With alpha 0 each cell is n/3; with alpha 1, cell (0,1) is (4*2 + 1)/(4*4) = 9/16.
  EXPECT_EQ(fractions(*joint(sample.get(), schema.get(), 0)),
            (Fractions{{0, 3}, {2, 3}, {1, 3}, {0, 3}}));
  // (4n + 1) / (4 (3 + 1)).
  auto withPrior = joint(sample.get(), schema.get(), 1);
  EXPECT_EQ(fractions(*withPrior), (Fractions{{1, 16}, {9, 16}, {5, 16}, {1, 16}}));
  // The total sample stays the number of counted rows, without alpha.
  EXPECT_EQ(withPrior->getTotalSample(), 3);
  // A prior list: (n + priors[first coordinate]) / (N + alpha).
  auto priors = std::make_unique<Ondrel::floatList>(',');
  priors->insertElement(0.5f);
  priors->insertElement(1.0f);
  // With alpha 2 the denominator is 3 + 2 = 5. Cells (0,·) add priors[0] = 0.5, giving 0.5/5 and
  // 2.5/5; cells (1,·) add priors[1] = 1, giving 2/5 and 1/5.
  EXPECT_EQ(fractions(*joint(sample.get(), schema.get(), 2, priors.get())),
            (Fractions{{0.5, 5}, {2.5, 5}, {2, 5}, {1, 5}}));
}

TEST(VarsTableJoint, ScaledCellsPrintAsTheyAreHeld) {
  auto schema = sixAttributes();
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < 2; i++) rows.push_back(row(0, 0));
  for (int i = 0; i < 4; i++) rows.push_back(row(0, 1));
  for (int i = 0; i < 3; i++) rows.push_back(row(1, 0));
  rows.push_back(row(1, 1));
  auto sample = sampleOf(rows);
  // The counts 2, 4, 3, 1 over 10 rows give (4n + 1)/44, which prints as 9/44, 17/44, 13/44 and
  // 5/44: the fractions are shown unreduced.
  auto table = joint(sample.get(), schema.get(), 1);
  std::ostringstream out;
  out << *table;
  EXPECT_EQ(out.str(),
            "\nProb (var 3= 0, var 5= 0, ) = [9, 44]\nProb (var 3= 0, var 5= 1, ) = [17, 44]"
            "\nProb (var 3= 1, var 5= 0, ) = [13, 44]\nProb (var 3= 1, var 5= 1, ) = [5, 44]");
}

TEST(VarsTablePrior, AnotherTableIsAddedInSinglePrecision) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto table = joint(sample.get(), schema.get(), 0);
  auto v = ints({3, 5});
  auto d = ints({2, 2});
  // A table built without a sample has cells set directly. addPrior adds numerator 1/3 and
  // denominator 1 to each cell, so the denominator goes from 3 to 4.
  VarsTable<Prob> prior(v.get(), d.get());
  for (int i = 0; i < 4; i++) prior.setValue(i, Prob(1.0 / 3, 1, 0, 0));
  table->addPrior(prior);
  // The expected numerators use 1/3 rounded through float, so they match only if the addition is
  // done in single precision.
  const double third = static_cast<float>(1.0 / 3);
  EXPECT_EQ(fractions(*table),
            (Fractions{{third, 4}, {2 + third, 4}, {1 + third, 4}, {third, 4}}));
}

TEST(VarsTablePrior, WeightedNumerators) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto table = joint(sample.get(), schema.get(), 0);
  // Only numerators are scaled: 2/3 becomes 1/3 and 1/3 becomes 0.5/3. A weight of 2 throws
  // NonProb.
  table->weightNumerators(0.5f);
  EXPECT_EQ(fractions(*table), (Fractions{{0, 3}, {1, 3}, {0.5, 3}, {0, 3}}));
  auto again = joint(sample.get(), schema.get(), 0);
  EXPECT_THROW(again->weightNumerators(2), Ondrel::NonProb);
}

// ---------------------------------------------------------------------------
// Marginals and conditional tables.

TEST(VarsTableConditional, OnEitherVariableWithAndWithoutPrior) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto on5 = ints({5});
  auto on3 = ints({3});
  auto plain = joint(sample.get(), schema.get(), 0);
  // The marginal on variable 5 sums over v3: v5 = 0 gives 0 + 1 and v5 = 1 gives 2 + 0, both over
  // 3.
  std::unique_ptr<VarsTable<Prob>> m(plain->marginalize(on5.get()));
  EXPECT_EQ(fractions(*m), (Fractions{{1, 3}, {2, 3}}));
  EXPECT_EQ(itemsOf(m->getVarList()), (std::vector<int>{5}));
  EXPECT_EQ(m->getTotalSample(), 3);
  // Each cell is divided by the marginal of its own v5, so (0,0) is 0/1, (0,1) is 2/2, (1,0) is
  // 1/1 and (1,1) is 0/2. Both variables stay in the list.
  std::unique_ptr<VarsTable<Prob>> c(plain->getConditional(on5.get()));
  EXPECT_EQ(fractions(*c), (Fractions{{0, 1}, {2, 2}, {1, 1}, {0, 2}}));
  EXPECT_EQ(itemsOf(c->getVarList()), (std::vector<int>{3, 5}));
  EXPECT_EQ(c->getTotalSample(), 3);
  // Conditioning on variable 3 divides instead by n(v3), which is 2 for v3 = 0 and 1 for v3 = 1.
  c.reset(plain->getConditional(on3.get()));
  EXPECT_EQ(fractions(*c), (Fractions{{0, 2}, {2, 2}, {1, 1}, {0, 1}}));

  // With the prior: (n + alpha/s) / (n(parent) + alpha/q) on numerators
  // scaled by s = 4.
  auto scaled = joint(sample.get(), schema.get(), 1);
  // The scaled numerators 1, 9, 5, 1 sum to 6 for v5 = 0 and 10 for v5 = 1, both over 16.
  m.reset(scaled->marginalize(on5.get()));
  EXPECT_EQ(fractions(*m), (Fractions{{6, 16}, {10, 16}}));
  c.reset(scaled->getConditional(on5.get()));
  // Each scaled numerator is divided by its v5 marginal: 1/6, 9/10, 5/6 and 1/10.
  EXPECT_EQ(fractions(*c), (Fractions{{1, 6}, {9, 10}, {5, 6}, {1, 10}}));
}

TEST(VarsTableConditional, ThreeVariablesOnTheMiddleOne) {
  auto v = ints({1, 2, 3});
  auto d = ints({2, 3, 2});
  VarsTable<Prob> table(v.get(), d.get());
  // Cells 1…12 over 78, which is 1 + … + 12; cell index i is 6a + 2b + c.
  for (int i = 0; i < 12; i++) table.setValue(i, Prob(i + 1, 78, 0, 0));
  // n(a, b, c) = 6a + 2b + c + 1; the marginal of b is 18 + 8b.
  auto on2 = ints({2});
  std::unique_ptr<VarsTable<Prob>> c(table.getConditional(on2.get()));
  Fractions expected;
  for (int a = 0; a < 2; a++)
    for (int b = 0; b < 3; b++)
      for (int k = 0; k < 2; k++) expected.push_back({6 * a + 2 * b + k + 1, 18 + 8 * b});
  EXPECT_EQ(fractions(*c), expected);
  // Onto the outer two, listed in the other order: kept in table order.
  auto outer = ints({3, 1});
  // Summing over b for each (a, c): 1+3+5 = 9, 2+4+6 = 12, 7+9+11 = 27, 8+10+12 = 30.
  std::unique_ptr<VarsTable<Prob>> m(table.marginalize(outer.get()));
  EXPECT_EQ(itemsOf(m->getVarList()), (std::vector<int>{1, 3}));
  EXPECT_EQ(fractions(*m), (Fractions{{9, 78}, {12, 78}, {27, 78}, {30, 78}}));
}

TEST(VarsTableMarginal, EmptyOrWholeListGivesACopyInTableOrder) {
  auto schema = sixAttributes();
  auto sample = fourRows();
  auto table = joint(sample.get(), schema.get(), 1);
  // Both the empty list and the full list (here in reverse order) give a copy over variables (3,
  // 5).
  std::unique_ptr<intList> lists[] = {ints({}), ints({5, 3})};
  for (auto& kept : lists) {
    std::unique_ptr<VarsTable<Prob>> m(table->marginalize(kept.get()));
    EXPECT_EQ(itemsOf(m->getVarList()), (std::vector<int>{3, 5}));
    EXPECT_EQ(fractions(*m), fractions(*table));
    EXPECT_EQ(m->getTotalSample(), 3);
  }
}

TEST(VarsTableMarginal, PotentialsSumInTheirOwnType) {
  // Cell 3*v3 + v5; the double values are summed directly: 1+4, 2+5, 3+6.
  auto p = potential({3, 5}, {2, 3}, {1, 2, 3, 4, 5, 6});
  auto kept = ints({5});
  std::unique_ptr<VarsTable<double>> m(p->marginalize(kept.get()));
  EXPECT_EQ(cellsOf(*m), (std::vector<double>{5, 7, 9}));
  // A missing coordinate reads the sum without building a table.
  int coords[2] = {2, 1};
  // Coordinate 2 is past the size of variable 3, so that variable is summed over: 2 + 5 = 7.
  EXPECT_EQ(p->getValue(coords), 7);
}

// ---------------------------------------------------------------------------
// Products and quotients of potentials.

TEST(VarsTableProduct, OverTheUnionOfTheVariables) {
  auto a = potential({3, 5}, {2, 3}, {1, 2, 3, 4, 5, 6});
  auto v = ints({3, 5});
  // Sets a's total sample to 7, which the product below keeps.
  a->set(v.get(), 7);
  auto b = potential({5, 7}, {3, 2}, {1, 2, 3, 4, 5, 6});
  // The result's variables are a's followed by b's new ones. Cell (i,j,k) is a(i,j) times b(j,k):
  // a holds 3i + j + 1 and b holds 2j + k + 1.
  std::unique_ptr<VarsTable<double>> p((*a) * b.get());
  EXPECT_EQ(itemsOf(p->getVarList()), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(p->getDimensionSizes(), (std::vector<int>{2, 3, 2}));
  EXPECT_EQ(p->getTotalSample(), 7);
  std::vector<double> expected;
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 2; k++) expected.push_back((3 * i + j + 1) * (2 * j + k + 1));
  EXPECT_EQ(cellsOf(*p), expected);

  // The other table is read in its own variable order.
  auto swapped = potential({5, 3}, {3, 2}, {1, 2, 3, 4, 5, 6});
  // Swapped cell (v5, v3) holds 2*v5 + v3 + 1, so a's cell (i,j) is multiplied by 2j + i + 1.
  p.reset(a->product(swapped.get(), true));
  EXPECT_EQ(itemsOf(p->getVarList()), (std::vector<int>{3, 5}));
  EXPECT_EQ(cellsOf(*p), (std::vector<double>{1 * 1, 2 * 3, 3 * 5, 4 * 2, 5 * 4, 6 * 6}));

  // No other table: a copy.
  p.reset(a->product(nullptr, true));
  EXPECT_EQ(cellsOf(*p), cellsOf(*a));
  EXPECT_EQ(p->getTotalSample(), 7);
}

TEST(VarsTableProduct, DivisionByZeroGivesZero) {
  auto a = potential({3, 5}, {2, 3}, {1, 2, 3, 4, 5, 6});
  auto c = potential({5}, {3}, {2, 0, 4});
  // a(i,j) is divided by c(j): 1/2, 3/4, 4/2 and 6/4, while cells with c(1) = 0 give 0.
  std::unique_ptr<VarsTable<double>> q((*a) / c.get());
  EXPECT_EQ(cellsOf(*q), (std::vector<double>{0.5, 0, 0.75, 2, 0, 1.5}));
  auto zero = potential({3, 5}, {2, 3}, {0, 0, 0, 0, 0, 0});
  q.reset((*zero) / c.get());
  // 0/0 also gives 0.
  EXPECT_EQ(cellsOf(*q), (std::vector<double>(6, 0)));
}

// ---------------------------------------------------------------------------
// Messages.

TEST(VarsTableMessages, EndTheProcess) {
  // Each case names a body that must end the process and the exact text it prints.
  expectExits({
      {"no complete row",
       [] {
         auto schema = sixAttributes();
         // Each row has the missing code 2 in column 3 or column 5.
         auto sample = sampleOf({row(2, 1), row(0, 2)});
         joint(sample.get(), schema.get(), 0);
       },
       "Error when building probability table for vars 3,5. There are not any complete "
       "individual\n"},
      {"empty sample",
       [] {
         auto schema = sixAttributes();
         auto sample = sampleOf({});
         joint(sample.get(), schema.get(), 0);
       },
       "Error when building probability table for vars 3,5. There are not any complete "
       "individual\n"},
      {"a row without the variable's column",
       [] {
         auto schema = sixAttributes();
         // The second row has only four values, so reading column 5 finds no list node.
         auto sample = sampleOf({row(0, 1), {0, 0, 0, 1}});
         joint(sample.get(), schema.get(), 0);
       },
       "\nNull value (pointer == NULL) at function list<>::GetNode() called from .\n"},
      {"a value outside the table",
       [] {
         auto schema = sixAttributes();
         // Code 3 lies past the missing code 2, and position 2*3 + 0 = 6 is past the 4 cells.
         auto sample = sampleOf({row(0, 1), row(3, 0)});
         joint(sample.get(), schema.get(), 0);
       },
       "OutOfRange error in MultidimensionalTable::getPos, with (2,2) dimensions, size is 4 "
       "and it is trying to access at pos 6\nval at pos0 is: 3\nval at pos1 is: 0\n"},
      {"variables and dimensions disagree",
       [] {
         auto v = ints({3, 5, 1});
         auto d = ints({2, 2});
         VarsTable<double> t(v.get(), d.get());
       },
       "Error in VarsTable, the variable list (3,5,1) does not give one variable for each of "
       "the 2 dimensions\n"},
      {"too many cells",
       [] {
         auto v = ints({3, 5});
         // 65536 * 65536 = 2^32 cells, which is above 2147483647.
         auto d = ints({65536, 65536});
         VarsTable<Prob> t(v.get(), d.get());
       },
       "Error in MultidimensionalTable::setSize, a table with dimensions (65536,65536) cannot "
       "be held: its number of cells is negative or larger than 2147483647\n"},
      {"prior above alpha",
       [] {
         auto schema = sixAttributes();
         auto sample = fourRows();
         auto priors = std::make_unique<Ondrel::floatList>(',');
         // priors[0] is 3.0 while alpha is 2.
         priors->insertElement(3.0f);
         priors->insertElement(1.0f);
         joint(sample.get(), schema.get(), 2, priors.get());
       },
       "Error 1 in Prob()\n"},
      {"marginal of a table without variables",
       [] {
         auto d = ints({2, 2});
         // A table copied from a MultidimensionalTable has no variable list.
         MultidimensionalTable<Prob> base(d.get());
         VarsTable<Prob> t(base);
         auto kept = ints({3});
         t.marginalize(kept.get());
       },
       "Error 1 in VarsTable::marginalization\n"},
      {"no kept list",
       [] {
         auto p = potential({3, 5}, {2, 2}, {1, 2, 3, 4});
         p->marginalize(nullptr);
       },
       "Error 1 in VarsTable::marginalization\n"},
      {"kept variable not in the table",
       [] {
         auto p = potential({3, 5}, {2, 2}, {1, 2, 3, 4});
         // Variable 4 is not among (3, 5).
         auto kept = ints({5, 4});
         p->marginalize(kept.get());
       },
       "Error in VarsTable::marginalization, marginal list 5,4 is not included in current var "
       "list 3,5\n"},
      {"conditional that is no probability",
       [] {
         auto v = ints({3, 5});
         auto d = ints({2, 2});
         VarsTable<Prob> t(v.get(), d.get());
         // Cells 0 and 2 both have v5 = 0; cell 2 has a negative numerator.
         t.setValue(0, Prob(2, 4, 0, 0));
         t.setValue(2, Prob(-1, 4, 0, 0));
         auto on5 = ints({5});
         t.getConditional(on5.get());
       },
       "\nError, non a probability Prob(double num, double den, float alphaNumerator, float "
       "alphaDenominator): prob is 2.00000--1.00000 called from "
       "VarsTable<Prob>::getConditional(intList* conditionalVarList)\n"},
      {"conditional of a table whose cells add up to more than one",
       [] {
         // The marginal's projection refreshes the table's total first:
         // 1/2 + 1/2 + 1/2 is 3/2.
         auto v = ints({3, 5});
         auto d = ints({2, 2});
         VarsTable<Prob> t(v.get(), d.get());
         for (int i = 0; i < 4; i++) t.setValue(i, Prob(1, 2, 0, 0));
         auto on5 = ints({5});
         t.getConditional(on5.get());
       },
       "\nError, non a probability Prob(double num, double den, float alphaNumerator, float "
       "alphaDenominator): prob is 3.00000--2.00000 called from "
       "VarsTable<Prob>::getConditional(intList* conditionalVarList)\n"},
      {"product of a potential without variables",
       [] {
         auto d = ints({2, 2});
         MultidimensionalTable<double> base(d.get());
         VarsTable<double> t(base);
         auto p = potential({3, 5}, {2, 2}, {1, 2, 3, 4});
         // The base table has no variable list, so the product cannot be formed.
         t.product(p.get(), true);
       },
       "Error in VarsTable:product\n"},
      {"product of probability tables",
       [] {
         auto v = ints({3, 5});
         auto d = ints({2, 2});
         VarsTable<Prob> t(v.get(), d.get());
         // A product of Prob tables ends the process instead of being computed.
         t* (&t);
       },
       " VarsTable<Prob>::product not implemented yet\n"},
      {"operator<",
       [] {
         // The comparison operators both end the process.
         auto p = potential({3, 5}, {2, 2}, {1, 2, 3, 4});
         (void)(*p < *p);
       },
       "VarTable::operator< Not implemented yet\n"},
      {"operator>",
       [] {
         auto p = potential({3, 5}, {2, 2}, {1, 2, 3, 4});
         (void)(*p > *p);
       },
       "\n"},
  });
}

}  // namespace
