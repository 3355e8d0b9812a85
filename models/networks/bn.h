// Bayesian-network classifiers.
//
// A network classifier learns one conditional probability table per
// attribute given its parents, over the discrete view of its training
// sample, and scores a row by the posterior distribution of the class given
// the row's other values.  The learners differ in how they choose parents:
//   NB   (code 0)  the class is the only parent of every selected attribute;
//   TAN  (code 1)  each attribute may also get one parent from the
//                  maximum-weight spanning tree of the conditional mutual
//                  information of attribute pairs given the class;
//   AN   (code 2)  built on TAN; it has no attribute order to work with and
//                  ends the process after the TAN listings;
//   UAN  (code 8)  the parents given by the structure file.
//
// GBN is the network core (discrete sample, parents, tables, inference
// structure); BN joins it to the classifier base and runs the build.
//
// Algorithm parameters (option -a): the first, when it is exactly 1, asks
// for direct inference over one table of all attributes, anything else for
// the junction tree; the second is the estimator code of the tables (0
// maximum likelihood, 1 uniform Dirichlet prior, 4 prior weighted by the
// physical distance to the single parent); the third, read only with a
// nonzero code, the prior weight.  The prior weight is the number of class
// values under code 0, else 1 unless the third parameter gives it.
//
// Structure file (UAN): the data file's name with the extension "mod".
// One line per attribute that has parents: the attribute's 0-based
// position, then its parents' positions, each two separated by one blank,
// tab or comma.  The file is read to its end; an empty line lists no
// parents (an empty file is refused when it is opened).  Lines of
// unselected attributes are skipped; an attribute may appear on one line
// only; attributes without a line have no parents.  Each parent list is
// sorted ascending.
//
// The network is checked once, as it is read and before any table is
// sized, for either inference.  These end the process with "Error in
// UAN::setParents. File <name>, line <n>: " and what is wrong:
//   "contains a reference to the inexistent att  <position>; the data set
//   has <n> attributes, numbered from 0 to <n - 1>"
//   "contains at least two definitions of parents for attribute <a> (the
//   first is on line <m>)"
//   "\"<token>\" is not a whole number"   a token, on any line, that is not
//                                        an optional sign and digits (an
//                                        empty token between two
//                                        separators included);
//   "\"<token>\" does not fit an int"     a whole number beyond an int;
//   "attribute <a> is listed as its own parent";
//   "parent <p> of attribute <a> is listed more than once";
//   "parent <p> of attribute <a> closes the cycle <a> <- <p> <- ... <- <a>"
//                                        the line is the last of the
//                                        cycle's lines, a its attribute.
#ifndef ONDREL_MODELS_BN_H
#define ONDREL_MODELS_BN_H

#include <memory>
#include <string>
#include <vector>

#include "data/row.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "models/classifier.h"
#include "models/graphs/clique.h"
#include "models/graphs/graph.h"
#include "models/networks/junction.h"
#include "models/networks/junction_shape.h"
#include "probability/cpt.h"

namespace Ondrel {

class GBN {
 public:
  // Switches off, then init().
  GBN();
  // The discrete view of the sample with all its rows, the parameters
  // (borrowed), a copy of the switches and the initial prior weight, then
  // the parameters read as above.  A sample without schema writes "error in
  // GBN::GBN" and ends the process; a first row whose length is not the
  // number of attributes writes the size message of "GBN::set".
  //
  // sharedSchema, when given, is a copy of the sample's schema that the
  // caller keeps alive as long as this object: when no attribute is
  // continuous or cut into intervals, the discrete view is such a copy, and
  // this one is borrowed instead of made again.
  GBN(MLSample<float>* sample, Container<float, list>* parameters, VerbosityClass verbosity,
      int priorWeight, ListOfAttributes* sharedSchema = nullptr);
  virtual ~GBN();
  GBN(const GBN&) = delete;
  GBN& operator=(const GBN&) = delete;

  // The learner's choice of parents.
  virtual void setParents() = 0;

