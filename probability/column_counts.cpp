#include "probability/column_counts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/column_codes.h"
#include "foundation/errors.h"
#include "probability/quotient.h"

namespace Ondrel {

using detail::countRows;
using detail::kLargestFastTable;
using detail::Plan;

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

namespace {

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

}  // namespace

namespace detail {

bool mayPlanCount(ListOfAttributes* schema, const std::vector<int>& columns) {
  Plan plan;
  return countingFromCodes() && planSchema(schema, columns, true, &plan);
}

// planColumns of the listed variables, each dimension extended.
bool planCount(MLSample<int>* sample, std::initializer_list<intList*> lists, Plan* plan) {
  std::vector<int> columns;
  for (intList* l : lists)
    if (l != nullptr)
      for (auto* n = l->GetFirst(); n != nullptr; n = n->next) columns.push_back(n->element);
  return planColumns(sample, columns, true, plan);
}

// Counts the rows by their values of the planned columns: counts[i] over
// the table of the columns, row-major.  In the extended table each
// dimension is one longer, a missing value being one more value of its
// variable, and every row is counted; otherwise only the rows that hold a
// value in every planned column are.
template <bool extended>
void countRows(const Plan& plan, std::vector<std::uint32_t>* counts) {
  // The cell of a row left out (never in the extended table).
  constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;
  const ColumnCodes& codes = *plan.codes;
  const std::size_t rows = static_cast<std::size_t>(codes.rows());
  std::vector<std::uint32_t>& cell = codes.cellOfRow;
  cell.resize(rows);
  std::uint32_t cells = 1;
  for (std::size_t k = 0; k < plan.columns.size(); k++) {
    const std::uint8_t* column = codes.column(plan.columns[k]);
    const std::uint32_t missing = static_cast<std::uint32_t>(plan.dimensions[k]);
    const std::uint32_t extent = extended ? missing + 1 : missing;
    if (k == 0) {
      for (std::size_t r = 0; r < rows; r++)
        cell[r] = !extended && column[r] == missing ? kLeftOut : column[r];
    } else {
      for (std::size_t r = 0; r < rows; r++)
        cell[r] = !extended && (cell[r] == kLeftOut || column[r] == missing)
                      ? kLeftOut
                      : cell[r] * extent + column[r];
    }
    cells *= extent;
  }
  counts->assign(cells, 0);
  std::uint32_t* out = counts->data();
  for (std::size_t r = 0; r < rows; r++)
    if (extended || cell[r] != kLeftOut) out[cell[r]]++;
}

template void countRows<true>(const Plan&, std::vector<std::uint32_t>*);
template void countRows<false>(const Plan&, std::vector<std::uint32_t>*);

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
  countRows<true>(plan, &extended);
  std::vector<char> kept(plan.columns.size(), 1);
  double rows = 0;
  std::vector<double> n = completeCounts(extended, plan.dimensions, kept, &rows);
  if (rows == 0) return false;
  const int values = plan.dimensions[0];
  *entropy = entropyOfCounts(n, values, static_cast<int>(n.size()) / values);
  return true;
}

}  // namespace detail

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

