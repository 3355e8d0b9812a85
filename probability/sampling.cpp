/*
 * Draws random index tables, multinomial and binomial values, and computes gamma and chi-square
 * quantities. Sampling fills n indices, either each independently by rand() % n, or as a random
 * permutation by repeatedly taking a uniformly chosen free position from FreePositions.
 * Multinomial draws each value by walking the categories in order, with a one-trial Binomial at
 * each step deciding whether to stop there. Binomial inverts its cumulative distribution against
 * one uniformDraw. All randomness comes from std::rand, so one seed reproduces every draw. gammai
 * and gammq choose the series or the continued fraction by comparing x with a + 1.
 */
#include "probability/sampling.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "foundation/errors.h"

namespace Ondrel {

double uniformDraw() { return std::rand() / 2147483647.0; }

namespace {

// Free positions 0..n-1: one bit per position in words of 64, and a
// Fenwick tree of the free counts of the words, so that the i-th free
// position is found, and taken, in logarithmic time over a tree that stays
// small (a 64th of the positions).
class FreePositions {
 public:
  // The number of words is n/64 rounded up, computed in long long so that n + 63 cannot overflow
  // int.
  explicit FreePositions(int n)
      : words_(static_cast<int>((static_cast<long long>(n) + 63) / 64)),
        bits_(static_cast<size_t>(words_), ~std::uint64_t{0}),
        tree_(static_cast<size_t>(words_) + 1, 0) {
    // The last word keeps only its n % 64 low bits. For example, n = 70 gives two words, the
    // second one masked to 63, that is, six free bits.
    if (n % 64 != 0) bits_.back() = (std::uint64_t{1} << (n % 64)) - 1;
    // Linear-time Fenwick build: each node adds its own word's count and then passes its total up
    // to its parent i + (i & -i).
    for (int i = 1; i <= words_; ++i) {
      tree_[static_cast<size_t>(i)] += countOf(bits_[static_cast<size_t>(i - 1)]);
      int parent = i + (i & -i);
      if (parent <= words_) tree_[static_cast<size_t>(parent)] += tree_[static_cast<size_t>(i)];
    }
    // top_ is the largest power of two not above words_, which is where the descent in take
    // starts. With no words it stays 1.
    top_ = 1;
    while (top_ * 2 <= words_) top_ *= 2;
  }

  // Takes the free position with exactly i free positions before it.
  int take(int i) {
    // The word: the last one with at most i free positions before it.
    // Without branches: the way down depends on the drawn number, which the
    // processor cannot guess.
    int pos = 0;
    int rest = i;
    // Fenwick descent: pos ends as the number of whole words whose free counts sum to at most i,
    // so pos is the 0-based word holding the wanted position. Past the end, count is rest + 1,
    // which forbids the step. The inner select keeps the read in range. i must be below the number
    // of free positions.
    for (int step = top_; step > 0; step /= 2) {
      const int next = pos + step;
      const int count = next <= words_ ? tree_[static_cast<size_t>(next <= words_ ? next : 0)] : rest + 1;
      const bool down = count <= rest;
      pos = down ? next : pos;
      rest -= down ? count : 0;
    }
    // Walks up from word pos (1-based pos + 1), lowering each covering count by one for the taken
    // position.
    for (int k = pos + 1; k <= words_; k += k & -k) tree_[static_cast<size_t>(k)] -= 1;
    // The bit: the free one with `rest` free ones below it in the word.
    std::uint64_t& word = bits_[static_cast<size_t>(pos)];
    int base = 0;
    std::uint64_t w = word;
    // Halving by 32, 16 and 8 bits narrows the search to a byte, subtracting the free bits skipped
    // over.
    for (int width = 32; width >= 8; width /= 2) {
      const int low = countOf(w & ((std::uint64_t{1} << width) - 1));
      const bool up = rest >= low;
      base += up ? width : 0;
      w = up ? w >> width : w;
      rest -= up ? low : 0;
    }
    // Clears the lowest set bit rest times and then takes the lowest remaining one. For example,
    // free bits 1011 with rest 2 leaves 1000, which gives bit 3.
    for (; rest > 0; --rest) w &= w - 1;
    const int bit = base + __builtin_ctzll(w);
    word &= ~(std::uint64_t{1} << bit);
    return pos * 64 + bit;
  }

