// Fractions and probabilities.
//
// Every probability of the library is kept as a fraction of two reals, a
// count over a total, and only turned into one real when a score or a
// potential needs it.  Quotient<double> is that fraction: sums and
// differences over a common denominator, products and quotients that take
// the shortcuts below and otherwise reduce whole-number results by their
// greatest common divisor.  Prob is a fraction that must not exceed one: its
// constructors add prior counts and refuse a numerator above the denominator.
//
// Fraction arithmetic (this fraction a/b, the argument c/d):
//   sum, difference  (a +- c)/b when b == d, else (d*a +- b*c)/(b*d); never
//                    reduced, so 1/4 + 1/4 is 2/4;
//   product          a/d when b == c, else c/b when a == d (both as they
//                    stand), else (a*c)/(b*d) reduced;
//   quotient         0/0 when a and c are 0; a/b when the divisor is 1/1;
//                    an error when c is 0; a/c when d == b; else
//                    (a*d)/(b*c) reduced.
// Only fractions whose two parts are whole numbers from 1 to 4294967295 are
// ever reduced.
#ifndef ONDREL_PROBABILITY_QUOTIENT_H
#define ONDREL_PROBABILITY_QUOTIENT_H

#include <ostream>
#include <string>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/list.h"
#include "foundation/pointers.h"

namespace Ondrel {

template <class T>
class Quotient;

// A fraction of two reals.  0/0 counts as undefined.
template <>
class Quotient<double> {
 public:
  // The undefined fraction 0/0.
  Quotient() = default;
  // The fraction with the given parts, never simplified.
  Quotient(double numerator, double denominator)
      : numerator(numerator), denominator(denominator) {}

  double getNumerator() const { return numerator; }
  double getDenominator() const { return denominator; }

  Quotient operator+(const Quotient& other) const;
  Quotient operator-(const Quotient& other) const;
  Quotient operator*(const Quotient& other) const;
  // A zero divisor numerator with a non-zero dividend numerator writes
  // "\nError in Quotient::operator/ for <this>, and <other>, denominator is 0"
  // and ends the process.
  Quotient operator/(const Quotient& other) const;

  // Divides both parts by their greatest common divisor when both are whole
  // numbers from 1 to 4294967295; leaves the fraction alone otherwise.
  void simplify();
  // Greatest common divisor of two unsigned 32-bit numbers (Euclid): a when
  // b is 0.  Only the low 32 bits of each argument count.
  static unsigned long getMCD(unsigned long a, unsigned long b);

  // The value: exactly 1 when both parts are equal, else their quotient.  A
  // zero denominator (0/0 included) writes "\nError, not a number
  // (denominator is 0) in Quotient::convert():" and the fraction's text, and
  // ends the process.
  double convert() const;

  // Comparisons of the converted values (so each one ends the process on a
  // zero denominator).  There is no >= and no !=.
  bool operator>(const Quotient& other) const;
  bool operator<(const Quotient& other) const;
  bool operator<=(const Quotient& other) const;
  bool operator==(const Quotient& other) const;

  bool isUndefined() const { return numerator == 0 && denominator == 0; }

  // " (%0.4f, %0.4f)" of numerator and denominator.
  std::string print() const;

 protected:
  double numerator = 0;
  double denominator = 0;
};

// A fraction that does not exceed one.
class Prob : public Quotient<double> {
 public:
  // 0/0, the first value of every cell of a probability table.
  Prob() = default;
  // num/den with the prior counts added to each part.  A prior numerator
  // above the prior denominator writes "Error 1 in Prob()" and ends the
  // process.  A numerator still above the denominator afterwards is set to
  // the denominator when it exceeds it by less than 1e-11, and otherwise
  // throws NonProb("Prob(double num, double den, float alphaNumerator, float
  // alphaDenominator): prob is <num>--<den>") (five decimals each).
  Prob(double num, double den, float alphaNumerator, float alphaDenominator);
  // num/den with a fractional prior count q = p/r and a prior total x:
  // (p + r*num) / (r*(x + den)), unchanged when p and x are both 0.  p
  // different from x writes "error prob" and ends the process; a numerator
  // above the denominator (no tolerance) throws NonProb("Prob(double num,
  // double den, Prob alphaNumerator, float alphaDenominator)").
  Prob(double num, double den, const Quotient<double>& alphaNumerator,
       float alphaDenominator);

