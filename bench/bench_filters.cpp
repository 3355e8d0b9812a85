// The class-association filters of attribute selection on SNP-like data:
// ATTRIBUTES genotype attributes (three values, about 2% missing, one in
// ten following the class) and a two-valued class (a genotype for the
// linkage filter, which takes SNP attributes only), over ROWS rows.  Each
// filter runs once counting from the column codes and once from the tables
// of the copied columns (the way it went before the counts), and prints
// both times and whether the two selections agree.  The pair filter and the
// second pass run on PAIRS attributes only: the first scores every pair,
// the second the class given every attribute the first pass kept, a table
// that grows threefold with each.
//
//   bench_filters [ATTRIBUTES [ROWS [PAIRS]]]   (defaults 1000, 1000, 60)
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
#include "experiments/selection.h"
#include "models/classifier.h"
#include "probability/measure.h"

using namespace Ondrel;

namespace {

using OndrelBench::since;

// SNP attributes 0 .. snps-1, the class of 2 or 3 values last; stored
// reals are value codes.
std::unique_ptr<MLSample<float>> snpSample(int snps, int rows, int classValues) {
  auto* schema = new ListOfAttributes();
  Container<std::string, list> genotypes(',');
  for (const char* g : {"AB", "AA", "BB"}) genotypes.insertElement(g);
  for (int c = 0; c < snps; c++) {
    Attribute a("snp" + std::to_string(c), &genotypes, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  Container<std::string, list> classes(',');
  for (const char* v : {"case", "control", "other"})
    if (classes.GetSize() < classValues) classes.insertElement(v);
  Attribute c("class", &classes, categorical, 1, nullptr);
  schema->insertElement(&c);
  auto* sample = new Sample<float>();
  for (int r = 0; r < rows; r++) {
    const int label = std::rand() % classValues;
    std::vector<float> values(static_cast<std::size_t>(snps) + 1);
    for (int k = 0; k < snps; k++) {
      int v = std::rand() % 3;
      if (k % 10 == 0 && std::rand() % 3 == 0) v = label;
      if (std::rand() % 50 == 0) v = 3;
      values[static_cast<std::size_t>(k)] = static_cast<float>(v);
    }
    values[static_cast<std::size_t>(snps)] = static_cast<float>(label);
    sample->adopt(new Row<float>(std::move(values)));
  }
  return std::make_unique<MLSample<float>>("snp.dat", "snp.pos", sample, VerbosityClass(), schema);
}

// The selection of a code and its time in seconds.
std::vector<int> timed(MLSample<float>* sample, SelMode code, std::vector<float> parameters,
                       bool fromCodes, double* seconds) {
  detail::setCountingFromCodes(fromCodes);
  Container<float, list> list(',');
  for (float p : parameters) list.list<float>::insertElement(p);
  LossFunction loss(false, 2, "snp.dat");
  const int classPosition = sample->getListOfAttributes()->GetSize() - 1;
  auto start = std::chrono::steady_clock::now();
  Selection selection(sample, classPosition, VerbosityClass());
  std::unique_ptr<Container<int, Ondrel::list>> result(
      selection.getSelection(code, algNaiveBayes, &loss, &list, "", nullptr));
  *seconds = since(start);
  detail::setCountingFromCodes(true);
  std::vector<int> chosen;
  if (result)
    for (auto* n = result->GetFirst(); n != nullptr; n = n->next) chosen.push_back(n->element);
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  const int snps = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rows = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int pairs = argc > 3 ? std::atoi(argv[3]) : 60;
  std::srand(24226616);
  auto sample = snpSample(snps, rows, 2);
  auto genotypes = snpSample(snps, rows, 3);
  auto few = snpSample(pairs, rows, 2);
  struct Case {
    const char* name;
    SelMode code;
    std::vector<float> parameters;
    MLSample<float>* data;
  };
  const Case cases[] = {
      {"323 entropy", selOneByOneEntropy, {}, sample.get()},
      {"324 description length", selOneByOneMDL, {0, 0}, sample.get()},
      {"325 Bayesian score, prior 1", selOneByOneBayes, {1, 1}, sample.get()},
      {"3241 linkage description length", selOneByOneLDMDL, {}, genotypes.get()},
      {"344 second pass", selConditionalMDL, {0, 0}, few.get()},
      {"354 pairs", selPairsMDL, {0, 0}, few.get()},
  };
  std::printf("%d SNPs x %d rows (pairs and second pass: %d SNPs)\n", snps, rows, pairs);
  // A first run, untimed, so that no filter pays for the memory the
  // process first takes from the system.
  double warmUp = 0;
  timed(sample.get(), selOneByOneMDL, {0, 0}, true, &warmUp);
  for (const Case& c : cases) {
    MLSample<float>* data = c.data;
    double codes = 0, tables = 0;
    std::vector<int> fast = timed(data, c.code, c.parameters, true, &codes);
    std::vector<int> slow = timed(data, c.code, c.parameters, false, &tables);
    std::printf("%-34s counts %8.3f s, tables %8.3f s (x%.1f), %zu chosen, %s\n", c.name, codes,
                tables, tables / codes, fast.size(), fast == slow ? "same" : "DIFFERENT");
  }
  return 0;
}