 private:
  static int countOf(std::uint64_t w) { return __builtin_popcountll(w); }

  int words_;
  int top_;
  std::vector<std::uint64_t> bits_;
  std::vector<int> tree_;
};

}  // namespace

Sampling::Sampling(int n, bool withReplacement) : n_(n) {
  // At least one cell is allocated, so n = 0 still gets a table.
  table_ = new int[n > 0 ? n : 1];
  if (withReplacement) {
    for (int t = 0; t < n; ++t) table_[t] = std::rand() % n;
    return;
  }
  FreePositions free(n);
  for (int t = 0; t < n; ++t) {
    // The t-th draw chooses among the n - t positions still free, so the table ends as a
    // permutation of 0 to n-1.
    int i = std::rand() % (n - t);
    table_[t] = free.take(i);
  }
}

Sampling::~Sampling() { delete[] table_; }

void Multinomial::set(int n, int k) {
  n_ = n;
  k_ = k;
  delete[] values_;
  // Trailing () zero-fills the values.
  values_ = new int[n > 0 ? n : 1]();
}

Multinomial::Multinomial(int n, int k, const double* probs) {
  set(n, k);
  probs_ = new double[k > 0 ? k : 1];
  for (int i = 0; i < k; ++i) probs_[i] = probs[i];
  setAllValues();
}

Multinomial::Multinomial(int n, int k) {
  set(n, k);
  probs_ = new double[k > 0 ? k : 1];
  double sum = 0;
  for (int i = 0; i < k; ++i) {
    double p;
    do {
      // The draw has mean (1 - sum)/(k + 1 - i) and is redrawn until the sum stays at most 1. For
      // example, with k = 2 the first draw lies between 0 and 2/3.
      p = 2 * (1 - sum) * uniformDraw() / (k + 1 - i);
    } while (sum + p > 1);
    probs_[i] = p;
    sum = sum + p;
  }
}

Multinomial::~Multinomial() {
  delete[] probs_;
  delete[] values_;
}

int Multinomial::setValue() {
  double rest = 1.0;
  for (int i = 0;; ++i) {
    // q is the chance of category i given that no earlier category was taken, so rest holds the
    // mass still left.
    double q = probs_[i] / rest;
    Binomial b(1, q);
    int g = b.getValue(0);
    rest = rest - probs_[i];
    // At the second-to-last category the draw chooses between the last two: 0 gives i, and 1 gives
    // i + 1.
    if (i + 2 >= k_) return i + g;
    if (g == 0) return i;
  }
}

void Multinomial::setAllValues() {
  for (int i = 0; i < n_; ++i) values_[i] = setValue();
}

Binomial::Binomial(int n, double p) : p_(p) {
  set(n, 1);
  probs_ = new double[1];
  probs_[0] = p;
  if (n == 1) {
    values_[0] = random_binomial();
    return;
  }
  for (int i = 0; i < n; ++i) {
    Binomial fresh(1, p);
    values_[i] = fresh.random_binomial();
  }
}

Binomial::Binomial(int n) {
  set(n, 1);
  probs_ = new double[1];
  // As the random probabilities of a one-category multinomial: one draw.
  double p;
  do {
    p = 2 * (1 - 0.0) * uniformDraw() / (1 + 1 - 0);
  } while (p > 1);
  probs_[0] = p;
  p_ = p;
}

int Binomial::random_binomial() {
  double p = p_;
  double r = p / (1 - p);
  double u = uniformDraw();
  double term = std::pow(1 - p, n_);
  double cumulative = term;
  int c = 0;
  // The terms of all n + 1 outcomes may add up to just below 1 in doubles;
  // a uniform of exactly 1 would then never be reached, and every further
  // term is 0.  The count stops at n, which is what the walk means there.
  while (c < n_ && u > cumulative) {
    // Each term is the previous one times (n - c)/(c + 1) times r, stepping the binomial
    // probabilities upward from (1 - p)^n. For example, with n = 1 and p = 0.3: u = 0.5 stops at c
    // = 0 and returns 1, while u = 0.8 reaches c = 1 and returns 0.
    term = term * (n_ - c) * r / (c + 1);
    cumulative = cumulative + term;
    c = c + 1;
  }
  return n_ - c;
}

// --- distribution routines ---------------------------------------------------

namespace {
constexpr int kMaxIterations = 100;
constexpr double kEpsilon = 3.0e-7;
constexpr double kFloatMin = 1.0e-30;
constexpr double kBigX = 20.0;
constexpr double kLogSqrtPi = 0.5723649429247000870717135;
constexpr double kInverseSqrtPi = 0.5641895835477562869480795;
}  // namespace

// Logarithm of the gamma function for x > 0, by a six-coefficient series.
double gamma_ln(double x) {
  static const double coefficients[6] = {76.18009172947146,     -86.50532032941678,
                                         24.01409824083091,     -1.231739572450155,
                                         0.1208650973866179e-2, -0.5395239384953e-5};
  double y = x;
  double tmp = x + 5.5;
  tmp -= (x + 0.5) * std::log(tmp);
  double series = 1.000000000190015;
  for (int j = 0; j < 6; ++j) series += coefficients[j] / ++y;
  return -tmp + std::log(2.5066282746310007 * series / x);
}

// The series for the regularized lower incomplete gamma P(a, x). It converges quickly for x below
// a + 1, and stops when a term falls under kEpsilon relative to the sum.
double gser(double a, double x) {
  if (x <= 0.0) {
    if (x < 0.0) std::cerr << "x less than 0 in routine gser";
    return 0.0;
  }
  double ap = a;
  double del = 1.0 / a;
  double sum = del;
  for (int n = 1; n <= kMaxIterations; ++n) {
    ++ap;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * kEpsilon)
      return sum * std::exp(-x + a * std::log(x) - gamma_ln(a));
  }
  std::cerr << "a too large, ITMAX too small in routine gser";
  return sum * std::exp(-x + a * std::log(x) - gamma_ln(a));
}

