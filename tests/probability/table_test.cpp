/*
 * Tests the table templates. MultidimensionalTable keeps its cells in index order over a list of
 * dimension sizes, with the last dimension varying fastest. A coordinate equal to its dimension's
 * size marks that dimension as missing, and the read sums over it. Small helpers build tables from
 * size and value lists. The tests cover construction limits, index arithmetic, missing-coordinate
 * sums for int, float, double and Prob cells, projection, addition, normalisation, evidence and
 * text output, then BidimensionalTable and DiagonalTable. Calls that end the process run in
 * children through runInChild or expectExits, which compare the printed message and exit status.
 */
#include "probability/table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "probability/quotient.h"
#include "support/child.h"

namespace {

using Ondrel::BidimensionalTable;
using Ondrel::DiagonalTable;
using Ondrel::intList;
using Ondrel::MultidimensionalTable;
using Ondrel::Prob;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

// Builds an intList of sizes or positions in the given order. Tables take its raw pointer, so the
// unique_ptr must stay alive while the constructor runs.
std::unique_ptr<intList> dims(std::initializer_list<int> sizes) {
  auto l = std::make_unique<intList>(',');
  for (int s : sizes) l->insertElement(s);
  return l;
}

// A table over the sizes holding the values in index order.
template <class T>
std::unique_ptr<MultidimensionalTable<T>> tableOf(std::initializer_list<int> sizes,
                                                   std::initializer_list<T> values) {
  auto d = dims(sizes);
  auto t = std::make_unique<MultidimensionalTable<T>>(d.get());
  int i = 0;
  // Values fill cells 0, 1, 2, … in order; cells past the last value keep what construction gave
  // them.
  for (const T& v : values) t->setValue(i++, v);
  return t;
}

// The 2 x 3 table holding 1 ... 6 in index order.
std::unique_ptr<MultidimensionalTable<double>> oneToSix() {
  return tableOf<double>({2, 3}, {1, 2, 3, 4, 5, 6});
}

// ---------------------------------------------------------------------------
// Construction.

TEST(MultidimensionalTable, SizesAndRefusedShapes) {
  auto t = oneToSix();
  EXPECT_EQ(t->getSize(), 6);
  EXPECT_EQ(t->getDimension(), 2);
  // getSubtableSize(k) is the product of the sizes after k: 3 for the first dimension and 1 for
  // the last, so cell (i, j) sits at 3 i + j.
  EXPECT_EQ(t->getSubtableSize(0), 3);
  EXPECT_EQ(t->getSubtableSize(1), 1);

  auto zero = dims({2, 0});
  // A zero size gives a table of no cells without any error, unlike a table of one cell.
  MultidimensionalTable<double> empty(zero.get());
  EXPECT_EQ(empty.getSize(), 0);
  empty.setTotalCounts();   // nothing to add: the total stays as it was
  EXPECT_EQ(empty.getTotalCounts(), 0.0);

  // Sizes that multiply to a single cell are refused with ZeroValue named after setSize, in one
  // dimension or in two.
  for (auto sizes : {std::vector<int>{1}, std::vector<int>{1, 1}}) {
    intList l(',');
    for (int s : sizes) l.insertElement(s);
    try {
      MultidimensionalTable<int> one(&l);
      ADD_FAILURE() << "a table of one cell was built";
    } catch (const Ondrel::ZeroValue& e) {
      EXPECT_EQ(e.name(), "MultidimensionalTable::setSize");
    }
  }
  // A null list and an empty list both throw NullValue, told apart only by the name text.
  try {
    MultidimensionalTable<int> none(nullptr);
    ADD_FAILURE();
  } catch (const Ondrel::NullValue& e) {
    EXPECT_EQ(e.name(), "MultidimensionalTable::set(intList*): NULL value");
  }
  intList noDims(',');
  try {
    MultidimensionalTable<int> none(&noDims);
    ADD_FAILURE();
  } catch (const Ondrel::NullValue& e) {
    EXPECT_EQ(e.name(), "MultidimensionalTable::set(intList*): 0 dimensions");
  }
}

TEST(MultidimensionalTable, FirstCellValuesAndCopies) {
  auto d = dims({2, 2});
  MultidimensionalTable<Prob> probs(d.get());
  // Prob cells and the Prob total start undefined, while the double total starts at 0.
  EXPECT_TRUE(probs.getValue(3).isUndefined());
  EXPECT_TRUE(probs.getTotalCounts().isUndefined());

  auto t = oneToSix();
  // The total 1 + … + 6 = 21 is set before copying, so the copy must carry it over as well as the
  // cells.
  t->setTotalCounts();
  MultidimensionalTable<double> copy(*t);
  EXPECT_EQ(copy.getTotalCounts(), 21.0);
  for (int i = 0; i < 6; i++) EXPECT_EQ(copy.getValue(i), i + 1.0);
  t->setValue(0, 100);   // the copy has its own cells and dimension list
  EXPECT_EQ(copy.getValue(0), 1.0);
  EXPECT_NE(copy.getDimensionList(), t->getDimensionList());

  // A default table has no dimension list, and copying it keeps the null list and zero size.
  MultidimensionalTable<double> blank;
  MultidimensionalTable<double> blankCopy(blank);
  EXPECT_EQ(blankCopy.getSize(), 0);
  EXPECT_EQ(blankCopy.getDimensionList(), nullptr);
}

TEST(MultidimensionalTable, OversizedTablesEndWithAMessage) {
  auto r = runInChild([] {
    // 65536 × 65536 = 2^32 cells does not fit in an int, so setSize prints its message and the
    // child exits with 1.
    auto d = dims({65536, 65536});
    MultidimensionalTable<double> t(d.get());
  });
  EXPECT_EQ(r.out,
            "Error in MultidimensionalTable::setSize, a table with dimensions (65536,65536) "
            "cannot be held: its number of cells is negative or larger than 2147483647\n");
  EXPECT_EQ(r.status, 1);

}

// Limits the child's address space to what it maps now and `extra` bytes
// more.
void limitAddressSpace(long long extra) {
  // The first field of /proc/self/statm is the process's mapped size in pages. If it cannot be
  // read, the limit becomes just extra bytes.
  long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  struct rlimit limit;
  getrlimit(RLIMIT_AS, &limit);
  // Only the soft limit is lowered. On failure the child exits with 125, a status no case below
  // expects.
  limit.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + extra);
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
}

