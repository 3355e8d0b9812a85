/*
 * Checks potential lists against tables worked out by hand: their variable sets, covering-set
 * searches, product, quotient, simplification, marginalization and evidence. Small helpers build
 * each potential from variables, sizes and a flat cell vector, and gather potentials and integer
 * sets into lists. Another helper reads a list back as pairs of variable list and cells, so one
 * equality checks a whole result, order included. The last test runs calls that must end the
 * program and matches the exact message each one prints.
 */
#include "probability/potential.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "support/child.h"
#include "tables_fixture.h"

namespace {

using Ondrel::Integer;
using Ondrel::intList;
using Ondrel::ListOfPointers;
using Ondrel::MultidimensionalTable;
using Ondrel::PotentialList;
using Ondrel::SampleOfSets;
using Ondrel::Set;
using Ondrel::VarsTable;
using OndrelTest::cellsOf;
using OndrelTest::expectExits;
using OndrelTest::ints;
using OndrelTest::itemsOf;

using Potential = VarsTable<double>;
using VariableSet = Set<Integer, ListOfPointers>;

// A potential over the variables with the values in index order (the last
// variable fastest).
std::unique_ptr<Potential> potential(std::initializer_list<int> variables,
                                     std::initializer_list<int> sizes,
                                     std::vector<double> values) {
  auto v = ints(variables);
  auto d = ints(sizes);
  auto t = std::make_unique<Potential>(v.get(), d.get());
  // Value i goes to flat cell i. With sizes {2, 2}, the index of cell (x, y) is 2x + y, so value 2
  // fills cell (1, 0).
  for (std::size_t i = 0; i < values.size(); i++) t->setValue(static_cast<int>(i), values[i]);
  return t;
}

// Potentials are inserted in vector order, and the product and simplification expectations depend
// on that order.
std::unique_ptr<PotentialList> listOf(std::vector<Potential*> potentials) {
  auto l = std::make_unique<PotentialList>();
  for (Potential* p : potentials) l->insertElement(p);
  return l;
}

// Each potential of the list: its variables and its cells.
using Factor = std::pair<std::vector<int>, std::vector<double>>;
// Walks the nodes front to back and pairs each element's variable list with its cells, so the
// order of the potentials is part of the comparison.
std::vector<Factor> factors(PotentialList* l) {
  std::vector<Factor> out;
  for (auto* n = l->GetFirst(); n != nullptr; n = n->next)
    out.emplace_back(itemsOf(n->element->getVarList()), cellsOf<double>(*n->element));
  return out;
}

// Each value is passed as the address of a local Integer, one insertion per value.
std::unique_ptr<VariableSet> setOf(const std::vector<int>& values) {
  auto s = std::make_unique<VariableSet>();
  for (int v : values) {
    Integer x(v);
    s->insertElement(&x);
  }
  return s;
}

// Each set is built, inserted, then freed when its unique_ptr temporary ends at the close of the
// statement.
std::unique_ptr<SampleOfSets<Integer>> setsOf(const std::vector<std::vector<int>>& sets) {
  auto l = std::make_unique<SampleOfSets<Integer>>();
  for (auto& s : sets) l->insertElement(setOf(s).get());
  return l;
}

std::vector<int> valuesOf(VariableSet* s) {
  std::vector<int> out;
  for (auto* n = s->GetFirst(); n != nullptr; n = n->next) out.push_back(n->element->getValue());
  return out;
}

// A over {1, 2}: A(0,0) = 1, A(0,1) = 2, A(1,0) = 3, A(1,1) = 4.
std::unique_ptr<Potential> a12() { return potential({1, 2}, {2, 2}, {1, 2, 3, 4}); }

// ---------------------------------------------------------------------------

TEST(SampleOfSets, CoveringSearches) {
  // Positions count from 0 in insertion order: {1, 2, 3} is 0, {2} is 1 and {4} is 2.
  auto l = setsOf({{1, 2, 3}, {2}, {4}});
  // The first covering set, not the smallest.
  EXPECT_EQ(l->getOptimalBlanket(setOf({2}).get()), 0);
  EXPECT_EQ(l->getOptimalBlanket(setOf({4}).get()), 2);
  EXPECT_EQ(l->getOptimalBlanket(setOf({3, 1}).get()), 0);
  // No single set holds both 2 and 4, so the search gives -1. An empty query, a null query and an
  // empty sample also give -1.
  EXPECT_EQ(l->getOptimalBlanket(setOf({2, 4}).get()), -1);
  EXPECT_EQ(l->getOptimalBlanket(setOf({}).get()), -1);
  EXPECT_EQ(l->getOptimalBlanket(nullptr), -1);
  EXPECT_EQ(SampleOfSets<Integer>().getOptimalBlanket(setOf({1}).get()), -1);

  // getBlankets lists every covering position, here 0 and 1 for {2}. The caller takes ownership of
  // the returned list.
  std::unique_ptr<intList> b(l->getBlankets(setOf({2}).get()));
  EXPECT_EQ(itemsOf(b.get()), (std::vector<int>{0, 1}));
  // An uncovered variable gives an empty list. An empty or null query, or an empty sample, gives
  // null instead.
  b.reset(l->getBlankets(setOf({5}).get()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSize(), 0);
  EXPECT_EQ(l->getBlankets(setOf({}).get()), nullptr);
  EXPECT_EQ(l->getBlankets(nullptr), nullptr);
  EXPECT_EQ(SampleOfSets<Integer>().getBlankets(setOf({1}).get()), nullptr);
}

TEST(SampleOfSets, UnionOfIntersectionsFollowsTheLargerSet) {
  struct Case {
    std::vector<std::vector<int>> sets;
    std::vector<int> expected;
  } cases[] = {
      {{{1, 2}, {2, 3}, {3, 1}}, {2, 1, 3}},
      // Equal sizes: the order of the later set.
      {{{1, 2}, {2, 1}}, {2, 1}},
      // The larger set's order.
      {{{1, 2, 3}, {3, 2}}, {2, 3}},
      {{{1}, {2}}, {}},
      {{}, {}},
  };
  // First case: {1,2} with {2,3} gives {2}, {1,2} with {3,1} gives {1}, and {2,3} with {3,1} gives
  // {3}, so the union reads 2, 1, 3. Disjoint sets, or no sets at all, give an empty union.
  for (auto& c : cases) {
    std::unique_ptr<VariableSet> u(setsOf(c.sets)->getUnionOfIntersections());
    EXPECT_EQ(valuesOf(u.get()), c.expected);
  }
}

TEST(PotentialList, VarSetsAndProductTable) {
  auto b = potential({2}, {2}, {10, 100});
  auto l = listOf({b.get(), a12().get()});
  // There is one variable set per potential, in list order: B's {2}, then A's {1, 2}.
  std::unique_ptr<SampleOfSets<Integer>> sets(l->getVarSets());
  ASSERT_EQ(sets->GetSize(), 2);
  EXPECT_EQ(valuesOf(sets->GetElement(0)), (std::vector<int>{2}));
  EXPECT_EQ(valuesOf(sets->GetElement(1)), (std::vector<int>{1, 2}));

  // B first, then the variable A adds: cell (2=i, 1=j) = B(i) * A(j, i).
  std::unique_ptr<Potential> t(l->productTable());
  EXPECT_EQ(itemsOf(t->getVarList()), (std::vector<int>{2, 1}));
  // With 2 as i and 1 as j: (0,0) = 10 * A(0,0) = 10, (0,1) = 10 * A(1,0) = 30, (1,0) = 100 *
  // A(0,1) = 200, (1,1) = 100 * 4 = 400.
  EXPECT_EQ(cellsOf<double>(*t), (std::vector<double>{10, 30, 200, 400}));

  // An empty list has nothing to multiply and gives null.
  EXPECT_EQ(PotentialList().productTable(), nullptr);
}

TEST(PotentialList, ExtractSubPotentialMovesThePotentials) {
  auto l = listOf({a12().get(), potential({2}, {2}, {5, 6}).get(),
                   potential({3}, {2}, {7, 8}).get()});
  // The positions are listed out of order, yet the taken list keeps list order, A before the
  // potential over 3. The source keeps only the potential at position 1.
  auto positions = ints({2, 0});
  std::unique_ptr<PotentialList> taken(l->extractSubPotential(positions.get()));
  EXPECT_EQ(factors(taken.get()),
            (std::vector<Factor>{{{1, 2}, {1, 2, 3, 4}}, {{3}, {7, 8}}}));
  EXPECT_EQ(factors(l.get()), (std::vector<Factor>{{{2}, {5, 6}}}));
}

TEST(PotentialList, SimplifyMergesCoveredPotentials) {
  auto b = potential({2}, {2}, {10, 100});
  auto c = potential({3}, {2}, {0.5, 2});
  {
    // B's variables lie inside A's, so B is multiplied into A: A(i,j) * B(j) gives 1*10, 2*100,
    // 3*10, 4*100. C shares nothing with A and stays unchanged.
    auto l = listOf({a12().get(), b.get(), c.get()});
    std::unique_ptr<PotentialList> s(l->simplify());
    EXPECT_EQ(factors(s.get()),
              (std::vector<Factor>{{{1, 2}, {10, 200, 30, 400}}, {{3}, {0.5, 2}}}));
    EXPECT_EQ(l->GetSize(), 3);  // the source is left as it was
  }
  {
    // The same variables: one potential, in the second one's order.
    // A'(2,1): (0,0) = 1, (0,1) = 2, (1,0) = 3, (1,1) = 5.
    auto other = potential({2, 1}, {2, 2}, {1, 2, 3, 5});
    auto l = listOf({a12().get(), other.get()});
    std::unique_ptr<PotentialList> s(l->simplify());
    // Cell (2=i, 1=j) multiplies A'(i, j) by A(j, i), so cell (0,1) is 2 * A(1,0) = 2 * 3.
    EXPECT_EQ(factors(s.get()), (std::vector<Factor>{{{2, 1}, {1 * 1, 2 * 3, 3 * 2, 5 * 4}}}));
  }
  {
    // Two merges: {2} into {1, 2}, then {1} into the result.
    auto x = potential({2}, {2}, {2, 3});
    auto y = potential({1}, {2}, {5, 7});
    // X comes first yet is folded into A, and the result keeps A's order {1, 2}. Each cell (i, j)
    // is A(i,j) * X(j) * Y(i), so (0,1) is 2 * 3 * 5.
    auto l = listOf({x.get(), a12().get(), y.get()});
    std::unique_ptr<PotentialList> s(l->simplify());
    EXPECT_EQ(factors(s.get()), (std::vector<Factor>{{{1, 2}, {1 * 2 * 5, 2 * 3 * 5, 3 * 2 * 7,
                                                               4 * 3 * 7}}}));
  }
}

TEST(PotentialList, ProductAndQuotient) {
  auto b = potential({2}, {2}, {10, 100});
  auto c = potential({3}, {2}, {0.5, 2});
  auto l = listOf({a12().get()});
  {
    auto other = listOf({b.get(), c.get()});
    // B is covered by A and multiplied into it, and C is appended unchanged, which matches what
    // simplify gives for the same three potentials.
    std::unique_ptr<PotentialList> p(*l * other.get());
    EXPECT_EQ(factors(p.get()),
              (std::vector<Factor>{{{1, 2}, {10, 200, 30, 400}}, {{3}, {0.5, 2}}}));
  }
  {
    // An uncovered divisor gives its reciprocal, 0 where it is 0.
    auto d = potential({3}, {2}, {0, 4});
    struct Case {
      Potential* divisor;
      std::vector<double> reciprocal;
    } cases[] = {{c.get(), {2, 0.5}}, {d.get(), {0, 0.25}}};
    // Nothing in A covers variable 3, so the divisor is appended as its reciprocal: 1/0.5 = 2 and
    // 1/2 = 0.5. For D, the 0 cell stays 0 and 1/4 gives 0.25.
    for (auto& k : cases) {
      auto other = listOf({k.divisor});
      std::unique_ptr<PotentialList> q(*l / other.get());
      EXPECT_EQ(factors(q.get()),
                (std::vector<Factor>{{{1, 2}, {1, 2, 3, 4}}, {{3}, k.reciprocal}}));
    }
  }
  {
    // A covered divisor divides in place; a divisor cell of 0 gives 0.
    auto z = potential({2}, {2}, {2, 0});
    auto other = listOf({z.get()});
    // Each A(i, j) is divided by Z(j): 1/2 = 0.5 and 3/2 = 1.5. The cells where Z(1) = 0 become 0.
    std::unique_ptr<PotentialList> q(*l / other.get());
    EXPECT_EQ(factors(q.get()), (std::vector<Factor>{{{1, 2}, {0.5, 0, 1.5, 0}}}));
  }
  {
    // The factors appended are merged by the final simplification.
    auto y = potential({1}, {2}, {5, 7});
    auto l2 = listOf({b.get()});
    auto other = listOf({y.get(), a12().get()});
    // Cell (i, j) is A(i,j) * B(j) * Y(i), so cell (0,1) is 2 * 100 * 5.
    std::unique_ptr<PotentialList> p(l2->product(other.get(), true));
    // Nothing covers Y or A, so both are appended to [B]; the
    // simplification then merges B into A, and Y into the result.
    EXPECT_EQ(factors(p.get()), (std::vector<Factor>{{{1, 2}, {1 * 10 * 5, 2 * 100 * 5,
                                                               3 * 10 * 7, 4 * 100 * 7}}}));
  }
  // None of the products or quotients above changed l: it still holds one potential with A's
  // original cells.
  EXPECT_EQ(l->GetSize(), 1);
  EXPECT_EQ(cellsOf<double>(*l->GetFirstElement()), (std::vector<double>{1, 2, 3, 4}));
}

TEST(PotentialList, MarginalizeEliminatesSharedVariables) {
  // P = A over {1, 2}; Q over {2, 3} (3 has three values): Q(0, .) = 1 2 3,
  // Q(1, .) = 4 5 6; S over {3}: 1 10 100.
  auto q = potential({2, 3}, {2, 3}, {1, 2, 3, 4, 5, 6});
  auto s = potential({3}, {3}, {1, 10, 100});
  auto keep1 = ints({1});
  {
    // 3 summed out of Q at once: (6, 15); then 2 eliminated from the
    // product over {1, 2}: (1*6 + 2*15, 3*6 + 4*15).
    auto l = listOf({a12().get(), q.get()});
    // Only variable 1 is kept, so both 2 and 3 have to be eliminated.
    std::unique_ptr<PotentialList> m(l->marginalize(keep1.get()));
    EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{1}, {36, 78}}}));
  }
  {
    // 2 then 3 eliminated: sum over 3 of Q(2,3) S(3) is 321 for 2 = 0 and
    // 654 for 2 = 1; then 1*321 + 2*654 and 3*321 + 4*654.
    auto l = listOf({a12().get(), q.get(), s.get()});
    std::unique_ptr<PotentialList> m(l->marginalize(keep1.get()));
    EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{1}, {1629, 3579}}}));
  }
  {
    // A kept shared variable is not eliminated: the factors stay apart.
    auto keep2 = ints({2});
    auto l = listOf({a12().get(), q.get()});
    // Each potential is reduced to variable 2 alone. A summed over 1 gives 1+3 = 4 and 2+4 = 6,
    // and Q summed over 3 gives 6 and 15.
    std::unique_ptr<PotentialList> m(l->marginalize(keep2.get()));
    EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{2}, {4, 6}}, {{2}, {6, 15}}}));
  }
  {
    // A single potential; a potential with no kept or shared variable is
    // dropped.
    auto keep3 = ints({3});
    auto l = listOf({q.get()});
    // Q summed over 2 gives 1+4, 2+5 and 3+6.
    std::unique_ptr<PotentialList> m(l->marginalize(keep3.get()));
    EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{3}, {5, 7, 9}}}));
    auto l2 = listOf({a12().get(), potential({4}, {2}, {1, 1}).get()});
    // The potential over 4 is dropped. A summed over 2 gives 1+2 = 3 and 3+4 = 7.
    m.reset(l2->marginalize(keep1.get()));
    EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{1}, {3, 7}}}));
  }
}

