// Counting two-variable tables from a SNP sample: 200 columns of three
// genotypes (about 2% missing), tables over pairs of columns.  Prints the
// time of each run and its cost per row and pair, which should stay flat
// as the rows and the pairs grow (one pass over the rows per table).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_common.h"
#include "data/attribute.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/schema.h"
#include "probability/varstable.h"

using namespace Ondrel;

namespace {

constexpr int kColumns = 200;

using OndrelBench::since;

std::unique_ptr<ListOfAttributes> snpSchema() {
  auto schema = std::make_unique<ListOfAttributes>();
  Container<std::string, list> genotypes(',');
  for (const char* g : {"AA", "AB", "BB"}) genotypes.insertElement(g);
  for (int c = 0; c < kColumns; c++) {
    Attribute a("snp" + std::to_string(c), &genotypes, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  return schema;
}

std::unique_ptr<Sample<int>> snpSample(int rows) {
  auto sample = std::make_unique<Sample<int>>();
  for (int r = 0; r < rows; r++) {
    std::vector<int> values(kColumns);
    for (int& v : values) v = std::rand() % 50 == 0 ? 3 : std::rand() % 3;
    sample->adopt(new Row<int>(std::move(values)));
  }
  return sample;
}

// Counts `pairs` tables over the first `rows` rows; returns the sum of the
// rows counted (so the work cannot be dropped).
long long countPairs(Sample<int>* sample, ListOfAttributes* schema, int pairs) {
  long long counted = 0;
  intList dimensions(',');
  dimensions.insertElement(3);
  dimensions.insertElement(3);
  for (int k = 0; k < pairs; k++) {
    const int i = k % kColumns;
    const int j = (i + 1 + (k / kColumns) * 7) % kColumns;
    intList variables(',');
    variables.insertElement(i);
    variables.insertElement(j == i ? (j + 1) % kColumns : j);
    VarsTable<int> table(sample, &variables, &dimensions, schema);
    counted += table.getTotalSample();
  }
  return counted;
}

}  // namespace

int main() {
  std::srand(24226616);
  auto schema = snpSchema();
  // Every sample is built before any count, so each lies in memory as a
  // freshly read one does.
  std::vector<std::unique_ptr<Sample<int>>> samples;
  for (int rows : {25000, 50000, 100000}) samples.push_back(snpSample(rows));
  const std::pair<int, int> runs[] = {{0, 1000}, {1, 1000}, {2, 250}, {2, 500}, {2, 1000}};
  for (const auto& [which, pairs] : runs) {
    Sample<int>* sample = samples[static_cast<std::size_t>(which)].get();
    const int rows = sample->GetSize();
    auto start = std::chrono::steady_clock::now();
    const long long counted = countPairs(sample, schema.get(), pairs);
    const double seconds = since(start);
    std::printf(
        "%7d rows x %5d pairs of SNP columns: %.3f s, %.2f ns per row and pair "
        "(%lld complete rows counted)\n",
        rows, pairs, seconds, seconds * 1e9 / (static_cast<double>(rows) * pairs), counted);
  }
  return 0;
}