TEST(MultidimensionalTable, TablesBeyondTheAddressSpaceLimitAreRefusedBeforeAllocation) {
  // 5000 x 5000 cells are countable; as doubles they need 200 MB, where
  // the limit leaves 100 MB.
  auto r = runInChild([] {
    limitAddressSpace(100LL << 20);
    auto d = dims({5000, 5000});
    // The message's numbers trace as 5000 × 5000 = 25,000,000 cells × 8 bytes = 200,000,000 bytes.
    MultidimensionalTable<double> t(d.get());
  });
  EXPECT_EQ(r.out,
            "Error in MultidimensionalTable::setSize, a table with dimensions (5000,5000) "
            "cannot be held: its 25000000 cells need 200000000 bytes, more than this process "
            "may use\n");
  EXPECT_EQ(r.status, 1);
  // 16 MB fit in the same limit.
  r = runInChild([] {
    limitAddressSpace(100LL << 20);
    auto d = dims({2000, 1000});
    // 2000 × 1000 doubles take 16,000,000 bytes, well inside the 100 MB margin.
    MultidimensionalTable<double> t(d.get());
    std::cout << t.getSize();
  });
  EXPECT_EQ(r.out, "2000000");
  EXPECT_EQ(r.status, 0);
  // What the process may take is never more than the system has available.
  const long double headroom = Ondrel::detail::memoryHeadroom();
  long long available = -1;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "MemAvailable: %lld", &available) == 1) break;
    std::fclose(f);
  }
  if (available >= 0) {
    EXPECT_GE(headroom, 0);
    EXPECT_LE(headroom, static_cast<long double>(available) * 1024 * 1.1L);
  }
}

// ---------------------------------------------------------------------------
// Index arithmetic.

