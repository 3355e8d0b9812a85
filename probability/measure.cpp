#include "probability/measure.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "data/column_codes.h"
#include "foundation/errors.h"
#include "foundation/variant.h"
#include "probability/allele.h"

namespace Ondrel {

void reportNonDiscrete(const std::string& place, const Attribute& attribute) {
  std::cout << "\nError in " << place << ", attribute " << attribute.name()
            << " is continuous and has not been discretised\n";
  stop();
}

namespace {

// A new list: the elements of a, then those of b (either may be null).
intList* joined(intList* a, intList* b) {
  auto* all = new intList(',');
  for (intList* part : {a, b})
    if (part != nullptr)
      for (auto* n = part->GetFirst(); n != nullptr; n = n->next) all->insertElement(n->element);
  return all;
}

// The numbers of values of the variables (the schema's getDimensionList); a
// continuous attribute without cut points ends the process with a message
// that names it.
intList* dimensionsOf(ListOfAttributes* schema, intList* all, const char* place) {
  try {
    return schema->getDimensionList(all);
  } catch (const NonDiscrete&) {
    // The list is walked in order and ends the process at an attribute of
    // fewer than two values, so the first continuous one is the one met.
    for (auto* n = all->GetFirst(); n != nullptr; n = n->next) {
      Attribute* a = schema->getAttribute(n->element);
      if (a->GetTipoDistancia() == continuous) reportNonDiscrete(place, *a);
    }
    throw;
  }
}

template <class T>
[[noreturn]] void notForReals(const char* text) {
  std::cout << text;
  end();
}

// ---------------------------------------------------------------------------
// Counting straight from the column codes.
//
// The tables give, for a variable V given conditioning variables C over the
// complete rows (no variable at its missing code), the counts n(x, j) of
// V's value x and C's configuration j, n(j) their sum over x, and N the
// number of complete rows; the entropy is then
//   sum over the cells in index order (x first, then j) with n(j) != 0 and
//   n(x, j) / n(j) > 0 of (n(x, j) / N) * log2(n(x, j) / n(j)),
// times N, negated, over N.  The counts below are the same numbers, so the
// entropy written with the same expressions is the same to the last bit.

// The columns of a count, when the fast count applies to them.
struct Plan {
  std::vector<int> columns;     // positions, in variable order
  std::vector<int> dimensions;  // numbers of values
  const ColumnCodes* codes = nullptr;
};

constexpr long long kLargestFastTable = 1LL << 22;

bool countFromCodes = true;

}  // namespace

void detail::setCountingFromCodes(bool on) { countFromCodes = on; }
bool detail::countingFromCodes() { return countFromCodes; }

namespace {

// Whether the columns are distinct categorical or ordinal attributes of the
// schema with at least two values and at most 255, whose table is modest:
// at most kLargestFastTable cells, each dimension one longer (the missing
// value) when `extended`.
bool planSchema(ListOfAttributes* schema, const std::vector<int>& columns, bool extended,
                Plan* plan) {
  if (schema == nullptr) return false;
  const int attributes = schema->GetSize();
  long long cells = 1;
  for (const int p : columns) {
    if (p < 0 || p >= attributes) return false;
    for (int c : plan->columns)
      if (c == p) return false;
    const Attribute* a = schema->getAttribute(p);
    if (a->GetTipoDistancia() != categorical && a->GetTipoDistancia() != ordinal) return false;
    const int values = a->GetTotalModalidades();
    if (values < 2 || values > 255) return false;
    cells *= extended ? values + 1 : values;
    if (cells > kLargestFastTable) return false;
    plan->columns.push_back(p);
    plan->dimensions.push_back(values);
  }
  return !plan->columns.empty();
}

// planSchema, and each column held in the sample's column codes without
// codes past its missing code.
bool planColumns(MLSample<int>* sample, const std::vector<int>& columns, bool extended,
                 Plan* plan) {
  if (!detail::countingFromCodes()) return false;
  Sample<int>* rows = sample->sample;
  if (rows == nullptr || rows->GetSize() == 0) return false;
  if (!planSchema(sample->listOfAttributes, columns, extended, plan)) return false;
  const ColumnCodes& codes = rows->getColumnCodes();
  for (std::size_t k = 0; k < plan->columns.size(); k++) {
    const int c = plan->columns[k];
    if (!codes.held(c) || codes.largest(c) > plan->dimensions[k]) return false;
  }
  plan->codes = &codes;
  return true;
}

// planColumns of the listed variables, each dimension extended.
bool planCount(MLSample<int>* sample, std::initializer_list<intList*> lists, Plan* plan) {
  std::vector<int> columns;
  for (intList* l : lists)
    if (l != nullptr)
      for (auto* n = l->GetFirst(); n != nullptr; n = n->next) columns.push_back(n->element);
  return planColumns(sample, columns, true, plan);
}

// Counts the rows by their values of the planned columns, a missing value
// being one more value of its variable: counts[i] over the extended table
// (each dimension one longer), row-major.
void countExtended(const Plan& plan, std::vector<std::uint32_t>* counts) {
  const ColumnCodes& codes = *plan.codes;
  const std::size_t rows = static_cast<std::size_t>(codes.rows());
  std::vector<std::uint32_t>& cell = codes.cellOfRow;
  cell.resize(rows);
  std::uint32_t cells = 1;
  for (std::size_t k = 0; k < plan.columns.size(); k++) {
    const std::uint8_t* column = codes.column(plan.columns[k]);
    const std::uint32_t extent = static_cast<std::uint32_t>(plan.dimensions[k] + 1);
    if (k == 0) {
      for (std::size_t r = 0; r < rows; r++) cell[r] = column[r];
    } else {
      for (std::size_t r = 0; r < rows; r++) cell[r] = cell[r] * extent + column[r];
    }
    cells *= extent;
  }
  counts->assign(cells, 0);
  std::uint32_t* out = counts->data();
  for (std::size_t r = 0; r < rows; r++) out[cell[r]]++;
}

// Counts the rows that hold a value in every planned column by those
// values: counts[i] over the table of the columns, row-major.
void countComplete(const Plan& plan, std::vector<std::uint32_t>* counts) {
  constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;
  const ColumnCodes& codes = *plan.codes;
  const std::size_t rows = static_cast<std::size_t>(codes.rows());
  std::vector<std::uint32_t>& cell = codes.cellOfRow;
  cell.resize(rows);
  std::uint32_t cells = 1;
  for (std::size_t k = 0; k < plan.columns.size(); k++) {
    const std::uint8_t* column = codes.column(plan.columns[k]);
    const std::uint32_t values = static_cast<std::uint32_t>(plan.dimensions[k]);
    if (k == 0) {
      for (std::size_t r = 0; r < rows; r++) cell[r] = column[r] == values ? kLeftOut : column[r];
    } else {
      for (std::size_t r = 0; r < rows; r++)
        cell[r] = cell[r] == kLeftOut || column[r] == values ? kLeftOut
                                                              : cell[r] * values + column[r];
    }
    cells *= values;
  }
  counts->assign(cells, 0);
  std::uint32_t* out = counts->data();
  for (std::size_t r = 0; r < rows; r++)
    if (cell[r] != kLeftOut) out[cell[r]]++;
}

}  // namespace

namespace detail {

double entropyOfCounts(const std::vector<double>& n, int values, int q) {
  std::vector<double> parents(static_cast<std::size_t>(q), 0.0);
  for (int x = 0; x < values; x++)
    for (int j = 0; j < q; j++) parents[static_cast<std::size_t>(j)] += n[static_cast<std::size_t>(x * q + j)];
  double rows = 0;
  for (double m : parents) rows += m;
  const int N = static_cast<int>(rows);
  double sum = 0;
  for (int x = 0; x < values; x++) {
    for (int j = 0; j < q; j++) {
      const double c = n[static_cast<std::size_t>(x * q + j)];
      const double d = parents[static_cast<std::size_t>(j)];
      if (d != 0 && c / d > 0) sum += (c / N) * std::log2(c / d);
    }
  }
  const double logLikelihood = N * sum;
  return (0 - logLikelihood) / N;
}

float asMeasure(double value) { return static_cast<float>(static_cast<long double>(value)); }

}  // namespace detail

namespace {

using detail::asMeasure;
using detail::entropyOfCounts;

// The counts n(x, j) over the rows complete in the kept dimensions, from an
// extended count: every dimension not kept is summed over all its values,
// the missing one included.  kept[k] tells whether dimension k is kept; the
// result is row-major over the kept dimensions (without missing values).
std::vector<double> completeCounts(const std::vector<std::uint32_t>& extended,
                                   const std::vector<int>& dimensions,
                                   const std::vector<char>& kept, double* rows) {
  const std::size_t n = dimensions.size();
  std::vector<long long> stride(n, 1);
  for (std::size_t k = n; k-- > 1;) stride[k - 1] = stride[k] * (dimensions[k] + 1);
  long long cells = 1;
  std::vector<long long> keptStride(n, 0);
  for (std::size_t k = n; k-- > 0;) {
    if (!kept[k]) continue;
    keptStride[k] = cells;
    cells *= dimensions[k];
  }
  std::vector<double> out(static_cast<std::size_t>(cells), 0.0);
  std::vector<int> at(n, 0);
  double total = 0;
  for (std::size_t i = 0; i < extended.size(); i++) {
    bool complete = true;
    long long target = 0;
    for (std::size_t k = 0; k < n; k++) {
      if (!kept[k]) continue;
      if (at[k] == dimensions[k]) {
        complete = false;
        break;
      }
      target += at[k] * keptStride[k];
    }
    if (complete && extended[i] != 0) {
      out[static_cast<std::size_t>(target)] += extended[i];
      total += extended[i];
    }
    for (std::size_t k = n; k-- > 0;) {
      if (++at[k] <= dimensions[k]) break;
      at[k] = 0;
    }
  }
  *rows = total;
  return out;
}

// The entropy of the first planned variable given the others, counted from
// the column codes; false when some row misses a value everywhere (the
// tables report that).
bool fastEntropy(const Plan& plan, double* entropy) {
  std::vector<std::uint32_t> extended;
  countExtended(plan, &extended);
  std::vector<char> kept(plan.columns.size(), 1);
  double rows = 0;
  std::vector<double> n = completeCounts(extended, plan.dimensions, kept, &rows);
  if (rows == 0) return false;
  const int values = plan.dimensions[0];
  *entropy = entropyOfCounts(n, values, static_cast<int>(n.size()) / values);
  return true;
}

// ---------------------------------------------------------------------------
// Counting columns of a sample as the copy of those columns would count.
//
// A measure of a copy of some columns counts the rows of the copy that hold
// a value in each of its variables and conditioning variables; the copy
// itself holds every row of the sample, or only those with a value in
// every column.  Counting every column of every row once, the missing value
// taken as one more value of a column where rows with missing values stay,
// gives the counts of any measure of the copy by summing: the rows missing
// a counted variable are left out and every other column is summed over.
// The counts are the tables' own whole numbers, so the scores written with
// the tables' expressions come out the same to the last bit.

// Whether the copy of the columns' attributes can be made: an ordered
// schema takes each column's physical position along.
bool columnsCopyCleanly(ListOfAttributes* schema, const std::vector<int>& columns) {
  auto* ordered = dynamic_cast<ListOfOrderedAttributes*>(schema);
  if (ordered == nullptr) return true;
  if (ordered->positions == nullptr) return false;
  const int positions = ordered->positions->GetSize();
  for (int c : columns)
    if (c >= positions) return false;
  return true;
}

// The counts n(x, j) of column v (x its value) given the columns c (j their
// configuration, row-major in list order) over the rows that hold a value
// in v and every column of c, and in every column of the table when
// `everyColumn`; the number of those rows.
double countsOf(const ColumnCounts& table, int v, const std::vector<int>& c, bool everyColumn,
                std::vector<double>* n) {
  const std::vector<int>& dimensions = table.dimensions;
  const std::size_t m = dimensions.size();
  std::vector<long long> stride(m, 0);
  std::vector<char> kept(m, 0);
  long long cells = 1;
  for (std::size_t k = c.size(); k-- > 0;) {
    const std::size_t column = static_cast<std::size_t>(c[k]);
    stride[column] = cells;
    kept[column] = 1;
    cells *= dimensions[column];
  }
  stride[static_cast<std::size_t>(v)] = cells;
  kept[static_cast<std::size_t>(v)] = 1;
  cells *= dimensions[static_cast<std::size_t>(v)];
  n->assign(static_cast<std::size_t>(cells), 0.0);
  double rows = 0;
  std::vector<int> at(m, 0);
  const int extra = table.extended ? 1 : 0;
  const std::size_t size = table.cells.size();
  for (std::size_t i = 0; i < size; i++) {
    const std::uint32_t count = table.cells[i];
    if (count != 0) {
      bool complete = true;
      long long target = 0;
      for (std::size_t k = 0; k < m; k++) {
        if (!kept[k] && !everyColumn) continue;
        if (at[k] == dimensions[k]) {
          complete = false;
          break;
        }
        target += at[k] * stride[k];
      }
      if (complete) {
        (*n)[static_cast<std::size_t>(target)] += count;
        rows += count;
      }
    }
    for (std::size_t k = m; k-- > 0;) {
      if (++at[k] < dimensions[k] + extra) break;
      at[k] = 0;
    }
  }
  return rows;
}

// The cell of the prior's probability table of a variable of r values
// given q configurations, as PriorTable and CPT(conditioning, prior) form
// it with the same fraction operations: A/s over A (s = r q cells), and
// with conditioning variables A/s over the sum of r such cells, after the
// sum of all s cells that the marginal forms first.  False where those
// operations refuse a fraction above one: the tables report it.
bool priorCell(float weight, int r, int q, bool conditioned, double* numerator,
               double* denominator) {
  const int s = r * q;
  try {
    const Prob cell(static_cast<double>(weight) / s, weight, 0, 0);
    if (!conditioned) {
      *numerator = cell.getNumerator();
      *denominator = cell.getDenominator();
      return true;
    }
    Prob total = cell;
    for (int i = 1; i < s; i++) total = total + cell;
    Prob marginal = cell;
    for (int x = 1; x < r; x++) marginal = marginal + cell;
    const Prob conditional(cell.getNumerator(), marginal.getNumerator(), 0, 0);
    *numerator = conditional.getNumerator();
    *denominator = conditional.getDenominator();
    return true;
  } catch (const NonProb&) {
    return false;
  }
}

// n(j), the sum of n(x, j) over x (N without conditioning variables): the
// denominators of the tables' cells.
std::vector<double> parentCounts(const detail::CountedVariable& c) {
  const int q = c.configurations;
  std::vector<double> parents(static_cast<std::size_t>(q), 0.0);
  if (!c.conditioned) {
    parents[0] = c.rows;
    return parents;
  }
  for (int x = 0; x < c.values; x++)
    for (int j = 0; j < q; j++)
      parents[static_cast<std::size_t>(j)] += c.n[static_cast<std::size_t>(x * q + j)];
  return parents;
}

}  // namespace

// ===========================================================================
// SampleColumns

SampleColumns::SampleColumns(MLSample<int>* sample, intList* columns, bool completeRowsOnly)
    : schema_(sample == nullptr ? nullptr : sample->listOfAttributes),
      sample_(sample),
      columns_(new intList(*columns, nullptr, nullptr)),
      completeRowsOnly_(completeRowsOnly) {}

SampleColumns::SampleColumns(ListOfAttributes* schema, std::function<MLSample<int>*()> makeSample,
                             intList* columns, bool completeRowsOnly, const ColumnCounts* counts)
    : schema_(schema),
      sample_(nullptr),
      makeSample_(std::move(makeSample)),
      columns_(new intList(*columns, nullptr, nullptr)),
      completeRowsOnly_(completeRowsOnly),
      given_(counts) {}

SampleColumns::~SampleColumns() = default;

MLSample<int>* SampleColumns::sample() {
  if (sample_ == nullptr && makeSample_) sample_ = makeSample_();
  return sample_;
}

MLSample<int>* SampleColumns::getCopy() {
  if (!copy_) {
    copy_.reset(sample()->copyColumns(columns_.get(), false));
    if (completeRowsOnly_) copy_->removeMissingPatterns();
  }
  return copy_.get();
}

const ColumnCounts* SampleColumns::counts() {
  if (triedCounts_) return counts_ ? counts_.get() : given_;
  triedCounts_ = true;
  if (schema_ == nullptr) return nullptr;
  std::vector<int> columns;
  for (auto* n = columns_->GetFirst(); n != nullptr; n = n->next) columns.push_back(n->element);
  if (!columnsCopyCleanly(schema_, columns)) {
    given_ = nullptr;
    return nullptr;
  }
  Plan plan;
  if (given_ != nullptr) {
    // Counts made elsewhere, over every row: the missing values stay in.
    if (!detail::countingFromCodes() || !given_->extended ||
        !planSchema(schema_, columns, true, &plan) || plan.dimensions != given_->dimensions)
      given_ = nullptr;
    return given_;
  }
  // Rows with a missing value stay: the missing value is a coordinate.
  const bool extended = !completeRowsOnly_;
  if (sample() == nullptr || !planColumns(sample(), columns, extended, &plan)) return nullptr;
  auto table = std::make_unique<ColumnCounts>();
  table->dimensions = plan.dimensions;
  table->extended = extended;
  if (extended)
    countExtended(plan, &table->cells);
  else
    countComplete(plan, &table->cells);
  counts_ = std::move(table);
  return counts_.get();
}

bool SampleColumns::count(intList* variables, intList* conditioning,
                          detail::CountedVariable* counted) {
  if (variables == nullptr || variables->GetSize() != 1) return false;
  const ColumnCounts* table = counts();
  if (table == nullptr) return false;
  const int width = static_cast<int>(table->dimensions.size());
  const int v = variables->GetFirstElement();
  if (v < 0 || v >= width) return false;
  std::vector<int> given;
  std::vector<char> seen(static_cast<std::size_t>(width), 0);
  seen[static_cast<std::size_t>(v)] = 1;
  if (conditioning != nullptr) {
    for (auto* n = conditioning->GetFirst(); n != nullptr; n = n->next) {
      const int c = n->element;
      if (c < 0 || c >= width || seen[static_cast<std::size_t>(c)]) return false;
      seen[static_cast<std::size_t>(c)] = 1;
      given.push_back(c);
    }
  }
  const double rows = countsOf(*table, v, given, completeRowsOnly_, &counted->n);
  // No row to count: the tables say so and end the process.
  if (rows == 0) return false;
  counted->rows = static_cast<int>(rows);
  counted->values = table->dimensions[static_cast<std::size_t>(v)];
  counted->configurations = 1;
  for (int c : given) counted->configurations *= table->dimensions[static_cast<std::size_t>(c)];
  counted->conditioned = !given.empty();
  std::vector<int> source;
  for (auto* n = columns_->GetFirst(); n != nullptr; n = n->next) source.push_back(n->element);
  counted->positions.assign(1, source[static_cast<std::size_t>(v)]);
  for (int c : given) counted->positions.push_back(source[static_cast<std::size_t>(c)]);
  return true;
}

bool SampleColumns::addPrior(BayesType bayesType, float alpha, detail::CountedVariable* counted) {
  // The prior weight from the sample's schema at the columns' own positions
  // (a copy of the attributes keeps their physical positions).
  intList all(','), parents(',');
  for (std::size_t k = 0; k < counted->positions.size(); k++) {
    all.insertElement(counted->positions[k]);
    if (k > 0) parents.insertElement(counted->positions[k]);
  }
  const float weight =
      static_cast<float>(schema_->getAlphaDenominator(bayesType, alpha, &all, &parents));
  return priorCell(weight, counted->values, counted->configurations, counted->conditioned,
                   &counted->priorNumerator, &counted->priorDenominator);
}

// ===========================================================================
// ColumnPairCounts

ColumnPairCounts::ColumnPairCounts(MLSample<float>* sample, ListOfAttributes* discreteSchema,
                                   int first) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  const int n = discreteSchema->GetSize();
  if (first < 0 || first >= n) return;
  // The numbers of values; a column whose codes cannot be counted is left
  // out, and the first one leaves out every pair.
  std::vector<int> values(static_cast<std::size_t>(n));
  std::vector<char> fits(static_cast<std::size_t>(n), 1);
  for (int i = 0; i < n; i++) {
    values[static_cast<std::size_t>(i)] = discreteSchema->getTotalModalidades(i);
    if (values[static_cast<std::size_t>(i)] < 2 || values[static_cast<std::size_t>(i)] > 255)
      fits[static_cast<std::size_t>(i)] = 0;
  }
  const std::size_t f = static_cast<std::size_t>(first);
  if (!fits[f]) return;
  // One flat table: the pair with column i at offset[i], first's code
  // times (values + 1) plus i's code.
  std::vector<std::size_t> offset(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); i++)
    offset[i + 1] = offset[i] + static_cast<std::size_t>((values[f] + 1) * (values[i] + 1));
  std::vector<std::uint32_t> cells(offset.back(), 0);
  Sample<float>* rows = sample->getSample();
  int present = -1;
  const ColumnCodes* superset = sample->codesOfSuperset(&present);
  if (superset != nullptr && present == first && superset->width() == n && superset->allHeld()) {
    // Column copies of more rows than the sample's: the sample's rows are
    // those where the first column is present, the others are left out.
    // Every held code lies within its column's values and missing value.
    const std::uint8_t* x = superset->column(first);
    const int rowCount = superset->rows();
    const int missing = values[f];
    if (superset->largest(first) > missing) return;
    // Every row is counted, then the rows where the first column is missing
    // are taken out again: their cells hold nothing else.  Rows go in turn
    // to four copies of a table, so that an increment does not wait for the
    // one before.
    std::vector<std::uint32_t> copies;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); i++) {
      const std::uint8_t* y = superset->column(static_cast<int>(i));
      const int width = values[i] + 1;
      std::uint32_t* cell = cells.data() + offset[i];
      if (superset->largest(static_cast<int>(i)) > values[i]) {
        // A code beyond the missing one: the column is left out when a row
        // that holds the first column has it.
        for (int r = 0; r < rowCount; r++) {
          if (x[r] == missing) continue;
          if (y[r] > values[i]) {
            fits[i] = 0;
            break;
          }
          cell[x[r] * width + y[r]]++;
        }
        continue;
      }
      if (superset->hasCodeMasks(first) && superset->hasCodeMasks(static_cast<int>(i))) {
        // The rows of each pair of codes: the bits both masks set.
        const int lastY = superset->largest(static_cast<int>(i));
        for (int a = 0; a < missing && a <= superset->largest(first); a++) {
          const std::uint64_t* maskX = superset->codeMask(first, a);
          for (int b = 0; b <= lastY; b++)
            cell[a * width + b] =
                static_cast<std::uint32_t>(superset->countBoth(maskX, superset->codeMask(static_cast<int>(i), b)));
        }
        continue;
      }
      const std::size_t size = offset[i + 1] - offset[i];
      copies.assign(4 * size, 0);
      std::uint32_t* c = copies.data();
      int r = 0;
      for (; r + 4 <= rowCount; r += 4)
        for (int k = 0; k < 4; k++)
          c[static_cast<std::size_t>(k) * size + static_cast<std::size_t>(x[r + k] * width + y[r + k])]++;
      for (; r < rowCount; r++) c[static_cast<std::size_t>(x[r] * width + y[r])]++;
      for (std::size_t e = 0; e < size; e++)
        cell[e] = c[e] + c[size + e] + c[2 * size + e] + c[3 * size + e];
      for (int v = 0; v < width; v++) cell[missing * width + v] = 0;
    }
  } else if (rows != nullptr) {
    for (auto* node = rows->GetFirst(); node != nullptr; node = node->next) {
      std::unique_ptr<Row<int>> codes(schema->getDiscretePositions(node->element));
      const int* code = codes->data();
      const int x = code[first];
      if (x < 0 || x > values[f]) return;
      for (std::size_t i = 0; i < static_cast<std::size_t>(n); i++) {
        const int y = code[i];
        if (y < 0 || y > values[i]) {
          fits[i] = 0;
          continue;
        }
        cells[offset[i] + static_cast<std::size_t>(x * (values[i] + 1) + y)]++;
      }
    }
  }
  pairs_.resize(static_cast<std::size_t>(n));
  counted_.assign(static_cast<std::size_t>(n), 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); i++) {
    if (!fits[i] || i == f) continue;
    ColumnCounts& pair = pairs_[i];
    pair.dimensions = {values[f], values[i]};
    pair.extended = true;
    pair.cells.assign(cells.begin() + static_cast<std::ptrdiff_t>(offset[i]),
                      cells.begin() + static_cast<std::ptrdiff_t>(offset[i + 1]));
    counted_[i] = 1;
  }
}

