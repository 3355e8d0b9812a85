// Junction trees of Bayesian networks and the posterior of the class.
//
// UndirectedBN builds, for the parent lists and conditional probability
// tables of a network classifier, a tree of cliques (a junction tree) in one
// of three shapes: a star for naive Bayes, a tree of two- and three-node
// cliques for tree-augmented models, or, for any other network, the cliques
// of a triangulation of the moral graph joined by a maximum-weight spanning
// tree.  Each table goes to the first clique that holds its variable and all
// the variable's parents; a clique that gets none holds a table of ones.
//
// A query enters the evidence of one row (cells that disagree with an
// observed value become 0), collects messages towards the first clique,
// distributes them back, and reads the class distribution from the first
// clique that holds the class.  Queries work on copies: the tree is never
// changed by them.
//
// Two ways of answering give the same numbers.  getPosteriorProbByPropagation
// copies the whole tree and passes every message as potential lists.
// getPosteriorProb, used by the classifiers, does the same arithmetic in the
// same order on flat arrays, skipping the cells the evidence has set to 0
// (whose products and sums cannot change a result while every value is
// finite), and only for what reaches the first clique; it falls back on the
// full propagation whenever its conditions do not hold: a clique whose
// potential is not a single table, a message its receiver does not cover, a
// class read elsewhere than in the first clique, a value that is not finite,
// or a distribution whose total is 0.
//
// One difference, on purpose: when every class score underflows to 0 (the
// product of thousands of probabilities is below the smallest double), the
// scores are computed again with every message and every running product
// rescaled by powers of two, and that distribution is returned.  Only when
// the rescaled total is 0 too (the evidence has probability 0 under every
// class) does the query end the process with its message.
#ifndef ONDREL_MODELS_JUNCTION_H
#define ONDREL_MODELS_JUNCTION_H

#include <memory>
#include <vector>

#include "data/sample.h"
#include "foundation/container.h"
#include "models/graphs/clique.h"
#include "models/graphs/graph.h"
#include "models/networks/junction_shape.h"
#include "probability/cpt.h"
#include "probability/potential.h"
#include "probability/potential_plan.h"

namespace Ondrel {

class FastPropagation;

// The value of a row that leaves every class value without weight.  Tables
// counted without a prior (estimator 1 or 4 with prior weight 0) hold cells
// of 0: a value that no row learned from has with the row's values of its
// parents, or a class value that no row has.  A class query over such a
// row meets a zero total; it throws this, named for the row, when
// findNoWeight finds the value to blame.
struct NoWeight {
  int position = 0;   // the attribute, in the rows learned from
  int code = 0;       // its value code in the row
  // Its table weighs that value with none of the class values that the
  // class table weighs; otherwise, with none of those that the values of
  // the attributes before it leave.
  bool alone = true;
};

// The value to blame for a zero total of the class query of the row
// `codes` (one code per attribute position; the class and the unobserved
// attributes hold codes outside their values) over the tables of the
// schema's selected attributes, each the table of an attribute given its
// parents.  A table is 0 for a class value when its cell at the row's
// values is 0 for every value of its unobserved parents.  The first
// observed attribute whose table is 0 for every class value that the class
// table weighs is blamed alone; failing that, the first one after whose
// table, taken with those before it, no such class value is left; failing
// that (zeros that meet only through an unobserved parent), the first
// observed attribute whose value no row learned from has, alone.  False
// when none exists (a total that underflowed, or seen values whose zeros
// only their combination through an unobserved parent makes).
bool findNoWeight(ListOfAttributes* schema, CPT** cpts, int totalAttributes, int classPosition,
                  const std::vector<int>& codes, NoWeight* found);
// The class distribution of a clique that holds the row's evidence, summed
// onto the listed positions (Clique::getProbs); a zero total throws the
// NoWeight that findNoWeight finds for the row, else writes the
// normalisation's values and throws ZeroValue.
double* classQuery(Clique* clique, Container<int, list>* positions, ListOfAttributes* schema,
                   CPT** cpts, int totalAttributes, int classPosition,
                   Container<int, list>* row);
// The codes of a coded row, to totalAttributes positions (those the row
// does not reach, unobserved).
std::vector<int> codesOfRow(Container<int, list>* row, int totalAttributes);

class UndirectedBN {
 public:
  using JunctionTree = Tree<Separator, Clique>;
  using CliqueSet = Set<Clique, ListOfPointers>;
  using NodeSet = Set<Node, ListOfPointers>;
  using cliqueHandle = list<Clique*>::node*;