TEST(MultidimensionalTable, IndexArithmetic) {
  auto t = oneToSix();
  int a[] = {1, 2};
  // (1, 2) gives 1 × 3 + 2 = 5, and cell 4 splits back into (4 / 3, 4 % 3) = (1, 1).
  EXPECT_EQ(t->getPos(a), 5);
  EXPECT_EQ(t->getPositions(4), (std::vector<int>{1, 1}));
  // getIndexPositionOfIndexVar(cell, dimension) gives one coordinate of a cell: dimension 0 of
  // cell 4 is 1, and dimension 1 of cell 5 is 2.
  EXPECT_EQ(t->getIndexPositionOfIndexVar(4, 0), 1);
  EXPECT_EQ(t->getIndexPositionOfIndexVar(5, 1), 2);
  // Only the resulting index is tested: (0, 5) reaches the cell (1, 2).
  int past[] = {0, 5};
  // 0 × 3 + 5 = 5 is inside the six cells, so no range error is raised.
  EXPECT_EQ(t->getPos(past), 5);
  EXPECT_EQ(t->getValue(past), 6.0);
}

TEST(MultidimensionalTable, OutOfRangeMessages) {
  // Each entry names the case, the call that must end the child, and the exact text it prints
  // before exiting.
  expectExits({
      {"index 6 of a 2 x 3 table",
       [] {
         // getPos gives no coordinate the missing meaning, so (2, 0) reaches 2 × 3 + 0 = 6, one
         // past the last cell.
         int c[] = {2, 0};
         oneToSix()->getPos(c);
       },
       "OutOfRange error in MultidimensionalTable::getPos, with (2,3) dimensions, size is 6 "
       "and it is trying to access at pos 6\nval at pos0 is: 2\nval at pos1 is: 0\n"},
      {"a negative index",
       [] {
         int c[] = {0, -1};
         oneToSix()->setValue(c, 1.0);
       },
       "OutOfRange error in MultidimensionalTable::getPos, with (2,3) dimensions, size is 6 "
       "and it is trying to access at pos -1\nval at pos0 is: 0\nval at pos1 is: -1\n"},
      {"a present coordinate past the table of the present dimensions",
       [] {
         // 3 marks the second dimension missing, so the first coordinate alone is checked against
         // a one-dimensional table of size 2, where 5 is out of range.
         int c[] = {5, 3};
         oneToSix()->getValue(c);
       },
       "OutOfRange error in MultidimensionalTable::getPos, with (2) dimensions, size is 2 "
       "and it is trying to access at pos 5\nval at pos0 is: 5\n"},
      {"a cell index past the table",
       [] { oneToSix()->getValue(6); },
       "\nTrying to access position: 6 at MultidimensionalTable::getValue but there are only 6 "
       "positions [0:5].\n"},
  });
}

// ---------------------------------------------------------------------------
// Reading with missing coordinates.

TEST(MultidimensionalTable, MissingCoordinatesReadSums) {
  auto t = oneToSix();
  struct Case {
    int c[2];
    double sum;
  } cases[] = {{{2, 1}, 2 + 5}, {{2, 0}, 1 + 4}, {{0, 3}, 1 + 2 + 3}, {{1, 3}, 4 + 5 + 6}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c[0] << "," << k.c[1]);
    EXPECT_EQ(t->getValue(k.c), k.sum);
  }
  // With every coordinate missing, the read throws MissingValue instead of returning the grand
  // total.
  int all[] = {2, 3};
  try {
    t->getValue(all);
    ADD_FAILURE() << "no MissingValue";
  } catch (const Ondrel::MissingValue& e) {
    EXPECT_EQ(e.name(), "MultidimensionalTable::getValue");
  }
}

TEST(MultidimensionalTable, MissingCoordinatesInThreeDimensions) {
  // Sizes (2, 3, 2); cell (i, j, k) holds 100 i + 10 j + k.
  auto d = dims({2, 3, 2});
  MultidimensionalTable<int> t(d.get());
  for (int i = 0; i < 12; i++) {
    std::vector<int> c = t.getPositions(i);
    // getPositions splits i into coordinates, so cell (1, 2, 1) holds 121.
    t.setValue(i, 100 * c[0] + 10 * c[1] + c[2]);
  }
  int middle[] = {2, 1, 2};   // sum over the first and last dimensions
  // j = 1 is kept while i and k range over both their values.
  EXPECT_EQ(t.getValue(middle), 10 + 11 + 110 + 111);
  int last[] = {1, 2, 2};
  // i = 1 and j = 2 are kept, and the read sums over k.
  EXPECT_EQ(t.getValue(last), 120 + 121);
  // A present coordinate past its dimension moves on in the table of the
  // present dimensions: (0, 4) of sizes (2, 3) is (1, 1).
  int wrapped[] = {0, 4, 2};
  EXPECT_EQ(t.getValue(wrapped), 110 + 111);
}

