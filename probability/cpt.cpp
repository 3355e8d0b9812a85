/*
 * Builds the probability tables the dependence measures read and turns them into potentials.
 * PriorTable fills every cell with the same share of the prior weight. A CPT counts a joint table
 * from a sample or from column codes, then either keeps it as its marginal table or splits it into
 * the marginal over the conditioning variables and the conditional on them, owning both. Its
 * accessors read the probability table, the conditional one when present, and end the process with
 * a null-value message when there is none. countedPotentials repeats CPT::count's fraction
 * arithmetic on a plain count array, so a measure gets the same potentials without building
 * tables.
 */
#include "probability/cpt.h"

#include <climits>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace Ondrel {

// ===========================================================================
// PriorTable

PriorTable::PriorTable(ListOfAttributes* schema, intList* variables, intList* dimensions,
                       intList* conditioning, float alpha, BayesType code)
    : VarsTable<Prob>(variables, dimensions) {
  if (schema == nullptr) NullValue().PrintMessage("PriorTable::PriorTable");
  // s is the cell count; with weight A = 4 and s = 8, each cell is Prob(0.5, 4, 0, 0).
  const int s = getSize();
  const float weight =
      static_cast<float>(schema->getAlphaDenominator(code, alpha, variables, conditioning));
  // A NonProb from building the cell prints the size and weight, then the constructor's signature.
  try {
    const Prob cell(static_cast<double>(weight) / s, weight, 0, 0);
    for (int i = 0; i < s; i++) setValue(i, cell);
  } catch (const NonProb& e) {
    std::cout << "\nError, size is " << s << ", den is " << weight;
    e.PrintMessage(
        "PriorTable(ListOfAttributes* listOfAttributes, intList *varList, intList* "
        "dimensionList, intList*conditionalVarList, float alpha, BayesType bayesType)");
  }
  // The float weight is clamped into int range before truncation toward zero, so 3.7 gives 3, any
  // weight at or above INT_MAX gives INT_MAX, and NaN leaves 0.
  int total = 0;
  if (weight >= static_cast<float>(INT_MAX))
    total = INT_MAX;
  else if (weight <= static_cast<float>(INT_MIN))
    total = INT_MIN;
  else if (!std::isnan(weight))
    total = static_cast<int>(weight);
  set(getVarList(), total);
}

// Prints the cells with the prior heading in place of the plain one.
std::ostream& operator<<(std::ostream& out, PriorTable& table) {
  return table.printCells(out, "\nPrior (");
}

// ===========================================================================
// CPT

CPT::CPT(const CPT& source) : prior(source.prior) {
  // Each present table is copied, so the two CPTs own and delete separate tables.
  if (source.marginals != nullptr) marginals = new VarsTable<Prob>(*source.marginals);
  if (source.conditionals != nullptr) conditionals = new VarsTable<Prob>(*source.conditionals);
}

CPT::CPT(Sample<int>* sample, intList* variables, intList* conditioning, intList* dimensions,
         BayesType code, float alpha, ListOfAttributes* schema, float w) {
  count(sample, variables, conditioning, dimensions, code, alpha, schema, w);
}

CPT::CPT(const ColumnCodes& codes, intList* variables, intList* conditioning,
         intList* dimensions, BayesType code, float alpha, ListOfAttributes* schema, float w) {
  count(codes, variables, conditioning, dimensions, code, alpha, schema, w);
}

template <class Source>
void CPT::count(const Source& source, intList* variables, intList* conditioning,
                intList* dimensions, BayesType code, float alpha, ListOfAttributes* schema,
                float w) {
  // Set false even when the joint table gets a prior; only CPT(conditioning, prior) sets it true.
  prior = false;
  if (schema == nullptr) NullValue().PrintMessage("CPT::CPT");
  const double weight = schema->getAlphaDenominator(code, alpha, variables, conditioning);
  // The unique_ptrs free the tables if a later step throws; the members only take them once both
  // tables are complete.
  std::unique_ptr<VarsTable<Prob>> joint(new VarsTable<Prob>(
      source, variables, dimensions, schema, nullptr, static_cast<float>(weight)));
  std::unique_ptr<VarsTable<Prob>> marginal, conditional;
  if (conditioning == nullptr || conditioning->GetSize() == 0) {
    marginal = std::move(joint);
    if (w != 1) marginal->weightNumerators(w);
  } else {
    // The marginal must be taken before makeConditional divides the joint cells by it in place;
    // taken afterwards, it would sum conditional values instead of counts.
    marginal.reset(joint->marginalize(conditioning));
    // The joint table is not needed once divided: it becomes the conditional.
    joint->makeConditional(conditioning, *marginal);
    conditional = std::move(joint);
    if (w != 1) conditional->weightNumerators(w);
  }
  marginals = marginal.release();
  conditionals = conditional.release();
}

