// Nearest patterns: prints the time of 100 queries over 10,000 rows of
// 1,000 attributes (the class last), for the distance settings the learners
// use, and the time to count the values that occur in every column of the
// discrete view.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/distance.h"
#include "data/sample.h"

using namespace Ondrel;

namespace {

constexpr int kRows = 10000;
// Columns 0 to 998 are attributes and column 999 is the class; the queries strip that last column
// and the searches are told it is the class.
constexpr int kAttributes = 1000;  // the class included
constexpr int kQueries = 100;

using OndrelBench::since;

// Attributes alternate: two continuous ones, then a categorical one of
// three values; the class (two values) is last.  About 1% of the values
// are missing.
MLSample<float>* makeSample(bool discretised) {
  auto* schema = new ListOfAttributes();
  Container<std::string, list> three(',');
  for (const char* v : {"a", "b", "c"}) three.list<std::string>::insertElement(v);
  Container<std::string, list> two(',');
  for (const char* v : {"no", "yes"}) two.list<std::string>::insertElement(v);
  Container<float, list> cuts(',');
  for (float c : {0.25f, 0.5f, 0.75f}) cuts.list<float>::insertElement(c);
  for (int j = 0; j < kAttributes - 1; ++j) {
    std::string name = "a" + std::to_string(j);
    // Every third attribute (j = 2, 5, …, 998) is categorical, so 333 of the 999 are categorical
    // and 666 continuous.
    Attribute a = (j % 3 == 2) ? Attribute(name, &three, categorical, 1, nullptr)
                               : Attribute(name, nullptr, continuous, 1, nullptr);
    // Only the continuous attributes take the three shared cut points, and only in the discretised
    // sample.
    if (discretised && j % 3 != 2) a.SetIntervals(&cuts);
    schema->insertElement(&a);
  }
  Attribute theClass("class", &two, categorical, 1, nullptr);
  schema->insertElement(&theClass);
  auto* rows = new Sample<float>();
  for (int i = 0; i < kRows; ++i) {
    std::vector<float> values(kAttributes);
    for (int j = 0; j < kAttributes - 1; ++j) {
      // The missing draw comes before the branch, so both kinds of attribute have the same
      // one-in-100 rate.
      bool missing = std::rand() % 100 == 0;
      if (j % 3 == 2) {
        // A missing categorical value is written as code 3, one past the three codes a, b and c.
        values[j] = missing ? 3.0f : static_cast<float>(std::rand() % 3);
      } else {
        // Present continuous values lie in [0, 1].
        values[j] = missing ? kMissingReal : static_cast<float>(std::rand()) / RAND_MAX;
      }
    }
    values[kAttributes - 1] = static_cast<float>(std::rand() % 2);
    rows->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>("bench.all", "bench.pos", rows, VerbosityClass(), schema);
}

template <class T>
void queries(MLSample<T>* s, const char* what, DistanceMethodClass dm, int k, int classValue) {
  std::vector<Row<T>> patterns;
  for (int q = 0; q < kQueries; ++q) {
    // With q below 100, (q * 97) % kRows picks rows 0, 97, …, 9603, all distinct and never
    // wrapping.
    Row<T> p(*s->getSample()->GetElement((q * 97) % kRows));
    // The class value is removed, so the query holds the attribute columns only.
    p.removeNode(kAttributes - 1);
    patterns.push_back(p);
  }
  double checksum = 0;
  std::size_t held = 0;
  // The clock starts after the patterns are copied, so only the searches are timed.
  auto start = std::chrono::steady_clock::now();
  for (const Row<T>& p : patterns) {
    // The caller owns the returned list and deletes it once its distances are summed.
    auto* found = s->getKClosestPatterns(&p, k, dm, kAttributes - 1, classValue);
    held += static_cast<std::size_t>(found->GetSize());
    for (auto* n = found->GetFirst(); n != nullptr; n = n->next)
      checksum += n->element->getDistance();
    delete found;
  }
  double seconds = since(start);
  std::printf("%-44s %3d queries: %7.3f s, %7.2f ms/query (neighbours %zu, checksum %.3f)\n",
              what, kQueries, seconds, 1000 * seconds / kQueries, held, checksum);
}

}  // namespace

int main() {
  std::srand(24226616);
  auto start = std::chrono::steady_clock::now();
  MLSample<float>* s = makeSample(false);
  std::printf("sample of %d rows x %d attributes built in %.3f s\n", kRows, kAttributes,
              since(start));
  queries(s, "reals, Euclidean (k-NN settings), k = 5", DistanceMethodClass(constantDistance,
                                                                            squareDifference),
          5, -1);
  queries(s, "reals, sum of normalised (ReliefF), class 1", DistanceMethodClass(
                                                                physicalDistance,
                                                                normalizedAbsoluteDifference),
          10, 1);
  delete s;

  // The seed is set only once, at the start, so this sample's values differ from those of the
  // first sample.
  MLSample<float>* d = makeSample(true);
  queries(d, "discretised reals, sum of squares, k = 5", DistanceMethodClass(), 5, -1);
  start = std::chrono::steady_clock::now();
  // The discrete view is deleted on its own at the end, before the sample it came from.
  MLSample<int>* codes = d->getDiscreteSample();
  std::printf("discrete view built in %.3f s\n", since(start));
  queries(codes, "codes, Euclidean, k = 5",
          DistanceMethodClass(constantDistance, squareDifference), 5, -1);
  start = std::chrono::steady_clock::now();
  long total = 0;
  // The loop covers all 1,000 columns, the class included.
  for (int j = 0; j < kAttributes; ++j) total += codes->getTotalModalidades(j);
  std::printf("getTotalModalidades of all %d columns: %.3f s (values occurring %ld)\n",
              kAttributes, since(start), total);
  delete codes;
  delete d;
  return 0;
}
