// A network's memory is planned before its first table: the plan must
// cover what the run then takes, and not by much more.  Two models whose
// tables dwarf the rest, each learned and tested on its training sample:
//   - a tree-augmented network over four continuous attributes cut into
//     equal-width intervals (rows/5 of them), with a class of 26 values;
//   - a structure file's network whose first attribute has seven parents
//     and the class.
// For each, in child processes: the memory the process holds grows, from
// the model's check to the end of the run, by no more than the plan and by
// at least four fifths of it; with its address space capped at that check
// to what it holds then plus the plan, the run ends as it should; capped
// below the first check's need from the start, it is refused at once with
// the tables' message.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/files.h"
#include "experiments/classifier_test.h"
#include "experiments/experiment_fixture.h"
#include "models/classifier.h"
#include "probability/table.h"
#include "support/child.h"

namespace {

using Ondrel::MLSample;
using OndrelTest::ChildResult;
using OndrelTest::runInChild;

// A line of /proc/self/status, in bytes.
long long statusBytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb * 1024;
}

// What the checks of a run saw, in the child.
struct Seen {
  std::vector<long double> needed;
  std::vector<long long> size;  // the address space at each check
  long long residentAtLast = 0;
  // The check (counted from 1) at which the address space is capped to
  // what the process holds then and what the plan needs; 0 for none.
  std::size_t capAt = 0;
};
Seen seen;

void observe(long double needed) {
  seen.needed.push_back(needed);
  seen.size.push_back(statusBytes("VmSize"));
  if (seen.needed.size() == seen.capAt) {
    struct rlimit cap;
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = static_cast<rlim_t>(seen.size.back() + static_cast<long long>(needed));
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(125);
  }
  // The resident peak from here on.
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  seen.residentAtLast = statusBytes("VmRSS");
}

// A fixture: its sample and the learning of one model on it.
struct Fixture {
  std::string name;
  std::function<MLSample<float>*()> sample;
  Ondrel::AlgType algorithm;
  Ondrel::DiscMode discretization;
  std::vector<float> parameters;
  int classPosition;
  int classes;
  // The largest table of the model, as the refusal names it.
  std::string largest;
};

void runFixture(const Fixture& f) {
  std::unique_ptr<MLSample<float>> sample(f.sample());
  Ondrel::LossFunction loss(false, f.classes, sample->getFileName());
  std::unique_ptr<Ondrel::Container<float, Ondrel::list>> parameters(new Ondrel::Container<float, Ondrel::list>(','));
  for (float p : f.parameters) parameters->Ondrel::list<float>::insertElement(p);
  Ondrel::ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0,
                              OndrelTest::letters("a"), f.classPosition, &loss);
  std::unique_ptr<Ondrel::ClassificationResults> results(test.getAveragedAccuracy(
      f.algorithm, f.discretization, parameters.get(), nullptr, Ondrel::selNone, nullptr, "", 0));
  std::printf("learned %d\n", results != nullptr ? 1 : 0);
}

// Whole numbers in 0 .. top from a fixed sequence.
struct Numbers {
  unsigned long long state = 20261215;
  int next(int top) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<unsigned long long>(top + 1));
  }
};

