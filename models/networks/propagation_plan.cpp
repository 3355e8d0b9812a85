// The memory plan of the flat propagation: what make() and the queries'
// kernels take, for tables known by their variables alone.
#include <algorithm>
#include <climits>
#include <vector>

#include "models/networks/propagation.h"

namespace Ondrel {

namespace {

// The bytes the allocator takes for a vector of `count` elements of
// `element` bytes: filled at once, or grown one element at a time (its
// capacity doubling).
long double vectorBytes(std::size_t count, std::size_t element, bool grown = false) {
  if (count == 0) return 0;
  std::size_t capacity = count;
  if (grown) {
    capacity = 1;
    while (capacity < count) capacity *= 2;
  }
  return detail::TablePlan::allocationBytes(static_cast<long double>(capacity * element));
}

}  // namespace

long double FastPropagation::factorBytes(std::size_t dimensions) {
  // Variables grown, sizes and strides copied, kept dimensions grown.
  return vectorBytes(dimensions, sizeof(int), true) + 2 * vectorBytes(dimensions, sizeof(int)) +
         vectorBytes(dimensions, sizeof(int), true);
}

long double FastPropagation::kernelsBytes(const std::vector<int>& vars,
                                          const std::vector<int>& sizes, int classPosition,
                                          const std::vector<int>& kept, bool sends,
                                          std::size_t incoming, bool leaf) {
  // The dimensions besides the class, which is never observed in a query.
  std::vector<std::size_t> others;
  long long cells = 1;
  for (std::size_t d = 0; d < vars.size(); d++) {
    cells *= sizes[d];
    if (vars[d] != classPosition) others.push_back(d);
  }
  const bool every = others.size() <= 4;
  const std::size_t patterns = every ? std::size_t{1} << others.size() : 1;
  long double bytes = vectorBytes(patterns, sizeof(Kernel), true);
  for (std::size_t pattern = 0; pattern < patterns; pattern++) {
    // Bit j of the pattern: the j-th other dimension is missing.
    int subSize = 1, outSize = 1;
    std::size_t free = 0, keptFree = 0;
    for (std::size_t d = 0; d < vars.size(); d++) {
      bool unobserved = vars[d] == classPosition;
      for (std::size_t j = 0; j < others.size(); j++)
        if (others[j] == d) unobserved = every && ((pattern >> j) & 1u);
      if (!unobserved) continue;
      free++;
      subSize *= sizes[d];
      if (std::find(kept.begin(), kept.end(), vars[d]) != kept.end()) {
        keptFree++;
        outSize *= sizes[d];
      }
    }
    if (!sends) outSize = 0;
    const std::size_t summedFree = free - keptFree;
    bytes += vectorBytes(free, sizeof(int), true) + vectorBytes(free, sizeof(long long), true) +
             vectorBytes(incoming, sizeof(std::vector<long long>), true) +
             static_cast<long double>(incoming) * vectorBytes(free, sizeof(long long));
    if (sends)
      bytes += vectorBytes(keptFree, sizeof(int), true) + vectorBytes(keptFree, sizeof(long long), true) +
               vectorBytes(summedFree, sizeof(int), true) +
               vectorBytes(summedFree, sizeof(long long), true);
    if (subSize <= kLargestMappedKernel) {
      const std::size_t n = static_cast<std::size_t>(subSize);
      bytes += vectorBytes(n, sizeof(int)) + vectorBytes(incoming, sizeof(std::vector<int>), true) +
               static_cast<long double>(incoming) * vectorBytes(n, sizeof(int));
      if (sends)
        bytes += vectorBytes(static_cast<std::size_t>(outSize) + 1, sizeof(int)) +
                 vectorBytes(n, sizeof(int), true);
    }
    if (leaf && sends && cells * outSize <= (pattern == 0 ? (1 << 16) : (1 << 12)))
      bytes += vectorBytes(static_cast<std::size_t>(cells * outSize), sizeof(double)) +
               vectorBytes(static_cast<std::size_t>(cells), 1);
  }
  return bytes;
}

bool FastPropagation::plan(detail::TablePlan* plan, const JunctionShape& shape,
                           const std::vector<std::vector<int>>& tables,
                           const std::vector<int>& values, int classPosition) {
  const std::size_t n = shape.cliques.size();
  if (n == 0 || tables.size() != n) return false;
  auto valuesOf = [&values](int v) {
    return v >= 0 && static_cast<std::size_t>(v) < values.size() ? values[static_cast<std::size_t>(v)]
                                                                  : 0;
  };
  auto holds = [](const std::vector<int>& variables, int v) {
    return std::find(variables.begin(), variables.end(), v) != variables.end();
  };
  // What make() holds until it is done or gives up.
  std::vector<int> made;
  auto giveUp = [&]() {
    for (int m : made) plan->free(m);
    return false;
  };
  made.push_back(plan->hold(vectorBytes(n, sizeof(Factor)) + sizeof(FastPropagation) +
                            static_cast<long double>(n) * 64));
  // Each clique's table, in clique order, over distinct variables: its
  // cells are copied.
  std::vector<std::vector<int>> sizes(n);
  std::vector<std::vector<int>> cellsOf(n);
  for (std::size_t i = 0; i < n; i++) {
    const std::vector<int>& t = tables[i];
    if (t.empty() || t.size() > 24) return giveUp();
    long long cells = 1;
    for (std::size_t a = 0; a < t.size(); a++) {
      for (std::size_t b = a + 1; b < t.size(); b++)
        if (t[a] == t[b]) return giveUp();
      sizes[i].push_back(valuesOf(t[a]));
      cells *= valuesOf(t[a]);
      if (cells <= 0 || cells > INT_MAX) return giveUp();
    }
    made.push_back(plan->hold(factorBytes(t.size())));
    cellsOf[i].push_back(plan->makeArray(sizes[i], sizeof(double)));
    made.push_back(cellsOf[i].back());
  }
  // The class is read from the first clique, which holds it first.
  for (std::size_t i = 0; i < n; i++)
    if (holds(shape.cliques[i], classPosition)) {
      if (i != 0) return giveUp();
      break;
    }
  if (!holds(tables[0], classPosition)) return giveUp();
  const int classSize = valuesOf(classPosition);
  // Separators that make a tree whose messages their receivers cover.
  std::vector<int> parentOf(n, -1);
  std::vector<std::vector<int>> children(n);
  std::vector<std::vector<int>> kept(n);
  kept[0].push_back(classPosition);
  for (const JunctionShape::Link& link : shape.separators) {
    if (link.from < 0 || link.to < 0 || static_cast<std::size_t>(link.from) >= n ||
        static_cast<std::size_t>(link.to) >= n)
      return giveUp();
    const std::size_t a = static_cast<std::size_t>(link.from), b = static_cast<std::size_t>(link.to);
    if (parentOf[b] >= 0 || b == 0) return giveUp();
    parentOf[b] = link.from;
    children[a].push_back(link.to);
    for (int v : tables[b]) {
      if (!holds(link.common, v)) continue;
      kept[b].push_back(v);
      if (!holds(tables[a], v)) return giveUp();
    }
  }
  // Children before parents, from the first clique.
  std::vector<int> order;
  {
    std::vector<std::pair<int, std::size_t>> stack{{0, 0}};
    while (!stack.empty()) {
      auto& top = stack.back();
      const std::vector<int>& c = children[static_cast<std::size_t>(top.first)];
      if (top.second < c.size()) {
        stack.emplace_back(c[top.second++], 0);
      } else {
        order.push_back(top.first);
        stack.pop_back();
      }
    }
  }
  for (std::size_t i = 0; i < n; i++)
    plan->hold(vectorBytes(children[i].size(), sizeof(int), true) +
               vectorBytes(kept[i].size(), sizeof(int), true));
  plan->hold(vectorBytes(order.size(), sizeof(int), true));
  // Each factor's work and message.
  for (std::size_t i = 0; i < n; i++)
    for (int k = 0; k < 2; k++) cellsOf[i].push_back(plan->makeArray(sizes[i], sizeof(double)));
  // The map of the cliques goes with make().
  plan->free(made[0]);

  // A star keeps the messages of its leaves, each worked out for every
  // value of its variable and a missing one, and drops their tables.
  bool star = n >= 2 && children[0].size() + 1 == n;
  std::size_t messageCells = 0;
  for (std::size_t c = 1; star && c < n; c++) {
    star = children[c].empty() && tables[c].size() == 2 && kept[c].size() == 1 &&
           kept[c][0] == classPosition;
    if (star)
      messageCells +=
          static_cast<std::size_t>(valuesOf(tables[c][tables[c][0] == classPosition ? 1 : 0]) + 1) *
          static_cast<std::size_t>(classSize);
  }
  if (star) {
    plan->makeArray({static_cast<int>(messageCells > INT_MAX ? INT_MAX : messageCells)},
                    sizeof(double));
    plan->hold(vectorBytes(n - 1, sizeof(Leaf)));
    for (std::size_t c = 1; c < n; c++)
      for (int a : cellsOf[c]) plan->free(a);
  }

  // The queries: the kernels of each factor a query visits (the first
  // alone in a star).
  for (int f : star ? std::vector<int>{0} : order) {
    const std::size_t i = static_cast<std::size_t>(f);
    std::size_t incoming = 0;
    for (int c : children[i])
      if (!kept[static_cast<std::size_t>(c)].empty()) incoming++;
    if (star) incoming = 1;
    plan->hold(kernelsBytes(tables[i], sizes[i], classPosition, kept[i], !kept[i].empty(), incoming,
                            children[i].empty() && f != 0));
  }
  return true;
}

void FastPropagation::planStar(detail::TablePlan* plan, const std::vector<int>& root,
                               const std::vector<int>& values, int classPosition,
                               std::size_t leaves, std::size_t messageCells) {
  std::vector<int> sizes;
  for (int v : root)
    sizes.push_back(v >= 0 && static_cast<std::size_t>(v) < values.size()
                        ? values[static_cast<std::size_t>(v)]
                        : 0);
  // The leaves' messages and places, made before the star takes them over.
  plan->makeArray({static_cast<int>(messageCells > INT_MAX ? INT_MAX : messageCells)}, sizeof(double));
  plan->hold(vectorBytes(leaves, sizeof(Leaf), true));
  // The first clique's factor, its table's cells, work and message, and the
  // one leaf that stands for all.
  plan->hold(vectorBytes(2, sizeof(Factor)) + sizeof(FastPropagation) + factorBytes(root.size()) +
             factorBytes(1) + 2 * vectorBytes(2, sizeof(int)));
  for (int k = 0; k < 3; k++) plan->makeArray(sizes, sizeof(double));
  plan->hold(kernelsBytes(root, sizes, classPosition, {classPosition}, true, 1, false));
}

}  // namespace Ondrel