  // Every pointer null.
  UndirectedBN();
  // Borrows the sample (its schema gives the attributes), the parent lists
  // and the tables, which must outlive this object; the prior weight plays
  // no part.  A null sample, parent array or table array writes "Error in
  // UndirectedBN:set" and ends the process.  The node set gets a node for
  // every selected attribute, in ascending position (made when first
  // read: the naive Bayes and tree-augmented stars do without it).
  UndirectedBN(MLSample<int>* sample, float priorWeight, Container<int, list>** parents,
               CPT** cpts);
  ~UndirectedBN();
  UndirectedBN(const UndirectedBN&) = delete;
  UndirectedBN& operator=(const UndirectedBN&) = delete;

  // The tree and its cliques (a naive Bayes star is made here when it has
  // been put off).
  JunctionTree* getJunctionTree() const {
    buildPendingStar();
    return junctionTree;
  }
  CliqueSet* getCliques() const {
    buildPendingStar();
    return cliques;
  }
  NodeSet* getNodes() const {
    makeNodes();
    return nodes;
  }

  // The builders, each followed by the placing of the tables.  Naive Bayes:
  // clique 0 holds the class and the first other position, clique i the
  // class and the i-th other position, each joined to clique 0 through the
  // class.  Tree-augmented: clique i holds the class, the i-th other
  // position and its tree parent (the second entry of its parent list),
  // joined to the clique of that parent through both, or to clique 0
  // through the class when it has none; when the first other position has a
  // tree parent, the cliques of its ancestors are joined from clique 0 down
  // the chain of ancestors instead (see setJunctionTreeTAN).  General: the
  // cliques of the triangulated moral graph and the maximum-weight spanning
  // tree of their complete graph, directed away from the first clique.
  //
  // The naive Bayes star is made only when something reads it: the
  // classifiers' queries answer from the tables themselves when every table
  // lands where the star puts it (see starFromTables), which on wide data
  // saves a clique, a separator and a table copy per attribute.
  void setJunctionTreeNB(int classPosition);
  void setJunctionTreeTAN(int classPosition);
  void setJunctionTree();

  // The class distribution of a coded row (one value code per attribute
  // position, the class and unobserved attributes holding their missing
  // codes): a new normalised array of as many doubles as the class has
  // values, which the caller frees with delete[].  A zero total throws the
  // NoWeight that findNoWeight finds; without one it writes the long
  // message ending "\nPlease, try a prior uniform" and the ZeroValue
  // message with "UndirectedBN::getPosteriorProb" (status 1).
  double* getPosteriorProb(int classPosition, Container<int, list>* row);
  double* getPosteriorProb(int classPosition, const int* codes);

  // The same distribution by the full propagation over a copy of the tree,
  // without the fallback for underflow.
  double* getPosteriorProbByPropagation(int classPosition, Container<int, list>* row);

  // The shapes the builders give, known before any table is made: the
  // naive Bayes star and the tree-augmented tree for the class position
  // (the latter from the parent lists), and the general tree of the network
  // of the parent lists over the schema's selected attributes, for which
  // the moral graph is triangulated (false, and nothing else, where the
  // general builder would end the process).
  static JunctionShape starShape(int classPosition, int totalAttributes);
  static JunctionShape treeAugmentedShape(int classPosition, int totalAttributes,
                                          Container<int, list>** parents);
  // The same for the tree parent of each position (-1 for none).
  static JunctionShape treeAugmentedShape(int classPosition, int totalAttributes,
                                          const std::vector<int>& treeParentOf);
  static bool generalShape(ListOfAttributes* schema, int totalAttributes,
                           Container<int, list>** parents, JunctionShape* shape);

  // --- memory plans: what the steps make and free, in order, on the
  // variables alone (probability/potential_plan.h) ---------------------------
  // The potentials setPotentials gives the cliques of the shape, from the
  // families of the attributes whose tables the network places (the
  // attribute, then its parents, in its table's order; empty for an
  // attribute whose table is not placed): each clique's list, held.
  static std::vector<detail::PlannedList> planPotentials(
      detail::PotentialPlanner* planner, const JunctionShape& shape,
      const std::vector<std::vector<int>>& families, int totalAttributes);
  // One query by the full propagation (getPosteriorProbByPropagation) over
  // cliques that hold those potentials: its working copy of the tree, its
  // messages and the class's distribution, all freed at its end.
  static void planPropagation(detail::PotentialPlanner* planner, const JunctionShape& shape,
                              const std::vector<detail::PlannedList>& potentials,
                              int classPosition);
  // Whether the naive Bayes star is read from the tables (starFromTables)
  // for the schema's selections and the parent lists, tables aside.
  static bool starFromTablesApplies(ListOfAttributes* schema, int totalAttributes,
                                    Container<int, list>** parents, int classPosition);
  // What starFromTables makes and keeps over tables of those families.
  static void planStarFromTables(detail::PotentialPlanner* planner, ListOfAttributes* schema,
                                 const std::vector<std::vector<int>>& families,
                                 int totalAttributes, int classPosition);