// Records the tables in the order count makes them: the Prob joint over all sizes, an int counts
// table freed at once, then the marginal over the last `conditioning` sizes, where the
// conditioning variables sit. With sizes {3, 2, 4} and conditioning 2 the marginal is over {2, 4};
// the bound check keeps the size pointer inside the array.
CPT::Planned CPT::planTables(detail::TablePlan* plan, const int* sizes, std::size_t variables,
                             std::size_t conditioning, bool counts) {
  Planned planned;
  planned.joint = plan->make(sizes, variables, sizeof(Prob));
  if (counts) plan->free(plan->make(sizes, variables, sizeof(int)));
  if (conditioning > 0 && conditioning <= variables)
    planned.marginal = plan->make(sizes + (variables - conditioning), conditioning, sizeof(Prob));
  return planned;
}

CPT::CPT(intList* conditioning, PriorTable* priorTable) {
  prior = true;
  if (priorTable == nullptr) NullValue().PrintMessage("CPT::CPT");
  if (conditioning == nullptr || conditioning->GetSize() == 0) {
    marginals = new PriorTable(*priorTable);
  } else {
    // The marginal over the conditioning variables is built first and held until the conditional
    // exists, so both members are set together.
    std::unique_ptr<VarsTable<Prob>> marginal(priorTable->marginalize(conditioning));
    conditionals = priorTable->getConditional(conditioning);
    marginals = marginal.release();
  }
}

CPT::~CPT() {
  delete conditionals;
  delete marginals;
}

// The single place that checks the probability table exists, named by the calling operation.
VarsTable<Prob>* CPT::table(const char* place) const {
  VarsTable<Prob>* t = getProbabilityTable();
  if (t == nullptr) NullValue().PrintMessage(place);
  return t;
}

std::vector<int> CPT::getPositions(int index) const {
  return table("CPT::getPositions")->getPositions(index);
}

int CPT::getDimension() const { return table("CPT::getDimension")->getDimension(); }

int CPT::getSize() const { return table("CPT::getSize")->getSize(); }

int CPT::getTotalSample() const { return table("CPT::getTotalSample")->getTotalSample(); }

int CPT::getPos(const int* coords) const { return table("CPT::getPos")->getPos(coords); }

intList* CPT::getDimensionList() const {
  return table("CPT::getDimensionList")->getDimensionList();
}

// The index is turned into coordinates so both overloads share the MissingValue handling below.
Prob CPT::getValue(int index) const {
  std::vector<int> coords = table("CPT::getValue")->getPositions(index);
  return getValue(coords.data());
}

Prob CPT::getValue(const int* coords) const {
  VarsTable<Prob>* t = table("CPT::getValue");
  try {
    return t->getValue(coords);
  } catch (const MissingValue& e) {
    e.PrintMessage("CPT::getValue");
  }
}

void CPT::addPrior(CPT& other) {
  // Both marginal tables are required; the conditional tables are added only when both CPTs have
  // one.
  if (marginals == nullptr || other.marginals == nullptr) NullValue().PrintMessage("CPT::addPrior");
  marginals->addPrior(*other.marginals);
  if (conditionals != nullptr && other.conditionals != nullptr)
    conditionals->addPrior(*other.conditionals);
}

void CPT::add(CPT& other) {
  if (marginals == nullptr || other.marginals == nullptr) NullValue().PrintMessage("CPT::add");
  marginals->add(*other.marginals);
  if (conditionals != nullptr && other.conditionals != nullptr)
    conditionals->add(*other.conditionals);
}

VarsTable<Prob>* CPT::marginalize() {
  if (marginals == nullptr) NullValue().PrintMessage("CPT::marginalize");
  // Without a conditional table the marginal table already is the joint table, so a copy is
  // returned.
  if (conditionals == nullptr) return new VarsTable<Prob>(*marginals);
  return conditionals->product(marginals, true);
}

VarsTable<double>* CPT::convertToPotential() const {
  VarsTable<Prob>* t = table("CPT::convertToPotential");
  auto* potential = new VarsTable<double>(t->getVarList(), t->getDimensionList());
  try {
    const int size = t->getSize();
    // Cells are read directly by index, so no coordinate is missing here.
    for (int i = 0; i < size; i++) {
      // The coordinates of an index are all present: the value is the cell.
      potential->setValue(i, potentialValue(t->getCells()[i]));
    }
  } catch (const MissingValue& e) {
    e.PrintMessage("CPT::convertToPotential");
  }
  return potential;
}

