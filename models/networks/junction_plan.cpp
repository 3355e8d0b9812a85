// The memory plans of the junction machine: what its steps make and free,
// followed on the variables alone (probability/potential_plan.h).
#include <algorithm>
#include <functional>
#include <vector>

#include "models/networks/junction.h"
#include "models/networks/propagation.h"

namespace Ondrel {

namespace {

// The bookkeeping of a clique over `positions` positions (its node set, its
// place in the clique set, its potential list) and of a separator over
// `common` positions (the arc, its node set, its place in the tree), as the
// allocator takes them; each potential of a list adds a node.
long double cliqueBytes(std::size_t positions) { return 320.0L + 68.0L * positions; }
long double separatorBytes(std::size_t common) { return 410.0L + 78.0L * common; }
constexpr long double kPotentialNode = 32;

}  // namespace

std::vector<detail::PlannedList> UndirectedBN::planPotentials(
    detail::PotentialPlanner* planner, const JunctionShape& shape,
    const std::vector<std::vector<int>>& families, int totalAttributes) {
  detail::TablePlan* plan = planner->plan();
  long double bookkeeping = 0;
  for (const std::vector<int>& clique : shape.cliques) bookkeeping += cliqueBytes(clique.size());
  for (const JunctionShape::Link& link : shape.separators)
    bookkeeping += separatorBytes(link.common.size());
  plan->hold(bookkeeping);
  // The parents still to be placed, a list for each attribute.
  const int lists = plan->hold(64.0L * families.size());
  std::vector<char> pending(families.size(), 0);
  for (std::size_t i = 0; i < families.size(); i++) pending[i] = families[i].empty() ? 0 : 1;
  std::vector<detail::PlannedList> potentials;
  potentials.reserve(shape.cliques.size());
  for (const std::vector<int>& clique : shape.cliques) {
    std::vector<int> held;
    for (int p : clique)
      if (p >= 0 && p < totalAttributes) held.push_back(p);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    detail::PlannedList list;
    for (int i : held) {
      const std::size_t at = static_cast<std::size_t>(i);
      if (at >= pending.size() || !pending[at]) continue;
      bool inside = true;
      for (std::size_t k = 1; k < families[at].size() && inside; k++)
        inside = std::find(clique.begin(), clique.end(), families[at][k]) != clique.end();
      if (!inside) continue;
      list.push_back(planner->make(families[at]));
      pending[at] = 0;
    }
    if (list.size() > 1) {
      detail::PlannedList simplified = planner->simplify(list);
      planner->free(list);
      list = simplified;
    } else if (list.empty()) {
      list.push_back(planner->make(clique));
    }
    plan->hold(kPotentialNode * list.size());
    potentials.push_back(list);
  }
  plan->free(lists);
  return potentials;
}

void UndirectedBN::planPropagation(detail::PotentialPlanner* planner, const JunctionShape& shape,
                                   const std::vector<detail::PlannedList>& potentials,
                                   int classPosition) {
  detail::TablePlan* plan = planner->plan();
  const std::size_t n = shape.cliques.size();
  if (n == 0 || potentials.size() != n) return;
  // The working tree: a copy of every clique with its potential, and the
  // separators without theirs.
  long double bookkeeping = 0;
  for (const std::vector<int>& clique : shape.cliques) bookkeeping += cliqueBytes(clique.size());
  for (const JunctionShape::Link& link : shape.separators)
    bookkeeping += separatorBytes(link.common.size());
  for (const detail::PlannedList& list : potentials) bookkeeping += kPotentialNode * list.size();
  const int frame = plan->hold(bookkeeping);
  std::vector<detail::PlannedList> work;
  work.reserve(n);
  for (const detail::PlannedList& list : potentials) work.push_back(planner->copy(list));
  // The separators leaving each clique, in arc order.
  std::vector<std::vector<std::size_t>> leaving(n);
  for (std::size_t s = 0; s < shape.separators.size(); s++) {
    const JunctionShape::Link& link = shape.separators[s];
    if (link.from >= 0 && static_cast<std::size_t>(link.from) < n && link.to >= 0 &&
        static_cast<std::size_t>(link.to) < n)
      leaving[static_cast<std::size_t>(link.from)].push_back(s);
  }
  std::vector<detail::PlannedList> messages(shape.separators.size());
  std::vector<char> sent(shape.separators.size(), 0);
  auto finalUpdate = [&](std::size_t s, std::size_t sending, std::size_t receiving) {
    detail::PlannedList old;
    if (sent[s]) old = planner->copy(messages[s]);
    detail::PlannedList message = planner->marginalize(work[sending], shape.separators[s].common);
    planner->free(messages[s]);
    messages[s] = message;
    detail::PlannedList updated = planner->product(work[receiving], &messages[s], true);
    if (sent[s]) {
      detail::PlannedList divided = planner->product(updated, &old, false);
      planner->free(updated);
      updated = divided;
      planner->free(old);
    }
    planner->free(work[receiving]);
    work[receiving] = updated;
    sent[s] = 1;
  };
  // Collect towards the first clique, then distribute from it.
  std::function<void(std::size_t, bool)> pass = [&](std::size_t clique, bool collect) {
    for (std::size_t s : leaving[clique]) {
      const std::size_t next = static_cast<std::size_t>(shape.separators[s].to);
      if (collect) {
        pass(next, true);
        finalUpdate(s, next, clique);
      } else {
        finalUpdate(s, clique, next);
        pass(next, false);
      }
    }
  };
  pass(0, true);
  pass(0, false);
  // The class's distribution from the first clique that holds it.
  for (std::size_t i = 0; i < n; i++) {
    if (std::find(shape.cliques[i].begin(), shape.cliques[i].end(), classPosition) ==
        shape.cliques[i].end())
      continue;
    detail::PlannedPotential product = planner->productTable(work[i]);
    detail::PlannedPotential marginal = planner->marginal(product, {classPosition});
    planner->free(marginal);
    planner->free(product);
    break;
  }
  for (detail::PlannedList& list : work) planner->free(list);
  for (detail::PlannedList& list : messages) planner->free(list);
  plan->free(frame);
}

void UndirectedBN::planStarFromTables(detail::PotentialPlanner* planner, ListOfAttributes* schema,
                                      const std::vector<std::vector<int>>& families,
                                      int totalAttributes, int classPosition) {
  const int firstOther = classPosition == 0 ? 1 : 0;
  const std::vector<int> clique{classPosition, firstOther};
  // The first clique's potential, as setPotentials would make it.
  JunctionShape root;
  root.cliques.push_back(clique);
  std::vector<std::vector<int>> rootFamilies(families.size());
  for (int i : clique)
    if (static_cast<std::size_t>(i) < families.size())
      rootFamilies[static_cast<std::size_t>(i)] = families[static_cast<std::size_t>(i)];
  std::vector<detail::PlannedList> potential =
      planPotentials(planner, root, rootFamilies, totalAttributes);
  if (potential.size() != 1 || potential[0].size() != 1) return;
  // Every other attribute's messages, for each of its values and a missing
  // one, for each class value.
  const long long k = schema->getTotalModalidades(classPosition);
  std::size_t cells = 0, leaves = 0;
  for (int o = firstOther + 1; o < totalAttributes; o++) {
    if (o == classPosition) continue;
    cells += static_cast<std::size_t>((schema->getTotalModalidades(o) + 1) * k);
    leaves++;
  }
  std::vector<int> values;
  for (int i = 0; i < totalAttributes; i++) values.push_back(schema->getTotalModalidades(i));
  FastPropagation::planStar(planner->plan(), potential[0][0].variables, values, classPosition,
                            leaves, cells);
  planner->free(potential[0]);
}

}  // namespace Ondrel
