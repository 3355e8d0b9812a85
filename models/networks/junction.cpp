/*
 * Builds a junction tree over the attributes of a sample from each attribute's parent list and
 * conditional table, then answers class posteriors for a row of codes. A star shape, a
 * tree-augmented shape or a general shape from the moral, triangulated graph is turned into
 * cliques and separators by buildShape or growGeneralTree, and setPotentials places each table in
 * one clique. Queries first try a FastPropagation kept per class, made either directly from the
 * tables or from the built tree. They fall back to collect-then-distribute propagation on a second
 * tree over a CliqueSet built from the cliques. When the class total comes out zero, findNoWeight
 * looks for an observed attribute to name in a thrown NoWeight. A star build can be left pending
 * (pendingStar_) until a query needs the tree.
 */
#include "models/networks/junction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/variant.h"
#include "models/networks/propagation.h"

namespace Ondrel {

namespace {

using Potential = VarsTable<double>;

// A new clique over the listed positions, in order.
Clique* cliqueOf(std::initializer_list<int> positions) {
  // The clique adopts each new node, and the caller owns the returned clique.
  auto* c = new Clique();
  for (int p : positions) c->adopt(new Node(p));
  return c;
}

// Whether the table of the attribute at `position` is 0 at the row's codes
// with the class at value y, for every value of its unobserved parents.
// False for a table that is not there, or whose unobserved parents have
// too many values together to go through.
bool tableIsZero(CPT* table, int position, int classPosition, int y,
                 const std::vector<int>& codes) {
  VarsTable<Prob>* cells = table == nullptr ? nullptr : table->getProbabilityTable();
  if (cells == nullptr || cells->getVarList() == nullptr || cells->getDimensionList() == nullptr)
    return false;
  std::vector<int> variables;
  for (auto* q = cells->getVarList()->GetFirst(); q != nullptr; q = q->next)
    variables.push_back(q->element);
  std::vector<int> sizes;
  for (auto* q = cells->getDimensionList()->GetFirst(); q != nullptr; q = q->next)
    sizes.push_back(q->element);
  // The cell coordinates follow the table's variable list, so that list must start with the
  // attribute itself; any other layout answers false.
  if (sizes.size() != variables.size() || variables.empty() || variables[0] != position)
    return false;
  std::vector<int> coords(variables.size(), 0);
  std::vector<std::size_t> unobserved;
  long long combinations = 1;
  for (std::size_t d = 0; d < variables.size(); d++) {
    const int v = variables[d];
    // The class dimension takes y, a dimension of a position inside the row takes the row's code,
    // and any other dimension gets -1 and so counts as unobserved.
    const int code = v == classPosition ? y
                     : v >= 0 && v < static_cast<int>(codes.size())
                         ? codes[static_cast<std::size_t>(v)]
                         : -1;
    // A code outside the dimension's range, including -1 for a missing value, makes the dimension
    // unobserved, so every one of its values is checked.
    if (code >= 0 && code < sizes[d]) {
      coords[d] = code;
    } else {
      unobserved.push_back(d);
      combinations *= sizes[d] > 0 ? sizes[d] : 1;
      // Above 65536 combinations the answer is false. For example, two unobserved parents of 300
      // values each give 90000 combinations, so the table is not claimed zero.
      if (combinations > (1 << 16)) return false;
    }
  }
  // Odometer over the unobserved dimensions, the first one counting fastest. For sizes 2 and 3 the
  // cells are visited at (0,0),(1,0),(0,1),(1,1),(0,2),(1,2), and then every counter wraps to 0
  // and the answer is true. With no unobserved dimension, one cell is checked.
  for (;;) {
    if (CPT::potentialValue(cells->getValue(coords.data())) != 0) return false;
    std::size_t j = 0;
    for (; j < unobserved.size(); j++) {
      int& c = coords[unobserved[j]];
      if (++c < sizes[unobserved[j]]) break;
      c = 0;
    }
    if (j == unobserved.size()) return true;
  }
}

// Whether no row learned from has the value `code` of the attribute whose
// table is given: every cell of the value, whatever its parents' values, is
// 0 or 0/0 (parent values that no row has).
bool valueIsUnseen(CPT* table, int code) {
  VarsTable<Prob>* cells = table == nullptr ? nullptr : table->getProbabilityTable();
  if (cells == nullptr || cells->getDimensionList() == nullptr) return false;
  const int size = cells->getSize();
  // Each flat index is turned back into coordinates, and only cells whose first coordinate, the
  // attribute's own value, equals code are looked at.
  for (int index = 0; index < size; index++) {
    std::vector<int> coords = cells->getPositions(index);
    if (coords.empty() || coords[0] != code) continue;
    const Prob cell = cells->getValue(coords.data());
    // Undefined cells (0/0) do not count against the value; a value with no cells at all is also
    // reported unseen.
    if (!cell.isUndefined() && CPT::potentialValue(cell) != 0) return false;
  }
  return true;
}

}  // namespace

// Codes in position order, padded with -1 when the row is shorter than totalAttributes; entries
// past totalAttributes are dropped, and a non-positive count gives an empty vector.
std::vector<int> codesOfRow(Container<int, list>* row, int totalAttributes) {
  std::vector<int> codes(static_cast<std::size_t>(totalAttributes > 0 ? totalAttributes : 0), -1);
  std::size_t i = 0;
  for (auto* q = row->GetFirst(); q != nullptr && i < codes.size(); q = q->next, i++)
    codes[i] = q->element;
  return codes;
}

// Looks for the observed attribute that leaves no class value any weight. It tries three tests in
// turn and writes the first attribute that passes into found. An attribute passes the first test
// if its table alone is zero at its value for every class value the class table weighs. It passes
// the second if, taking attributes in position order, it is the one whose zeros remove the last
// class value left. It passes the third if its value has no weight in any cell. It returns false
// when nothing is found or the inputs are out of range.
bool findNoWeight(ListOfAttributes* schema, CPT** cpts, int totalAttributes, int classPosition,
                  const std::vector<int>& codes, NoWeight* found) {
  if (schema == nullptr || cpts == nullptr || classPosition < 0 ||
      classPosition >= totalAttributes || static_cast<int>(codes.size()) < totalAttributes)
    return false;
  const int classes = schema->getAttribute(classPosition)->GetTotalModalidades();
  // The class values that the class table weighs.
  std::vector<int> weighed;
  // The class table itself is checked against the row, so a class with observed parents can
  // already rule out some class values here.
  for (int y = 0; y < classes; y++)
    if (!tableIsZero(cpts[classPosition], classPosition, classPosition, y, codes))
      weighed.push_back(y);
  // If the class table already gives every class value zero, no attribute is to blame.
  if (weighed.empty()) return false;
  // The selected attributes with an observed value, in position order.
  std::vector<int> observed;
  for (int i = 0; i < totalAttributes; i++) {
    if (i == classPosition || !schema->getAttribute(i)->isSelected()) continue;
    const int code = codes[static_cast<std::size_t>(i)];
    // Only selected attributes with an in-range code take part; missing or out-of-range codes are
    // skipped.
    if (code >= 0 && code < schema->getAttribute(i)->GetTotalModalidades()) observed.push_back(i);
  }
  auto isZero = [&](int i, int y) {
    return tableIsZero(cpts[i], i, classPosition, y, codes);
  };
  // Single culprit: its table is zero at its value for every weighed class value, and it is
  // reported with the third field true.
  for (int i : observed) {
    bool none = true;
    for (int y : weighed) none = none && isZero(i, y);
    if (!none) continue;
    *found = NoWeight{i, codes[static_cast<std::size_t>(i)], true};
    return true;
  }
  // Combined culprits: each attribute removes the class values it zeroes. For example, with
  // weighed {0,1}, attribute 2 zeroing y=0 and attribute 5 zeroing y=1, left becomes {1} after 2
  // and {} after 5, so {5, code of 5, false} is written.
  std::vector<int> left = weighed;
  for (int i : observed) {
    left.erase(std::remove_if(left.begin(), left.end(), [&](int y) { return isZero(i, y); }),
               left.end());
    if (!left.empty()) continue;
    *found = NoWeight{i, codes[static_cast<std::size_t>(i)], false};
    return true;
  }
  // Zeros that meet only through an unobserved parent: a value that no row
  // has is one of them.
  for (int i : observed) {
    if (!valueIsUnseen(cpts[i], codes[static_cast<std::size_t>(i)])) continue;
    *found = NoWeight{i, codes[static_cast<std::size_t>(i)], true};
    return true;
  }
  return false;
}

double* classQuery(Clique* clique, Container<int, list>* positions, ListOfAttributes* schema,
                   CPT** cpts, int totalAttributes, int classPosition,
                   Container<int, list>* row) {
  bool zeroTotal = false;
  std::vector<double> cells;
  // getProbs fills cells and flags a zero total instead of failing, so the cause can be looked for
  // before normalising.
  double* probs = clique->getProbs(positions, &zeroTotal, &cells);
  if (!zeroTotal) return probs;
  NoWeight culprit;
  // The row list is turned back into a padded code vector, and the found NoWeight is thrown by
  // value to the caller.
  if (findNoWeight(schema, cpts, totalAttributes, classPosition, codesOfRow(row, totalAttributes),
                   &culprit))
    throw culprit;
  // What the normalisation writes and throws for a zero total.
  normalize(cells.data(), static_cast<int>(cells.size()));
  return nullptr;
}

// ===========================================================================
// construction

UndirectedBN::UndirectedBN() = default;

// The prior weight is ignored, and the arrays of parent lists and tables are held by pointer.
UndirectedBN::UndirectedBN(MLSample<int>* sample, float /*priorWeight*/,
                           Container<int, list>** parents, CPT** cpts) {
  if (parents == nullptr || sample == nullptr || cpts == nullptr) {
    std::cout << "Error in UndirectedBN:set";
    end();
  }
  this->sample = sample;
  this->parents = parents;
  this->cpts = cpts;
  // The attribute count comes from the sample's schema and bounds every loop over positions,
  // parents and cpts.
  totalAttributes = sample->getListOfAttributes()->GetTotalAttributes();
}

// Builds the node set of selected attributes once, on first need; although const, it stores the
// set through const_cast.
void UndirectedBN::makeNodes() const {
  if (nodes != nullptr || sample == nullptr) return;
  ListOfAttributes* schema = sample->getListOfAttributes();
  auto* made = new NodeSet();
  for (int i = 0; i < totalAttributes; i++) {
    if (!schema->getAttribute(i)->isSelected()) continue;
    Node n(i);
    made->insertElement(&n);
  }
  const_cast<UndirectedBN*>(this)->nodes = made;
}

UndirectedBN::~UndirectedBN() {
  // The fast propagator is dropped first, before the tree and cliques it may have been made from.
  fast_.reset();
  zap(dag);
  zap(junctionTree);
  zap(nodes);
  zap(cliques);
}

void UndirectedBN::insertSeparator(Separator* separator) {
  // The unique_ptr owns the separator until the tree adopts it, so a separator whose arc already
  // exists is freed on the early return.
  std::unique_ptr<Separator> owned(separator);
  // The first separator fixes the root as its first clique.
  if (junctionTree->GetSize() == 0) {
    junctionTree->setRoot(separator->getFirst()->element);
    junctionTree->adopt(owned.release());
    return;
  }
  if (junctionTree->existArc(separator)) return;
  // The ends are read before the tree owns the separator.
  Clique* second = separator->getSecond()->element;
  Clique* first = separator->getFirst()->element;
  junctionTree->adopt(owned.release());
  Clique* root = junctionTree->getRoot();
  // A separator that enters the current root moves the root up to its first clique, so the root
  // stays at the top of the tree as separators arrive in any order.
  if (root != nullptr && *second == *root) junctionTree->setRoot(first);
}

// ===========================================================================
// builders

void UndirectedBN::setJunctionTreeNB(int classPosition) {
  // The early build refuses a class with parents: the star of cliques joined
  // through the class has no place for them.
  if (earlyBuild() && parents[classPosition] != nullptr &&
      parents[classPosition]->GetSize() > 0) {
    std::cout << "Error in UndirectedBN::setJunctionTreeNB";
    end();
  }
  // Any fast propagator, its class and a pending star belong to the old tree and are cleared
  // before rebuilding.
  fast_.reset();
  fastClass_ = -1;
  pendingStar_ = -1;
  zap(junctionTree);
  zap(cliques);
  // When the star can be made straight from the tables, the tree is not built now: pendingStar_
  // records the class, and buildPendingStar builds it only when a query needs the tree.
  if (starFromTablesApplies(classPosition)) {
    pendingStar_ = classPosition;
    return;
  }
  makeJunctionTreeNB(classPosition);
}

void UndirectedBN::buildPendingStar() const {
  // pendingStar_ is cleared before building, so later calls return at once.
  if (pendingStar_ < 0) return;
  auto* self = const_cast<UndirectedBN*>(this);
  const int classPosition = pendingStar_;
  self->pendingStar_ = -1;
  self->makeJunctionTreeNB(classPosition);
}

void UndirectedBN::startJunctionTree() {
  zap(junctionTree);
  zap(cliques);
  // The tree's nodes are the clique set, so both are made together and replaced together.
  junctionTree = new JunctionTree();
  cliques = new CliqueSet();
  junctionTree->setNodes(cliques);
}

// Creates the cliques in shape order and then inserts the separators, whose from and to are
// indices into that order.
void UndirectedBN::buildShape(const JunctionShape& shape) {
  std::vector<cliqueHandle> handle;
  handle.reserve(shape.cliques.size());
  for (const std::vector<int>& positions : shape.cliques) {
    auto* c = new Clique();
    for (int p : positions) c->adopt(new Node(p));
    cliques->adopt(c);
    // GetLast right after adopt is the handle of the clique just added, so handle[j] matches
    // shape.cliques[j].
    handle.push_back(cliques->GetLast());
  }
  for (const JunctionShape::Link& link : shape.separators) {
    auto common = std::make_unique<NodeSet>();
    for (int p : link.common) {
      Node n(p);
      common->insertElement(&n);
    }
    // Separators get weight 1 and link the handles of the link's two clique indices.
    insertSeparator(new Separator(1.0f, handle[static_cast<std::size_t>(link.from)],
                                  handle[static_cast<std::size_t>(link.to)], common.get()));
  }
}

// One clique {class, o} for every other position, selected or not, each entered from clique 0
// through {class}. For class 1 of 3 positions, the cliques are {1,0},{1,2} with one separator 0→1
// over {1}; with the class alone there is a single clique {class}.
JunctionShape UndirectedBN::starShape(int classPosition, int totalAttributes) {
  JunctionShape shape;
  for (int o = 0; o < totalAttributes; o++)
    if (o != classPosition) shape.cliques.push_back({classPosition, o});
  if (shape.cliques.empty()) shape.cliques.push_back({classPosition});
  for (std::size_t j = 1; j < shape.cliques.size(); j++)
    shape.separators.push_back({0, static_cast<int>(j), {classPosition}});
  return shape;
}

void UndirectedBN::makeJunctionTreeNB(int classPosition) {
  // Order matters: startJunctionTree makes the empty tree and set, buildShape fills them, and
  // setPotentials needs the finished cliques.
  startJunctionTree();
  buildShape(starShape(classPosition, totalAttributes));
  setPotentials();
}

// The star can come from the tables only with at least three positions and a selected class
// without parents. Every selected other attribute must have exactly the class as parent, and every
// unselected one must be discrete with at least two values.
bool UndirectedBN::starFromTablesApplies(ListOfAttributes* schema, int totalAttributes,
                                         Container<int, list>** parents, int classPosition) {
  if (classPosition < 0 || classPosition >= totalAttributes || totalAttributes < 3) return false;
  auto hasParents = [parents](int i) { return parents[i] != nullptr && parents[i]->GetSize() > 0; };
  if (!schema->getAttribute(classPosition)->isSelected() || hasParents(classPosition)) return false;
  for (int i = 0; i < totalAttributes; i++) {
    if (i == classPosition) continue;
    Attribute* a = schema->getAttribute(i);
    if (a->isSelected()) {
      Container<int, list>* p = parents[i];
      if (p == nullptr || p->GetSize() != 1 || p->GetFirstElement() != classPosition) return false;
    } else if (a->GetTipoDistancia() == continuous || a->GetTotalModalidades() < 2) {
      // Its table of ones cannot be made: the star's own building says so.
      return false;
    }
  }
  return true;
}

// The instance check also needs the class table and a probability table for every selected other
// attribute.
bool UndirectedBN::starFromTablesApplies(int classPosition) const {
  if (!starFromTablesApplies(sample->getListOfAttributes(), totalAttributes, parents,
                             classPosition) ||
      cpts[classPosition] == nullptr)
    return false;
  ListOfAttributes* schema = sample->getListOfAttributes();
  for (int i = 0; i < totalAttributes; i++)
    if (i != classPosition && schema->getAttribute(i)->isSelected() &&
        (cpts[i] == nullptr || cpts[i]->getProbabilityTable() == nullptr))
      return false;
  return true;
}

FastPropagation* UndirectedBN::starFromTables(int classPosition) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  // k is the number of class values; firstOther is the lowest position that is not the class, the
  // other member of clique 0.
  const int k = schema->getTotalModalidades(classPosition);
  const int firstOther = classPosition == 0 ? 1 : 0;