namespace {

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
  if (m == 2 && everyColumn && table.extended && c.size() <= 1) {
    // A pair of columns over its complete rows, the common case of the
    // filters: the cells with neither code missing, each added where its
    // variable's value (and the other's, when it conditions) puts it.
    const int d0 = dimensions[0];
    const int d1 = dimensions[1];
    const int width = d1 + 1;
    const bool conditioned = !c.empty();
    const int dv = v == 0 ? d0 : d1;
    const int dc = v == 0 ? d1 : d0;
    n->assign(static_cast<std::size_t>(conditioned ? dv * dc : dv), 0.0);
    double rows = 0;
    for (int a = 0; a < d0; a++)
      for (int b = 0; b < d1; b++) {
        const std::uint32_t count = table.cells[static_cast<std::size_t>(a * width + b)];
        if (count == 0) continue;
        const int x = v == 0 ? a : b;
        const int y = v == 0 ? b : a;
        (*n)[static_cast<std::size_t>(conditioned ? x * dc + y : x)] += count;
        rows += count;
      }
    return rows;
  }
  // Scratch kept between calls: the measures count many small tables.
  thread_local std::vector<long long> stride;
  thread_local std::vector<char> kept;
  thread_local std::vector<int> at;
  stride.assign(m, 0);
  kept.assign(m, 0);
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
  at.assign(m, 0);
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
bool priorCellOnce(float weight, int r, int q, bool conditioned, double* numerator,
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

// priorCell remembering its last results: a filter asks for the same few
// cells for every pair of columns it scores.
bool priorCell(float weight, int r, int q, bool conditioned, double* numerator,
               double* denominator) {
  struct Known {
    float weight;
    int r, q;
    bool conditioned;
    bool ok;
    double numerator, denominator;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known)
    if (k.r == r && k.q == q && k.conditioned == conditioned &&
        std::memcmp(&k.weight, &weight, sizeof weight) == 0) {
      if (k.ok) {
        *numerator = k.numerator;
        *denominator = k.denominator;
      }
      return k.ok;
    }
  Known k{weight, r, q, conditioned, false, 0, 0};
  k.ok = priorCellOnce(weight, r, q, conditioned, &k.numerator, &k.denominator);
  if (known.size() >= 16) known.erase(known.begin());
  known.push_back(k);
  if (k.ok) {
    *numerator = k.numerator;
    *denominator = k.denominator;
  }
  return k.ok;
}

}  // namespace

namespace detail {

// n(j), the sum of n(x, j) over x (N without conditioning variables): the
// denominators of the tables' cells.
std::vector<double> parentCounts(const detail::CountedVariable& c) {
  std::vector<double> parents;
  parentCounts(c, &parents);
  return parents;
}

void parentCounts(const detail::CountedVariable& c, std::vector<double>* out) {
  const int q = c.configurations;
  std::vector<double>& parents = *out;
  parents.assign(static_cast<std::size_t>(q), 0.0);
  if (!c.conditioned) {
    parents[0] = c.rows;
    return;
  }
  for (int x = 0; x < c.values; x++)
    for (int j = 0; j < q; j++)
      parents[static_cast<std::size_t>(j)] += c.n[static_cast<std::size_t>(x * q + j)];
}

}  // namespace detail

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
  thread_local std::vector<int> columns;
  columns.clear();
  for (auto* n = columns_->GetFirst(); n != nullptr; n = n->next) columns.push_back(n->element);
  if (!columnsCopyCleanly(schema_, columns)) {
    given_ = nullptr;
    return nullptr;
  }
  thread_local Plan plan;
  plan.columns.clear();
  plan.dimensions.clear();
  plan.codes = nullptr;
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
    countRows<true>(plan, &table->cells);
  else
    countRows<false>(plan, &table->cells);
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
  thread_local std::vector<int> given;
  thread_local std::vector<char> seen;
  given.clear();
  seen.assign(static_cast<std::size_t>(width), 0);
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
  thread_local std::vector<int> source;
  source.clear();
  for (auto* n = columns_->GetFirst(); n != nullptr; n = n->next) source.push_back(n->element);
  counted->positions.assign(1, source[static_cast<std::size_t>(v)]);
  for (int c : given) counted->positions.push_back(source[static_cast<std::size_t>(c)]);
  return true;
}

bool SampleColumns::addPrior(BayesType bayesType, float alpha, detail::CountedVariable* counted) {
  // The prior weight from the sample's schema at the columns' own positions
  // (a copy of the attributes keeps their physical positions).
  // The weight depends on the positions only for a single parent under
  // the prior that weighs distances; the lists are made only then.
  float weight = alpha;
  if (bayesType == bayesUniformWithDistance && counted->positions.size() == 2) {
    intList all(','), parents(',');
    for (std::size_t k = 0; k < counted->positions.size(); k++) {
      all.insertElement(counted->positions[k]);
      if (k > 0) parents.insertElement(counted->positions[k]);
    }
    weight = static_cast<float>(schema_->getAlphaDenominator(bayesType, alpha, &all, &parents));
  } else {
    weight = static_cast<float>(schema_->getAlphaDenominator(bayesType, alpha, nullptr, nullptr));
  }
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
    // The rows of each code of the first column, when it has code masks.
    std::vector<std::uint32_t> rowsOf(static_cast<std::size_t>(missing), 0);
    if (superset->hasCodeMasks(first))
      for (int a = 0; a < missing && a <= superset->largest(first); a++)
        rowsOf[static_cast<std::size_t>(a)] = static_cast<std::uint32_t>(
            superset->countBoth(superset->codeMask(first, a), superset->codeMask(first, a)));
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
        // Every row of code a has some code of the other column, so the
        // rows of its last code are those of a less the others.
        const int lastY = superset->largest(static_cast<int>(i));
        for (int a = 0; a < missing && a <= superset->largest(first); a++) {
          const std::uint64_t* maskX = superset->codeMask(first, a);
          std::uint32_t rest = rowsOf[static_cast<std::size_t>(a)];
          for (int b = 0; b < lastY; b++) {
            const std::uint32_t both = static_cast<std::uint32_t>(
                superset->countBoth(maskX, superset->codeMask(static_cast<int>(i), b)));
            cell[a * width + b] = both;
            rest -= both;
          }
          cell[a * width + lastY] = rest;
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
  values_ = std::move(values);
  offset_ = std::move(offset);
  cells_ = std::move(cells);
  first_ = first;
  counted_.assign(static_cast<std::size_t>(n), 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); i++)
    counted_[i] = fits[i] && i != f ? 1 : 0;
}

const ColumnCounts* ColumnPairCounts::of(int other) const {
  if (other < 0 || static_cast<std::size_t>(other) >= counted_.size() ||
      !counted_[static_cast<std::size_t>(other)])
    return nullptr;
  const std::size_t i = static_cast<std::size_t>(other);
  pair_.dimensions.assign({values_[static_cast<std::size_t>(first_)], values_[i]});
  pair_.extended = true;
  pair_.cells.assign(cells_.begin() + static_cast<std::ptrdiff_t>(offset_[i]),
                     cells_.begin() + static_cast<std::ptrdiff_t>(offset_[i + 1]));
  return &pair_;
}

}  // namespace Ondrel
