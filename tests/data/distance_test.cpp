/*
 * Tests how Ondrel measures distance between single attribute values and between whole rows.
 * Per-value cases cover each attribute kind under the three numerical methods, missing values with
 * and without class-conditional estimation, and the early program variant. Row cases go through a
 * four-attribute schema that the fixture rebuilds and deletes around every test, and they cover
 * method sums, square roots, skipped class positions and length checks. Cases that end the process
 * run through OndrelTest::expectExits with the expected message and exit status 1.
 * OndrelTest::UsingVariant switches the program variant for the lifetime of the object, as the
 * loops that test both variants in turn rely on.
 */
#include "data/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "data/row.h"
#include "data/schema.h"
#include "foundation/errors.h"
#include "support/child.h"
#include "support/variant.h"

using Ondrel::Attribute;
using Ondrel::Container;
using Ondrel::ClassConditional;
using Ondrel::DistanceMethodClass;
using Ondrel::distanceType;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::NumericalAttributeDistanceMethod;
using Ondrel::Row;

namespace {

// Short names for the three numerical methods; the Printing cases cast 0, 1 and 2 to absolute,
// normalised and square difference.
constexpr NumericalAttributeDistanceMethod kAbs = Ondrel::absoluteDifference;
constexpr NumericalAttributeDistanceMethod kNorm = Ondrel::normalizedAbsoluteDifference;
constexpr NumericalAttributeDistanceMethod kSquare = Ondrel::squareDifference;

// An attribute of the kind with the value names (kinds 0, 1) or cut points
// (kind 3).
Attribute makeAttribute(const std::string& name, distanceType kind,
                        std::initializer_list<const char*> values = {},
                        std::initializer_list<float> cuts = {}, bool selected = true) {
  // Names and cut points go into comma-separated list containers, and each is handed to Attribute
  // only for the kind that uses it; otherwise nullptr is passed.
  Container<std::string, list> names(',');
  for (const char* v : values) names.list<std::string>::insertElement(v);
  Container<float, list> cutList(',');
  for (float c : cuts) cutList.list<float>::insertElement(c);
  bool discrete = kind == Ondrel::categorical || kind == Ondrel::ordinal;
  return Attribute(name, discrete ? &names : nullptr, kind, selected ? 1 : 0,
                   kind == Ondrel::discretized ? &cutList : nullptr);
}

// Colour has codes 0 to 2, so 3 is its missing code; grade has codes 0 to 4 (range 4), so 5 is
// missing; band's cuts at 1 and 2 make three intervals, e.g. 0.5 falls in interval 0 and 2.5 in
// interval 2.
const Attribute kColour = makeAttribute("colour", Ondrel::categorical, {"red", "green", "blue"});
const Attribute kGrade =
    makeAttribute("grade", Ondrel::ordinal, {"e", "d", "c", "b", "a"});
const Attribute kWeight = makeAttribute("weight", Ondrel::continuous);
const Attribute kBand = makeAttribute("band", Ondrel::discretized, {}, {1.0f, 2.0f});

// Returns a new schema that the caller owns and must delete.
ListOfAttributes* schemaOf(std::initializer_list<Attribute> attributes) {
  auto* schema = new ListOfAttributes();
  for (Attribute a : attributes) schema->insertElement(&a);
  return schema;
}

// Takes the distance method as an int: 1 gives the plain sum of differences and 0 its square root,
// as the row tests show.
DistanceMethodClass settings(int distance, NumericalAttributeDistanceMethod numerical) {
  return DistanceMethodClass(static_cast<Ondrel::DistanceMethod>(distance), numerical);
}

// P(v | c) for a three-valued attribute and two classes:
// class 0: 1/2, 1/4, 1/4; class 1: 1/8, 1/8, 3/4.  Unavailable when asked;
// every read throws NonProb when failing is set.
class ClassTable final : public ClassConditional {
 public:
  // A missing value is estimated only when the table is available; a failing table throws NonProb
  // on every probability read.
  explicit ClassTable(bool isAvailable = true, bool failing = false)
      : available_(isAvailable), failing_(failing) {}
  bool available() const override { return available_; }
  int values() const override { return 3; }
  double probability(int value, int clas) const override {
    if (failing_) throw Ondrel::NonProb("in the table");
    // Rows are attribute values and columns are classes, so value must be 0 to 2 and clas 0 or 1;
    // nothing checks the bounds.
    static const double cells[3][2] = {{0.5, 0.125}, {0.25, 0.125}, {0.25, 0.75}};
    return cells[value][clas];
  }

