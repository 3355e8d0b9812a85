// Variable tables: multidimensional tables whose dimensions are attributes
// of a data set.
//
// Each dimension carries the schema position of its variable (the variable
// list, in dimension order) and the table remembers how many complete rows
// it was counted from (the total sample).  Three instances do the
// probability work of the library:
//   VarsTable<int>     counts the joint values of some variables over the
//                      rows of a discrete sample that have all of them;
//   VarsTable<Prob>    joint probabilities as fractions count/total, with
//                      Dirichlet priors, marginals and conditional tables;
//   VarsTable<double>  potentials: products, quotients and marginals over
//                      the union of the variables.
//
// A uniform prior of weight A over a table of s cells keeps both parts of
// every cell multiplied by s: (s * n + A) / (s * (N + A)).  A conditional
// table divides numerators only, so its cells are n(x, parents) /
// n(parents) on those scaled numerators.
//
// Counting is one pass over the rows: each row whose listed columns hold no
// missing code adds 1 to the cell its values point at.
#ifndef ONDREL_PROBABILITY_VARSTABLE_H
#define ONDREL_PROBABILITY_VARSTABLE_H

#include <cstddef>
#include <iostream>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "foundation/errors.h"
#include "probability/quotient.h"
#include "probability/table.h"

namespace Ondrel {

class CPT;
template <class T>
class VarsTable;

namespace detail {

// Counts the rows of the sample whose columns at the listed variables all
// hold a present value, one pass over the rows: counts (resized to the
// number of cells over the dimensions, row-major, the last variable
// fastest) gets 1 at the cell of each such row; returns their number.
//   - A column is missing when it holds its attribute's missing code (the
//     number of values; each column is tested against its own attribute).
//   - A listed variable past the end of a row is the list's GetNode error.
//   - Values whose cell index falls outside the table end the process with
//     the OutOfRange message of getPos.
//   - No complete row writes "Error when building probability table for
//     vars <list>. There are not any complete individual" and ends the
//     process.
// The dimension list must be that of a valid table (at least two cells).
int countCompleteRows(Sample<int>* sample, intList* variables, intList* dimensions,
                      ListOfAttributes* schema, std::vector<int>* counts);
// The same count over column copies alone, which must hold every listed
// column; the schema's attributes at those columns must not be discretised
// (their missing code is then the number of values).
int countCompleteRows(const ColumnCodes& codes, intList* variables, intList* dimensions,
                      ListOfAttributes* schema, std::vector<int>* counts);

// Writes " VarsTable<Prob>::product not implemented yet" and ends the
// process.
[[noreturn]] void probProductNotImplemented();

// Ends the process when the variable list does not give one variable per
// dimension: "Error in VarsTable, the variable list (<list>) does not give
// one variable for each of the <d> dimensions".
void checkVariableCount(intList* variables, int dimension);

// "Error 1 in VarsTable::marginalization" when there is no variable list or
// no kept list; "Error in VarsTable::marginalization, marginal list <kept>
// is not included in current var list <variables>" when a kept variable is
// not a variable of the table.  Both end the process.
void checkMarginalList(intList* variables, intList* kept);

// "Error in VarsTable:product" and the end of the process.
[[noreturn]] void productWithoutVariables();

// "VarTable::operator< Not implemented yet" and the end of the process.
[[noreturn]] void tableOrderNotImplemented();

// The product of a potential by a conditional probability table turned
// into a potential (the intermediate potential is freed); a copy of the
// potential when there is no table.
VarsTable<double>* multiplyByCPT(VarsTable<double>& table, CPT* cpt);

}  // namespace detail

template <class T>
class VarsTable : public MultidimensionalTable<T> {
 public:
  using Base = MultidimensionalTable<T>;

  // The empty table: no dimension, no variable list, total sample 0.
  VarsTable() {}
  // A table over the dimensions (cells 0, 0/0 for Prob) whose dimensions
  // are the listed variables; total sample 0.  A null variable list leaves
  // the table without one.
  VarsTable(intList* variables, intList* dimensions) : Base(dimensions) { set(variables, 0); }
  // A copy of the table, without variable list, total sample 0.
  explicit VarsTable(const Base& table) : Base(table) {}
  // A copy of the table, its variable list (or none) and its total sample.
  VarsTable(const VarsTable& source) : Base(source) {
    set(source.variables.get(), source.totalSample);
  }
  VarsTable& operator=(const VarsTable&) = delete;

