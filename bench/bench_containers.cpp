// Selections and sets at scale: selects 1,000 positions out of an intList
// of 1,000,000 elements (copies with and without keep, extraction), then
// builds and copies a Set<Integer, ListOfPointers> of 30,000 elements.
// Prints the time of each step.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_common.h"
#include "foundation/container.h"
#include "foundation/set.h"

namespace {

using OndrelBench::since;

}  // namespace

int main() {
  using namespace Ondrel;
  const int size = 1000000;
  const int picked = 1000;

  intList big(size, ',');
  intList positions(',');
  std::srand(1);
  for (int i = 0; i < picked; ++i)
    positions.insertElement(static_cast<int>(static_cast<long long>(std::rand()) * 7919 % size));

  auto start = std::chrono::steady_clock::now();
  intList* kept = big.copyElementsWithPositionsIn(&positions, true);
  std::printf("copyElementsWithPositionsIn keep=true   %d of %d: %.4f s (%d taken)\n", picked,
              size, since(start), kept->GetSize());
  zap(kept);

  start = std::chrono::steady_clock::now();
  intList* ordered = big.copyElementsWithPositionsIn(&positions, false);
  std::printf("copyElementsWithPositionsIn keep=false  %d of %d: %.4f s (%d taken)\n", picked,
              size, since(start), ordered->GetSize());
  zap(ordered);

  // Distinct positions, so that the extraction writes no warning.
  intList distinct(',');
  for (int i = 0; i < picked; ++i) distinct.insertElement(i * (size / picked) + 17);
  start = std::chrono::steady_clock::now();
  intList* extracted = big.extractElementsWithPositionsIn(&distinct);
  std::printf("extractElementsWithPositionsIn          %d of %d: %.4f s (%d left)\n", picked,
              size, since(start), big.GetSize());
  zap(extracted);

  const int setSize = 30000;
  start = std::chrono::steady_clock::now();
  Set<Integer, ListOfPointers> set;
  for (int i = 0; i < setSize; ++i) {
    Integer x((i * 7919) % setSize);
    set.insertElement(&x);
  }
  for (int i = 0; i < setSize; ++i) {  // all refused
    Integer x(i);
    set.insertElement(&x);
  }
  std::printf("Set<Integer> build, %d elements offered twice: %.4f s (%d held)\n", setSize,
              since(start), set.GetSize());

  start = std::chrono::steady_clock::now();
  Set<Integer, ListOfPointers> copy(set);
  std::printf("Set<Integer> copy of %d elements:              %.4f s (%d held)\n", setSize,
              since(start), copy.GetSize());
  return 0;
}
