// Allele tables of SNP genotype attributes and the two-locus table.
//
// A SNP attribute has exactly 3 values, coded 0 for the heterozygote, 1 for
// the homozygote of the first allele and 2 for the homozygote of the second
// allele.  The linkage-disequilibrium scores count alleles, not genotypes:
// one marker gives a table over its two alleles, two markers a table over
// their four haplotypes (first, first), (first, second), (second, first),
// (second, second), the first coordinate being the first marker's allele.
// The phase of a double heterozygote is not observed, so the haplotype
// frequencies of two markers are estimated by expectation-maximisation
// (Table2x2::EstimateMLE).  The sample size of an allele table is twice the
// number of rows counted.
#ifndef ONDREL_PROBABILITY_ALLELE_H
#define ONDREL_PROBABILITY_ALLELE_H

#include <utility>
#include <vector>

#include "data/codes.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "probability/cpt.h"
#include "probability/varstable.h"

namespace Ondrel {

class AlleleProbabilityTable : public VarsTable<Prob> {
 public:
  // From the rows of codes, the variables (one or two positions), their
  // numbers of values, the schema, a prior list (not read; every caller
  // passes none) and the prior weight A.  Every number of values must be 3,
  // else BadFormat("AlleleProbabilityTable::AlleleProbabilityTable,
  // dimension is <n>") is thrown; more than two variables throw
  // BadFormat("AlleleProbabilityTable::AlleleProbabilityTable, size is
  // <n>").  With c(g) the genotype counts over the complete rows (g = 3 g1 +
  // g2 for two markers) and N their number, every cell starts at A over the
  // number of cells and:
  //   one marker:  cell 0 += 2 c(1) + c(0), cell 1 += 2 c(2) + c(0); the
  //                cells become Prob(cell, A + 2N);
  //   two markers: the haplotypes seen without doubt are added (the double
  //                heterozygotes h = c(0) are left out), the haplotype
  //                frequency of cell 0 is estimated by EstimateMLE from the
  //                allele frequencies, and the cells become Prob((A + 2N)
  //                frequency, A + 2N).
  AlleleProbabilityTable(Sample<int>* rows, Container<int, list>* variables,
                         Container<int, list>* dimensions, ListOfAttributes* schema,
                         Container<float, list>* priors, float alpha);
  // The same from the genotype counts c(g) at counts[g], counted over
  // rowsCounted complete rows (at least one), checked alike.
  AlleleProbabilityTable(Container<int, list>* variables, Container<int, list>* dimensions,
                         const std::vector<double>& counts, int rowsCounted, float alpha);
  AlleleProbabilityTable(const AlleleProbabilityTable& source) = default;
  ~AlleleProbabilityTable() override {}

 private:
  // The checks of the variables and their numbers of values.
  static void check(Container<int, list>* variables, Container<int, list>* dimensions);
  // The cells from the genotype counts c(g) (read through the function).
  template <class Count>
  void fill(Container<int, list>* variables, const Count& c, int rowsCounted, float alpha);
};

class AlleleCPT : public CPT {
 public:
  // From the rows: variables holds the variables and then the parents.  The
  // joint table is an allele table of prior weight A = the schema's
  // getAlphaDenominator(code, alpha, variables, parents); without parents
  // the marginal table is a copy of it, otherwise the marginal table is its
  // marginal over the parents and the conditional table its conditional on
  // them.
  AlleleCPT(Sample<int>* rows, Container<int, list>* variables, Container<int, list>* parents,
            Container<int, list>* dimensions, BayesType code, float alpha,
            ListOfAttributes* schema);
  // The same from the genotype counts of the complete rows (see
  // AlleleProbabilityTable).
  AlleleCPT(const std::vector<double>& counts, int rowsCounted, Container<int, list>* variables,
            Container<int, list>* parents, Container<int, list>* dimensions, BayesType code,
            float alpha, ListOfAttributes* schema);
  // A prior's tables, as CPT(parents, prior).
  AlleleCPT(Container<int, list>* parents, PriorTable* prior) : CPT(parents, prior) {}

