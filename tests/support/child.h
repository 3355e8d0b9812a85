// Runs a piece of code in a child process and captures what it writes to
// standard output and how the process ends.  Messages that end the process
// are tested through it.
#ifndef ONDREL_TESTS_SUPPORT_CHILD_H
#define ONDREL_TESTS_SUPPORT_CHILD_H

#include <functional>
#include <string>
#include <vector>

namespace OndrelTest {

struct ChildResult {
  std::string out;    // everything written to standard output
  std::string err;    // everything written to standard error
  int status = -1;    // exit status; -1 when killed by a signal
  int signal = 0;     // the signal that killed it, 0 otherwise
};

// Runs body in a forked child.  When body returns, the child ends with
// status 0 after flushing its streams.
ChildResult runInChild(const std::function<void()>& body);

// A piece of code that must end the process with a given message.
struct ExitCase {
  std::string what;              // names the case in failure reports
  std::function<void()> body;
  std::string out;               // the exact standard output
  int status = 1;                // the exact exit status
};

// Runs every case in a child and checks its output and status exactly.
void expectExits(const std::vector<ExitCase>& cases);

}  // namespace OndrelTest

#endif
