/*
 * Checks how an attribute turns a value into the real number it stores: a categorical or ordinal
 * value by its position in the value list, with one code past the last for a missing value; a
 * continuous text by strict decimal parsing; a discretised value by counting the cut points it
 * reaches. Small builders make the lists and attributes the tests share. Each case that ends the
 * process runs in a child, so its exact output and exit status can be compared while the test goes
 * on.
 */
#include "data/attribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"

using Ondrel::Attribute;
using Ondrel::AttPattern;
using Ondrel::Container;
using Ondrel::KElement;
using Ondrel::kMissingReal;
using Ondrel::list;
using OndrelTest::runInChild;

namespace {

// The order of the names is the coding: the first name written is code 0.
Container<std::string, list> names(std::initializer_list<const char*> values) {
  Container<std::string, list> l(',');
  for (const char* v : values) l.insertElement(v);
  return l;
}

// The cut points are kept in the order given, unsorted, so the tests can also build lists that are
// out of order.
Container<float, list> cuts(std::initializer_list<float> values) {
  Container<float, list> l(',');
  for (float v : values) l.insertElement(v);
  return l;
}

// Two values, so red codes 0, green 1 and the missing code is 2.
Attribute categoricalColour() {
  auto values = names({"red", "green"});
  return Attribute("colour", &values, Ondrel::categorical, 1, nullptr);
}

// The cuts 1 and 2 give three intervals: below 1 is code 0, from 1 up to 2 is code 1, from 2 on is
// code 2, and missing is code 3.
Attribute discretisedTemp() {
  auto points = cuts({1.0f, 2.0f});
  Attribute a("temp", nullptr, Ondrel::continuous, 1, nullptr);
  a.SetIntervals(&points);
  return a;
}

// Lets the printers be compared as plain strings.
template <class T>
std::string printed(const T& x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

// The exact text the library writes for a value outside the domain, spelling included; the
// missing-code test swaps its final newline for an explanation.
std::string domainMessage(const std::string& att, const std::string& value) {
  return "Error in att " + att + ". Value " + value + " has not been refered in its domain.\n";
}

}  // namespace

TEST(Attribute, FreshAttribute) {
  Attribute a;
  EXPECT_EQ(a.GetModalidades(), nullptr);
  EXPECT_EQ(a.GetIntervals(), nullptr);
  EXPECT_EQ(a.GetTipoDistancia(), Ondrel::categorical);
  EXPECT_TRUE(a.isSelected());
  EXPECT_EQ(a.GetTotalModalidades(), 0);
  EXPECT_EQ(a.GetTotalIntervals(), 0);
}

// The missing code is the count of values. GetStringValue gives the code as a number, "1", and not
// the name green.
TEST(Attribute, CategoricalCodingAndMissing) {
  Attribute a = categoricalColour();
  EXPECT_EQ(a.GetPureValue(std::string("red")), 0.0f);
  EXPECT_EQ(a.GetPureValue(std::string("green")), 1.0f);
  EXPECT_EQ(a.GetPureValue(std::string("?")), 2.0f);
  EXPECT_TRUE(a.isMissing(2));
  EXPECT_FALSE(a.isMissing(1));
  EXPECT_EQ(a.GetStringValue(2), "?");
  EXPECT_EQ(a.GetStringValue(1), "1");
  EXPECT_EQ(a.GetValue(1), 1.0f);
  EXPECT_EQ(a.GetTotalModalidades(), 2);

  // A "?" that is itself a value is coded by its position.
  auto withQuestion = names({"a", "?", "b"});
  // Here "?" is a value at position 1, so it codes as 1 and not as the missing code 3.
  Attribute q("q", &withQuestion, Ondrel::ordinal, 1, nullptr);
  EXPECT_EQ(q.GetPureValue(std::string("?")), 1.0f);
  // The first of two equal names wins.
  auto twice = names({"x", "y", "x"});
  Attribute d("d", &twice, Ondrel::categorical, 1, nullptr);
  EXPECT_EQ(d.GetPosition("x"), 0);
}

// The expected message carries row -1 and an empty location.
TEST(Attribute, UnknownValueAndMissingValueEndTheProcess) {
  auto r = runInChild([] { categoricalColour().GetPureValue(std::string("blue")); });
  EXPECT_EQ(r.out, domainMessage("colour", "blue"));
  EXPECT_EQ(r.status, 1);

  r = runInChild([] { categoricalColour().GetValue(2); });
  EXPECT_EQ(r.out, "Error, missing value in row -1 and col colour at  Attribute::GetValue. Missing value\n");
  EXPECT_EQ(r.status, 1);
}

// "?" codes as kMissingReal, which is the largest single-precision real.
TEST(Attribute, ContinuousCoding) {
  Attribute a("w", nullptr, Ondrel::continuous, 1, nullptr);
  EXPECT_EQ(a.GetPureValue(std::string("?")), kMissingReal);
  EXPECT_EQ(kMissingReal, 3.4028235e38f);
  EXPECT_EQ(a.GetPureValue(std::string("1.5")), 1.5f);
  EXPECT_EQ(a.GetPureValue(std::string("-2")), -2.0f);
  EXPECT_EQ(a.GetPureValue(std::string("1e3")), 1000.0f);
  EXPECT_EQ(a.GetPureValue(std::string("0.1")), static_cast<float>(0.1));
  // Every way of writing a number in decimal, with white space around it.
  EXPECT_EQ(a.GetPureValue(std::string(".5")), 0.5f);
  EXPECT_EQ(a.GetPureValue(std::string("5.")), 5.0f);
  EXPECT_EQ(a.GetPureValue(std::string("+5")), 5.0f);
  EXPECT_EQ(a.GetPureValue(std::string("-.25")), -0.25f);
  // EXPECT_EQ counts -0 as equal to 0, so the sign is checked on its own.
  EXPECT_TRUE(std::signbit(a.GetPureValue(std::string("-0"))));
  EXPECT_EQ(a.GetPureValue(std::string("1E5")), 100000.0f);
  EXPECT_EQ(a.GetPureValue(std::string("1e-3")), 0.001f);
  EXPECT_EQ(a.GetPureValue(std::string("2.5e+1")), 25.0f);
  EXPECT_EQ(a.GetPureValue(std::string(" \t7 ")), 7.0f);
  EXPECT_EQ(a.GetPureValue(std::string("7\r")), 7.0f);
  // Below the largest real, and the largest real with its sign turned, a
  // value is present.
  EXPECT_EQ(a.GetPureValue(std::string("3.4028233e38")), std::nextafter(kMissingReal, 0.0f));
  EXPECT_EQ(a.GetPureValue(std::string("-3.4028235e38")), -kMissingReal);
  EXPECT_TRUE(a.isMissing(kMissingReal));
  EXPECT_FALSE(a.isMissing(0));
  EXPECT_EQ(a.GetStringValue(kMissingReal), "?");
  // A continuous value is printed with four decimals.
  EXPECT_EQ(a.GetStringValue(1.5f), "1.5000");
  EXPECT_EQ(a.GetTotalModalidades(), 0);
  auto r = runInChild([] { Attribute("w", nullptr, Ondrel::continuous, 1, nullptr).GetValue(kMissingReal); });
  EXPECT_EQ(r.out, "Error, missing value in row -1 and col w at  Attribute::GetValue. Missing value\n");
}

// A text that is not a finite number written in decimal as a whole is
// refused rather than read as 0, as infinity or as its leading number.
TEST(Attribute, ContinuousRefusesWhatIsNotAFiniteNumber) {
  // Each text gets its own child, because the first refusal ends the process; "<< text" names the
  // text that failed.
  for (const char* text : {"abc", "", "1e39", "-1e39", "nan", "inf", "-", ".", "3.4028236e38",
                           "12abc", "3x", "1e2e", "0x10", "1.5.3", "1e", "3.5kg", "1 2", "e5",
                           "1e+", "--1", "+-1", "0x1p3", "infinity"}) {
    auto r = runInChild([text] {
      Attribute("w", nullptr, Ondrel::continuous, 1, nullptr).GetPureValue(std::string(text));
    });
    EXPECT_EQ(r.out, domainMessage("w", text)) << text;
    EXPECT_EQ(r.status, 1) << text;
  }
}

// The largest single-precision real is the stored form of a missing value:
// a text that reads as it (up to the point where it would round to
// infinity) is refused, in a continuous and in a discretised attribute,
// and the message says why.
TEST(Attribute, ContinuousRefusesTheMissingCode) {
  const std::string why =
      " It reads as the largest single-precision real, which is the code of a missing value (a "
      "missing value is written ?).\n";
  // All four round to the largest real, the last written out as a whole integer with spaces around
  // it.
  for (const char* text : {"3.4028234e38", "3.4028235e38", "+3.40282356e38",
                           " 340282346638528859811704183484516925440 "}) {
    // A discretised attribute reads the text as a real before coding it, so it refuses the same
    // texts.
    for (bool discretised : {false, true}) {
      auto r = runInChild([text, discretised] {
        Attribute a = discretised ? discretisedTemp()
                                  : Attribute("temp", nullptr, Ondrel::continuous, 1, nullptr);
        a.GetPureValue(std::string(text));
      });
      const std::string message = domainMessage("temp", text);
      EXPECT_EQ(r.out, message.substr(0, message.size() - 1) + why) << text;
      EXPECT_EQ(r.status, 1) << text;
    }
  }
}

TEST(Attribute, DiscretisedCodes) {
  Attribute a = discretisedTemp();
  EXPECT_EQ(a.GetTipoDistancia(), Ondrel::discretized);
  EXPECT_TRUE(a.isContinuous());
  EXPECT_TRUE(a.isDiscretized());
  EXPECT_EQ(a.GetTotalModalidades(), 3);
  EXPECT_EQ(a.GetTotalIntervals(), 3);
  // A value equal to a cut point passes it: 1.0 is coded 1 and 2.0 is coded 2. The missing real is
  // coded 3, one past the number of cuts.
  std::vector<std::pair<float, float>> table = {{0.5f, 0}, {1.0f, 1}, {1.5f, 1}, {2.0f, 2},
                                                 {7.0f, 2}, {kMissingReal, 3}};
  for (auto [stored, code] : table) EXPECT_EQ(a.GetPureValue(stored), code) << stored;
  EXPECT_TRUE(a.isMissing(kMissingReal));
  EXPECT_FALSE(a.isMissing(7.0f));
  // A text is read as a real and coded once; "?" is the missing code.
  EXPECT_EQ(a.GetPureValue(std::string("1.5")), 1.0f);
  EXPECT_EQ(a.GetPureValue(std::string("?")), 3.0f);
  // The text of an interval code.
  EXPECT_EQ(a.GetStringValue(1), "1");
  EXPECT_EQ(a.GetStringValue(3), "?");
  EXPECT_EQ(a.GetStringValue(kMissingReal), "?");
  // Bounds of the interval of a stored value.
  EXPECT_EQ(a.GetLowerBound(0.5f), -kMissingReal);
  EXPECT_EQ(a.GetLowerBound(1.5f), 1.0f);
  EXPECT_EQ(a.GetUpperBound(0.5f), 1.0f);
  EXPECT_EQ(a.GetUpperBound(7.0f), kMissingReal);

  // Both ways of dropping the cuts make the attribute continuous again.
  a.removeIntervals();
  EXPECT_EQ(a.GetTipoDistancia(), Ondrel::continuous);
  EXPECT_EQ(a.GetIntervals(), nullptr);
  Attribute b = discretisedTemp();
  b.SetIntervals(nullptr);
  EXPECT_EQ(b.GetTipoDistancia(), Ondrel::continuous);
}

// The walk over the cut points as the coding rule reads: count them while
// the cut point is not greater than the value.
int walkedCode(const std::vector<float>& cutPoints, float value) {
  int code = 0;
  for (float cut : cutPoints) {
    if (cut > value) break;
    ++code;
  }
  return code;
}

// The list goes to SetIntervals unsorted.
Attribute discretisedWith(const std::vector<float>& cutPoints) {
  Container<float, list> l(',');
  for (float v : cutPoints) l.insertElement(v);
  Attribute a("t", nullptr, Ondrel::continuous, 1, nullptr);
  a.SetIntervals(&l);
  return a;
}

TEST(Attribute, IntervalsOfEqualCutPoints) {
  // A value equal to a run of equal cut points passes all of them.
  Attribute a = discretisedWith({1, 2, 2, 3});
  // With cuts {1, 2, 2, 3}, the value 2 passes 1, 2 and 2 and gets code 3, while 1.999 passes only
  // 1 and gets code 1; code 2 never occurs and missing is coded 5.
  std::vector<std::pair<float, float>> table = {
      {0.5f, 0}, {1, 1}, {1.999f, 1}, {2, 3}, {2.5f, 3}, {3, 4}, {kMissingReal, 5}};
  for (auto [stored, code] : table) EXPECT_EQ(a.GetPureValue(stored), code) << stored;
  // Every cut point equal: below it 0, from it on all of them.
  Attribute b = discretisedWith({4, 4, 4});
  EXPECT_EQ(b.GetPureValue(3.9f), 0);
  EXPECT_EQ(b.GetPureValue(4), 3);
}

// Compares intervalOf with the reference walk over random ascending lists with repeats. The fixed
// seed makes every run the same.
TEST(Attribute, IntervalBisectionGivesTheWalksCode) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::srand(29);
  for (int round = 0; round < 400; round++) {
    // Ascending cut points with repeats, now and then the extreme reals.
    const int count = std::rand() % 40;
    std::vector<float> cutPoints;
    // The list starts between -10 and 9. Two times in three it steps by 0, 0.5, 1 or 1.5;
    // otherwise the last cut is repeated.
    float at = static_cast<float>(std::rand() % 20) - 10;
    for (int i = 0; i < count; i++) {
      if (std::rand() % 3 != 0) at += static_cast<float>(std::rand() % 4) / 2;
      cutPoints.push_back(at);
    }
    // Round 0 gets all three extreme cuts at once.
    if (round % 7 == 0) cutPoints.insert(cutPoints.begin(), -kMissingReal);
    if (round % 11 == 0) cutPoints.push_back(kMissingReal);
    if (round % 13 == 0) cutPoints.push_back(inf);
    Attribute a = discretisedWith(cutPoints);
    // The copy must code exactly as the original does.
    Attribute copy(a);
    // Values at, next to and between the cut points, and the extremes.
    std::vector<float> values{0.0f, -0.0f, inf, -inf, nan, -kMissingReal, 1e-30f, -1e38f};
    for (float cut : cutPoints) {
      values.push_back(cut);
      values.push_back(std::nextafter(cut, -inf));
      values.push_back(std::nextafter(cut, inf));
    }
    for (int i = 0; i < 20; i++) values.push_back(static_cast<float>(std::rand() % 80) / 4 - 12);
    const int size = static_cast<int>(cutPoints.size());
    // Whether the list ascends is worked out once and given to intervalIn, the plain-array form of
    // the rule.
    const bool ascending = Ondrel::cutsAscending(cutPoints.data(), size);
    for (float v : values) {
      ASSERT_EQ(a.intervalOf(v), walkedCode(cutPoints, v)) << "round " << round << ", " << v;
      ASSERT_EQ(a.intervalOf(v), a.intervalOfByWalk(v));
      ASSERT_EQ(copy.intervalOf(v), walkedCode(cutPoints, v));
      // The same rule over a plain array (the neighbour searches' copies).
      ASSERT_EQ(Ondrel::intervalIn(cutPoints.data(), size, ascending, v), walkedCode(cutPoints, v));
    }
    // The missing real is the missing code, whatever the cut points.
    ASSERT_EQ(a.GetPureValue(kMissingReal), static_cast<float>(cutPoints.size() + 1));
  }
}

