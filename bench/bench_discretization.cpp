// Discretisation of one continuous attribute of 100,000 rows with a
// two-valued class that leans on it (and a little noise), by the entropy
// splitter (code 7), equal width (1) and equal frequency (10).  Prints the
// time of each run (target for the splitter: under 1 s) and the number of
// cut points found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/attribute.h"
#include "data/discretization.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/schema.h"

using namespace Ondrel;

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::srand(24226616);
  auto* schema = new ListOfAttributes();
  Attribute x("x", nullptr, continuous, 1, nullptr);
  schema->insertElement(&x);
  Container<std::string, list> classes(',');
  for (const char* v : {"no", "yes"}) classes.insertElement(v);
  Attribute c("class", &classes, categorical, 1, nullptr);
  schema->insertElement(&c);
  auto* table = new Sample<float>();
  for (int r = 0; r < rows; r++) {
    // Values with three decimals, so that some repeat.
    const float v = static_cast<float>(std::rand() % 1000000) / 1000;
    const int cls = (v > 300 && v < 700) != (std::rand() % 10 == 0) ? 1 : 0;
    table->adopt(new Row<float>(std::vector<float>{v, static_cast<float>(cls)}));
  }
  MLSample<float> sample("x.dat", "x.pos", table, VerbosityClass(), schema);
  for (DiscMode mode : {discMDL, discEqualIntervals, discEqualFrequency}) {
    for (int run = 0; run < 3; run++) {
      sample.listOfAttributes->removeIntervals();
      auto start = std::chrono::steady_clock::now();
      sample.setIntervals(mode, true, VerbosityClass(), 1);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("code %2d, %d rows: %.3f s, %d cut points\n", static_cast<int>(mode), rows,
                  seconds, sample.listOfAttributes->getAttribute(0)->GetTotalIntervals() - 1);
    }
  }
  return 0;
}