 private:
  bool available_;
  bool failing_;
};

// Captures whatever operator<< writes for x, used to compare DistanceMethodClass output.
template <class T>
std::string printed(const T& x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

}  // namespace

// --- differences of two values -----------------------------------------------------

TEST(AttributeDistance, PresentValuesByKindAndMethod) {
  // Each case holds one attribute, method, pair of values and expected difference; estimation is
  // off, so the class arguments are -1 and no table is passed.
  struct Case {
    const Attribute* attribute;
    NumericalAttributeDistanceMethod method;
    float a, b, expected;
  };
  // Worked numbers: grade 1 vs 2 normalised is |1-2|/4 = 0.25; weight 1.5 vs 4 squared is 2.5² =
  // 6.25; band values are taken as codes, so 0 vs 2 gives 2.
  const Case cases[] = {
      // Categorical: 0 or 1 whatever the method.
      {&kColour, kAbs, 2, 2, 0}, {&kColour, kNorm, 2, 2, 0}, {&kColour, kSquare, 2, 2, 0},
      {&kColour, kAbs, 1, 2, 1}, {&kColour, kNorm, 1, 2, 1}, {&kColour, kSquare, 0, 2, 1},
      // Ordinal of five values: range 4.
      {&kGrade, kNorm, 0, 4, 1.0f}, {&kGrade, kNorm, 1, 2, 0.25f},
      {&kGrade, kAbs, 0, 4, 4}, {&kGrade, kAbs, 1, 2, 1},
      {&kGrade, kSquare, 0, 4, 16}, {&kGrade, kSquare, 1, 2, 1},
      // Continuous: range 1.
      {&kWeight, kAbs, 1.5f, 4, 2.5f}, {&kWeight, kNorm, 4, 1.5f, 2.5f},
      {&kWeight, kSquare, 1.5f, 4, 6.25f},
      // Discretised, on the values given.
      {&kBand, kAbs, 0, 2, 2}, {&kBand, kSquare, 2, 0, 4},
  };
  // The trace names the attribute, method and values so a failing case can be found in the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute->name() + " method " + std::to_string(c.method) + " " +
                 std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(c.attribute->getDistance<float>(c.a, c.b, c.method, false, -1, -1, nullptr),
              c.expected);
    // Whole values read the same as codes.
    if (std::trunc(c.a) == c.a && std::trunc(c.b) == c.b) {
      // The int overload must agree with the float one wherever both values are whole numbers.
      EXPECT_EQ(c.attribute->getDistance<int>(static_cast<int>(c.a), static_cast<int>(c.b),
                                              c.method, false, -1, -1, nullptr),
                c.expected);
    }
  }
}

// Each kind has its own missing marker: one past the last code for categorical and ordinal,
// kMissingReal for the real-valued kinds.
TEST(AttributeDistance, MissingValueWithoutEstimationIsZero) {
  struct Case {
    const Attribute* attribute;
    float missing;
  };
  const Case cases[] = {{&kColour, 3}, {&kGrade, 5}, {&kWeight, kMissingReal},
                        {&kBand, kMissingReal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute->name());
    for (auto method : {kAbs, kNorm, kSquare}) {
      // With estimation off the result is 0 even though class positions are given, whichever side
      // is missing.
      EXPECT_EQ(c.attribute->getDistance<float>(c.missing, 1, method, false, 0, 1, nullptr), 0);
      EXPECT_EQ(c.attribute->getDistance<float>(1, c.missing, method, false, 0, 1, nullptr), 0);
      EXPECT_EQ(c.attribute->getDistance<float>(c.missing, c.missing, method, false, 0, 1, nullptr),
                0);
    }
  }
}

// A one-value ordinal has range 0; the normalised difference comes back as 0.
TEST(AttributeDistance, OrdinalOfOneValueHasNoNormalisedDifference) {
  Attribute single = makeAttribute("single", Ondrel::ordinal, {"only"});
  EXPECT_EQ(single.getDistance<int>(0, 0, kNorm, false, -1, -1, nullptr), 0.0f);
}