  // The common building steps: parents, their listing under the switch s,
  // the model's tables sized together (checkModelMemory), the tables (after
  // which the discrete rows are released), then the full clique (direct
  // inference) or the junction machine.
  void set();
  // Under the switch s, with junction-tree inference, writes the junction
  // tree.
  void report();
  // "\nParents for attribute <i+1> (<name>) are: " for every selected
  // attribute, followed by its parents as "<p+1> (<name>)" separated by
  // ", " and closed by "."; "\n" at the end.  Without parent lists "Error in
  // GBN::print()" and the end of the process.
  void printParents();
  // One table per attribute position: the attribute given its parents.
  void setProbTables();
  // Direct inference: one clique over every attribute position whose
  // potential is the list of every table.
  void createClique();
  // The tables of the model, sized together once the parents are known and
  // before any table is made (see planModel): a model whose tables cannot
  // be held ends the process with the tables' size message
  // (detail::checkTablePlan, place "MultidimensionalTable::setSize").
  // Direct inference first sizes its table over every attribute alone, as
  // the schema gives it (its errors first), and one that an int cannot
  // count ends the process with that table's message.
  void checkModelMemory();
  // Direct inference: its table over every attribute, as the schema gives
  // it (the schema's errors first); one that an int cannot count ends the
  // process with that table's message.  Nothing otherwise.
  void checkDirectTable();

  // How the junction tree of the model is shaped: the naive Bayes star,
  // the tree of the tree-augmented model, or the cliques of a triangulation.
  enum class JunctionForm { star, treeAugmented, general };
  virtual JunctionForm junctionForm() const { return JunctionForm::general; }
  // The class position of the model; -1 when it has none.
  virtual int modelClass() const { return -1; }
  // The junction machine over the discrete sample, parents and tables.
  void setUndirectedBN();

  // The class distribution of a coded row (one code per attribute; the
  // class and unobserved attributes hold their missing codes): direct or
  // through the junction tree, normalised (a zero total prints ZeroValue
  // with "GBN::getPosteriorProb"); under the switch i each entry is written
  // with four decimals after a tab, then "\n".  A new array the caller
  // frees with delete[].
  double* getPosteriorProb(int classPosition, Container<int, list>* codes, bool direct);
  // The same for an array of totalAttributes codes.
  double* getPosteriorProb(int classPosition, const int* codes, bool direct);
  // Direct inference: the full clique (built on first use) with the
  // evidence entered, summed onto the class and normalised; a zero total
  // throws the NoWeight that findNoWeight finds (junction.h), else writes
  // the normalisation's values and throws ZeroValue to the caller.
  double* getNewPosteriorProb(int classPosition, Container<int, list>* codes);
  // The junction tree's distribution.
  double* getJunctionTreePosteriorProb(int classPosition, Container<int, list>* codes);
  // The probability of the row's value of an attribute given the row's
  // values of its parents; 1 when the cell is 0/0.
  double getAttributeProb(int position, Container<int, list>* codes);
  // Parent lists and tables exist.
  bool isSet() const { return parents != nullptr && cpts != nullptr; }
  // Direct false; full clique, junction machine, discrete sample, parent
  // lists and tables null.
  void init();

  // Frees the rows of the discrete sample (its schema stays) and their
  // column copies.  The build calls it once the tables are made: afterwards
  // only the schema, the parent lists and the tables are read.
  void releaseRows();
  // The discrete sample's rows of codes, made from the training sample
  // when the view holds its codes as column copies only.  Only while the
  // learner is built: the training sample is read.
  void makeDiscreteRows();

  // The discrete view of the training sample: its schema, and its rows
  // until the build ends.
  MLSample<int>* getDiscreteSample() const { return discreteSample; }
  Container<int, list>** getParents() const { return parents; }
  Container<int, list>* getParents(int position) const { return parents[position]; }
  CPT** getCPTs() const { return cpts; }
  CPT* getCPT(int position) const { return cpts[position]; }
  UndirectedBN* getJunction() const { return junction; }
  Clique* getFullClique() const { return fullClique; }
  bool isDirect() const { return direct; }
  float getPriorWeight() const { return priorWeight; }
  BayesType getBayesType() const { return bayesType; }
  int getTotalAttributes() const { return totalAttributes; }

 protected:
  Clique* fullClique = nullptr;                  // owned
  int totalAttributes = 0;
  MLSample<int>* discreteSample = nullptr;       // owned
  Container<float, list>* gbnParameters = nullptr;  // borrowed
  bool direct = false;
  UndirectedBN* junction = nullptr;              // owned
  float priorWeight = 0;
  BayesType bayesType = static_cast<BayesType>(0);
  VerbosityClass gbnVerbosity;
  Container<int, list>** parents = nullptr;      // owned, totalAttributes lists
  CPT** cpts = nullptr;                          // owned, totalAttributes tables

