// Dependence measures: how well a list of variables (in practice one
// variable, the class or an attribute) is explained by a list of
// conditioning variables in a sample of value codes.
//
// A measure is asked for its score of a sample (getMeasure with a sample and
// two variable lists).  It counts the variables over the complete rows into
// a conditional probability table of plain frequencies, builds the table of
// a uniform prior of its own weight, and scores the two tables:
//   MLEst                  the log-likelihood sum n(x, pa) log2 P(x | pa),
//                          prior counts added first unless the estimator
//                          code is 0 (never in the early build);
//   Entropy                minus the log-likelihood over the number of
//                          rows, the conditional entropy in bits;
//   MDL                    minus the log-likelihood plus log2(N) / 2 per
//                          free parameter;
//   BayesScore             the logarithm of the Dirichlet marginal
//                          likelihood, prior counts from the prior table;
//   EmpiricalRisk          the sum over parent configurations of the
//                          largest count times the configuration's share;
//   InformationGain        the entropy of the table read as a joint table
//                          minus its conditional entropy;
//   SymmetricalUncertainty (H(V | C) - H(V)) / H(V | C);
//   Correlation            the merit of an attribute subset from cached
//                          pair scores.
// better(a, b) tells whether score a is preferred to score b: the larger
// Bayesian score, the smaller of every other score; equal scores and NaN are
// never better.
//
// The linkage-disequilibrium variant (getLDMeasure) scores the same way on
// allele tables of SNP genotype attributes (probability/allele.h).
//
// Where the columns allow, the entropy, and the measures of some columns
// taken as a sample of their own (getMeasureOfColumns), count straight from
// the sample's column codes through the counting engine
// (probability/column_counts.h), with the tables' result to the last bit.
//
// The measures of samples of reals exist only to stop with a message.
#ifndef ONDREL_PROBABILITY_MEASURE_H
#define ONDREL_PROBABILITY_MEASURE_H

#include <type_traits>
#include <vector>

#include "data/attribute.h"
#include "data/codes.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "probability/column_counts.h"
#include "probability/cpt.h"
#include "probability/table.h"

namespace Ondrel {

// The estimator of a measure: the estimator code and the prior weight.
template <class T>
struct Measure {
  BayesType bayesType = bayesMaximumLikelihood;
  float alpha = 0;
};

template <class T>
class DependenceMeasure {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>,
                "measures are over samples of codes or of reals");

 public:
  DependenceMeasure(BayesType bayesType, float alpha) {
    measure.bayesType = bayesType;
    measure.alpha = alpha;
  }
  virtual ~DependenceMeasure() = default;

  // The score of the variables given the conditioning variables (null or
  // empty for none) in the sample: the sample's table (plain counts over
  // the complete rows, the variables first, then the conditioning ones) and
  // the prior's table of this measure's weight and estimator code, scored
  // by getMeasure(CPT*, CPT*).  A listed attribute that is continuous and
  // not discretised ends the process with a message naming it (see
  // reportNonDiscrete).  Reals: writes "Error in
  // DependenceMeasure<T>::getMeasure, not implemented yet" and ends the
  // process.
  virtual long double getMeasure(MLSample<T>* sample, Container<int, list>* variables,
                                 Container<int, list>* conditioning);
  // The same on allele tables: every variable must have 3 genotype values
  // (else BadFormat "AlleleProbabilityTable::AlleleProbabilityTable,
  // dimension is <n>" goes to the caller), at most two variables in all,
  // and the prior has 2 values (the alleles) per variable.  Reals: "Error in
  // DependenceMeasure<T>::getLDMeasure, not implemented yet" and the end of
  // the process.
  virtual long double getLDMeasure(MLSample<T>* sample, Container<int, list>* variables,
                                   Container<int, list>* conditioning);
  // The score of the sample's table given the prior's table.
  virtual double getMeasure(CPT* table, CPT* prior) = 0;
  // Whether score a is better than score b.
  virtual bool better(double a, double b) = 0;

  // getMeasure and getLDMeasure of the copy of the columns (variables and
  // conditioning variables are positions among the columns), with the same
  // result to the last bit.  The log-likelihood, entropy, description
  // length and Bayesian score count the columns straight from the sample's
  // column codes where they can; everything else scores the copy.  Samples
  // of codes only.
  long double getMeasureOfColumns(SampleColumns& columns, Container<int, list>* variables,
                                  Container<int, list>* conditioning);
  long double getLDMeasureOfColumns(SampleColumns& columns, Container<int, list>* variables,
                                    Container<int, list>* conditioning);

  BayesType getBayesType() const { return measure.bayesType; }
  float getAlpha() const { return measure.alpha; }