  // The first clique's potential, made as setPotentials makes it: it takes
  // the class's table and the first other attribute's.
  std::unique_ptr<Clique> first(cliqueOf({classPosition, firstOther}));
  std::unique_ptr<Container<int, list>> positions(first->getIntListFromPointerList());
  std::vector<Container<int, list>*> pending(static_cast<std::size_t>(totalAttributes), nullptr);
  // Only the two attributes of the first clique get pending parent lists, so createPotentialClique
  // can place just their tables.
  for (int i : {classPosition, firstOther})
    if (schema->getAttribute(i)->isSelected())
      pending[static_cast<std::size_t>(i)] = parents[i] != nullptr
                                                 ? new Container<int, list>(*parents[i])
                                                 : new Container<int, list>(',');
  std::unique_ptr<PotentialList> root(createPotentialClique(positions.get(), pending.data()));
  for (int i : {classPosition, firstOther}) zap(pending[static_cast<std::size_t>(i)]);
  // A root that does not reduce to one potential cannot seed the star, and a null return sends the
  // caller to the tree.
  if (root->GetSize() != 1) return nullptr;

  // Every other attribute's clique holds its own table (given the class),
  // or a table of ones when it is not selected.
  std::vector<FastPropagation::Leaf> leaves;
  leaves.reserve(static_cast<std::size_t>(totalAttributes));
  std::vector<double> messages;
  {
    std::size_t cells = 0;
    // Room is reserved for (values + 1) × k doubles per leaf; for k=2 and a leaf of 3 values that
    // is 8.
    for (int o = firstOther + 1; o < totalAttributes; o++)
      if (o != classPosition)
        cells += static_cast<std::size_t>(schema->getTotalModalidades(o) + 1) *
                 static_cast<std::size_t>(k);
    messages.reserve(cells);
  }
  // Leaves follow position order and skip the class and firstOther, which the root already holds.
  for (int o = firstOther + 1; o < totalAttributes; o++) {
    if (o == classPosition) continue;
    FastPropagation::Leaf leaf;
    leaf.var = o;
    leaf.offset = messages.size();
    Attribute* a = schema->getAttribute(o);
    bool finite;
    if (a->isSelected()) {
      VarsTable<Prob>* table = cpts[o]->getProbabilityTable();
      const std::vector<int>& sizes = table->getDimensionSizes();
      Container<int, list>* variables = table->getVarList();
      // A leaf table must be two-dimensional over the class and the attribute, with the class
      // dimension of size k; any other table gives null.
      if (variables == nullptr || variables->GetSize() != 2 || sizes.size() != 2) return nullptr;
      const int classDim = variables->GetFirstElement() == classPosition ? 0 : 1;
      if (sizes[static_cast<std::size_t>(classDim)] != k) return nullptr;
      leaf.size = sizes[static_cast<std::size_t>(1 - classDim)];
      // Row-major cells, the last dimension fastest.
      const long long classStride = classDim == 0 ? leaf.size : 1;
      // With the class first and 4 values, cell (c,x) is at c*4+x; with the class second and k=3,
      // it is at x*3+c.
      const long long valueStride = classDim == 0 ? 1 : k;
      const Prob* cells = table->getCells();
      finite = FastPropagation::appendLeafMessages(
          k, leaf.size,
          [=](int c, int x) {
            return CPT::potentialValue(cells[static_cast<std::size_t>(c * classStride + x * valueStride)]);
          },
          messages);
    } else {
      // An unselected attribute weighs nothing, so its leaf is all ones over its values.
      leaf.size = a->GetTotalModalidades();
      finite = FastPropagation::appendLeafMessages(
          k, leaf.size, [](int, int) { return 1.0; }, messages);
    }
    // A leaf whose messages are not finite abandons the star, and the caller falls back.
    if (!finite) return nullptr;
    leaves.push_back(leaf);
  }
  return FastPropagation::makeStar(root->GetFirstElement(), classPosition, std::move(leaves),
                                   std::move(messages));
}

