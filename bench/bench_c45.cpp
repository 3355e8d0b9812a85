// Decision trees: prints the time of one tree over 100,000 rows of 50
// categorical attributes (10 values, 2 classes) in the discrete mode, from
// the classifier's construction (sample copy, case and description files,
// reading them back, growing, both dumps) with the share of each step; the
// same with 1% missing values; a 10-fold cross-validation of the first data
// set through the evaluation protocol; and one tree
// over 100,000 rows of 20 continuous attributes in the cut modes 0 (the one
// the protocols reach) and -4, and in mode 0 with 1% missing values.
//
// Usage: bench_c45 [directory for the work files, default /tmp] [part: all,
// categorical, cv, continuous]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/sample.h"
#include "experiments/classifier_test.h"
#include "models/tree/c45.h"
#include "models/classifier.h"

using namespace Ondrel;

namespace {

constexpr int kRows = 100000;

using OndrelBench::since;

Attribute categoricalOf(const std::string& name, int values) {
  Container<std::string, list> names(',');
  for (int v = 0; v < values; ++v) names.list<std::string>::insertElement("v" + std::to_string(v));
  return Attribute(name, &names, categorical, 1, nullptr);
}

// 50 attributes of 10 values and the class last: the class is whether the
// first three attributes sum to 14 or more, flipped for 10% of the rows.
MLSample<float>* categoricalSample(const std::string& file, double missing) {
  constexpr int kAttributes = 50;
  auto* schema = new ListOfAttributes();
  for (int j = 0; j < kAttributes; ++j) {
    Attribute a = categoricalOf("a" + std::to_string(j), 10);
    schema->insertElement(&a);
  }
  Attribute c = categoricalOf("class", 2);
  schema->insertElement(&c);
  auto* rows = new Sample<float>();
  for (int i = 0; i < kRows; ++i) {
    std::vector<float> values(kAttributes + 1);
    for (int j = 0; j < kAttributes; ++j) values[static_cast<std::size_t>(j)] = static_cast<float>(std::rand() % 10);
    int cls = values[0] + values[1] + values[2] >= 14 ? 1 : 0;
    if (std::rand() % 10 == 0) cls = 1 - cls;
    for (int j = 0; j < kAttributes; ++j)
      if (std::rand() < missing * RAND_MAX) values[static_cast<std::size_t>(j)] = 10;
    values[kAttributes] = static_cast<float>(cls);
    rows->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>(file, "", rows, VerbosityClass(), schema);
}

// 20 continuous attributes uniform in [0, 1) and the class last: whether the
// first two sum to more than 1, flipped for 10% of the rows; a share of the
// values missing.
MLSample<float>* continuousSample(const std::string& file, double missing = 0) {
  constexpr int kAttributes = 20;
  auto* schema = new ListOfAttributes();
  for (int j = 0; j < kAttributes; ++j) {
    Attribute a("x" + std::to_string(j), nullptr, continuous, 1, nullptr);
    schema->insertElement(&a);
  }
  Attribute c = categoricalOf("class", 2);
  schema->insertElement(&c);
  auto* rows = new Sample<float>();
  for (int i = 0; i < kRows; ++i) {
    std::vector<float> values(kAttributes + 1);
    for (int j = 0; j < kAttributes; ++j)
      values[static_cast<std::size_t>(j)] = static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
    int cls = values[0] + values[1] > 1 ? 1 : 0;
    if (std::rand() % 10 == 0) cls = 1 - cls;
    for (int j = 0; j < kAttributes; ++j)
      if (std::rand() < missing * RAND_MAX) values[static_cast<std::size_t>(j)] = kMissingReal;
    values[kAttributes] = static_cast<float>(cls);
    rows->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>(file, "", rows, VerbosityClass(), schema);
}

int countNodes(const _tree_record* t) {
  int n = 1;
  if (t->kind != _tree_record::leaf)
    for (int b = 1; b <= t->branchCount; ++b) n += countNodes(t->children[static_cast<std::size_t>(b)].get());
  return n;
}

// Three trees one after the other (the first one also pays for the memory
// the process touches for the first time), then the reading and the growing
// again on the files they left.
void oneTree(const char* title, MLSample<float>* s, int mode, bool discreteCall) {
  LossFunction loss(false, 2, s->getFileName());
  const int classPosition = s->getListOfAttributes()->GetSize() - 1;
  double times[3];
  int nodes = 0;
  for (double& t : times) {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<C45> tree(discreteCall
                                  ? new C45(s, classPosition, nullptr, VerbosityClass(), &loss)
                                  : new C45(s, classPosition, nullptr, static_cast<DiscMode>(mode),
                                            VerbosityClass(), &loss));
    nodes = countNodes(tree->learner().Pruned.get());
    tree.reset();
    t = since(start);
  }

  auto start = std::chrono::steady_clock::now();
  TreeLearner again;
  again.FileName = C45::descriptionFileOf(s->getFileName());
  again.GetNames();
  again.GetData(C45::caseFileOf(s->getFileName()));
  double reading = since(start);
  start = std::chrono::steady_clock::now();
  again.OneTree(mode);
  double growing = since(start);

  std::printf("%s (%d nodes)\n  per tree, construction to destruction: %.3f s, %.3f s, %.3f s;"
              " reading the files %.3f s, growing and the first dump %.3f s\n",
              title, nodes, times[0], times[1], times[2], reading, growing);
}

void crossValidation(MLSample<float>* s) {
  LossFunction loss(false, 2, s->getFileName());
  const int classPosition = s->getListOfAttributes()->GetSize() - 1;
  VerbosityClass verbosity;
  verbosity.accuracies = true;
  // The protocol as the programs run it: its copy of the sample, folds
  // that borrow their rows, a tree per fold, the decisions of the test rows.
  auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  ClassifierTest test(s, nullptr, nullptr, testCrossValidation, 10, verbosity, classPosition, &loss);
  std::unique_ptr<ClassificationResults> record(
      test.getAveragedAccuracy(algC45, discNone, nullptr, nullptr, selNone, nullptr, "", 0));
  std::printf("10-fold cross-validation (the protocol), 50 categorical: %.3f s, processor time "
              "%.3f s (accuracy %.4f)\n",
              since(start), static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC,
              record->getAccuracy());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const std::string part = argc > 2 ? argv[2] : "all";
  auto wanted = [&](const char* p) { return part == "all" || part == p; };
  std::srand(1);
  if (wanted("categorical") || wanted("cv")) {
    std::unique_ptr<MLSample<float>> s(categoricalSample(dir + "/bench_c45_cat.all", 0));
    if (wanted("categorical")) oneTree("100,000 x 50 categorical, discrete mode", s.get(), 1, true);
    if (wanted("cv")) crossValidation(s.get());
  }
  if (wanted("categorical")) {
    std::unique_ptr<MLSample<float>> s(categoricalSample(dir + "/bench_c45_mis.all", 0.01));
    oneTree("100,000 x 50 categorical, 1% missing, discrete mode", s.get(), 1, true);
  }
  if (wanted("continuous")) {
    std::unique_ptr<MLSample<float>> s(continuousSample(dir + "/bench_c45_cont.all"));
    oneTree("100,000 x 20 continuous, mode 0", s.get(), 0, false);
    oneTree("100,000 x 20 continuous, mode -4", s.get(), -4, false);
  }
  if (wanted("continuous")) {
    std::unique_ptr<MLSample<float>> s(continuousSample(dir + "/bench_c45_cmis.all", 0.01));
    oneTree("100,000 x 20 continuous, 1% missing, mode 0", s.get(), 0, false);
  }
  return 0;
}