  // --- the steps ------------------------------------------------------------

  // A directed acyclic graph over the node set with an arc from every parent
  // to its child (cycles end the process with the graph's message).
  void setDAG();
  // Places the tables on the cliques.
  void setPotentials();
  // The potential of one clique: the tables whose variable and parents are
  // all among the positions and that no earlier clique took (the pending
  // lists of those are freed), simplified; a table of ones over the
  // positions when there is none.
  PotentialList* createPotentialClique(Container<int, list>* positions,
                                       Container<int, list>** pending);
  // Sets to 0 the cells of every clique of the tree that disagree with the
  // row.
  void removeInconsistenciesWithEvidence(int classPosition, Container<int, list>* row,
                                         JunctionTree* tree);
  // One pass from a clique: collect (true) or distribute (false) along the
  // separators that leave it, in arc order.
  void updateEvidence(JunctionTree* tree, cliqueHandle clique, bool collect,
                      Container<int, list>* row);
  // The message from the sending clique to the receiving one through the
  // separator.
  void finalUpdate(JunctionTree* tree, Separator* separator, cliqueHandle sending,
                   cliqueHandle receiving, Container<int, list>* row);
  // The sending clique's potential summed onto the separator's nodes.
  PotentialList* marginalizeSeparator(Separator* separator, cliqueHandle sending,
                                      Container<int, list>* row);

 private:
  // The tree insertion of a new separator, which the tree takes over (or
  // frees when it holds an equal one); the builders never give a clique two
  // separators or close a cycle, so only the root is followed here.
  void insertSeparator(Separator* separator);
  // The node set, made on first use.
  void makeNodes() const;
  // An empty junction tree and clique set in place of the old ones.
  void startJunctionTree();
  // The cliques and separators of a shape made in the tree.
  void buildShape(const JunctionShape& shape);
  // The directed acyclic graph of the parent lists over the node set, as
  // setDAG makes it.
  static DAG<DirectedArc<Node>, Node>* makeDAG(NodeSet* nodes, ListOfAttributes* schema,
                                              int totalAttributes, Container<int, list>** parents);
  // The general builder's cliques (the triangulated moral graph's, each
  // sorted) and the junction tree joining them, from the graph, which is
  // freed.
  static void growGeneralTree(DAG<DirectedArc<Node>, Node>* dag, CliqueSet** cliques,
                              JunctionTree** tree);
  // The star of setJunctionTreeNB, made now.
  void makeJunctionTreeNB(int classPosition);
  // Makes the star that was put off, if any.
  void buildPendingStar() const;
  // Whether the star's cliques hold the tables that starFromTables assumes:
  // the class selected, without parents; every other selected attribute
  // with the class as its only parent; every unselected one with at least
  // two values (the table of ones over its clique).
  bool starFromTablesApplies(int classPosition) const;
  // The flat propagation of the naive Bayes star straight from the tables,
  // the same numbers as FastPropagation::make over the star; null when it
  // does not apply.
  FastPropagation* starFromTables(int classPosition);
  // The codes of a row as a list.
  Container<int, list>* codeList(const int* codes) const;
  // The distribution of a working tree's class clique, or the long message.
  double* readClass(int classPosition, Container<int, list>* row, JunctionTree* work);

  MLSample<int>* sample = nullptr;              // borrowed
  NodeSet* nodes = nullptr;                     // owned
  CliqueSet* cliques = nullptr;                 // owned; the junction tree's node set
  int totalAttributes = 0;
  CPT** cpts = nullptr;                         // borrowed
  JunctionTree* junctionTree = nullptr;         // owned
  Container<int, list>** parents = nullptr;     // borrowed
  DAG<DirectedArc<Node>, Node>* dag = nullptr;  // owned while the general tree is built

  // The flat form of the propagation, made at the first query.
  std::unique_ptr<FastPropagation> fast_;
  int fastClass_ = -1;
  // The class position of a naive Bayes star put off, -1 when none.
  int pendingStar_ = -1;
};

}  // namespace Ondrel

#endif
