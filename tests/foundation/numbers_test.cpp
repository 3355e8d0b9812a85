/*
 * Checks the numeric helpers: text forms of numbers, tests on whether text is a number, integer
 * and real arithmetic, array filling, normalizing, searching and copying by position, summary
 * statistics and percentiles. CoutCapture swaps std::cout's buffer for a string stream while it
 * lives, so tests can check what helpers print along the way; it must be destroyed before output
 * is expected on the real stream again. Helpers that end the process run through runInChild or
 * expectExits, which return the captured output and exit status. Most tests are tables of input
 * and expected result, each failure reporting its input.
 */
#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "support/child.h"

namespace {

using Ondrel::FreqAndVal;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

// Captures what is written to std::cout while it lives.
class CoutCapture {
 public:
  // buffer_ is declared before old_, so it is built first and its buffer exists when the
  // constructor swaps it into std::cout, keeping the previous one in old_.
  CoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // The destructor body runs before buffer_ is destroyed, so std::cout gets its old buffer back
  // before the string stream goes away.
  ~CoutCapture() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  // The buffer std::cout used before the capture, restored on destruction.
  std::streambuf* old_;
};

// ---------------------------------------------------------------------------
// Text forms of numbers.

TEST(NumbersText, FixedDecimalsOfTwoThirds) {
  double x = 2.0 / 3.0;
  // print gives four fixed decimals, printa eight, and tos five for a double, whether the type is
  // given or deduced.
  EXPECT_EQ(Ondrel::print(x), "0.6667");
  EXPECT_EQ(Ondrel::printa(x), "0.66666667");
  EXPECT_EQ(Ondrel::tos<double>(x), "0.66667");
  EXPECT_EQ(Ondrel::tos(x), "0.66667");  // deduced double uses the same form
  EXPECT_EQ(Ondrel::tos(-1.5), "-1.50000");
}

TEST(NumbersText, StreamFormsOfOtherTypes) {
  // Other types use the default stream form of six significant digits, so 1234567 as a float
  // switches to exponent form.
  EXPECT_EQ(Ondrel::tos<char>('x'), "x");
  EXPECT_EQ(Ondrel::tos<int>(-42), "-42");
  EXPECT_EQ(Ondrel::tos<float>(2.0f / 3.0f), "0.666667");
  EXPECT_EQ(Ondrel::tos<float>(1234567.0f), "1.23457e+06");
  EXPECT_EQ(Ondrel::tos<float>(0.5f), "0.5");
}

TEST(NumbersText, WidthAndPrecision) {
  // The width pads on the left; a negative width aligns left and pads on the right.
  EXPECT_EQ(Ondrel::tos(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(Ondrel::tos(3.14159, 0, 3), "3.142");
  EXPECT_EQ(Ondrel::tos(2.5, -6, 1), "2.5   ");  // "%-6.1lf"
}

TEST(NumbersText, NoLengthLimit) {
  // 1e300 in fixed form is 306 characters, so the result must not be cut to any fixed length.
  std::string big = Ondrel::print(1e300);
  EXPECT_EQ(big.size(), 301u + 5u);  // 301 digits, point, four decimals
  EXPECT_EQ(big.substr(0, 2), "10");
  EXPECT_EQ(big.substr(big.size() - 5), ".0000");
  EXPECT_EQ(Ondrel::tos(1.0, 40, 1).size(), 40u);
}

// ---------------------------------------------------------------------------
// Numbers in text.

TEST(NumbersText, IsANumber) {
  struct Case {
    const char* text;
    bool number;
    const char* output;
  };
  // isANumber accepts digits with at most one point and a sign only in front, so empty text, a
  // lone sign or a lone point pass while an exponent or a trailing space fail; when the first
  // character is none of digit, sign or point it also prints val and that character.
  const Case cases[] = {
      {"", true, ""},          {"-", true, ""},       {".", true, ""},
      {"+", true, ""},         {"123", true, ""},     {"-1.25", true, ""},
      {".5", true, ""},        {"+7.", true, ""},     {"1.2.3", false, ""},
      {"..", false, ""},       {".1.", false, ""},    {"3-", false, ""},
      {"1e5", false, ""},      {"12 ", false, ""},    {"abc", false, "vala"},
      {" 1", false, "val "},   {"e5", false, "vale"},
  };
  for (const Case& c : cases) {
    CoutCapture capture;
    EXPECT_EQ(Ondrel::isANumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(capture.text(), c.output) << '"' << c.text << '"';
  }
  CoutCapture capture;
  // The std::string overload behaves the same.
  EXPECT_TRUE(Ondrel::isANumber(std::string("-0.5")));
  EXPECT_FALSE(Ondrel::isANumber(std::string("q")));
  EXPECT_EQ(capture.text(), "valq");
}

TEST(NumbersText, IntegerAndFloat) {
  struct Case {
    const char* text;
    bool integer;
    bool real;
  };
  // isAnInteger takes an optional sign and digits only, isAFloat needs exactly one point; "" and
  // "-" count as integers and "." as a float, and neither writes anything for these inputs.
  const Case cases[] = {
      {"+5", true, false}, {"-12", true, false}, {"3.", false, true},
      {".", false, true},  {"-", true, false},   {"", true, false},
      {"1.2.", false, false}, {"4-", false, false},
  };
  for (const Case& c : cases) {
    CoutCapture capture;
    EXPECT_EQ(Ondrel::isAnInteger(c.text), c.integer) << '"' << c.text << '"';
    EXPECT_EQ(Ondrel::isAFloat(c.text), c.real) << '"' << c.text << '"';
    EXPECT_EQ(capture.text(), "");
  }
  {
    CoutCapture capture;
    // As with isANumber, a bad first character is printed after val.
    EXPECT_FALSE(Ondrel::isAFloat("x1.5"));
    EXPECT_EQ(capture.text(), "valx");
  }
  {
    CoutCapture capture;
    EXPECT_FALSE(Ondrel::isAnInteger(std::string("y7")));
    EXPECT_EQ(capture.text(), "valy");
  }
}

TEST(NumbersText, WholeNumbersBeyondAnIntDoNotFitOne) {
  struct Case {
    const char* text;
    bool fits;
  };
  // Leading zeros do not count against the range, so twenty digits that are mostly zeros still
  // fit.
  const Case cases[] = {
      {"2147483647", true},    {"-2147483648", true},  {"+2147483647", true},
      {"2147483648", false},   {"-2147483649", false}, {"4294967297", false},
      {"00000000000000000007", true}, {"-0000000000002147483649", false},
      {"99999999999999999999999", false},
      // Anything that is no whole number is left to the other tests.
      {"4294967297.5", true},  {"", true},  {"-", true},  {"x4294967297", true},
      {"42949672970000000000x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Ondrel::fitsAnInt(c.text), c.fits) << '"' << c.text << '"';
}

// A number written in decimal as a whole: sign, digits with a point and a
// fraction, exponent, white space around; nothing else, and nothing after.
TEST(NumbersText, DecimalNumbersAsAWhole) {
  struct Case {
    const char* text;
    double value;  // NaN: not a number written in decimal
  };
  const double no = std::nan("");
  // Only decimal forms pass: hex and hex-float, inf and nan spellings, commas, inner spaces,
  // doubled signs and a bare exponent mark fail, while white space around, including \v and \f, is
  // allowed.
  const Case cases[] = {
      {"12", 12},        {"-0", -0.0},        {"+5", 5},          {".5", 0.5},
      {"5.", 5},         {"-.25", -0.25},     {"1E5", 100000},    {"1e-3", 0.001},
      {"2.5e+2", 250},   {"007", 7},          {" \t7\r\n", 7},     {"\v\f-1\r", -1},
      {"12abc", no},     {"3x", no},          {"1e2e", no},       {"0x10", no},
      {"1.5.3", no},     {"1e", no},          {"1e+", no},        {"e5", no},
      {".", no},         {"-", no},           {"+", no},          {"", no},
      {" ", no},         {"inf", no},         {"-infinity", no},  {"nan", no},
      {"1 2", no},       {"+-1", no},         {"1,5", no},        {"0x1p3", no},
  };
  for (const Case& c : cases) {
    // Starting from 42 shows that rejected text leaves the output untouched.
    double value = 42;
    const bool number = Ondrel::readDecimalNumber(c.text, &value);
    EXPECT_EQ(number, !std::isnan(c.value)) << '"' << c.text << '"';
    EXPECT_EQ(Ondrel::isADecimalNumber(c.text), number) << '"' << c.text << '"';
    if (number) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
      // EXPECT_EQ treats -0 and 0 as equal, so the sign bit is checked apart.
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(value, 42) << '"' << c.text << '"';  // untouched
    }
  }
  // Beyond the range of a double: a number all the same, read as infinite.
  double huge = 0;
  // -1e400 is beyond a double's range but still accepted, giving -HUGE_VAL.
  EXPECT_TRUE(Ondrel::readDecimalNumber("-1e400", &huge));
  EXPECT_EQ(huge, -HUGE_VAL);
}

// ---------------------------------------------------------------------------
// Integer arithmetic and comparisons.

TEST(NumbersArithmetic, IntegerPowerTruncates) {
  struct Case {
    int base, exponent, result;
  };
  // Negative exponents give 0, for either sign of base, and 0 to the power 0 gives 1.
  const Case cases[] = {{2, 10, 1024}, {-2, 3, -8}, {10, 0, 1},
                        {2, -1, 0},    {-2, -1, 0}, {0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Ondrel::pow(c.base, c.exponent), c.result)
        << c.base << "^" << c.exponent;
}

TEST(NumbersArithmetic, RealPowerStaysReal) {
  // Unqualified calls with real arguments must not be narrowed to int.
  using Ondrel::pow;
  // With Ondrel::pow brought into unqualified lookup, real arguments must still pick a real
  // overload: 1.5 squared is 2.25, not 1.
  EXPECT_EQ(pow(1.5, 2.0), 2.25);
  EXPECT_EQ(Ondrel::pow(2.5, 2), 6.25);
  EXPECT_EQ(std::pow(0.5, 3.0), 0.125);
}

TEST(NumbersArithmetic, LogGaussMiniMaxi) {
  EXPECT_EQ(Ondrel::log_2(8), 3.0);
  EXPECT_EQ(Ondrel::log_2(1), 0.0);
  // getGauss(n) is 1 + 2 + ... + n, 0 for n below 1; 65535 gives 65535 × 65536 / 2 = 2147450880,
  // still below INT_MAX.
  EXPECT_EQ(Ondrel::getGauss(4), 10);
  EXPECT_EQ(Ondrel::getGauss(1), 1);
  EXPECT_EQ(Ondrel::getGauss(0), 0);
  EXPECT_EQ(Ondrel::getGauss(-5), 0);
  EXPECT_EQ(Ondrel::getGauss(65535), 2147450880);

  // Equal values: the first argument comes back (told apart by the sign).
  EXPECT_FALSE(std::signbit(Ondrel::mini(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(Ondrel::mini(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(Ondrel::maxi(-0.0, 0.0)));
  EXPECT_EQ(Ondrel::mini(2.5, -1.0), -1.0);
  EXPECT_EQ(Ondrel::mini(3L, 1L), 1L);
  EXPECT_EQ(Ondrel::maxi(3L, 7L), 7L);
  EXPECT_EQ(Ondrel::maxi(9L, 7L), 9L);
}

// ---------------------------------------------------------------------------
// Arrays.

TEST(NumbersArrays, InitializeAndFill) {
  // Initialize returns a new[] array of n copies of the value, freed with delete[]; InitializeList
  // fills the first n elements of an existing array.
  int* ints = Ondrel::Initialize<int>(3, 7);
  EXPECT_EQ(std::vector<int>(ints, ints + 3), std::vector<int>({7, 7, 7}));
  delete[] ints;
  double* reals = Ondrel::Initialize(2, 0.5);
  EXPECT_EQ(std::vector<double>(reals, reals + 2),
            std::vector<double>({0.5, 0.5}));
  Ondrel::InitializeList(reals, 1, 0);  // fills only the first element
  EXPECT_EQ(std::vector<double>(reals, reals + 2),
            std::vector<double>({0.0, 0.5}));
  delete[] reals;
  delete[] Ondrel::Initialize<int>(0, 1);

  bool flags[3] = {false, false, false};
  Ondrel::InitializeList(flags, 3, true);
  EXPECT_TRUE(flags[0] && flags[1] && flags[2]);
  float floats[2] = {1, 2};
  Ondrel::InitializeList(floats, 2, 0.25f);
  EXPECT_EQ(floats[1], 0.25f);
}

TEST(NumbersArrays, Normalize) {
  double d[] = {1, 3};
  // normalize divides each value by the sum: {1,3} has sum 4, giving 0.25 and 0.75.
  Ondrel::normalize(d, 2);
  EXPECT_EQ(d[0], 0.25);
  EXPECT_EQ(d[1], 0.75);

  float f[] = {1, 1, 2};
  Ondrel::normalize(f, 3);
  EXPECT_EQ(f[0], 0.25f);
  EXPECT_EQ(f[2], 0.5f);

  int small[] = {1, 3};  // integer division: every value below the sum is 0
  Ondrel::normalize(small, 2);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(small[1], 0);

  // With sum 4, 0/4 is 0 and 4/4 is 1.
  int whole[] = {0, 4};
  Ondrel::normalize(whole, 2);
  EXPECT_EQ(whole[0], 0);
  EXPECT_EQ(whole[1], 1);

  int negative[] = {-3, 9};  // sum 6: truncation toward zero
  Ondrel::normalize(negative, 2);
  EXPECT_EQ(negative[0], 0);
  EXPECT_EQ(negative[1], 1);
}

TEST(NumbersArrays, NormalizeZeroSumDumpsAndThrows) {
  {
    // A zero sum prints each value as values[i]=v after a line feed and throws ZeroValue named
    // normalize() without changing the array; with no values nothing is printed but the empty sum
    // of 0 still throws.
    int v[] = {0, 0};
    CoutCapture capture;
    try {
      Ondrel::normalize(v, 2);
      ADD_FAILURE() << "no ZeroValue";
    } catch (const Ondrel::ZeroValue& e) {
      EXPECT_EQ(e.name(), "normalize()");
    }
    EXPECT_EQ(capture.text(), "\nvalues[0]=0\nvalues[1]=0");
    EXPECT_EQ(v[0], 0);
  }
  {
    double v[] = {1.5, -1.5};  // values left unchanged
    CoutCapture capture;
    EXPECT_THROW(Ondrel::normalize(v, 2), Ondrel::ZeroValue);
    EXPECT_EQ(capture.text(), "\nvalues[0]=1.5\nvalues[1]=-1.5");
    EXPECT_EQ(v[0], 1.5);
    EXPECT_EQ(v[1], -1.5);
  }
  {
    CoutCapture capture;
    EXPECT_THROW(Ondrel::normalize(static_cast<float*>(nullptr), 0),
                 Ondrel::ZeroValue);
    EXPECT_EQ(capture.text(), "");
  }
  // Unhandled, the error ends the process through its printer.
  auto r = runInChild([] {
    double v[] = {0};
    try {
      Ondrel::normalize(v, 1);
    } catch (Ondrel::ZeroValue& e) {
      // The printer's text follows the dump with no line feed between, and status 1 shows
      // PrintMessage ends the process.
      e.PrintMessage("caller");
    }
  });
  EXPECT_EQ(r.out,
            "\nvalues[0]=0Error, value is zero at normalize() called from "
            "caller\n");
  EXPECT_EQ(r.status, 1);
}

TEST(NumbersArrays, ExtremePositions) {
  const double nan = std::nan("");
  struct Case {
    std::vector<double> values;
    bool max;
    int pos;
  };
  // In these cases a NaN after position 0 is passed over, {1,NaN,3} giving 2 for the maximum,
  // while a NaN at position 0 is kept; an empty array gives position 0.
  const std::vector<Case> cases = {
      {{3, 5, 5}, true, 1},  {{2, 1, 1}, false, 1}, {{4}, true, 0},
      {{4}, false, 0},       {{}, true, 0},         {{1, nan, 3}, true, 2},
      {{nan, 5, 7}, true, 0}, {{2, nan, 1}, false, 2},
      {{-1, -7, -7, 0}, false, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ondrel::GetExtremePos(c.values.data(), (int)c.values.size(),
                                    c.max),
              c.pos);
  EXPECT_EQ(Ondrel::GetExtremePos(static_cast<int*>(nullptr), 0, false), 0);

  double d[] = {0.5, 2.5, -1, 2.5};
  // GetExtreme returns the value rather than its position; with 2.5 at 1 and 3, GetMaxPos returns
  // the first, 1.
  EXPECT_EQ(Ondrel::GetExtreme(d, 4, false), -1.0);
  EXPECT_EQ(Ondrel::GetMax(d, 4), 2.5);
  EXPECT_EQ(Ondrel::GetMaxPos(d, 4), 1);
  int i[] = {4, 2, 9, 2};
  EXPECT_EQ(Ondrel::GetMinPos(i, 4), 1);
  EXPECT_EQ(Ondrel::GetExtremePos(i, 4, true), 2);
}

TEST(NumbersArrays, CollapseDisperseReorder) {
  int src[] = {10, 20, 30};
  int positions[] = {2, 0};
  int dst[2] = {0, 0};
  // collapseValues sets dst[i] = src[positions[i]], so positions {2,0} pick 30 then 10.
  Ondrel::collapseValues(src, 3, positions, dst, 2);
  EXPECT_EQ(dst[0], 30);
  EXPECT_EQ(dst[1], 10);

  int from[] = {1, 2};
  int spread[3] = {0, 0, 0};
  // disperseValues writes from[i] to spread[positions[i]] and leaves the other target elements as
  // they were, here spread[1].
  Ondrel::disperseValues(from, 2, positions, spread, 3);
  EXPECT_EQ(std::vector<int>(spread, spread + 3), std::vector<int>({2, 0, 1}));

  int order[] = {2, 0, 1};
  int out[3];
  // reorderValues writes src[i] to out[order[i]]: 10 goes to 2, 20 to 0 and 30 to 1.
  Ondrel::reorderValues(src, 3, order, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>({20, 30, 10}));
}

TEST(NumbersArrays, CollapseAndDisperseRefusals) {
  // Static storage lets the lambdas without captures below use these arrays.
  static int src[] = {10, 20, 30};
  static int dst[4];
  const std::string collapse =
      "\nMemory fault at function basic::collapseValues.\n";
  const std::string disperse =
      "\nMemory fault at function basic::disperseValues.\n";
  // collapseValues refuses a target larger than the source and any position outside [0, source
  // size), printing the detail before the memory fault text; disperseValues refuses a target
  // smaller than the source or a position outside it and prints only the fault text.
  expectExits({
      {"collapse into a larger target",
       [] {
         int p[] = {0, 1, 2, 0};
         Ondrel::collapseValues(src, 3, p, dst, 4);
       },
       "\nTarget has size 4 and source 3" + collapse},
      {"collapse from past the source",
       [] {
         int p[] = {1, 3};
         Ondrel::collapseValues(src, 3, p, dst, 2);
       },
       "\nTrying to access at pos 3 when source size is 3" + collapse},
      {"collapse from a negative position",
       [] {
         int p[] = {-1};
         Ondrel::collapseValues(src, 3, p, dst, 1);
       },
       "\nTrying to access at pos -1 when source size is 3" + collapse},
      {"disperse into a smaller target",
       [] {
         int p[] = {0, 1, 2};
         Ondrel::disperseValues(src, 3, p, dst, 2);
       },
       disperse},
      {"disperse to past the target",
       [] {
         int p[] = {0, 4, 1};
         Ondrel::disperseValues(src, 3, p, dst, 4);
       },
       disperse},
      {"disperse to a negative position",
       [] {
         int p[] = {-2};
         Ondrel::disperseValues(src, 1, p, dst, 4);
       },
       disperse},
  });
}

// ---------------------------------------------------------------------------
// Summary statistics.

TEST(NumbersStatistics, MeanAndSampleSD) {
  float v[] = {1, 2, 3, 4};
  EXPECT_EQ(Ondrel::GetMean(v, 4), 2.5f);
  // A mean of no values is NaN.
  EXPECT_TRUE(std::isnan(Ondrel::GetMean(v, 0)));
  // Single-precision partial sums: 2^24 + 1 rounds back to 2^24 twice, and
  // 2^24 / 3 rounds to 5592405.5 in float (a double sum would give 5592406).
  float big[] = {16777216.0f, 1.0f, 1.0f};
  EXPECT_EQ(Ondrel::GetMean(big, 3), 5592405.5f);
  // Values near the largest real overflow the single-precision sum; their
  // mean is within range.
  const float most = std::numeric_limits<float>::max();
  float huge[] = {-most, -most, -most / 2, -most / 2};
  EXPECT_EQ(Ondrel::GetMean(huge, 4), -most * 0.75f);
  float infinite[] = {-most, -most, -std::numeric_limits<float>::infinity()};
  EXPECT_EQ(Ondrel::GetMean(infinite, 3), -std::numeric_limits<float>::infinity());

  float w[] = {2, 4, 4, 4, 5, 5, 7, 9};  // mean 5, squares sum to 32
  // The sample SD divides by n - 1: sqrt(32 / 7).
  EXPECT_EQ(Ondrel::GetSampleSD(w, 8), std::sqrt(32.0f / 7.0f));
  float same[] = {3, 3, 3};
  EXPECT_EQ(Ondrel::GetSampleSD(same, 3), 0.0f);
}

TEST(NumbersStatistics, AccuracyVariance) {
  struct Case {
    int k, n;
    double variance;
  };
  // The result is the sample variance of k ones and n - k zeros: 3 of 4 gives 4/3 × 3/4 × 1/4 =
  // 0.25, and any k of 1 gives 0.
  const Case cases[] = {
      {3, 4, 0.25}, {5, 5, 0.0}, {0, 10, 0.0}, {1, 2, 0.5}, {1, 1, 0.0},
      // One test missed: no spread, as one test hit (not 0/0).
      {0, 1, 0.0}};
  for (const Case& c : cases)
    EXPECT_EQ(Ondrel::getAccuraciesSampleVariance(c.k, c.n), c.variance)
        << c.k << "/" << c.n;
  EXPECT_EQ(Ondrel::getAccuraciesSampleSD(3, 4), 0.5);
  EXPECT_EQ(Ondrel::getAccuraciesSampleSD(5, 5), 0.0);
  // 1 of 3: 1/2 - 3*(1/9)/2 = 1/3 (up to rounding).
  EXPECT_DOUBLE_EQ(Ondrel::getAccuraciesSampleVariance(1, 3), 1.0 / 3.0);
  // With no tests at all the variance and SD throw NanValue.
  EXPECT_THROW(Ondrel::getAccuraciesSampleVariance(0, 0), Ondrel::NanValue);
  EXPECT_THROW(Ondrel::getAccuraciesSampleSD(0, 0), Ondrel::NanValue);
}

TEST(NumbersStatistics, WeightedPercentile) {
  // The first field of each record is the value and the second its weight; the target is pct/100
  // of the total weight, so 60% of 4 is 2.4, first reached at value 3, and targets never reached,
  // like 150%, return the first value.
  const FreqAndVal even[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  struct Case {
    double pct, value;
  };
  const Case cases[] = {{50, 2}, {60, 3}, {10, 1}, {25, 1}, {100, 4},
                        {75, 3}, {0, 1},  {150, 1}, {-5, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Ondrel::percentile(even, 4, c.pct), c.value) << c.pct;

  // Records of weight 0 after the target is met move the result on; records
  // after them that pass over the target do not.
  const FreqAndVal zeros[] = {{1, 1}, {2, 1}, {3, 0}, {4, 2}};
  // At 50% the target is 2, reached at value 2; the weight-0 record 3 follows, giving 3, and 4 is
  // not taken.
  EXPECT_EQ(Ondrel::percentile(zeros, 4, 50), 3.0);
  EXPECT_EQ(Ondrel::percentile(zeros, 4, 60), 4.0);
  const FreqAndVal leading[] = {{7, 0}, {8, 0}, {9, 3}};
  EXPECT_EQ(Ondrel::percentile(leading, 3, 0), 8.0);
  EXPECT_EQ(Ondrel::percentile(leading, 3, 50), 9.0);
  // No records give NaN.
  EXPECT_TRUE(std::isnan(Ondrel::percentile(even, 0, 50)));
}

// ---------------------------------------------------------------------------
// Further helpers.

TEST(NumbersHelpers, BitsAndOne) {
  // maxlong is 2^32 - 1.
  EXPECT_EQ(Ondrel::maxlong(), 4294967295UL);
  struct Case {
    unsigned bit, value;
    bool zero;
  };
  // IsAZero tells whether the given bit of the value is 0: 2 has bit 0 clear and bit 1 set, and a
  // bit beyond 31 reads as 0.
  const Case cases[] = {{0, 2, true},           {1, 2, false},
                        {31, 0x80000000u, false}, {31, 0x7fffffffu, true},
                        {5, 0, true},           {40, 0xffffffffu, true}};
  for (const Case& c : cases)
    EXPECT_EQ(Ondrel::IsAZero(c.bit, c.value), c.zero) << c.bit;

  // IsOne accepts a difference from 1 of 1e-12 but not 1e-10.
  EXPECT_TRUE(Ondrel::IsOne(1.0));
  EXPECT_TRUE(Ondrel::IsOne(1.0 + 1e-12));
  EXPECT_TRUE(Ondrel::IsOne(1.0 - 1e-12));
  EXPECT_FALSE(Ondrel::IsOne(1.0 + 1e-10));
  EXPECT_FALSE(Ondrel::IsOne(1.0 - 1e-10));
  EXPECT_FALSE(Ondrel::IsOne(0.0));
}

TEST(NumbersHelpers, MedianFactorialProductCombinations) {
  const int odd[] = {1, 3, 5};
  const int evenInts[] = {1, 2, 4, 7};
  const int pair[] = {1, 2};
  const int negative[] = {-3, -2};
  const int huge[] = {INT_MAX, INT_MAX};
  EXPECT_EQ(Ondrel::median(odd, 3), 3);
  // For an even count the two middle values are averaged in integer arithmetic: (2 + 4) / 2 = 3,
  // 1.5 becomes 1, and two INT_MAX values give INT_MAX without overflowing.
  EXPECT_EQ(Ondrel::median(evenInts, 4), 3);
  EXPECT_EQ(Ondrel::median(pair, 2), 1);
  EXPECT_EQ(Ondrel::median(negative, 2), -2);  // -2.5 truncated toward zero
  EXPECT_EQ(Ondrel::median(huge, 2), INT_MAX);

  // factorial of 0 or below is 1.
  EXPECT_EQ(Ondrel::factorial(0), 1);
  EXPECT_EQ(Ondrel::factorial(-3), 1);
  EXPECT_EQ(Ondrel::factorial(5), 120);
  EXPECT_EQ(Ondrel::factorial(12), 479001600);
  // product(a, b) multiplies a through b: 3 × 4 × 5 = 60, a single 4, and a range through 0 gives
  // 0.
  EXPECT_EQ(Ondrel::product(3, 5), 60);
  EXPECT_EQ(Ondrel::product(4, 4), 4);
  EXPECT_EQ(Ondrel::product(-2, 2), 0);
  // combinations(n, m) is n choose m, 0 for negative m; m above n, like product with a above b,
  // prints an error and ends with status 1.
  EXPECT_EQ(Ondrel::combinations(5, 2), 10);
  EXPECT_EQ(Ondrel::combinations(5, 0), 1);
  EXPECT_EQ(Ondrel::combinations(5, 5), 1);
  EXPECT_EQ(Ondrel::combinations(52, 5), 2598960);
  EXPECT_EQ(Ondrel::combinations(3, -1), 0);

  auto r = runInChild([] { Ondrel::product(5, 3); });
  EXPECT_EQ(r.out, "Error in product\n");
  EXPECT_EQ(r.status, 1);
  r = runInChild([] { Ondrel::combinations(2, 5); });
  EXPECT_EQ(r.out, "Error in basic: combinations, n<m\n");
  EXPECT_EQ(r.status, 1);
}

TEST(NumbersHelpers, HeavierValueAndSortedPercentile) {
  // max of two records returns the value of the one with greater weight, the first on a tie.
  EXPECT_EQ(Ondrel::max(FreqAndVal{1, 2}, FreqAndVal{9, 2}), 1.0);
  EXPECT_EQ(Ondrel::max(FreqAndVal{1, 2}, FreqAndVal{9, 3}), 9.0);
  EXPECT_EQ(Ondrel::max(FreqAndVal{1, 4}, FreqAndVal{9, 3}), 1.0);
  EXPECT_EQ(Ondrel::max(3, 8), 8);  // the library's max is not hidden

  const double three[] = {1, 2, 3};
  const double four[] = {1, 2, 3, 4};
  const double five[] = {0, 10, 20, 30, 40};
  // The double median averages the two middle values, 2 and 3 giving 2.5.
  EXPECT_EQ(Ondrel::median(three, 3), 2.0);
  EXPECT_EQ(Ondrel::median(four, 4), 2.5);
  // On a sorted array the percentile interpolates at position pct/100 × (n - 1): 62.5% of 4 is
  // 2.5, halfway between 20 and 30; 110% is clamped to the last value, and a single element is
  // returned for any percentage.
  EXPECT_EQ(Ondrel::percentile(five, 5, 25), 10.0);
  EXPECT_EQ(Ondrel::percentile(five, 5, 0), 0.0);
  EXPECT_EQ(Ondrel::percentile(five, 5, 100), 40.0);
  EXPECT_EQ(Ondrel::percentile(five, 5, 110), 40.0);
  EXPECT_EQ(Ondrel::percentile(five, 5, 62.5), 25.0);
  EXPECT_EQ(Ondrel::percentile(five, 1, 80), 0.0);
  EXPECT_TRUE(std::isnan(Ondrel::median(five, 0)));
}

}  // namespace