// Class arguments are the class of a then the class of b; when one value is missing, the class of
// the missing side picks the table column.
TEST(AttributeDistance, MissingValuesEstimatedFromTheClassTable) {
  const ClassTable table;
  const ClassTable* cpt = &table;
  Attribute three = makeAttribute("three", Ondrel::categorical, {"x", "y", "z"});
  // Both missing: 1 - (1/2 * 1/8 + 1/4 * 1/8 + 1/4 * 3/4) = 1 - 9/32.
  EXPECT_EQ(three.getDistance<int>(3, 3, kNorm, true, 0, 1, cpt), 23.0f / 32);
  // Only a missing: 1 - P(b's code | class of a).
  EXPECT_EQ(three.getDistance<int>(3, 2, kNorm, true, 1, 0, cpt), 0.25f);
  // Only b missing: 1 - P(a's code | class of b).
  EXPECT_EQ(three.getDistance<int>(1, 3, kNorm, true, 1, 0, cpt), 0.75f);
  // Both present: the plain difference, the table unused.
  EXPECT_EQ(three.getDistance<int>(1, 2, kNorm, true, 1, 0, cpt), 1.0f);
  // Stored reals: b's code is its interval, 2.5 lies in the third.
  EXPECT_EQ(kBand.getDistance<float>(kMissingReal, 2.5f, kNorm, true, 1, 0, cpt), 0.25f);
  // a = 0.5 lies in interval 0 and the missing b uses class 0, so 1 - P(0 | 0) = 1 - 1/2 = 0.5.
  EXPECT_EQ(kBand.getDistance<float>(0.5f, kMissingReal, kNorm, true, 0, 0, cpt), 0.5f);
  // Present values never ask for the probabilities, nor whether there are any.
  const ClassTable none(false, true);
  // This table is unavailable and would throw on any read, yet present values give the plain
  // difference of 1 and the process continues.
  EXPECT_EQ(three.getDistance<int>(0, 2, kNorm, true, 0, 1, &none), 1.0f);
}

// Estimation needing a table that is null, unavailable or throwing ends the process with status 1
// and the message given.
TEST(AttributeDistance, EstimationWithoutTableOrFromAFailingOneEndsTheProcess) {
  OndrelTest::expectExits({
      {"no table",
       [] { kColour.getDistance<int>(3, 1, kNorm, true, 0, 0, nullptr); },
       "\nNull value (pointer == NULL) at function  Atttribute::getDistance called from .\n", 1},
      {"no probabilities in the table",
       [] {
         // available() returns false here, which is reported like a null table.
         const ClassTable none(false);
         kColour.getDistance<int>(1, 3, kNorm, true, 0, 0, &none);
       },
       "\nNull value (pointer == NULL) at function  Atttribute::getDistance called from .\n", 1},
      {"a probability that is none",
       [] {
         // The NonProb thrown by the table becomes its own message rather than escaping as an
         // exception.
         const ClassTable failing(true, true);
         kColour.getDistance<int>(3, 3, kNorm, true, 0, 0, &failing);
       },
       "\nError, non a probability in the table called from  Atttribute::getDistance\n", 1},
  });
}

// --- the settings ------------------------------------------------------------------

TEST(DistanceMethodClass, DefaultIsPlainSumOfSquares) {
  // A default-constructed setting is physical distance (value 1) with square difference (value 2).
  DistanceMethodClass d;
  EXPECT_EQ(d.distanceMethod, Ondrel::physicalDistance);
  EXPECT_EQ(d.numericalMethod, Ondrel::squareDifference);
  EXPECT_EQ(static_cast<int>(d.distanceMethod), 1);
  EXPECT_EQ(static_cast<int>(d.numericalMethod), 2);
}

TEST(DistanceMethodClass, Printing) {
  // Each printout starts with the numerical heading, then the distance heading, then any notes.
  const std::string num = "\nNumercal attributes distance method:\t\t";
  const std::string dist = "\nDistance method:\t\t";
  const std::string hamming = "\nit will be the Hamming distances if all attributes are categorical";
  struct Case {
    int distance;
    int numerical;
    std::string text;
  };
  // The Hamming note follows physical distance for every numerical method; Manhattan needs
  // physical with absolute, Euclidean needs constant with square, and out-of-range values 5 and 7
  // print just the two headings.
  const Case cases[] = {
      {1, 2, num + "Square Difference" + dist + "PhysicalDistance" + hamming},
      {1, 0,
       num + "Absolute difference" + dist + "PhysicalDistance" + hamming +
           "\nit will be the Manhattan distances if all attributes are numerical"},
      {1, 1, num + "Normalized absolute difference" + dist + "PhysicalDistance" + hamming},
      {0, 2,
       num + "Square Difference" + dist + "Constant" +
           "\nit will be the Euclidean distances if all attributes are numerical"},
      {0, 0, num + "Absolute difference" + dist + "Constant"},
      {5, 7, num + dist},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.numerical));
    // Raw ints are cast to the enums so that values outside the named ones can be printed.
    DistanceMethodClass d(static_cast<Ondrel::DistanceMethod>(c.distance),
                          static_cast<NumericalAttributeDistanceMethod>(c.numerical));
    EXPECT_EQ(printed(d), c.text);
  }
}

