// Potential lists as a memory plan sees them.
//
// Each operation here follows the PotentialList operation of the same name
// (potential.h) step by step on the variables of its potentials alone: it
// makes and frees in the plan the tables the real operation makes and
// frees, in the same order, and returns the variables of what the real one
// returns.  Which potential covers which, and so every table made, depends
// on the variables only, never on the cells, so the plan of an operation is
// that of every run of it on potentials over the same variables.
#ifndef ONDREL_PROBABILITY_POTENTIAL_PLAN_H
#define ONDREL_PROBABILITY_POTENTIAL_PLAN_H

#include <vector>

#include "probability/table.h"

namespace Ondrel {

namespace detail {

// A potential of the plan: its variables in its order, and its number in
// the plan.
struct PlannedPotential {
  std::vector<int> variables;
  int item = -1;
};
using PlannedList = std::vector<PlannedPotential>;

// The plans of the operations on potentials whose variables have the
// numbers of values `values` (by variable position).
class PotentialPlanner {
 public:
  PotentialPlanner(TablePlan* plan, const std::vector<int>& values) : plan_(plan), values_(values) {}

  // A new potential over the variables.
  PlannedPotential make(const std::vector<int>& variables);
  void free(PlannedPotential& p);
  void free(PlannedList& list);
  // A copy (VarsTable's copy; a list's copy of every potential).
  PlannedPotential copy(const PlannedPotential& p);
  PlannedList copy(const PlannedList& list);
  // VarsTable::product: over a's variables, then those of b that a lacks.
  PlannedPotential product(const PlannedPotential& a, const PlannedPotential& b);
  // VarsTable::marginalize: over the kept variables in a's order; a copy
  // for none or for as many as a has.
  PlannedPotential marginal(const PlannedPotential& a, const std::vector<int>& kept);

  // The PotentialList operations.
  PlannedList simplify(const PlannedList& list);
  PlannedList product(const PlannedList& list, const PlannedList* other, bool isProduct);
  PlannedList marginalizeIncluded(const PlannedList& list, const std::vector<int>& kept);
  PlannedList marginalize(const PlannedList& list, const std::vector<int>& kept);
  PlannedPotential productTable(const PlannedList& list);

  // The numbers of values of the variables, in order.
  std::vector<int> sizesOf(const std::vector<int>& variables) const;
  TablePlan* plan() const { return plan_; }

 private:
  TablePlan* plan_;
  const std::vector<int>& values_;
};

}  // namespace detail

}  // namespace Ondrel

#endif
