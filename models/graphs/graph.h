// Nodes, arcs and the family of graphs that describe network structures.
//
// A graph IS its arc set: an owning set of arcs (Set<A, ListOfPointers>)
// that refuses an arc equal to one it holds.  Arcs do not own nodes: their
// two ends are handles (list nodes) into a node set that the graph shares
// with its copies and with the graphs derived from it, and that no graph
// frees.
//
// Classes: Graph -> DG -> DAG -> Polytree -> Tree (directed), and, in
// models/graphs/ugraph.h, Graph -> UGraph -> CompleteUG, UTree,
// TriangulatedUG.
//
// Membership tests use hash indexes kept beside the lists (arcs by their two
// ends, nodes by handle and by position), brought up to date whenever the
// list has changed (list versions), so that graphs of hundreds of thousands
// of arcs are built in linear time.  Path searches visit every arc once.
#ifndef ONDREL_MODELS_GRAPH_H
#define ONDREL_MODELS_GRAPH_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/variant.h"

namespace Ondrel {

// --- Node -------------------------------------------------------------------

// The 0-based position of an attribute in the schema.
class Node : public Integer {
 public:
  explicit Node(int position) : Integer(position) {}
  Node(const Node& other) : Integer(other) {}
  Node& operator=(const Node& other) = default;
};

template <>
struct SetKey<Node> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Node& x) { return std::hash<int>()(x.getValue()); }
};

// The position followed by one blank.
std::ostream& operator<<(std::ostream& out, const Node& n);

// The nodes in order, "; " between two of them.
std::ostream& operator<<(std::ostream& out, Set<Node, ListOfPointers>& s);

// --- arcs -------------------------------------------------------------------

// An arc between two handles of a node set, with a single-precision weight.
template <class T>
class Arc {
 public:
  using handle = typename list<T*>::node*;

  // Weight 0 and no ends (the arcs of junction trees start so).
  Arc() : weight(0), first(nullptr), second(nullptr) {}

  Arc(float w, handle f, handle s) { set(w, f, s); }

  // other's weight with the given ends.
  Arc(const Arc& other, handle f, handle s) { set(other.weight, f, s); }

  Arc(const Arc& other) {
    if (other.first == nullptr || other.second == nullptr) {
      std::cout << "Error in Arc(T& arc), nodes are null";
      end();
    }
    weight = other.weight;
    first = other.first;
    second = other.second;
  }

  Arc& operator=(const Arc& other) = default;

  virtual ~Arc() {
    first = nullptr;
    second = nullptr;
  }

  void set(float w, handle f, handle s) {
    if (f == nullptr || s == nullptr) {
      std::cout << "error in Arc::set";
      end();
    }
    weight = w;
    first = f;
    second = s;
  }

  handle getFirst() const { return first; }
  handle getSecond() const { return second; }
  float getWeight() const { return weight; }
  bool hasNode(handle h) const { return h == first || h == second; }
  void invertNodes() { std::swap(first, second); }

  // The same two ends in either order and equal weights.
  virtual bool operator==(const Arc& other) const {
    return sameEndsEitherOrder(other) && weight == other.weight;
  }

  // The same two ends in either order; the weight is not looked at.
  virtual bool hasSameNodes(const Arc* other) const { return sameEndsEitherOrder(*other); }

  bool operator<(const Arc& other) const { return weight < other.weight; }
  bool operator>(const Arc& other) const { return weight > other.weight; }

  // The weight as text: at least two characters, four decimals.  The
  // structure texts of the early build are made of it.
  std::string print() const {
    const double w = weight;
    int length = std::snprintf(nullptr, 0, "%2.4f", w);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(&text[0], text.size() + 1, "%2.4f", w);
    return text;
  }

 protected:
  bool sameEndsEitherOrder(const Arc& other) const {
    return (first == other.first && second == other.second) ||
           (first == other.second && second == other.first);
  }

  float weight;
  handle first;
  handle second;
};

// An arc from its first end to its second: the order of the ends counts.
template <class T>
class DirectedArc : public Arc<T> {
 public:
  using handle = typename Arc<T>::handle;

