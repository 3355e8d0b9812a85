// The memory of a network planned before any of its tables is made.
//
// A model's tables are held together: every attribute's conditional table
// until the model goes, the junction tree's potentials beside them, and
// what the queries work on beside those.  Checked one at a time, as each is
// made, a model far beyond the memory would build table after table before
// one of them no longer fits; here the learner follows, on the variables
// alone, every step that makes or frees a table, from the counts to the
// first query (the potentials placed and merged on the cliques, the copies
// the flat propagation keeps, or the full propagation's working tree and
// messages), and the whole is checked once (detail::checkTablePlan) before
// the first table.  The shape of the junction tree is known before its
// tables: the star and the tree-augmented tree from the parents, any other
// network from the triangulation of its moral graph, made for the purpose.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/variant.h"
#include "models/networks/bn.h"
#include "models/networks/junction.h"
#include "models/networks/propagation.h"
#include "probability/measure.h"
#include "probability/potential_plan.h"
#include "probability/table.h"

namespace Ondrel {

namespace {

// Where the tables of a network are refused, as their own sizing names it.
constexpr const char* kPlace = "MultidimensionalTable::setSize";

using detail::TablePlan;

// The bytes of one row of `width` codes in a list of rows: its codes, the
// row and its node in the list.
long double rowBytes(int width) {
  return TablePlan::allocationBytes(static_cast<long double>(width) * sizeof(int)) +
         TablePlan::allocationBytes(sizeof(Row<int>)) + TablePlan::allocationBytes(24);
}

// The column copies of `rows` rows of `width` codes: a byte each, and the
// marks of the missing ones.
long double columnBytes(long double rows, int width) {
  return TablePlan::allocationBytes(rows * width * 1.125L) + 64.0L * width + 4096;
}

}  // namespace

void GBN::attributeShapes(std::vector<int>* values, std::vector<char>* selected) const {
  values->clear();
  selected->clear();
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  for (auto* n = schema->GetFirst(); n != nullptr; n = n->next) {
    values->push_back(n->element->GetTotalModalidades());
    selected->push_back(n->element->isSelected() ? 1 : 0);
  }
}

long double GBN::heldRowBytes() const {
  long double bytes = 0;
  Sample<int>* rows = discreteSample == nullptr ? nullptr : discreteSample->getSample();
  if (rows != nullptr && rows->GetSize() > 0)
    bytes += static_cast<long double>(rows->GetSize()) * rowBytes(totalAttributes);
  if (columns_ != nullptr) bytes += static_cast<long double>(columns_->heapBytes());
  return bytes;
}

long double GBN::trainingRows() const {
  Sample<int>* rows = discreteSample == nullptr ? nullptr : discreteSample->getSample();
  if (rows != nullptr && rows->GetSize() > 0) return rows->GetSize();
  if (source_ != nullptr && source_->getSample() != nullptr) return source_->getSample()->GetSize();
  return 0;
}

long double GBN::rowsToMake() const {
  Sample<int>* rows = discreteSample == nullptr ? nullptr : discreteSample->getSample();
  if (rows == nullptr || rows->GetSize() > 0 || source_ == nullptr || source_->getSample() == nullptr)
    return 0;
  return static_cast<long double>(source_->getSample()->GetSize()) * rowBytes(totalAttributes);
}

void GBN::planModel(TablePlan* plan, const Families& families, const JunctionShape* shape,
                    long double madeRows) const {
  std::vector<int> values;
  std::vector<char> selected;
  attributeShapes(&values, &selected);
  const std::size_t n = families.count();
  detail::PotentialPlanner planner(plan, values);

  // The tables, counted over column copies of the rows when the discrete
  // view holds rows of codes.
  Sample<int>* rows = discreteSample->getSample();
  const long double rowCount =
      (rows != nullptr && rows->GetSize() > 0) || madeRows > 0 ? trainingRows() : 0;
  const int copies =
      columns_ == nullptr && rowCount > 0 ? plan->hold(columnBytes(rowCount, totalAttributes)) : -1;
  plan->reserve(4 * n + 1, 4 * families.members.size());
  // The working arrays of the counts, kept from one table to the next: the
  // small tables and the pairs are counted in a few copies at once.
  {
    long double most = 0;
    for (std::size_t i = 0; i < n; i++) {
      const std::vector<int> sizes = planner.sizesOf(families.of(i));
      const long long cells = detail::tableCellCount(sizes);
      if (cells > 0 && cells <= 4096 && cells > most) most = static_cast<long double>(cells);
      if (sizes.size() == 2 && sizes[0] <= 255 && sizes[1] <= 255)
        most = std::max(most, (sizes[0] + 1.0L) * (sizes[1] + 1.0L));
    }
    plan->hold(TablePlan::allocationBytes(most * 16) + 1024);
  }
  for (std::size_t i = 0; i < n; i++) {
    const std::vector<int> family = families.of(i);
    CPT::planTables(plan, planner.sizesOf(family), family.empty() ? 0 : family.size() - 1);
    plan->hold(TablePlan::allocationBytes(sizeof(CPT)));
  }
  if (copies >= 0) plan->free(copies);
  plan->release(heldRowBytes() + madeRows);

  std::vector<std::vector<int>> placed(n);
  for (std::size_t i = 0; i < n; i++)
    if (i < selected.size() && selected[i]) placed[i] = families.of(i);

  // A query's codes: the row's attributes and their codes, kept from one
  // query to the next.
  plan->hold(TablePlan::allocationBytes(n * sizeof(void*)) * 2 +
             TablePlan::allocationBytes(n * sizeof(int)));
  if (direct) {
    // The full clique holds every table; a query lists the row's codes
    // twice, copies the clique and multiplies its tables one at a time
    // before the class's marginal.
    detail::PlannedList clique;
    for (std::size_t i = 0; i < n; i++) clique.push_back(planner.make(families.of(i)));
    plan->hold(320.0L + 100.0L * n);
    const int codes = plan->hold(2 * 32.0L * n);
    detail::PlannedList copy = planner.copy(clique);
    detail::PlannedPotential product = planner.productTable(copy);
    detail::PlannedPotential marginal = planner.marginal(product, {modelClass()});
    planner.free(marginal);
    planner.free(product);
    planner.free(copy);
    plan->free(codes);
    return;
  }
  const int c = modelClass();
  if (c < 0 || static_cast<std::size_t>(c) >= n || values.size() != n) return;
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  JunctionShape star;
  if (junctionForm() == JunctionForm::star) {
    if (!gbnVerbosity.structure && parents != nullptr &&
        UndirectedBN::starFromTablesApplies(schema, totalAttributes, parents, c)) {
      UndirectedBN::planStarFromTables(&planner, schema, placed, totalAttributes, c);
      return;
    }
    star = UndirectedBN::starShape(c, totalAttributes);
    shape = &star;
  }
  if (shape == nullptr) return;
  std::vector<detail::PlannedList> potentials =
      UndirectedBN::planPotentials(&planner, *shape, placed, totalAttributes);
  std::vector<std::vector<int>> tables;
  for (const detail::PlannedList& list : potentials)
    tables.push_back(list.size() == 1 ? list[0].variables : std::vector<int>());
  if (!FastPropagation::plan(plan, *shape, tables, values, c))
    UndirectedBN::planPropagation(&planner, *shape, potentials, c);
}

void GBN::checkDirectTable() {
  if (!direct) return;
  // The product of every table, over every attribute: the schema's numbers
  // of values (with its errors), one table an int must count.
  Container<int, list> all(',');
  for (int i = 0; i < totalAttributes; i++) all.insertElement(i);
  std::unique_ptr<Container<int, list>> dimensions(
      discreteSample->getListOfAttributes()->getDimensionList(&all));
  std::vector<int> sizes;
  for (auto* q = dimensions->GetFirst(); q != nullptr; q = q->next) sizes.push_back(q->element);
  if (detail::tableCellCount(sizes) < 0) detail::tableTooLarge(kPlace, sizes);
}

void GBN::checkModelMemory() {
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  checkDirectTable();
  const int total = totalAttributes;
  Families families;
  families.members.reserve(static_cast<std::size_t>(total) * 3);
  families.start.reserve(static_cast<std::size_t>(total) + 1);
  for (int i = 0; i < total; i++) {
    families.members.push_back(i);
    Container<int, list>* p = parents == nullptr ? nullptr : parents[i];
    for (auto* q = p == nullptr ? nullptr : p->GetFirst(); q != nullptr; q = q->next)
      if (q->element >= 0 && q->element < total) families.members.push_back(q->element);
    families.close();
  }
  // The junction tree's shape, where the tables do not make it.
  JunctionShape shape;
  const JunctionShape* known = nullptr;
  const int c = modelClass();
  if (!direct && parents != nullptr && c >= 0 && c < total) {
    if (junctionForm() == JunctionForm::treeAugmented) {
      shape = UndirectedBN::treeAugmentedShape(c, total, parents);
      known = &shape;
    } else if (junctionForm() == JunctionForm::general &&
               UndirectedBN::generalShape(schema, total, parents, &shape)) {
      known = &shape;
    }
  }
  TablePlan plan;
  planModel(&plan, families, known);
  detail::checkTablePlan(kPlace, plan);
}

// ===========================================================================
// TAN

GBN::JunctionForm TAN::junctionForm() const {
  return earlyBuild() ? JunctionForm::general : JunctionForm::treeAugmented;
}

void TAN::checkTreeMemory() {
  std::vector<int> values;
  std::vector<char> selected;
  attributeShapes(&values, &selected);
  const std::size_t n = values.size();
  const std::size_t k = static_cast<std::size_t>(classPosition);
  if (classPosition < 0 || k >= n) return;
  // The attributes of the tree, in position order.
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < n; i++)
    if (i != k && selected[i]) others.push_back(i);
  if (others.size() < 2) return;
  checkDirectTable();
  TablePlan plan;

