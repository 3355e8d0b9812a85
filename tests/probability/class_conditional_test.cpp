/*
 * Checks CPTClassConditional, which reads the probability of a value given the class from a CPT's
 * conditional table. Attribute::getDistance uses it to estimate the difference when one or both
 * values are missing. The table here is counted from twelve (x, class) rows, and a value of 3
 * marks x as missing. Lacking a table, lacking both tables, or lacking the conditional table each
 * end the process with the null-value message.
 */
#include "probability/class_conditional.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/attribute.h"
#include "data/distance.h"
#include "probability/cpt.h"
#include "support/child.h"
#include "tables_fixture.h"

namespace {

using Ondrel::Attribute;
using Ondrel::CPT;
using Ondrel::CPTClassConditional;
using OndrelTest::categoricalSchema;
using OndrelTest::ints;
using OndrelTest::sampleOf;

constexpr auto kNorm = Ondrel::normalizedAbsoluteDifference;

// The table of x (three values) given the class (two values), counted from
// rows (x, class): class 0 has x = 0, 0, 1, 2, so P(x | 0) = 1/2, 1/4, 1/4;
// class 1 has x = 0, 1 and six times 2, so P(x | 1) = 1/8, 1/8, 3/4.
std::unique_ptr<CPT> xGivenClass(bool conditioned = true) {
  auto schema = categoricalSchema({3, 2});
  auto sample = sampleOf({{0, 0}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 1},
                          {2, 1}, {2, 1}, {2, 1}, {2, 1}});
  auto variables = ints({0, 1});
  auto conditioning = ints({1});
  auto dimensions = ints({3, 2});
  // Maximum likelihood with alpha 0 keeps the plain counts; without the conditioning list only the
  // joint table is built, which the last test relies on.
  return std::make_unique<CPT>(sample.get(), variables.get(),
                               conditioned ? conditioning.get() : nullptr, dimensions.get(),
                               Ondrel::bayesMaximumLikelihood, 0.0f, schema.get(), 1.0f);
}

Attribute threeValues() {
  Ondrel::Container<std::string, Ondrel::list> names(',');
  for (const char* v : {"x", "y", "z"}) names.insertElement(v);
  return Attribute("three", &names, Ondrel::categorical, 1, nullptr);
}

}  // namespace

TEST(CPTClassConditional, ReadsTheValuesGivenTheClass) {
  auto cpt = xGivenClass();
  const CPTClassConditional given(cpt.get());
  ASSERT_TRUE(given.available());
  // values() is the number of values x takes, not counting the missing code 3.
  EXPECT_EQ(given.values(), 3);
  const double expected[3][2] = {{0.5, 0.125}, {0.25, 0.125}, {0.25, 0.75}};
  // probability(v, c) reads cell (v, c) of the conditional table, so each column sums to 1 over v:
  // class 1 gives 1/8 + 1/8 + 3/4.
  for (int v = 0; v < 3; ++v)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(given.probability(v, c), expected[v][c]) << v << c;
}

TEST(CPTClassConditional, EstimatesTheDifferenceOfAMissingValue) {
  auto cpt = xGivenClass();
  const CPTClassConditional given(cpt.get());
  const Attribute three = threeValues();
  // Both missing: 1 - (1/2 * 1/8 + 1/4 * 1/8 + 1/4 * 3/4) = 1 - 9/32.
  EXPECT_EQ(three.getDistance<int>(3, 3, kNorm, true, 0, 1, &given), 23.0f / 32);
  // Only a missing: 1 - P(z | 1); only b missing: 1 - P(y | 0).
  EXPECT_EQ(three.getDistance<int>(3, 2, kNorm, true, 1, 0, &given), 0.25f);
  // The missing side's class picks the distribution and the other side's value is looked up in it:
  // b is missing with class 0, so a's value y gives 1 - 1/4.
  EXPECT_EQ(three.getDistance<int>(1, 3, kNorm, true, 1, 0, &given), 0.75f);
  // Stored reals: a's missing value is the number of values; 1 - P(x | 0).
  EXPECT_EQ(three.getDistance<float>(3.0f, 0.0f, kNorm, true, 0, 1, &given), 0.5f);
}

TEST(CPTClassConditional, ATableWithoutItsTwoPartsIsNone) {
  const std::string nullTable =
      "\nNull value (pointer == NULL) at function  Atttribute::getDistance called from .\n";
  OndrelTest::expectExits({
      {"no table",
       [] {
         // A default-built CPTClassConditional holds no table, so even a missing a with a known b
         // cannot be estimated.
         const CPTClassConditional given;
         threeValues().getDistance<int>(3, 1, kNorm, true, 0, 0, &given);
       },
       nullTable, 1},
      {"no tables in it",
       [] {
         const CPT empty;
         const CPTClassConditional given(&empty);
         threeValues().getDistance<int>(1, 3, kNorm, true, 0, 0, &given);
       },
       nullTable, 1},
      {"no conditional table",
       [] {
         // Without conditioning the CPT has only its joint table, and that alone is refused like
         // having no table.
         auto joint = xGivenClass(false);
         const CPTClassConditional given(joint.get());
         threeValues().getDistance<int>(3, 3, kNorm, true, 0, 0, &given);
       },
       nullTable, 1},
  });
}
