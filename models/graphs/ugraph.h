// Undirected graphs: UGraph, the complete weighted graph CompleteUG with its
// maximum-weight spanning tree, the undirected tree UTree with its turning
// into rooted trees, and the triangulation TriangulatedUG.
//
// Included by models/graphs/graph.h (and including it), so either header gives the
// whole graph family.
#include "models/graphs/graph.h"

#ifndef ONDREL_MODELS_UGRAPH_H
#define ONDREL_MODELS_UGRAPH_H

#include <cstddef>
#include <functional>
#include <string>
#include <iostream>
#include <queue>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "models/graphs/clique.h"

namespace Ondrel {

template <class A, class N>
class UTree;

// --- UGraph -----------------------------------------------------------------

template <class A, class N>
class UGraph : public Graph<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using NodeSet = typename Graph<A, N>::NodeSet;

  UGraph() {}
  UGraph(UGraph& g) : Graph<A, N>(g) {}
  ~UGraph() override {}

  // Refuses an arc between two nodes already joined (either order, any
  // weight); otherwise the graph's insertion with all its checks.
  list<A*>* insertElement(A* arc) override {
    if (arc != nullptr) {
      bool joined = this->existUnweightedArc(arc);
      if (!joined && ArcEndsOrdered<A>::value) {
        // Arc types that tell their ends apart are also tried reversed.
        A reversed(*arc, arc->getSecond(), arc->getFirst());
        joined = this->existUnweightedArc(&reversed);
      }
      if (joined) {
        std::string text = this->print(true);
        std::cout << "Error, arc " << text << " already exist in Graph::insertElement:" << text;
        end();
      }
    }
    return Graph<A, N>::insertElement(arc);
  }

  // Whether `to` is connected to `from`, arcs followed in both directions
  // (a node reaches itself only along a cycle).
  bool existPath(handle from, handle to) override { return this->searchPath(from, to, true); }

  // The number of pairs of neighbours of the node at h that no arc joins.
  int getTotalMissingConnections(handle h) {
    NodeSet* around = this->getNeighborhood(h, 0);
    std::vector<handle> hs;
    for (handle p = around->GetFirst(); p != nullptr; p = p->next)
      hs.push_back(this->findNode(p->element));
    int k = around->GetSize();
    int missing = k * (k - 1) / 2;
    for (std::size_t i = 0; i < hs.size(); ++i) {
      for (std::size_t j = i + 1; j < hs.size(); ++j) {
        if (hs[i] == nullptr || hs[j] == nullptr) continue;
        A ij(0.0f, hs[i], hs[j]);
        A ji(0.0f, hs[j], hs[i]);
        if (this->existUnweightedArc(&ij) || this->existUnweightedArc(&ji)) --missing;
      }
    }
    zap(around);
    return missing;
  }

  // The missing-link count of every node, in node-set order; null when the
  // node set is empty.  The caller frees the list.
  Container<int, list>* getTotalMissingConnections() {
    if (this->nodes == nullptr || this->nodes->GetSize() == 0) return nullptr;
    auto* counts = new Container<int, list>(',');
    for (handle h = this->nodes->GetFirst(); h != nullptr; h = h->next)
      counts->insertElement(getTotalMissingConnections(h));
    return counts;
  }

  // n(n-1)/2 for the n nodes of the node set.
  int getCompleteSize() const {
    int n = this->nodes == nullptr ? 0 : this->nodes->GetSize();
    return n * (n - 1) / 2;
  }

  bool isAClique() const { return getCompleteSize() == this->GetSize(); }
};

// --- UTree ------------------------------------------------------------------

template <class A, class N>
class UTree : public UGraph<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using arcNode = typename Graph<A, N>::arcNode;
  using UGraph<A, N>::insertElement;

  UTree() {}
  UTree(UTree& t) : UGraph<A, N>(t) {}
  ~UTree() override {}

  // With check, an arc that would close a cycle is dropped silently.
  void insertElement(A* arc, bool check) {
    if (!check || !this->formALoop(arc)) UGraph<A, N>::insertElement(arc);
  }

  // A new polytree over the same node set holding, for every arc in order,
  // an arc of type B with the same weight and the ends swapped (inserted
  // with the directed-cycle check).  The caller frees it.
  template <class B>
  Polytree<B, N>* getPolytree() {
    auto* result = new Polytree<B, N>();
    result->setNodes(this->nodes);
    for (arcNode* p = this->first; p != nullptr; p = p->next) {
      A* a = p->element;
      B b(*a, a->getSecond(), a->getFirst());
      result->insertElement(&b, true);
    }
    return result;
  }

  // The tree directed away from root (the caller keeps root alive and frees
  // the tree).
  template <class B>
  Tree<B, N>* getDirectedTree(N* root) {
    Polytree<B, N>* p = getPolytree<B>();
    Polytree<B, N>* q = p->getAsATree(root);
    auto* result = new Tree<B, N>(*q, root);
    zap(p);
    zap(q);
    return result;
  }
};

// --- CompleteUG -------------------------------------------------------------