TEST(Attribute, IntervalsOfCutPointsOutOfOrder) {
  // Cut points out of order, or with a NaN, are walked: the code is the
  // number of cut points before the first one greater than the value.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<float>& cutPoints :
       {std::vector<float>{3, 1, 2}, std::vector<float>{1, nan, 2}, std::vector<float>{5, 5, 4, 6}}) {
    Attribute a = discretisedWith(cutPoints);
    const int count = static_cast<int>(cutPoints.size());
    EXPECT_FALSE(Ondrel::cutsAscending(cutPoints.data(), count));
    for (float v : {0.0f, 1.0f, 1.5f, 2.0f, 3.0f, 4.5f, 5.0f, 7.0f, nan}) {
      EXPECT_EQ(a.intervalOf(v), walkedCode(cutPoints, v)) << v;
      EXPECT_EQ(Ondrel::intervalIn(cutPoints.data(), count, false, v), walkedCode(cutPoints, v));
    }
  }
  // For {3, 1, 2}, the first cut 3 is already above 2.5, so the code is 0. For {1, NaN, 2}, the
  // value 1.5 passes 1 and the NaN, then stops at 2, so the code is 2.
  EXPECT_EQ(discretisedWith({3, 1, 2}).intervalOf(2.5f), 0);
  EXPECT_EQ(discretisedWith({1, nan, 2}).intervalOf(1.5f), 2);
  // A list changed through its own operations after it was set is read as
  // it is now.
  Attribute b = discretisedWith({1, 2});
  // The list is now {1, 2, 0.5}: 1.5 stops at 2 and gets code 1, while 3 passes all three cuts and
  // gets code 3.
  b.GetIntervals()->insertElement(0.5f);
  EXPECT_EQ(b.intervalOf(1.5f), 1);
  EXPECT_EQ(b.intervalOf(3.0f), 3);
  b.SetIntervals(b.GetIntervals());
  EXPECT_EQ(b.intervalOf(1.5f), 1);
}