 private:
  // The discrete view of the sample: its schema, and the codes of its rows
  // as column copies (columns_) when every column fits them, else as rows.
  void makeDiscreteView(MLSample<float>* sample, ListOfAttributes* sharedSchema);
  // Normalises a class distribution and writes it under the switch i, as
  // getPosteriorProb says; returns it.
  double* finishPosterior(double* distribution, int classPosition);

 protected:
  // Every attribute's family, in position order: the attribute, then its
  // parents in their order.
  struct Families {
    std::vector<int> members;
    std::vector<std::size_t> start{0};  // family i: members[start[i]] up to start[i + 1]
    // Ends the family whose members were appended last.
    void close() { start.push_back(members.size()); }
    std::size_t count() const { return start.size() - 1; }
    std::vector<int> of(std::size_t i) const {
      return std::vector<int>(members.begin() + static_cast<std::ptrdiff_t>(start[i]),
                              members.begin() + static_cast<std::ptrdiff_t>(start[i + 1]));
    }
  };
  // What the model makes and frees, planned in the order it does, from the
  // check to its first queries:
  //   - the column copies of the rows the counts read, when the discrete
  //     view holds rows of codes (freed once the tables are made);
  //   - each attribute's CPT over its family, in position order
  //     (CPT::planTables);
  //   - the rows released once the tables are made (heldRowBytes, and
  //     `madeRows` bytes of rows made after the check, for the tree);
  //   - direct inference: every table as a potential in the full clique,
  //     and what a query makes: its copy of the clique, their product built
  //     one table at a time and the class's marginal;
  //   - a junction tree of the given shape (none when it is null): the
  //     potentials placed on its cliques, then the flat propagation the
  //     first query makes and the queries' kernels, or, where it cannot be
  //     made, one query by the full propagation.  The naive Bayes star read
  //     straight from the tables (the star form, without the switch s, when
  //     it applies) takes the place of the star's cliques.
  void planModel(detail::TablePlan* plan, const Families& families, const JunctionShape* shape,
                 long double madeRows = 0) const;
  // The numbers of values of the attributes of the discrete view, in
  // position order, and whether each is selected.
  void attributeShapes(std::vector<int>* values, std::vector<char>* selected) const;
  // The bytes that releaseRows frees (the rows of codes and their column
  // copies), as the allocator holds them.
  long double heldRowBytes() const;
  // The bytes of the rows of codes that makeDiscreteRows makes, 0 when
  // they are there already.
  long double rowsToMake() const;
  // The number of rows learned from.
  long double trainingRows() const;

 private:
  std::unique_ptr<ColumnCodes> columns_;         // until the tables are made
  MLSample<float>* source_ = nullptr;            // borrowed, until the tables are made
  bool schemaBorrowed_ = false;                  // the discrete view's schema is not ours
};

class BN : public Classifier, public GBN {
 public:
  // The classifier base with the five arguments, then the network core
  // with the sample, the parameters, the switches and the number of class
  // values as initial prior weight.  Learning is the learners' business.
  BN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
     VerbosityClass verbosity, LossFunction* lossFunction);
  BN();
  ~BN() override;

  // The class posterior of a row without its class value.
  double* GetClassFrequencies(Row<float>* row) override;
  int modelClass() const override { return classPosition; }

  // The model's own last building step (its junction tree).
  virtual void set() {}

  // The build sequence: the common steps, the model's step, the junction
  // tree under s, the tables under p.
  void learn();

  // The value codes of a row without its class value: the placeholder is
  // put at the class position, the row coded through the learner's schema
  // and the placeholder taken out again.  A new row the caller frees.
  Row<int>* discretizePattern(Row<float>* row, int placeholder);
  // The stored real that codes as the placeholder at the class position:
  // the placeholder itself, except the missing code of a discretised class,
  // stored as the missing real.
  float storedPlaceholder(int placeholder) const;

  // The table listing of every attribute (under the switch p), and its
  // pieces.
  void printProbabilityTables();
  void printHeading(int position);
  void printBody(int position);
  void printHasParents(int position, int configuration);
  void printCommonColumns(int position, int configuration, int valueCount);