// The cliques are those of the tree-augmented model: clique i holds the
// class C, the i-th other position X and X's tree parent p when it has one.
// Clique j > 0 without tree parent is entered from clique 0 through {C};
// clique j with tree parent p from the clique of p through {C, p}.
//
// When the first other position X0 has a tree parent, clique 0 holds {C, X0,
// p0} and is joined to nothing that holds p0: the clique of p0 hangs below
// clique 0 through {C} (up the chain of p0's ancestors), so the nodes that
// hold p0 are not connected and the messages lose what clique 0 knows of
// p0.  Here those cliques are joined the other way: the clique of p0 is
// entered from clique 0 through {C, p0}, the clique of p0's parent from the
// clique of p0 through {C, p0's parent}, and so on up to the root of the
// attribute tree, whose clique is then no longer entered from clique 0.
// Every other clique keeps its separator, and the separators are inserted
// in clique order as before.
JunctionShape UndirectedBN::treeAugmentedShape(int classPosition, int totalAttributes,
                                               Container<int, list>** parents) {
  std::vector<int> treeParentOf(static_cast<std::size_t>(totalAttributes), -1);
  for (int i = 0; i < totalAttributes; i++) {
    Container<int, list>* p = parents[i];
    // The second entry of a parent list with more than one entry is taken as the tree parent; the
    // first is not read.
    if (p != nullptr && p->GetSize() > 1) treeParentOf[static_cast<std::size_t>(i)] = p->GetElement(1);
  }
  return treeAugmentedShape(classPosition, totalAttributes, treeParentOf);
}

