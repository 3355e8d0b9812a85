// The pair weights of a tree of attributes: the conditional mutual
// information I(r; s | class) of every pair of 1,000 SNP attributes (three
// genotypes, about 2% missing) over 1,000 rows with a two-valued class, one
// getMutualInformation call per pair as the tree-augmented classifier makes
// them.  Prints the time of each run (target: under 5 s for the 499,500
// pairs) and, for a few pairs, the time of the same value from the tables.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/attribute.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/schema.h"
#include "probability/measure.h"

using namespace Ondrel;

namespace {

using OndrelBench::since;

// SNP attributes 0 .. snps-1, the class last.
std::unique_ptr<MLSample<int>> snpSample(int snps, int rows) {
  auto* schema = new ListOfAttributes();
  Container<std::string, list> genotypes(',');
  for (const char* g : {"AB", "AA", "BB"}) genotypes.insertElement(g);
  for (int c = 0; c < snps; c++) {
    Attribute a("snp" + std::to_string(c), &genotypes, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  Container<std::string, list> classes(',');
  for (const char* v : {"case", "control"}) classes.insertElement(v);
  Attribute c("class", &classes, categorical, 1, nullptr);
  schema->insertElement(&c);
  auto* sample = new Sample<int>();
  for (int r = 0; r < rows; r++) {
    std::vector<int> values(static_cast<std::size_t>(snps) + 1);
    for (int k = 0; k < snps; k++) values[static_cast<std::size_t>(k)] = std::rand() % 50 == 0 ? 3 : std::rand() % 3;
    values[static_cast<std::size_t>(snps)] = std::rand() % 2;
    sample->adopt(new Row<int>(std::move(values)));
  }
  return std::make_unique<MLSample<int>>("snp.dat", "snp.pos", sample, VerbosityClass(), schema);
}

}  // namespace

int main(int argc, char** argv) {
  const int snps = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rows = argc > 2 ? std::atoi(argv[2]) : 1000;
  std::srand(24226616);
  auto sample = snpSample(snps, rows);
  intList x(','), y(','), z(',');
  x.insertElement(0);
  y.insertElement(0);
  z.insertElement(snps);
  for (int run = 0; run < 3; run++) {
    auto start = std::chrono::steady_clock::now();
    double total = 0;
    long pairs = 0;
    for (int r = 0; r < snps; r++) {
      x.GetFirst()->element = r;
      for (int s = 0; s < r; s++) {
        y.GetFirst()->element = s;
        total += sample->getMutualInformation(&x, &y, &z);
        ++pairs;
      }
    }
    const double seconds = since(start);
    std::printf("%d SNPs x %d rows: %ld pairs in %.3f s (%.2f us per pair; sum %.6f)\n", snps,
                rows, pairs, seconds, seconds * 1e6 / static_cast<double>(pairs), total);
  }
  // The same values from the tables, for comparison.
  Entropy<int> entropy(bayesMaximumLikelihood, 0);
  intList yz(',');
  yz.insertElement(0);
  yz.insertElement(snps);
  auto start = std::chrono::steady_clock::now();
  const int slowPairs = 2000;
  double total = 0;
  for (int k = 0; k < slowPairs; k++) {
    x.GetFirst()->element = 1 + k % (snps - 1);
    yz.GetFirst()->element = k % x.GetFirst()->element;
    total += static_cast<float>(entropy.DependenceMeasure<int>::getMeasure(sample.get(), &x, &z)) -
             static_cast<float>(entropy.DependenceMeasure<int>::getMeasure(sample.get(), &x, &yz));
  }
  const double seconds = since(start);
  std::printf("from the tables: %.2f us per pair (%d pairs; sum %.6f)\n",
              seconds * 1e6 / slowPairs, slowPairs, total);
  return 0;
}