TEST(MultidimensionalTable, MissingReadsOverOneCellAreRefused) {
  // Sizes (1, 3): the first dimension has one value.
  auto t = tableOf<double>({1, 3}, {1, 2, 3});
  int overOne[] = {1, 2};    // sums over a dimension of one value
  int keepsOne[] = {0, 3};   // keeps a dimension of one value
  // Either read involves a single-cell table, over the summed dimension in one case and the kept
  // dimension in the other. setSize refuses it with ZeroValue, as at construction.
  for (int* c : {overOne, keepsOne}) {
    try {
      t->getValue(c);
      ADD_FAILURE() << "no ZeroValue";
    } catch (const Ondrel::ZeroValue& e) {
      EXPECT_EQ(e.name(), "MultidimensionalTable::setSize");
    }
  }
}

TEST(MultidimensionalTable, SumsAddInIndexOrder) {
  // In index order 1e8 + -1e8 + 4 is 4; any other order loses the 4.
  auto rows = tableOf<float>({2, 3}, {1e8f, -1e8f, 4.0f, 4.0f, 1e8f, -1e8f});
  int row0[] = {0, 3};
  int row1[] = {1, 3};
  EXPECT_EQ(rows->getValue(row0), 4.0f);
  EXPECT_EQ(rows->getValue(row1), 0.0f);   // (4 + 1e8) rounds to 1e8
  // Column 0 of the (3, 2) table is cells 0, 2 and 4 in that order, so index order holds across
  // strides too.
  auto columns = tableOf<float>({3, 2}, {1e8f, 0.0f, -1e8f, 0.0f, 4.0f, 0.0f});
  int column0[] = {3, 0};
  EXPECT_EQ(columns->getValue(column0), 4.0f);
}

TEST(MultidimensionalTable, ProbSumsAndTheirTotal) {
  // The joint table 0/3, 2/3, 1/3, 0/3.
  auto t = tableOf<Prob>({2, 2}, {Prob(0, 3, 0, 0), Prob(2, 3, 0, 0), Prob(1, 3, 0, 0),
                                  Prob(0, 3, 0, 0)});
  int firstRow[] = {0, 2};
  int secondColumn[] = {2, 1};
  // First row: 0/3 + 2/3 = 2/3; second column: 2/3 + 0/3 = 2/3.
  Prob a = t->getValue(firstRow);
  Prob b = t->getValue(secondColumn);
  EXPECT_EQ(a.getNumerator(), 2);
  EXPECT_EQ(a.getDenominator(), 3);
  EXPECT_EQ(b.getNumerator(), 2);
  EXPECT_EQ(b.getDenominator(), 3);
  // A sum refreshes the stored total first.
  EXPECT_EQ(t->getTotalCounts().getNumerator(), 3);
  EXPECT_EQ(t->getTotalCounts().getDenominator(), 3);

  // A conditional table adds up to more than one: the total throws, even
  // though the row asked for sums to one.
  auto cond = tableOf<Prob>({2, 2}, {Prob(1, 2, 0, 0), Prob(1, 2, 0, 0), Prob(1, 2, 0, 0),
                                     Prob(1, 2, 0, 0)});
  EXPECT_THROW(cond->getValue(firstRow), Ondrel::NonProb);
}

