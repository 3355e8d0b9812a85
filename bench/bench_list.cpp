// Reading a list by position: builds lists of 10^5 .. 10^6 ints, reads every
// element by position in increasing order with GetSize in the loop
// condition, and prints the time of each size.
#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "foundation/list.h"

int main() {
  for (int size : {100000, 200000, 500000, 1000000}) {
    Ondrel::list<int> l(',');
    for (int i = 0; i < size; ++i) l.insertElement(i);
    auto start = std::chrono::steady_clock::now();
    long long sum = 0;
    for (int i = 0; i < l.GetSize(); ++i) sum += l.GetElement(i);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("list read by position: %8d elements  %.4f s  (checksum %lld)\n", size,
                seconds, sum);
  }
  return 0;
}