 private:
  // The marginal and conditional tables of the joint table (taken over).
  void set(AlleleProbabilityTable* joint, Container<int, list>* parents);
};

// Two-locus arithmetic on the haplotype frequency fAB of (first, first) and
// the first-allele frequencies fA and fB of the two markers; the other
// haplotypes follow: fAb = fA - fAB, faB = fB - fAB, fab = 1 - fAB - fAb -
// faB.
class Table2x2 {
 public:
  // The expectation-maximisation estimate of fAB from a starting fAB, the
  // number h of double heterozygotes, the count nAB of (first, first)
  // haplotypes seen without doubt, the number n of such haplotypes, fA, fB
  // and a step budget t.  Each step: q = fAB fab + fAb faB; when h is 0 or
  // q < 1e-11 the result is nAB / n; otherwise the new estimate is (h p +
  // nAB) / (2h + n) with p = fAB fab / q.  Steps go on while t > 0 (t drops
  // by one per step) or the estimate moved by 5e-5 or more; the result is
  // the estimate of the step that moved it less.
  static double EstimateMLE(double fAB, double h, double nAB, double n, double fA, double fB,
                            int t);
  // The same from the haplotype counts nAB, nAb, naB, nab and h: fA = (nAB +
  // nAb + h) / (2h + n), fB = (nAB + naB + h) / (2h + n), n = nAB + nAb +
  // naB + nab, started at fA fB with a budget of 1000.  The last argument is
  // not read.
  static double EstimateMLE(int nAB, int nAb, int naB, int nab, int h, int unused);

  // D = fAB - fA fB.
  static double GetD(double fAB, double fA, double fB);
  // The smaller of fB (1 - fA) and fA (1 - fB).
  static double GetPositiveMaxD(double fAB, double fA, double fB);
  // -fA fB when (1 - fA)(1 - fB) > fA fB, else -(1 - fA)(1 - fB).
  static double GetNegativeMaxD(double fAB, double fA, double fB);
  // The positive bound when D > 0, else the negative one.
  static double GetMaxD(double fAB, double fA, double fB);
  // D / MaxD, 1 when the two differ by less than 1e-11.  Otherwise |MaxD|
  // <= 1e-11, or |D| above |MaxD| by more than 1e-11, prints OutOfRange
  // (status 1).
  static double GetDPrime(double fAB, double fA, double fB);
  // |D| / PositiveMaxD, with the checks of GetDPrime.
  static double GetRho(double fAB, double fA, double fB);
  // |(fAB fab - fAb faB) / (fAB fab + fAb faB)|, 1 when both products are 0.
  static double GetQ(double fAB, double fA, double fB);
  // D^2 / (fA (1 - fA) fB (1 - fB)), 1 when the two differ by less than
  // 1e-11.  Otherwise a denominator <= 1e-11 prints NonSNP, and D^2 above
  // the denominator by more than 1e-11 prints OutOfRange (status 1).
  static double GetR2(double fAB, double fA, double fB);

  // The relative likelihood of the haplotype counts and double
  // heterozygotes at 201 values of D: i/100 of the negative bound for i =
  // 100 .. 1, then i/100 of the positive bound for i = 0 .. 100, as (D,
  // exp(log-likelihood - its maximum)) pairs.  The allele frequencies are
  // given folded to at least 0.5.  A D that makes a haplotype frequency
  // negative beyond 1e-11 ends the grid; a zero frequency with a positive
  // count gives likelihood 0.
  static std::vector<std::pair<double, double>> GetDDistribution(double fA, double fB, int nAB,
                                                                 int nAb, int naB, int nab,
                                                                 int h);
  // The same grid with D replaced by D' = D / |bound of its side|.
  static std::vector<std::pair<double, double>> GetDPrimeDistribution(double fA, double fB,
                                                                      int nAB, int nAb, int naB,
                                                                      int nab, int h);
  // The likelihoods folded onto |D'| = 0, 0.01, ..., 1 (101 values, the
  // two sides of each |D'| added).
  static std::vector<double> GetAbsDPrimeDistribution(double fA, double fB, int nAB, int nAb,
                                                      int naB, int nab, int h);
  // |D'| of the highest likelihood of GetDPrimeDistribution (the last of
  // equal maxima).
  static double GetMaxDPrime(double fA, double fB, int nAB, int nAb, int naB, int nab, int h);
  // The percentiles 50 - L/2 and 50 + L/2 of the |D'| distribution for a
  // level L in percent (100 - L and 100 when the |D'| of highest likelihood
  // is 1, 0 and L when it is 0), as |D'| values; with print set, the 101
  // likelihoods are written, each after "\n".
  static std::pair<double, double> GetQuantilesDPrime(double fA, double fB, int nAB, int nAb,
                                                      int naB, int nab, int h, double level,
                                                      int print);
};

}  // namespace Ondrel

#endif
