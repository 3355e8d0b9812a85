// Maximum-weight spanning tree over complete graphs: grows the complete
// graph of 300 and of 1000 nodes node by node with pseudo-random weights,
// takes its spanning tree and directs it from its first node, and prints the
// time of each step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "bench/bench_common.h"
#include "models/graphs/ugraph.h"

using namespace Ondrel;

namespace {

using OndrelBench::since;

}  // namespace

int main() {
  for (int n : {300, 1000}) {
    std::srand(24226616);
    auto start = std::chrono::steady_clock::now();
    CompleteUG<UndirectedArc<Node>, Node> g;
    for (int r = 0; r < n; ++r) {
      Container<float, list> weights(',');
      for (int s = 0; s < r; ++s)
        weights.insertElement(static_cast<float>(std::rand() % 100000) / 100000.0f);
      Node node(r);
      g.insertNode(&node, &weights);
    }
    double built = since(start);

    start = std::chrono::steady_clock::now();
    UTree<UndirectedArc<Node>, Node>* tree = g.getMWST();
    double spanned = since(start);

    double total = 0;
    for (auto* p = tree->GetFirst(); p != nullptr; p = p->next) total += p->element->getWeight();

    start = std::chrono::steady_clock::now();
    Node* root = tree->getFirst(tree->GetFirst()->element);
    Tree<DirectedArc<Node>, Node>* directed = tree->getDirectedTree<DirectedArc<Node>>(root);
    double rooted = since(start);

    std::printf(
        "complete graph %5d nodes %7d arcs: built %.3f s, spanning tree %.3f s (%d arcs, "
        "weight %.4f), directed %.3f s\n",
        n, g.GetSize(), built, spanned, tree->GetSize(), total, rooted);

    Set<Node, ListOfPointers>* nodes = g.getNodes();
    zap(directed);
    zap(tree);
    g.Empty();
    zap(nodes);
  }
  return 0;
}
