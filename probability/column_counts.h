// The counting engine of the dependence measures: the counts of the rows
// of a sample of codes by their values of a few columns, made straight from
// the sample's compact column copies (data/column_codes.h) in one pass over
// the rows, with the same whole numbers the measures' tables would hold.
//
// SampleColumns takes some columns of a sample as a sample of their own and
// counts one variable given its conditioning variables over the rows that
// the copy of those columns would count, with the cell of the prior that
// goes with them.  ColumnPairCounts counts one column of a sample of reals
// with every other column in one pass, as the discrete view codes them.
//
// Below them, in namespace detail, the pieces the measures count with: a
// plan of the columns a fast count takes, the extended count of a plan (each
// column's missing value one more value), the counts over the complete rows
// summed out of it, and the entropy of such counts, written with the
// tables' own expressions so that the same counts give the same double.
// Counting from the codes can be turned off: every count then comes from
// the tables, with the same results, only slower.
#ifndef ONDREL_PROBABILITY_COLUMN_COUNTS_H
#define ONDREL_PROBABILITY_COLUMN_COUNTS_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/codes.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"

namespace Ondrel {

class ColumnCodes;

namespace detail {

// The counts of one variable given its conditioning variables, as a
// measure's tables would hold them, and the prior cell that goes with them.
struct CountedVariable {
  // n(x, j) at n[x * q + j]: x a value of the variable, j a configuration
  // of the conditioning variables (row-major, in list order).
  std::vector<double> n;
  int values = 0;          // r
  int configurations = 1;  // q (1 without conditioning variables)
  bool conditioned = false;
  int rows = 0;  // N, the rows counted
  // The positions in the sample of the variable, then of the conditioning
  // variables.
  std::vector<int> positions;
  // Every cell of the prior's probability table is priorNumerator over
  // priorDenominator: A/s over A without conditioning variables, A/s over
  // the sum of r such numerators with them (A the prior weight, s = r q).
  double priorNumerator = 0;
  double priorDenominator = 0;
};

}  // namespace detail

// The counts of the rows of a sample by their values of some columns,
// row-major over the columns (the last fastest).  In an extended table
// each column has one value more, its missing value, so the rows missing
// some of the columns are counted too.
struct ColumnCounts {
  std::vector<int> dimensions;  // the numbers of values of the columns
  bool extended = false;
  std::vector<std::uint32_t> cells;
};

// Some columns of a sample of codes taken as a sample of their own: the
// listed columns in list order, with every row, or only the rows that hold
// a value in each of the columns (the copy that copyColumns followed by
// removeMissingPatterns makes).  The measures score such columns through
// getMeasureOfColumns: counted from the sample's column codes (or from
// counts given with the columns) where that gives the tables' result, from
// the copy otherwise.  The copy is made when first needed and kept; so are
// the counts.
class SampleColumns {
 public:
  // The sample (borrowed; it must not change while this object lives), the
  // columns (copied) and whether the rows with a missing value in any of
  // them are left out.
  SampleColumns(MLSample<int>* sample, Container<int, list>* columns, bool completeRowsOnly);
  // The same for a sample that is made only when the copy is needed, by
  // `makeSample` (a sample of the given schema, borrowed), with the counts
  // of the columns over every row of it (extended, borrowed; null to count
  // from the column codes of the sample, which makes it).
  SampleColumns(ListOfAttributes* schema, std::function<MLSample<int>*()> makeSample,
                Container<int, list>* columns, bool completeRowsOnly, const ColumnCounts* counts);
  ~SampleColumns();
  SampleColumns(const SampleColumns&) = delete;
  SampleColumns& operator=(const SampleColumns&) = delete;

  // The copy of the columns, made now when it has not been made.
  MLSample<int>* getCopy();
  bool copied() const { return copy_ != nullptr; }

  // The counts of one variable given the conditioning variables (positions
  // among the columns; null or empty for none) over the rows that the
  // copy's tables count.  False when they cannot be made from the column
  // codes or when no row holds the variables (the copy's tables end the
  // process then): the copy decides.
  bool count(Container<int, list>* variables, Container<int, list>* conditioning,
             detail::CountedVariable* counted);
  // The prior cell of a measure of the estimator code and weight for the
  // counts; false when the prior's tables would refuse it (and report it).
  bool addPrior(BayesType bayesType, float alpha, detail::CountedVariable* counted);
  // The schema of the sample whose columns these are.
  ListOfAttributes* getSchema() const { return schema_; }