// A read with a missing coordinate forms every sum of the projection onto
// the present dimensions, not only the one asked for: a 0/0 cell keeps the
// total and the first row at 0/0, but the second row adds up to 3/2.
TEST(MultidimensionalTable, ProbReadsFormEverySumOfTheProjection) {
  auto t = tableOf<Prob>({2, 3}, {Prob(1, 2, 0, 0), Prob(0, 1, 0, 0), Prob(), Prob(1, 2, 0, 0),
                                  Prob(1, 1, 0, 0), Prob()});
  // A 0/0 cell leaves the total undefined.
  t->setTotalCounts();
  EXPECT_TRUE(t->getTotalCounts().isUndefined());
  int firstRow[] = {0, 3};
  try {
    t->getValue(firstRow);
    ADD_FAILURE() << "no NonProb";
  } catch (const Ondrel::NonProb& e) {
    // The name text comes from Prob's constructor, not from the table.
    EXPECT_EQ(e.name(),
              "Prob(double num, double den, float alphaNumerator, float alphaDenominator): "
              "prob is 3.00000--2.00000");
  }
  // The sums are formed before the projected table is read: a coordinate
  // past the projected table does not hide the error.
  auto r = runInChild([&t] {
    // 5 is past the two-row projected table, yet NonProb comes first and the child ends normally
    // with status 0.
    int pastFirstRow[] = {5, 3};
    try {
      t->getValue(pastFirstRow);
    } catch (const Ondrel::NonProb&) {
      std::cout << "NonProb";
    }
  });
  EXPECT_EQ(r.out, "NonProb");
  EXPECT_EQ(r.status, 0);
}

TEST(MultidimensionalTable, ProbReadsFollowChangedCells) {
  // 1/8 2/8 / 3/8 2/8: the second column sums to 4/8; after the cell at
  // (1, 1) becomes 0/8 it sums to 2/8.
  auto t = tableOf<Prob>({2, 2}, {Prob(1, 8, 0, 0), Prob(2, 8, 0, 0), Prob(3, 8, 0, 0),
                                  Prob(2, 8, 0, 0)});
  int secondColumn[] = {2, 1};
  // Reading twice gives the same 4/8. The next reads see changes made through setValue, 2/8 + 0/8,
  // and addValue, 3/8 + 0/8.
  EXPECT_DOUBLE_EQ(t->getValue(secondColumn).convert(), 0.5);
  EXPECT_DOUBLE_EQ(t->getValue(secondColumn).convert(), 0.5);
  t->setValue(3, Prob(0, 8, 0, 0));
  EXPECT_DOUBLE_EQ(t->getValue(secondColumn).convert(), 0.25);
  t->addValue(1, Prob(1, 8, 0, 0));
  EXPECT_DOUBLE_EQ(t->getValue(secondColumn).convert(), 0.375);
}

TEST(MultidimensionalTable, TotalIsRefreshedAfterChanges) {
  auto t = oneToSix();
  // The double total starts at 0 and is filled only by a missing-coordinate read. (2, 0) sums 1 +
  // 4, and after addValue the next such read gives 11 + 4 = 15 and a total of 31.
  EXPECT_EQ(t->getTotalCounts(), 0.0);
  int c[] = {2, 0};
  EXPECT_EQ(t->getValue(c), 5.0);
  EXPECT_EQ(t->getTotalCounts(), 21.0);
  t->addValue(0, 10.0);
  EXPECT_EQ(t->getTotalCounts(), 21.0);   // stored, not recomputed
  EXPECT_EQ(t->getValue(c), 15.0);
  EXPECT_EQ(t->getTotalCounts(), 31.0);
}

// ---------------------------------------------------------------------------
// Projection, addition, normalisation, evidence.

TEST(MultidimensionalTable, Projection) {
  auto t = oneToSix();
  // project takes the positions of the dimensions to keep, in ascending order. Rows sum to 6 and
  // 15, and columns to 5, 7 and 9.
  auto rowsOnly = dims({0});
  auto columnsOnly = dims({1});
  std::unique_ptr<MultidimensionalTable<double>> rows(t->project(rowsOnly.get()));
  std::unique_ptr<MultidimensionalTable<double>> columns(t->project(columnsOnly.get()));
  ASSERT_EQ(rows->getSize(), 2);
  EXPECT_EQ(rows->getValue(0), 6.0);
  EXPECT_EQ(rows->getValue(1), 15.0);
  ASSERT_EQ(columns->getSize(), 3);
  EXPECT_EQ(columns->getValue(0), 5.0);
  EXPECT_EQ(columns->getValue(1), 7.0);
  EXPECT_EQ(columns->getValue(2), 9.0);
  // Projecting also sets the total, which was 0 before, to 21.
  EXPECT_EQ(t->getTotalCounts(), 21.0);

  auto both = dims({0, 1});
  // Keeping every dimension throws NullValue instead of returning a copy.
  EXPECT_THROW(std::unique_ptr<MultidimensionalTable<double>>(t->project(both.get())),
               Ondrel::NullValue);

  auto r = runInChild([] {
    // Positions out of ascending order end the process with a message instead of throwing.
    auto bad = dims({1, 0});
    oneToSix()->project(bad.get());
  });
  EXPECT_EQ(r.out,
            "Error in MultidimensionalTable::project, the positions (1,0) are not distinct "
            "positions of the 2 dimensions in ascending order\n");
  EXPECT_EQ(r.status, 1);
}