// A continued fraction for the upper part Q(a, x), evaluated by modified Lentz steps. kFloatMin
// stands in for any near-zero divisor.
double gcf(double a, double x) {
  double b = x + 1.0 - a;
  double c = 1.0 / kFloatMin;
  double d = 1.0 / b;
  double h = d;
  int i = 1;
  for (; i <= kMaxIterations; ++i) {
    double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kFloatMin) d = kFloatMin;
    c = b + an / c;
    if (std::fabs(c) < kFloatMin) c = kFloatMin;
    d = 1.0 / d;
    double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < kEpsilon) break;
  }
  if (i > kMaxIterations) std::cerr << "a too large, ITMAX too small in gcf";
  return std::exp(-x + a * std::log(x) - gamma_ln(a)) * h;
}

double gammai(double a, double x) {
  if (x < 0.0 || a <= 0.0) std::cerr << "Invalid arguments in routine gammai";
  if (x < a + 1.0) return gser(a, x);
  return 1.0 - gcf(a, x);
}

double gammq(double a, double x) {
  if (x < 0.0 || a <= 0.0) std::cerr << "Invalid arguments in routine gammq";
  if (x < a + 1.0) return 1.0 - gser(a, x);
  return gcf(a, x);
}

// Integers multiply 2 up to x - 1: x = 5 gives 2*3*4 = 24. Otherwise x is reduced to z in (0, 1)
// with r = (x - 1)(x - 2)...(x - m). For example, x = 2.5 gives r = 1.5*0.5 and z = 0.5. The power
// series gives 1/gamma(z + 1), so 1/(gr*z) is gamma(z), and the result is gamma(z) times r.
double gamma(double x) {
  static const double g[25] = {
      1.0,           0.5772156649015329, -0.6558780715202538, -0.420026350340952e-1,
      0.1665386113822915,  -0.421977345555443e-1, -0.9621971527877e-2, 0.7218943246663e-2,
      -0.11651675918591e-2, -0.2152416741149e-3, 0.1280502823882e-3, -0.201348547807e-4,
      -0.12504934821e-5,   0.1133027232e-5,    -0.2056338417e-6,    0.6116095e-8,
      0.50020075e-8,       -0.11812746e-8,     0.1043427e-9,        0.77823e-11,
      -0.36968e-11,        0.51e-12,           -0.206e-13,          -0.54e-14,
      0.14e-14};
  if (x <= 0.0 || x > 171.0) throw OutOfBounds(0, 0);
  if (x == std::floor(x)) {
    double result = 1.0;
    for (int i = 2; i < static_cast<int>(x); ++i) result *= i;
    return result;
  }
  double z = x;
  double r = 1.0;
  if (x > 1.0) {
    int m = static_cast<int>(x);
    for (int k = 1; k <= m; ++k) r *= (x - k);
    z = x - m;
  }
  double gr = g[24];
  for (int k = 23; k >= 0; --k) gr = gr * z + g[k];
  double result = 1.0 / (gr * z);
  if (x > 1.0) result *= r;
  return result;
}