// --- row distances -----------------------------------------------------------------

class RowDistanceTest : public ::testing::Test {
 protected:
  // A fresh schema per test keeps selection changes from one test out of the others.
  void SetUp() override { schema = schemaOf({kColour, kGrade, kWeight, kBand}); }
  void TearDown() override { delete schema; }

  // Wraps two float vectors in rows; classPosition -1 with lackClass false means every attribute
  // has a value.
  float distance(std::vector<float> a, std::vector<float> b, DistanceMethodClass dm,
                 bool lackClass = false, int classPosition = -1) {
    Row<float> ra(a);
    Row<float> rb(b);
    return schema->getDistance(&ra, &rb, lackClass, dm, classPosition);
  }

  ListOfAttributes* schema = nullptr;
};

TEST_F(RowDistanceTest, SumsTheDifferencesByMethod) {
  // colour 0 vs 1: 1; grade 1 vs 3: 2 (normalised 0.5); weight 1.5 vs 4:
  // 2.5; band 0.5 (interval 0) vs 2.5 (interval 2): 2.
  std::vector<float> a = {0, 1, 1.5f, 0.5f};
  std::vector<float> b = {1, 3, 4, 2.5f};
  // 1 + 2² + 2.5² + 2² = 15.25; band goes by intervals 0 and 2, unlike the per-value tests that
  // pass codes.
  EXPECT_EQ(distance(a, b, settings(1, kSquare)), 1 + 4 + 6.25f + 4);
  EXPECT_EQ(distance(a, b, settings(1, kAbs)), 1 + 2 + 2.5f + 2);
  // Normalising only changes grade (2/4 = 0.5); weight's range is 1 and band still adds 2.
  EXPECT_EQ(distance(a, b, settings(1, kNorm)), 1 + 0.5f + 2.5f + 2);
  // Distance method 0 takes the square root of the same sum: √15.25 for square and √(1 + 2 + 2.5 +
  // 2) = √7.5 for absolute.
  EXPECT_EQ(distance(a, b, settings(0, kSquare)), std::sqrt(15.25f));
  EXPECT_EQ(distance(a, b, settings(0, kAbs)), std::sqrt(7.5f));
}

TEST_F(RowDistanceTest, MissingAndUnselectedAttributesAddNothing) {
  std::vector<float> a = {0, 1, 1.5f, 0.5f};
  // Each attribute missing in one row or the other.
  EXPECT_EQ(distance({3, 1, 1.5f, 0.5f}, {1, 1, 1.5f, 0.5f}, settings(1, kSquare)), 0);
  // Grade 5 is its missing code, so that attribute adds 0 and the other three are equal.
  EXPECT_EQ(distance(a, {0, 5, 1.5f, 0.5f}, settings(1, kSquare)), 0);
  EXPECT_EQ(distance({0, 1, kMissingReal, 0.5f}, {0, 1, 9, 0.5f}, settings(1, kSquare)), 0);
  EXPECT_EQ(distance(a, {0, 1, 1.5f, kMissingReal}, settings(1, kSquare)), 0);
  // Rows that differ only in an unselected attribute.
  schema->getAttribute(2)->removeSelection();
  // Weight is now unselected, so 1.5 against 100 adds nothing.
  EXPECT_EQ(distance(a, {0, 1, 100, 0.5f}, settings(0, kSquare)), 0);
  // Colour remains selected: 0 vs 2 still adds 1.
  EXPECT_EQ(distance(a, {2, 1, 100, 0.5f}, settings(1, kSquare)), 1);
}