TEST(MultidimensionalTable, ProjectionAndMissingReadsAgreeBitForBit) {
  // Sizes (3, 4, 5) of awkward doubles: every sum over the last two
  // dimensions read either way must be the same double.
  auto d = dims({3, 4, 5});
  MultidimensionalTable<double> t(d.get());
  // Alternating tiny and large values make the sum depend on the order of addition. Equal doubles
  // show that both paths add each block's 20 cells in index order.
  for (int i = 0; i < 60; i++) t.setValue(i, 1.0 / (i + 3) * (i % 2 ? 1e6 : 1e-3));
  auto first = dims({0});
  std::unique_ptr<MultidimensionalTable<double>> p(t.project(first.get()));
  for (int i = 0; i < 3; i++) {
    // (i, 4, 5) marks both later dimensions missing, which covers cells i × 20 through i × 20 +
    // 19.
    int c[] = {i, 4, 5};
    double expected = t.getValue(i * 20);
    for (int e = 1; e < 20; e++) expected = expected + t.getValue(i * 20 + e);
    EXPECT_EQ(t.getValue(c), expected);
    EXPECT_EQ(p->getValue(i), expected);
  }
}

TEST(MultidimensionalTable, AddNormalizeAndEvidence) {
  auto t = oneToSix();
  auto u = oneToSix();
  // add sums cell by cell, so cell 5 becomes 6 + 6.
  t->add(*u);
  EXPECT_EQ(t->getValue(5), 12.0);
  auto other = tableOf<double>({2, 2}, {1, 1, 1, 1});
  try {
    // A four-cell table is refused with BadSize carrying both sizes, 6 and 4.
    t->add(*other);
    ADD_FAILURE() << "no BadSize";
  } catch (const Ondrel::BadSize& e) {
    EXPECT_STREQ(e.name(), "MultidimensionalTable<T>operator+");
    EXPECT_EQ(e.first(), 6);
    EXPECT_EQ(e.second(), 4);
  }

  // normalize divides each cell by the cell sum: 1 / 21 for doubles, while for ints 3 / 8
  // truncates to 0.
  u->normalize();
  EXPECT_EQ(u->getValue(0), 1.0 / 21.0);
  auto counts = tableOf<int>({2}, {3, 5});
  counts->normalize();   // integer division
  EXPECT_EQ(counts->getValue(0), 0);
  auto probs = tableOf<Prob>({2}, {Prob(1, 4, 0, 0), Prob(1, 4, 0, 0)});
  probs->normalize();    // nothing for probabilities
  EXPECT_EQ(probs->getValue(1).getNumerator(), 1);

  auto e = oneToSix();
  // Evidence gives a value per dimension, with the size meaning unknown. Cells whose known
  // coordinates differ are set to 0: (1, ?) keeps row 1, and (0, 2) keeps cell 2 alone.
  auto evidence = dims({1, 3});   // first dimension 1, second unknown
  e->removeInconsistenciesWithEvidence(evidence.get());
  std::vector<double> kept;
  for (int i = 0; i < 6; i++) kept.push_back(e->getValue(i));
  EXPECT_EQ(kept, (std::vector<double>{0, 0, 0, 4, 5, 6}));
  auto both = dims({0, 2});
  e = oneToSix();
  e->removeInconsistenciesWithEvidence(both.get());
  kept.clear();
  for (int i = 0; i < 6; i++) kept.push_back(e->getValue(i));
  EXPECT_EQ(kept, (std::vector<double>{0, 0, 3, 0, 0, 0}));

  // A null pattern ends the process with status 1 instead of throwing.
  auto r = runInChild([] { oneToSix()->removeInconsistenciesWithEvidence(nullptr); });
  EXPECT_EQ(r.out,
            "Error in MultidimensionalTable::removeInconsistenciesWithEvidence, NULL pattern\n");
  EXPECT_EQ(r.status, 1);
}

