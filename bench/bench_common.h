// What the in-memory benchmarks share: a clock, the process's memory
// figures and a sample of SNP genotypes made without a file.
#ifndef ONDREL_BENCH_COMMON_H
#define ONDREL_BENCH_COMMON_H

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/sample.h"

namespace OndrelBench {

inline double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in megabytes (VmRSS, VmHWM).
inline double statusMegabytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::size_t length = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, length, field) == 0) return std::atof(line.c_str() + length + 1) / 1024.0;
  return 0;
}

// rows x (cols - 1) SNP attributes (AA, AB, BB, about 1% missing) and the
// class last.  The class is drawn first; every tenth SNP leans towards it.
inline Ondrel::MLSample<float>* snpSample(int rows, int cols) {
  using namespace Ondrel;
  auto* schema = new ListOfAttributes();
  Container<std::string, list> genotypes(',');
  for (const char* v : {"AA", "AB", "BB"}) genotypes.list<std::string>::insertElement(v);
  for (int j = 0; j < cols - 1; ++j) {
    Attribute a("snp" + std::to_string(j), &genotypes, categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  Container<std::string, list> classes(',');
  for (const char* v : {"case", "control"}) classes.list<std::string>::insertElement(v);
  Attribute theClass("class", &classes, categorical, 1, nullptr);
  schema->insertElement(&theClass);

  std::srand(1);
  auto* table = new Sample<float>();
  for (int i = 0; i < rows; ++i) {
    std::vector<float> values(static_cast<std::size_t>(cols));
    int c = std::rand() % 2;
    for (int j = 0; j < cols - 1; ++j) {
      int draw = std::rand() % 300;
      if (draw < 3) {
        values[static_cast<std::size_t>(j)] = 3;  // missing
      } else if (j % 10 == 0 && draw % 4 != 0) {
        values[static_cast<std::size_t>(j)] = static_cast<float>(2 * c);
      } else {
        values[static_cast<std::size_t>(j)] = static_cast<float>(draw % 3);
      }
    }
    values[static_cast<std::size_t>(cols - 1)] = static_cast<float>(c);
    table->adopt(new Row<float>(std::move(values)));
  }
  return new MLSample<float>("bench.all", "bench.pos", table, VerbosityClass(), schema);
}

}  // namespace OndrelBench

#endif
