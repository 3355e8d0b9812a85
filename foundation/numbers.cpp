#include "foundation/numbers.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Ondrel {

namespace {

// printf-style formatting into a string of any length.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(&text[0], text.size(), fmt, again);
    text.resize(static_cast<std::size_t>(size));
  }
  va_end(again);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------
// Text forms of numbers.

std::string print(double x) { return format("%0.4f", x); }

std::string printa(double x) { return format("%0.8f", x); }

template <>
std::string tos<double>(double x) {
  return format("%0.5lf", x);
}

std::string tos(double x, int width, int precision) {
  // Same as "%<width>.<precision>lf"; a negative width left-justifies and a
  // negative precision counts as none given.
  return format("%*.*lf", width, precision, x);
}

// ---------------------------------------------------------------------------
// Numbers in text.

bool isANumber(const char* s) {
  if (s[0] == '\0') return true;
  char first = s[0];
  if (first != '-' && first != '+' && first != '.' && !isDigit(first)) {
    std::cout << "val" << first;
    return false;
  }
  int points = first == '.' ? 1 : 0;
  for (const char* p = s + 1; *p != '\0'; ++p) {
    if (*p == '.') {
      if (++points > 1) return false;
    } else if (!isDigit(*p)) {
      return false;
    }
  }
  return true;
}

bool isANumber(const std::string& s) { return isANumber(s.c_str()); }

bool isAnInteger(const char* s) {
  return isANumber(s) && std::strchr(s, '.') == nullptr;
}

bool isAnInteger(const std::string& s) { return isAnInteger(s.c_str()); }

namespace {

// The white space that may stand around a number: what the C library's
// conversion skips before one.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The number of a text without its surrounding white space, when the text
// is a number written in decimal as a whole.
bool decimalSpan(std::string_view text, std::string_view* number) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isWhiteSpace(text[begin])) ++begin;
  while (end > begin && isWhiteSpace(text[end - 1])) --end;
  std::size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < end && isDigit(text[i]); ++i) ++digits;
  if (i < end && text[i] == '.')
    for (++i; i < end && isDigit(text[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    for (; i < end && isDigit(text[i]); ++i) ++exponent;
    if (exponent == 0) return false;
  }
  if (i != end) return false;
  *number = text.substr(begin, end - begin);
  return true;
}

}  // namespace

bool readDecimalNumber(std::string_view text, double* value) {
  std::string_view number;
  if (!decimalSpan(text, &number)) return false;
  const std::string copy(number);
  *value = std::strtod(copy.c_str(), nullptr);
  return true;
}

bool isADecimalNumber(std::string_view text) {
  std::string_view number;
  return decimalSpan(text, &number);
}

bool isAWholeNumber(const char* s) {
  const char* digits = (s[0] == '-' || s[0] == '+') ? s + 1 : s;
  if (*digits == '\0') return false;
  for (const char* p = digits; *p != '\0'; ++p)
    if (!isDigit(*p)) return false;
  return true;
}

// A NUL byte is no digit: the whole text is read, not only what comes before
// its first NUL.
bool isAWholeNumber(const std::string& s) {
  return s.find('\0') == std::string::npos && isAWholeNumber(s.c_str());
}

bool fitsAnInt(const char* s) {
  if (!isAWholeNumber(s)) return true;
  const char* digits = (s[0] == '-' || s[0] == '+') ? s + 1 : s;
  // Leading zeros do not count; more than ten digits never fit.
  while (*digits == '0' && digits[1] != '\0') ++digits;
  if (std::strlen(digits) > 10) return false;
  const long long value = std::strtoll(s, nullptr, 10);
  return value >= INT_MIN && value <= INT_MAX;
}

bool fitsAnInt(const std::string& s) { return !isAWholeNumber(s) || fitsAnInt(s.c_str()); }

bool isAFloat(const char* s) {
  return isANumber(s) && std::strchr(s, '.') != nullptr;
}

bool isAFloat(const std::string& s) { return isAFloat(s.c_str()); }

// ---------------------------------------------------------------------------
// Integer arithmetic.