JunctionShape UndirectedBN::treeAugmentedShape(int classPosition, int totalAttributes,
                                               const std::vector<int>& treeParentOf) {
  JunctionShape shape;
  std::vector<int> others;
  for (int i = 0; i < totalAttributes; i++)
    if (i != classPosition) others.push_back(i);
  // Clique i belongs to others[i], the i-th position that is not the class.
  const int m = static_cast<int>(others.size());
  std::vector<int> treeParent(static_cast<std::size_t>(m), -1);
  // With no other position, the single clique holds the class alone.
  if (m == 0) shape.cliques.push_back({classPosition});
  for (int i = 0; i < m; i++) {
    const int x = others[static_cast<std::size_t>(i)];
    const int tp = treeParentOf[static_cast<std::size_t>(x)];
    if (tp >= 0) {
      treeParent[static_cast<std::size_t>(i)] = tp;
      shape.cliques.push_back({classPosition, x, tp});
    } else {
      shape.cliques.push_back({classPosition, x});
    }
  }
  // Maps a non-class position to its clique index, since the cliques skip the class. With class 2,
  // positions 0,1,3,4 map to cliques 0,1,2,3.
  auto indexOf = [classPosition](int p) { return p < classPosition ? p : p - 1; };

  // For every clique j > 0: the clique it is entered from and the position
  // shared besides the class (-1: the class alone).
  std::vector<int> from(static_cast<std::size_t>(m), 0);
  std::vector<int> shared(static_cast<std::size_t>(m), -1);
  // By default clique j is entered from clique 0 through the class alone; a tree parent replaces
  // that with its own clique and shared position.
  for (int j = 1; j < m; j++) {
    const int tp = treeParent[static_cast<std::size_t>(j)];
    if (tp >= 0) {
      from[static_cast<std::size_t>(j)] = indexOf(tp);
      shared[static_cast<std::size_t>(j)] = tp;
    }
  }
  // Example: class 0, others 1,2,3, with tree parent 3 for 1 and 2 for 3. Clique 0 is {0,1,3}.
  // Clique 2 (for 3) is entered from clique 0 through {0,3}, then clique 1 (for 2) from clique 2
  // through {0,2}, and the walk stops at the root 2.
  if (m > 0 && treeParent[0] >= 0) {
    int child = 0;
    int up = treeParent[0];
    // The ancestors are distinct and never the first other position.
    for (int steps = 0; up >= 0 && steps < m; steps++) {
      const int k = indexOf(up);
      // An ancestor mapping to clique 0 or outside the cliques ends the walk.
      if (k <= 0 || k >= m) break;
      from[static_cast<std::size_t>(k)] = child;
      shared[static_cast<std::size_t>(k)] = up;
      child = k;
      up = treeParent[static_cast<std::size_t>(k)];
    }
  }
  for (int j = 1; j < m; j++) {
    const int with = shared[static_cast<std::size_t>(j)];
    JunctionShape::Link link;
    link.from = from[static_cast<std::size_t>(j)];
    link.to = j;
    // Separator {C, p} when a position is shared, otherwise {C}.
    link.common = with >= 0 ? std::vector<int>{classPosition, with} : std::vector<int>{classPosition};
    shape.separators.push_back(link);
  }
  return shape;
}

