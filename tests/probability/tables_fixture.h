// Small schemas, samples and lists for the tests of the variable tables and
// the conditional probability tables.
#ifndef ONDREL_TESTS_PROBABILITY_TABLES_FIXTURE_H
#define ONDREL_TESTS_PROBABILITY_TABLES_FIXTURE_H

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/attribute.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "probability/quotient.h"
#include "probability/table.h"

namespace OndrelTest {

inline std::unique_ptr<Ondrel::intList> ints(std::initializer_list<int> values) {
  auto l = std::make_unique<Ondrel::intList>(',');
  for (int v : values) l->insertElement(v);
  return l;
}

// A schema of categorical attributes a0, a1, ... with the given numbers of
// values ("0", "1", ...).
inline std::unique_ptr<Ondrel::ListOfAttributes> categoricalSchema(std::vector<int> valueCounts) {
  auto schema = std::make_unique<Ondrel::ListOfAttributes>();
  for (std::size_t k = 0; k < valueCounts.size(); k++) {
    Ondrel::Container<std::string, Ondrel::list> names(',');
    for (int v = 0; v < valueCounts[k]; v++) names.insertElement(std::to_string(v));
    Ondrel::Attribute a("a" + std::to_string(k), &names, Ondrel::categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  return schema;
}

// A sample of rows of codes.
inline std::unique_ptr<Ondrel::Sample<int>> sampleOf(std::vector<std::vector<int>> rows) {
  auto sample = std::make_unique<Ondrel::Sample<int>>();
  for (auto& r : rows) sample->adopt(new Ondrel::Row<int>(r));
  return sample;
}

// The cells of a table as (numerator, denominator) pairs, in index order.
inline std::vector<std::pair<double, double>> fractions(
    const Ondrel::MultidimensionalTable<Ondrel::Prob>& table) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < table.getSize(); i++)
    out.emplace_back(table.getCells()[i].getNumerator(), table.getCells()[i].getDenominator());
  return out;
}

template <class T>
std::vector<T> cellsOf(const Ondrel::MultidimensionalTable<T>& table) {
  return std::vector<T>(table.getCells(), table.getCells() + table.getSize());
}

inline std::vector<int> itemsOf(Ondrel::intList* l) {
  std::vector<int> out;
  if (l != nullptr)
    for (auto* n = l->GetFirst(); n != nullptr; n = n->next) out.push_back(n->element);
  return out;
}

using Fractions = std::vector<std::pair<double, double>>;

}  // namespace OndrelTest

#endif
