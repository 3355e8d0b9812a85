/*
 * Replays the table allocations of the PotentialList operations on variable lists alone, without
 * computing any cells. Each table becomes a PlannedPotential holding its variable order and an
 * item from plan_, requested with one size per variable taken from values_ and sizeof(double) per
 * cell. The operations make and free items in the order the list operations create and free
 * tables, so the plan sees which tables are alive together. The anonymous helpers redo the set
 * tests of Set and SampleOfSets on plain vectors. simplify, product, marginalizeIncluded,
 * marginalize and productTable call one another as the list methods do.
 */
#include "probability/potential_plan.h"

#include <algorithm>

namespace Ondrel {

namespace detail {

namespace {

bool holds(const std::vector<int>& variables, int v) {
  return std::find(variables.begin(), variables.end(), v) != variables.end();
}

// Every variable of `inner` is one of `outer`'s (Set::includes).
bool covers(const std::vector<int>& outer, const std::vector<int>& inner) {
  for (int v : inner)
    if (!holds(outer, v)) return false;
  return true;
}

// The variables, each once, in first-seen order (PotentialList::getVarSets).
std::vector<int> setOf(const std::vector<int>& variables) {
  std::vector<int> set;
  for (int v : variables)
    if (!holds(set, v)) set.push_back(v);
  return set;
}

// Set::getCommonNodes: the common elements in the order of the larger set,
// of `other` on equal sizes.
std::vector<int> commonOf(const std::vector<int>& self, const std::vector<int>& other) {
  // On equal sizes other is walked, so self {1,2} and other {2,1} give [2,1].
  const std::vector<int>& walked = self.size() > other.size() ? self : other;
  const std::vector<int>& searched = self.size() > other.size() ? other : self;
  std::vector<int> common;
  for (int v : walked)
    if (holds(searched, v) && !holds(common, v)) common.push_back(v);
  return common;
}

}  // namespace

std::vector<int> PotentialPlanner::sizesOf(const std::vector<int>& variables) const {
  std::vector<int> sizes;
  sizes.reserve(variables.size());
  for (int v : variables)
    sizes.push_back(v >= 0 && static_cast<std::size_t>(v) < values_.size()
                        ? values_[static_cast<std::size_t>(v)]
                        : 0);
  return sizes;
}

PlannedPotential PotentialPlanner::make(const std::vector<int>& variables) {
  PlannedPotential p;
  p.variables = variables;
  p.item = plan_->make(sizesOf(variables), sizeof(double));
  return p;
}

void PotentialPlanner::free(PlannedPotential& p) {
  // Only items of 0 or above reach plan_, and resetting to -1 makes a second free of the same
  // potential do nothing.
  if (p.item >= 0) plan_->free(p.item);
  p.item = -1;
}

void PotentialPlanner::free(PlannedList& list) {
  for (PlannedPotential& p : list) free(p);
  list.clear();
}

// The copy gets an item of its own over the same variables, so it must be freed apart from p.
PlannedPotential PotentialPlanner::copy(const PlannedPotential& p) { return make(p.variables); }

PlannedList PotentialPlanner::copy(const PlannedList& list) {
  PlannedList result;
  result.reserve(list.size());
  for (const PlannedPotential& p : list) result.push_back(copy(p));
  return result;
}

PlannedPotential PotentialPlanner::product(const PlannedPotential& a, const PlannedPotential& b) {
  // a's variables come first, then b's new ones in b's order: [0,1] and [1,2] give [0,1,2].
  std::vector<int> variables = a.variables;
  for (int v : b.variables)
    if (!holds(variables, v)) variables.push_back(v);
  return make(variables);
}

PlannedPotential PotentialPlanner::marginal(const PlannedPotential& a, const std::vector<int>& kept) {
  // No kept variable, or as many as a has, yields a copy of a; otherwise a's order is kept, so a
  // over [0,1,2] with kept [2,0] gives [0,2].
  if (kept.empty() || kept.size() == a.variables.size()) return copy(a);
  std::vector<int> variables;
  for (int v : a.variables)
    if (holds(kept, v)) variables.push_back(v);
  return make(variables);
}

PlannedList PotentialPlanner::simplify(const PlannedList& list) {
  PlannedList working = copy(list);
  std::vector<std::vector<int>> sets;
  for (const PlannedPotential& p : working) sets.push_back(setOf(p.variables));
  std::size_t at = 0;
  // at is not advanced after a merge: erasing working[at] brings the next potential to that index,
  // as removeNode does in PotentialList::simplify.
  while (at < working.size()) {
    std::size_t covering = working.size();
    for (std::size_t c = 0; c < working.size(); c++)
      if (c != at && covers(sets[c], sets[at])) {
        covering = c;
        break;
      }
    if (covering == working.size()) {
      at++;
      continue;
    }
    // merged is made before both old items are freed, so the old covering table and the product
    // are alive together, as in replacePotential.
    PlannedPotential merged = product(working[covering], working[at]);
    free(working[covering]);
    // sets[covering] stays as it is, because the product has the covering potential's variables.
    working[covering] = merged;
    free(working[at]);
    working.erase(working.begin() + static_cast<std::ptrdiff_t>(at));
    sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return working;
}

PlannedList PotentialPlanner::product(const PlannedList& list, const PlannedList* other,
                                      bool /*isProduct*/) {
  PlannedList working = copy(list);
  if (other != nullptr) {
    std::vector<std::vector<int>> sets;
    for (const PlannedPotential& p : working) sets.push_back(setOf(p.variables));
    for (const PlannedPotential& q : *other) {
      const std::vector<int> qs = setOf(q.variables);
      std::size_t a = sets.size();
      // An empty qs keeps a at sets.size() and is appended, matching getOptimalBlanket's -1 for an
      // empty set.
      if (!qs.empty())
        for (std::size_t c = 0; c < sets.size(); c++)
          if (covers(sets[c], qs)) {
            a = c;
            break;
          }
      if (a < sets.size()) {
        PlannedPotential merged = product(working[a], q);
        free(working[a]);
        working[a] = merged;
      } else {
        // A copy of q, or its reciprocal, made from a copy.
        working.push_back(copy(q));
        sets.push_back(qs);
      }
    }
  }
  // simplify works on its own copy, so working's items are freed afterwards, as zap(working) frees
  // the list in PotentialList::product.
  PlannedList result = simplify(working);
  free(working);
  return result;
}

PlannedList PotentialPlanner::marginalizeIncluded(const PlannedList& list,
                                                  const std::vector<int>& kept) {
  PlannedList result;
  for (const PlannedPotential& p : list) {
    std::vector<int> included;
    for (int v : p.variables)
      if (holds(kept, v) && !holds(included, v)) included.push_back(v);
    if (included.empty()) continue;
    result.push_back(marginal(p, included));
  }
  return result;
}

PlannedList PotentialPlanner::marginalize(const PlannedList& list, const std::vector<int>& kept) {
  // The variables shared by two potentials or more that are not kept, as
  // SampleOfSets::getUnionOfIntersections finds them.
  std::vector<int> eliminated;
  {
    std::vector<std::vector<int>> sets;
    for (const PlannedPotential& p : list) sets.push_back(setOf(p.variables));
    std::vector<int> shared;
    // shared gathers each common variable once, pair by pair for a < b, within a pair in
    // commonOf's order, as getUnionOfIntersections does.
    for (std::size_t a = 0; a < sets.size(); a++)
      for (std::size_t b = a + 1; b < sets.size(); b++)
        for (int v : commonOf(sets[a], sets[b]))
          if (!holds(shared, v)) shared.push_back(v);
    for (int v : shared)
      if (!holds(kept, v)) eliminated.push_back(v);
  }
  std::vector<int> keptAndEliminated = kept;
  keptAndEliminated.insert(keptAndEliminated.end(), eliminated.begin(), eliminated.end());
  PlannedList working = marginalizeIncluded(list, keptAndEliminated);
  for (int v : eliminated) {
    if (working.size() <= 1) break;
    PlannedList factors, rest;
    // Each PlannedPotential goes with its item to either factors or rest, so every item is still
    // held once, and working then keeps only rest.
    for (PlannedPotential& p : working) (holds(setOf(p.variables), v) ? factors : rest).push_back(p);
    // No factor holding v leaves working unchanged, like an empty getBlankets result.
    if (factors.empty()) continue;
    working = rest;
    PlannedPotential joint = productTable(factors);
    std::vector<int> others;
    for (int w : joint.variables)
      if (w != v) others.push_back(w);
    // The marginal goes to the end of working, like adopt in PotentialList::marginalize.
    working.push_back(marginal(joint, others));
    free(joint);
    // Freeing factors releases the items taken out of working, as zap(factors) frees the extracted
    // potentials.
    free(factors);
  }
  PlannedList result = marginalizeIncluded(working, kept);
  free(working);
  return result;
}

PlannedPotential PotentialPlanner::productTable(const PlannedList& list) {
  // An empty list makes no item at all.
  if (list.empty()) return PlannedPotential();
  PlannedPotential result = copy(list.front());
  for (std::size_t k = 1; k < list.size(); k++) {
    PlannedPotential next = product(result, list[k]);
    free(result);
    result = next;
  }
  return result;
}

}  // namespace detail

}  // namespace Ondrel
