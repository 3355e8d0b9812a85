// Conditional probability tables and the tables of uniform priors.
//
// A CPT holds the probabilities of a variable (or a group of variables)
// given some conditioning variables, estimated from the complete rows of a
// discrete sample: the marginal table over the conditioning variables and
// the conditional table of the variables given them.  Without conditioning
// variables it holds only the joint table, as its marginal table.  The
// probability table is the conditional table when there is one, else the
// marginal table.
//
// The table built from a sample receives the uniform prior whenever the
// prior weight the schema computes for it (getAlphaDenominator) is not 0,
// whatever the estimator code: the code only matters through that weight.
//
// A PriorTable is the table of a uniform Dirichlet prior of weight A over
// s cells: every cell (A/s) / A.  CPT(conditioning, prior) turns it into the
// prior's conditional table, which the dependence measures add to a CPT of
// plain counts.
#ifndef ONDREL_PROBABILITY_CPT_H
#define ONDREL_PROBABILITY_CPT_H

#include <ostream>
#include <vector>

#include "data/codes.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "probability/quotient.h"
#include "probability/varstable.h"

namespace Ondrel {

class PriorTable : public VarsTable<Prob> {
 public:
  // Over the variables with the numbers of values: A = the schema's
  // getAlphaDenominator(code, alpha, variables, conditioning) as a
  // single-precision real, s the number of cells; every cell Prob(A/s, A,
  // 0, 0) (A/s in double precision) and the total sample A cut toward zero
  // (0 when A is not a number).  A NonProb writes "\nError, size is <s>, den
  // is <A>" and is printed with the constructor's signature (status 1).
  PriorTable(ListOfAttributes* schema, intList* variables, intList* dimensions,
             intList* conditioning, float alpha, BayesType code);
  PriorTable(const PriorTable& source) = default;
  ~PriorTable() override {}
};

// The cells of a VarsTable<Prob> output with "\nPrior (" for "\nProb (".
std::ostream& operator<<(std::ostream& out, PriorTable& table);

class CPT {
 public:
  // No tables, not a prior; setMarginals and setConditionals give them.
  CPT() = default;
  // The prior flag and copies of the tables.
  CPT(const CPT& source);
  CPT& operator=(const CPT&) = delete;
  // From the complete rows of a sample: variables holds the variables, then
  // the conditioning variables; conditioning (null or empty for none);
  // dimensions the numbers of values of variables; code and alpha the
  // estimator; w the weight of the numerators.  The joint table gets the
  // uniform prior of weight A = schema->getAlphaDenominator(code, alpha,
  // variables, conditioning) when A is not 0.  Without conditioning
  // variables the marginal table is the joint table (numerators weighted
  // when w is not 1); otherwise the marginal table is the joint table's
  // marginal over the conditioning variables and the conditional table its
  // conditional on them (numerators weighted when w is not 1).
  CPT(Sample<int>* sample, intList* variables, intList* conditioning, intList* dimensions,
      BayesType code, float alpha, ListOfAttributes* schema, float w);
  // The same over column copies of the rows (see countCompleteRows).
  CPT(const ColumnCodes& codes, intList* variables, intList* conditioning, intList* dimensions,
      BayesType code, float alpha, ListOfAttributes* schema, float w);
  // The prior's tables: a copy of the prior table without conditioning
  // variables, else its marginal over them and its conditional on them.
  CPT(intList* conditioning, PriorTable* prior);
  ~CPT();

  // The tables a CPT counted from rows or column copies makes, in the order
  // it makes them, for variables of the given numbers of values (the
  // variables', then the conditioning variables', `conditioning` of them):
  // the joint table, which becomes the conditional one, the counts read
  // into it (freed at once; left out without `counts`) and, with
  // conditioning variables, the marginal table over them.  The two tables
  // the CPT keeps stay held in the plan; their numbers there (the marginal
  // -1 when there is none).
  struct Planned {
    int joint = -1;
    int marginal = -1;
  };
  static Planned planTables(detail::TablePlan* plan, const int* sizes, std::size_t variables,
                            std::size_t conditioning, bool counts = true);
  static Planned planTables(detail::TablePlan* plan, const std::vector<int>& sizes,
                            std::size_t conditioning, bool counts = true) {
    return planTables(plan, sizes.data(), sizes.size(), conditioning, counts);
  }

