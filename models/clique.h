// Cliques and separators: the nodes and arcs of clique graphs and junction
// trees.
//
// A Clique is a set of attribute nodes; a Separator is an arc between two
// cliques (handles into a clique set) that carries the nodes they share.
// The graph templates of models/graph.h and models/ugraph.h are used over
// <Separator, Clique> for the complete graph of cliques, its spanning tree
// and the junction tree.  Potentials are not carried yet.
#include "models/graph.h"

#ifndef ONDREL_MODELS_CLIQUE_H
#define ONDREL_MODELS_CLIQUE_H

#include <cstddef>
#include <ostream>

#include "foundation/container.h"

namespace Ondrel {

class Clique : public Set<Node, ListOfPointers> {
 public:
  Clique() {}
  // Copies of the nodes of s.
  explicit Clique(Set<Node, ListOfPointers>& s) : Set<Node, ListOfPointers>(s) {}
  Clique(Clique& c) : Set<Node, ListOfPointers>(c) {}
  Clique& operator=(const Clique&) = delete;
  ~Clique() override {}
};

// The clique's nodes, "; " between two of them.
std::ostream& operator<<(std::ostream& out, Clique& c);

// The cliques in order, "; " between two of them.
std::ostream& operator<<(std::ostream& out, Set<Clique, ListOfPointers>& s);

class Separator : public Arc<Clique> {
 public:
  using handle = Arc<Clique>::handle;

  // Weight 0, no ends, no common nodes.
  Separator() : Arc<Clique>(), commonNodes(nullptr) {}

  // An arc with its own copy of common (null stays null).
  Separator(float w, handle f, handle s, Set<Node, ListOfPointers>* common = nullptr)
      : Arc<Clique>(w, f, s), commonNodes(copyOf(common)) {}

  Separator(const Separator& s) : Arc<Clique>(s), commonNodes(copyOf(s.commonNodes)) {}

  // s's weight and common nodes with new ends.
  Separator(const Separator& s, handle f, handle sec)
      : Arc<Clique>(s, f, sec), commonNodes(copyOf(s.commonNodes)) {}

  Separator& operator=(const Separator&) = delete;

  ~Separator() override { zap(commonNodes); }

  Set<Node, ListOfPointers>* getCommonNodes() const { return commonNodes; }

  // The common nodes become a copy of *s, which is returned.
  Set<Node, ListOfPointers>* setCommonNodes(Set<Node, ListOfPointers>* s) {
    zap(commonNodes);
    commonNodes = copyOf(s);
    return commonNodes;
  }

 private:
  static Set<Node, ListOfPointers>* copyOf(Set<Node, ListOfPointers>* s) {
    return s == nullptr ? nullptr : new Set<Node, ListOfPointers>(*s);
  }

  Set<Node, ListOfPointers>* commonNodes;
};

template <>
struct SetKey<Separator> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Separator& a) { return detail::arcHash(a); }
};

// The arc (first clique, second clique, weight), then, when present,
// "\nCommon nodes:" and the common nodes.
std::ostream& operator<<(std::ostream& out, Separator& s);

}  // namespace Ondrel

#endif