  // Prob: the joint probabilities of the variables over the complete rows
  // of the sample, with the prior of addPrior(priors, alpha) when a prior
  // list is given or alpha is not 0 (see set).
  VarsTable(Sample<int>* sample, intList* variables, intList* dimensions,
            ListOfAttributes* schema, floatList* priors, float alpha) {
    set(sample, variables, dimensions, schema, priors, alpha);
  }
  // Prob: the same over column copies of the rows (see countCompleteRows).
  VarsTable(const ColumnCodes& codes, intList* variables, intList* dimensions,
            ListOfAttributes* schema, floatList* priors, float alpha) {
    setJoint(codes, variables, dimensions, schema, priors, alpha);
  }
  // int: the counts of the variables' joint values over the complete rows.
  VarsTable(Sample<int>* sample, intList* variables, intList* dimensions,
            ListOfAttributes* schema) {
    count(sample, variables, dimensions, schema);
  }
  // double: over the selected attributes of the schema with their numbers
  // of values, each cell the count of its values among the complete rows
  // divided by the number of cells (not by the number of rows).
  VarsTable(Sample<int>* sample, ListOfAttributes* schema);

  ~VarsTable() override { empty(); }

  // No variable list, total sample 0.
  void set() {
    variables.reset();
    totalSample = 0;
  }
  // The total sample and a copy of the variable list (null stays null).  A
  // list that does not give one variable per dimension ends the process.
  void set(intList* variableList, int total);
  // The variable list (a copy, or none) and total sample of the argument.
  void set(VarsTable* source) {
    if (source != nullptr) set(source->variables.get(), source->totalSample);
  }
  // Prob: counts the variables over the complete rows (countCompleteRows),
  // makes the table over the dimensions, each cell Prob(count, total, 0, 0),
  // then adds the prior when a prior list is given or alpha is not 0.  A
  // null dimension list throws NullValue, a one-cell table ZeroValue; the
  // errors of the prior go to the caller.
  void set(Sample<int>* sample, intList* variableList, intList* dimensions,
           ListOfAttributes* schema, floatList* priors, float alpha) {
    setJoint(sample, variableList, dimensions, schema, priors, alpha);
  }

  // Frees the variable list.
  void empty() { variables.reset(); }

  int getTotalSample() const { return totalSample; }
  // The variable of each dimension, in dimension order (null when none).
  intList* getVarList() const { return variables.get(); }

  // Every cell gets the value.
  using Base::initialize;
  void initialize(T value) {
    for (int i = 0; i < this->getSize(); i++) this->setValue(i, value);
  }
  // The number of cells.
  int GetSize() const { return this->getSize(); }

  // Prob.  Cell by cell in index order, v the coordinate of the first
  // dimension and s the number of cells: with a prior list the cell n/N
  // becomes Prob(n, N, priors[v], alpha); without one Prob(n, N, alpha/s,
  // alpha), that is (s * n + alpha) / (s * (N + alpha)).
  void addPrior(floatList* priors, float alpha);
  // Prob.  Adds to each cell's parts the parts of the prior's cell at the
  // same index, each taken as a single-precision real.  A prior with fewer
  // cells ends the process with the OutOfBounds message of getValue.
  void addPrior(VarsTable& prior);
  // Prob.  Every cell n/N becomes Prob(n * w, N, 0, 0) (NonProb to the
  // caller when that lifts a numerator above its denominator).
  void weightNumerators(float w);

  // A new table over the kept variables, in this table's variable order,
  // each cell the sum over the other variables, with this total sample.  An
  // empty kept list, or one as long as the variable list, gives a copy of
  // the whole table.  See checkMarginalList for the errors.
  VarsTable* marginalize(intList* kept);

