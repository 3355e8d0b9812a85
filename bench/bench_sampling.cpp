// Random permutations: prints the time to permute 10^5 .. 10^6 positions.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "probability/sampling.h"

// Reseeding before each size makes each size's run begin from the same std::rand state, whichever
// size comes first.
int main() {
  for (int n : {100000, 1000000}) {
    std::srand(24226616);
    // The timing covers the Sampling constructor alone.
    auto start = std::chrono::steady_clock::now();
    Ondrel::Sampling s(n, false);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("permutation of %8d positions: %.4f s (first %d)\n", n, seconds,
                s.getPositionsTable()[0]);
  }
  return 0;
}