  // The rows of codes the measures read, kept until the model's tables are
  // made, and the measures' working arrays (a cell for each row, the
  // counts of a pair).
  const long double madeRows = rowsToMake();
  if (madeRows > 0) plan.hold(madeRows);
  plan.hold(TablePlan::allocationBytes(trainingRows() * 4.0L) + 65536);

  // The weighted graph: an arc for every pair, while it is built and while
  // its arcs are sorted (a reference and a sort key each, twice); each pair
  // is measured with the graph growing beside it.
  {
    const long double m = static_cast<long double>(others.size());
    const long double arcs = m * (m - 1) / 2;
    const long double arcBytes = TablePlan::allocationBytes(sizeof(UndirectedArc<Node>)) +
                                 TablePlan::allocationBytes(3 * sizeof(void*)) + 32;
    const int graph =
        plan.hold(arcs * arcBytes + m * 256,
                  "TAN::setParentalTree, the weighted graph of the " + std::to_string(others.size()) +
                      " attributes (" + std::to_string(static_cast<unsigned long long>(arcs)) +
                      " arcs)");

    // The pair weights: each attribute with every one before it, given the
    // class, one pair at a time; the pair whose measure holds the most.
    const detail::PairsOnTables onTables(discreteSample->getListOfAttributes(), {classPosition});
    long double most = -1;
    std::vector<int> sizes;
    const long double classValues = values[k];
    for (std::size_t b = 1; b < others.size(); b++)
      for (std::size_t a = 0; a < b; a++) {
        const std::size_t x = others[b], y = others[a];
        if (!onTables(static_cast<int>(x), static_cast<int>(y))) continue;
        // Three tables over the pair and the class, three over y and the
        // class (detail::planMeasureTables).
        const long double bytes = (static_cast<long double>(values[x]) + 1) * values[y] * classValues;
        if (bytes > most) {
          most = bytes;
          sizes = {values[x], values[y], values[k]};
        }
      }
    if (!sizes.empty()) detail::planMeasureTables(&plan, sizes);
    plan.free(graph);
    // The tree and its nodes.
    plan.hold(m * 256);
  }