  DirectedArc(float w, handle f, handle s) : Arc<T>(w, f, s) {}
  DirectedArc(const Arc<T>& other, handle f, handle s) : Arc<T>(other, f, s) {}
  DirectedArc(const DirectedArc& other) : Arc<T>(other) {}
  DirectedArc& operator=(const DirectedArc& other) = default;

  // Through a reference to the base, the order-free comparisons apply.
  using Arc<T>::operator==;
  using Arc<T>::hasSameNodes;

  bool operator==(const DirectedArc& other) const {
    return this->first == other.first && this->second == other.second &&
           this->weight == other.weight;
  }

  bool hasSameNodes(const DirectedArc* other) const {
    return this->first == other->first && this->second == other->second;
  }
};

// An arc without direction: the ends compare in either order.
template <class T>
class UndirectedArc : public Arc<T> {
 public:
  using handle = typename Arc<T>::handle;

  UndirectedArc(float w, handle f, handle s) : Arc<T>(w, f, s) {}
  UndirectedArc(const Arc<T>& other, handle f, handle s) : Arc<T>(other, f, s) {}
  UndirectedArc(const UndirectedArc& other) : Arc<T>(other) {}
  UndirectedArc& operator=(const UndirectedArc& other) = default;

  using Arc<T>::operator==;

  bool operator==(const UndirectedArc& other) const { return Arc<T>::operator==(other); }
};

// Whether an arc type tells its ends apart when compared.
template <class A>
struct ArcEndsOrdered : std::false_type {};
template <class T>
struct ArcEndsOrdered<DirectedArc<T>> : std::true_type {};

namespace detail {

// A hash of an arc that ignores the order of its ends, so that it agrees
// with every arc equality (ordered or not) and survives invertNodes.
template <class T>
std::size_t arcHash(const Arc<T>& a) {
  std::uintptr_t x = reinterpret_cast<std::uintptr_t>(a.getFirst());
  std::uintptr_t y = reinterpret_cast<std::uintptr_t>(a.getSecond());
  if (y < x) std::swap(x, y);
  float w = a.getWeight();
  std::size_t h = std::hash<std::uintptr_t>()(x);
  h ^= std::hash<std::uintptr_t>()(y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  // 0 and -0 are equal weights: both hash as 0.
  std::size_t hw = (w == 0.0f) ? 0 : std::hash<float>()(w);
  h ^= hw + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

}  // namespace detail

template <>
struct SetKey<Arc<Node>> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Arc<Node>& a) { return detail::arcHash(a); }
};
template <>
struct SetKey<DirectedArc<Node>> {
  static constexpr bool indexed = true;
  static std::size_t hash(const DirectedArc<Node>& a) { return detail::arcHash(a); }
};
template <>
struct SetKey<UndirectedArc<Node>> {
  static constexpr bool indexed = true;
  static std::size_t hash(const UndirectedArc<Node>& a) { return detail::arcHash(a); }
};

// "\nfirst element: ", the first node, "\nsecond element: ", the second
// node, "\nweight: ", the weight.  Used for every kind of arc.
template <class T>
std::ostream& operator<<(std::ostream& out, Arc<T>& a) {
  out << "\nfirst element: ";
  if (a.getFirst() != nullptr && a.getFirst()->element != nullptr) out << *a.getFirst()->element;
  out << "\nsecond element: ";
  if (a.getSecond() != nullptr && a.getSecond()->element != nullptr)
    out << *a.getSecond()->element;
  out << "\nweight: " << a.getWeight();
  return out;
}

// The text of a node in the messages of arc insertion: the position for
// attribute nodes, the set text for cliques.
template <class N>
std::string graphNodeText(N* n) {
  if constexpr (std::is_base_of_v<Integer, N>) {
    return n->print();
  } else {
    return n->print(true);
  }
}

// --- Graph ------------------------------------------------------------------

template <class A, class N>
class UGraph;
template <class A, class N>
class Graph;
template <class A, class N>
std::ostream& operator<<(std::ostream& out, Graph<A, N>& g);

template <class A, class N>
class Graph : public Set<A, ListOfPointers> {
 public:
  using ArcSet = Set<A, ListOfPointers>;
  using NodeSet = Set<N, ListOfPointers>;
  using arcNode = typename list<A*>::node;
  using handle = typename list<N*>::node*;
  using ArcSet::removeNode;

