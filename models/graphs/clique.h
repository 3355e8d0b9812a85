// Cliques and separators: the nodes and arcs of clique graphs and junction
// trees.
//
// A Clique is a set of attribute nodes with, once the tables are placed, a
// potential: a list of tables whose product is the clique's function.  A
// Separator is an arc between two cliques (handles into a clique set) that
// carries the nodes they share and, during a query, the last message sent
// through it.  The graph templates of models/graphs/graph.h and
// models/graphs/ugraph.h are used over <Separator, Clique> for the complete
// graph of cliques, its spanning tree and the junction tree.
#include "models/graphs/graph.h"

#ifndef ONDREL_MODELS_CLIQUE_H
#define ONDREL_MODELS_CLIQUE_H

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "probability/potential.h"

namespace Ondrel {

class Clique : public Set<Node, ListOfPointers> {
 public:
  Clique() {}
  // Copies of the nodes of s, no potential.
  explicit Clique(Set<Node, ListOfPointers>& s) : Set<Node, ListOfPointers>(s) {}
  // Copies of c's nodes and of its potential.
  Clique(Clique& c) : Set<Node, ListOfPointers>(c), potential(copyOf(c.potential)) {}
  Clique& operator=(const Clique&) = delete;
  // Frees the potential, then the nodes.
  ~Clique() override { zap(potential); }

  // The potential becomes a copy of *p (null: none); the caller keeps p.
  void setPotential(PotentialList* p) {
    PotentialList* copy = copyOf(p);
    zap(potential);
    potential = copy;
  }
  // The potential becomes p itself, which the clique owns from then on.
  void adoptPotential(PotentialList* p) {
    if (p == potential) return;
    zap(potential);
    potential = p;
  }
  PotentialList* getPotential() const { return potential; }

  // Null without a potential.  Otherwise a new array (delete[]) holding the
  // product of the potential's tables summed onto the listed variables and
  // normalised, in the marginal table's storage order.  A zero total is
  // neither written nor thrown: null, *zeroTotal true and the marginal's
  // cells in *cells.  (*zeroTotal is false otherwise.)
  double* getProbs(Container<int, list>* positions, bool* zeroTotal, std::vector<double>* cells);

 private:
  static PotentialList* copyOf(PotentialList* p) {
    return p == nullptr ? nullptr : new PotentialList(*p);
  }

  PotentialList* potential = nullptr;
};

// Clique sets are indexed by the positions of their nodes, in order, which
// is what clique equality compares.
template <>
struct SetKey<Clique> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Clique& c) {
    std::size_t h = 0x2545f4914f6cdd1dULL;
    for (auto* n = c.GetFirst(); n != nullptr; n = n->next)
      h ^= std::hash<int>()(n->element->getValue()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

// The clique's nodes, "; " between two of them, then, with a potential,
// "\nPotentials:\n" and the potential list.
std::ostream& operator<<(std::ostream& out, Clique& c);

// The cliques in order, "; " between two of them.
std::ostream& operator<<(std::ostream& out, Set<Clique, ListOfPointers>& s);

class Separator : public Arc<Clique> {
 public:
  using handle = Arc<Clique>::handle;

  // Weight 0, no ends, no common nodes, no potential.
  Separator() : Arc<Clique>(), commonNodes(nullptr) {}

  // An arc with its own copies of common and potential (null stays null).
  Separator(float w, handle f, handle s, Set<Node, ListOfPointers>* common = nullptr,
            PotentialList* potential = nullptr)
      : Arc<Clique>(w, f, s), commonNodes(copyOf(common)), potential(copyOf(potential)) {}

  Separator(const Separator& s)
      : Arc<Clique>(s), commonNodes(copyOf(s.commonNodes)), potential(copyOf(s.potential)) {}

  // s's weight, common nodes and potential with new ends.
  Separator(const Separator& s, handle f, handle sec)
      : Arc<Clique>(s, f, sec), commonNodes(copyOf(s.commonNodes)), potential(copyOf(s.potential)) {}

  Separator& operator=(const Separator&) = delete;

  ~Separator() override {
    zap(commonNodes);
    zap(potential);
  }

  Set<Node, ListOfPointers>* getCommonNodes() const { return commonNodes; }

  // The common nodes become a copy of *s, which is returned.
  Set<Node, ListOfPointers>* setCommonNodes(Set<Node, ListOfPointers>* s) {
    zap(commonNodes);
    commonNodes = copyOf(s);
    return commonNodes;
  }

  // The potential becomes a copy of *p (null: none); the caller keeps p.
  void setPotential(PotentialList* p) {
    PotentialList* copy = copyOf(p);
    zap(potential);
    potential = copy;
  }
  // The potential becomes p itself, which the separator owns from then on.
  void adoptPotential(PotentialList* p) {
    if (p == potential) return;
    zap(potential);
    potential = p;
  }
  PotentialList* getPotential() const { return potential; }

  // "weight:" and the weight with four decimals; then, when the separator
  // has a common node set, "\nCommon nodes:" and its text; then, when it
  // has a potential, "\npotentials:" and the potential list's text.  The
  // structure texts of the early build are made of it.
  std::string print() {
    std::string text = "weight:" + Arc<Clique>::print();
    if (commonNodes != nullptr) text += "\nCommon nodes:" + commonNodes->print(true);
    if (potential != nullptr) text += "\npotentials:" + potential->print(true);
    return text;
  }

 private:
  static Set<Node, ListOfPointers>* copyOf(Set<Node, ListOfPointers>* s) {
    return s == nullptr ? nullptr : new Set<Node, ListOfPointers>(*s);
  }
  static PotentialList* copyOf(PotentialList* p) {
    return p == nullptr ? nullptr : new PotentialList(*p);
  }

  Set<Node, ListOfPointers>* commonNodes;
  PotentialList* potential = nullptr;
};

template <>
struct SetKey<Separator> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Separator& a) { return detail::arcHash(a); }
};

// The arc (first clique, second clique, weight), then, when present,
// "\nCommon nodes:" and the common nodes, then, when present,
// "\npotentials:" and the potential list.
std::ostream& operator<<(std::ostream& out, Separator& s);

}  // namespace Ondrel

#endif