  // Each attribute's tree parent has at least the fewest values of the
  // other attributes of the tree.
  std::size_t fewest = others[0];
  for (std::size_t i : others)
    if (values[i] < values[fewest]) fewest = i;
  std::size_t secondFewest = others[0] == fewest ? others[1] : others[0];
  for (std::size_t i : others)
    if (i != fewest && values[i] < values[secondFewest]) secondFewest = i;
  auto leastParent = [&](std::size_t x) { return x == fewest ? secondFewest : fewest; };
  // The root of the tree has no tree parent: the attribute whose tables
  // would grow the most with one.
  std::size_t root = others[0];
  long double most = -1;
  for (std::size_t x : others) {
    const long double extra =
        (static_cast<long double>(values[leastParent(x)]) - 1) * values[x];
    if (extra > most) {
      most = extra;
      root = x;
    }
  }
  std::vector<int> treeParentOf(n, -1);
  Families families;
  for (std::size_t i = 0; i < n; i++) {
    families.members.push_back(static_cast<int>(i));
    if (i != k && selected[i]) {
      families.members.push_back(classPosition);
      if (i != root) {
        treeParentOf[i] = static_cast<int>(leastParent(i));
        families.members.push_back(treeParentOf[i]);
      }
    }
    families.close();
  }
  const JunctionShape shape =
      UndirectedBN::treeAugmentedShape(classPosition, static_cast<int>(n), treeParentOf);
  planModel(&plan, families, &shape, madeRows);
  detail::checkTablePlan(kPlace, plan);
}

}  // namespace Ondrel