  // Prob.  A new table, this one divided by its marginal over the
  // conditioning variables: each cell n/N becomes Prob(n, m, 0, 0), m the
  // numerator of the marginal cell of its conditioning values (0/0 when m
  // is 0).  An empty or null list gives a copy of this table.  NonProb and
  // MissingValue are printed here (status 1).
  VarsTable* getConditional(intList* conditioning);
  // The same with the marginal over the conditioning variables already
  // made (what marginalize(conditioning) gives), which the caller keeps.
  VarsTable* getConditional(intList* conditioning, const VarsTable& marginal);
  // The same division done on this table itself, which becomes the
  // conditional table getConditional(conditioning, marginal) would give (a
  // table whose joint form is no longer needed need not be copied).
  void makeConditional(intList* conditioning, const VarsTable& marginal);

  // A new table over this table's variables followed by those of other's
  // variables that this one lacks: each cell this value times (product) or
  // divided by (quotient) other's value at the same values of other's
  // variables.  A null other gives a copy; a table without variable list
  // ends the process ("Error in VarsTable:product").  Prob tables have no
  // product: it ends the process with its message.
  VarsTable* product(VarsTable* other, bool isProduct);
  VarsTable* operator*(VarsTable* other) { return product(other, true); }
  VarsTable* operator/(VarsTable* other) { return product(other, false); }
  // double: the product with the CPT's table turned into a potential.
  VarsTable* operator*(CPT* cpt) {
    static_assert(std::is_same_v<T, double>, "only potentials multiply by a CPT");
    return detail::multiplyByCPT(*this, cpt);
  }

  // The cell at index becomes a * b (product) or a / b.  Prob: the fraction
  // operations.  Reals and integers: a divisor of 0 gives 0.
  virtual void setProductValue(int index, T a, T b, bool isProduct);

  // Tables have no order: operator< writes "VarTable::operator< Not
  // implemented yet", operator> writes nothing; both end the process.
  bool operator<(VarsTable&) { detail::tableOrderNotImplemented(); }
  bool operator>(VarsTable&) { end(); }

  // For every cell in index order: heading, then for every dimension k
  // "var <variable of k>= <coordinate>, " (the dimension position stands
  // for the variable when there is no variable list), then ") = " and the
  // value: "[<numerator>, <denominator>]" for Prob, the number otherwise,
  // in the stream's format.
  std::ostream& printCells(std::ostream& out, const char* heading);

 protected:
  // The counts of the variables over the complete rows (countCompleteRows)
  // written into the cells, and the number of those rows as total sample.
  void count(Sample<int>* sample, intList* variableList, intList* dimensions,
             ListOfAttributes* schema);

 private:
  // set's work over rows (Sample<int>*) or column copies.
  template <class Source>
  void setJoint(const Source& source, intList* variableList, intList* dimensions,
                ListOfAttributes* schema, floatList* priors, float alpha);

