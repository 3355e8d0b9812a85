// The tables of a network sized together before any of them is made.
//
// A model's tables are held together: every attribute's conditional table
// until the model goes, the junction tree's tables beside them, and what a
// class query works on beside those.  Checked one at a time, as each is
// made, a model far beyond the memory would build table after table before
// one of them no longer fits; here the learner lays out what it will make
// and hold, and the whole is checked once (detail::checkTablePlan) before
// the first table.
#include <memory>
#include <vector>

#include "foundation/variant.h"
#include "models/networks/bn.h"
#include "probability/measure.h"
#include "probability/table.h"

namespace Ondrel {

namespace {

// Where the tables of a network are refused, as their own sizing names it.
constexpr const char* kPlace = "MultidimensionalTable::setSize";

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
  if (rows != nullptr && rows->GetSize() > 0) {
    // Each row: its codes, the row and its place in the list, and the
    // row's byte in a column copy of every column.
    const long double width = static_cast<long double>(totalAttributes);
    bytes += static_cast<long double>(rows->GetSize()) * (width * (sizeof(int) + 1) + 256);
  }
  if (columns_ != nullptr)
    bytes += static_cast<long double>(columns_->rows()) * (columns_->width() + 1) + 4096;
  return bytes;
}

void GBN::planModel(detail::TablePlan* plan, const Families& families,
                    const Families& inferenceFamilies, bool counts, bool general) const {
  const std::size_t n = families.count();
  // Three tables a family, and as many more for the potentials.
  plan->reserve(6 * n + 1, 3 * families.sizes.size() + 3 * inferenceFamilies.sizes.size() + n);
  for (std::size_t i = 0; i < n; i++) {
    const std::size_t length = families.length(i);
    CPT::planTables(plan, families.of(i), length, length > 0 ? length - 1 : 0, counts);
  }
  plan->release(heldRowBytes());
  std::vector<int> values;
  std::vector<char> selected;
  attributeShapes(&values, &selected);
  if (direct) {
    for (int copy = 0; copy < 2; copy++)
      for (std::size_t i = 0; i < n; i++)
        plan->make(inferenceFamilies.of(i), inferenceFamilies.length(i), sizeof(double));
    plan->make(values, sizeof(double));
    return;
  }
  const int c = modelClass();
  if (c < 0 || static_cast<std::size_t>(c) >= n || values.size() != n) return;
  const std::size_t k = static_cast<std::size_t>(c);
  switch (junctionForm()) {
    case JunctionForm::star:
      for (std::size_t o = 0; o < n; o++) {
        const int clique[2] = {values[k], values[o]};
        if (o != k) plan->make(clique, 2, sizeof(double));
      }
      break;
    case JunctionForm::treeAugmented:
      for (int copy = 0; copy < 2; copy++)
        for (std::size_t o = 0; o < n; o++) {
          const int ones[2] = {values[k], values[o]};
          if (o == k) continue;
          if (selected[o])
            plan->make(inferenceFamilies.of(o), inferenceFamilies.length(o), sizeof(double));
          else
            plan->make(ones, 2, sizeof(double));
        }
      break;
    case JunctionForm::general: {
      if (!general) break;
      // Some clique holds each family: the largest family's at least.
      std::size_t largest = n;
      long long most = -1;
      for (std::size_t i = 0; i < n; i++) {
        if (!selected[i]) continue;
        const long long cells =
            detail::tableCellCount(inferenceFamilies.of(i), inferenceFamilies.length(i));
        if (cells > most) {
          most = cells;
          largest = i;
        }
      }
      if (largest < n)
        for (int copy = 0; copy < 2; copy++)
          plan->make(inferenceFamilies.of(largest), inferenceFamilies.length(largest),
                     sizeof(double));
      break;
    }
  }
}

void GBN::checkModelMemory() {
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  if (direct) {
    // The product of every table, over every attribute: the schema's
    // numbers of values (with its errors), one table an int must count.
    Container<int, list> all(',');
    for (int i = 0; i < totalAttributes; i++) all.insertElement(i);
    std::unique_ptr<Container<int, list>> dimensions(schema->getDimensionList(&all));
    std::vector<int> sizes;
    for (auto* q = dimensions->GetFirst(); q != nullptr; q = q->next) sizes.push_back(q->element);
    if (detail::tableCellCount(sizes) < 0) detail::tableTooLarge(kPlace, sizes);
  }
  std::vector<int> values;
  std::vector<char> selected;
  attributeShapes(&values, &selected);
  Families families;
  families.sizes.reserve(values.size() * 3);
  families.start.reserve(values.size() + 1);
  for (std::size_t i = 0; i < values.size(); i++) {
    families.sizes.push_back(values[i]);
    Container<int, list>* p = parents == nullptr ? nullptr : parents[i];
    for (auto* q = p == nullptr ? nullptr : p->GetFirst(); q != nullptr; q = q->next)
      if (q->element >= 0 && static_cast<std::size_t>(q->element) < values.size())
        families.sizes.push_back(values[static_cast<std::size_t>(q->element)]);
    families.close();
  }
  detail::TablePlan plan;
  planModel(&plan, families, families, true);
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
  detail::TablePlan plan;

  // The pair weights: each attribute with every one before it, given the
  // class, one pair at a time; the pair whose measure holds the most.
  {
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
  }

  // Each attribute's tree parent has at least the fewest values of the
  // other attributes of the tree.
  std::size_t fewest = others[0];
  for (std::size_t i : others)
    if (values[i] < values[fewest]) fewest = i;
  int secondFewest = -1;
  for (std::size_t i : others)
    if (i != fewest && (secondFewest < 0 || values[i] < secondFewest)) secondFewest = values[i];
  auto leastParent = [&](std::size_t x) { return x == fewest ? secondFewest : values[fewest]; };
  // The root of the tree has no tree parent: the attribute whose tables
  // would grow the most with one, for the conditional tables (the table
  // and its marginal) and for the potentials apart.
  std::size_t rootOfTables = others[0], rootOfPotentials = others[0];
  long double mostTables = -1, mostPotentials = -1;
  for (std::size_t x : others) {
    const long double extra = static_cast<long double>(leastParent(x)) - 1;
    if (extra * (static_cast<long double>(values[x]) + 1) > mostTables) {
      mostTables = extra * (static_cast<long double>(values[x]) + 1);
      rootOfTables = x;
    }
    if (extra * values[x] > mostPotentials) {
      mostPotentials = extra * values[x];
      rootOfPotentials = x;
    }
  }
  Families families, potentials;
  for (std::size_t i = 0; i < n; i++) {
    for (Families* f : {&families, &potentials}) {
      f->sizes.push_back(values[i]);
      if (i != k && selected[i]) {
        f->sizes.push_back(values[k]);
        if (i != (f == &families ? rootOfTables : rootOfPotentials))
          f->sizes.push_back(leastParent(i));
      }
      f->close();
    }
  }
  planModel(&plan, families, potentials, false, false);
  detail::checkTablePlan(kPlace, plan);
}

}  // namespace Ondrel