 protected:
  // getMeasure(sample, ...), on allele tables (getLDMeasure) when `alleles`.
  long double getMeasureOfTables(MLSample<T>* sample, Container<int, list>* variables,
                                 Container<int, list>* conditioning, bool alleles);
  // Whether getMeasureOfCounts gives this measure's score: the score that
  // getMeasure(CPT*, CPT*) gives for the tables of the counts.
  virtual bool scoresCounts() const { return false; }
  virtual double getMeasureOfCounts(const detail::CountedVariable& counted);

  Measure<T> measure;
};

// The log-likelihood.
template <class T>
class MLEst : public DependenceMeasure<T> {
 public:
  MLEst(BayesType bayesType, float alpha) : DependenceMeasure<T>(bayesType, alpha) {}
  using DependenceMeasure<T>::getMeasure;
  // Adds the prior's tables to the table unless the estimator code is 0
  // or the process runs the early build; then, N the table's total sample, N times the sum over the probability
  // table's cells n/d with d not 0 and n/d > 0 of (n / N) log2(n / d).
  // Reals: "MLEst<T>::getMeasure not defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;
  // b > a.
  bool better(double a, double b) override { return b > a; }

 protected:
  bool scoresCounts() const override { return true; }
  double getMeasureOfCounts(const detail::CountedVariable& counted) override {
    return logLikelihoodOfCounts(counted);
  }
  // The log-likelihood of the counts, prior counts added as above.
  double logLikelihoodOfCounts(const detail::CountedVariable& counted);
};

// The conditional entropy in bits: minus the log-likelihood over N.
template <class T>
class Entropy : public MLEst<T> {
 public:
  Entropy(BayesType bayesType, float alpha) : MLEst<T>(bayesType, alpha) {}
  // Codes: with estimator code 0 and prior weight 0, a variable given
  // distinct conditioning variables of categorical or ordinal attributes is
  // counted straight from the sample's column codes, with the same result
  // as the tables give; everything else goes through the tables.
  long double getMeasure(MLSample<T>* sample, Container<int, list>* variables,
                         Container<int, list>* conditioning) override;
  // Reals: "Entropy<T>::getMeasure not defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;

 protected:
  double getMeasureOfCounts(const detail::CountedVariable& counted) override;
};

// The description length.
template <class T>
class MDL : public MLEst<T> {
 public:
  MDL(BayesType bayesType, float alpha) : MLEst<T>(bayesType, alpha) {}
  using DependenceMeasure<T>::getMeasure;
  // -L + (log2(N) / 2) k, L the log-likelihood (prior included as there)
  // and k the free parameters: (r - 1) q + (q - 1) with q the cells of the
  // parents' table and r the cells of the conditional table over q; without
  // parents the cells of the table minus 1.  Reals: "MDL<T>::getMeasure not
  // defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;

 protected:
  double getMeasureOfCounts(const detail::CountedVariable& counted) override;
};

// (H(V | C) - H(V)) / H(V | C), the entropies of this measure's estimator.
template <class T>
class SymmetricalUncertainty : public Entropy<T> {
 public:
  SymmetricalUncertainty(BayesType bayesType, float alpha) : Entropy<T>(bayesType, alpha) {}
  // Reals: "SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample,
  // intList* varList, intList* conditionalVarList) not defined yet" and the
  // end.
  long double getMeasure(MLSample<T>* sample, Container<int, list>* variables,
                         Container<int, list>* conditioning) override;
  double getMeasure(CPT* table, CPT* prior) override { return Entropy<T>::getMeasure(table, prior); }
  bool better(double a, double b) override { return b > a; }

 protected:
  // Its score is not one table's: it scores the copy.
  bool scoresCounts() const override { return false; }
};

// The logarithm of the Dirichlet marginal likelihood.
template <class T>
class BayesScore : public DependenceMeasure<T> {
 public:
  BayesScore(BayesType bayesType, float alpha) : DependenceMeasure<T>(bayesType, alpha) {}
  using DependenceMeasure<T>::getMeasure;
  // A - B over the parent configurations j (the cells whose first
  // coordinate is 0): where the table's n(j) is not 0, ln G(a(j)) goes to A
  // and ln G(n(j) + a(j)) to B, a(j) the prior cell's denominator; and for
  // every value x where n(j) is not 0, ln G(n(x, j) + a(x, j)) goes to A and
  // ln G(a(x, j)) to B, a(x, j) the prior cell's numerator.  A conditional
  // table that has not exactly one dimension more than its parents' table
  // throws BadSize("BayesScore::getMeasure()").  Reals: "BayesScore<T>::
  // getMeasure not defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;
  // a > b.
  bool better(double a, double b) override { return a > b; }

 protected:
  bool scoresCounts() const override { return true; }
  double getMeasureOfCounts(const detail::CountedVariable& counted) override;
};

