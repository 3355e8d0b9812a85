// The class entropy given each attribute, as the class-association filters
// ask for it: getEntropy({class}, {a}) for 30,000 SNP attributes (three
// genotypes, about 2% missing) over 1,000 rows with a two-valued class.
// Prints the time of each run (target: under 1 s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/attribute.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/schema.h"
#include "probability/measure.h"

using namespace Ondrel;

int main(int argc, char** argv) {
  const int snps = argc > 1 ? std::atoi(argv[1]) : 30000;
  const int rows = argc > 2 ? std::atoi(argv[2]) : 1000;
  std::srand(24226616);
  auto* schema = new ListOfAttributes();
  Container<std::string, list> classes(',');
  for (const char* v : {"case", "control"}) classes.insertElement(v);
  Attribute c("class", &classes, categorical, 1, nullptr);
  schema->insertElement(&c);
  Container<std::string, list> genotypes(',');
  for (const char* g : {"AB", "AA", "BB"}) genotypes.insertElement(g);
  for (int k = 0; k < snps; k++) {
    Attribute a("snp" + std::to_string(k), &genotypes, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  auto* table = new Sample<int>();
  for (int r = 0; r < rows; r++) {
    std::vector<int> values(static_cast<std::size_t>(snps) + 1);
    values[0] = std::rand() % 2;
    // Value 3, one past the three genotype codes 0..2, marks a missing genotype. One draw in 50
    // takes that branch, about 2% of cells; the rest are uniform and unrelated to the class.
    for (int k = 1; k <= snps; k++) values[static_cast<std::size_t>(k)] = std::rand() % 50 == 0 ? 3 : std::rand() % 3;
    table->adopt(new Row<int>(std::move(values)));
  }
  MLSample<int> sample("snp.dat", "snp.pos", table, VerbosityClass(), schema);
  // cls names column 0, the class, and given holds a single attribute position that the loop below
  // rewrites for each attribute instead of building a new list.
  intList cls(','), given(',');
  cls.insertElement(0);
  given.insertElement(1);
  // Three identical runs; the output marks the first as the one that makes the column copies, so
  // the later runs show the cost without them.
  for (int run = 0; run < 3; run++) {
    auto start = std::chrono::steady_clock::now();
    // The entropies are summed and printed so that the work is used, and equal sums show that each
    // run computed the same values.
    double total = 0;
    for (int k = 1; k <= snps; k++) {
      given.GetFirst()->element = k;
      total += sample.getEntropy(&cls, &given);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Example: 30,000 attributes in 0.6 s prints 20.00 us per attribute.
    std::printf("%d attributes x %d rows: %.3f s (%.2f us per attribute; sum %.6f)%s\n", snps, rows,
                seconds, seconds * 1e6 / snps, total, run == 0 ? " (first run makes the column copies)" : "");
  }
  return 0;
}