const ColumnCounts* ColumnPairCounts::of(int other) const {
  if (other < 0 || static_cast<std::size_t>(other) >= counted_.size() ||
      !counted_[static_cast<std::size_t>(other)])
    return nullptr;
  return &pairs_[static_cast<std::size_t>(other)];
}

// ===========================================================================
// DependenceMeasure

template <class T>
long double DependenceMeasure<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                             intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)sample;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getMeasure, not implemented yet");
  } else {
    if (sample == nullptr || sample->listOfAttributes == nullptr)
      NullValue().PrintMessage("DependenceMeasure<T>::getMeasure");
    ListOfAttributes* schema = sample->listOfAttributes;
    std::unique_ptr<intList> all(joined(variables, conditioning));
    std::unique_ptr<intList> dimensions(
        dimensionsOf(schema, all.get(), "DependenceMeasure<T>::getMeasure"));
    CPT table(sample->sample, all.get(), conditioning, dimensions.get(), bayesMaximumLikelihood, 0,
              schema, 1);
    PriorTable prior(schema, all.get(), dimensions.get(), conditioning, measure.alpha,
                     measure.bayesType);
    CPT priorTable(conditioning, &prior);
    return getMeasure(&table, &priorTable);
  }
}

template <class T>
long double DependenceMeasure<T>::getLDMeasure(MLSample<T>* sample, intList* variables,
                                               intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)sample;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getLDMeasure, not implemented yet");
  } else {
    if (sample == nullptr || sample->listOfAttributes == nullptr)
      NullValue().PrintMessage("DependenceMeasure<T>::getLDMeasure");
    ListOfAttributes* schema = sample->listOfAttributes;
    std::unique_ptr<intList> all(joined(variables, conditioning));
    std::unique_ptr<intList> dimensions(
        dimensionsOf(schema, all.get(), "DependenceMeasure<T>::getLDMeasure"));
    AlleleCPT table(sample->sample, all.get(), conditioning, dimensions.get(),
                    bayesMaximumLikelihood, 0, schema);
    intList alleles(',');
    for (int k = 0; k < all->GetSize(); k++) alleles.insertElement(2);
    PriorTable prior(schema, all.get(), &alleles, conditioning, measure.alpha, measure.bayesType);
    AlleleCPT priorTable(conditioning, &prior);
    return getMeasure(&table, &priorTable);
  }
}

