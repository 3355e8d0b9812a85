// The evaluation protocols and the selections that run inside them, on SNP
// genotype samples made in memory (three genotypes per attribute, about 1%
// missing, a class of two values that follows a few of the SNPs).
//
//   bench_protocols cv        ten folds, naive Bayes, 1,000 rows x 28,501 attributes
//   bench_protocols loo       leave-one-out, naive Bayes, 2,000 rows x 20 attributes
//   bench_protocols relieff   ReliefF (k = 10, every row), 500 rows x 5,000 attributes
//   bench_protocols wrapper   forward wrapper 11011, naive Bayes, 1,000 rows x 100 attributes
//   bench_protocols tan       ten folds, tree-augmented naive Bayes, 1,000 rows x 1,000 attributes
//   bench_protocols <name> ROWS COLS   the same on another size
//
// Prints the time of the run, the memory held by the sample, and the peak
// memory of the process above what it held once the sample was built.  Run
// one scenario per process: the peak is the process's.
#include <chrono>
#include <ctime>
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
#include "models/networks/bn.h"
#include "models/classifier.h"

using namespace Ondrel;
using OndrelBench::since;
using OndrelBench::snpSample;
using OndrelBench::statusMegabytes;

namespace {

void report(const char* what, int rows, int cols, double seconds, double held, double base,
            const std::string& extra, double peak = statusMegabytes("VmHWM:")) {
  std::printf("%s, %d rows x %d attributes: %.3f s; sample %.1f MB; peak above the sample's "
              "process %.1f MB (%.2f times the sample)%s\n",
              what, rows, cols, seconds, held, peak - base, (peak - base) / held, extra.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario = argc > 1 ? argv[1] : "cv";
  int rows = 1000;
  int cols = 28501;
  if (scenario == "loo") rows = 2000, cols = 20;
  if (scenario == "relieff") rows = 500, cols = 5001;
  if (scenario == "wrapper") rows = 1000, cols = 101;
  if (scenario == "tan") rows = 1000, cols = 1001;
  if (argc > 3) rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);

  std::unique_ptr<MLSample<float>> sample(snpSample(rows, cols));
  const double held = static_cast<double>(rows) * cols * sizeof(float) / (1024.0 * 1024.0);
  const double base = statusMegabytes("VmRSS:");
  const int classPosition = cols - 1;
  LossFunction loss(false, 2, "bench.all");
  VerbosityClass verbosity;
  verbosity.accuracies = true;

  auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  if (scenario == "cv" || scenario == "loo" || scenario == "wrapper" || scenario == "tan") {
    TestMode mode = scenario == "loo" ? testLeaveOneOut : testCrossValidation;
    SelMode selection = scenario == "wrapper" ? selWrapperForward : selNone;
    // The wrapper runs inside one training split: the protocol's training
    // mode, so that the figure is that of the selection.
    if (scenario == "wrapper") mode = testTraining;
    ClassifierTest test(sample.get(), nullptr, nullptr, mode, 10, verbosity, classPosition, &loss);
    std::unique_ptr<ClassificationResults> record(
        test.getAveragedAccuracy(scenario == "tan" ? algTAN : algNaiveBayes, discNone, nullptr,
                                 nullptr, selection, nullptr, "", 0));
    double seconds = since(start);
    // On a shared machine the wall time counts the waits for a processor
    // too: the processor time of the run is given beside it.
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::string extra = "; processor time " + std::to_string(cpu) + " s; accuracy " +
                        std::to_string(record->accuracy);
    if (test.getSelection() != nullptr) {
      // Each iteration measures every attribute not yet chosen; the last
      // one finds none better (unless every attribute was chosen).
      int added = test.getSelection()->GetSize() - 1;
      long evaluations = 0;
      for (int i = 0; i <= added && i < cols - 1; ++i) evaluations += cols - 1 - i;
      extra += "; selected " + std::to_string(added + 1) + " of " + std::to_string(cols) + "; " +
               std::to_string(evaluations) + " candidate evaluations, " +
               std::to_string(1000 * seconds / static_cast<double>(evaluations)) + " ms each";
    }
    const double peak = statusMegabytes("VmHWM:");
    if (scenario == "cv") {
      // What one fold's learner costs alone: naive Bayes on the first 900
      // rows, then 100 rows decided.
      auto* first = sample->getSample()->GetFirst();
      for (int i = 1; i < rows * 9 / 10 && first != nullptr; ++i) first = first->next;
      MLSample<float> part(*sample, nullptr, first);
      MLSample<float> rest(*sample, first->next, nullptr);
      auto one = std::chrono::steady_clock::now();
      {
        NB learner(&part, classPosition, nullptr, VerbosityClass(), &loss);
        std::unique_ptr<ClassificationResults> r(learner.getAccuracy(&rest, 0, nullptr));
      }
      extra += "; one fold's learner alone (learn, decide, free) " + std::to_string(since(one)) +
               " s";
    }
    report(scenario == "cv"    ? "cross-validation, 10 folds, naive Bayes"
           : scenario == "tan" ? "cross-validation, 10 folds, tree-augmented naive Bayes"
           : scenario == "loo" ? "leave-one-out, naive Bayes"
                               : "forward wrapper 11011 (inner 2-fold cross-validations), naive Bayes",
           rows, cols, seconds, held, base, extra, peak);
  } else if (scenario == "relieff") {
    NB learner(sample.get(), classPosition, nullptr, VerbosityClass(), &loss);
    double learning = since(start);
    start = std::chrono::steady_clock::now();
    Selection selection(sample.get(), classPosition, verbosity);
    std::srand(kTestSeed);
    std::unique_ptr<double[]> weights(
        selection.getAttributesQualityUsingReliefF(0, 10, classPosition, learner.getCPTs()));
    double seconds = since(start);
    int above = 0;
    double sum = 0;  // to compare builds: the same weights give the same sum
    for (int i = 0; i < cols - 1; ++i) {
      if (weights[static_cast<std::size_t>(i)] > 0) ++above;
      sum += weights[static_cast<std::size_t>(i)];
    }
    char checksum[64];
    std::snprintf(checksum, sizeof checksum, "; weights' sum %.17g", sum);
    // The whole selection step of code 367: discrete view, naive Bayes,
    // weights, threshold.
    start = std::chrono::steady_clock::now();
    std::unique_ptr<Container<float, list>> parameters(new Container<float, list>(','));
    parameters->list<float>::insertElement(0);
    parameters->list<float>::insertElement(10);
    Selection step(sample.get(), classPosition, verbosity);
    std::unique_ptr<Container<int, list>> chosen(
        step.getSelection(selReliefF, algNaiveBayes, &loss, parameters.get(), "", nullptr));
    double whole = since(start);
    report("ReliefF weights, k = 10, every row", rows, cols, seconds, held, base,
           "; naive Bayes tables " + std::to_string(learning) + " s; " + std::to_string(above) +
               " weights above 0; the whole step (code 367) " + std::to_string(whole) + " s, " +
               std::to_string(chosen->GetSize()) + " chosen" + checksum);
  } else {
    std::fprintf(stderr, "usage: %s cv|loo|relieff|wrapper|tan [ROWS COLS]\n", argv[0]);
    return 2;
  }
  return 0;
}