  Graph() : ArcSet() {}

  // Copies of g's arcs, in order, through the set's own insertion; the same
  // node set as g.
  Graph(Graph& g) : ArcSet(g), nodes(g.nodes) {}

  Graph& operator=(const Graph&) = delete;

  ~Graph() override {}

  // --- the node set -------------------------------------------------------

  NodeSet* getNodes() const { return nodes; }

  // Points the graph at a node set (not owned).
  void setNodes(NodeSet* s) {
    nodes = s;
    nodeIndexBuilt_ = false;
  }

  // --- insertion ----------------------------------------------------------

  // Refuses a null arc, an arc equal to one held, an arc from a node to
  // itself and an arc with an end outside the node set; otherwise stores a
  // copy.  The caller keeps arc.
  list<A*>* insertElement(A* arc) override {
    try {
      if (arc == nullptr) throw NullValue();
      if (existArc(arc)) {
        std::cout << "Error in Graph::insertElement, arc for nodes ";
        std::cout << graphNodeText(getFirst(arc));
        std::cout << " and ";
        std::cout << graphNodeText(getSecond(arc));
        std::cout << " already exist in Graph";
        if (earlyBuild()) {
          std::cout << print(true);
        } else {
          std::cout << *this;
        }
        stop();
      }
      if (arc->getFirst() == arc->getSecond()) {
        std::cout << "Error in Graph::insertElement, arc for nodes ";
        std::cout << graphNodeText(getFirst(arc));
        std::cout << " and ";
        std::cout << graphNodeText(getSecond(arc));
        std::cout << " is not allowed";
        end();
      }
      if (!existNode(getFirst(arc)) || !existNode(getSecond(arc))) {
        std::cout << "Error in Graph::insertElement, node ";
        std::cout << graphNodeText(getFirst(arc));
        std::cout << " or node ";
        std::cout << graphNodeText(getSecond(arc));
        std::cout << " does not exist";
        end();
      }
    } catch (NullValue& e) {
      NullValue(e).PrintMessage("in Graph<T, U>::insertElement");
    }
    storeArc(arc);
    return this;
  }

  // --- text ---------------------------------------------------------------

  // The set's text ("Empty set" without arcs, else the empty string).  The
  // early build lists the graph instead: "\nNodes:\n", the nodes, "\nArcs:\n"
  // and the arcs (structureText).  The flag is not used there.
  std::string print(bool flag) override {
    if (!earlyBuild()) return ArcSet::print(flag);
    return structureText();
  }

  // The graph's nodes and arcs as text.  A graph of attribute nodes writes
  // the node set's text ("Empty set" without nodes, else empty) and one line
  // "(<first> - <second>): <weight>" per arc; a graph of cliques writes ","
  // and the clique's text on a line per clique, and per separator a line
  // break, then "(<first> - <second>): " and the separator's text.  An arc
  // whose end cannot be read raises the null-value error to the caller.
  std::string structureText() {
    std::string text = "\nNodes:\n";
    if constexpr (std::is_base_of_v<Integer, N>) {
      text += nodes == nullptr ? std::string("Empty set") : nodes->print(true);
      text += "\nArcs:\n";
      for (arcNode* p = this->first; p != nullptr; p = p->next) {
        A* a = p->element;
        text += "(" + getFirst(a)->print() + " - " + getSecond(a)->print() + "): " + a->print() +
                "\n";
      }
    } else {
      if (nodes != nullptr)
        for (handle h = nodes->GetFirst(); h != nullptr; h = h->next)
          text += "," + h->element->print(true) + "\n";
      text += "\nArcs:\n";
      for (arcNode* p = this->first; p != nullptr; p = p->next) {
        A* a = p->element;
        text += "\n(" + getFirst(a)->print(true) + " - " + getSecond(a)->print(true) + "): " +
                a->print();
      }
    }
    return text;
  }

  // --- membership ---------------------------------------------------------