  VarsTable<Prob>* getMarginals() const { return marginals; }
  VarsTable<Prob>* getPriorMarginals() const { return marginals; }
  VarsTable<Prob>* getConditionals() const { return conditionals; }
  VarsTable<Prob>* getPriorConditionals() const { return conditionals; }
  VarsTable<Prob>* getProbabilityTable() const {
    return conditionals != nullptr ? conditionals : marginals;
  }
  VarsTable<Prob>* getPriorProbabilityTable() const { return getProbabilityTable(); }
  // The CPT owns the table from now on.  A table held before is not freed:
  // whoever replaces it keeps it.
  void setMarginals(VarsTable<Prob>* table) { marginals = table; }
  void setConditionals(VarsTable<Prob>* table) { conditionals = table; }
  bool isPrior() const { return prior; }

  // The probability table's operations of the same name.  A CPT without
  // tables ends the process with the null-value message of the operation.
  std::vector<int> getPositions(int index) const;
  int getDimension() const;
  int getSize() const;
  int getTotalSample() const;
  int getPos(const int* coords) const;
  intList* getDimensionList() const;

  // The probability table's value at the coordinates of the index.
  Prob getValue(int index) const;
  // The probability table's value at the coordinates; missing coordinates
  // are summed over.  Every coordinate missing prints MissingValue with
  // "CPT::getValue" (status 1).
  Prob getValue(const int* coords) const;

  // Adds the prior's marginal table to this one and, when both have one,
  // the prior's conditional table to this one (VarsTable::addPrior).
  void addPrior(CPT& other);
  // Adds the other CPT's tables cell by cell (MultidimensionalTable::add).
  void add(CPT& other);
  // A copy of the marginal table when there is no conditional table; with
  // one, the product of the two, which Prob tables do not have (the
  // process ends with its message).
  VarsTable<Prob>* marginalize();

  // A new potential over the probability table's variables: every cell the
  // value of the probability table's cell, 1.0 for 0/0.  The caller frees
  // it.
  VarsTable<double>* convertToPotential() const;
  // The potential's value of one cell of the probability table.
  static double potentialValue(const Prob& cell) {
    return cell.isUndefined() ? 1.0 : cell.convert();
  }

 private:
  VarsTable<Prob>* table(const char* place) const;
  // The tables counted over rows or column copies.
  template <class Source>
  void count(const Source& source, intList* variables, intList* conditioning,
             intList* dimensions, BayesType code, float alpha, ListOfAttributes* schema, float w);

  VarsTable<Prob>* marginals = nullptr;     // owned
  VarsTable<Prob>* conditionals = nullptr;  // owned
  bool prior = false;
};

// The potentials of a CPT counted from counts alone, without making it.
// `counts` holds the joint counts of a variable of n values and, when k is
// not 0, of one conditioning variable of k values, row-major (the variable's
// value first), over the complete rows; alpha is the table's prior weight
// (getAlphaDenominator as a single-precision real).  `out` gets, for every
// cell of the CPT's probability table in index order, its potential
// (CPT::potentialValue), bit for bit what the CPT counted from rows with
// these counts holds: the same fraction arithmetic in the same order.
// False, with nothing reported, where that CPT would not be made or its
// potential not read: no complete row, a table of one cell, a sum over a
// dimension of one value, a cell with a zero denominator under a non-zero
// numerator.  A NonProb of the arithmetic goes to the caller.
bool countedPotentials(const int* counts, int n, int k, float alpha, double* out);

// A prior CPT: "\nPrior conditional probabilities:" or "\nPrior marginal
// probabilities:", the probability table in the prior form and, with a
// conditional table, "\nMarginal prior probabilities:" and the marginal
// table in that form.  Another CPT: "\nConditional sample frequencies:" or
// "\nMarginal sample frequencies:", the probability table and, with a
// conditional table, "\nMarginal sample frequencies:" and the marginal
// table.  Written to the given stream.
std::ostream& operator<<(std::ostream& out, CPT& cpt);

}  // namespace Ondrel

#endif
