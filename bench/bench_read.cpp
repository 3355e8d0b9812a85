// Reads a data file into a learning sample of reals and prints the time it
// took and the size of the sample.  Run it under /usr/bin/time -v for the
// peak memory (bench/bench_read.sh does).
//
//   bench_read DATAFILE
#include <chrono>
#include <cstdio>

#include "data/sample.h"
#include "foundation/errors.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATAFILE\n", argv[0]);
    return 2;
  }
  Ondrel::installNewHandler();
  auto start = std::chrono::steady_clock::now();
  Ondrel::VerbosityClass verbosity;
  auto* sample = new Ondrel::MLSample<float>(argv[1], verbosity, nullptr);
  auto read = std::chrono::steady_clock::now();
  int rows = sample->getSize();
  int columns = sample->getListOfAttributes()->GetTotalAttributes();
  auto* copy = new Ondrel::ListOfAttributes(*sample->getListOfAttributes());
  auto copied = std::chrono::steady_clock::now();
  std::printf("read %d rows x %d attributes in %.3f s; schema copied in %.3f s\n", rows, columns,
              std::chrono::duration<double>(read - start).count(),
              std::chrono::duration<double>(copied - read).count());
  Ondrel::zap(copy);
  Ondrel::zap(sample);
  return 0;
}