// The chi-square density x^(df/2 - 1) e^(-x/2) / (gamma(df/2) 2^(df/2)), taken as 0 for x at or
// below 0.
double pdfChiSquare(double x, int df) {
  if (x <= 0) return 0;
  double half = df / 2.0;
  return std::pow(x, half - 1) * std::exp(-x / 2) / (gamma(half) * std::pow(2.0, half));
}

// Polynomial approximation of the standard normal cumulative probability. y is half of |z|, and
// from y = 3 (|z| = 6) on, x saturates at 1, giving 1 or 0.
double poz(double z) {
  double x;
  if (z == 0.0) {
    x = 0.0;
  } else {
    double y = 0.5 * std::fabs(z);
    if (y >= 3.0) {
      x = 1.0;
    } else if (y < 1.0) {
      double w = y * y;
      x = ((((((((0.000124818987 * w - 0.001075204047) * w + 0.005198775019) * w -
                0.019198292004) * w + 0.059054035642) * w - 0.151968751364) * w +
             0.319152932694) * w - 0.531923007300) * w + 0.797884560593) * y * 2.0;
    } else {
      y -= 2.0;
      x = (((((((((((((-0.000045255659 * y + 0.000152529290) * y - 0.000019538132) * y -
                     0.000676904986) * y + 0.001390604284) * y - 0.000794620820) * y -
                  0.002034254874) * y + 0.006549791214) * y - 0.010557625006) * y +
               0.011630447319) * y - 0.009279453341) * y + 0.005353579108) * y -
            0.002141268741) * y + 0.000535310849) * y + 0.999936657524;
    }
  }
  return z > 0.0 ? ((x + 1.0) * 0.5) : ((1.0 - x) * 0.5);
}

double ex(double x) { return (x < -kBigX) ? 0.0 : std::exp(x); }

// The chance that a chi-square with df degrees of freedom is at least x. For df = 2 this is
// e^(-x/2), and for df = 1 it is twice the normal tail at the square root of x. Larger df add
// terms step by step, in log form when x/2 exceeds 20.
double pdfTestChiSquare(double x, int df) {
  if (x <= 0.0 || df < 1) return 1.0;
  double a = 0.5 * x;
  bool even = (2 * (df / 2)) == df;
  double y = 0.0;
  if (df > 1) y = ex(-a);
  double s = even ? y : (2.0 * poz(-std::sqrt(x)));
  if (df <= 2) return s;
  double last = 0.5 * (df - 1.0);
  double z = even ? 1.0 : 0.5;
  if (a > kBigX) {
    double e = even ? 0.0 : kLogSqrtPi;
    double c = std::log(a);
    while (z <= last) {
      e = std::log(z) + e;
      s += ex(c * z - a - e);
      z += 1.0;
    }
    return s;
  }
  double e = even ? 1.0 : (kInverseSqrtPi / std::sqrt(a));
  double c = 0.0;
  while (z <= last) {
    e = e * (a / z);
    c = c + e;
    z += 1.0;
  }
  return c * y + s;
}

double cdfChiSquare(double x, int df) { return gammai(df / 2.0, x / 2.0) / (df / 2.0); }

double chiTest(const double* observed, const double* expected, int df) {
  double sum = 0;
  // There are df + 1 cells, indexed 0 to df. For example, observed {3, 5} against expected {4, 4}
  // with df = 1 sums to 0.25 + 0.25 = 0.5.
  for (int i = 0; i <= df; ++i) {
    double d = observed[i] - expected[i];
    sum += d * d / expected[i];
  }
  return pdfTestChiSquare(sum, df);
}

}  // namespace Ondrel
