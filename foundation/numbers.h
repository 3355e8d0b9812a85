// Free functions on single numbers and on plain arrays: text forms of
// numbers, the test whether a text is a number, integer arithmetic, filling
// and normalising arrays, extreme positions, copying values through a list
// of positions, and a few summary statistics.
//
// Arrays are plain C arrays with a separate int count, positions 0-based.
// Functions that allocate hand the new array to the caller, who frees it.
#ifndef ONDREL_FOUNDATION_NUMBERS_H
#define ONDREL_FOUNDATION_NUMBERS_H

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "foundation/errors.h"
#include "foundation/variant.h"

namespace Ondrel {

// An element of a weighted distribution: a value and its weight.
struct FreqAndVal {
  double value;
  double weight;
};

namespace detail {
// Keeps a parameter out of template argument deduction, so that
// InitializeList(doubles, n, 0) fills with the array's own type.
template <class T>
struct NonDeduced {
  using type = T;
};
}  // namespace detail

// ---------------------------------------------------------------------------
// Text forms of numbers.

// "%0.4f": four decimals.
std::string print(double x);
// "%0.8f": eight decimals.
std::string printa(double x);

// What writing x to a standard output stream with default settings gives.
template <class T>
std::string tos(T x) {
  std::ostringstream os;
  os << x;
  return os.str();
}
// Doubles: "%0.5lf", five decimals.
template <>
std::string tos<double>(double x);
// A double with the given field width and number of decimals
// ("%<width>.<precision>lf").
std::string tos(double x, int width, int precision);

// ---------------------------------------------------------------------------
// Numbers in text.

// True for a text made of an optional leading sign or point followed by
// digits, with at most one point in all.  The empty text, a sign alone and a
// point alone are numbers; exponents are not.  A first character that cannot
// begin a number is reported on standard output as "val" and the character.
bool isANumber(const char* s);
bool isANumber(const std::string& s);
// A number without a point.
bool isAnInteger(const char* s);
bool isAnInteger(const std::string& s);
// A number with a point.
bool isAFloat(const char* s);
bool isAFloat(const std::string& s);
// True for an optional sign followed by one digit or more, and nothing
// else: a string holding a NUL byte is none.
bool isAWholeNumber(const char* s);
bool isAWholeNumber(const std::string& s);
// True for a number written in decimal as a whole: an optional sign, digits
// with an optional point and fraction (or a point and digits), and an
// optional exponent (e or E, an optional sign and digits), with nothing
// around it but white space (blank, tab, carriage return, line feed,
// vertical tab, form feed).  "12abc", "1e", "1.5.3", hexadecimal numbers
// ("0x10"), "inf" and "nan" are not.  When it is one, *value is the number
// as the C library's conversion reads it (an infinity, with its sign, when
// it lies beyond the range of a double); otherwise *value is untouched.
// The readers of data, test and positions files take their numbers through
// it, so that they agree on what a number is.
bool readDecimalNumber(std::string_view text, double* value);
// The same test without the value.
bool isADecimalNumber(std::string_view text);
// False only for a whole number (an optional sign and at least one digit,
// nothing else) whose value lies outside the range of an int; any other
// text, a word or a real among them, is left to its own tests.
bool fitsAnInt(const char* s);
bool fitsAnInt(const std::string& s);

// ---------------------------------------------------------------------------
// Integer arithmetic and comparisons.

// The C library's pow of the two values, truncated toward zero.  The
// library's floating-point pow stays visible here, so unqualified calls with
// real arguments keep their usual meaning inside this namespace.
using std::pow;
int pow(int base, int exponent);

// Logarithm in base 2.
double log_2(double x);

// 1 + 2 + ... + n for n > 0, 0 otherwise.
int getGauss(int n);

// The smaller of the two; a when they are equal.
template <class T>
T mini(T a, T b) {
  return b < a ? b : a;
}

// The larger of the two; a when they are equal.
template <class T>
T maxi(T a, T b) {
  return b > a ? b : a;
}

// ---------------------------------------------------------------------------
// Arrays.

// A new array of n elements, each set to value.
template <class T>
T* Initialize(int n, T value) {
  T* v = new T[n];
  for (int i = 0; i < n; i++) v[i] = value;
  return v;
}

// Sets v[0] to v[n-1] to value.
template <class T>
void InitializeList(T* v, int n, typename detail::NonDeduced<T>::type value) {
  for (int i = 0; i < n; i++) v[i] = value;
}

// Divides every value by the sum of the values, both in T (integer division
// for integer arrays).  A sum of exactly zero leaves the values unchanged,
// writes them to standard output (not in the early build) and throws
// ZeroValue("normalize()").
template <class T>
void normalize(T* v, int n) {
  T sum = 0;
  for (int i = 0; i < n; i++) sum = sum + v[i];
  if (sum == 0) {
    if (!earlyBuild())
      for (int i = 0; i < n; i++) std::cout << "\nvalues[" << i << "]=" << v[i];
    throw ZeroValue("normalize()");
  }
  for (int i = 0; i < n; i++) v[i] = v[i] / sum;
}

// Position of the first greatest value (max true) or of the first smallest
// (max false); 0 when n <= 1, and nothing is read when n is 0.
template <class T>
int GetExtremePos(const T* v, int n, bool max) {
  if (n <= 0) return 0;
  int pos = 0;
  T best = v[0];
  for (int i = 1; i < n; i++) {
    if (max ? (v[i] > best) : (v[i] < best)) {
      pos = i;
      best = v[i];
    }
  }
  return pos;
}

// The first greatest (max true) or smallest value; n must be at least 1.
template <class T>
T GetExtreme(const T* v, int n, bool max) {
  return v[GetExtremePos(v, n, max)];
}

template <class T>
T GetMax(const T* v, int n) {
  return GetExtreme(v, n, true);
}

template <class T>
int GetMaxPos(const T* v, int n) {
  return GetExtremePos(v, n, true);
}

template <class T>
int GetMinPos(const T* v, int n) {
  return GetExtremePos(v, n, false);
}

// dst[i] = src[positions[i]] for every i below dstSize.  A destination larger
// than the source, or a position outside the source, ends the process.
template <class T>
void collapseValues(const T* src, int srcSize, const int* positions, T* dst,
                    int dstSize) {
  static const char* const kPlace = "basic::collapseValues";
  if (srcSize < dstSize) {
    std::cout << "\nTarget has size " << dstSize << " and source " << srcSize;
    NoMemory().PrintMessage(kPlace);
  }
  for (int i = 0; i < dstSize; i++) {
    int p = positions[i];
    if (p < 0 || p >= srcSize) {
      std::cout << "\nTrying to access at pos " << p << " when source size is "
                << srcSize;
      NoMemory().PrintMessage(kPlace);
    }
    dst[i] = src[p];
  }
}

// dst[positions[i]] = src[i] for every i below srcSize.  A destination smaller
// than the source, or a position outside the destination, ends the process.
template <class T>
void disperseValues(const T* src, int srcSize, const int* positions, T* dst,
                    int dstSize) {
  static const char* const kPlace = "basic::disperseValues";
  if (dstSize < srcSize) NoMemory().PrintMessage(kPlace);
  for (int i = 0; i < srcSize; i++) {
    int p = positions[i];
    if (p < 0 || p >= dstSize) NoMemory().PrintMessage(kPlace);
    dst[p] = src[i];
  }
}

// dst[positions[i]] = src[i] for i below n; the caller guarantees that every
// position lies in dst.
template <class T>
void reorderValues(const T* src, int n, const int* positions, T* dst) {
  for (int i = 0; i < n; i++) dst[positions[i]] = src[i];
}

// ---------------------------------------------------------------------------
// Summary statistics.

// The sum of the values, accumulated in single precision, divided by n (not
// a number when n is 0).  Where finite values overflow that sum, their mean
// is taken in double precision instead.
float GetMean(const float* v, int n);

// The sample variance of n tests of which k succeeded, in double:
// k/(n-1) - n*(k/n)^2/(n-1), exactly 0 when k == n and when n is 1 (a
// single test, hit or missed, has no spread).  Throws NanValue when n is 0.
double getAccuraciesSampleVariance(int k, int n);
// The square root of getAccuraciesSampleVariance(k, n).
double getAccuraciesSampleSD(int k, int n);

// The value at which the running weight reaches pct per cent of the total
// weight: the record where the running weight equals that target (the last
// such), or else the one where it first passes over it; the first record
// when the target is never reached.  Not a number when n <= 0.
double percentile(const FreqAndVal* v, int n, double pct);

// ---------------------------------------------------------------------------
// Further helpers.

// The 32-bit word with every bit set.
unsigned long maxlong();

// True when bit number `bit` (0 the lowest) of value is 0.
bool IsAZero(unsigned bit, unsigned value);

// True when x lies within 1e-11 of 1.
bool IsOne(double x);

// Sample standard deviation in single precision:
// sqrt(sum of (v[i] - GetMean(v, n))^2 / (n - 1)).
float GetSampleSD(const float* v, int n);

// Median of a sorted array: the middle value, or the truncated integer mean
// of the two middle values when n is even.  0 for an empty array.
int median(const int* v, int n);

// n! in int arithmetic (wrapping on overflow); 1 for n <= 0.
int factorial(long n);

// a * (a+1) * ... * b in int arithmetic (wrapping on overflow).  b < a ends
// the process with "Error in product".
int product(long a, long b);

// The number of ways to choose m of n (exact while it fits in a long).
// n < m ends the process with "Error in basic: combinations, n<m"; a negative
// m gives 0.
long combinations(long n, long m);

// The value of a when its weight is at least that of b, else the value of b.
// The library's max stays visible beside it, as pow does above.
using std::max;
double max(FreqAndVal a, FreqAndVal b);

// The pct-th percentile of a sorted array, interpolating linearly between
// the two closest ranks: position pct/100 * (n-1), pct clamped to [0, 100]
// (a NaN pct counts as 0).  Not a number when n <= 0.
double percentile(const double* v, int n, double pct);
// percentile(v, n, 50): the middle value, or halfway between the two middle
// values when n is even.
double median(const double* v, int n);

}  // namespace Ondrel

#endif