// Unlike the star builder, this one never defers and always builds the tree and its potentials at
// once.
void UndirectedBN::setJunctionTreeTAN(int classPosition) {
  fast_.reset();
  fastClass_ = -1;
  pendingStar_ = -1;
  startJunctionTree();
  buildShape(treeAugmentedShape(classPosition, totalAttributes, parents));
  setPotentials();
}

// Returns a new graph, owned by the caller, with an arc from each parent to each selected
// attribute that lists it. Null nodes, or a parent or child missing from nodes (such as an
// unselected one), throw NullValue.
DAG<DirectedArc<Node>, Node>* UndirectedBN::makeDAG(NodeSet* nodes, ListOfAttributes* schema,
                                                   int totalAttributes,
                                                   Container<int, list>** parents) {
  if (nodes == nullptr) throw NullValue();
  auto made = std::make_unique<DAG<DirectedArc<Node>, Node>>();
  made->setNodes(nodes);
  for (int i = 0; i < totalAttributes; i++) {
    if (!schema->getAttribute(i)->isSelected() || parents[i] == nullptr) continue;
    Node child(i);
    for (auto* q = parents[i]->GetFirst(); q != nullptr; q = q->next) {
      Node parent(q->element);
      auto* hc = made->findNode(&child);
      auto* hp = made->findNode(&parent);
      if (hc == nullptr || hp == nullptr) throw NullValue();
      DirectedArc<Node> arc(0.0f, hp, hc);
      made->insertElement(&arc, true);
    }
  }
  return made.release();
}

