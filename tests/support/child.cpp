/*
 * Runs a function in a forked child whose standard output and error go into two pipes, then
 * gathers both and how the child ended. The parent closes its write ends before drain polls both
 * read ends, so each pipe reaches end of file once the child's copies close; only then does it
 * wait for the child. expectExits compares each case's output and status through runInChild.
 */
#include "support/child.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace OndrelTest {

namespace {

// Reads both pipes until both are closed, so that neither can fill up.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[8192];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A pipe already closed has fd -1, which poll ignores and this skips.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // A read of zero at end of file, or an error, closes that pipe and counts it done.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ChildResult runInChild(const std::function<void()>& body) {
  // Flushing before the fork keeps the parent's buffered output from being written again by the
  // child.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) std::abort();
  pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
#ifdef __SANITIZE_ADDRESS__
    // The child ends wherever the code under test ends the process, with its
    // objects still alive; that is not a leak.
    __lsan_disable();
#endif
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    body();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _Exit skips the atexit handlers and static destructors the child inherited from the parent.
    std::_Exit(0);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  ChildResult result;
  drain(outPipe[0], errPipe[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

void expectExits(const std::vector<ExitCase>& cases) {
  for (const ExitCase& c : cases) {
    ChildResult r = runInChild(c.body);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

}  // namespace OndrelTest