template <class A, class N>
class CompleteUG : public UGraph<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using arcNode = typename Graph<A, N>::arcNode;
  using NodeSet = typename Graph<A, N>::NodeSet;

  CompleteUG() {}

  // The complete graph of a clique set: the set itself is the node set;
  // for every clique i and every earlier clique j, a separator from i to j
  // weighing the number of nodes they share.
  template <class S = N, std::enable_if_t<std::is_same_v<S, Clique>, int> = 0>
  explicit CompleteUG(Set<S, ListOfPointers>* cliques) {
    this->setNodes(cliques);
    if (cliques == nullptr) return;
    std::vector<handle> hs;
    for (handle h = cliques->GetFirst(); h != nullptr; h = h->next) hs.push_back(h);
    for (std::size_t i = 1; i < hs.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        Set<Node, ListOfPointers>* common = hs[i]->element->getCommonNodes(hs[j]->element);
        A separator(static_cast<float>(common->GetSize()), hs[i], hs[j], common);
        UGraph<A, N>::insertElement(&separator);
        zap(common);
      }
    }
  }

  ~CompleteUG() override {}

  // Arcs reach a complete graph only through insertNode.
  list<A*>* insertElement(A*) override {
    std::cout << "Error, arc insertion is not allowed in CompleteUG::insertElement";
    end();
  }

  // Adds a copy of node, joined to the i-th node already present by an arc
  // weighing the i-th weight.  A graph without node set gets a new one,
  // which its creator frees after every graph that shares it.
  void insertNode(N* node, Container<float, list>* weights) {
    if (node == nullptr) NullValue().PrintMessage("in CompleteUG::insertNode");
    if (this->existNode(node)) {
      std::cout << "Error, node already exists in CompleteUG::insertNode";
      end();
    }
    if (this->nodes == nullptr) this->setNodes(new NodeSet());
    int weightCount = weights == nullptr ? 0 : weights->GetSize();
    int nodeCount = this->nodes->GetSize();
    if (weightCount != nodeCount) {
      std::cout << "error in CompleteUG::insertNode, there are " << weightCount << " weights and "
                << nodeCount << " nodes";
      end();
    }
    this->nodes->insertElement(node);
    handle added = this->nodes->GetLast();
    auto* w = weights == nullptr ? nullptr : weights->GetFirst();
    // The node is new, so no arc to it is held yet and each arc passes the
    // insertion checks: it is stored directly.
    for (handle p = this->nodes->GetFirst(); p != added && w != nullptr; p = p->next, w = w->next) {
      A arc(w->element, p, added);
      this->appendArc(&arc);
    }
  }

  // A maximum-weight spanning tree sharing the node set (the caller frees
  // it).  The arcs are first sorted by descending weight, equal weights
  // keeping their order; the tree grows from the first arc, each step
  // taking the first arc in that order that joins the tree to a node not
  // yet in it.  The arcs of this graph are left sorted.
  UTree<A, N>* getMWST() {
    auto* result = new UTree<A, N>();
    result->setNodes(this->nodes);
    // The sort rewrites the whole list: the indexes are rebuilt on demand.
    this->dropArcIndex();
    this->invalidateIndex();
    sortArcsByDescendingWeight();

    // Positions of the nodes.
    std::vector<handle> nodeHandles;
    std::unordered_map<handle, int> position;
    if (this->nodes != nullptr) {
      for (handle h = this->nodes->GetFirst(); h != nullptr; h = h->next) {
        position.emplace(h, static_cast<int>(nodeHandles.size()));
        nodeHandles.push_back(h);
      }
    }
    auto positionOf = [&](handle h) {
      auto it = position.find(h);
      if (it != position.end()) return it->second;
      handle same = this->findNode(h->element);
      if (same == nullptr) return -1;
      return position.at(same);
    };

    std::vector<A*> arcs;
    arcs.reserve(static_cast<std::size_t>(this->count));
    for (arcNode* p = this->first; p != nullptr; p = p->next) arcs.push_back(p->element);
    std::size_t m = arcs.size();
    std::size_t n = nodeHandles.size();
    std::vector<int> ea(m), eb(m);
    std::vector<int> start(n + 1, 0);
    for (std::size_t i = 0; i < m; ++i) {
      ea[i] = positionOf(arcs[i]->getFirst());
      eb[i] = positionOf(arcs[i]->getSecond());
      if (ea[i] >= 0) ++start[static_cast<std::size_t>(ea[i]) + 1];
      if (eb[i] >= 0 && eb[i] != ea[i]) ++start[static_cast<std::size_t>(eb[i]) + 1];
    }
    for (std::size_t k = 0; k < n; ++k) start[k + 1] += start[k];
    std::vector<int> incident(static_cast<std::size_t>(start[n]));
    {
      std::vector<int> fill(start.begin(), start.end() - 1);
      for (std::size_t i = 0; i < m; ++i) {
        if (ea[i] >= 0) incident[static_cast<std::size_t>(fill[static_cast<std::size_t>(ea[i])]++)] =
            static_cast<int>(i);
        if (eb[i] >= 0 && eb[i] != ea[i])
          incident[static_cast<std::size_t>(fill[static_cast<std::size_t>(eb[i])]++)] =
              static_cast<int>(i);
      }
    }

    // Components of the nodes.
    std::vector<int> parent(n);
    for (std::size_t k = 0; k < n; ++k) parent[k] = static_cast<int>(k);
    auto find = [&parent](int x) {
      while (parent[static_cast<std::size_t>(x)] != x) {
        int up = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        parent[static_cast<std::size_t>(x)] = up;
        x = up;
      }
      return x;
    };

    // Every node of the growing tree waits in a queue with the first of its
    // arcs, in the sorted order, not yet settled; the head of the queue is
    // the first arc in that order that touches the tree.
    std::vector<char> inTree(n, 0);
    std::vector<char> settled(m, 0);
    std::vector<int> cursor(start.begin(), start.end() - 1);
    using Entry = std::pair<int, int>;  // (arc, node)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> waiting;
    auto queue = [&](int x) {
      std::size_t ux = static_cast<std::size_t>(x);
      int& c = cursor[ux];
      while (c < start[ux + 1] && settled[static_cast<std::size_t>(incident[static_cast<std::size_t>(c)])])
        ++c;
      if (c < start[ux + 1]) waiting.emplace(incident[static_cast<std::size_t>(c)], x);
    };
    auto enter = [&](int x) {
      if (x < 0 || inTree[static_cast<std::size_t>(x)]) return;
      inTree[static_cast<std::size_t>(x)] = 1;
      queue(x);
    };
    std::vector<std::size_t> taken;
    // Offers arc i: its ends join the tree's node set; it is taken when
    // they lie in two components.
    auto offer = [&](std::size_t i) {
      enter(ea[i]);
      enter(eb[i]);
      if (ea[i] < 0 || eb[i] < 0) {
        std::cout << "error in CompleteUG::getMWST";
        end();
      }
      settled[i] = 1;
      int ra = find(ea[i]);
      int rb = find(eb[i]);
      if (ra == rb) return false;
      parent[static_cast<std::size_t>(rb)] = ra;
      taken.push_back(i);
      return true;
    };

    // While the tree has no arc, every arc is offered in order.
    bool started = false;
    for (std::size_t i = 0; i < m && !started; ++i) started = offer(i);
    // Then the first arc in order that touches the tree.
    while (started && !waiting.empty()) {
      Entry head = waiting.top();
      waiting.pop();
      std::size_t i = static_cast<std::size_t>(head.first);
      if (!settled[i]) offer(i);
      queue(head.second);
    }

    for (std::size_t i : taken) {
      A arc(*arcs[i], nodeHandles[static_cast<std::size_t>(ea[i])],
            nodeHandles[static_cast<std::size_t>(eb[i])]);
      result->insertElement(&arc);
    }
    return result;
  }

 private:
  // Puts the arcs in order of descending weight, equal weights keeping
  // their order (the project's stable merge sort).  The arcs themselves are
  // not copied: the list's nodes receive the held pointers in sorted order.
  void sortArcsByDescendingWeight() {
    struct Held {
      float weight;
      A* arc;
    };
    std::vector<Held> held;
    held.reserve(static_cast<std::size_t>(this->count));
    for (arcNode* p = this->first; p != nullptr; p = p->next)
      held.push_back(Held{p->element->getWeight(), p->element});
    stableSort(held.data(), held.size(), [](const Held& a, const Held& b) {
      if (a.weight > b.weight) return -1;
      if (a.weight < b.weight) return 1;
      return 0;
    });
    std::size_t i = 0;
    for (arcNode* p = this->first; p != nullptr; p = p->next) this->ReplaceNode(p, held[i++].arc);
  }
};