void UndirectedBN::setDAG() {
  makeNodes();
  if (nodes == nullptr) throw NullValue();
  zap(dag);
  dag = makeDAG(nodes, sample->getListOfAttributes(), totalAttributes, parents);
}

// Takes over and frees the graph. It moralises and triangulates it, takes the cliques, and builds
// the complete graph over them. The spanning tree from getMWST is directed from the first clique
// into tree.
void UndirectedBN::growGeneralTree(DAG<DirectedArc<Node>, Node>* dag, CliqueSet** cliques,
                                   JunctionTree** tree) {
  UGraph<UndirectedArc<Node>, Node>* moral = dag->getMoralGraph<UndirectedArc<Node>>();
  zap(dag);
  auto* triangulated = new TriangulatedUG(*moral);
  zap(moral);
  *cliques = new CliqueSet(*triangulated->getCliques());
  zap(triangulated);
  auto* complete = new CompleteUG<Separator, Clique>(*cliques);
  UTree<Separator, Clique>* spanning = complete->getMWST();
  Clique* root = (*cliques)->GetFirst() != nullptr ? (*cliques)->GetFirst()->element : nullptr;
  *tree = spanning->getDirectedTree<Separator>(root);
  zap(spanning);
  zap(complete);
}

bool UndirectedBN::generalShape(ListOfAttributes* schema, int totalAttributes,
                                Container<int, list>** parents, JunctionShape* shape) {
  // A local node set of the selected attributes, so no member is touched.
  NodeSet nodes;
  for (int i = 0; i < totalAttributes; i++) {
    if (!schema->getAttribute(i)->isSelected()) continue;
    Node n(i);
    nodes.insertElement(&n);
  }
  CliqueSet* cliques = nullptr;
  JunctionTree* tree = nullptr;
  try {
    growGeneralTree(makeDAG(&nodes, schema, totalAttributes, parents), &cliques, &tree);
  } catch (const NullValue&) {
    return false;
  }
  // Clique handles are keyed by address to turn each separator's two ends into clique indices.
  std::unordered_map<const void*, int> index;
  shape->cliques.clear();
  shape->separators.clear();
  for (cliqueHandle h = cliques->GetFirst(); h != nullptr; h = h->next) {
    index.emplace(h, static_cast<int>(shape->cliques.size()));
    std::vector<int> positions;
    for (auto* n = h->element->GetFirst(); n != nullptr; n = n->next)
      positions.push_back(n->element->getValue());
    shape->cliques.push_back(std::move(positions));
  }
  for (auto* p = tree->GetFirst(); p != nullptr; p = p->next) {
    Separator* s = p->element;
    JunctionShape::Link link;
    link.from = index.at(s->getFirst());
    link.to = index.at(s->getSecond());
    if (s->getCommonNodes() != nullptr)
      for (auto* n = s->getCommonNodes()->GetFirst(); n != nullptr; n = n->next)
        link.common.push_back(n->element->getValue());
    shape->separators.push_back(std::move(link));
  }
  zap(tree);
  zap(cliques);
  return true;
}

