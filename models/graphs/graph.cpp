/*
 * Stream output for attribute nodes and node sets: nodes at positions 2 and 5 print as "2 ; 5 ".
 */
#include "models/graphs/graph.h"

namespace Ondrel {

std::ostream& operator<<(std::ostream& out, const Node& n) {
  return out << n.getValue() << " ";
}

std::ostream& operator<<(std::ostream& out, Set<Node, ListOfPointers>& s) {
  for (auto* h = s.GetFirst(); h != nullptr; h = h->next) {
    out << *h->element;
    if (h->next != nullptr) out << "; ";
  }
  return out;
}

}  // namespace Ondrel