void checkFixture(const Fixture& f) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit in a small address space";
#endif
  Ondrel::detail::setTablePlanObserver(observe);
  // The plan against what the run takes.
  ChildResult measured = runInChild([&] {
    runFixture(f);
    const long long grown = statusBytes("VmHWM") - seen.residentAtLast;
    std::printf("checks %zu first %.0Lf %lld last %.0Lf grown %lld\n", seen.needed.size(),
                seen.needed.front(), seen.size.front(), seen.needed.back(), grown);
  });
  ASSERT_EQ(measured.status, 0) << f.name << measured.out;
  std::istringstream in(measured.out.substr(measured.out.find("checks")));
  std::string word;
  std::size_t checks = 0;
  long double first = 0, last = 0;
  long long firstSize = 0, grown = 0;
  in >> word >> checks >> word >> first >> firstSize >> word >> last >> word >> grown;
  ASSERT_GE(checks, 1u) << f.name;
  EXPECT_GE(last, static_cast<long double>(grown)) << f.name;
  EXPECT_LE(last, 1.25L * grown) << f.name;

  // Capped at the model's check (the last: a tree-augmented network checks
  // a bound before it learns its tree) to what the process holds and what
  // the plan needs.
  ChildResult capped = runInChild([&] {
    seen.capAt = checks;
    runFixture(f);
  });
  EXPECT_EQ(capped.status, 0) << f.name << capped.out;
  EXPECT_NE(capped.out.find("learned 1\n"), std::string::npos) << f.name << capped.out;

  // Capped a megabyte below from the start: refused at the first check.
  ChildResult refused = runInChild([&] {
    struct rlimit cap;
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = static_cast<rlim_t>(firstSize + static_cast<long long>(first) - (1 << 20));
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(125);
    runFixture(f);
  });
  EXPECT_EQ(refused.status, 1) << f.name;
  const std::string opening = "Error in MultidimensionalTable::setSize, a table with dimensions (" +
                              f.largest + ") cannot be held: ";
  EXPECT_EQ(refused.out.compare(0, opening.size(), opening), 0) << f.name << refused.out;
  EXPECT_EQ(refused.out.find("learned"), std::string::npos) << f.name << refused.out;
}

TEST(MemoryPlan, TreeAugmentedNetworkOnEqualWidthIntervals) {
  // 600 rows: 120 intervals a continuous attribute.  The largest tables
  // are an attribute given the class and its tree parent, (120,26,120).
  Fixture f;
  f.name = "tree-augmented";
  f.sample = [] {
    Numbers numbers;
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < 600; r++) {
      std::vector<float> row;
      for (int k = 0; k < 4; k++) row.push_back(static_cast<float>(numbers.next(3000)));
      row.push_back(static_cast<float>(numbers.next(25)));
      rows.push_back(row);
    }
    return OndrelTest::sampleOf(
        OndrelTest::schemaOf({OndrelTest::continuousAttribute("x0"), OndrelTest::continuousAttribute("x1"),
                              OndrelTest::continuousAttribute("x2"), OndrelTest::continuousAttribute("x3"),
                              OndrelTest::codedAttribute("class", 26)}),
        rows);
  };
  f.algorithm = Ondrel::algTAN;
  f.discretization = Ondrel::discEqualIntervals;
  f.classPosition = 4;
  f.classes = 26;
  f.largest = "120,26,120";
  checkFixture(f);
}

TEST(MemoryPlan, StructureFileNetworkWithAWideFamily) {
  // 40 rows of 12 attributes of 5 values and a class of 2; attribute 0 has
  // the parents 1 to 7 and the class: its table has 5^8 * 2 cells.
  OndrelTest::TempDir dir;
  const std::string file = dir.write("m.all", "");
  dir.write("m.mod", "0 1 2 3 4 5 6 7 12\n");
  Fixture f;
  f.name = "structure file";
  f.sample = [file] {
    Numbers numbers;
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < 40; r++) {
      std::vector<float> row;
      for (int k = 0; k < 12; k++) row.push_back(static_cast<float>(numbers.next(4)));
      row.push_back(static_cast<float>(numbers.next(1)));
      rows.push_back(row);
    }
    auto* schema = new Ondrel::ListOfAttributes();
    for (int k = 0; k < 13; k++) {
      Ondrel::Attribute a = OndrelTest::codedAttribute("a" + std::to_string(k), k < 12 ? 5 : 2);
      schema->insertElement(&a);
    }
    auto* table = new Ondrel::Sample<float>();
    for (const auto& r : rows) table->adopt(new Ondrel::Row<float>(r));
    return new MLSample<float>(file, "", table, Ondrel::VerbosityClass(), schema);
  };
  f.algorithm = Ondrel::algUserBN;
  f.discretization = Ondrel::discMDL;
  f.parameters = {0};
  f.classPosition = 12;
  f.classes = 2;
  f.largest = "5,5,5,5,5,5,5,5,2";
  checkFixture(f);
}

}  // namespace