void UndirectedBN::setJunctionTree() {
  fast_.reset();
  fastClass_ = -1;
  pendingStar_ = -1;
  zap(junctionTree);
  zap(cliques);
  try {
    setDAG();
    DAG<DirectedArc<Node>, Node>* graph = dag;
    // growGeneralTree frees the graph it is given, so the member is cleared first to keep the
    // destructor from freeing it again.
    dag = nullptr;
    growGeneralTree(graph, &cliques, &junctionTree);
    setPotentials();
  } catch (const NullValue& e) {
    // A NullValue is only printed, leaving the tree as far as it got.
    e.PrintMessage("in UndirectedBN::UndirectedBN");
  }
}

// ===========================================================================
// tables

void UndirectedBN::setPotentials() {
  // Each selected attribute gets a copy of its parent list; unselected ones stay null and so never
  // place a table.
  ListOfAttributes* schema = sample->getListOfAttributes();
  std::vector<Container<int, list>*> pending(static_cast<std::size_t>(totalAttributes), nullptr);
  for (int i = 0; i < totalAttributes; i++) {
    if (!schema->getAttribute(i)->isSelected()) continue;
    pending[static_cast<std::size_t>(i)] = parents[i] != nullptr
                                               ? new Container<int, list>(*parents[i])
                                               : new Container<int, list>(',');
  }
  // In clique order, createPotentialClique frees a pending entry when it places that attribute's
  // table, so each table lands in exactly one clique: the first whose positions include the
  // attribute and all its parents.
  for (cliqueHandle h = cliques->GetFirst(); h != nullptr; h = h->next) {
    Container<int, list>* positions = h->element->getIntListFromPointerList();
    h->element->adoptPotential(createPotentialClique(positions, pending.data()));
    zap(positions);
  }
  // Entries no clique could take are freed here.
  for (auto*& p : pending) zap(p);
}

PotentialList* UndirectedBN::createPotentialClique(Container<int, list>* positions,
                                                   Container<int, list>** pending) {
  // The positions of the clique that name attributes, ascending: the
  // attributes are offered in position order.
  std::vector<int> held;
  for (auto* q = positions->GetFirst(); q != nullptr; q = q->next)
    if (q->element >= 0 && q->element < totalAttributes) held.push_back(q->element);
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());

  auto* potential = new PotentialList();
  for (int i : held) {
    Container<int, list>*& p = pending[i];
    // Skipped when the table is already placed or when the clique lacks one of its parents.
    if (p == nullptr || !positions->includes(p)) continue;
    potential->adopt(cpts[i]->convertToPotential());
    zap(p);
  }
  // One table has nothing to merge with: simplifying would only copy it.
  if (potential->GetSize() == 1 && potential->GetFirstElement()->getVarList() != nullptr)
    return potential;
  // Several tables are merged by simplify into a new list, and the unmerged list is freed.
  if (potential->GetSize() > 0) {
    PotentialList* simplified = potential->simplify();
    zap(potential);
    return simplified;
  }
  // A clique that received no table gets a single potential of ones over all its positions, sized
  // from the schema.
  std::unique_ptr<Container<int, list>> dimensions(
      sample->getListOfAttributes()->getDimensionList(positions));
  auto* ones = new Potential(positions, dimensions.get());
  ones->initialize(1.0);
  potential->adopt(ones);
  return potential;
}

// ===========================================================================
// queries

void UndirectedBN::removeInconsistenciesWithEvidence(int /*classPosition*/,
                                                     Container<int, list>* row,
                                                     JunctionTree* tree) {
  // Every clique potential is cut down to what the row allows, before any message is sent.
  for (cliqueHandle h = tree->getNodes()->GetFirst(); h != nullptr; h = h->next)
    if (h->element->getPotential() != nullptr)
      h->element->getPotential()->removeInconsistenciesWithEvidence(row);
}

// Walks down from clique through the separators that start at it. In collect mode each child is
// finished first and then sends to its parent; in distribute mode the parent sends before the
// child continues. Collect then distribute from the root makes every clique see all evidence.
void UndirectedBN::updateEvidence(JunctionTree* tree, cliqueHandle clique, bool collect,
                                  Container<int, list>* row) {
  for (auto* p = tree->GetFirst(); p != nullptr; p = p->next) {
    Separator* s = p->element;
    if (s->getFirst() != clique) continue;
    if (collect) {
      updateEvidence(tree, s->getSecond(), true, row);
      finalUpdate(tree, s, s->getSecond(), s->getFirst(), row);
    } else {
      finalUpdate(tree, s, s->getFirst(), s->getSecond(), row);
      updateEvidence(tree, s->getSecond(), false, row);
    }
  }
}

void UndirectedBN::finalUpdate(JunctionTree* /*tree*/, Separator* separator,
                               cliqueHandle sending, cliqueHandle receiving,
                               Container<int, list>* row) {
  // The separator's previous potential is kept as a copy, since adoptPotential replaces it.
  PotentialList* old =
      separator->getPotential() != nullptr ? new PotentialList(*separator->getPotential()) : nullptr;
  separator->adoptPotential(marginalizeSeparator(separator, sending, row));
  Clique* target = receiving->element;
  PotentialList* updated = target->getPotential()->product(separator->getPotential(), true);
  // Only when an earlier pass left a separator potential is the updated clique potential also
  // combined with the old one through product with false.
  if (old != nullptr) {
    PotentialList* divided = updated->product(old, false);
    zap(updated);
    updated = divided;
    zap(old);
  }
  target->adoptPotential(updated);
}