TEST(MultidimensionalTable, TextDump) {
  // print writes one line per cell with its coordinates. Doubles show five decimals, floats their
  // shortest form, and Prob its numerator and denominator.
  EXPECT_EQ(tableOf<int>({2}, {4, 6})->print(),
            "\nFreq (var Pos 0= 0, ) = 4\nFreq (var Pos 0= 1, ) = 6");
  std::string doubles = tableOf<double>({2, 2}, {0.25, 1, 2, 3})->print();
  EXPECT_EQ(doubles.substr(0, doubles.find('\n', 1)),
            "\nFreq (var Pos 0= 0, var Pos 1= 0, ) = 0.25000");
  EXPECT_EQ(tableOf<Prob>({2}, {Prob(1, 3, 0, 0), Prob(2, 3, 0, 0)})->print(),
            "\nFreq (var Pos 0= 0, ) =  (1.0000, 3.0000)\nFreq (var Pos 0= 1, ) =  (2.0000, "
            "3.0000)");
  EXPECT_EQ(tableOf<float>({2}, {0.5f, 2.0f})->print(),
            "\nFreq (var Pos 0= 0, ) = 0.5\nFreq (var Pos 0= 1, ) = 2");
}

// ---------------------------------------------------------------------------
// BidimensionalTable.

TEST(BidimensionalTable, BorderedForm) {
  BidimensionalTable<float> t(2, 2);
  t.setValue(0, 0, 1.0f);
  t.setValue(0, 1, 2.5f);
  t.setValue(1, 0, 3.0f);
  t.setValue(1, 1, 4.0f);
  std::ostringstream os;
  os << t;
  // operator<< writes a header of column numbers, a rule of 42 underscores, then one line per row
  // that starts with the row number.
  EXPECT_EQ(os.str(),
            "\t\t|\t0\t|\t1\t|\t\n" + std::string(42, '_') +
                "\n\t0\t|\t1\t|\t2.5\t|\t\n\t1\t|\t3\t|\t4\t|\t\n\n");
}

TEST(BidimensionalTable, CellsAndSums) {
  BidimensionalTable<float> t(2, 3);
  EXPECT_EQ(t.getRows(), 2);
  EXPECT_EQ(t.getColumns(), 3);
  t.initialize();
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 3; c++) t.setValue(r, c, static_cast<float>(r * 3 + c + 1));
  EXPECT_EQ(t.getPos(1, 2), 5);
  EXPECT_EQ(t.getValue(1, 0), 4.0f);
  // Index 2 equals the row count, so (2, 1) sums column 1 as 2 + 5. Index 3 equals the column
  // count, so (0, 3) sums row 0 as 1 + 2 + 3.
  EXPECT_EQ(t.getValue(2, 1), 7.0f);   // a column's sum
  EXPECT_EQ(t.getValue(0, 3), 6.0f);   // a row's sum
  BidimensionalTable<float> copy(t);
  EXPECT_EQ(copy.getValue(1, 2), 6.0f);

  // A 1 x 1 table is refused with ZeroValue, like a single-cell MultidimensionalTable.
  EXPECT_THROW(BidimensionalTable<float>(1, 1), Ondrel::ZeroValue);
}

TEST(BidimensionalTable, SetMessages) {
  expectExits({
      {"null list",
       [] {
         BidimensionalTable<float> t(2, 2);
         // Both bad lists end the process, a null list and a list of three dimensions.
         t.set(nullptr);
       },
       "Error in BidimensionalTable::set(intList *dimensionList), dimensionList is NULL\n"},
      {"three dimensions",
       [] {
         BidimensionalTable<float> t(2, 2);
         auto d = dims({2, 2, 2});
         t.set(d.get());
       },
       "Error in BidimensionalTable::set(intList*), 3 dimensions\n"},
  });
}

