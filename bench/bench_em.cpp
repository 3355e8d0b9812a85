// The EM classifier: 21 iterations (the protocols' last iteration number
// 20) over 10,000 rows of 12 attributes of three values, the class last,
// with 5% missing values; then the decisions of every row.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/sample.h"
#include "models/em/em.h"

using namespace Ondrel;

namespace {

constexpr int kRows = 10000;
// The class is counted here, so each row has 11 predictors in columns 0..10 and the class in
// column 11.
constexpr int kAttributes = 12;  // the class included, last

using OndrelBench::since;

// Each row draws its class uniformly from 0..2. Each predictor copies it with probability 1/2 and
// otherwise draws uniformly, so it matches the class about 2/3 of the time (1/2 + 1/2 x 1/3). Code
// 3, one past the three values, marks a missing value, one draw in 20.
MLSample<float>* makeSample() {
  auto* schema = new ListOfAttributes();
  Container<std::string, list> three(',');
  for (const char* v : {"a", "b", "c"}) three.list<std::string>::insertElement(v);
  for (int j = 0; j < kAttributes; ++j) {
    Attribute a(j + 1 == kAttributes ? std::string("class") : "a" + std::to_string(j), &three,
                categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  auto* rows = new Sample<float>();
  for (int i = 0; i < kRows; ++i) {
    std::vector<float> values(kAttributes);
    int c = std::rand() % 3;
    for (int j = 0; j < kAttributes - 1; ++j) {
      bool missing = std::rand() % 20 == 0;
      values[j] = missing ? 3.0f : static_cast<float>(std::rand() % 2 == 0 ? c : std::rand() % 3);
    }
    // The class itself is missing in about 5% of rows, which is why the test copy below drops
    // those rows.
    values[kAttributes - 1] = std::rand() % 20 == 0 ? 3.0f : static_cast<float>(c);
    rows->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>("bench.all", "bench.pos", rows, VerbosityClass(), schema);
}

}  // namespace

int main() {
  std::srand(24226616);
  MLSample<float>* s = makeSample();
  // Three classes, matching the three values of the class attribute.
  LossFunction loss(false, 3, "bench.all");
  auto start = std::chrono::steady_clock::now();
  // The class sits at position 11; the final 20 is the last iteration number, so counting from 0
  // gives the 21 iterations that are printed.
  EMClassifier<int> em(s, kAttributes - 1, nullptr, VerbosityClass(), &loss, 20);
  double learning = since(start);
  std::printf("EM, 21 iterations, %d rows x %d attributes of 3 values, 5%% missing: %.3f s "
              "(joint table of %d cells)\n",
              kRows, kAttributes, learning, em.getEstimate()->getSize());
  // Accuracy is measured on a copy without the rows whose class is missing, since those have no
  // class to score against.
  MLSample<float> test(*s, nullptr, nullptr);
  test.removePatternsWithMissingAttribute(kAttributes - 1);
  start = std::chrono::steady_clock::now();
  std::unique_ptr<ClassificationResults> result(em.getAccuracy(&test, 0, nullptr));
  std::printf("decisions of the %d rows with a class: %.3f s, accuracy %.4f\n", test.getSize(),
              since(start), result->accuracy);
  // s is freed only after both the learning and the decisions have finished.
  delete s;
  return 0;
}