  // Some held arc equals arc (weight included).
  bool existArc(A* arc) {
    if (arc == nullptr) return false;
    syncArcIndex();
    auto range = arcIndex_.equal_range(endsKey(*arc));
    for (auto it = range.first; it != range.second; ++it)
      if (*it->second->element == *arc) return true;
    return false;
  }

  // Some held arc joins the same ends as arc (the arc type's comparison,
  // weight ignored).
  bool existUnweightedArc(A* arc) {
    if (arc == nullptr) return false;
    syncArcIndex();
    auto range = arcIndex_.equal_range(endsKey(*arc));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second->element->hasSameNodes(arc)) return true;
    return false;
  }

  // The node set holds an element equal to *n.
  bool existNode(N* n) {
    if (nodes == nullptr || n == nullptr) return false;
    return findNode(n) != nullptr;
  }

  // Some held arc's second node equals arc's second node.
  bool existSecondNode(A* arc) {
    N* s = arc->getSecond()->element;
    for (arcNode* p = this->first; p != nullptr; p = p->next)
      if (*p->element->getSecond()->element == *s) return true;
    return false;
  }

  // The node object at the first (second) end of arc.  A failure writes its
  // reason and raises the null-value error to the caller.
  N* getFirst(A* arc) { return endNode(arc, true); }
  N* getSecond(A* arc) { return endNode(arc, false); }

  // The handle of the node set's element equal to *n; null when none is.
  handle findNode(N* n) {
    if (nodes == nullptr || n == nullptr) return nullptr;
    syncNodeIndex();
    auto it = handleOfElement_.find(n);
    if (it != handleOfElement_.end()) return it->second;
    if constexpr (std::is_base_of_v<Integer, N>) {
      auto v = handleOfValue_.find(n->getValue());
      return v == handleOfValue_.end() ? nullptr : v->second;
    } else {
      return nodes->findElement(n);
    }
  }

  // --- neighbourhoods and changes -----------------------------------------

  // Copies of the nodes related to the node at h: type 0 its neighbours,
  // 1 its parents, 2 its children; any other type none.  The caller frees
  // the set.
  NodeSet* getNeighborhood(handle h, int type) {
    if (h == nullptr) {
      std::cout << "Error in  Graph<T, U>::getNeighborhood, node is null";
      end();
    }
    if (h->element == nullptr) {
      std::cout << "Error in  Graph<T, U>::getNeighborhood, node does not exist";
      end();
    }
    auto* result = new NodeSet();
    for (arcNode* p = this->first; p != nullptr; p = p->next) {
      A* a = p->element;
      if (type == 0) {
        if (a->getSecond() == h) {
          result->insertElement(a->getFirst()->element);
        } else if (a->getFirst() == h) {
          result->insertElement(a->getSecond()->element);
        }
      } else if (type == 1) {
        if (a->getSecond() == h) result->insertElement(a->getFirst()->element);
      } else if (type == 2) {
        if (a->getFirst() == h) result->insertElement(a->getSecond()->element);
      }
    }
    return result;
  }

  // Joins every pair of the nodes of s (looked up by value in the node set)
  // with an arc of weight 0, unless they are joined already.
  void complete(NodeSet* s) {
    if (s == nullptr) return;
    for (handle i = s->GetFirst(); i != nullptr && i->next != nullptr; i = i->next) {
      for (handle j = i->next; j != nullptr; j = j->next) {
        handle hi = findNode(i->element);
        handle hj = findNode(j->element);
        if (hi == nullptr || hj == nullptr) {
          std::cout << "Error in Graph::complete, null value";
          end();
        }
        A arc(0.0f, hi, hj);
        if (!existUnweightedArc(&arc)) insertElement(&arc);
      }
    }
  }

  // Removes the arcs at h: type 0 all, 1 those entering it, 2 those leaving.
  void removeNodeLinks(handle h, int type) {
    if (h == nullptr) {
      std::cout << "Error in Graph<T, U>::removeNodeLinks, null value";
      end();
    }
    for (arcNode* p = this->first; p != nullptr;) {
      A* a = p->element;
      bool hit = (type == 0 && a->hasNode(h)) || (type == 1 && a->getSecond() == h) ||
                 (type == 2 && a->getFirst() == h);
      p = hit ? removeNode(p) : p->next;
    }
  }

  // Removes the node at h with its arcs.  Only a graph whose node set no
  // other graph uses may do this.
  void removeGraphNode(handle h) {
    removeNodeLinks(h, 0);
    if (nodes != nullptr) nodes->removeNode(h);
  }

  // Inserts, through the virtual insertion, an arc of this graph's type for
  // every arc of g: g's weight, and the ends found by value in this graph's
  // node set, in the same order.
  template <class B>
  void copyArcs(Graph<B, N>* g) {
    if (g == nullptr) copyArcsError();
    for (auto* p = g->GetFirst(); p != nullptr; p = p->next) {
      B* b = p->element;
      handle f = findNode(b->getFirst()->element);
      handle s = findNode(b->getSecond()->element);
      if (f == nullptr || s == nullptr) copyArcsError();
      A arc(*b, f, s);
      insertElement(&arc);
    }
  }

  // Whether inserting arc would close a cycle.
  bool formALoop(A* arc) {
    if (arc == nullptr) return false;
    return existPath(arc->getSecond(), arc->getFirst());
  }

  // Whether `to` can be reached from `from`.  The generic graph has no path
  // search.
  virtual bool existPath(handle /*from*/, handle /*to*/) {
    std::cout << "not implemented";
    end();
  }

  // Removes n (its arc deleted) and keeps the arc index in step.
  arcNode* removeNode(arcNode* n) override {
    bool wasInStep = arcIndexInStep();
    if (wasInStep && n != nullptr && this->count > 0) forgetArc(n);
    arcNode* q = ArcSet::removeNode(n);
    if (wasInStep) arcIndexVersion_ = this->GetVersion();
    return q;
  }

 protected:
  // Forgets the arc index (before a change that rewrites the whole list).
  void dropArcIndex() {
    arcIndex_.clear();
    arcIndexBuilt_ = false;
  }

  // The search behind existPath: walks the arcs from `from`, each arc at
  // most once, following arcs from their first end to their second, and
  // also backwards when bothWays is set.  The answer is true when, at a node
  // reached (from itself included), an arc not yet walked joins that node
  // to `to` by the arc type's comparison of ends, so that a node reaches
  // itself only along a cycle.
  bool searchPath(handle from, handle to, bool bothWays) {
    constexpr bool ordered = ArcEndsOrdered<A>::value;
    std::unordered_map<handle, int> id;
    id.reserve(static_cast<std::size_t>(this->count) * 2 + 2);
    auto idOf = [&id](handle h) {
      auto r = id.emplace(h, static_cast<int>(id.size()));
      return r.first->second;
    };
    int f = idOf(from);
    int t = idOf(to);
    std::size_t m = static_cast<std::size_t>(this->count);
    std::vector<int> ea(m), eb(m);
    std::size_t i = 0;
    for (arcNode* p = this->first; p != nullptr; p = p->next, ++i) {
      ea[i] = idOf(p->element->getFirst());
      eb[i] = idOf(p->element->getSecond());
    }
    std::size_t v = id.size();
    // Arcs that lead out of each node, in arc order.
    std::vector<int> start(v + 1, 0);
    for (i = 0; i < m; ++i) {
      ++start[static_cast<std::size_t>(ea[i]) + 1];
      if (bothWays && eb[i] != ea[i]) ++start[static_cast<std::size_t>(eb[i]) + 1];
    }
    for (std::size_t k = 0; k < v; ++k) start[k + 1] += start[k];
    std::vector<int> out(static_cast<std::size_t>(start[v]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (i = 0; i < m; ++i) {
      out[static_cast<std::size_t>(fill[static_cast<std::size_t>(ea[i])]++)] = static_cast<int>(i);
      if (bothWays && eb[i] != ea[i])
        out[static_cast<std::size_t>(fill[static_cast<std::size_t>(eb[i])]++)] =
            static_cast<int>(i);
    }
    // toTarget[x]: arcs not yet walked that join x to `to`.
    std::vector<int> toTarget(v, 0);
    auto targetSlots = [&](std::size_t e, int& s1, int& s2) {
      s1 = (eb[e] == t) ? ea[e] : -1;
      s2 = (!ordered && ea[e] == t) ? eb[e] : -1;
    };
    for (i = 0; i < m; ++i) {
      int s1, s2;
      targetSlots(i, s1, s2);
      if (s1 >= 0) ++toTarget[static_cast<std::size_t>(s1)];
      if (s2 >= 0) ++toTarget[static_cast<std::size_t>(s2)];
    }
    std::vector<char> walked(m, 0);
    std::vector<int> cursor(start.begin(), start.end() - 1);
    std::vector<int> stack;
    if (toTarget[static_cast<std::size_t>(f)] > 0) return true;
    stack.push_back(f);
    while (!stack.empty()) {
      std::size_t x = static_cast<std::size_t>(stack.back());
      if (cursor[x] == start[x + 1]) {
        stack.pop_back();
        continue;
      }
      std::size_t e = static_cast<std::size_t>(out[static_cast<std::size_t>(cursor[x]++)]);
      if (walked[e]) continue;
      walked[e] = 1;
      int s1, s2;
      targetSlots(e, s1, s2);
      if (s1 >= 0) --toTarget[static_cast<std::size_t>(s1)];
      if (s2 >= 0) --toTarget[static_cast<std::size_t>(s2)];
      int y = (ea[e] == static_cast<int>(x)) ? eb[e] : ea[e];
      if (toTarget[static_cast<std::size_t>(y)] > 0) return true;
      stack.push_back(y);
    }
    return false;
  }

  // Appends a copy of an arc known to pass every check of insertElement
  // (both ends in the node set, distinct, no equal arc held).  The indexes
  // are not fed: they are rebuilt from the list when next asked.
  void appendArc(A* arc) { list<A*>::insertElement(arc); }

  NodeSet* nodes = nullptr;

 private:
  struct EndsKey {
    const void* low;
    const void* high;
    bool operator==(const EndsKey& o) const { return low == o.low && high == o.high; }
  };
  struct EndsHash {
    std::size_t operator()(const EndsKey& k) const {
      std::size_t h = std::hash<const void*>()(k.low);
      return h ^ (std::hash<const void*>()(k.high) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
  };

  static EndsKey endsKey(const A& a) {
    const void* x = a.getFirst();
    const void* y = a.getSecond();
    if (std::less<const void*>()(y, x)) std::swap(x, y);
    return EndsKey{x, y};
  }

  [[noreturn]] static void copyArcsError() {
    std::cout << "Error in Graph<T, U>::copyArcs";
    end();
  }

  N* endNode(A* arc, bool firstEnd) {
    const char* head = firstEnd ? "error in getFirst()" : "error in getSecond()";
    if (arc == nullptr) {
      std::cout << head << "arc is null";
      throw NullValue();
    }
    handle h = firstEnd ? arc->getFirst() : arc->getSecond();
    if (h == nullptr) {
      std::cout << head << (firstEnd ? "arc->getFirst() is null" : "arc->getSecond() is null");
      throw NullValue();
    }
    if (h->element == nullptr) {
      std::cout << head
                << (firstEnd ? "nodes->GetElement(arc->getFirst()) is null"
                             : "nodes->GetElement(arc->getSecond()) is null");
      throw NullValue();
    }
    return h->element;
  }

  // Stores a copy of arc through the set's insertion and indexes it.
  void storeArc(A* arc) {
    syncArcIndex();
    int before = this->count;
    ArcSet::insertElement(arc);
    if (this->count != before) arcIndex_.emplace(endsKey(*this->last->element), this->last);
    arcIndexVersion_ = this->GetVersion();
  }

  bool arcIndexInStep() const { return arcIndexBuilt_ && arcIndexVersion_ == this->GetVersion(); }

  void syncArcIndex() {
    if (arcIndexInStep()) return;
    arcIndex_.clear();
    arcIndex_.reserve(static_cast<std::size_t>(this->count));
    for (arcNode* p = this->first; p != nullptr; p = p->next)
      arcIndex_.emplace(endsKey(*p->element), p);
    arcIndexVersion_ = this->GetVersion();
    arcIndexBuilt_ = true;
  }

  void forgetArc(arcNode* n) {
    auto range = arcIndex_.equal_range(endsKey(*n->element));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == n) {
        arcIndex_.erase(it);
        return;
      }
    }
  }

  void syncNodeIndex() {
    if (nodeIndexBuilt_ && nodeIndexSet_ == nodes && nodeIndexVersion_ == nodes->GetVersion())
      return;
    handleOfElement_.clear();
    handleOfValue_.clear();
    handleOfElement_.reserve(static_cast<std::size_t>(nodes->GetSize()));
    for (handle h = nodes->GetFirst(); h != nullptr; h = h->next) {
      handleOfElement_.emplace(h->element, h);
      if constexpr (std::is_base_of_v<Integer, N>) handleOfValue_.emplace(h->element->getValue(), h);
    }
    nodeIndexSet_ = nodes;
    nodeIndexVersion_ = nodes->GetVersion();
    nodeIndexBuilt_ = true;
  }

  // Arcs by their two ends (in either order).
  std::unordered_multimap<EndsKey, arcNode*, EndsHash> arcIndex_;
  bool arcIndexBuilt_ = false;
  unsigned long arcIndexVersion_ = 0;

  // Handles of the node set, by element object and (attribute nodes) by
  // position.
  std::unordered_map<const N*, handle> handleOfElement_;
  std::unordered_map<int, handle> handleOfValue_;
  const NodeSet* nodeIndexSet_ = nullptr;
  bool nodeIndexBuilt_ = false;
  unsigned long nodeIndexVersion_ = 0;
};

// The arcs (the owning-list printer), then the node set.
template <class A, class N>
std::ostream& operator<<(std::ostream& out, Graph<A, N>& g) {
  out << static_cast<ListOfPointers<A>&>(g);
  if (g.getNodes() != nullptr) out << *g.getNodes();
  return out;
}

// --- directed graphs --------------------------------------------------------

template <class A, class N>
class DG : public Graph<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;

  DG() {}
  DG(DG& g) : Graph<A, N>(g) {}
  ~DG() override {}

  // Whether `to` can be reached from `from` along arcs from their first end
  // to their second (a node reaches itself only along a cycle).
  bool existPath(handle from, handle to) override { return this->searchPath(from, to, false); }

  typename Graph<A, N>::NodeSet* getParents(handle h) { return this->getNeighborhood(h, 1); }
};


