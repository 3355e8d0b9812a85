/*
 * Tests the random sampling classes and the distribution functions against the C library
 * generator. Each test reseeds with srand and rebuilds the expected draws from the same rand()
 * sequence. It then compares those draws with what Sampling, Multinomial or Binomial produced.
 * callsMadeBy finds the next rand() value in a recorded sequence, so the tests pin how many
 * numbers a constructor used as well as its results. Cases that may hang or end the process run in
 * a child through runInChild, which reports the output and the exit status or signal.
 */
#include "probability/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include <unistd.h>

#include "foundation/errors.h"
#include "support/child.h"

using namespace Ondrel;

namespace {

// The numbers rand() gives after srand(seed).
std::vector<int> randSequence(unsigned seed, int count) {
  // Reseeding here moves the generator; callers that then build an object reseed again so the
  // object reads the same numbers from the start.
  std::srand(seed);
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(std::rand());
  return v;
}

// How many numbers the operation took from the generator: the next number
// drawn after it tells its place in the sequence.
template <class F>
int callsMadeBy(unsigned seed, F operation) {
  // Only 64 draws are recorded, so an operation that takes 64 or more numbers gives -1. An
  // operation that draws 3 numbers leaves rand() at sequence[3], so 3 is returned. An earlier
  // repeated value would give the first match.
  std::vector<int> sequence = randSequence(seed, 64);
  std::srand(seed);
  operation();
  int next = std::rand();
  for (int i = 0; i < 64; ++i)
    if (sequence[i] == next) return i;
  return -1;
}

// The permutation rule, the slow way: draw i = rand() % (n - t) and take
// the i-th free position.
std::vector<int> naivePermutation(unsigned seed, int n) {
  // Same seed as the Sampling under test, so the scan below consumes exactly the draws the
  // constructor sees.
  std::srand(seed);
  std::vector<bool> used(n, false);
  std::vector<int> result;
  for (int t = 0; t < n; ++t) {
    // At step t there are n - t free positions, so i is always a valid rank among them. For
    // example, n = 3 and a first draw of 7 give i = 1, which is position 1.
    int i = std::rand() % (n - t);
    for (int p = 0; p < n; ++p) {
      if (used[p]) continue;
      // i is counted down only on free positions, so used ones are skipped without using up the
      // rank.
      if (i-- == 0) {
        used[p] = true;
        result.push_back(p);
        break;
      }
    }
  }
  return result;
}

std::vector<int> table(const Sampling& s) {
  // Copies getSize() entries of the raw positions table into a vector, so gtest can compare whole
  // tables and print where they differ.
  return std::vector<int>(s.getPositionsTable(), s.getPositionsTable() + s.getSize());
}

}  // namespace

TEST(Sampling, PermutationTakesTheIthFreePosition) {
  // Worked from glibc's first numbers after srand(24226616): each draw picks
  // the i-th still-free position.
  std::vector<int> r = randSequence(24226616, 10);
  // free keeps the unused positions in ascending order, and erasing the chosen one keeps rank i
  // meaning the same as in naivePermutation's scan.
  std::vector<int> free = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> expected;
  for (int t = 0; t < 10; ++t) {
    int i = r[t] % (10 - t);
    expected.push_back(free[i]);
    free.erase(free.begin() + i);
  }
  // Reseeding after randSequence makes Sampling read the same numbers that built expected.
  std::srand(24226616);
  Sampling ten(10, false);
  EXPECT_EQ(table(ten), expected);

  // The sizes include 1 and values on each side of 64 and 4096, all checked against the linear
  // scan of naivePermutation.
  for (int n : {1, 2, 7, 63, 64, 65, 129, 1000, 4097}) {
    std::srand(24226616);
    Sampling s(n, false);
    EXPECT_EQ(table(s), naivePermutation(24226616, n)) << n;
  }
  std::srand(5);
  Sampling one(1, false);
  EXPECT_EQ(table(one), std::vector<int>{0});
  // Even n = 1, where rand() % 1 is always 0, takes one draw. Thirty positions take thirty draws,
  // so every step draws even when only one position is left.
  EXPECT_EQ(callsMadeBy(5, [] { Sampling s(1, false); }), 1);
  EXPECT_EQ(callsMadeBy(5, [] { Sampling s(30, false); }), 30);
}