 private:
  const ColumnCounts* counts();
  MLSample<int>* sample();

  ListOfAttributes* schema_;
  MLSample<int>* sample_;
  std::function<MLSample<int>*()> makeSample_;
  std::unique_ptr<Container<int, list>> columns_;
  bool completeRowsOnly_;
  const ColumnCounts* given_ = nullptr;
  std::unique_ptr<MLSample<int>> copy_;
  std::unique_ptr<ColumnCounts> counts_;
  bool triedCounts_ = false;
};

// The counts of one column of a sample of reals with each other column,
// the values coded as the discrete view of the sample codes them (the
// schema's getDiscretePositions), missing values included: one pass over
// the rows for every pair at once, without making the view.
class ColumnPairCounts {
 public:
  // The sample (its schema codes the rows), the schema of its discrete view
  // and the first column.  Coding a row stops the process as making the
  // view would.
  ColumnPairCounts(MLSample<float>* sample, ListOfAttributes* discreteSchema, int first);
  // The extended counts over [first, other]; null when a code of either
  // column falls outside its values and missing value, or when either has
  // fewer than 2 or more than 255 values.  The counts are valid until the
  // next call.
  const ColumnCounts* of(int other) const;

 private:
  // Every pair's cells in one table, pair i's from offset_[i].
  std::vector<int> values_;
  std::vector<std::size_t> offset_;
  std::vector<std::uint32_t> cells_;
  int first_ = 0;
  std::vector<char> counted_;
  mutable ColumnCounts pair_;
};

namespace detail {

// The entropy in bits of a variable of `values` values given q
// configurations, from the counts n(x, j) at n[x * q + j] over the complete
// rows, of which there must be some: the expressions of the entropy of the
// tables, so the same counts give the same double.
double entropyOfCounts(const std::vector<double>& n, int values, int q);

// Whether the measures may count straight from the column codes (on unless
// turned off).  Off, every measure is made from its tables: the scores are
// the same, only slower; tests and benchmarks compare the two ways.
void setCountingFromCodes(bool on);
bool countingFromCodes();

// The columns of a count, when the fast count applies to them.
struct Plan {
  std::vector<int> columns;     // positions, in variable order
  std::vector<int> dimensions;  // numbers of values
  const ColumnCodes* codes = nullptr;
};

// The most cells a count from the column codes makes.
constexpr long long kLargestFastTable = 1LL << 22;

// Whether the sample has rows and the listed variables (null lists
// skipped), in order, are distinct categorical or ordinal attributes of 2
// to 255 values held in the sample's column codes without codes past their
// missing codes, whose extended table has at most kLargestFastTable cells;
// then their plan.  Always false while counting from the codes is off.
bool planCount(MLSample<int>* sample, std::initializer_list<Container<int, list>*> lists,
               Plan* plan);

// Whether planCount may take the listed positions of the schema, in order:
// false when it is false for them whatever the sample's rows (counting from
// the codes off, or an attribute or a table it does not count).
bool mayPlanCount(ListOfAttributes* schema, const std::vector<int>& columns);

// Counts the rows by their values of the planned columns: counts[i] over
// the table of the columns, row-major.  In the extended table each
// dimension is one longer, a missing value being one more value of its
// variable, and every row is counted; otherwise only the rows that hold a
// value in every planned column are.
template <bool extended>
void countRows(const Plan& plan, std::vector<std::uint32_t>* counts);

// The counts n(x, j) over the rows complete in the kept dimensions, from an
// extended count: every dimension not kept is summed over all its values,
// the missing one included.  kept[k] tells whether dimension k is kept; the
// result is row-major over the kept dimensions (without missing values),
// and *rows the number of rows it counts.
std::vector<double> completeCounts(const std::vector<std::uint32_t>& extended,
                                   const std::vector<int>& dimensions,
                                   const std::vector<char>& kept, double* rows);

// The entropy of the first planned variable given the others, counted from
// the column codes; false when no row holds all of them (the tables report
// that).
bool fastEntropy(const Plan& plan, double* entropy);

// n(j), the sum of n(x, j) over x (N without conditioning variables): the
// denominators of the tables' cells.
std::vector<double> parentCounts(const CountedVariable& counted);
// The same into *out, whose storage is reused.
void parentCounts(const CountedVariable& counted, std::vector<double>* out);

}  // namespace detail

}  // namespace Ondrel

#endif