template <class T>
double DependenceMeasure<T>::getMeasureOfCounts(const detail::CountedVariable&) {
  return std::numeric_limits<double>::quiet_NaN();
}

template <class T>
long double DependenceMeasure<T>::getMeasureOfColumns(SampleColumns& columns, intList* variables,
                                                      intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)columns;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getMeasure, not implemented yet");
  } else {
    if (scoresCounts()) {
      detail::CountedVariable counted;
      if (columns.count(variables, conditioning, &counted) &&
          columns.addPrior(measure.bayesType, measure.alpha, &counted))
        return getMeasureOfCounts(counted);
    }
    return getMeasure(columns.getCopy(), variables, conditioning);
  }
}

template <class T>
long double DependenceMeasure<T>::getLDMeasureOfColumns(SampleColumns& columns,
                                                        intList* variables,
                                                        intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)columns;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getLDMeasure, not implemented yet");
  } else {
    // The allele tables made from the genotype counts, the variables at
    // their positions in the sample, whose schema gives the prior weight.
    detail::CountedVariable counted;
    if (columns.count(variables, conditioning, &counted)) {
      ListOfAttributes* schema = columns.getSchema();
      intList all(','), parents(','), dimensions(','), alleles(',');
      for (std::size_t k = 0; k < counted.positions.size(); k++) {
        all.insertElement(counted.positions[k]);
        if (k > 0) parents.insertElement(counted.positions[k]);
        dimensions.insertElement(schema->getTotalModalidades(counted.positions[k]));
        alleles.insertElement(2);
      }
      intList* given = counted.conditioned ? &parents : conditioning;
      AlleleCPT table(counted.n, counted.rows, &all, given, &dimensions, bayesMaximumLikelihood, 0,
                      schema);
      PriorTable prior(schema, &all, &alleles, given, measure.alpha, measure.bayesType);
      AlleleCPT priorTable(given, &prior);
      return getMeasure(&table, &priorTable);
    }
    return getLDMeasure(columns.getCopy(), variables, conditioning);
  }
}