// When rows lack the class, their values are matched to the schema's attributes with the one at
// classPosition skipped.
TEST_F(RowDistanceTest, RowsWithoutClassSkipTheClassAttribute) {
  // Class at position 1 (grade): the three values are compared under
  // colour, weight and band.
  EXPECT_EQ(distance({0, 1.5f, 0.5f}, {1, 4, 2.5f}, settings(1, kSquare), true, 1),
            1 + 6.25f + 4);
  // Class last: the first three attributes.
  EXPECT_EQ(distance({0, 1, 1.5f}, {1, 3, 4}, settings(1, kAbs), true, 3), 1 + 2 + 2.5f);
  // Class first.
  EXPECT_EQ(distance({1, 1.5f, 0.5f}, {3, 4, 2.5f}, settings(1, kAbs), true, 0), 2 + 2.5f + 2);
}

// The same sum works on int rows and on plain value lists.
TEST_F(RowDistanceTest, IntegerRowsAndValueLists) {
  auto* codes = schemaOf({kColour, kGrade});
  Row<int> a(std::vector<int>{0, 4});
  Row<int> b(std::vector<int>{0, 2});
  // Colour 0 vs 0 gives 0 and grade 4 vs 2 normalised gives 2/4 = 0.5.
  EXPECT_EQ(codes->getDistance(&a, &b, false, settings(1, kNorm), -1), 0.5f);
  Container<int, list> la(',');
  la.insertElement(2);
  la.insertElement(0);
  Container<int, list> lb(',');
  lb.insertElement(1);
  lb.insertElement(3);
  // Colour 2 vs 1 adds 1 and grade 0 vs 3 squared adds 9.
  EXPECT_EQ(codes->getDistance(&la, &lb, false, settings(1, kSquare), -1), 1 + 9.0f);
  delete codes;
}

// A row lacking the class needs one value fewer than the schema has attributes.
TEST_F(RowDistanceTest, LengthChecks) {
  // Four values against five attributes pass when the rows lack the class.
  auto* five = schemaOf({kColour, kGrade, kWeight, kBand, makeAttribute("x", Ondrel::continuous)});
  Row<float> four(std::vector<float>{0, 1, 2, 3});
  // Four values against five attributes pass because lackClass is true and position 4 is skipped.
  EXPECT_EQ(five->getDistance(&four, &four, true, settings(1, kSquare), 4), 0);
  // A row with its class must match the schema length (error 1), and both rows must have equal
  // length (error 2, which prints both rows).
  OndrelTest::expectExits({
      {"rows with their class against one attribute more",
       [&] { five->getDistance(&four, &four, false, settings(1, kSquare), 4); },
       "\nerror 1 in ListOfAttributes::getDistance", 1},
      {"rows of different lengths",
       [&] {
         Row<float> three(std::vector<float>{0, 1, 2.5f});
         five->getDistance(&four, &three, true, settings(1, kSquare), 4);
       },
       "\nerror 2 in ListOfAttributes::getDistance\npattern 0,1,2,3 \nversus pattern\n0,1,2.5",
       1},
  });
  delete five;
}

// --- the early build -----------------------------------------------------------------