template <class A, class N>
class DAG : public DG<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using Graph<A, N>::insertElement;

  DAG() {}
  DAG(DAG& g) : DG<A, N>(g) {}
  ~DAG() override {}

  // With check, an arc that would close a directed cycle ends the process;
  // otherwise the graph's insertion and its checks.
  void insertElement(A* arc, bool check) {
    if (arc != nullptr && check && this->formALoop(arc)) {
      std::cout << "Error, cycle not allowed in DAG::insertElement when trying to insert arc (";
      std::cout << *arc->getFirst()->element;
      std::cout << "-";
      std::cout << *arc->getSecond()->element;
      std::cout << ") in DAG " << this->print(true);
      end();
    }
    Graph<A, N>::insertElement(arc);
  }

  // A new undirected graph over the same node set with one undirected arc
  // of type B per arc (same ends, same weight).  The caller frees it.
  template <class B>
  UGraph<B, N>* getUGraph();

  // The undirected graph with every node's parents joined pairwise.
  template <class B>
  UGraph<B, N>* getMoralGraph();
};

template <class A, class N>
class Polytree : public DAG<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using arcNode = typename Graph<A, N>::arcNode;
  using Graph<A, N>::insertElement;

  Polytree() {}
  Polytree(Polytree& g) : DAG<A, N>(g) {}
  ~Polytree() override {}

  // With check, an arc that would close a directed cycle ends the process;
  // otherwise the graph's insertion and its checks.
  void insertElement(A* arc, bool check) {
    if (arc != nullptr && check && this->formALoop(arc)) {
      std::string text = this->print(true);
      std::cout << "Error, direct cycle not allowed in Polytree with " << this->GetSize()
                << " arcs: " << text << " at Polytree::insertElement: " << text;
      stop();
    }
    Graph<A, N>::insertElement(arc);
  }

  // A copy of this polytree (same node set) with every arc pointing away
  // from root.  The caller frees it.
  Polytree* getAsATree(N* root) {
    auto* result = new Polytree(*this);
    result->redirectAsTree(root, nullptr);
    return result;
  }

  // Turns every arc reached from `node` (not through `from`) to point away
  // from it.  Each arc is turned at most once, so a graph that is not a tree
  // does not make the walk go round for ever.
  void redirectAsTree(N* node, N* from) {
    if (node == nullptr) return;
    std::vector<A*> arcs;
    std::unordered_map<handle, std::vector<std::size_t>> at;
    for (arcNode* p = this->first; p != nullptr; p = p->next) {
      A* a = p->element;
      at[a->getFirst()].push_back(arcs.size());
      if (a->getSecond() != a->getFirst()) at[a->getSecond()].push_back(arcs.size());
      arcs.push_back(a);
    }
    std::vector<char> done(arcs.size(), 0);
    struct Frame {
      handle at;
      handle from;
      std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{this->findNode(node), from != nullptr ? this->findNode(from) : nullptr, 0});
    while (!stack.empty()) {
      Frame& frame = stack.back();
      auto it = frame.at != nullptr ? at.find(frame.at) : at.end();
      if (it == at.end() || frame.next >= it->second.size()) {
        stack.pop_back();
        continue;
      }
      std::size_t k = it->second[frame.next++];
      A* a = arcs[k];
      if (done[k] || (frame.from != nullptr && a->hasNode(frame.from))) continue;
      done[k] = 1;
      if (a->getSecond() == frame.at) a->invertNodes();
      handle here = frame.at;
      handle next = this->findNode(a->getSecond()->element);
      stack.push_back(Frame{next, here, 0});
    }
  }
};