int pow(int base, int exponent) {
  return static_cast<int>(
      std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

double log_2(double x) { return std::log(x) / std::log(2.0); }

int getGauss(int n) {
  if (n <= 0) return 0;
  // The product is formed in a wider type: n * (n - 1) overflows an int
  // before the halving for n above 46341, while the result still fits.
  long long m = n;
  return static_cast<int>(m + m * (m - 1) / 2);
}

// ---------------------------------------------------------------------------
// Summary statistics.

float GetMean(const float* v, int n) {
  float sum = 0;
  for (int i = 0; i < n; i++) sum = sum + v[i];
  if (std::isinf(sum)) {
    // Values near the largest real overflow the single-precision sum while
    // their mean is within range: it is then taken in double precision.
    double exact = 0;
    bool finite = true;
    for (int i = 0; i < n; i++) {
      finite = finite && std::isfinite(v[i]);
      exact += v[i];
    }
    if (finite) return static_cast<float>(exact / n);
  }
  return sum / static_cast<float>(n);
}

double getAccuraciesSampleVariance(int k, int n) {
  if (n == 0) throw NanValue();
  // One case (or every case a hit) has no spread to measure.
  if (n == 1 || k == n) return 0;
  double kd = k;
  double nd = n;
  double share = kd / nd;
  return kd / (nd - 1) - nd * (share * share) / (nd - 1);
}

double getAccuraciesSampleSD(int k, int n) {
  return std::sqrt(getAccuraciesSampleVariance(k, n));
}

double percentile(const FreqAndVal* v, int n, double pct) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  double total = 0;
  for (int j = 0; j < n; j++) total += v[j].weight;
  double target = pct * total / 100;
  double running = 0;
  int pos = 0;
  for (int j = 0; j < n; j++) {
    double before = running;
    running += v[j].weight;
    if (running == target)
      pos = j;
    else if (before < target && running > target)
      pos = j;
  }
  return v[pos].value;
}

// ---------------------------------------------------------------------------
// Further helpers.

unsigned long maxlong() {
  unsigned long word = 0;
  for (int i = 0; i < 32; i++) word += 1UL << i;
  return word;
}

bool IsAZero(unsigned bit, unsigned value) {
  if (bit >= std::numeric_limits<unsigned>::digits) return true;
  return ((value >> bit) & 1U) == 0;
}

bool IsOne(double x) {
  if (x >= 1) return x - 1e-11 < 1;
  return x + 1e-11 > 1;
}

float GetSampleSD(const float* v, int n) {
  float mean = GetMean(v, n);
  float sum = 0;
  for (int i = 0; i < n; i++) {
    float d = v[i] - mean;
    sum = sum + d * d;
  }
  return std::sqrt(sum / static_cast<float>(n - 1));
}

int median(const int* v, int n) {
  if (n <= 0) return 0;
  if (n % 2 == 1) return v[n / 2];
  long long both = static_cast<long long>(v[n / 2 - 1]) + v[n / 2];
  return static_cast<int>(both / 2);
}

namespace {

// Multiplication in int arithmetic that wraps instead of overflowing.
int wrapTimes(int a, long b) {
  return static_cast<int>(static_cast<unsigned>(a) *
                          static_cast<unsigned>(b));
}

}  // namespace

int factorial(long n) {
  if (n <= 0) return 1;
  return wrapTimes(factorial(n - 1), n);
}

int product(long a, long b) {
  if (b < a) {
    std::cout << "Error in product";
    end();
  }
  int result = 1;
  for (long i = a; i <= b; i++) result = wrapTimes(result, i);
  return result;
}

long combinations(long n, long m) {
  if (n < m) {
    std::cout << "Error in basic: combinations, n<m";
    end();
  }
  if (m < 0) return 0;
  long k = m < n - m ? m : n - m;
  long result = 1;
  // Each step keeps an exact binomial coefficient: C(n-k+i, i).
  for (long i = 1; i <= k; i++) result = result * (n - k + i) / i;
  return result;
}

double max(FreqAndVal a, FreqAndVal b) {
  return a.weight >= b.weight ? a.value : b.value;
}

double percentile(const double* v, int n, double pct) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  if (!(pct > 0)) pct = 0;  // a negative or NaN share counts as 0
  if (pct > 100) pct = 100;
  double position = pct / 100 * (n - 1);
  int lower = static_cast<int>(position);
  if (lower >= n - 1) return v[n - 1];
  double fraction = position - lower;
  if (fraction == 0) return v[lower];
  return v[lower] + fraction * (v[lower + 1] - v[lower]);
}

double median(const double* v, int n) { return percentile(v, n, 50); }

}  // namespace Ondrel
