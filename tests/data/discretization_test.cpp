#include "data/discretization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"

using Ondrel::Attribute;
using Ondrel::Container;
using Ondrel::DiscMode;
using Ondrel::EntropyAttributeDiscretization;
using Ondrel::IterativeDiscretization;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::MLSample;
using Ondrel::Row;
using Ondrel::Sample;
using Ondrel::VerbosityClass;
using OndrelTest::expectExits;

namespace {

Attribute continuousAttribute(const std::string& name, bool selected = true) {
  return Attribute(name, nullptr, Ondrel::continuous, selected ? 1 : 0, nullptr);
}

Attribute classAttribute(int values) {
  Container<std::string, list> names(',');
  for (int v = 0; v < values; v++) names.list<std::string>::insertElement("c" + std::to_string(v));
  return Attribute("class", &names, Ondrel::categorical, 1, nullptr);
}

// A sample of one continuous attribute x and a class of `classes` values,
// the class codes stored as reals.
std::unique_ptr<MLSample<float>> valuesAndClasses(const std::vector<float>& x,
                                                  const std::vector<int>& classes,
                                                  int classValues = 2) {
  auto* schema = new ListOfAttributes();
  Attribute a = continuousAttribute("x");
  schema->insertElement(&a);
  Attribute c = classAttribute(classValues);
  schema->insertElement(&c);
  auto* rows = new Sample<float>();
  for (std::size_t i = 0; i < x.size(); i++)
    rows->adopt(new Row<float>(std::vector<float>{x[i], static_cast<float>(classes[i])}));
  return std::make_unique<MLSample<float>>("d.all", "d.pos", rows, VerbosityClass(), schema);
}

std::vector<float> cutsOf(MLSample<float>* sample, int position) {
  std::vector<float> out;
  Container<float, list>* cuts = sample->listOfAttributes->getAttribute(position)->GetIntervals();
  if (cuts != nullptr)
    for (auto* n = cuts->GetFirst(); n != nullptr; n = n->next) out.push_back(n->element);
  return out;
}

std::vector<float> discretised(const std::vector<float>& x, const std::vector<int>& classes,
                               DiscMode mode) {
  auto sample = valuesAndClasses(x, classes);
  sample->setIntervals(mode, true, VerbosityClass(), 1);
  EXPECT_TRUE(sample->listOfAttributes->getAttribute(0)->isDiscretized());
  return cutsOf(sample.get(), 0);
}

std::vector<float> upTo(int n) {
  std::vector<float> x;
  for (int i = 1; i <= n; i++) x.push_back(static_cast<float>(i));
  return x;
}

// ---------------------------------------------------------------------------
// Equal width and equal frequency.

TEST(Discretization, EqualWidth) {
  // 12 rows: m = 2, one cut point midway between the smallest and the
  // largest value; the rows are sorted first.
  std::vector<float> x{7, 3, 12, 1, 5, 9, 2, 10, 4, 8, 6, 11};
  EXPECT_EQ(discretised(x, std::vector<int>(12, 0), Ondrel::discEqualIntervals),
            (std::vector<float>{6.5f}));
  // 9 rows: m = 1, an empty list.
  EXPECT_EQ(discretised(upTo(9), std::vector<int>(9, 0), Ondrel::discEqualIntervals),
            (std::vector<float>{}));
  // 15 rows from 0 to 3: m = 3, width 1.
  std::vector<float> y(15, 1.5f);
  y[0] = 0;
  y[14] = 3;
  EXPECT_EQ(discretised(y, std::vector<int>(15, 0), Ondrel::discEqualIntervals),
            (std::vector<float>{1, 2}));
  // A missing value counts in m but not in the span: 10 rows, m = 2,
  // present values from 1 to 10, one cut at (1 + 10) / 2.  Without a
  // present value there is no span and no cut point.
  std::vector<float> withMissing = upTo(10);
  withMissing[3] = kMissingReal;
  EXPECT_EQ(discretised(withMissing, std::vector<int>(10, 0), Ondrel::discEqualIntervals),
            (std::vector<float>{5.5f}));
  EXPECT_EQ(discretised(std::vector<float>(10, kMissingReal), std::vector<int>(10, 0),
                        Ondrel::discEqualIntervals),
            (std::vector<float>{}));
  // Values of both signs near the largest real, whose difference 6e38 is
  // beyond it: 10 rows, m = 2, width 3e38, one cut at -3e38 + 3e38 = 0; 15
  // rows, m = 3, width 2e38, cuts at -1e38 and 1e38 (to single precision:
  // 3e38 is itself rounded).
  std::vector<float> huge;
  for (int i = 0; i < 15; i++) huge.push_back(i % 2 == 0 ? 3e38f : -3e38f);
  EXPECT_EQ(discretised(std::vector<float>(huge.begin(), huge.begin() + 10),
                        std::vector<int>(10, 0), Ondrel::discEqualIntervals),
            (std::vector<float>{0.0f}));
  const std::vector<float> cuts =
      discretised(huge, std::vector<int>(15, 0), Ondrel::discEqualIntervals);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_FLOAT_EQ(cuts[0], -1e38f);
  EXPECT_FLOAT_EQ(cuts[1], 1e38f);
}

TEST(Discretization, EqualFrequency) {
  // 100 rows: m = 20 groups of 5, boundaries at rows 4, 9, ..., 94.
  std::vector<float> expected;
  for (int b = 4; b <= 94; b += 5) expected.push_back(static_cast<float>(b) + 1.5f);
  EXPECT_EQ(discretised(upTo(100), std::vector<int>(100, 0), Ondrel::discEqualFrequency),
            expected);
  // 11 rows: m = 2, groups of 6 and 5; the boundary row 5 holds 2, the next
  // different value is 3.  Equal values move the cut, not the boundary.
  EXPECT_EQ(discretised({1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}, std::vector<int>(11, 0),
                        Ondrel::discEqualFrequency),
            (std::vector<float>{2.5f}));
  // Nothing different after the boundary: the value itself.
  EXPECT_EQ(discretised({1, 2, 3, 4, 5, 7, 7, 7, 7, 7}, std::vector<int>(10, 0),
                        Ondrel::discEqualFrequency),
            (std::vector<float>{6.0f}));
  EXPECT_EQ(discretised({1, 2, 3, 4, 7, 7, 7, 7, 7, 7}, std::vector<int>(10, 0),
                        Ondrel::discEqualFrequency),
            (std::vector<float>{7.0f}));
  // Fewer rows than one group: no cut point (and no division by zero).
  EXPECT_EQ(discretised({3, 1, 2}, {0, 1, 0}, Ondrel::discEqualFrequency), (std::vector<float>{}));
}

// ---------------------------------------------------------------------------
// The entropy splitter.

TEST(Discretization, SplitterSmallSamples) {
  // 12 rows are never split.
  std::vector<int> classes12{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(discretised(upTo(12), classes12, Ondrel::discMDL), (std::vector<float>{}));
  // 13 rows: the only candidate is the cut after the seventh row, taken at
  // the top call whatever it scores.
  std::vector<int> mixed{1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  for (DiscMode mode : {Ondrel::discPRPEME, Ondrel::discMDL, Ondrel::discPEPRME})
    EXPECT_EQ(discretised(upTo(13), mixed, mode), (std::vector<float>{7.5f}));
  // Equal seventh and eighth values are never separated.
  std::vector<float> tied = upTo(13);
  tied[7] = 7;
  EXPECT_EQ(discretised(tied, mixed, Ondrel::discMDL), (std::vector<float>{}));
}

TEST(Discretization, SplitterOneClassTakesLeftmostCuts) {
  // Every score is minus infinity: the top call cuts after row 6, then each
  // right part [f, 39] after row f + 6 while f + 6 <= 33.
  EXPECT_EQ(discretised(upTo(40), std::vector<int>(40, 1), Ondrel::discMDL),
            (std::vector<float>{7.5f, 14.5f, 21.5f, 28.5f}));
}

TEST(Discretization, SplitterSeparatesClasses) {
  // 30 rows, class 0 up to 15 and class 1 after; k = 2, so t = 1 and
  // log2(t) = 0.  Top: the cut after row 14 scores 0.  Every later score
  // splits the whole class column (E(K) = 1): in the left part [0, 14] the
  // candidates 6, 7, 8 leave 8, 7, 6 zeros among the 23, 22, 21 rows after
  // them and score 25/30 h(8/23) = 0.777, 24/30 h(7/22) = 0.722 and 23/30
  // h(6/21) = 0.662, all below 1, so row 8 is cut; in the right part [15,
  // 29] the candidates 21, 22, 23 score 24/30 h(7/22), 25/30 h(8/23) and
  // 26/30 h(9/24) = 0.827, so row 21 is cut.  No part left has a candidate.
  std::vector<int> classes(30, 0);
  for (int i = 15; i < 30; i++) classes[static_cast<std::size_t>(i)] = 1;
  EXPECT_EQ(discretised(upTo(30), classes, Ondrel::discMDL),
            (std::vector<float>{9.5f, 15.5f, 22.5f}));
}

// The splitter as the rule reads, every candidate scored on copies of the
// class column's parts.
class LiteralSplitter : public EntropyAttributeDiscretization {
 public:
  using EntropyAttributeDiscretization::EntropyAttributeDiscretization;
  node* getCutPair(node* first, node* last, bool top) override {
    return IterativeDiscretization::getCutPair(first, last, top);
  }
};

TEST(Discretization, SplitterMatchesTheLiteralRule) {
  std::srand(11);
  for (int round = 0; round < 80; round++) {
    const int n = 10 + std::rand() % 150;
    const int classValues = 2 + std::rand() % 2;
    const int distinct = 2 + std::rand() % 40;
    std::vector<float> x;
    std::vector<int> classes;
    for (int i = 0; i < n; i++) {
      x.push_back(static_cast<float>(std::rand() % distinct) / 7);
      // Classes lean on x so that cuts pay; now and then a missing class.
      int c = (std::rand() % 4 == 0) ? std::rand() % classValues
                                     : (static_cast<int>(x.back() * 7) * classValues / distinct);
      if (std::rand() % 40 == 0) c = classValues;
      classes.push_back(c);
    }
    auto a = valuesAndClasses(x, classes, classValues);
    auto b = valuesAndClasses(x, classes, classValues);
    EntropyAttributeDiscretization fast(a.get(), false, false, false, -1);
    LiteralSplitter literal(b.get(), false, false, false, -1);
    fast.discretization(nullptr, nullptr);
    literal.discretization(nullptr, nullptr);
    std::vector<float> f, l;
    for (auto* p = fast.GetIntervals()->GetFirst(); p != nullptr; p = p->next) f.push_back(p->element);
    for (auto* p = literal.GetIntervals()->GetFirst(); p != nullptr; p = p->next) l.push_back(p->element);
    ASSERT_EQ(f, l) << "round " << round << ", " << n << " rows";
  }
}

// The score of a cut with t = floor(3^(k - 2)) held as an int, which is
// exact up to 21 class values (3^19 < 2^31).
double scoreWithIntegerT(int leftRows, double leftEntropy, int rightRows, double rightEntropy,
                         int rows, int classValues, int leftValues, int rightValues) {
  const int t = static_cast<int>(std::pow(3.0, classValues - 2));
  const double log2t = std::log(static_cast<double>(t)) / std::log(2.0);
  return (leftRows * leftEntropy + rightRows * rightEntropy) / rows + log2t / rows +
         leftValues * leftEntropy / rows + rightValues * rightEntropy / rows;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Discretization, SplitScoreOfManyClasses) {
  // Up to 21 class values every score is the one of an integer t, to the
  // bit (minus infinity below 2 class values).
  std::srand(5);
  for (int classValues = 0; classValues <= 21; classValues++)
    for (int round = 0; round < 50; round++) {
      const int left = 1 + std::rand() % 300;
      const int right = 1 + std::rand() % 300;
      const double leftEntropy = std::rand() / static_cast<double>(RAND_MAX) * 4;
      const double rightEntropy = std::rand() / static_cast<double>(RAND_MAX) * 4;
      const int leftValues = 1 + std::rand() % (classValues + 1);
      const int rightValues = 1 + std::rand() % (classValues + 1);
      const double expected = scoreWithIntegerT(left, leftEntropy, right, rightEntropy,
                                                left + right, classValues, leftValues, rightValues);
      const double got = EntropyAttributeDiscretization::splitScore(
          left, leftEntropy, right, rightEntropy, left + right, classValues, leftValues,
          rightValues);
      ASSERT_TRUE(sameBits(got, expected))
          << classValues << " class values: " << got << " against " << expected;
    }
  // From 22 on t is no int; log2(t) = (k - 2) log2(3) to within rounding.
  for (int classValues : {22, 26, 40, 100}) {
    const double score = EntropyAttributeDiscretization::splitScore(10, 0, 10, 0, 20, classValues,
                                                                    1, 1);
    EXPECT_NEAR(score, (classValues - 2) * std::log2(3.0) / 20, 1e-9) << classValues;
  }
}

// 22 and 26 class values: x is 1 for the first half of the classes and 2
// for the other half, two rows per class.  The only candidate is the change
// from 1 to 2, which the top call takes whatever it scores, as long as the
// score is a number; no part left has a candidate.
TEST(Discretization, SplitterWithManyClasses) {
  for (int classValues : {22, 26}) {
    std::vector<float> x;
    std::vector<int> classes;
    for (int c = 0; c < classValues; c++)
      for (int copy = 0; copy < 2; copy++) {
        x.push_back(c < classValues / 2 ? 1.0f : 2.0f);
        classes.push_back(c);
      }
    auto sample = valuesAndClasses(x, classes, classValues);
    sample->setIntervals(Ondrel::discMDL, true, VerbosityClass(), 1);
    EXPECT_EQ(cutsOf(sample.get(), 0), (std::vector<float>{1.5f})) << classValues;
  }
}

// ---------------------------------------------------------------------------
// The flat columns against the two-column samples.

// The cut points of one column as the two-column road finds them: the
// column and the class copied into a sample of their own, which the
// method's discretiser sorts and cuts.
std::vector<float> twoColumnCuts(MLSample<float>* sample, int position, int classPosition,
                                 DiscMode mode) {
  // A driver over a sample without continuous attributes does nothing but
  // keep the method code.
  auto* plain = new ListOfAttributes();
  Attribute only = classAttribute(2);
  plain->insertElement(&only);
  MLSample<float> nothing("d.all", "d.pos", new Sample<float>(), VerbosityClass(), plain);
  Ondrel::Discretization driver(&nothing, mode, true, VerbosityClass(), 0);
  Container<int, list> columns(',');
  columns.insertElement(position);
  columns.insertElement(classPosition);
  std::unique_ptr<MLSample<float>> two(sample->copyColumns(&columns, false));
  std::unique_ptr<Container<float, list>> cuts(driver.SetIntervals(two.get()));
  std::vector<float> out;
  for (auto* n = cuts->GetFirst(); n != nullptr; n = n->next) out.push_back(n->element);
  return out;
}

// Cut points compared bit for bit (a NaN equals a NaN, -0 differs from 0).
bool sameCuts(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Random columns of a few values with many ties, signed zeros, missing
// values and extreme reals (NaN too when asked), and a class of 2 to 4
// values in the middle of the row; `constant` makes the first column one
// value throughout.
std::unique_ptr<MLSample<float>> tiedColumns(int rows, int classValues, bool withNaN,
                                             bool constant) {
  auto* schema = new ListOfAttributes();
  for (const char* name : {"a", "b"}) {
    Attribute x = continuousAttribute(name);
    schema->insertElement(&x);
  }
  Attribute c = classAttribute(classValues);
  schema->insertElement(&c);
  Attribute d = continuousAttribute("d");
  schema->insertElement(&d);
  const float picks[] = {0.0f, -0.0f, 1.0f, 1.0f, 2.5f, 2.5f, 2.5f, -3.0f, 7.0f, 7.0f,
                         kMissingReal, -kMissingReal, 1e30f};
  const int pickCount = static_cast<int>(sizeof picks / sizeof picks[0]);
  auto* table = new Sample<float>();
  for (int r = 0; r < rows; r++) {
    const int cls = std::rand() % classValues;
    float a = constant ? 4.0f : picks[std::rand() % pickCount];
    // b leans on the class, so that the splitter finds cuts worth taking.
    float b = static_cast<float>(cls * 3 + std::rand() % 4);
    if (std::rand() % 15 == 0) b = kMissingReal;
    float dv = static_cast<float>(std::rand() % 40) / 8;
    if (withNaN && std::rand() % 9 == 0) dv = std::numeric_limits<float>::quiet_NaN();
    table->adopt(new Row<float>(std::vector<float>{a, b, static_cast<float>(cls), dv}));
  }
  return std::make_unique<MLSample<float>>("d.all", "d.pos", table, VerbosityClass(), schema);
}

const DiscMode kMethods[] = {Ondrel::discEqualIntervals, Ondrel::discEqualFrequency,
                             Ondrel::discPRPEME, Ondrel::discMDL, Ondrel::discPEPRME};

TEST(Discretization, FlatColumnsCutAsTheTwoColumnSamples) {
  std::srand(29);
  const int sizes[] = {0, 1, 2, 12, 13, 14, 40, 97, 300};
  for (int round = 0; round < 60; round++) {
    const int rows = sizes[round % 9] + (round >= 45 ? std::rand() % 200 : 0);
    const int classValues = 2 + round % 3;
    auto sample = tiedColumns(rows, classValues, round % 4 == 3, round % 5 == 4);
    for (DiscMode mode : kMethods) {
      sample->listOfAttributes->removeIntervals();
      sample->setIntervals(mode, true, VerbosityClass(), 2);
      for (int position : {0, 1, 3}) {
        const std::vector<float> expected = twoColumnCuts(sample.get(), position, 2, mode);
        ASSERT_TRUE(sameCuts(cutsOf(sample.get(), position), expected))
            << "round " << round << ", " << rows << " rows, method " << mode << ", column "
            << position;
      }
    }
  }
}

// A part of some rows of a larger sample, borrowing them (it hands them back
// before it is freed) and a clone of its schema.
struct Part {
  std::unique_ptr<MLSample<float>> sample;
  std::vector<int> positions;
  ~Part() {
    while (sample->sample->GetFirst() != nullptr) sample->sample->UnlinkElement(sample->sample->GetFirst());
  }
};

std::unique_ptr<Part> partOf(MLSample<float>* whole, int every, int offset) {
  auto part = std::make_unique<Part>();
  auto* rows = new Sample<float>();
  int r = 0;
  for (auto* n = whole->sample->GetFirst(); n != nullptr; n = n->next, r++) {
    if (r % every == offset) continue;
    rows->adopt(n->element);
    part->positions.push_back(r);
  }
  part->sample = std::make_unique<MLSample<float>>("d.all", "d.pos", rows, VerbosityClass(),
                                                   whole->listOfAttributes->clone());
  return part;
}

void expectSameCodes(const Ondrel::ColumnCodes& a, const Ondrel::ColumnCodes& b) {
  ASSERT_EQ(a.rows(), b.rows());
  ASSERT_EQ(a.width(), b.width());
  for (int c = 0; c < a.width(); c++) {
    ASSERT_EQ(a.held(c), b.held(c)) << "column " << c;
    ASSERT_EQ(a.largest(c), b.largest(c)) << "column " << c;
    for (int r = 0; r < a.rows(); r++) ASSERT_EQ(a.column(c)[r], b.column(c)[r]) << c << ", " << r;
  }
}

TEST(Discretization, PartsReadTheSortedColumnsOfTheWhole) {
  // The folds' parts read the order of their rows from the whole sample's
  // sorted columns: the same cut points as their own two-column samples,
  // and the codes of their rows those the schema gives them one by one.
  std::srand(31);
  for (int round = 0; round < 24; round++) {
    const int rows = round < 4 ? round * 5 : 20 + std::rand() % 300;
    auto whole = tiedColumns(rows, 2 + round % 3, round % 6 == 5, round % 7 == 6);
    Ondrel::SortedColumns sorted(*whole->sample, *whole->listOfAttributes, 2);
    for (int fold = 0; fold < 3; fold++) {
      auto part = partOf(whole.get(), 3, fold);
      part->sample->leaveSortedColumns(&sorted, part->positions);
      const std::vector<int>* positions = nullptr;
      ASSERT_EQ(part->sample->sortedColumns(&positions), &sorted);
      for (DiscMode mode : kMethods) {
        part->sample->listOfAttributes->removeIntervals();
        part->sample->setIntervals(mode, true, VerbosityClass(), 2);
        for (int position : {0, 1, 3})
          ASSERT_TRUE(sameCuts(cutsOf(part->sample.get(), position),
                               twoColumnCuts(part->sample.get(), position, 2, mode)))
              << "round " << round << ", fold " << fold << ", method " << mode << ", column "
              << position;
        std::unique_ptr<Ondrel::ColumnCodes> read = Ondrel::SortedColumns::codesOf(*part->sample);
        ASSERT_NE(read, nullptr);
        expectSameCodes(*read, Ondrel::ColumnCodes(*part->sample->sample,
                                                   *part->sample->listOfAttributes));
      }
    }
  }
}

TEST(Discretization, SortedColumnsOnlyForTheirRows) {
  auto whole = tiedColumns(30, 2, false, false);
  // A NaN in column 3: the order of its rows would depend on the rows
  // compared, so it is left to the parts (as the class column, which is
  // not continuous).
  (*whole->sample->GetLast()->element)[3] = std::numeric_limits<float>::quiet_NaN();
  Ondrel::SortedColumns sorted(*whole->sample, *whole->listOfAttributes, 2);
  EXPECT_NE(sorted.order(0), nullptr);
  EXPECT_EQ(sorted.order(2), nullptr);
  EXPECT_EQ(sorted.order(3), nullptr);
  auto part = partOf(whole.get(), 2, 0);
  part->sample->leaveSortedColumns(&sorted, part->positions);
  const std::vector<int>* positions = nullptr;
  EXPECT_NE(part->sample->sortedColumns(&positions), nullptr);
  // A row added since: the sorted columns are no longer handed out.
  part->sample->sample->adopt(whole->sample->GetFirst()->element);
  EXPECT_EQ(part->sample->sortedColumns(&positions), nullptr);
  EXPECT_EQ(Ondrel::SortedColumns::codesOf(*part->sample), nullptr);
  // Still continuous: the part's own coding reports it.
  auto other = partOf(whole.get(), 2, 1);
  other->sample->leaveSortedColumns(&sorted, other->positions);
  EXPECT_EQ(Ondrel::SortedColumns::codesOf(*other->sample), nullptr);
}

// ---------------------------------------------------------------------------
// The driver.

TEST(Discretization, DriverPrintsAndSkips) {
  // x0 continuous, x1 categorical, x2 continuous, x3 continuous but not
  // selected, class last.
  auto* schema = new ListOfAttributes();
  Attribute x0 = continuousAttribute("x0");
  schema->insertElement(&x0);
  Attribute x1 = classAttribute(2);
  x1.SetName("x1");
  schema->insertElement(&x1);
  Attribute x2 = continuousAttribute("x2");
  schema->insertElement(&x2);
  Attribute x3 = continuousAttribute("x3", false);
  schema->insertElement(&x3);
  Attribute c = classAttribute(2);
  schema->insertElement(&c);
  auto* rows = new Sample<float>();
  for (int i = 0; i < 12; i++)
    rows->adopt(new Row<float>(std::vector<float>{static_cast<float>(i), static_cast<float>(i % 2),
                                                  static_cast<float>(2 * i), 1, static_cast<float>(i % 2)}));
  MLSample<float> sample("d.all", "d.pos", rows, VerbosityClass(), schema);
  VerbosityClass verbose;
  verbose.discretization = true;
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  sample.setIntervals(Ondrel::discEqualIntervals, true, verbose, 4);
  std::cout.rdbuf(old);
  EXPECT_EQ(out.str(), "\n Intervals att: 1: 5.5\n Intervals att: 3: 11");
  EXPECT_EQ(cutsOf(&sample, 2), (std::vector<float>{11}));
  EXPECT_FALSE(sample.listOfAttributes->getAttribute(1)->isDiscretized());
  EXPECT_FALSE(sample.listOfAttributes->getAttribute(3)->isDiscretized());
  // The rows keep their raw values and order.
  EXPECT_EQ((*sample.sample->GetFirst()->element)[2], 0);

  // A sample without continuous selected attributes is left alone whatever
  // the code.
  auto* plain = new ListOfAttributes();
  Attribute only = classAttribute(2);
  plain->insertElement(&only);
  auto* one = new Sample<float>();
  one->adopt(new Row<float>(std::vector<float>{1}));
  MLSample<float> nothing("d.all", "d.pos", one, VerbosityClass(), plain);
  nothing.setIntervals(static_cast<DiscMode>(2), true, verbose, 0);
}

TEST(Discretization, Messages) {
  expectExits({
      {"method without a discretiser",
       [] {
         auto sample = valuesAndClasses(upTo(12), std::vector<int>(12, 0));
         sample->setIntervals(static_cast<DiscMode>(2), true, VerbosityClass(), 1);
       },
       "discr method not implemented yet\n"},
      {"code 11",
       [] {
         auto sample = valuesAndClasses(upTo(12), std::vector<int>(12, 0));
         sample->setIntervals(Ondrel::discYang, true, VerbosityClass(), 1);
       },
       "discr method not implemented yet\n"},
      {"continuous class under the splitter, the class itself first",
       [] {
         auto sample = valuesAndClasses(upTo(14), std::vector<int>(14, 0));
         sample->setIntervals(Ondrel::discMDL, true, VerbosityClass(), 0);
       },
       "\nError in IterativeDiscretization::getCutPair, attribute x is continuous and has not "
       "been discretised\n"},
      {"continuous class under the splitter, another attribute first",
       [] {
         auto sample = valuesAndClasses(upTo(14), std::vector<int>(14, 0));
         Attribute y = continuousAttribute("y");
         sample->listOfAttributes->insertElement(&y);
         for (auto* r = sample->sample->GetFirst(); r != nullptr; r = r->next)
           r->element->insertElement(1.5f);
         sample->setIntervals(Ondrel::discMDL, true, VerbosityClass(), 2);
       },
       "\nError in IterativeDiscretization::getCutPair, attribute y is continuous and has not "
       "been discretised\n"},
      {"a candidate part without a class value",
       [] {
         // The seven smallest values have no class: the only candidate's
         // left part cannot be counted.
         auto sample = valuesAndClasses(upTo(14), {2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1, 0, 1, 0});
         sample->setIntervals(Ondrel::discMDL, true, VerbosityClass(), 1);
       },
       "Error when building probability table for vars 0. There are not any complete "
       "individual\n"},
      {"a k of 0",
       [] {
         auto sample = valuesAndClasses(upTo(3), {0, 1, 0});
         Ondrel::SameWidthAttributeDiscretization d(sample.get(), 0);
       },
       "Error in IterativeDiscretization::IterativeDiscretization()\n"},
      {"base scores",
       [] {
         auto sample = valuesAndClasses(upTo(3), {0, 1, 0});
         IterativeDiscretization d(sample.get(), false, false, false, -1);
         d.getMargen1(nullptr);
       },
       "IterativeDiscretization::getMargen2, not implemeted\n"},
  });
}

}  // namespace