// ===========================================================================
// The scores of the tables

template <class T>
double MLEst<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("MLEst<T>::getMeasure not defined yet");
  } else {
    // The early build scores the counts as they are, whatever the estimator.
    if (this->measure.bayesType != bayesMaximumLikelihood && !earlyBuild())
      table->addPrior(*prior);
    const int N = table->getTotalSample();
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const Prob* cells = probabilities->getCells();
    double sum = 0;
    for (int i = 0; i < probabilities->getSize(); i++) {
      const double n = cells[i].getNumerator();
      const double d = cells[i].getDenominator();
      if (d != 0 && n / d > 0) sum += (n / N) * std::log2(n / d);
    }
    return N * sum;
  }
}

template <class T>
double MLEst<T>::logLikelihoodOfCounts(const detail::CountedVariable& c) {
  // The cells n(x, j) / n(j), the prior's cell added to each part as
  // addPrior adds it (in single precision), in index order.
  const bool withPrior = this->measure.bayesType != bayesMaximumLikelihood && !earlyBuild();
  const float priorNumerator = static_cast<float>(c.priorNumerator);
  const float priorDenominator = static_cast<float>(c.priorDenominator);
  const std::vector<double> parents = parentCounts(c);
  const int N = c.rows;
  const int q = c.configurations;
  double sum = 0;
  for (int x = 0; x < c.values; x++) {
    for (int j = 0; j < q; j++) {
      double n = c.n[static_cast<std::size_t>(x * q + j)];
      double d = parents[static_cast<std::size_t>(j)];
      if (withPrior) {
        n = n + priorNumerator;
        d = d + priorDenominator;
      }
      if (d != 0 && n / d > 0) sum += (n / N) * std::log2(n / d);
    }
  }
  return N * sum;
}