TEST(Sampling, WithReplacementDrawsOncePerPosition) {
  // With replacement, each position t is r[t] % 6 on its own, so values may repeat.
  std::vector<int> r = randSequence(77, 6);
  std::srand(77);
  Sampling s(6, true);
  for (int t = 0; t < 6; ++t) EXPECT_EQ(s.getPositionsTable()[t], r[t] % 6);
  EXPECT_EQ(callsMadeBy(77, [] { Sampling x(6, true); }), 6);
}

TEST(Multinomial, CategoryDrawsFollowTheConditionalRule) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // u is the first draw scaled by 2147483647 into [0, 1]. With two equal probabilities, category
    // 0 is expected only when u > 0.5.
    double u = randSequence(seed, 1)[0] / 2147483647.0;
    double half[2] = {0.5, 0.5};
    std::srand(seed);
    Multinomial m(1, 2, half);
    EXPECT_EQ(m.getValue(0), u > 0.5 ? 0 : 1) << seed;

    // A category of probability zero is never chosen, whatever u is, both at the start and at the
    // end of the list.
    double first[3] = {1, 0, 0};
    std::srand(seed);
    Multinomial f(1, 3, first);
    EXPECT_EQ(f.getValue(0), 0) << seed;

    double last[3] = {0, 0, 1};
    std::srand(seed);
    Multinomial l(1, 3, last);
    EXPECT_EQ(l.getValue(0), 2) << seed;
  }
  double half[2] = {0.5, 0.5};
  // Two categories take one number, but three categories with all weight on the last take two. The
  // count depends on more than the number of trials.
  EXPECT_EQ(callsMadeBy(3, [&] { Multinomial m(1, 2, half); }), 1);
  double last[3] = {0, 0, 1};
  EXPECT_EQ(callsMadeBy(3, [&] { Multinomial m(1, 3, last); }), 2);
  double three[3] = {0.2, 0.3, 0.5};
  // Four draws of one or two numbers each.
  int calls = callsMadeBy(3, [&] { Multinomial m(4, 3, three); });
  // The bounds allow one or two numbers per trial, since which it is depends on the values drawn.
  EXPECT_GE(calls, 4);
  EXPECT_LE(calls, 8);
}

TEST(Multinomial, RandomProbabilitiesStayWithinTheirShare) {
  std::srand(11);
  std::vector<int> r = randSequence(11, 1);
  // Reseed after recording, so the Multinomial's first draw is r[0]; with k = 3, a u of 0.5 would
  // give a first probability of 0.25.
  std::srand(11);
  Multinomial m(1, 3);
  // The first probability is 2 u / (k + 1), never redrawn.
  EXPECT_DOUBLE_EQ(m.getProbs()[0], 2 * (r[0] / 2147483647.0) / 4);
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += m.getProbs()[i];
  // Only the bound on the sum is checked, because the other two probabilities depend on later
  // draws.
  EXPECT_LE(sum, 1.0);
}

TEST(Binomial, OneTrialAndCallCounts) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    // One trial with p = 0 yields 1 and with p = 1 yields 0 for every seed, so getValue holds
    // failures.
    Binomial never(1, 0.0);
    EXPECT_EQ(never.getValue(0), 1);
    std::srand(seed);
    Binomial always(1, 1.0);
    EXPECT_EQ(always.getValue(0), 0);
  }
  // One trial takes one number and three trials take six, while Binomial(4) with its default p
  // takes one.
  EXPECT_EQ(callsMadeBy(9, [] { Binomial b(1, 0.3); }), 1);
  EXPECT_EQ(callsMadeBy(9, [] { Binomial b(3, 0.3); }), 6);
  EXPECT_EQ(callsMadeBy(9, [] { Binomial b(4); }), 1);
  // Three trials with p = 0.5: the failures follow the cumulative binomial.
  std::vector<int> r = randSequence(21, 2);
  std::srand(21);
  Binomial b(3);
  double u = r[1] / 2147483647.0;
  double p = b.getP();
  double q = 1 - p;
  // cumulative[c] is the chance of at most c successes. With p = 0.5 it is 0.125, 0.5, 0.875, 1,
  // so u = 0.6 stops at c = 2 and expects 3 - 2 = 1.
  double cumulative[4] = {q * q * q, q * q * q + 3 * p * q * q,
                          q * q * q + 3 * p * q * q + 3 * p * p * q, 1};
  int c = 0;
  while (c < 3 && u > cumulative[c]) ++c;
  EXPECT_EQ(b.random_binomial(), 3 - c);
}

