// Bayesian-network classifiers on data made in memory, with the time of
// each step and the memory the learner takes:
//   1. the tree-augmented structure (pair weights, spanning tree, directed
//      tree) over 1,000 SNP attributes and 1,000 rows, then the whole TAN;
//   2. naive Bayes with junction-tree inference over 1,000 rows of 28,501
//      SNP attributes (the class among them): learning, then 100 rows
//      classified, with the resident memory beside the size of the sample
//      of reals;
//   3. naive Bayes over 100,000 rows of 50 attributes of 10 values: learning
//      and the accuracy over every row.
//
//   bench_bn [part]   (no argument: all three)
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "models/networks/bn.h"

using namespace Ondrel;

namespace {

using OndrelBench::since;

// Processor seconds since a clock() reading: on a shared machine the wall
// time counts the waits for a processor too.
double cpuSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A line of /proc/self/status in megabytes.
double statusMB(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  double kb = -1;
  std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb / 1024.0;
}

// A schema of `columns` categorical attributes of `values` values each,
// the class (two values) at `classPosition`.
ListOfAttributes* schemaOf(int columns, int values, int classPosition) {
  auto* schema = new ListOfAttributes();
  for (int k = 0; k < columns; k++) {
    Container<std::string, list> names(',');
    int n = k == classPosition ? 2 : values;
    for (int v = 0; v < n; v++) names.list<std::string>::insertElement(std::to_string(v));
    Attribute a("x" + std::to_string(k), &names, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  return schema;
}

// Rows whose values lean on the class, about 1% missing.
MLSample<float>* sampleOf(int rows, int columns, int values, int classPosition) {
  auto* table = new Sample<float>();
  std::vector<float> row(static_cast<std::size_t>(columns));
  for (int r = 0; r < rows; r++) {
    int cls = std::rand() % 2;
    for (int k = 0; k < columns; k++) {
      int v;
      if (k == classPosition) {
        v = cls;
      } else if (std::rand() % 100 == 0) {
        v = values;  // missing
      } else {
        v = (std::rand() % 4 == 0) ? (cls + k) % values : std::rand() % values;
      }
      row[static_cast<std::size_t>(k)] = static_cast<float>(v);
    }
    table->adopt(new Row<float>(row));
  }
  return new MLSample<float>("bench.all", "", table, VerbosityClass(), schemaOf(columns, values, classPosition));
}

void tanStructure() {
  std::srand(1);
  const int columns = 1001;
  std::unique_ptr<MLSample<float>> s(sampleOf(1000, columns, 3, columns - 1));
  Container<float, list> parameters(',');
  for (float v : {0.0f, 0.0f, 0.0f}) parameters.list<float>::insertElement(v);
  LossFunction loss(false, 2, "bench.all");

  auto start = std::chrono::steady_clock::now();
  TAN tan(s.get(), columns - 1, &parameters, VerbosityClass(), &loss);
  double whole = since(start);

  // The structure steps again, one by one, as the learner makes them: the
  // learner has released its discrete rows, so the weights are taken from a
  // discrete view of the sample made here.
  std::unique_ptr<MLSample<int>> discrete(s->getDiscreteSample());
  start = std::chrono::steady_clock::now();
  auto* graph = new CompleteUG<UndirectedArc<Node>, Node>();
  graph->setNodes(new Set<Node, ListOfPointers>());
  {
    Container<int, list> z(',');
    z.insertElement(columns - 1);
    std::vector<int> earlier;
    for (int r = 0; r < columns - 1; r++) {
      Container<float, list> weights(',');
      for (float w : discrete->getMutualInformations(r, earlier, &z)) weights.insertElement(w);
      Node node(r);
      graph->insertNode(&node, &weights);
      earlier.push_back(r);
    }
  }
  double weights = since(start);
  start = std::chrono::steady_clock::now();
  UTree<UndirectedArc<Node>, Node>* spanning = graph->getMWST();
  double spanned = since(start);
  start = std::chrono::steady_clock::now();
  Node* root = spanning->getFirst(spanning->GetFirst()->element);
  Tree<DirectedArc<Node>, Node>* directed = spanning->getDirectedTree<DirectedArc<Node>>(root);
  double rooted = since(start);
  std::printf(
      "TAN structure, 1,000 SNP attributes x 1,000 rows: weights %.3f s, spanning tree %.3f s, "
      "directed tree %.3f s, structure %.3f s; whole TAN learner %.3f s\n",
      weights, spanned, rooted, weights + spanned + rooted, whole);
  Set<Node, ListOfPointers>* nodes = graph->getNodes();
  zap(directed);
  zap(spanning);
  zap(graph);
  zap(nodes);
}

void wideNaiveBayes() {
  std::srand(2);
  const int columns = 28501;
  const int rows = 1000;
  std::unique_ptr<MLSample<float>> s(sampleOf(rows, columns, 3, columns - 1));
  double sampleMB = static_cast<double>(rows) * columns * sizeof(float) / (1024.0 * 1024.0);
  double before = statusMB("VmRSS:");
  Container<float, list> parameters(',');
  for (float v : {0.0f, 0.0f, 0.0f}) parameters.list<float>::insertElement(v);
  LossFunction loss(false, 2, "bench.all");

  auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  NB nb(s.get(), columns - 1, &parameters, VerbosityClass(), &loss);
  double learned = since(start);
  double afterLearning = statusMB("VmRSS:") - before;

  start = std::chrono::steady_clock::now();
  int agree = 0;
  auto* n = s->getSample()->GetFirst();
  for (int r = 0; r < 100 && n != nullptr; r++, n = n->next) {
    Row<float> row(*n->element);
    int cls = static_cast<int>(row.removeNode(columns - 1));
    std::unique_ptr<double[]> p(nb.GetClassFrequencies(&row));
    if ((p[1] > p[0]) == (cls == 1)) agree++;
  }
  double classified = since(start);
  const double cpu = cpuSince(cpuStart);
  double peak = statusMB("VmHWM:") - before;
  std::printf(
      "NB junction tree, 1,000 rows x 28,501 SNP attributes: learning %.3f s, 100 rows %.3f s, "
      "total %.3f s, processor time %.3f s (%d of 100 agree with their class); sample of reals "
      "%.0f MB, learner %.0f MB (%.2f x), peak above the sample %.0f MB (%.2f x)\n",
      learned, classified, learned + classified, cpu, agree, sampleMB, afterLearning,
      afterLearning / sampleMB, peak, peak / sampleMB);
}

void tallNaiveBayes() {
  std::srand(3);
  const int columns = 51;
  const int rows = 100000;
  std::unique_ptr<MLSample<float>> s(sampleOf(rows, columns, 10, columns - 1));
  Container<float, list> parameters(',');
  for (float v : {0.0f, 0.0f, 0.0f}) parameters.list<float>::insertElement(v);
  LossFunction loss(false, 2, "bench.all");
  std::srand(24226616);
  auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  NB nb(s.get(), columns - 1, &parameters, VerbosityClass(), &loss);
  double learned = since(start);
  start = std::chrono::steady_clock::now();
  std::unique_ptr<ClassificationResults> results(nb.getAccuracy(s.get(), 0, nullptr));
  double classified = since(start);
  std::printf(
      "NB junction tree, 100,000 rows x 50 attributes of 10 values: learning %.3f s, classifying "
      "every row %.3f s, total %.3f s, processor time %.3f s (accuracy %.4f)\n",
      learned, classified, learned + classified, cpuSince(cpuStart), results->getAccuracy());
}

}  // namespace

int main(int argc, char** argv) {
  int part = argc > 1 ? std::atoi(argv[1]) : 0;
  if (part == 0 || part == 1) tanStructure();
  if (part == 0 || part == 2) wideNaiveBayes();
  if (part == 0 || part == 3) tallNaiveBayes();
  return 0;
}