template <class T>
double Entropy<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("Entropy<T>::getMeasure not defined yet");
  } else {
    const double logLikelihood = MLEst<T>::getMeasure(table, prior);
    const int N = table->getTotalSample();
    // Minus the log-likelihood over N; written as a difference so that a
    // determined variable has entropy +0 (not -0): printed scores show no
    // sign, and a symmetrical uncertainty over it is minus infinity.
    return (0 - logLikelihood) / N;
  }
}

template <class T>
double Entropy<T>::getMeasureOfCounts(const detail::CountedVariable& counted) {
  const double logLikelihood = this->logLikelihoodOfCounts(counted);
  const int N = counted.rows;
  return (0 - logLikelihood) / N;
}

template <class T>
long double Entropy<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                   intList* conditioning) {
  if constexpr (std::is_same_v<T, int>) {
    if (sample != nullptr && this->measure.bayesType == bayesMaximumLikelihood &&
        this->measure.alpha == 0 && variables != nullptr && variables->GetSize() == 1) {
      Plan plan;
      double entropy = 0;
      if (planCount(sample, {variables, conditioning}, &plan) && fastEntropy(plan, &entropy))
        return entropy;
    }
  }
  return DependenceMeasure<T>::getMeasure(sample, variables, conditioning);
}

template <class T>
double MDL<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("MDL<T>::getMeasure not defined yet");
  } else {
    const double logLikelihood = MLEst<T>::getMeasure(table, prior);
    const int N = table->getTotalSample();
    int parameters;
    if (table->getConditionals() != nullptr) {
      const int q = table->getMarginals()->getSize();
      const int r = table->getConditionals()->getSize() / q;
      parameters = (r - 1) * q + (q - 1);
    } else {
      parameters = table->getMarginals()->getSize() - 1;
    }
    return -logLikelihood + (std::log2(N) / 2) * parameters;
  }
}

