// Small helpers shared by the graph tests: node sets built from positions
// and the ends of a graph's arcs as positions.
#ifndef ONDREL_TESTS_MODELS_GRAPH_FIXTURE_H
#define ONDREL_TESTS_MODELS_GRAPH_FIXTURE_H

#include <utility>
#include <vector>

#include "models/graphs/graph.h"

namespace OndrelTest {

using NodeSet = Ondrel::Set<Ondrel::Node, Ondrel::ListOfPointers>;
using Handle = Ondrel::list<Ondrel::Node*>::node*;
using Ends = std::vector<std::pair<int, int>>;

// A node set holding the given positions, with its handles.
struct Nodes {
  NodeSet set;
  std::vector<Handle> h;
  explicit Nodes(int n) {
    for (int i = 0; i < n; ++i) add(i);
  }
  Handle add(int position) {
    Ondrel::Node x(position);
    set.insertElement(&x);
    h.push_back(set.GetLast());
    return set.GetLast();
  }
};

// The positions of the two ends of every arc, in arc order.
template <class G>
Ends endsOf(G& g) {
  Ends ends;
  for (auto* p = g.GetFirst(); p != nullptr; p = p->next)
    ends.emplace_back(p->element->getFirst()->element->getValue(),
                      p->element->getSecond()->element->getValue());
  return ends;
}

// The positions of the nodes of a set, in order.
inline std::vector<int> positions(NodeSet* s) {
  std::vector<int> v;
  for (auto* p = s->GetFirst(); p != nullptr; p = p->next) v.push_back(p->element->getValue());
  return v;
}

}  // namespace OndrelTest

#endif
