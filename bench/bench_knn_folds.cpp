// The nearest-neighbour classifier over ten folds: 5,000 rows of 200
// attributes (categorical and continuous, 2% missing values) and a class of
// three values; each fold learns on 4,500 rows and decides the other 500
// with k = 5.  Prints the time of the ten folds, the time of the same folds
// searched on one layout of all the rows (KNNFolds, as the protocols run
// them), and for comparison the time of one fold through the sample's own
// nearest-pattern search.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/sample.h"
#include "models/neighbours/knn.h"
#include "probability/sampling.h"

using namespace Ondrel;

namespace {

constexpr int kRows = 5000;
constexpr int kAttributes = 200;  // the class included, last
constexpr int kFolds = 10;

using OndrelBench::since;

MLSample<float>* makeSample() {
  auto* schema = new ListOfAttributes();
  Container<std::string, list> four(',');
  for (const char* v : {"a", "b", "c", "d"}) four.list<std::string>::insertElement(v);
  Container<std::string, list> three(',');
  for (const char* v : {"x", "y", "z"}) three.list<std::string>::insertElement(v);
  for (int j = 0; j < kAttributes - 1; ++j) {
    std::string name = "a" + std::to_string(j);
    Attribute a = (j % 2 == 0) ? Attribute(name, &four, categorical, 1, nullptr)
                               : Attribute(name, nullptr, continuous, 1, nullptr);
    schema->insertElement(&a);
  }
  Attribute theClass("class", &three, categorical, 1, nullptr);
  schema->insertElement(&theClass);
  auto* rows = new Sample<float>();
  for (int i = 0; i < kRows; ++i) {
    std::vector<float> values(kAttributes);
    int c = std::rand() % 3;
    for (int j = 0; j < kAttributes - 1; ++j) {
      bool missing = std::rand() % 50 == 0;
      if (j % 2 == 0) {
        values[j] = missing ? 4.0f : static_cast<float>((std::rand() % 4 + c) % 4);
      } else {
        values[j] = missing ? kMissingReal
                            : static_cast<float>(std::rand()) / RAND_MAX + 0.2f * static_cast<float>(c);
      }
    }
    values[kAttributes - 1] = static_cast<float>(c);
    rows->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>("bench.all", "bench.pos", rows, VerbosityClass(), schema);
}

// The rows of fold f of a permutation, as the cross-validation splits them.
Container<int, list>* foldRows(const int* order, int f) {
  int q = kRows / kFolds;
  int r = kRows % kFolds;
  int from = f * q + (f < r ? f : r);
  int count = q + (f < r ? 1 : 0);
  auto* positions = new Container<int, list>(',');
  for (int i = 0; i < count; ++i) positions->list<int>::insertElement(order[from + i]);
  return positions;
}

}  // namespace

int main() {
  std::srand(24226616);
  MLSample<float>* s = makeSample();
  LossFunction loss(false, 3, "bench.all");
  std::unique_ptr<Container<float, list>> parameters(new Container<float, list>(','));
  parameters->list<float>::insertElement(5);
  Sampling order(kRows, false);

  // Each run of the folds draws its tie-breaks from the same start.
  std::srand(1);
  double learning = 0;
  double total = 0;
  float accuracy = 0;
  for (int f = 0; f < kFolds; ++f) {
    MLSample<float> training(*s, nullptr, nullptr);
    std::unique_ptr<Container<int, list>> positions(foldRows(order.getPositionsTable(), f));
    std::unique_ptr<MLSample<float>> test(training.extractRowsWithPositionsIn(positions.get()));
    auto start = std::chrono::steady_clock::now();
    KNN learner(&training, kAttributes - 1, parameters.get(), VerbosityClass(), &loss);
    learning += since(start);
    std::unique_ptr<ClassificationResults> result(learner.getAccuracy(test.get(), 0, nullptr));
    total += since(start);
    accuracy += result->accuracy / kFolds;
  }
  std::printf("kNN, k = 5, %d rows x %d attributes, %d folds: %.3f s (learning %.3f s), "
              "mean accuracy %.4f\n",
              kRows, kAttributes, kFolds, total, learning, accuracy);

  // The same folds on one layout of every row.
  {
    std::srand(1);
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<KNNFolds> folds =
        KNNFolds::make(s, kAttributes - 1, parameters.get(), VerbosityClass(), &loss);
    const double laying = since(start);
    float sameAccuracy = 0;
    for (int f = 0; f < kFolds; ++f) {
      std::unique_ptr<Container<int, list>> positions(foldRows(order.getPositionsTable(), f));
      std::vector<int> tested;
      for (auto* n = positions->GetFirst(); n != nullptr; n = n->next) tested.push_back(n->element);
      std::sort(tested.begin(), tested.end());
      std::unique_ptr<ClassificationResults> result(folds->foldRecord(tested, 0));
      sameAccuracy += result->accuracy / kFolds;
    }
    std::printf("the same folds on one layout: %.3f s (laying out %.3f s), mean accuracy %.4f\n",
                since(start), laying, sameAccuracy);
  }

  // One fold through the sample's own search, for comparison.
  {
    MLSample<float> training(*s, nullptr, nullptr);
    std::unique_ptr<Container<int, list>> positions(foldRows(order.getPositionsTable(), 0));
    std::unique_ptr<MLSample<float>> test(training.extractRowsWithPositionsIn(positions.get()));
    training.removePatternsWithMissingAttribute(kAttributes - 1);
    auto start = std::chrono::steady_clock::now();
    long held = 0;
    for (auto* n = test->getSample()->GetFirst(); n != nullptr; n = n->next) {
      Row<float> pattern(*n->element);
      pattern.removeNode(kAttributes - 1);
      auto* found = training.getKClosestPatterns(&pattern, 5,
                                                 DistanceMethodClass(constantDistance, squareDifference),
                                                 kAttributes - 1, -1);
      held += found->GetSize();
      delete found;
    }
    std::printf("one fold through the sample's search: %.3f s (neighbours %ld)\n", since(start),
                held);
  }
  delete s;
  return 0;
}