// ---------------------------------------------------------------------------
// DiagonalTable.

TEST(DiagonalTable, OneCellPerUnorderedPair) {
  DiagonalTable<double> t(4, 0);
  // DiagonalTable(4, 0) keeps one cell per unordered pair of different indices, 4 × 3 / 2 = 6,
  // numbered row by row. getPos gives the same cell in either order.
  EXPECT_EQ(t.getCount(), 6);
  EXPECT_EQ(t.getColumns(), 4);
  const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(t.getPos(pairs[k][0], pairs[k][1]), k);
    EXPECT_EQ(t.getPos(pairs[k][1], pairs[k][0]), k);
  }
  // Row 2 has only the pair (2, 3), whose cell is 5.
  EXPECT_EQ(t.getFirstPosInSameRow(2), 5);
  t.initialize(3.4028234663852886e38);
  // initialize fills every cell with its argument, and setValue(3, 0) writes the same cell that
  // getValue(0, 3) reads.
  t.setValue(3, 0, 0.5);
  EXPECT_EQ(t.getValue(0, 3), 0.5);
  EXPECT_EQ(t.getValue(1, 2), 3.4028234663852886e38);
}

TEST(DiagonalTable, Messages) {
  expectExits({
      {"a pair of equal indices", [] { DiagonalTable<double>(4, 0).getPos(2, 2); },
       "Error in DiagonalTable::getPos, (2, 2) is not a pair of different positions\n"},
      {"an index past the table", [] { DiagonalTable<double>(4, 0).getValue(0, 4); },
       "\nTrying to access position: 4 at DiagonalTable::getPos but there are only 4 positions "
       "[0:3].\n"},
      {"too many cells", [] { DiagonalTable<double>(100000, 0); },
       "Error in DiagonalTable, a table of 100000 rows and 100000 columns cannot be held: its "
       "number of cells is negative or larger than 2147483647\n"},
  });
}

}  // namespace

TEST(MultidimensionalTable, BriselAndTheEarlyBuildSayHereBeforeAPartialSum) {
  // A cell, a sum, a sum that fails (the summed dimension has one value),
  // every coordinate missing, and a sum of a probability table.
  auto reads = [] {
    auto t = oneToSix();
    int cell[] = {1, 1}, sum[] = {2, 1}, all[] = {2, 3};
    // The cell (1, 1) holds 5 and the column sum (2, 1) is 2 + 5 = 7; the probability column 1/8 +
    // 1/2 prints as 0.625.
    std::cout << t->getValue(cell) << ";" << t->getValue(sum) << ";";
    try {
      t->getValue(all);
    } catch (const Ondrel::MissingValue&) {
      std::cout << "missing;";
    }
    auto probs = tableOf<Prob>({2, 2}, {Prob(1, 8, 0, 0), Prob(1, 8, 0, 0), Prob(1, 4, 0, 0),
                                        Prob(1, 2, 0, 0)});
    int column[] = {2, 1};
    std::cout << probs->getValue(column).convert() << ";";
    auto thin = tableOf<double>({1, 3}, {1, 2, 3});
    int across[] = {1, 2};
    try {
      thin->getValue(across);
    } catch (const Ondrel::ZeroValue&) {
      std::cout << "zero";
    }
  };
  struct Case {
    Ondrel::ProgramVariant variant;
    std::string out;
  };
  // Pravik prints the values alone. Brisel and PravikEarly print HERE and a newline at each sum
  // read, including the one that fails with ZeroValue, but not for a plain cell or the all-missing
  // read.
  for (const Case& c :
       {Case{Ondrel::ProgramVariant::Pravik, "5;7;missing;0.625;zero"},
        Case{Ondrel::ProgramVariant::Brisel, "5;HERE\n7;missing;HERE\n0.625;HERE\nzero"},
        Case{Ondrel::ProgramVariant::PravikEarly, "5;HERE\n7;missing;HERE\n0.625;HERE\nzero"}}) {
    // Each variant is set in its own child, so it cannot carry into the next case or other tests.
    auto r = runInChild([&] {
      Ondrel::setProgramVariant(c.variant);
      reads();
    });
    EXPECT_EQ(r.out, c.out) << static_cast<int>(c.variant);
  }
}
