// Decision-tree runs side by side on one data file.  Each tree writes its
// work files beside the data file (d.ttt, d.name, d.name.unpruned,
// d.name.tree); runs started together must still learn from their own data
// only, and each file of those names must always be the whole file of one
// tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/files.h"
#include "support/programs.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::directoryEntries;
using OndrelTest::programPath;
using OndrelTest::readAll;
using OndrelTest::runProgram;
using OndrelTest::TempDir;

struct ProgramRun {
  std::string program;
  std::vector<std::string> args;
};

// What a run wrote to standard output and how it ended.
struct Outcome {
  std::string out;
  int status = -1;
};

// Starts every run at once from `dir`: each child waits at a gate that
// opens when all are forked, then becomes the program, with its standard
// output in a file of its own in `outDir`.  Waits for them all.
std::vector<Outcome> runTogether(const std::string& dir, const std::string& outDir,
                                 const std::vector<ProgramRun>& runs) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  // Everything a child needs is made before it is forked.
  std::vector<std::string> paths, outs;
  std::vector<std::vector<std::string>> words(runs.size());
  std::vector<std::vector<char*>> argvs(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    paths.push_back(programPath(runs[i].program));
    outs.push_back(outDir + "/" + std::to_string(i));
    words[i] = runs[i].args;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    argvs[i].push_back(const_cast<char*>(paths[i].c_str()));
    for (std::string& w : words[i]) argvs[i].push_back(w.data());
    argvs[i].push_back(nullptr);
  }
  std::vector<pid_t> children;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
      }
      const int fd = open(outs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = open("/dev/null", O_WRONLY);
      if (fd < 0 || null < 0 || dup2(fd, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
      execv(paths[i].c_str(), argvs[i].data());
      _exit(127);
    }
    children.push_back(pid);
  }
  // The gate opens: every child reads the end of the pipe.
  close(gate[0]);
  close(gate[1]);
  std::vector<Outcome> outcomes(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    int status = 0;
    if (children[i] > 0 && waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status))
      outcomes[i].status = WEXITSTATUS(status);
    outcomes[i].out = readAll(outs[i]);
  }
  return outcomes;
}

// 300 rows of colour (categorical), size (categorical), weight
// (continuous), grade (ordinal) and the class, with some values missing;
// the class mostly follows colour and weight.  Numbers from a fixed linear
// congruential sequence.
void writeData(const TempDir& dir) {
  dir.write("d.mas",
            "0 colour: red, green, blue .\n0 size: S, M, L, XL .\n2 weight:\n"
            "1 grade: low, mid, high .\n0 class: no, yes .\n");
  const char* colours[] = {"red", "green", "blue"};
  const char* sizes[] = {"S", "M", "L", "XL"};
  const char* grades[] = {"low", "mid", "high"};
  std::uint32_t x = 12345;
  auto next = [&x](std::uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  std::string rows;
  auto add = [&](const std::string& value, const char* after) {
    rows += next(20) == 0 ? std::string("?") : value;
    rows += after;
  };
  for (int r = 0; r < 300; ++r) {
    const std::uint32_t colour = next(3);
    const std::uint32_t size = (colour + next(2)) % 4;
    const std::uint32_t weight = 40 + 10 * colour + next(30);
    const std::uint32_t tenths = next(10);
    const std::uint32_t grade = next(3);
    const bool yes = (weight > 60) != (next(8) == 0);
    add(colours[colour], ",");
    add(sizes[size], ",");
    add(std::to_string(weight) + "." + std::to_string(tenths), ",");
    add(grades[grade], ",");
    rows += yes ? "yes\n" : "no\n";
  }
  dir.write("d.all", rows);
}

const char* const kWorkFiles[] = {"d.ttt", "d.name", "d.name.unpruned", "d.name.tree"};

// Eight runs that learn trees from d.all, with other classes, attribute
// selections, protocols and growing modes (so other problem files), started
// together, give the output each gives alone, round after round.  After
// each round every work file is the last one that some run writes alone
// (each run's last tree), whole, and nothing else is left beside them.
TEST(SideBySide, TreeRunsOnOneDataFileLearnFromTheirOwnFiles) {
  TempDir dir;
  TempDir outDir;
  writeData(dir);
  const std::vector<ProgramRun> runs = {
      {"pravik", {"d.all", "-a=4", "-v=as"}},
      {"pravik", {"d.all", "-a=4", "-c=2", "-v=as"}},
      {"pravik", {"d.all", "-a=5", "-d=0", "-v=as"}},
      {"pravik", {"d.all", "-a=5", "-d=1", "-t=3", "-c=1", "-v=ast"}},
      {"pravik", {"d.all", "-a=4", "-s=324", "-c=4", "-v=aS"}},
      {"pravik", {"d.all", "-a=4", "-t=0", "-c=2", "-v=a"}},
      {"brisel", {"d.all", "3"}},
      {"brisel", {"d.all", "4"}},
  };
  // Each run alone: its output, its completed file (brisel) and the work
  // files it leaves.
  std::vector<Outcome> alone;
  std::map<std::string, std::set<std::string>> lastWritten;
  std::set<std::string> completed;
  for (const ProgramRun& run : runs) {
    ChildResult r = runProgram(run.program, dir.path(), run.args);
    alone.push_back({r.out, r.status});
    ASSERT_EQ(r.status, 0) << run.program << " " << run.args[1];
    for (const char* file : kWorkFiles) lastWritten[file].insert(readAll(dir.file(file)));
    if (run.program == "brisel") completed.insert(readAll(dir.file("d.allCompleted")));
  }
  const std::set<std::string> entries = directoryEntries(dir.path());
  for (int round = 0; round < 3; ++round) {
    std::vector<Outcome> together = runTogether(dir.path(), outDir.path(), runs);
    ASSERT_EQ(together.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(together[i].status, 0) << "round " << round << ", run " << i;
      EXPECT_EQ(together[i].out, alone[i].out) << "round " << round << ", run " << i;
    }
    for (const char* file : kWorkFiles)
      EXPECT_EQ(lastWritten[file].count(readAll(dir.file(file))), 1u) << file;
    EXPECT_EQ(completed.count(readAll(dir.file("d.allCompleted"))), 1u);
    EXPECT_EQ(directoryEntries(dir.path()), entries);
  }
}

}  // namespace
