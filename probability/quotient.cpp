/*
 * Implements fraction arithmetic on two doubles, the probability checks layered on it, and the
 * raising of interval lower bounds towards a maximal-entropy distribution. Prob's operators
 * compute with the Quotient base operators and then rebuild the result as Prob(num, den, 0, 0), so
 * every result passes the same not-above-one check as a new probability. Comparisons, sums and
 * interval checks all go through convert(), so a zero denominator reaching any of them ends the
 * process. getMaxEntropy repeatedly calls sumLower, minLower, secondMinLower and totalMin. These
 * share one flag list, and once an interval is flagged -1 it stays excluded.
 */
#include "probability/quotient.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "foundation/numbers.h"

namespace Ondrel {

namespace {

// The text of printf with one format and two reals, of any length.
std::string format2(const char* fmt, double a, double b) {
  // A first call with a null buffer and size 0 only measures the text. The buffer gets one extra
  // byte for the terminator that snprintf writes, and resize then drops it, so any length fits.
  int n = std::snprintf(nullptr, 0, fmt, a, b);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(&s[0], s.size(), fmt, a, b);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// The part as reduction sees it: its ceiling cut to a 64-bit integer and
// then to its low 32 bits; 0 when the ceiling lies outside the 64-bit range
// (or is not a number), as the processor's conversion gives there.
std::uint32_t reducedPart(double x) {
  double c = std::ceil(x);
  // Both ends are plus and minus 2 to the 63rd, the range of a 64-bit signed integer. A NaN fails
  // both comparisons and also yields 0.
  if (!(c >= -9223372036854775808.0 && c < 9223372036854775808.0)) return 0;
  return static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(static_cast<std::int64_t>(c)));
}

}  // namespace

// --- Quotient<double> --------------------------------------------------------

Quotient<double> Quotient<double>::operator+(const Quotient& other) const {
  const double a = numerator, b = denominator;
  const double c = other.numerator, d = other.denominator;
  // Equal denominators are kept as they are and the sum is not reduced. For example, 1/4 + 1/4
  // gives 2/4.
  if (b == d) return Quotient(a + c, b);
  return Quotient(d * a + b * c, b * d);
}

Quotient<double> Quotient<double>::operator-(const Quotient& other) const {
  const double a = numerator, b = denominator;
  const double c = other.numerator, d = other.denominator;
  if (b == d) return Quotient(a - c, b);
  return Quotient(d * a - b * c, b * d);
}

Quotient<double> Quotient<double>::operator*(const Quotient& other) const {
  const double a = numerator, b = denominator;
  const double c = other.numerator, d = other.denominator;
  // Cross-cancellation shortcut: 2/3 * 3/5 gives 2/5 directly. The result is not reduced.
  if (b == c) return Quotient(a, d);
  // The mirror case: 2/3 * 5/2 gives 5/3, also unreduced.
  if (a == d) return Quotient(c, b);
  Quotient r(a * c, b * d);
  r.simplify();
  return r;
}

Quotient<double> Quotient<double>::operator/(const Quotient& other) const {
  const double a = numerator, b = denominator;
  const double c = other.numerator, d = other.denominator;
  // Both numerators zero is tested before the zero-divisor check, so 0/x divided by 0/y gives the
  // undefined 0/0 instead of an error.
  if (a == 0 && c == 0) return Quotient(0, 0);
  if (c == 1 && d == 1) return *this;
  if (c == 0) {
    std::cout << "\nError in Quotient::operator/ for " << print() << " and "
              << other.print() << ", denominator is 0";
    end();
  }
  // A shared denominator cancels: (1/4) / (3/4) gives 1/3.
  if (d == b) return Quotient(a, c);
  Quotient r(a * d, b * c);
  r.simplify();
  return r;
}

void Quotient<double>::simplify() {
  // Take 6/8 as an example: both parts map to 6 and 8, the divisor is 2, and the result is 3/4. A
  // negative part maps to a large unsigned value that no longer equals it, so the check below
  // skips it.
  std::uint32_t n = reducedPart(numerator);
  std::uint32_t d = reducedPart(denominator);
  if (n == 0 || d == 0) return;
  // The parts must equal their 32-bit images exactly. For example, 2.5/5 maps its numerator to 3,
  // which differs from 2.5, so it stays 2.5/5.
  if (static_cast<double>(n) != numerator ||
      static_cast<double>(d) != denominator)
    return;
  double mcd = static_cast<double>(getMCD(n, d));
  numerator = numerator / mcd;
  denominator = denominator / mcd;
}

unsigned long Quotient<double>::getMCD(unsigned long a, unsigned long b) {
  // Euclid's remainder loop on the low 32 bits. For example, getMCD(12, 18) runs 12,18 then 18,12,
  // then 12,6, then 6,0 and returns 6.
  std::uint32_t x = static_cast<std::uint32_t>(a);
  std::uint32_t y = static_cast<std::uint32_t>(b);
  while (y != 0) {
    std::uint32_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}

double Quotient<double>::convert() const {
  if (denominator == 0) {
    std::cout << "\nError, not a number (denominator is 0) in "
                 "Quotient::convert():"
              << print();
    end();
  }
  // Equal parts return exactly 1. This also covers two equal infinities, whose plain division
  // would give NaN.
  if (numerator == denominator) return 1.0;
  return numerator / denominator;
}

bool Quotient<double>::operator>(const Quotient& other) const {
  return convert() > other.convert();
}

bool Quotient<double>::operator<(const Quotient& other) const {
  return convert() < other.convert();
}

bool Quotient<double>::operator<=(const Quotient& other) const {
  return convert() <= other.convert();
}

bool Quotient<double>::operator==(const Quotient& other) const {
  return convert() == other.convert();
}

std::string Quotient<double>::print() const {
  return format2(" (%0.4f, %0.4f)", numerator, denominator);
}

std::ostream& operator<<(std::ostream& out, const Quotient<double>& q) {
  return out << q.print();
}

std::string print(const Quotient<double>& q) { return q.print(); }

// --- Prob --------------------------------------------------------------------

Prob::Prob(double num, double den, float alphaNumerator,
           float alphaDenominator)
    : Quotient<double>(num, den) {
  // The prior counts are checked before they are added. The check compares the two priors alone,
  // not the final fraction.
  if (alphaNumerator > alphaDenominator) {
    std::cout << "Error 1 in Prob()";
    end();
  }
  addAlpha(alphaNumerator, alphaDenominator);
  // The 1e-11 tolerance absorbs rounding overshoot, such as a numerator that is one last bit above
  // its denominator after a sum, by setting the numerator equal to the denominator.
  if (numerator > denominator) {
    if (numerator - denominator < 1e-11) {
      numerator = denominator;
    } else {
      throw NonProb(
          "Prob(double num, double den, float alphaNumerator, float "
          "alphaDenominator): prob is " +
          tos<double>(numerator) + "--" + tos<double>(denominator));
    }
  }
}

Prob::Prob(double num, double den, const Quotient<double>& alphaNumerator,
           float alphaDenominator)
    : Quotient<double>(num, den) {
  // Here the prior is added before its check, and the final test has no rounding tolerance.
  addAlpha(alphaNumerator, alphaDenominator);
  if (alphaNumerator.getNumerator() != alphaDenominator) {
    std::cout << "error prob";
    end();
  }
  if (numerator > denominator)
    throw NonProb(
        "Prob(double num, double den, Prob alphaNumerator, float "
        "alphaDenominator)");
}

void Prob::setNumerator(double v) {
  if (v > denominator) {
    std::cout << "\nError in Prob::getNumerator, non a Probability, num:" << v
              << ", den:" << denominator;
    end();
  }
  numerator = v;
}

void Prob::addAlpha(float a, float b) {
  numerator = numerator + a;
  denominator = denominator + b;
}

// Worked example: q = 1/2, x = 1 and the fraction 3/4. The numerator becomes 1 + 2*3 = 7 and the
// denominator becomes 2*(1 + 4) = 10, that is, (3 + 1/2)/(4 + 1).
void Prob::addAlpha(const Quotient<double>& q, float x) {
  if (q.getNumerator() == 0 && x == 0) return;
  numerator = q.getNumerator() + q.getDenominator() * numerator;
  denominator = q.getDenominator() * (x + denominator);
}

Prob Prob::operator+(const Prob& other) const {
  // The result is rebuilt as a Prob with zero priors, so a sum above one throws NonProb unless it
  // exceeds one by less than 1e-11.
  Quotient<double> r = Quotient<double>::operator+(other);
  return Prob(r.getNumerator(), r.getDenominator(), 0, 0);
}

Prob Prob::operator-(const Prob& other) const {
  Quotient<double> r = Quotient<double>::operator-(other);
  return Prob(r.getNumerator(), r.getDenominator(), 0, 0);
}

Prob Prob::operator*(const Prob& other) const {
  Quotient<double> r = Quotient<double>::operator*(other);
  return Prob(r.getNumerator(), r.getDenominator(), 0, 0);
}

Prob Prob::operator/(const Prob& other) const {
  // The trial is the unreduced quotient a*d over b*c. The check truncates both parts, so 1.5/1.2
  // (truncated to 1 and 1) passes.
  Quotient<double> trial(numerator * other.denominator,
                         denominator * other.numerator);
  if (std::trunc(trial.getNumerator()) > std::trunc(trial.getDenominator())) {
    std::cout << "\nError in Prob::operator/, non a Probability " << print()
              << " divided by " << other.print() << " gives result "
              << trial.print() << " which has numerator "
              << trial.getNumerator() << " larger than denominator "
              << trial.getDenominator();
    end();
  }
  // The actual quotient may take the base class shortcuts, and it is then checked again as a Prob.
  Quotient<double> q = Quotient<double>::operator/(other);
  return Prob(q.getNumerator(), q.getDenominator(), 0, 0);
}

}  // namespace Ondrel

namespace Ondrel {

// --- ProbabilityInterval -----------------------------------------------------

ProbabilityInterval::ProbabilityInterval(const Prob& lower, const Prob& upper)
    : Pair<Prob>(Prob(0, 0, 0, 0), Prob(0, 0, 0, 0)) {
  // The base is built from two 0/0 placeholders and then assigned. The comparison goes through
  // convert, so a bound with a zero denominator ends the process here.
  first = lower;
  second = upper;
  if (first > second) {
    std::cout << "\nError, not a probability interval";
    end();
  }
}

// --- ProbabilityIntervals ----------------------------------------------------

Prob ProbabilityIntervals::min(const Prob& a, const Prob& b) {
  // On a tie a is returned.
  return a <= b ? a : b;
}

Prob ProbabilityIntervals::min(const Prob& a, const Prob& b, const Prob& c) {
  if (a <= b && a <= c) return a;
  if (b <= a && b <= c) return b;
  return c;
}

double ProbabilityIntervals::sumLower(
    ListOfPointers<ProbabilityInterval>* intervals) {
  double sum = 0;
  for (auto* n = intervals->GetFirst(); n != nullptr; n = n->next)
    sum = sum + n->element->first.convert();
  return sum;
}

namespace {

// The position of the smallest lower bound among the intervals not flagged
// -1, skipping position skip; `none` when no interval qualifies.
int smallestLower(ListOfPointers<ProbabilityInterval>* intervals,
                  list<int>* flags, int skip, int none) {
  // The minimum starts at 1.0, so a lower bound above 1 is never chosen. The <= makes the last of
  // equal bounds win: for lower bounds 0.2, 0.1, 0.1 the result is 2.
  int result = none;
  double minimum = 1.0;
  auto* f = flags->GetFirst();
  int i = 0;
  // The walk stops at the end of the shorter of the two lists.
  for (auto* n = intervals->GetFirst(); n != nullptr && f != nullptr;
       n = n->next, f = f->next, ++i) {
    if (i == skip || f->element == -1) continue;
    double lower = n->element->first.convert();
    if (lower <= minimum) {
      minimum = lower;
      result = i;
    }
  }
  return result;
}

}  // namespace

int ProbabilityIntervals::minLower(
    ListOfPointers<ProbabilityInterval>* intervals, list<int>* flags) {
  return smallestLower(intervals, flags, -1, 0);
}

int ProbabilityIntervals::secondMinLower(
    ListOfPointers<ProbabilityInterval>* intervals, int m, list<int>* flags) {
  return smallestLower(intervals, flags, m, -1);
}

int ProbabilityIntervals::totalMin(
    ListOfPointers<ProbabilityInterval>* intervals, list<int>* flags) {
  // When no interval qualifies, minLower falls back to position 0, and that interval's bound is
  // used for the count.
  Prob lowest = intervals->GetElement(minLower(intervals, flags))->first;
  int total = 0;
  auto* f = flags->GetFirst();
  for (auto* n = intervals->GetFirst(); n != nullptr && f != nullptr;
       n = n->next, f = f->next)
    if (f->element != -1 && n->element->first == lowest) ++total;
  return total;
}

ProbabilityIntervals* ProbabilityIntervals::getMaxEntropy() {
  auto* result = new ProbabilityIntervals(this->separator);
  for (auto* n = this->GetFirst(); n != nullptr; n = n->next)
    result->insertElement(n->element);
  list<int> flags(result->GetSize(), ',');
  while (true) {
    double sum = sumLower(result);
    if (sum >= 1) break;
    auto* f = flags.GetFirst();
    bool anyFree = false;
    for (auto* n = result->GetFirst(); n != nullptr; n = n->next, f = f->next) {
      // An interval whose bounds have met can rise no further, so its flag is set to -1 and stays
      // there.
      if (n->element->first == n->element->second) f->element = -1;
      if (f->element != -1) anyFree = true;
    }
    // Every bound fixed: nothing can be raised any more.
    if (!anyFree) break;
    int m = minLower(result, &flags);
    int s = secondMinLower(result, m, &flags);
    int t = totalMin(result, &flags);
    // The room left below one is split evenly among the t tied smallest bounds.
    Prob share(1 - sum, t, 0, 0);
    ProbabilityInterval* at = result->GetElement(m);
    Prob room = at->second - at->first;
    // The step is the smallest of the interval's room, its share, and the gap to the next smallest
    // bound. Worked example: lower bounds 0.1, 0.2, 0.3, all with upper bound 0.5, give sum 0.6
    // and t = 1. The step is min(0.4, 0.1, 0.4) = 0.1, so position 0 rises to 0.2. In the next
    // round the sum is 0.7 and position 1 is the minimum, with its tie at position 0. The step is
    // then min(0.3, 0.15) = 0.15.
    Prob d = (s == -1 || result->GetElement(s)->first == at->first)
                 ? min(room, share)
                 : min(room, result->GetElement(s)->first - at->first, share);
    // A step that raises nothing would repeat for ever.
    if (!(d.convert() > 0)) break;
    *at = ProbabilityInterval(at->first + d, at->second);
  }
  return result;
}

}  // namespace Ondrel
