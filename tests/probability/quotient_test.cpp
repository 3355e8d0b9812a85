/*
 * Checks the fraction type Quotient and Prob, which expectParts also accepts as a Quotient. The
 * tests cover which results are reduced by the greatest common divisor and which keep their parts
 * as formed, then the interval pair and the list searches built on Prob. Results are compared part
 * by part, so 2/4 and 1/2 count as different, while the comparison operators compare values. Prob
 * errors that throw are caught and matched on the exception's name. Calls that end the program are
 * matched on their printed message, and the reversed interval also on its exit status.
 */
#include "probability/quotient.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "support/child.h"

namespace {

using Ondrel::Prob;
using Ondrel::ProbabilityInterval;
using Ondrel::ProbabilityIntervals;
using OndrelTest::expectExits;
using OndrelTest::runInChild;
using Q = Ondrel::Quotient<double>;

// Both parts exactly as expected.
void expectParts(const Q& q, double num, double den) {
  EXPECT_EQ(q.getNumerator(), num);
  EXPECT_EQ(q.getDenominator(), den);
}

// One case for a binary operation, shared by the product and division tables. The field what
// labels failures through SCOPED_TRACE.
struct FractionCase {
  const char* what;
  double a, b, c, d;      // a/b with c/d
  double num, den;        // expected result
};

// ---------------------------------------------------------------------------
// Quotient arithmetic: which results are reduced and which stay as formed.

TEST(Quotient, ProductTakesShortcutsAndReducesOnlyWholeParts) {
  // The general rule 6*1 / 4*1 gives 6/4, reduced by 2 to 3/2. The b == c shortcut gives a/d
  // directly, so 4/6 * 6/8 stays 4/8. The largest reducible part 4294967295 and 5 share the
  // divisor 5, giving 858993459/1.
  const std::vector<FractionCase> cases = {
      {"general rule, reduced", 6, 4, 1, 1, 3, 2},
      {"b == c shortcut, as it stands", 2, 3, 3, 5, 2, 5},
      {"b == c shortcut is not reduced", 4, 6, 6, 8, 4, 8},
      {"a == d shortcut, as it stands", 3, 8, 5, 3, 5, 8},
      {"a part not whole", 0.5, 1, 3, 4, 1.5, 4},
      {"negative parts are never reduced", -2, 4, 1, 3, -2, 12},
      {"largest reducible part", 4294967295.0, 5, 1, 1, 858993459, 1},
      {"a part of 2^32 is not reduced", 4294967296.0, 2, 1, 1, 4294967296.0, 2},
      {"a zero part is not reduced", 0, 5, 2, 7, 0, 35},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // SCOPED_TRACE tags any failing expectation with the case text.
    expectParts(Q(k.a, k.b) * Q(k.c, k.d), k.num, k.den);
  }
}

TEST(Quotient, DivisionFollowsItsRules) {
  // Equal denominators give a/c: 2/4 over 1/4 is 2/1, and 4/6 over 2/6 stays 4/2. Otherwise the
  // result is a*d over b*c: 1/3 over 2/5 is 5/6, and 6/4 over 3/5 is 30/12, reduced to 5/2.
  const std::vector<FractionCase> cases = {
      {"equal denominators, not reduced", 2, 4, 1, 4, 2, 1},
      {"equal denominators keep common factors", 4, 6, 2, 6, 4, 2},
      {"general rule", 1, 3, 2, 5, 5, 6},
      {"general rule, reduced", 6, 4, 3, 5, 5, 2},
      {"divisor 1/1 keeps the dividend", 7, 3, 1, 1, 7, 3},
      {"divisor 1/1 keeps an unreduced dividend", 4, 8, 1, 1, 4, 8},
      {"both numerators zero", 0, 3, 0, 5, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    expectParts(Q(k.a, k.b) / Q(k.c, k.d), k.num, k.den);
  }
}

TEST(Quotient, SumsAndDifferencesAreNeverReduced) {
  // Equal denominators combine only the numerators. Different ones cross-multiply: 1/3 + 1/6 is (6
  // + 3)/18 = 9/18.
  expectParts(Q(1, 4) + Q(1, 4), 2, 4);
  expectParts(Q(1, 3) + Q(1, 6), 9, 18);
  expectParts(Q(3, 4) - Q(1, 4), 2, 4);
  expectParts(Q(1, 2) - Q(1, 3), 1, 6);
}

TEST(Quotient, SimplifyAndGreatestCommonDivisor) {
  // A divisor with 0 is the other number, in either order.
  EXPECT_EQ(Q::getMCD(12, 18), 6u);
  EXPECT_EQ(Q::getMCD(5, 0), 5u);
  EXPECT_EQ(Q::getMCD(0, 5), 5u);
  // Only the low 32 bits count: 2^32 + 6 is taken as 6.
  EXPECT_EQ(Q::getMCD(4294967302ul, 4), 2u);

  Q q(12, 18);
  // simplify divides 12 and 18 by their divisor 6. A part that is not whole leaves the pair
  // untouched.
  q.simplify();
  expectParts(q, 2, 3);
  Q notWhole(1.5, 3);
  notWhole.simplify();
  expectParts(notWhole, 1.5, 3);
}

TEST(Quotient, ConvertComparesAndPrints) {
  EXPECT_EQ(Q(2, 2).convert(), 1.0);
  EXPECT_EQ(Q(1, 4).convert(), 0.25);
  EXPECT_TRUE(Q(1, 3) < Q(1, 2));
  EXPECT_TRUE(Q(1, 2) > Q(1, 3));
  // Equality compares values, so 2/4 equals 1/2 even though their parts differ.
  EXPECT_TRUE(Q(2, 4) == Q(1, 2));
  EXPECT_TRUE(Q(2, 4) <= Q(1, 2));
  EXPECT_FALSE(Q(2, 3) <= Q(1, 2));
  // 0/0 is undefined, but 0/3 is not.
  EXPECT_TRUE(Q(0, 0).isUndefined());
  EXPECT_FALSE(Q(0, 3).isUndefined());
  // Each part is printed with four decimals, after a leading space.
  EXPECT_EQ(Q(1, 3).print(), " (1.0000, 3.0000)");
}

TEST(Quotient, ZeroDenominatorsEndTheProgram) {
  // convert and the comparisons end on a zero denominator. Division ends when its result
  // denominator b*c is 0, as in 3 * 0 for 1/3 divided by 0/5.
  expectExits({
      {"convert 3/0", [] { Q(3, 0).convert(); },
       "\nError, not a number (denominator is 0) in Quotient::convert(): (3.0000, 0.0000)\n"},
      {"convert 0/0", [] { Q(0, 0).convert(); },
       "\nError, not a number (denominator is 0) in Quotient::convert(): (0.0000, 0.0000)\n"},
      {"comparison with 1/0", [] { (void)(Q(1, 2) < Q(1, 0)); },
       "\nError, not a number (denominator is 0) in Quotient::convert(): (1.0000, 0.0000)\n"},
      {"division by 0/5", [] { Q(1, 3) / Q(0, 5); },
       "\nError in Quotient::operator/ for  (1.0000, 3.0000) and  (0.0000, 5.0000), "
       "denominator is 0\n"},
  });
}

// ---------------------------------------------------------------------------
// Prob.

TEST(Prob, ConstructorsAddPriorCounts) {
  // Prior counts add to each part: (3 + 1)/(10 + 4) = 4/14.
  expectParts(Prob(3, 10, 1, 4), 4, 14);
  expectParts(Prob(1 + 5e-12, 1, 0, 0), 1, 1);    // within the tolerance
  expectParts(Prob(-1, 3, 0, 0), -1, 3);          // negative parts pass
  expectParts(Prob(-5, -3, 0, 0), -5, -3);
  // Same rule as the table prior below, with weight 1 over 4 cells: (4*3 + 1)/(4*(10 + 1)) =
  // 13/44.
  expectParts(Prob(3, 10, Q(1, 4), 1), 13, 44);
  expectParts(Prob(3, 10, Q(0, 4), 0), 3, 10);    // no prior at all
  // A table prior: weight A = 2 over s = 4 cells keeps (s n + A) / (s (N + A)).
  expectParts(Prob(1, 3, Q(2, 4), 2), 6, 20);
  // The default Prob is 0/0.
  expectParts(Prob(), 0, 0);
}

TEST(Prob, NumeratorAboveDenominatorThrows) {
  try {
    // 1.1 over 1 is beyond the tolerance, so NonProb is thrown, and its name carries both parts.
    Prob(1.1, 1, 0, 0);
    ADD_FAILURE() << "no NonProb";
  } catch (const Ondrel::NonProb& e) {
    EXPECT_EQ(e.name(),
              "Prob(double num, double den, float alphaNumerator, float alphaDenominator): "
              "prob is 1.10000--1.00000");
  }
  // The prior-fraction constructor has no tolerance.
  try {
    Prob(1 + 5e-12, 1, Q(0, 1), 0);
    ADD_FAILURE() << "no NonProb";
  } catch (const Ondrel::NonProb& e) {
    EXPECT_EQ(e.name(),
              "Prob(double num, double den, Prob alphaNumerator, float alphaDenominator)");
  }
  // (4*12 + 1)/(4*(10 + 1)) = 49/44, which is above one.
  EXPECT_THROW(Prob(12, 10, Q(1, 4), 1), Ondrel::NonProb);   // 49/44
}

TEST(Prob, ArithmeticChecksEveryResult) {
  // Each result is checked as a new Prob. 2/3 * 3/5 takes the b == c shortcut to 2/5, and 1/4
  // divided by 1/2 gives 2/4, reduced to 1/2.
  expectParts(Prob(1, 4, 0, 0) + Prob(1, 4, 0, 0), 2, 4);
  expectParts(Prob(1, 2, 0, 0) - Prob(1, 3, 0, 0), 1, 6);
  expectParts(Prob(2, 3, 0, 0) * Prob(3, 5, 0, 0), 2, 5);
  expectParts(Prob(1, 4, 0, 0) / Prob(1, 2, 0, 0), 1, 2);
  try {
    // 3/4 + 1/2 cross-multiplies to (6 + 4)/8 = 10/8, so the sum throws.
    Prob(3, 4, 0, 0) + Prob(1, 2, 0, 0);
    ADD_FAILURE() << "no NonProb";
  } catch (const Ondrel::NonProb& e) {
    EXPECT_EQ(e.name(),
              "Prob(double num, double den, float alphaNumerator, float alphaDenominator): "
              "prob is 10.00000--8.00000");
  }
  // 0.15/0.1 passes the whole-number test, the fraction rule gives 0.3/0.2.
  try {
    Prob(0.3, 0.5, 0, 0) / Prob(0.2, 0.5, 0, 0);
    ADD_FAILURE() << "no NonProb";
  } catch (const Ondrel::NonProb& e) {
    EXPECT_EQ(e.name(),
              "Prob(double num, double den, float alphaNumerator, float alphaDenominator): "
              "prob is 0.30000--0.20000");
  }
}

TEST(Prob, SettersAndPriorAdditions) {
  Prob p(1, 4, 0, 0);
  // setNumerator checks the new value against the denominator, as an exiting case below shows; 3
  // over 4 passes.
  p.setNumerator(3);
  expectParts(p, 3, 4);
  // 5 is added to the numerator and 1 to the denominator: 3+5 over 4+1.
  p.addAlpha(5.0f, 1.0f);   // unchecked
  expectParts(p, 8, 5);
  Prob q(3, 10, 0, 0);
  q.addAlpha(Q(0, 7), 0.0f);   // nothing to add
  expectParts(q, 3, 10);
  // A fraction prior follows the table rule: (2*3 + 1)/(2*(10 + 1)) = 7/22.
  q.addAlpha(Q(1, 2), 1.0f);
  expectParts(q, 7, 22);
}

TEST(Prob, TextForms) {
  Prob p(1, 3, 0, 0);
  // tos, print and the stream operator all produce the same text as Quotient's print.
  EXPECT_EQ(Ondrel::tos<Prob>(p), " (1.0000, 3.0000)");
  EXPECT_EQ(Ondrel::print(p), " (1.0000, 3.0000)");
  std::ostringstream os;
  os << p << "|";
  EXPECT_EQ(os.str(), " (1.0000, 3.0000)|");
}

TEST(Prob, MessagesThatEndTheProgram) {
  // Dividing 3/4 by 1/2 gives a whole 6/4, which ends the program instead of throwing. Dividing
  // 0.1/1 by 0/1 fails the zero check of the Quotient division instead.
  expectExits({
      {"prior numerator above prior denominator", [] { Prob(1, 2, 3, 2); },
       "Error 1 in Prob()\n"},
      {"prior fraction numerator differs from prior total", [] { Prob(3, 10, Q(1, 4), 2); },
       "error prob\n"},
      {"numerator set above the denominator",
       [] { Prob(1, 2, 0, 0).setNumerator(3); },
       "\nError in Prob::getNumerator, non a Probability, num:3, den:2\n"},
      {"division with a whole numerator above the denominator",
       [] { Prob(3, 4, 0, 0) / Prob(1, 2, 0, 0); },
       "\nError in Prob::operator/, non a Probability  (3.0000, 4.0000) divided by  "
       "(1.0000, 2.0000) gives result  (6.0000, 4.0000) which has numerator 6 larger than "
       "denominator 4\n"},
      {"division by a zero probability that escapes the whole-number test",
       [] { Prob(0.1, 1, 0, 0) / Prob(0, 1, 0, 0); },
       "\nError in Quotient::operator/ for  (0.1000, 1.0000) and  (0.0000, 1.0000), "
       "denominator is 0\n"},
  });
}

// ---------------------------------------------------------------------------
// Probability intervals.

TEST(ProbabilityInterval, BoundsAndOrdering) {
  // Both bounds of the point interval are 0.2 in value, yet each keeps its own parts.
  ProbabilityInterval point(Prob(1, 5, 0, 0), Prob(2, 10, 0, 0));
  EXPECT_EQ(point.first.getNumerator(), 1);
  EXPECT_EQ(point.second.getDenominator(), 10);

  ProbabilityInterval low(Prob(2, 10, 0, 0), Prob(4, 10, 0, 0));
  ProbabilityInterval high(Prob(3, 10, 0, 0), Prob(5, 10, 0, 0));
  ProbabilityInterval wide(Prob(2, 10, 0, 0), Prob(6, 10, 0, 0));
  // In these cases, ordering holds only when both bounds compare the same way. wide starts below
  // high but ends above it, so neither < nor > holds.
  EXPECT_TRUE(low < high);
  EXPECT_TRUE(high > low);
  EXPECT_FALSE(wide < high);
  EXPECT_FALSE(wide > high);

  // A lower bound above the upper bound ends the program with status 1.
  auto r = runInChild([] { ProbabilityInterval(Prob(5, 10, 0, 0), Prob(4, 10, 0, 0)); });
  EXPECT_EQ(r.out, "\nError, not a probability interval\n");
  EXPECT_EQ(r.status, 1);
}

TEST(ProbabilityIntervals, SearchesOverLowerBounds) {
  ProbabilityIntervals l;
  ProbabilityInterval a(Prob(1, 10, 0, 0), Prob(5, 10, 0, 0));
  ProbabilityInterval b(Prob(3, 10, 0, 0), Prob(5, 10, 0, 0));
  l.insertElement(&a);
  l.insertElement(&b);
  l.insertElement(&a);
  Ondrel::list<int> flags(3, ',');
  // The lower bounds are 0.1, 0.3 and 0.1, which sum to 0.5.
  EXPECT_DOUBLE_EQ(ProbabilityIntervals::sumLower(&l), 0.5);
  EXPECT_EQ(ProbabilityIntervals::minLower(&l, &flags), 2);   // last of equals
  // The second minimum leaves out position 2 and finds the equal bound at 0.
  EXPECT_EQ(ProbabilityIntervals::secondMinLower(&l, 2, &flags), 0);
  EXPECT_EQ(ProbabilityIntervals::totalMin(&l, &flags), 2);
  flags.changeElementAtPos(-1, 0);
  flags.changeElementAtPos(-1, 2);
  EXPECT_EQ(ProbabilityIntervals::minLower(&l, &flags), 1);
  // With 0 and 2 flagged -1, only position 1 is left, so there is no second minimum.
  EXPECT_EQ(ProbabilityIntervals::secondMinLower(&l, 1, &flags), -1);
  flags.changeElementAtPos(-1, 1);
  // With every position flagged, minLower gives 0.
  EXPECT_EQ(ProbabilityIntervals::minLower(&l, &flags), 0);

  // On a tie in value, the first argument's parts 1/2 are returned.
  expectParts(ProbabilityIntervals::min(Prob(1, 2, 0, 0), Prob(2, 4, 0, 0)), 1, 2);
  expectParts(ProbabilityIntervals::min(Prob(1, 2, 0, 0), Prob(1, 3, 0, 0), Prob(1, 3, 0, 0)),
              1, 3);
}

TEST(ProbabilityIntervals, MaxEntropyRaisesLowerBounds) {
  ProbabilityIntervals l;
  ProbabilityInterval open(Prob(0, 1, 0, 0), Prob(1, 1, 0, 0));
  ProbabilityInterval capped(Prob(0, 1, 0, 0), Prob(1, 5, 0, 0));
  l.insertElement(&open);
  l.insertElement(&open);
  // Two open intervals have their lower bounds raised evenly to 1/2 each. The caller deletes the
  // returned list.
  ProbabilityIntervals* even = l.getMaxEntropy();
  ASSERT_EQ(even->GetSize(), 2);
  expectParts(even->GetElement(0)->first, 1, 2);
  expectParts(even->GetElement(1)->first, 1, 2);
  delete even;

  ProbabilityIntervals m;
  m.insertElement(&capped);
  m.insertElement(&open);
  // The capped interval can rise only to its upper bound 0.2, so the remaining 0.8 goes to the
  // open one.
  ProbabilityIntervals* raised = m.getMaxEntropy();
  EXPECT_DOUBLE_EQ(raised->GetElement(0)->first.convert(), 0.2);
  EXPECT_NEAR(raised->GetElement(1)->first.convert(), 0.8, 1e-12);
  delete raised;
  // The source list is left as it was.
  expectParts(m.GetElement(1)->first, 0, 1);

  // Upper bounds summing below one: the raising stops when nothing moves.
  ProbabilityIntervals n;
  n.insertElement(&capped);
  n.insertElement(&capped);
  // Both bounds stop at their cap 0.2, so the lower bounds total 0.4, still below one.
  ProbabilityIntervals* stuck = n.getMaxEntropy();
  EXPECT_DOUBLE_EQ(stuck->GetElement(0)->first.convert(), 0.2);
  EXPECT_DOUBLE_EQ(stuck->GetElement(1)->first.convert(), 0.2);
  delete stuck;
}

}  // namespace