// --- DAG conversions (declared with the directed graphs) -------------------

template <class A, class N>
template <class B>
UGraph<B, N>* DAG<A, N>::getUGraph() {
  auto* result = new UGraph<B, N>();
  result->setNodes(this->nodes);
  result->copyArcs(this);
  return result;
}

template <class A, class N>
template <class B>
UGraph<B, N>* DAG<A, N>::getMoralGraph() {
  UGraph<B, N>* result = getUGraph<B>();
  if (this->nodes == nullptr) return result;
  for (auto* h = this->nodes->GetFirst(); h != nullptr; h = h->next) {
    auto* parents = this->getParents(h);
    result->complete(parents);
    zap(parents);
  }
  return result;
}

// --- TriangulatedUG ---------------------------------------------------------

// An undirected graph made triangulated by node elimination, with the
// cliques found on the way.
class TriangulatedUG : public UGraph<UndirectedArc<Node>, Node> {
 public:
  using Base = UGraph<UndirectedArc<Node>, Node>;

  // This graph becomes g plus the fill-in arcs (sharing g's node set), and
  // `cliques` the cliques of the elimination, each sorted by position.
  explicit TriangulatedUG(Base& g);
  ~TriangulatedUG() override;

  Set<Clique, ListOfPointers>* getCliques() const { return cliques; }

  // Owned; the junction-tree builder reads it.
  Set<Clique, ListOfPointers>* cliques;

 private:
  // Adds c unless a held clique includes it.
  void addClique(Clique& c);
};

}  // namespace Ondrel

#endif