template <class A, class N>
class Tree : public Polytree<A, N> {
 public:
  using handle = typename Graph<A, N>::handle;
  using arcNode = typename Graph<A, N>::arcNode;
  using Graph<A, N>::insertElement;

  Tree() {}
  Tree(Tree& t) : Polytree<A, N>(t), root(t.root) {}

  // A copy of p (same node set) with the given root.
  Tree(Polytree<A, N>& p, N* r) : Polytree<A, N>(p), root(r) {}

  // Building a tree straight from a node set is not provided.
  explicit Tree(Set<N, ListOfPointers>* /*nodeSet*/) { end(); }

  ~Tree() override {}

  N* getRoot() const { return root; }
  void setRoot(N* r) { root = r; }

  // The position of the node at the first end of the first arc entering the
  // node at `position`; -1 when no arc enters it.
  int getParent(int position) {
    for (arcNode* p = this->first; p != nullptr; p = p->next)
      if (p->element->getSecond()->element->getValue() == position)
        return p->element->getFirst()->element->getValue();
    return -1;
  }

  // The tree insertion: the first arc sets the root; an arc equal to one
  // held is ignored; a second arc into a node, or an arc with both ends
  // outside the node set, ends the process.
  void insertElement(A* arc, bool /*check*/) {
    if (arc == nullptr) {
      Graph<A, N>::insertElement(arc);
      return;
    }
    if (this->GetSize() == 0) {
      root = arc->getFirst()->element;
      Polytree<A, N>::insertElement(arc, true);
      return;
    }
    if (this->existArc(arc)) return;
    if (this->existSecondNode(arc)) {
      std::cout << "Error, two parents are not allowed in Tree::insertElement";
      stop();
    }
    N* second = arc->getSecond()->element;
    if (this->existNode(second) || this->existNode(arc->getFirst()->element)) {
      Polytree<A, N>::insertElement(arc, true);
      if (root != nullptr && *second == *root) root = arc->getFirst()->element;
      return;
    }
    std::cout << "Error, isolated nodes are not allowed in Tree::insertElement";
    stop();
  }

  // The arcs of t (ends found by value in this node set), then t's root.
  void copyArcs(Tree* t) {
    Graph<A, N>::template copyArcs<A>(t);
    setRoot(t->getRoot());
  }

 private:
  N* root = nullptr;
};

}  // namespace Ondrel

// The undirected graphs complete the family (DAG::getUGraph builds one).
#include "models/graphs/ugraph.h"

#endif