std::ostream& operator<<(std::ostream& out, CPT& cpt) {
  VarsTable<Prob>* conditional = cpt.getConditionals();
  VarsTable<Prob>* probabilities = cpt.getProbabilityTable();
  const char* heading = cpt.isPrior() ? "\nPrior (" : "\nProb (";
  if (cpt.isPrior())
    out << (conditional != nullptr ? "\nPrior conditional probabilities:"
                                   : "\nPrior marginal probabilities:");
  else
    out << (conditional != nullptr ? "\nConditional sample frequencies:"
                                   : "\nMarginal sample frequencies:");
  if (probabilities != nullptr) probabilities->printCells(out, heading);
  if (conditional != nullptr && cpt.getMarginals() != nullptr) {
    out << (cpt.isPrior() ? "\nMarginal prior probabilities:" : "\nMarginal sample frequencies:");
    cpt.getMarginals()->printCells(out, heading);
  }
  return out;
}

// ===========================================================================
// Potentials from counts

bool countedPotentials(const int* counts, int n, int k, float alpha, double* out) {
  // The steps of CPT::count over a table of one or two variables: the joint
  // table (VarsTable::setJoint and addPrior), then, with a conditioning
  // variable, its marginal onto it (project: the total of every cell first,
  // then each sum in row-major order) and the division of the joint cells
  // by it (makeConditional).
  const bool conditional = k != 0;
  if (n < 1 || k < 0) return false;
  // Computed in long long so n times k cannot overflow before the range check.
  const long long size = static_cast<long long>(n) * (conditional ? k : 1);
  // One cell, or more cells than an int index can reach, is refused as the CPT would be.
  if (size < 2 || size > 0x7fffffff) return false;
  // A variable of one value would need a sum over a dimension of one value.
  if (conditional && n < 2) return false;
  int total = 0;
  for (long long i = 0; i < size; i++) total += counts[i];
  if (total == 0) return false;
  // The buffers are reused per thread, keeping their storage between calls.
  thread_local std::vector<Prob> cells;
  thread_local std::vector<Prob> margins;
  cells.resize(static_cast<std::size_t>(size));
  // Each cell starts as its count over the total, as the joint table holds it.
  for (long long i = 0; i < size; i++) cells[static_cast<std::size_t>(i)] = Prob(counts[i], total, 0, 0);
  if (alpha != 0) {
    // The prior's share is alpha over the cell count: alpha 2 over 4 cells gives 2/4 in each cell.
    const Quotient<double> share(alpha, static_cast<double>(size));
    for (Prob& c : cells) c = Prob(c.getNumerator(), c.getDenominator(), share, alpha);
  }
  if (conditional) {
    Prob sum = cells[0];
    for (long long i = 1; i < size; i++) sum = sum + cells[static_cast<std::size_t>(i)];
    margins.resize(static_cast<std::size_t>(k));
    // Column c's margin sums cells x*k + c over x; with n = 2 and k = 3, column 1 sums cells 1 and
    // 4.
    for (int c = 0; c < k; c++) {
      Prob m = cells[static_cast<std::size_t>(c)];
      for (int x = 1; x < n; x++) m = m + cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
      margins[static_cast<std::size_t>(c)] = m;
    }
    for (long long i = 0; i < size; i++) {
      Prob& c = cells[static_cast<std::size_t>(i)];
      // Each cell becomes its numerator over the numerator of its column's margin, i % k picking
      // the column.
      c = Prob(c.getNumerator(), margins[static_cast<std::size_t>(i % k)].getNumerator(), 0, 0);
    }
  }
  for (long long i = 0; i < size; i++) {
    const Prob& c = cells[static_cast<std::size_t>(i)];
    // Only 0/0 is readable with a zero denominator (it gives 1.0); a non-zero numerator over zero
    // is refused.
    if (c.getDenominator() == 0 && !c.isUndefined()) return false;
    out[i] = CPT::potentialValue(c);
  }
  return true;
}

// ===========================================================================

namespace detail {

VarsTable<double>* multiplyByCPT(VarsTable<double>& table, CPT* cpt) {
  // A null CPT leaves the potential unchanged, returned as a new copy.
  if (cpt == nullptr) return new VarsTable<double>(table);
  // The converted potential is freed once the product is made.
  std::unique_ptr<VarsTable<double>> potential(cpt->convertToPotential());
  return table.product(potential.get(), true);
}

}  // namespace detail

}  // namespace Ondrel