// Marked discretised with no cut list, every way of coding ends the process with the same message.
TEST(Attribute, DiscretisedWithoutCutPointsEndsTheProcess) {
  const std::string message =
      "\nNull value (pointer == NULL) at function  Attribute::GetValue. Attribute is continuous "
      "but there are not intervals called from .\n";
  auto noCuts = [] {
    Attribute a("t", nullptr, Ondrel::continuous, 1, nullptr);
    a.setDistanceType(Ondrel::discretized);
    return a;
  };
  auto r = runInChild([&] { noCuts().GetPureValue(1.0f); });
  EXPECT_EQ(r.out, message);
  EXPECT_EQ(r.status, 1);
  r = runInChild([&] { noCuts().GetPureValue(std::string("1")); });
  EXPECT_EQ(r.out, message);
  r = runInChild([&] { noCuts().isMissing(1.0f); });
  EXPECT_EQ(r.out, message);
}

// A value added to the copy leaves the original with two values; assignment and self-assignment
// each keep a list of their own.
TEST(Attribute, CopiesAreDeep) {
  Attribute a = categoricalColour();
  Attribute b(a);
  b.GetModalidades()->insertElement("blue");
  EXPECT_EQ(a.GetTotalModalidades(), 2);
  EXPECT_EQ(b.GetTotalModalidades(), 3);

  Attribute t = discretisedTemp();
  Attribute u;
  u = t;
  EXPECT_EQ(u.GetTipoDistancia(), Ondrel::discretized);
  EXPECT_NE(u.GetIntervals(), t.GetIntervals());
  EXPECT_EQ(u.GetIntervals()->GetSize(), 2);
  u = u;
  EXPECT_EQ(u.GetIntervals()->GetSize(), 2);
  u.removeSelection();
  Attribute v(u);
  EXPECT_FALSE(v.isSelected());
  // Equality holds although only t is selected.
  EXPECT_TRUE(v == t);  // same name
}

