/*
 * Stream output for cliques, clique sets and separators: each reuses its base's printer (the node
 * set or the arc) and adds only the text between cliques or the common nodes.
 */
#include "models/clique.h"

namespace Ondrel {

std::ostream& operator<<(std::ostream& out, Clique& c) {
  return out << static_cast<Set<Node, ListOfPointers>&>(c);
}

std::ostream& operator<<(std::ostream& out, Set<Clique, ListOfPointers>& s) {
  for (auto* h = s.GetFirst(); h != nullptr; h = h->next) {
    out << *h->element;
    if (h->next != nullptr) out << "; ";
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, Separator& s) {
  out << static_cast<Arc<Clique>&>(s);
  // A separator without common nodes prints as its bare arc.
  if (s.getCommonNodes() != nullptr) out << "\nCommon nodes:" << *s.getCommonNodes();
  return out;
}

}  // namespace Ondrel