TEST(PotentialList, MarginalizeIncluded) {
  auto q = potential({2, 3}, {2, 3}, {1, 2, 3, 4, 5, 6});
  auto l = listOf({a12().get(), q.get(), potential({4}, {2}, {1, 1}).get()});
  // The listed variables in each potential's own order; repeats ignored.
  auto kept = ints({3, 2, 1, 3});
  // Each potential keeps only its own members of the list. A and Q keep all their variables and
  // cells, and the potential over 4 has none listed, so it is left out.
  std::unique_ptr<PotentialList> m(l->marginalizeIncluded(kept.get()));
  EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{1, 2}, {1, 2, 3, 4}},
                                                   {{2, 3}, {1, 2, 3, 4, 5, 6}}}));
  auto kept2 = ints({2});
  // With only 2 listed, each potential is summed on its own, giving the same two factors as
  // marginalize with {2}.
  m.reset(l->marginalizeIncluded(kept2.get()));
  EXPECT_EQ(factors(m.get()), (std::vector<Factor>{{{2}, {4, 6}}, {{2}, {6, 15}}}));
  auto none = ints({});
  // An empty list keeps no variable, so every potential is dropped.
  m.reset(l->marginalizeIncluded(none.get()));
  EXPECT_EQ(m->GetSize(), 0);
}