TEST(AttributeDistance, EarlyBuildBesidePravik) {
  // The early build: numeric values differ by their absolute difference
  // whatever the method; categorical ones by 0 or 1 under the absolute
  // method and by nothing under the square one.
  struct Case {
    // pravik is the expected result outside the early variant and early the result inside it;
    // early numeric differences stay absolute (grade 0 vs 4 gives 4 under square and normalised
    // alike).
    const Attribute* attribute;
    NumericalAttributeDistanceMethod method;
    float a, b, pravik, early;
  };
  const Case cases[] = {
      {&kColour, kAbs, 1, 2, 1, 1},         {&kColour, kAbs, 2, 2, 0, 0},
      {&kColour, kSquare, 0, 2, 1, 0},      {&kGrade, kSquare, 0, 4, 16, 4},
      {&kGrade, kNorm, 0, 4, 1, 4},         {&kGrade, kNorm, 1, 2, 0.25f, 1},
      {&kWeight, kSquare, 1.5f, 4, 6.25f, 2.5f}, {&kWeight, kNorm, 4, 1.5f, 2.5f, 2.5f},
      {&kBand, kSquare, 2, 0, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute->name() + " method " + std::to_string(c.method) + " " +
                 std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(c.attribute->getDistance<float>(c.a, c.b, c.method, false, -1, -1, nullptr),
              c.pravik);
    // The variant holds only until the end of this iteration, so the next case is read outside it
    // first.
    OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
    EXPECT_EQ(c.attribute->getDistance<float>(c.a, c.b, c.method, false, -1, -1, nullptr),
              c.early);
  }

  // Missing values are never estimated: the difference is 0.
  const ClassTable table;
  const ClassTable* cpt = &table;
  Attribute three = makeAttribute("three", Ondrel::categorical, {"x", "y", "z"});
  // Outside the early variant a missing a is estimated as 1 - P(2 | 1) = 0.25.
  EXPECT_EQ(three.getDistance<int>(3, 2, kNorm, true, 1, 0, cpt), 0.25f);
  {
    // Inside the early variant the same calls give 0 whether one or both values are missing and
    // whatever the method.
    OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
    EXPECT_EQ(three.getDistance<int>(3, 3, kAbs, true, 0, 1, cpt), 0.0f);
    EXPECT_EQ(three.getDistance<int>(3, 2, kNorm, true, 1, 0, cpt), 0.0f);
    EXPECT_EQ(three.getDistance<int>(1, 3, kAbs, true, 1, 0, cpt), 0.0f);
  }

  // The normalised method has no categorical difference in the early build.
  OndrelTest::expectExits({
      {"categorical values under the normalised method",
       [] {
         // The variant is set directly inside the lambda that is expected to end the process, not
         // through a scoped UsingVariant.
         Ondrel::setProgramVariant(Ondrel::ProgramVariant::PravikEarly);
         kColour.getDistance<int>(0, 1, kNorm, false, -1, -1, nullptr);
       },
       "Attribute::getDistance Not implemented yet:\n", 1},
  });
}

// 0 maps to absolute and 1 to normalised; every other number tried, negative included, maps to
// square.
TEST(AttributeDistance, EarlyMethodFromANumber) {
  EXPECT_EQ(Ondrel::earlyDistanceMethod(0), kAbs);
  EXPECT_EQ(Ondrel::earlyDistanceMethod(1), kNorm);
  for (int other : {2, 3, -1}) EXPECT_EQ(Ondrel::earlyDistanceMethod(other), kSquare) << other;
}

// In the early variant physical and constant distance give the same sum with no square root.
TEST_F(RowDistanceTest, EarlyBuildSumsWithoutRoot) {
  std::vector<float> a = {0, 1, 1.5f, 0.5f};
  std::vector<float> b = {1, 3, 4, 2.5f};
  struct Case {
    int distance;
    NumericalAttributeDistanceMethod numerical;
    float pravik, early;
  };
  // Early: colour 0 vs 1 gives 1 under the absolute method, 0 under the
  // square one; grade 2, weight 2.5 and band (intervals 0 and 2) 2 under
  // both.
  for (const Case& c : {Case{0, kSquare, std::sqrt(15.25f), 0 + 2 + 2.5f + 2},
                        Case{0, kAbs, std::sqrt(7.5f), 1 + 2 + 2.5f + 2},
                        Case{1, kSquare, 15.25f, 6.5f}, Case{1, kAbs, 7.5f, 7.5f}}) {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.numerical));
    EXPECT_EQ(distance(a, b, settings(c.distance, c.numerical)), c.pravik);
    OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
    EXPECT_EQ(distance(a, b, settings(c.distance, c.numerical)), c.early);
  }
  // Under the normalised method a missing colour adds nothing, and a
  // present one ends the process.
  std::vector<float> noColour = {3, 1, 1.5f, 0.5f};
  // Colour 3 is missing, so grade 0.5 + weight 2.5 + band 2 = 5 outside the early variant; the
  // early one uses grade's absolute 2, giving 6.5.
  EXPECT_EQ(distance(noColour, b, settings(1, kNorm)), 0.5f + 2.5f + 2);
  {
    OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
    EXPECT_EQ(distance(noColour, b, settings(1, kNorm)), 2 + 2.5f + 2);
  }
  OndrelTest::expectExits({
      {"present colours under the normalised method",
       [&] {
         // With colour present, the normalised method reaches the early categorical case and ends
         // the process.
         Ondrel::setProgramVariant(Ondrel::ProgramVariant::PravikEarly);
         distance(a, b, settings(1, kNorm));
       },
       "Attribute::getDistance Not implemented yet:\n", 1},
  });
}