  int totalSample = 0;
  std::unique_ptr<intList> variables;  // may be null
};

// "\nProb (" cells of a probability table, "\nPot (" cells of a potential.
std::ostream& operator<<(std::ostream& out, VarsTable<Prob>& table);
std::ostream& operator<<(std::ostream& out, VarsTable<double>& table);

// ===========================================================================

template <class T>
void VarsTable<T>::set(intList* variableList, int total) {
  totalSample = total;
  if (variableList == nullptr) {
    variables.reset();
    return;
  }
  detail::checkVariableCount(variableList, this->getDimension());
  variables.reset(new intList(*variableList, nullptr, nullptr));
}

template <class T>
void VarsTable<T>::count(Sample<int>* sample, intList* variableList, intList* dimensions,
                         ListOfAttributes* schema) {
  Base::set(dimensions);
  set(variableList, 0);
  std::vector<int> counts;
  const int rows = detail::countCompleteRows(sample, variableList, dimensions, schema, &counts);
  totalSample = rows;
  for (int i = 0; i < this->getSize(); i++)
    this->setValue(i, static_cast<T>(counts[static_cast<std::size_t>(i)]));
}

template <class T>
VarsTable<T>::VarsTable(Sample<int>* sample, ListOfAttributes* schema) {
  static_assert(!std::is_same_v<T, Prob>, "a probability table needs its variables");
  if (schema == nullptr) NullValue().PrintMessage("VarsTable::VarsTable");
  std::unique_ptr<intList> selected(schema->getSelection());
  std::unique_ptr<intList> dimensions(schema->getDimensionList(selected.get()));
  Base::set(dimensions.get());
  set(selected.get(), 0);
  std::vector<int> counts;
  totalSample =
      detail::countCompleteRows(sample, selected.get(), dimensions.get(), schema, &counts);
  const int size = this->getSize();
  for (int i = 0; i < size; i++)
    this->setValue(i, static_cast<T>(static_cast<double>(counts[static_cast<std::size_t>(i)]) /
                                      static_cast<double>(size)));
}

template <class T>
template <class Source>
void VarsTable<T>::setJoint(const Source& source, intList* variableList, intList* dimensions,
                            ListOfAttributes* schema, floatList* priors, float alpha) {
  static_assert(std::is_same_v<T, Prob>, "joint probabilities are Prob tables");
  Base::set(dimensions);
  set(variableList, 0);
  std::vector<int> counts;
  const int total = detail::countCompleteRows(source, variableList, dimensions, schema, &counts);
  totalSample = total;
  for (int i = 0; i < this->getSize(); i++)
    this->setValue(i, Prob(counts[static_cast<std::size_t>(i)], total, 0, 0));
  if (priors != nullptr || alpha != 0) addPrior(priors, alpha);
}

template <class T>
void VarsTable<T>::addPrior(floatList* priors, float alpha) {
  static_assert(std::is_same_v<T, Prob>, "priors are added to Prob tables");
  const int size = this->getSize();
  if (size == 0) return;
  const int firstStride = this->getSubtableSize(0);
  std::vector<float> prior;
  if (priors != nullptr)
    for (auto* n = priors->GetFirst(); n != nullptr; n = n->next) prior.push_back(n->element);
  const Quotient<double> share(alpha, size);
  for (int i = 0; i < size; i++) {
    const Prob cell = this->getValue(i);
    if (priors != nullptr) {
      const int v = i / firstStride;
      if (static_cast<std::size_t>(v) >= prior.size())
        NullValue().PrintMessage("list<>::GetNode()");
      this->setValue(i, Prob(cell.getNumerator(), cell.getDenominator(),
                             prior[static_cast<std::size_t>(v)], alpha));
    } else {
      this->setValue(i, Prob(cell.getNumerator(), cell.getDenominator(), share, alpha));
    }
  }
}

template <class T>
void VarsTable<T>::addPrior(VarsTable& prior) {
  static_assert(std::is_same_v<T, Prob>, "priors are added to Prob tables");
  for (int i = 0; i < this->getSize(); i++) {
    const Prob p = prior.getValue(i);
    Prob cell = this->getValue(i);
    cell.addAlpha(static_cast<float>(p.getNumerator()), static_cast<float>(p.getDenominator()));
    this->setValue(i, cell);
  }
}

template <class T>
void VarsTable<T>::weightNumerators(float w) {
  static_assert(std::is_same_v<T, Prob>, "numerators are weighted in Prob tables");
  for (int i = 0; i < this->getSize(); i++) {
    const Prob cell = this->getValue(i);
    this->setValue(i, Prob(cell.getNumerator() * w, cell.getDenominator(), 0, 0));
  }
}

template <class T>
VarsTable<T>* VarsTable<T>::marginalize(intList* kept) {
  detail::checkMarginalList(variables.get(), kept);
  if (kept->GetSize() == 0 || kept->GetSize() == variables->GetSize()) return new VarsTable(*this);
  intList positions(','), keptVariables(',');
  int k = 0;
  for (auto* n = variables->GetFirst(); n != nullptr; n = n->next, k++) {
    if (kept->findElement(n->element) != nullptr) {
      positions.insertElement(k);
      keptVariables.insertElement(n->element);
    }
  }
  std::unique_ptr<Base> projected(this->project(&positions));
  auto* result = new VarsTable();
  result->takeOver(*projected);
  result->set(&keptVariables, totalSample);
  return result;
}

template <class T>
VarsTable<T>* VarsTable<T>::getConditional(intList* conditioning) {
  static_assert(std::is_same_v<T, Prob>, "conditional tables are Prob tables");
  if (conditioning == nullptr || conditioning->GetSize() == 0) return new VarsTable(*this);
  std::unique_ptr<VarsTable> marginal;
  try {
    // The marginal's projection first adds up this table's cells: a table
    // whose cells add up to more than one fails here.
    marginal.reset(marginalize(conditioning));
  } catch (const NonProb& e) {
    e.PrintMessage("VarsTable<Prob>::getConditional(intList* conditionalVarList)");
  }
  return getConditional(conditioning, *marginal);
}

template <class T>
VarsTable<T>* VarsTable<T>::getConditional(intList* conditioning, const VarsTable& marginal) {
  static_assert(std::is_same_v<T, Prob>, "conditional tables are Prob tables");
  auto* result = new VarsTable(*this);
  result->makeConditional(conditioning, marginal);
  return result;
}

template <class T>
void VarsTable<T>::makeConditional(intList* conditioning, const VarsTable& marginal) {
  static_assert(std::is_same_v<T, Prob>, "conditional tables are Prob tables");
  if (conditioning == nullptr || conditioning->GetSize() == 0) return;
  // The dimensions of this table that the marginal keeps, ascending.
  std::vector<int> kept;
  const int dimension = this->getDimension();
  if (marginal.getDimension() == dimension) {
    for (int k = 0; k < dimension; k++) kept.push_back(k);
  } else {
    int k = 0;
    for (auto* n = variables->GetFirst(); n != nullptr; n = n->next, k++)
      if (conditioning->findElement(n->element) != nullptr) kept.push_back(k);
  }
  const std::vector<int>& sizes = this->getDimensionSizes();
  std::vector<long long> keptStride(kept.size(), 1);
  for (std::size_t j = kept.size(); j-- > 1;)
    keptStride[j - 1] = keptStride[j] * sizes[static_cast<std::size_t>(kept[j])];
  const Prob* cells = this->getCells();
  const Prob* margins = marginal.getCells();
  std::vector<int> at(static_cast<std::size_t>(dimension), 0);
  try {
    for (int i = 0; i < this->getSize(); i++) {
      long long m = 0;
      for (std::size_t j = 0; j < kept.size(); j++)
        m += at[static_cast<std::size_t>(kept[j])] * keptStride[j];
      this->setValue(i, Prob(cells[i].getNumerator(),
                             margins[static_cast<std::size_t>(m)].getNumerator(), 0, 0));
      for (int d = dimension; d-- > 0;) {
        if (++at[static_cast<std::size_t>(d)] < sizes[static_cast<std::size_t>(d)]) break;
        at[static_cast<std::size_t>(d)] = 0;
      }
    }
  } catch (const NonProb& e) {
    e.PrintMessage("VarsTable<Prob>::getConditional(intList* conditionalVarList)");
  } catch (const MissingValue& e) {
    e.PrintMessage("VarsTable<Prob>::getConditional");
  }
}

template <class T>
VarsTable<T>* VarsTable<T>::product(VarsTable* other, bool isProduct) {
  if constexpr (std::is_same_v<T, Prob>) {
    (void)other;
    (void)isProduct;
    detail::probProductNotImplemented();
  } else {
    if (other == nullptr) return new VarsTable(*this);
    if (variables == nullptr || other->variables == nullptr) detail::productWithoutVariables();

    // The result's variables: this table's, then other's that this lacks.
    intList resultVariables(','), resultSizes(',');
    std::vector<int> thisVariables;
    for (auto* n = variables->GetFirst(); n != nullptr; n = n->next) thisVariables.push_back(n->element);
    for (std::size_t k = 0; k < thisVariables.size(); k++) {
      resultVariables.insertElement(thisVariables[k]);
      resultSizes.insertElement(this->getDimensionSizes()[k]);
    }
    std::vector<int> all(thisVariables);
    const std::vector<int>& otherSizes = other->getDimensionSizes();
    std::vector<int> otherAt;  // result dimension of each of other's dimensions
    {
      int k = 0;
      for (auto* n = other->variables->GetFirst(); n != nullptr; n = n->next, k++) {
        int found = -1;
        for (std::size_t j = 0; j < all.size(); j++)
          if (all[j] == n->element) {
            found = static_cast<int>(j);
            break;
          }
        if (found < 0) {
          found = static_cast<int>(all.size());
          all.push_back(n->element);
          resultVariables.insertElement(n->element);
          resultSizes.insertElement(otherSizes[static_cast<std::size_t>(k)]);
        }
        otherAt.push_back(found);
      }
    }
    auto* result = new VarsTable(&resultVariables, &resultSizes);
    const int dimension = result->getDimension();
    const std::vector<int>& sizes = result->getDimensionSizes();
    const int otherDimension = other->getDimension();
    std::vector<long long> otherStride(static_cast<std::size_t>(otherDimension), 1);
    for (int k = otherDimension - 1; k > 0; k--)
      otherStride[static_cast<std::size_t>(k - 1)] =
          otherStride[static_cast<std::size_t>(k)] * otherSizes[static_cast<std::size_t>(k)];
    // This table's variables come first, so its cell is the result's index
    // divided by the number of cells over the appended variables.
    long long appended = 1;
    for (int k = this->getDimension(); k < dimension; k++) appended *= sizes[static_cast<std::size_t>(k)];
    const T* mine = this->getCells();
    const T* theirs = other->getCells();
    std::vector<int> at(static_cast<std::size_t>(dimension), 0);
    std::vector<int> otherCoords(static_cast<std::size_t>(otherDimension), 0);
    try {
      for (int i = 0; i < result->getSize(); i++) {
        bool inside = true;
        long long o = 0;
        for (int k = 0; k < otherDimension; k++) {
          const int c = at[static_cast<std::size_t>(otherAt[static_cast<std::size_t>(k)])];
          otherCoords[static_cast<std::size_t>(k)] = c;
          if (c >= otherSizes[static_cast<std::size_t>(k)]) inside = false;
          o += c * otherStride[static_cast<std::size_t>(k)];
        }
        const T b = inside ? theirs[o] : other->getValue(otherCoords.data());
        result->setProductValue(i, mine[i / appended], b, isProduct);
        for (int d = dimension; d-- > 0;) {
          if (++at[static_cast<std::size_t>(d)] < sizes[static_cast<std::size_t>(d)]) break;
          at[static_cast<std::size_t>(d)] = 0;
        }
      }
    } catch (const MissingValue& e) {
      e.PrintMessage("VarsTable::Product");
    }
    result->totalSample = totalSample;
    return result;
  }
}

template <class T>
void VarsTable<T>::setProductValue(int index, T a, T b, bool isProduct) {
  if constexpr (std::is_same_v<T, Prob>) {
    this->setValue(index, isProduct ? a * b : a / b);
  } else {
    if (isProduct)
      this->setValue(index, a * b);
    else
      this->setValue(index, b == T() ? T() : a / b);
  }
}

template <class T>
std::ostream& VarsTable<T>::printCells(std::ostream& out, const char* heading) {
  const int dimension = this->getDimension();
  const std::vector<int>& sizes = this->getDimensionSizes();
  std::vector<int> names;
  if (variables != nullptr)
    for (auto* n = variables->GetFirst(); n != nullptr; n = n->next) names.push_back(n->element);
  else
    for (int k = 0; k < dimension; k++) names.push_back(k);
  const T* cells = this->getCells();
  std::vector<int> at(static_cast<std::size_t>(dimension), 0);
  for (int i = 0; i < this->getSize(); i++) {
    out << heading;
    for (int k = 0; k < dimension; k++)
      out << "var " << names[static_cast<std::size_t>(k)] << "= " << at[static_cast<std::size_t>(k)]
          << ", ";
    out << ") = ";
    if constexpr (std::is_same_v<T, Prob>)
      out << "[" << cells[i].getNumerator() << ", " << cells[i].getDenominator() << "]";
    else
      out << cells[i];
    for (int d = dimension; d-- > 0;) {
      if (++at[static_cast<std::size_t>(d)] < sizes[static_cast<std::size_t>(d)]) break;
      at[static_cast<std::size_t>(d)] = 0;
    }
  }
  return out;
}

}  // namespace Ondrel

#endif