template <class T>
double MDL<T>::getMeasureOfCounts(const detail::CountedVariable& counted) {
  const double logLikelihood = this->logLikelihoodOfCounts(counted);
  const int N = counted.rows;
  const int q = counted.configurations;
  const int parameters =
      counted.conditioned ? (counted.values - 1) * q + (q - 1) : counted.values - 1;
  return -logLikelihood + (std::log2(N) / 2) * parameters;
}

template <class T>
long double SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                                  intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)sample;
    (void)variables;
    (void)conditioning;
    notForReals<T>(
        "SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample, intList* varList, intList* "
        "conditionalVarList) not defined yet");
  } else {
    const long double given = Entropy<T>::getMeasure(sample, variables, conditioning);
    const long double alone = Entropy<T>::getMeasure(sample, variables, nullptr);
    return (given - alone) / given;
  }
}

template <class T>
double BayesScore<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("BayesScore<T>::getMeasure not defined yet");
  } else {
    VarsTable<Prob>* conditional = table->getConditionals();
    if (conditional != nullptr &&
        conditional->getDimension() != table->getMarginals()->getDimension() + 1)
      throw BadSize("BayesScore::getMeasure()");
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const VarsTable<Prob>* priors = prior->getProbabilityTable();
    const int r = probabilities->getDimensionSizes()[0];
    const int q = conditional != nullptr ? table->getMarginals()->getSize() : 1;
    const Prob* t = probabilities->getCells();
    const Prob* p = priors->getCells();
    double a = 0, b = 0;
    try {
      for (int j = 0; j < q; j++) {
        const double nj = t[j].getDenominator();
        if (nj != 0) {
          const double aj = p[j].getDenominator();
          a += std::lgamma(aj);
          b += std::lgamma(nj + aj);
        }
        for (int x = 0; x < r; x++) {
          const int i = x * q + j;
          if (t[i].getDenominator() == 0) continue;
          a += std::lgamma(t[i].getNumerator() + p[i].getNumerator());
          b += std::lgamma(p[i].getNumerator());
        }
      }
    } catch (const NonProb& e) {
      e.PrintMessage("BayesScore::getMeasure");
    }
    return a - b;
  }
}

template <class T>
double BayesScore<T>::getMeasureOfCounts(const detail::CountedVariable& c) {
  // Every prior cell is a(x, j) over a(j).
  const std::vector<double> parents = parentCounts(c);
  const int q = c.configurations;
  double a = 0, b = 0;
  for (int j = 0; j < q; j++) {
    const double nj = parents[static_cast<std::size_t>(j)];
    if (nj != 0) {
      const double aj = c.priorDenominator;
      a += std::lgamma(aj);
      b += std::lgamma(nj + aj);
    }
    for (int x = 0; x < c.values; x++) {
      if (nj == 0) continue;
      a += std::lgamma(c.n[static_cast<std::size_t>(x * q + j)] + c.priorNumerator);
      b += std::lgamma(c.priorNumerator);
    }
  }
  return a - b;
}