  // A value above the denominator writes "\nError in Prob::getNumerator,
  // non a Probability, num:<v>, den:<den>" and ends the process.
  void setNumerator(double v);
  // Adds a to the numerator and b to the denominator, unchecked.
  void addAlpha(float a, float b);
  // Numerator becomes q.num + q.den * numerator, denominator q.den * (x +
  // denominator); nothing changes when q.num and x are both 0.
  void addAlpha(const Quotient<double>& q, float x);

  // The fraction operations, each result checked as Prob(num, den, 0, 0).
  Prob operator+(const Prob& other) const;
  Prob operator-(const Prob& other) const;
  Prob operator*(const Prob& other) const;
  // A trial result a*d / b*c whose numerator, cut toward zero, is greater
  // than its denominator cut the same way writes "\nError in
  // Prob::operator/, non a Probability ..." and ends the process; otherwise
  // the fraction quotient, checked as Prob(num, den, 0, 0).
  Prob operator/(const Prob& other) const;
};

// Writes the fraction's print() text.
std::ostream& operator<<(std::ostream& out, const Quotient<double>& q);

// The fraction's print() text: " (%0.4f, %0.4f)".
std::string print(const Quotient<double>& q);

// A lower and an upper probability: first is the lower bound, second the
// upper one.
class ProbabilityInterval : public Pair<Prob> {
 public:
  // A lower bound greater than the upper one (by converted values) writes
  // "\nError, not a probability interval" and ends the process.
  ProbabilityInterval(const Prob& lower, const Prob& upper);
  ProbabilityInterval(const ProbabilityInterval& source) = default;
  ProbabilityInterval& operator=(const ProbabilityInterval& source) = default;
};

// An owning list of probability intervals with the operations that raise
// the lower bounds towards a distribution of maximal entropy.  A flag list
// holds one integer per interval; -1 marks an interval whose bounds are
// fixed.
class ProbabilityIntervals : public Container<ProbabilityInterval, ListOfPointers> {
 public:
  explicit ProbabilityIntervals(char separator = ',')
      : Container<ProbabilityInterval, ListOfPointers>(separator) {}

  // a when a <= b, else b.
  static Prob min(const Prob& a, const Prob& b);
  // a when it is <= both others; else b when it is <= both others; else c.
  static Prob min(const Prob& a, const Prob& b, const Prob& c);

  // The sum of the converted lower bounds.
  static double sumLower(ListOfPointers<ProbabilityInterval>* intervals);
  // The position of the smallest lower bound among the intervals not
  // flagged -1 (compared with <= against a running minimum that starts at
  // 1.0, so the last of equal bounds wins); 0 when none qualifies.
  static int minLower(ListOfPointers<ProbabilityInterval>* intervals,
                      list<int>* flags);
  // The same search skipping position m; -1 when none qualifies.
  static int secondMinLower(ListOfPointers<ProbabilityInterval>* intervals,
                            int m, list<int>* flags);
  // The number of intervals not flagged -1 whose lower bound equals the
  // lower bound at minLower.
  static int totalMin(ListOfPointers<ProbabilityInterval>* intervals,
                      list<int>* flags);

  // A new list (the caller frees it): a copy of this one whose lower bounds
  // are raised, one interval per step, until they sum to 1 or more, or until
  // no interval can be raised any further.
  ProbabilityIntervals* getMaxEntropy();
};

}  // namespace Ondrel

#endif