// After srand(515371) the 441st number is 2147483647, so u = 1 exactly.  With
// p = 0.91 the cumulative probability of one trial, (1 - p) + p, rounds to
// just below 1: the draw must still end, with 0 failures since u > 1 - p,
// after its one call.
TEST(Binomial, UniformOfOneEndsTheDraw) {
  const unsigned seed = 515371;
  const int before = 440;
  std::vector<int> r = randSequence(seed, before + 2);
  // The rest of the test relies on that number, so it stops here if the library gives another
  // sequence.
  ASSERT_EQ(r[before], 2147483647);
  auto skip = [&] {
    std::srand(seed);
    for (int i = 0; i < before; ++i) std::rand();
  };
  // The ten-second alarm turns a draw that never ends into a signal in the child instead of a hung
  // test run.
  auto child = OndrelTest::runInChild([&] {
    alarm(10);
    skip();
    Binomial b(1, 0.91);
    // Matching r[before + 1] shows the draw used exactly one number.
    int next = std::rand();
    skip();
    // The category draw sees the same u = 1 and must also pick category 0 with a single number.
    double probs[2] = {0.91, 0.09};
    Multinomial m(1, 2, probs);
    int nextAfterCategory = std::rand();
    std::cout << b.getValue(0) << " " << (next == r[before + 1]) << " "
              << m.getValue(0) << " " << (nextAfterCategory == r[before + 1]);
  });
  EXPECT_EQ(child.signal, 0);
  // The four fields are the binomial value, its one-number check, the category, and its one-number
  // check.
  EXPECT_EQ(child.out, "0 1 0 1");
}

TEST(Distributions, KnownValues) {
  // gamma is Γ, so gamma(5) = 4! = 24, gamma(1) = 1 and gamma(0.5) = √π.
  EXPECT_NEAR(gamma_ln(5.0), std::log(24.0), 1e-9);
  EXPECT_DOUBLE_EQ(Ondrel::gamma(5.0), 24.0);
  EXPECT_DOUBLE_EQ(Ondrel::gamma(1.0), 1.0);
  EXPECT_NEAR(Ondrel::gamma(0.5), std::sqrt(M_PI), 1e-9);
  EXPECT_NEAR(Ondrel::gamma(3.5), 3.323350970447843, 1e-9);
  // poz is the standard normal cumulative probability: 0.5 at 0 and about 0.975 at 1.96.
  EXPECT_NEAR(poz(0.0), 0.5, 1e-12);
  EXPECT_NEAR(poz(1.96), 0.975, 1e-4);
  EXPECT_NEAR(poz(-1.0), 0.158655, 1e-5);
  EXPECT_DOUBLE_EQ(ex(-21), 0.0);
  // pdfTestChiSquare gives the upper-tail probability. 3.841, 5.991 and 7.815 are the 5% points
  // for 1, 2 and 3 degrees of freedom, and at 0 the tail is 1.
  EXPECT_NEAR(pdfTestChiSquare(3.841, 1), 0.05, 1e-4);
  EXPECT_NEAR(pdfTestChiSquare(5.991, 2), 0.05, 1e-4);
  EXPECT_NEAR(pdfTestChiSquare(7.815, 3), 0.05, 1e-4);
  EXPECT_DOUBLE_EQ(pdfTestChiSquare(0, 3), 1.0);
  // gammai is the regularized lower incomplete gamma and gammq the upper, so P(1, 1) = 1 - e^-1
  // and Q(1, 3) = e^-3.
  EXPECT_NEAR(gammai(1.0, 1.0), 1 - std::exp(-1.0), 1e-6);
  EXPECT_NEAR(gammq(1.0, 3.0), std::exp(-3.0), 1e-6);
  // The chi-square density with 2 degrees of freedom is e^(-x/2) / 2, which is e^-1 / 2 at x = 2.
  EXPECT_NEAR(pdfChiSquare(2.0, 2), 0.5 * std::exp(-1.0), 1e-9);
  double observed[2] = {10, 20};
  double expected[2] = {15, 15};
  // (25/15 + 25/15) = 3.333 with one degree of freedom.
  EXPECT_NEAR(chiTest(observed, expected, 1), pdfTestChiSquare(10.0 / 3.0, 1), 1e-12);
  // gamma(0) throws OutOfBounds. The expected status 1 shows the child ends with 1 once
  // PrintMessage has written the text.
  auto r = OndrelTest::runInChild([] {
    try {
      Ondrel::gamma(0.0);
    } catch (OutOfBounds& e) {
      e.PrintMessage("gamma");
    }
  });
  EXPECT_EQ(r.out, "\nTrying to access position: 0 at gamma but there are only 0 positions [0:-1].\n");
  EXPECT_EQ(r.status, 1);
}