template <class T>
double EmpiricalRisk<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("EmpiricalRisk<T>::getMeasure not defined yet");
  } else {
    (void)prior;
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const int r = probabilities->getDimensionSizes()[0];
    const int N = table->getTotalSample();
    const int q = probabilities->getSize() / r;
    const Prob* cells = probabilities->getCells();
    // n(j) is the count of the configuration in the parents' table, which
    // is the denominator every cell of the configuration was divided by;
    // summing the conditional cells instead (a sum of fractions above one)
    // is refused by the tables.  Without parents it is N.
    const VarsTable<Prob>* parents =
        table->getConditionals() != nullptr ? table->getMarginals() : nullptr;
    const int parentCells = parents != nullptr ? parents->getSize() : 1;
    double sum = 0;
    for (int j = 0; j < q; j++) {
      double m = cells[j].getNumerator();
      for (int x = 1; x < r; x++) {
        const double n = cells[x * q + j].getNumerator();
        if (n > m) m = n;
      }
      const double nj = parents != nullptr ? parents->getCells()[j % parentCells].getNumerator()
                                           : cells[j].getDenominator();
      const double w = nj / N;
      sum += m * w / N;
    }
    return sum;
  }
}

template <class T>
double InformationGain<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("InformationGain<T>::getMeasure not defined yet");
  } else {
    if (table->getConditionals() == nullptr) {
      std::cout << "Error in InformationGain::getMeasure";
      end();
    }
    Entropy<T> entropy(this->measure.bayesType, 0);
    CPT joint;
    joint.setMarginals(new VarsTable<Prob>(*table->getProbabilityTable()));
    const double first = entropy.getMeasure(&joint, prior);
    const double second = entropy.getMeasure(table, prior);
    return first - second;
  }
}

// ===========================================================================
// Correlation

Correlation<int>::Correlation(int classPosition, MLSample<int>* sample, BayesType bayesType,
                         float alpha)
    : DependenceMeasure<int>(bayesType, alpha), classPosition_(classPosition) {
  if (sample == nullptr) NullValue().PrintMessage("Correlation::Correlation");
  const int attributes =
      sample->listOfAttributes == nullptr ? 0 : sample->listOfAttributes->GetSize();
  cache_ = new DiagonalTable<double>(attributes, 0);
  cache_->initialize(kNotScored);
  classList_ = new intList(',');
  classList_->insertElement(classPosition);
  first_ = new intList(',');
  second_ = new intList(',');
  sample_ = new MLSample<int>(*sample, nullptr, nullptr);
}

Correlation<int>::~Correlation() {
  zap(cache_);
  zap(classList_);
  zap(first_);
  zap(second_);
  zap(sample_);
}

double Correlation<int>::score(int variable, int conditioning) {
  SymmetricalUncertainty<int> uncertainty(bayesMaximumLikelihood, 0);
  first_->Empty();
  first_->insertElement(variable);
  second_->Empty();
  second_->insertElement(conditioning);
  ++scored_;
  return static_cast<double>(uncertainty.getMeasure(sample_, first_, second_));
}

float Correlation<int>::getMeasure(intList* subset) {
  float total = 0, sum = 0;
  int size = 0;
  if (subset != nullptr) {
    size = subset->GetSize();
    for (auto* a = subset->GetFirst(); a != nullptr; a = a->next) {
      if (!(cache_->getValue(classPosition_, a->element) < kNotScored))
        cache_->setValue(classPosition_, a->element, score(classPosition_, a->element));
      total += cache_->getValue(classPosition_, a->element);
      for (auto* b = a->next; b != nullptr; b = b->next) {
        if (cache_->getValue(a->element, b->element) == kNotScored)
          cache_->setValue(a->element, b->element, score(a->element, b->element));
        sum += cache_->getValue(a->element, b->element);
      }
    }
  }
  return total / std::sqrt(size + sum);
}

double Correlation<int>::getMeasure(CPT*, CPT*) { return std::numeric_limits<double>::quiet_NaN(); }

// ===========================================================================
// Measures by code and the learning sample's entries

template <class T>
DependenceMeasure<T>* newMeasure(MeasureType code, BayesType bayesType, float alpha) {
  switch (code) {
    case measureERM:
      return new EmpiricalRisk<T>(bayesType, alpha);
    case measureSRM:
      std::cout << "Error in getMeasure: mSRM not implemented yet";
      end();
    case measureMDL:
      return new MDL<T>(bayesType, alpha);
    case measureEntropy:
      return new Entropy<T>(bayesType, alpha);
    case measureBayesScore:
      return new BayesScore<T>(bayesType, alpha);
    case measureSymmetricalUncertainty:
      return new SymmetricalUncertainty<T>(bayesType, alpha);
    case measureInformationGain:
      return new InformationGain<T>(bayesType, alpha);
    default:
      std::cout << "Error in getMeasureBasic, no measure for code " << static_cast<int>(code);
      end();
  }
}

template <class T>
float MLSample<T>::getMeasureBasic(MeasureType code, intList* variables, intList* conditioning,
                                   BayesType bayesType, float alpha) {
  std::unique_ptr<DependenceMeasure<T>> measure(newMeasure<T>(code, bayesType, alpha));
  const long double value = measure->getMeasure(this, variables, conditioning);
  return static_cast<float>(value);
}

template <class T>
float MLSample<T>::getMeasure(MeasureType code, intList* variables, intList* conditioning) {
  if (code == measureSRM) {
    std::cout << "Error in getMeasure: mSRM not implemented yet";
    end();
  }
  MeasureType base = measureERM;
  if (code == measureMDL || code == measureEntropy) base = measureEntropy;
  if (code == measureBayesScore) base = measureBayesScore;
  return getMeasureBasic(base, variables, conditioning, bayesMaximumLikelihood, 0);
}

template <class T>
float MLSample<T>::getEntropy(intList* variables, intList* conditioning) {
  return getMeasure(measureEntropy, variables, conditioning);
}

template <class T>
float MLSample<T>::getMutualInformation(intList* x, intList* y, intList* z) {
  static_assert(std::is_same_v<T, int>, "mutual information is for samples of codes");
  // One count of x, y and z gives both entropies when the counts can be
  // made from the column codes; the tables otherwise.
  if (x != nullptr && x->GetSize() == 1 && y != nullptr && y->GetSize() == 1) {
    Plan plan;
    if (planCount(this, {x, y, z}, &plan)) {
      std::vector<std::uint32_t> extended;
      countExtended(plan, &extended);
      const int values = plan.dimensions[0];
      // H(x | z): y summed over, its missing value included.
      std::vector<char> kept(plan.columns.size(), 1);
      kept[1] = 0;
      double rowsWithout = 0, rowsWith = 0;
      std::vector<double> withoutY = completeCounts(extended, plan.dimensions, kept, &rowsWithout);
      kept[1] = 1;
      std::vector<double> withY = completeCounts(extended, plan.dimensions, kept, &rowsWith);
      if (rowsWithout != 0 && rowsWith != 0) {
        const float first =
            asMeasure(entropyOfCounts(withoutY, values, static_cast<int>(withoutY.size()) / values));
        const float second =
            asMeasure(entropyOfCounts(withY, values, static_cast<int>(withY.size()) / values));
        return first - second;
      }
    }
  }
  const float first = getEntropy(x, z);
  std::unique_ptr<intList> given(joined(y, z));
  const float second = getEntropy(x, given.get());
  return first - second;
}

