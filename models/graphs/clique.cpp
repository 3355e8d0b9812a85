/*
 * Normalised marginals of a clique's potential, and stream output for cliques, clique sets and
 * separators. The printers reuse the base node-set and arc printers and append the common nodes
 * and potential lists when present.
 */
#include "models/graphs/clique.h"

#include <memory>
#include <vector>


namespace Ondrel {

double* Clique::getProbs(Container<int, list>* positions, bool* zeroTotal,
                         std::vector<double>* cells) {
  *zeroTotal = false;
  // Without a potential, *zeroTotal stays false and *cells is left untouched.
  if (potential == nullptr) return nullptr;
  std::unique_ptr<VarsTable<double>> product(potential->productTable());
  if (product == nullptr) return nullptr;
  // Both the product and the marginal are freed on return by their unique_ptrs, so only the
  // returned array outlives the call.
  std::unique_ptr<VarsTable<double>> marginal(product->marginalize(positions));
  const int size = marginal->getSize();
  // The total as normalize adds it up.
  const double* summed = marginal->getCells();
  double total = 0;
  for (int i = 0; i < size; i++) total = total + summed[i];
  // The total is checked before normalize so that a zero-mass marginal, e.g. cells {0, 0}, is
  // copied raw into *cells rather than divided. The caller tells this null from the no-potential
  // null by *zeroTotal.
  if (total == 0) {
    *zeroTotal = true;
    cells->assign(summed, summed + size);
    return nullptr;
  }
  marginal->normalize();
  // The caller frees the array with delete[].
  double* probs = new double[size > 0 ? size : 1];
  const double* normalised = marginal->getCells();
  for (int i = 0; i < size; i++) probs[i] = normalised[i];
  return probs;
}

std::ostream& operator<<(std::ostream& out, Clique& c) {
  out << static_cast<Set<Node, ListOfPointers>&>(c);
  if (c.getPotential() != nullptr)
    out << "\nPotentials:\n" << static_cast<ListOfPointers<VarsTable<double>>&>(*c.getPotential());
  return out;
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
  if (s.getCommonNodes() != nullptr) out << "\nCommon nodes:" << *s.getCommonNodes();
  if (s.getPotential() != nullptr)
    out << "\npotentials:" << static_cast<ListOfPointers<VarsTable<double>>&>(*s.getPotential());
  return out;
}

}  // namespace Ondrel
