// Running the built programs as a user runs them, for the end-to-end tests:
// a program started in a directory with its arguments, and a table of runs
// that must be refused with an exact message, status 1 and no file written.
#ifndef ONDREL_TESTS_SUPPORT_PROGRAMS_H
#define ONDREL_TESTS_SUPPORT_PROGRAMS_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "support/child.h"

namespace OndrelTest {

// The path of a built program ("pravik", "brisel", "pravik-early").
inline std::string programPath(const std::string& program) {
  return std::string(ONDREL_BINARY_DIR) + "/" + program;
}

// The shipped examples: <source>/examples, two levels above this file's
// directory.
inline std::string examplesDir() {
  std::string file = __FILE__;
  for (int up = 0; up < 3; ++up) file = file.substr(0, file.rfind('/'));
  return file + "/examples";
}

// Runs the program with the arguments, from the directory `dir`.
inline ChildResult runProgram(const std::string& program, const std::string& dir,
                              const std::vector<std::string>& args) {
  const std::string path = programPath(program);
  return runInChild([&] {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  });
}

// The names of the entries of a directory.
inline std::set<std::string> directoryEntries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// One run that must be refused: the arguments, the exact standard output
// and the status (1 unless said otherwise).
struct RefusedRun {
  std::vector<std::string> args;
  std::string out;
  int status = 1;
};

// Runs every case of the table from `dir` and checks its output and status
// exactly, and that it left no new file in the directory.
inline void expectRefused(const std::string& program, const std::string& dir,
                          const std::vector<RefusedRun>& table) {
  for (const RefusedRun& run : table) {
    std::string what = program;
    for (const std::string& a : run.args) what += " " + a;
    const std::set<std::string> before = directoryEntries(dir);
    ChildResult r = runProgram(program, dir, run.args);
    EXPECT_EQ(r.out, run.out) << what;
    EXPECT_EQ(r.status, run.status) << what;
    EXPECT_EQ(directoryEntries(dir), before) << what << ": a file was written";
  }
}

}  // namespace OndrelTest

#endif