template <class T>
std::vector<float> MLSample<T>::getMutualInformations(int x, const std::vector<int>& ys,
                                                      intList* z) {
  static_assert(std::is_same_v<T, int>, "mutual information is for samples of codes");
  std::vector<float> result;
  result.reserve(ys.size());
  intList xs(','), y(',');
  xs.insertElement(x);
  y.insertElement(0);
  auto alone = [&](int position) {
    y.changeElementAtPos(position, 0);
    result.push_back(getMutualInformation(&xs, &y, z));
  };
  // The counts of x, y and z as getMutualInformation makes them, with what
  // depends on x and z alone worked out once: the code of each row's z
  // values, and H(x | z), whose counts (y summed over, its missing value
  // included) are those of x and z whatever y is.
  Plan shared;
  if (!planCount(this, {&xs, z}, &shared)) {
    for (int position : ys) alone(position);
    return result;
  }
  const ColumnCodes& codes = *shared.codes;
  const std::size_t rows = static_cast<std::size_t>(codes.rows());
  const std::size_t parts = shared.columns.size();
  std::vector<std::uint32_t> zCode(rows, 0);
  std::uint32_t zCells = 1;
  for (std::size_t k = 1; k < parts; k++) {
    const std::uint8_t* column = codes.column(shared.columns[k]);
    const std::uint32_t extent = static_cast<std::uint32_t>(shared.dimensions[k] + 1);
    for (std::size_t r = 0; r < rows; r++) zCode[r] = zCode[r] * extent + column[r];
    zCells *= extent;
  }
  const std::uint8_t* xColumn = codes.column(x);
  const int values = shared.dimensions[0];
  long long sharedCells = 1;
  for (int d : shared.dimensions) sharedCells *= d + 1;
  ListOfAttributes* schema = listOfAttributes;
  std::vector<int> dimensions(parts + 1);
  dimensions[0] = values;
  for (std::size_t k = 1; k < parts; k++) dimensions[k + 1] = shared.dimensions[k];
  std::vector<char> kept(parts + 1, 1);
  std::vector<std::uint32_t> extended;
  bool haveFirst = false;
  float first = 0;
  for (int position : ys) {
    // y must be a column the fast count takes, as planCount asks.
    bool fast = position >= 0 && position < schema->GetSize();
    for (int c : shared.columns) fast = fast && c != position;
    int yValues = 0;
    if (fast) {
      const Attribute* a = schema->getAttribute(position);
      yValues = a->GetTotalModalidades();
      fast = (a->GetTipoDistancia() == categorical || a->GetTipoDistancia() == ordinal) &&
             yValues >= 2 && yValues <= 255 &&
             sharedCells * (yValues + 1) <= kLargestFastTable && codes.held(position) &&
             codes.largest(position) <= yValues;
    }
    if (!fast) {
      alone(position);
      continue;
    }
    const std::uint32_t yExtent = static_cast<std::uint32_t>(yValues + 1);
    const std::uint8_t* yColumn = codes.column(position);
    extended.assign(static_cast<std::size_t>(sharedCells) * yExtent, 0);
    std::uint32_t* out = extended.data();
    for (std::size_t r = 0; r < rows; r++)
      out[(xColumn[r] * yExtent + yColumn[r]) * zCells + zCode[r]]++;
    dimensions[1] = yValues;
    double rowsWith = 0;
    kept[1] = 1;
    std::vector<double> withY = completeCounts(extended, dimensions, kept, &rowsWith);
    if (!haveFirst) {
      double rowsWithout = 0;
      kept[1] = 0;
      std::vector<double> withoutY = completeCounts(extended, dimensions, kept, &rowsWithout);
      if (rowsWithout == 0) {
        alone(position);
        continue;
      }
      first = asMeasure(entropyOfCounts(withoutY, values, static_cast<int>(withoutY.size()) / values));
      haveFirst = true;
    }
    if (rowsWith == 0) {
      alone(position);
      continue;
    }
    const float second =
        asMeasure(entropyOfCounts(withY, values, static_cast<int>(withY.size()) / values));
    result.push_back(first - second);
  }
  return result;
}

template class DependenceMeasure<int>;
template class DependenceMeasure<float>;
template class MLEst<int>;
template class MLEst<float>;
template class Entropy<int>;
template class Entropy<float>;
template class MDL<int>;
template class MDL<float>;
template class SymmetricalUncertainty<int>;
template class SymmetricalUncertainty<float>;
template class BayesScore<int>;
template class BayesScore<float>;
template class EmpiricalRisk<int>;
template class EmpiricalRisk<float>;
template class InformationGain<int>;
template class InformationGain<float>;
template DependenceMeasure<int>* newMeasure<int>(MeasureType, BayesType, float);
template DependenceMeasure<float>* newMeasure<float>(MeasureType, BayesType, float);

template float MLSample<int>::getMeasureBasic(MeasureType, intList*, intList*, BayesType, float);
template float MLSample<float>::getMeasureBasic(MeasureType, intList*, intList*, BayesType, float);
template float MLSample<int>::getMeasure(MeasureType, intList*, intList*);
template float MLSample<float>::getMeasure(MeasureType, intList*, intList*);
template float MLSample<int>::getEntropy(intList*, intList*);
template float MLSample<int>::getMutualInformation(intList*, intList*, intList*);
template std::vector<float> MLSample<int>::getMutualInformations(int, const std::vector<int>&,
                                                                 intList*);

}  // namespace Ondrel
