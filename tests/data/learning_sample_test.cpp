/*
 * Tests the nearest-pattern search and the derived-sample operations of MLSample over small
 * schemas and tables built in memory or written to a temporary directory. Each test builds a fresh
 * schema with schemaOf, hands it with a table of rows to sampleOf, calls the method under test and
 * turns the result into plain vectors so EXPECT_EQ can compare whole tables, names or neighbour
 * lists. The tests delete only the samples they get, never the schema or table passed in. Errors
 * that end the program are checked in child processes through expectExits or runInChild, and one
 * thrown error is caught in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/distance.h"
#include "data/sample.h"
#include "files.h"
#include "support/child.h"
#include "support/variant.h"

using Ondrel::Attribute;
using Ondrel::Container;
using Ondrel::DistanceMethodClass;
using Ondrel::KElement;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::ListOfOrderedAttributes;
using Ondrel::ListOfPointers;
using Ondrel::MLSample;
using Ondrel::Row;
using Ondrel::Sample;
using Ondrel::VerbosityClass;
using OndrelTest::expectExits;
using OndrelTest::TempDir;

namespace {

Attribute makeAttribute(const std::string& name, Ondrel::distanceType kind,
                        std::initializer_list<const char*> values = {},
                        std::initializer_list<float> cuts = {}) {
  Container<std::string, list> names(',');
  // The call is qualified so it reaches the insertElement of the list<std::string> base.
  for (const char* v : values) names.list<std::string>::insertElement(v);
  Container<float, list> cutList(',');
  for (float c : cuts) cutList.list<float>::insertElement(c);
  // Only categorical and ordinal kinds get the value names and only discretized gets the cut
  // points; every other kind receives null for both.
  bool discrete = kind == Ondrel::categorical || kind == Ondrel::ordinal;
  return Attribute(name, discrete ? &names : nullptr, kind, 1,
                   kind == Ondrel::discretized ? &cutList : nullptr);
}

// The order of the initializer list gives the attribute positions, 0 first, and each test's class
// index refers to those positions.
ListOfAttributes* schemaOf(std::initializer_list<Attribute> attributes) {
  auto* schema = new ListOfAttributes();
  for (Attribute a : attributes) schema->insertElement(&a);
  return schema;
}

template <class T>
MLSample<T>* sampleOf(ListOfAttributes* schema, const std::vector<std::vector<T>>& rows) {
  // Each row vector is wrapped in a new Row and adopted by the table in order, so row positions in
  // results are indices into the rows argument.
  auto* table = new Sample<T>();
  for (const auto& r : rows) table->adopt(new Row<T>(r));
  VerbosityClass verbosity;
  verbosity.euclideanDistance = true;  // something to see copied
  // The file names are fixed labels, never opened here; expectSameOrigin checks that derived
  // samples carry them.
  return new MLSample<T>("d.all", "d.pos", table, verbosity, schema);
}

template <class T>
std::vector<std::vector<T>> rowsOf(MLSample<T>* s) {
  // Walks the table's linked rows from GetFirst along next, copying each row's elements so a whole
  // sample compares as nested vectors.
  std::vector<std::vector<T>> rows;
  for (auto* n = s->getSample()->GetFirst(); n != nullptr; n = n->next)
    rows.emplace_back(n->element->begin(), n->element->end());
  return rows;
}

std::vector<std::string> namesOf(ListOfAttributes* schema) {
  std::vector<std::string> names;
  for (auto* n = schema->GetFirst(); n != nullptr; n = n->next) names.push_back(n->element->name());
  return names;
}

Container<int, list>* positions(std::initializer_list<int> values) {
  // Allocated on the heap; the caller deletes it once the sample call that reads it is done.
  auto* p = new Container<int, list>(',');
  for (int v : values) p->insertElement(v);
  return p;
}

template <class T>
void expectSameOrigin(MLSample<T>* copy) {
  EXPECT_EQ(copy->getFileName(), "d.all");
  EXPECT_EQ(copy->getPositionsFileName(), "d.pos");
  EXPECT_TRUE(copy->getVerbosity().euclideanDistance);
}

using Neighbour = std::tuple<int, int, float>;  // class, row position, distance

// Keeps the order of the returned list, which the tests expect to run by ascending distance with
// tied rows in row order.
std::vector<Neighbour> neighboursOf(Container<KElement, ListOfPointers>* found) {
  std::vector<Neighbour> out;
  for (auto* n = found->GetFirst(); n != nullptr; n = n->next)
    out.emplace_back(n->element->GetClas(), n->element->getElementPos(),
                     n->element->getDistance());
  // The result container is deleted here, so each call site can pass the search result straight in
  // without leaking it.
  delete found;
  return out;
}

// Under this method the tests expect plain sums of absolute differences: in
// ValuesBeyondTheMissingCodeGoThroughTheAttribute, row 0 (colour 0, w 1) against pattern (0, 0)
// gives 0 + 1 = 1.
const DistanceMethodClass kSumOfAbsolute(Ondrel::physicalDistance, Ondrel::absoluteDifference);

// x (continuous), then the class (no, yes).
ListOfAttributes* xAndClass() {
  // A new schema per call, because each sample is given its own; the class sits at position 1, the
  // class index the searches pass.
  return schemaOf({makeAttribute("x", Ondrel::continuous),
                   makeAttribute("class", Ondrel::categorical, {"no", "yes"})});
}

}  // namespace

// --- nearest patterns ----------------------------------------------------------------

class NearestPatterns : public ::testing::Test {
 protected:
  // Distances from the pattern (0) are the values of x.
  std::vector<Neighbour> nearest(std::initializer_list<std::vector<float>> rows, int k,
                                 int classValue = -1) {
    // The pattern carries only x because the class column is left out of the comparison; a
    // classValue of -1 applies no class filter.
    MLSample<float>* s = sampleOf<float>(xAndClass(), rows);
    Row<float> pattern(std::vector<float>{0});
    auto result = neighboursOf(s->getKClosestPatterns(&pattern, k, kSumOfAbsolute, 1, classValue));
    // Safe to delete here because neighboursOf has already copied the results into plain tuples.
    delete s;
    return result;
  }
};

TEST_F(NearestPatterns, TiesWithTheKthAreKeptButNothingFarther) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> rows;  // x (the distance), class
    int k;
    std::vector<Neighbour> expected;
  };
  // The rule the cases pin down: a row is kept while its distance is no greater than the k-th
  // smallest so far, and a tie at the k-th place survives until k rows are strictly nearer than
  // it.
  const std::vector<Case> cases = {
      // (3), (1), the tie (1, 1); the 2 that follows is farther than the
      // first place and is not kept.
      {"tie at the first place, then a farther row",
       {{3, 0}, {1, 1}, {1, 0}, {2, 1}}, 1, {{1, 1, 1.0f}, {0, 2, 1.0f}}},
      // k = 2: 1, then 2 and 2 tie at the second place; 3 and 4 come
      // after the tie and are dropped.
      {"tie at the second place, then farther rows",
       {{1, 0}, {2, 1}, {3, 1}, {2, 0}, {4, 0}}, 2, {{0, 0, 1.0f}, {1, 1, 2.0f}, {0, 3, 2.0f}}},
      // k = 2: three rows tie at 2, a nearer row leaves the k-th at 2 and
      // keeps them all; a second nearer row makes the k-th 1 and cuts them.
      {"a tie is kept until the k-th distance comes nearer",
       {{2, 0}, {2, 1}, {2, 0}, {1, 1}}, 2,
       {{1, 3, 1.0f}, {0, 0, 2.0f}, {1, 1, 2.0f}, {0, 2, 2.0f}}},
      {"... and cut when it does",
       {{2, 0}, {2, 1}, {2, 0}, {1, 1}, {0, 0}}, 2, {{0, 4, 0.0f}, {1, 3, 1.0f}}},
      // Ties before the k-th place alone do not keep a farther row.
      {"ties before the k-th place",
       {{1, 0}, {1, 1}, {3, 0}, {5, 1}}, 3, {{0, 0, 1.0f}, {1, 1, 1.0f}, {0, 2, 3.0f}}},
      // Every row at one distance: all are neighbours.
      {"all rows tied", {{4, 0}, {4, 1}, {4, 0}}, 1, {{0, 0, 4.0f}, {1, 1, 4.0f}, {0, 2, 4.0f}}},
  };
  // Each case gets a fresh sample and pattern; SCOPED_TRACE names the case in any failure message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MLSample<float>* s = sampleOf<float>(xAndClass(), c.rows);
    Row<float> pattern(std::vector<float>{0});
    EXPECT_EQ(neighboursOf(s->getKClosestPatterns(&pattern, c.k, kSumOfAbsolute, 1, -1)),
              c.expected);
    delete s;
  }
}

TEST_F(NearestPatterns, KeepsTheKNearest) {
  // Rows already in distance order come back in that order.
  EXPECT_EQ(nearest({{1, 0}, {2, 1}, {3, 1}}, 2),
            (std::vector<Neighbour>{{0, 0, 1.0f}, {1, 1, 2.0f}}));
  // Rows in reverse order still come back by distance: row 2 (distance 1) before row 1 (distance
  // 2), and row 0 (3) is cut at k = 2.
  EXPECT_EQ(nearest({{3, 0}, {2, 1}, {1, 1}}, 2),
            (std::vector<Neighbour>{{1, 2, 1.0f}, {1, 1, 2.0f}}));
}

TEST_F(NearestPatterns, AStrictlyNearerKthCutsTheTieAway) {
  // (2, 2), the 5 dropped, then 1 goes first and the k-th is 1: back to k.
  EXPECT_EQ(nearest({{2, 0}, {2, 1}, {5, 0}, {1, 1}}, 1),
            (std::vector<Neighbour>{{1, 3, 1.0f}}));
}

// The class filter skips rows of other classes, but the reported position is the row's index in
// the whole table.
TEST_F(NearestPatterns, AClassValueFiltersButPositionsCountEveryRow) {
  // Class 0 admits rows 0 (distance 3) and 2 (distance 1); with k = 1 the nearer row 2 is kept.
  EXPECT_EQ(nearest({{3, 0}, {1, 1}, {1, 0}, {2, 1}}, 1, 0),
            (std::vector<Neighbour>{{0, 2, 1.0f}}));
  EXPECT_EQ(nearest({{3, 0}, {1, 1}, {1, 0}, {2, 1}}, 2, 1),
            (std::vector<Neighbour>{{1, 1, 1.0f}, {1, 3, 2.0f}}));
  // No row has class 1, so the search returns an empty list rather than an error.
  EXPECT_TRUE(nearest({{3, 0}, {1, 0}}, 1, 1).empty());
}

TEST_F(NearestPatterns, CodesWithTheClassFirst) {
  // Class (a, b, c) first, then two ordinal attributes of five values;
  // Euclidean distances from (0, 0): 4, sqrt 2, 4.
  auto* schema = schemaOf({makeAttribute("class", Ondrel::categorical, {"a", "b", "c"}),
                           makeAttribute("u", Ondrel::ordinal, {"0", "1", "2", "3", "4"}),
                           makeAttribute("v", Ondrel::ordinal, {"0", "1", "2", "3", "4"})});
  // The class index is 0 here, so the two remaining columns are compared with the two pattern
  // values; row 1 has u = 1, v = 1 against (0, 0), giving sqrt(1 + 1).
  MLSample<int>* s = sampleOf<int>(schema, {{2, 0, 4}, {0, 1, 1}, {1, 4, 0}});
  Container<int, list> pattern(',');
  pattern.insertElement(0);
  pattern.insertElement(0);
  DistanceMethodClass euclidean(Ondrel::constantDistance, Ondrel::squareDifference);
  // k = 2 with a tie at 4 for the second place, so three neighbours come back, the tied rows 0 and
  // 2 in row order.
  EXPECT_EQ(neighboursOf(s->getKClosestPatterns(&pattern, 2, euclidean, 0, -1)),
            (std::vector<Neighbour>{{0, 1, std::sqrt(2.0f)}, {2, 0, 4.0f}, {1, 2, 4.0f}}));
  delete s;
}

TEST_F(NearestPatterns, DistancesAreThoseOfTheRowsWithoutTheirClass) {
  // Mixed kinds, missing values and more rows than one batch of four.
  auto* schema = schemaOf({makeAttribute("colour", Ondrel::categorical, {"r", "g", "b"}),
                           makeAttribute("grade", Ondrel::ordinal, {"e", "d", "c", "b", "a"}),
                           makeAttribute("class", Ondrel::categorical, {"no", "yes"}),
                           makeAttribute("w", Ondrel::continuous),
                           makeAttribute("band", Ondrel::discretized, {}, {1.0f, 2.0f})});
  // Eleven rows mix categorical, ordinal, continuous and discretized columns with missing values,
  // so the search passes through several batches and every kind of attribute.
  MLSample<float>* s = sampleOf<float>(
      schema, {{0, 1, 0, 1.5f, 0.5f}, {1, 4, 1, -2, 2.5f}, {3, 0, 0, 7, kMissingReal},
               {2, 5, 1, kMissingReal, 1.5f}, {0, 2, 0, 0.25f, 3}, {1, 3, 1, 1, 0},
               {2, 2, 0, 2, 2}, {0, 0, 1, 3, 1}, {1, 1, 0, -1, 9}, {2, 4, 1, 4.5f, 0.75f},
               {0, 3, 0, 2.5f, 1.25f}});
  // The pattern has four values, one for each attribute other than the class at position 2.
  Row<float> pattern(std::vector<float>{1, 2, 1.5f, 1.75f});
  // The casts cover the numeric enum values 0 to 2 for the difference method and 0 to 1 for the
  // root, every pairing of both.
  for (int method = 0; method < 3; ++method) {
    for (int root = 0; root < 2; ++root) {
      DistanceMethodClass dm(static_cast<Ondrel::DistanceMethod>(root),
                             static_cast<Ondrel::NumericalAttributeDistanceMethod>(method));
      // k equals the row count, so every row is returned and each distance can be checked.
      auto found = neighboursOf(s->getKClosestPatterns(&pattern, 11, dm, 2, -1));
      ASSERT_EQ(found.size(), 11u);
      float last = 0;
      for (const Neighbour& n : found) {
        // A copy is used so that removing the class column does not change the row held in the
        // sample.
        Row<float> copy(*s->getSample()->GetElement(std::get<1>(n)));
        copy.removeNode(2);
        EXPECT_EQ(std::get<2>(n),
                  s->getListOfAttributes()->getDistance(&copy, &pattern, true, dm, 2));
        // Besides matching getDistance, the list must be in ascending distance order.
        EXPECT_GE(std::get<2>(n), last);
        last = std::get<2>(n);
      }
    }
  }
  delete s;
}

TEST_F(NearestPatterns, EarlyBuildKeepsExactlyK) {
  // Rows of distance 5, 5, 5, 5, 5, 5, 5, 5, 1, 1, 2, 3 (more than one
  // batch) and k = 1: pravik keeps the tie at the first place, the early
  // build the first row at the nearest distance.
  auto rows = {std::vector<float>{5, 0}, {5, 1}, {5, 0}, {5, 1}, {5, 0}, {5, 1},
               {5, 0},                   {5, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 1}};
  // Under the default variant both rows at distance 1 (positions 8 and 9) are kept for k = 1.
  EXPECT_EQ(nearest(rows, 1), (std::vector<Neighbour>{{0, 8, 1.0f}, {1, 9, 1.0f}}));
  EXPECT_EQ(nearest({{1, 0}, {2, 1}, {2, 0}}, 2),
            (std::vector<Neighbour>{{0, 0, 1.0f}, {1, 1, 2.0f}, {0, 2, 2.0f}}));
  // From this line the search runs under the PravikEarly variant, which keeps exactly k rows: the
  // first row met at a tied distance wins.
  OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
  EXPECT_EQ(nearest(rows, 1), (std::vector<Neighbour>{{0, 8, 1.0f}}));
  EXPECT_EQ(nearest({{1, 0}, {2, 1}, {2, 0}}, 2),
            (std::vector<Neighbour>{{0, 0, 1.0f}, {1, 1, 2.0f}}));
  // Fewer rows than k: all of them.
  EXPECT_EQ(nearest({{2, 0}, {1, 1}}, 3), (std::vector<Neighbour>{{1, 1, 1.0f}, {0, 0, 2.0f}}));
}

TEST_F(NearestPatterns, EarlyDistancesAreSumsOfTheAttributeDifferences) {
  // Mixed kinds, missing values, more rows than one block; the distances of
  // the search against the sum of the attributes' own differences of the
  // codes present in both rows.
  auto* schema = schemaOf({makeAttribute("colour", Ondrel::categorical, {"r", "g", "b"}),
                           makeAttribute("grade", Ondrel::ordinal, {"e", "d", "c", "b", "a"}),
                           makeAttribute("class", Ondrel::categorical, {"no", "yes"}),
                           makeAttribute("w", Ondrel::continuous),
                           makeAttribute("band", Ondrel::discretized, {}, {1.0f, 2.0f})});
  MLSample<float>* s = sampleOf<float>(
      schema, {{0, 1, 0, 1.5f, 0.5f}, {1, 4, 1, -2, 2.5f}, {3, 0, 0, 7, kMissingReal},
               {2, 5, 1, kMissingReal, 1.5f}, {0, 2, 0, 0.25f, 3}, {1, 3, 1, 1, 0},
               {2, 2, 0, 2, 2}, {0, 0, 1, 3, 1}, {1, 1, 0, -1, 9}, {2, 4, 1, 4.5f, 0.75f},
               {0, 3, 0, 2.5f, 1.25f}});
  Row<float> pattern(std::vector<float>{1, 2, 1.5f, 1.75f});
  // Maps pattern index j to row column columns[j], skipping the class at column 2 so the two sides
  // line up.
  const int columns[] = {0, 1, 3, 4};
  // Under PravikEarly the expected distance is the bare sum of the attributes' own differences,
  // for both roots alike.
  OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
  for (auto method : {Ondrel::absoluteDifference, Ondrel::squareDifference}) {
    for (auto root : {Ondrel::constantDistance, Ondrel::physicalDistance}) {
      SCOPED_TRACE(std::to_string(method) + " " + std::to_string(root));
      DistanceMethodClass dm(root, method);
      auto found = neighboursOf(s->getKClosestPatterns(&pattern, 11, dm, 2, -1));
      ASSERT_EQ(found.size(), 11u);
      for (const Neighbour& n : found) {
        Row<float>* row = s->getSample()->GetElement(std::get<1>(n));
        float sum = 0;
        for (int j = 0; j < 4; ++j) {
          const Attribute* a = schema->getAttribute(columns[j]);
          const float x = (*row)[columns[j]];
          const float y = pattern[j];
          // A value missing on either side contributes nothing to the sum.
          if (a->isMissing(x) || a->isMissing(y)) continue;
          // GetValue turns each stored value into the attribute's code before the attribute
          // measures the difference.
          sum += a->getDistance<float>(a->GetValue(x), a->GetValue(y), method, false, -1, -1,
                                       nullptr);
        }
        EXPECT_EQ(std::get<2>(n), sum) << "row " << std::get<1>(n);
        // Row 0 by hand: colour 0 and 1 (1 under the absolute method, 0
        // under the other), grade 1 and 2, w equal, band intervals 0 and 1.
        if (std::get<1>(n) == 0) {
          // The hand sum is 1 + 1 + 0 + 1 = 3 under the absolute method and 0 + 1 + 0 + 1 = 2
          // under the square method.
          EXPECT_EQ(std::get<2>(n), method == Ondrel::absoluteDifference ? 3.0f : 2.0f);
        }
      }
    }
  }
  delete s;
}

TEST_F(NearestPatterns, ValuesBeyondTheMissingCodeGoThroughTheAttribute) {
  // colour (r, g, b), the class, w; sums of absolute differences.  A colour
  // code 5 is a present value unlike any other; an infinite w is present.
  const float inf = std::numeric_limits<float>::infinity();
  // Row 3's colour code 3 is the missing code for three values and is skipped, so its distance 4
  // comes from w alone; row 1 gives 1 (colour) + 2 (w) = 3 and row 5 gives 1 + 0.5.
  auto rows = {std::vector<float>{0, 0, 1}, {1, 1, 2}, {5, 0, 0}, {3, 1, 4}, {0, 0, inf},
               {2, 1, 0.5f},                {0, 0, 0}, {1, 1, 1}, {0, 0, 2}};
  auto schema = [] {
    return schemaOf({makeAttribute("colour", Ondrel::categorical, {"r", "g", "b"}),
                     makeAttribute("class", Ondrel::categorical, {"no", "yes"}),
                     makeAttribute("w", Ondrel::continuous)});
  };
  MLSample<float>* s = sampleOf<float>(schema(), rows);
  Row<float> pattern(std::vector<float>{0, 0});
  // k = 9 returns every row; the infinite w of row 4 makes its distance infinite, so it sorts
  // last.
  EXPECT_EQ(neighboursOf(s->getKClosestPatterns(&pattern, 9, kSumOfAbsolute, 1, -1)),
            (std::vector<Neighbour>{{0, 6, 0.0f},
                                    {0, 0, 1.0f},
                                    {0, 2, 1.0f},
                                    {1, 5, 1.5f},
                                    {1, 7, 2.0f},
                                    {0, 8, 2.0f},
                                    {1, 1, 3.0f},
                                    {1, 3, 4.0f},
                                    {0, 4, inf}}));
  // The same code in the pattern: only row 2 agrees on the colour.
  Row<float> five(std::vector<float>{5, 0});
  // Row 2 matches the pattern's code 5 and has w = 0, so its distance is 0 and k = 1 keeps it
  // alone.
  EXPECT_EQ(neighboursOf(s->getKClosestPatterns(&five, 1, kSumOfAbsolute, 1, -1)),
            (std::vector<Neighbour>{{0, 2, 0.0f}}));
  delete s;

  // A colour code of 3.5 is not missing, but its code is the missing code.
  const std::string message =
      "Error, missing value in row -1 and col colour at  Attribute::GetValue. Missing value\n";
  // Each lambda runs in a child and must exit with status 1 printing exactly the message; in both
  // cases the 3.5 colour is what is reported.
  expectExits({
      {"in a block of rows",
       [&] {
         MLSample<float>* t = sampleOf<float>(
             schema(), {{0, 0, 1}, {1, 1, 2}, {2, 0, 0}, {0, 1, 4}, {0, 0, 1}, {3.5f, 1, 0.5f},
                        {0, 0, 0}, {1, 1, 1}, {0, 0, 2}});
         t->getKClosestPatterns(&pattern, 1, kSumOfAbsolute, 1, -1);
       },
       message, 1},
      {"before a row of the wrong length",
       [&] {
         // The 3.5 row comes before the four-value row, so its error is raised before the wrong
         // length could be reached.
         MLSample<float>* t = sampleOf<float>(
             schema(), {{0, 0, 1}, {3.5f, 1, 0.5f}, {0, 0, 0, 7}});
         t->getKClosestPatterns(&pattern, 1, kSumOfAbsolute, 1, -1);
       },
       message, 1},
  });
}

TEST_F(NearestPatterns, Messages) {
  expectExits({
      {"a row without one value per attribute",
       [] {
         // The second row has three values for two attributes, which the distance reports as error
         // 1.
         MLSample<float>* s = sampleOf<float>(xAndClass(), {{1, 0}, {2, 1, 7}});
         Row<float> pattern(std::vector<float>{0});
         s->getKClosestPatterns(&pattern, 1, kSumOfAbsolute, 1, -1);
       },
       "\nerror 1 in ListOfAttributes::getDistance", 1},
      {"a pattern that holds the class value",
       [] {
         MLSample<float>* s = sampleOf<float>(xAndClass(), {{3, 0}});
         // A two-value pattern still holds the class, so error 2 prints the row and the pattern.
         Row<float> pattern(std::vector<float>{0, 0});
         s->getKClosestPatterns(&pattern, 1, kSumOfAbsolute, 1, -1);
       },
       "\nerror 2 in ListOfAttributes::getDistance\npattern 3 \nversus pattern\n0,0", 1},
  });
  // A default-constructed sample has no table; the search throws NullValue, caught here instead of
  // ending the program.
  MLSample<float> empty;
  Row<float> pattern(std::vector<float>{0});
  try {
    empty.getKClosestPatterns(&pattern, 1, kSumOfAbsolute, 1, -1);
    ADD_FAILURE() << "no error";
  } catch (const Ondrel::NullValue& e) {
    EXPECT_EQ(e.name(), "MLSample<T>::getKClosestPatterns");
  }
}

// --- conversions to text ---------------------------------------------------------------

class TextSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    // Colour code 3 and size code 3 lie past the value lists and, like kMissingReal, are expected
    // to print as "?"; codes that are present print as numbers, not as value names.
    reals = sampleOf<float>(
        schemaOf({makeAttribute("colour", Ondrel::categorical, {"red", "green", "blue"}),
                  makeAttribute("size", Ondrel::ordinal, {"S", "M", "L"}),
                  makeAttribute("weight", Ondrel::continuous)}),
        {{2, 0, 2.5f}, {3, 1, kMissingReal}, {0, 3, 1234.5678f}});
  }
  void TearDown() override { delete reals; }
  MLSample<float>* reals = nullptr;
};

TEST_F(TextSamples, ConvertToString) {
  MLSample<std::string>* texts = reals->convertToString();
  std::ostringstream out;
  out << *texts->getSample();
  // 1234.5678 prints as 1234.57, six significant digits, and the rows are joined by newlines with
  // no trailing one.
  EXPECT_EQ(out.str(), "2,0,2.5\n?,1,?\n0,?,1234.57");
  EXPECT_EQ(namesOf(texts->getListOfAttributes()),
            (std::vector<std::string>{"colour", "size", "weight"}));
  // The text sample holds its own schema, not the source's pointer.
  EXPECT_NE(texts->getListOfAttributes(), reals->getListOfAttributes());
  expectSameOrigin(texts);
  delete texts;
}

TEST_F(TextSamples, ClassMovedToTheEnd) {
  MLSample<std::string>* texts = reals->convertToStringWithClassAtTheEnd(0);
  std::ostringstream out;
  out << *texts->getSample();
  // The class at index 0 is moved to the end and the other columns keep their order: row 0 (2, 0,
  // 2.5) becomes "0,2.5,2".
  EXPECT_EQ(out.str(), "0,2.5,2\n1,?,?\n?,1234.57,0");
  EXPECT_EQ(namesOf(texts->getListOfAttributes()),
            (std::vector<std::string>{"size", "weight", "colour"}));
  expectSameOrigin(texts);
  delete texts;

  // With the class at index 1, size moves past weight: row 0 becomes "2", "2.5", "0".
  MLSample<std::string>* middle = reals->convertToStringWithClassAtTheEnd(1);
  EXPECT_EQ(namesOf(middle->getListOfAttributes()),
            (std::vector<std::string>{"colour", "weight", "size"}));
  EXPECT_EQ(rowsOf(middle)[0], (std::vector<std::string>{"2", "2.5", "0"}));
  delete middle;

  // Codes as well.
  MLSample<int>* codes = sampleOf<int>(
      schemaOf({makeAttribute("a", Ondrel::categorical, {"x", "y"}),
                makeAttribute("b", Ondrel::categorical, {"x", "y"})}),
      {{1, 0}, {2, 1}});
  // In integer samples a code of 2 is missing for a two-value attribute, so row (2, 1) becomes
  // "1", "?".
  MLSample<std::string>* codeTexts = codes->convertToStringWithClassAtTheEnd(0);
  EXPECT_EQ(rowsOf(codeTexts),
            (std::vector<std::vector<std::string>>{{"0", "1"}, {"1", "?"}}));
  delete codeTexts;
  delete codes;
}

// --- copies, views and removals --------------------------------------------------------

TEST(LearningSample, CopyColumns) {
  MLSample<float>* s = sampleOf<float>(
      schemaOf({makeAttribute("a", Ondrel::continuous), makeAttribute("b", Ondrel::continuous),
                makeAttribute("c", Ondrel::continuous)}),
      {{1, 2, 3}, {4, 5, 6}});
  Container<int, list>* order = positions({2, 0});
  // false keeps the order of the list: c then a.
  MLSample<float>* listOrder = s->copyColumns(order, false);
  EXPECT_EQ(rowsOf(listOrder), (std::vector<std::vector<float>>{{3, 1}, {6, 4}}));
  EXPECT_EQ(namesOf(listOrder->getListOfAttributes()), (std::vector<std::string>{"c", "a"}));
  expectSameOrigin(listOrder);
  // true keeps the order of the row: a then c, whatever the order of the list.
  MLSample<float>* rowOrder = s->copyColumns(order, true);
  EXPECT_EQ(rowsOf(rowOrder), (std::vector<std::vector<float>>{{1, 3}, {4, 6}}));
  delete listOrder;
  delete rowOrder;
  delete order;
  delete s;
}

TEST(LearningSample, ExtractRows) {
  MLSample<float>* s = sampleOf<float>(xAndClass(), {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  Container<int, list>* which = positions({3, 1});
  // The taken rows keep their order in the table (1, then 3), not the order of the list, and are
  // removed from the source.
  MLSample<float>* taken = s->extractRowsWithPositionsIn(which);
  EXPECT_EQ(rowsOf(taken), (std::vector<std::vector<float>>{{1, 1}, {3, 1}}));
  EXPECT_EQ(rowsOf(s), (std::vector<std::vector<float>>{{0, 0}, {2, 0}}));
  EXPECT_NE(taken->getListOfAttributes(), s->getListOfAttributes());
  EXPECT_EQ(namesOf(taken->getListOfAttributes()), (std::vector<std::string>{"x", "class"}));
  expectSameOrigin(taken);
  delete taken;
  delete which;
  delete s;
}

TEST(LearningSample, DiscreteSample) {
  MLSample<float>* s = sampleOf<float>(
      schemaOf({makeAttribute("band", Ondrel::discretized, {}, {1.0f, 2.0f}),
                makeAttribute("colour", Ondrel::categorical, {"r", "g", "b"})}),
      {{0.5f, 1}, {2.5f, 0}, {kMissingReal, 3}, {1, 2}});
  // Cut points 1 and 2 give the intervals 0, 1 and 2: 0.5 goes to 0, 2.5 to 2, and 1, equal to the
  // first cut, to 1; the missing value becomes 3.
  MLSample<int>* d = s->getDiscreteSample();
  EXPECT_EQ(rowsOf(d), (std::vector<std::vector<int>>{{0, 1}, {2, 0}, {3, 3}, {1, 2}}));
  Attribute* band = d->getListOfAttributes()->getAttribute(0);
  // The discretized attribute becomes ordinal, with the interval numbers as its values.
  EXPECT_EQ(band->GetTipoDistancia(), Ondrel::ordinal);
  std::ostringstream values;
  values << *band->GetModalidades();
  EXPECT_EQ(values.str(), "0,1,2");
  // The source keeps its cut points.
  EXPECT_TRUE(s->getListOfAttributes()->getAttribute(0)->isDiscretized());
  expectSameOrigin(d);
  delete d;
  delete s;

  // A continuous attribute without cut points: the schema's NonDiscrete
  // reaches the caller (in a child: the schema's half-built view is lost).
  auto r = OndrelTest::runInChild([] {
    MLSample<float>* raw =
        sampleOf<float>(schemaOf({makeAttribute("w", Ondrel::continuous)}), {{1}});
    try {
      raw->getDiscreteSample();
    } catch (const Ondrel::NonDiscrete& e) {
      std::cout << "NonDiscrete " << e.name();
    }
  });
  EXPECT_EQ(r.out, "NonDiscrete ListOfAttributes::GetDiscreteListOfAttributes()");
  EXPECT_EQ(r.status, 0);
}

TEST(LearningSample, RemovePatternsWithMissingAttribute) {
  MLSample<float>* s = sampleOf<float>(xAndClass(), {{kMissingReal, 0}, {1, 2}, {2, 1}, {3, 0}});
  // Position 1 is the class, whose missing code is 2, so only row (1, 2) goes; the row with a
  // missing x stays.
  s->removePatternsWithMissingAttribute(1);
  EXPECT_EQ(rowsOf(s), (std::vector<std::vector<float>>{{kMissingReal, 0}, {2, 1}, {3, 0}}));
  s->removePatternsWithMissingAttribute(0);
  EXPECT_EQ(rowsOf(s), (std::vector<std::vector<float>>{{2, 1}, {3, 0}}));
  // Position 2 equals the number of attributes, which exits with status 1 and the message shown.
  expectExits({{"a position past the attributes",
                [&] { s->removePatternsWithMissingAttribute(2); },
                "Error in MLSample::removePatternsWithMissingAttribute, att 2, out of range, max "
                "is 2\n",
                1}});
  delete s;
}

TEST(LearningSample, RemoveMissingPatternsOfCodes) {
  MLSample<int>* s = sampleOf<int>(
      schemaOf({makeAttribute("a", Ondrel::categorical, {"x", "y"}),
                makeAttribute("b", Ondrel::ordinal, {"x", "y", "z"})}),
      {{0, 3}, {1, 2}, {2, 0}, {0, 0}});
  // A row goes when any column holds its missing code, 2 for a and 3 for b, so rows (0, 3) and (2,
  // 0) go.
  s->removeMissingPatterns();
  EXPECT_EQ(rowsOf(s), (std::vector<std::vector<int>>{{1, 2}, {0, 0}}));
  delete s;
}

TEST(LearningSample, TotalModalidadesCountsTheValuesThatOccur) {
  MLSample<int>* s = sampleOf<int>(
      schemaOf({makeAttribute("four", Ondrel::categorical, {"a", "b", "c", "d"}),
                makeAttribute("two", Ondrel::categorical, {"x", "y"}),
                makeAttribute("three", Ondrel::categorical, {"p", "q", "r"})}),
      {{1, 0, 0}, {3, 1, 0}, {1, 2, 0}, {4, 2, 0}});
  EXPECT_EQ(s->getTotalModalidades(0), 2);  // b and d; 4 is the missing code
  // Column 1 holds 0, 1, 2, 2; 2 is the missing code for two values, leaving two distinct values.
  EXPECT_EQ(s->getTotalModalidades(1), 2);
  // Every row has 0 in column 2, so one value is counted.
  EXPECT_EQ(s->getTotalModalidades(2), 1);
  // The new row has two values, so reading column 2 from it exits with the message below.
  s->getSample()->adopt(new Row<int>(std::vector<int>{0, 1}));
  expectExits({{"a row too short",
                [&] { s->getTotalModalidades(2); },
                "\nTrying to access position: 2 at  MLSample<T>::getTotalModalidades but there "
                "are only 2 positions [0:1].\n",
                1}});
  delete s;
}

TEST(LearningSample, CopySelectionKeepsThePositionsOfAnOrderedSchema) {
  TempDir dir;
  dir.write("d.mas", "0 colour: red, green, blue .\n1 size: S, M, L .\n2 weight:\n");
  dir.write("d.pos", "100\n200\n300\n");
  dir.write("d.all", "red,S,2.5\nblue,L,?\n");
  // The null schema makes the sample read its schema from d.mas and positions from d.pos beside
  // the data file; red and blue are stored as codes 0 and 2.
  MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
  Container<int, list>* chosen = positions({2, 0});
  s.getListOfAttributes()->select(chosen);
  // The copy keeps the selected columns in schema order (colour, then weight), not the order 2, 0
  // of the selection.
  MLSample<float>* copy = s.copySelection();
  EXPECT_EQ(rowsOf(copy), (std::vector<std::vector<float>>{{0, 2.5f}, {2, kMissingReal}}));
  auto* schema = dynamic_cast<ListOfOrderedAttributes*>(copy->getListOfAttributes());
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(namesOf(schema), (std::vector<std::string>{"colour", "weight"}));
  // Positions come from the lines of d.pos: 100 for column 0 and 300 for column 2.
  EXPECT_EQ(schema->getPosition(0), 100);
  EXPECT_EQ(schema->getPosition(1), 300);
  EXPECT_EQ(copy->getFileName(), dir.file("d.all"));
  EXPECT_EQ(copy->getPositionsFileName(), dir.file("d.pos"));
  delete copy;
  delete chosen;

  // With the selection cleared, copySelection exits with status 1 and the message shown.
  s.getListOfAttributes()->removeSelection();
  expectExits({{"nothing selected", [&] { s.copySelection(); },
                "Error in MLSample:: copySelection, 0 attributes selected\n", 1}});
}