// The empirical risk; it keeps prior weight 0 whatever it is given.
template <class T>
class EmpiricalRisk : public DependenceMeasure<T> {
 public:
  EmpiricalRisk(BayesType bayesType, float /*alpha*/) : DependenceMeasure<T>(bayesType, 0) {}
  using DependenceMeasure<T>::getMeasure;
  // With r the values of the scored variable (the first dimension) and N
  // the table's total sample, the sum over the parent configurations j of
  // m w / N: m the largest count n(x, j), w = n(j) / N with n(j) the count
  // of the configuration in the parents' table (N without parents).  Reals:
  // "EmpiricalRisk<T>::getMeasure not defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;
  bool better(double a, double b) override { return b > a; }
};

// The information gain; it keeps prior weight 0 whatever it is given.
template <class T>
class InformationGain : public DependenceMeasure<T> {
 public:
  InformationGain(BayesType bayesType, float /*alpha*/) : DependenceMeasure<T>(bayesType, 0) {}
  using DependenceMeasure<T>::getMeasure;
  // The entropy (this estimator code, weight 0) of a table whose only part
  // is a copy of the probability table, minus the entropy of the table.  A
  // table without conditional part writes "Error in
  // InformationGain::getMeasure" and ends the process.  Reals:
  // "InformationGain<T>::getMeasure not defined yet" and the end.
  double getMeasure(CPT* table, CPT* prior) override;
  bool better(double a, double b) override { return b > a; }
};

// The correlation merit of attribute subsets, with a cache of the pair
// scores that lasts as long as the object; for samples of codes only.
template <class T>
class Correlation;

template <>
class Correlation<int> : public DependenceMeasure<int> {
 public:
  // The cache cell of a pair not yet scored.
  static constexpr double kNotScored = 3.4028234663852886e38;

  // The class position, a sample (copied whole), the estimator.
  Correlation(int classPosition, MLSample<int>* sample, BayesType bayesType, float alpha);
  ~Correlation() override;
  Correlation(const Correlation&) = delete;
  Correlation& operator=(const Correlation&) = delete;

  using DependenceMeasure<int>::getMeasure;
  // The merit of the subset, in list order: total = the sum of the
  // symmetrical uncertainties of the class given each attribute a, sum =
  // the sum of those of a given each attribute b after it in the list (both
  // single precision, each pair scored once and then read from the cache);
  // total / sqrt(|S| + sum) in single precision.
  float getMeasure(Container<int, list>* subset);
  // A quiet NaN.
  double getMeasure(CPT* table, CPT* prior) override;
  bool better(double a, double b) override { return b > a; }

  // The number of pair scores computed so far.
  long scoredPairs() const { return scored_; }

 private:
  double score(int variable, int conditioning);

  int classPosition_;
  DiagonalTable<double>* cache_ = nullptr;        // owned
  Container<int, list>* classList_ = nullptr;     // owned: [class]
  Container<int, list>* first_ = nullptr;         // owned scratch
  Container<int, list>* second_ = nullptr;        // owned scratch
  MLSample<int>* sample_ = nullptr;               // owned copy
  long scored_ = 0;
};

// A new measure object of a code with the estimator (0 empirical risk, 2
// description length, 3 entropy, 4 Bayesian score, 6 symmetrical
// uncertainty, 7 information gain); code 1 writes "Error in getMeasure:
// mSRM not implemented yet" and ends the process, and a code without a
// measure (5 and the unknown ones) writes "Error in getMeasureBasic, no
// measure for code <code>" and ends it.
template <class T>
DependenceMeasure<T>* newMeasure(MeasureType code, BayesType bayesType, float alpha);

// Writes "\nError in <place>, attribute <name> is continuous and has not
// been discretised\n" and ends the process (status 1).
[[noreturn]] void reportNonDiscrete(const std::string& place, const Attribute& attribute);

namespace detail {

// A score as the learning sample's measure entry hands it over: through the
// extended real of the sample-level score, in single precision.
float asMeasure(double value);

// Which pairs of attributes of a schema have their mutual information
// given the conditioning attributes (MLSample::getMutualInformation and
// getMutualInformations, one attribute each) counted on the tables of the
// measures, whatever the sample holds: those whose three or more
// attributes the counts from the column codes cannot take together
// (planCount), so that the entropy given both is measured on tables.
class PairsOnTables {
 public:
  PairsOnTables(ListOfAttributes* schema, const std::vector<int>& conditioning);
  // For two attributes other than the conditioning ones, x != y.
  bool operator()(int x, int y) const;

 private:
  std::vector<char> alone_;     // each attribute: the counts may take it
  std::vector<long long> extent_;  // its number of values and the missing one
  bool conditioningAlone_ = true;
  long long conditioningCells_ = 1;
};

// The tables a measure made from its tables holds (getMeasure of a sample,
// not for alleles) for variables of the given numbers of values (the
// variable's, then the conditioning ones'), in the order it makes them:
// the CPT of the counts (CPT::planTables), the prior table and the prior's
// CPT, with the marginal its conditional table is divided by; all freed
// again at the end.
void planMeasureTables(TablePlan* plan, const std::vector<int>& sizes);

}  // namespace detail

}  // namespace Ondrel

#endif