PotentialList* UndirectedBN::marginalizeSeparator(Separator* separator, cliqueHandle sending,
                                                  Container<int, list>* /*row*/) {
  // The sender's potential is marginalised onto the separator's common positions; the row is not
  // used.
  std::unique_ptr<Container<int, list>> kept(
      separator->getCommonNodes()->getIntListFromPointerList());
  return sending->element->getPotential()->marginalize(kept.get());
}

double* UndirectedBN::readClass(int classPosition, Container<int, list>* row, JunctionTree* work) {
  Node c(classPosition);
  // The answer is read from the clique that findFinalElement returns for the class node; none
  // throws NullValue.
  cliqueHandle holder = work->getNodes()->findFinalElement(&c);
  if (holder == nullptr) throw NullValue();
  Container<int, list> positions(',');
  positions.insertElement(classPosition);
  try {
    return classQuery(holder->element, &positions, sample->getListOfAttributes(), cpts,
                      totalAttributes, classPosition, row);
  } catch (const ZeroValue& e) {
    std::cout << "\nError when trying to obtain probs for atts at "
              << static_cast<list<int>&>(positions) << " from potential clique: ";
    if (holder->element->getPotential() != nullptr)
      std::cout << static_cast<ListOfPointers<Potential>&>(*holder->element->getPotential());
    std::cout << "\ninput pattern is " << static_cast<list<int>&>(*row)
              << " and clique with inconsistencies is " << *junctionTree
              << "\nPlease, try a prior uniform";
    e.PrintMessage("UndirectedBN::getPosteriorProb");
  }
}

double* UndirectedBN::getPosteriorProbByPropagation(int classPosition, Container<int, list>* row) {
  // A deferred star has to exist as a tree before it can be copied.
  buildPendingStar();
  // Propagation runs on a second tree over a CliqueSet built from the cliques, with the stored
  // tree's arcs copied, and the root is that set's first clique.
  auto* workCliques = new CliqueSet(*cliques);
  auto* work = new JunctionTree();
  work->setNodes(workCliques);
  work->copyArcs(junctionTree);
  cliqueHandle root = workCliques->GetFirst();
  work->setRoot(root != nullptr ? root->element : nullptr);
  removeInconsistenciesWithEvidence(classPosition, row, work);
  // With no clique there is nothing to propagate, and readClass then throws.
  if (root != nullptr) {
    updateEvidence(work, root, true, row);
    updateEvidence(work, root, false, row);
  }
  double* result = nullptr;
  try {
    result = readClass(classPosition, row, work);
  } catch (...) {
    zap(work);
    zap(workCliques);
    throw;
  }
  zap(work);
  zap(workCliques);
  return result;
}

Container<int, list>* UndirectedBN::codeList(const int* codes) const {
  auto* row = new Container<int, list>(',');
  // Reads exactly totalAttributes codes, so the array must be at least that long.
  for (int i = 0; i < totalAttributes; i++) row->insertElement(codes[i]);
  return row;
}

double* UndirectedBN::getPosteriorProb(int classPosition, Container<int, list>* row) {
  std::vector<int> codes;
  codes.reserve(static_cast<std::size_t>(totalAttributes));
  // A row shorter than totalAttributes goes straight to propagation, since the array form reads
  // totalAttributes codes.
  for (auto* q = row->GetFirst(); q != nullptr; q = q->next) codes.push_back(q->element);
  if (static_cast<int>(codes.size()) < totalAttributes)
    return getPosteriorProbByPropagation(classPosition, row);
  return getPosteriorProb(classPosition, codes.data());
}

double* UndirectedBN::getPosteriorProb(int classPosition, const int* codes) {
  // The fast propagator is cached per class. A pending star for this class is made straight from
  // the tables and never builds the tree; otherwise the tree is built if pending and
  // FastPropagation::make tries it. A null result is cached too, so later queries for that class
  // go straight to propagation.
  if (fastClass_ != classPosition) {
    fast_.reset(pendingStar_ == classPosition ? starFromTables(classPosition) : nullptr);
    if (fast_ == nullptr) {
      buildPendingStar();
      fast_.reset(FastPropagation::make(junctionTree, cliques, classPosition));
    }
    fastClass_ = classPosition;
  }
  if (fast_ != nullptr) {
    const int size = fast_->getClassSize();
    // At least one slot, even for an empty class.
    double* out = new double[size > 0 ? size : 1];
    FastPropagation::Outcome outcome = fast_->posterior(codes, out, false);
    // A zero total is retried once with the last argument true; any outcome other than done frees
    // the array and falls back to full propagation.
    if (outcome == FastPropagation::zeroTotal) outcome = fast_->posterior(codes, out, true);
    if (outcome == FastPropagation::done) return out;
    delete[] out;
  }
  std::unique_ptr<Container<int, list>> row(codeList(codes));
  return getPosteriorProbByPropagation(classPosition, row.get());
}

}  // namespace Ondrel