TEST(Attribute, ComparisonsThatAreNotAvailable) {
  struct Case {
    std::function<void()> body;
    std::string out;
  };
  Attribute a = categoricalColour();
  // Every case here, the AttPattern ones too, exits with status 1.
  AttPattern p(0, 1, 1);
  std::vector<Case> cases = {
      {[&] { (void)(a < a); }, "Attribute::operator< Not implemented"},
      {[&] { (void)(a > a); }, "Attribute::operator> Not implemented"},
      {[&] { (void)(a != a); }, "Attribute::operator!= Not implemented"},
      {[&] { (void)(p < p); }, "Not implemented"},
      {[&] { (void)(p > p); }, "Not implemented"},
      {[&] { (void)(p != p); }, "Not implemented"},
      {[] { Attribute("w", nullptr, Ondrel::continuous, 1, nullptr).GetLowerBound(1); },
       "Error, attribute is continuous, in Attribute::GetLowerBound"},
      {[] { Attribute("w", nullptr, Ondrel::continuous, 1, nullptr).GetUpperBound(1); },
       "Error, attribute is continuous, in Attribute::GetUpperBound"},
  };
  for (const Case& c : cases) {
    auto r = runInChild(c.body);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(Attribute, Printers) {
  Attribute a = categoricalColour();
  EXPECT_EQ(printed(a), "Att: colour, type: categorical, values: red,green");
  a.setDistanceType(Ondrel::ordinal);
  EXPECT_EQ(printed(a), "Att: colour, type: ordinal, values: red,green");
  a.removeSelection();
  EXPECT_EQ(printed(a), "Att: colour not selected");
  EXPECT_EQ(printed(discretisedTemp()), "Att: temp, type: discretized, cut points:  1,2");
  EXPECT_EQ(printed(Attribute("w", nullptr, Ondrel::continuous, 1, nullptr)),
            "Att: w, type: continuous");

  AttPattern p(3, 0.5f, 1.0f);
  // print() has no trailing newline, operator<< adds one, and both show eight decimals.
  EXPECT_EQ(p.print(), "3, 0.50000000, 1.00000000");
  EXPECT_EQ(printed(p), "3, 0.50000000, 1.00000000\n");
  EXPECT_TRUE(p == AttPattern(3, 0.5f, 1.0f));
  EXPECT_FALSE(p == AttPattern(3, 0.5f, 2.0f));

  KElement k;
  // A default KElement holds -1 everywhere. Ordering follows the distance: 0.25 comes before 1.
  EXPECT_EQ(printed(k), "[Class: -1, Element pos: -1, distance: -1] ");
  k.SetClas(2);
  k.SetElementPos(7);
  k.SetDistance(0.25f);
  EXPECT_EQ(printed(k), "[Class: 2, Element pos: 7, distance: 0.25] ");
  KElement far;
  far.SetDistance(1);
  EXPECT_TRUE(k < far);
  EXPECT_TRUE(far > k);
}

TEST(Attribute, PatternCondition) {
  // When the two bounds are equal the pattern holds only at that value; otherwise it holds for the
  // first bound < v <= the second bound.
  AttPattern equal(0, 2, 2);
  EXPECT_TRUE(equal.holds(2));
  EXPECT_FALSE(equal.holds(1));
  AttPattern range(0, 1, 3);
  EXPECT_FALSE(range.holds(1));  // the minimum is excluded
  EXPECT_TRUE(range.holds(2));
  EXPECT_TRUE(range.holds(3));
  EXPECT_FALSE(range.holds(3.5));
}

TEST(Attribute, SetsOfAttributesRefuseARepeatedName) {
  Ondrel::Set<Attribute, Ondrel::ListOfPointers> set;
  Attribute a = categoricalColour();
  Attribute b("colour", nullptr, Ondrel::continuous, 1, nullptr);
  Attribute c("size", nullptr, Ondrel::continuous, 1, nullptr);
  // The second "colour" is refused even though its type differs, so the first one stays.
  set.insertElement(&a);
  set.insertElement(&b);
  set.insertElement(&c);
  ASSERT_EQ(set.GetSize(), 2);
  EXPECT_EQ(set.GetFirstElement()->GetTipoDistancia(), Ondrel::categorical);
  // The set's printout starts with a newline and ends each attribute with one.
  EXPECT_EQ(printed(set), "\nAtt: colour, type: categorical, values: red,green\nAtt: size, type: continuous\n");
}
