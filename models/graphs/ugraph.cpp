/*
 * Triangulates an undirected graph by node elimination on a private copy with its own node set.
 * Each round picks a node by the missing-link counts, completes its neighbourhood in both the copy
 * and this graph, records neighbourhood plus node as a clique, and removes the node from the copy.
 * Rounds stop once the copy is a clique.
 */
#include "models/graphs/ugraph.h"

#include <vector>

#include "foundation/numbers.h"

namespace Ondrel {

TriangulatedUG::TriangulatedUG(Base& g) : Base(g), cliques(new Set<Clique, ListOfPointers>()) {
  // A private working graph over its own copy of the node set.
  auto* working = new Base();
  auto* workingNodes = g.getNodes() != nullptr ? new Set<Node, ListOfPointers>(*g.getNodes())
                                               : new Set<Node, ListOfPointers>();
  working->setNodes(workingNodes);
  working->copyArcs(&g);

  // The missing-link counts, computed once, by position at the start.
  Container<int, list>* counts = working->getTotalMissingConnections();
  std::vector<int> missing;
  if (counts != nullptr)
    for (auto* p = counts->GetFirst(); p != nullptr; p = p->next) missing.push_back(p->element);

  while (!working->isAClique()) {
    int left = workingNodes->GetSize();
    int p = GetMinPos(missing.data(), left);
    auto* h = workingNodes->GetNode(p);
    Set<Node, ListOfPointers>* around = working->getNeighborhood(h, 0);
    working->complete(around);
    // Completing the neighbourhood here as well adds the fill-in arcs that this graph keeps.
    complete(around);
    Clique clique(*around);
    clique.insertElement(h->element);
    clique.Order(true);
    addClique(clique);
    working->removeGraphNode(h);
    zap(around);
  }
  // The remaining nodes are now all joined, so together they form the last clique.
  Clique last(*workingNodes);
  last.Order(true);
  addClique(last);

  zap(counts);
  zap(working);
  zap(workingNodes);
}

TriangulatedUG::~TriangulatedUG() { zap(cliques); }

void TriangulatedUG::addClique(Clique& c) {
  // A clique included in any held clique is not added; held cliques that c includes are kept.
  for (auto* h = cliques->GetFirst(); h != nullptr; h = h->next)
    if (h->element->includes(&c)) return;
  cliques->insertElement(&c);
}

}  // namespace Ondrel
