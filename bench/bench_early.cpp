// The early build's own routines on SNP genotype samples made in memory
// (three genotypes per attribute, about 1% missing, a class of two values
// that follows every tenth SNP).
//
//   bench_early relieff   ReliefF of the early build (k = 10, every row),
//                         500 rows x 5,000 attributes
//   bench_early cv        ten folds of naive Bayes in the early build (a
//                         record per fold whatever the switches),
//                         1,000 rows x 28,501 attributes
//   bench_early <name> ROWS COLS   the same on another size
//
// Prints the time of the run and the peak memory of the process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/sample.h"
#include "experiments/classifier_test.h"
#include "experiments/selection.h"
#include "foundation/variant.h"
#include "models/classifier.h"

using namespace Ondrel;
using OndrelBench::since;
using OndrelBench::snpSample;
using OndrelBench::statusMegabytes;

int main(int argc, char** argv) {
  setProgramVariant(ProgramVariant::PravikEarly);
  std::string scenario = argc > 1 ? argv[1] : "relieff";
  int rows = scenario == "cv" ? 1000 : 500;
  int cols = scenario == "cv" ? 28501 : 5001;
  if (argc > 3) rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);
  std::unique_ptr<MLSample<float>> sample(snpSample(rows, cols));
  const int classPosition = cols - 1;
  LossFunction loss(false, 2, "bench.all");

  auto start = std::chrono::steady_clock::now();
  if (scenario == "relieff") {
    Selection selection(sample.get(), classPosition, VerbosityClass());
    std::srand(kTestSeed);
    std::unique_ptr<double[]> weights(
        selection.getAttributesQualityUsingReliefF(0, 10, classPosition, nullptr));
    double seconds = since(start);
    int above = 0;
    for (int i = 0; i < cols - 1; ++i)
      if (weights[static_cast<std::size_t>(i)] > 0) ++above;
    std::printf(
        "early ReliefF weights, k = 10, every row, %d rows x %d attributes: %.3f s; "
        "%d weights above 0; peak %.1f MB\n",
        rows, cols, seconds, above, statusMegabytes("VmHWM:"));
  } else if (scenario == "cv") {
    ClassifierTest test(sample.get(), nullptr, nullptr, testCrossValidation, 10, VerbosityClass(),
                        classPosition, &loss);
    std::unique_ptr<ClassificationResults> record(test.getAveragedAccuracy(
        algNaiveBayes, discNone, nullptr, nullptr, selNone, nullptr, "", 0));
    std::printf(
        "early cross-validation, 10 folds, naive Bayes, %d rows x %d attributes: %.3f s; "
        "accuracy %g, variance %g; peak %.1f MB\n",
        rows, cols, since(start), record->accuracy, record->deviation, statusMegabytes("VmHWM:"));
  } else {
    std::fprintf(stderr, "usage: %s relieff|cv [ROWS COLS]\n", argv[0]);
    return 2;
  }
  return 0;
}