TEST(PotentialList, EvidenceZeroesContradictingCells) {
  auto c = potential({3}, {2}, {0.5, 2});
  auto l = listOf({a12().get(), c.get()});
  // Variable 2 observed at 1; 1 and 3 not observed (the value 2 of a
  // two-valued variable); variable 0 belongs to no potential.
  auto evidence = ints({0, 2, 1, 2});
  // The evidence is indexed by variable number. Cells of A where variable 2 is not 1 become 0,
  // namely (0,0) and (1,0). C is unchanged because variable 3 is unobserved.
  l->removeInconsistenciesWithEvidence(evidence.get());
  EXPECT_EQ(factors(l.get()), (std::vector<Factor>{{{1, 2}, {0, 2, 0, 4}}, {{3}, {0.5, 2}}}));

  auto l2 = listOf({a12().get(), c.get()});
  auto nothing = ints({0, 2, 2, 2});
  // Every variable of the potentials is at the unobserved value, so no cell changes.
  l2->removeInconsistenciesWithEvidence(nothing.get());
  EXPECT_EQ(factors(l2.get()), (std::vector<Factor>{{{1, 2}, {1, 2, 3, 4}}, {{3}, {0.5, 2}}}));
}

TEST(PotentialList, Messages) {
  // A potential whose table has no variable list.
  auto withoutVariables = [] {
    auto d = ints({2});
    auto l = std::make_unique<PotentialList>();
    // The table is built from sizes alone, so the potential built from it has no variable list.
    MultidimensionalTable<double> t(d.get());
    Potential p(t);
    l->insertElement(&p);
    return l;
  };
  // Each case pairs a label, a call and the exact text that must be printed as the program ends.
  // The deletes free any result returned before the exit.
  expectExits({
      {"null value met while simplifying",
       [] { Ondrel::detail::reportSimplifyNullValue(Ondrel::NullValue(" in list<T>::GetElement")); },
       "\nNull value (pointer == NULL) at function  in list<T>::GetElement called from "
       "PotentialList::simplify() called from  in list<T>::GetElement.\n"},
      {"variable sets of a potential without variables",
       [&] { delete withoutVariables()->getVarSets(); }, "Error in VarsTable:product\n"},
      {"product by a potential without variables",
       [&] {
         auto l = listOf({a12().get()});
         delete l->product(withoutVariables().get(), true);
       },
       "Error in VarsTable:product\n"},
      {"marginal without a kept list",
       [] { delete listOf({a12().get()})->marginalize(nullptr); },
       "Error 1 in VarsTable::marginalization\n"},
      {"marginal of a potential without variables",
       [&] {
         auto kept = ints({1});
         delete withoutVariables()->marginalizeIncluded(kept.get());
       },
       "Error 1 in VarsTable::marginalization\n"},
      {"no evidence",
       [] { listOf({a12().get()})->removeInconsistenciesWithEvidence(nullptr); },
       "Error in MultidimensionalTable::removeInconsistenciesWithEvidence, NULL pattern\n"},
      {"evidence too short for a variable",
       [] {
         // Only two evidence entries, at indices 0 and 1, but A's variable 2 needs index 2, so the
         // lookup finds no node.
         auto evidence = ints({2, 2});
         listOf({a12().get()})->removeInconsistenciesWithEvidence(evidence.get());
       },
       "\nNull value (pointer == NULL) at function list<>::GetNode() called from .\n"},
  });
}

}  // namespace