 private:
  // The attributes of the learner's schema by position, and the codes of
  // the row being scored (what discretizePattern gives, without the copies).
  std::vector<Attribute*> coding_;
  std::vector<int> codes_;
};

class NB : public BN {
 public:
  NB(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
     VerbosityClass verbosity, LossFunction* lossFunction);
  NB() {}
  // The class is the parent of every selected attribute; nothing when the
  // parent lists exist already.
  void setParents() override;
  void set() override;
  JunctionForm junctionForm() const override { return JunctionForm::star; }
  // "NB with alpha=<prior weight, two decimals>", kept in the description.
  const std::string& print();
};

class TAN : public BN {
 public:
  TAN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
      VerbosityClass verbosity, LossFunction* lossFunction);
  TAN() {}
  ~TAN() override;
  // Before the tree is learned, its measures and the model are sized with
  // what is known (checkTreeMemory).
  void setParents() override;
  void set() override;
  // The early build gives the model the general junction tree.
  JunctionForm junctionForm() const override;
  // Sizes, before any pair is measured, what the learning holds (the rows
  // of codes it reads, the weighted graph of every pair of attributes
  // while its arcs are sorted, the tables of the pair weights: those of
  // the pair whose measure holds the most, among those counted on tables,
  // detail::planMeasureTables) and a model that holds at least what any
  // tree would give: every selected attribute but one has a tree parent of
  // the fewest values among the other selected attributes, the one without
  // being the one that saves the most (see planModel).  Ends the process as
  // checkModelMemory does when they cannot be held; a graph that cannot be
  // held is named: "Error in TAN::setParentalTree, the weighted graph of
  // the <n> attributes (<arcs> arcs) cannot be held: ...".
  void checkTreeMemory();
  // The naive Bayes parents under another name.
  void setParents2();
  // The tree parent of an attribute position, -1 when none.
  int getSecondParent(int position);
  // The rooted attribute tree: the maximum-weight spanning tree of the
  // weighted complete graph, directed away from the first end of its first
  // arc.  A spanning tree without arcs writes "ERRR in TAN::setParentalTree"
  // and ends the process.
  void setParentalTree();
  // The complete graph of the selected attributes other than the class,
  // each pair weighted by its conditional mutual information given the
  // class.  Its node set is new; the caller frees it after the graph.
  CompleteUG<UndirectedArc<Node>, Node>* getMutualConditionalInformation();
  // "TAN with alpha=<prior weight, two decimals>".
  std::string print();

  Tree<DirectedArc<Node>, Node>* getTree() const { return tree.get(); }

 protected:
  // The node set is declared first, so that it outlives the tree that
  // shares it, however the learner ends.
  std::unique_ptr<Set<Node, ListOfPointers>> treeNodes;
  std::unique_ptr<Tree<DirectedArc<Node>, Node>> tree;
  std::unique_ptr<Set<Node, ListOfPointers>> order;  // never filled
};

class AN : public TAN {
 public:
  // The whole tree-augmented construction, then the augmented parent step,
  // which has no attribute order and ends the process with "ERROR in
  // AN::SetParents()".
  AN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
     VerbosityClass verbosity, LossFunction* lossFunction);
  AN() {}
  ~AN() override;
  void setParents() override;
  void set() override;
  JunctionForm junctionForm() const override { return JunctionForm::general; }
  // "AN with alpha=<prior weight, two decimals>", kept in the description.
  const std::string& print();

 private:
  DAG<DirectedArc<Node>, Node>* dag = nullptr;  // owned, never built
  int measure = 1;
};

class UAN : public BN {
 public:
  UAN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
      VerbosityClass verbosity, LossFunction* lossFunction);
  // Reads the structure file and checks the network it gives (see the top
  // of this file) before any table is made.
  void setParents() override;
  void set() override;
  const std::string& getStructureFile() const { return structureFile; }

  // A cycle of the graph whose attribute i has the parents parentsOf[i]:
  // its attributes a0, a1, ..., each the parent of the one before it and a0
  // the parent of the last; empty when there is none.
  static std::vector<int> findCycle(const std::vector<std::vector<int>>& parentsOf);

 private:
  std::string structureFile;
};

}  // namespace Ondrel

#endif
