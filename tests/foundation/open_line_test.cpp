// Lines left open on standard output: what follows one is written as it is
// when the run goes on, and after a line feed when a failure ends the run.
#include "foundation/open_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include "foundation/errors.h"
#include "support/child.h"

using OndrelTest::expectExits;
using OndrelTest::runInChild;

TEST(OpenLine, WhatFollowsIsKeptAsWrittenWhenTheRunGoesOn) {
  auto r = runInChild([] {
    Ondrel::holdOpenLines();
    std::cout << "\nfirst";
    Ondrel::leaveLineOpen();
    // Continued and released: as written.
    std::cout << "\tmore" << 7;
    Ondrel::releaseHeldOutput();
    std::cout << "\nsecond";
    Ondrel::leaveLineOpen();
    // A line feed ends the open line: nothing is held after it.
    std::cout << "\nthird" << std::flush;
    std::printf("|printed|");
    Ondrel::leaveLineOpen();
    std::cout << "\n";
    Ondrel::releaseHeldOutput();
  });
  EXPECT_EQ(r.out, "\nfirst\tmore7\nsecond\nthird|printed|\n");
  EXPECT_EQ(r.status, 0);
}

TEST(OpenLine, AFailureMessageAfterItStartsOnItsOwnLine) {
  expectExits({
      {"plain message",
       [] {
         Ondrel::holdOpenLines();
         std::cout << "\nprogress";
         Ondrel::leaveLineOpen();
         std::cout << "Error in step " << 2;
         Ondrel::end();
       },
       "\nprogress\nError in step 2\n"},
      {"a message of two parts, the second after a line feed",
       [] {
         Ondrel::holdOpenLines();
         std::cout << "\nprogress";
         Ondrel::leaveLineOpen();
         std::cout << "Error in step";
         Ondrel::NullValue().PrintMessage("here");
       },
       "\nprogress\nError in step\nNull value (pointer == NULL) at function here called from "
       ".\n"},
      {"a message that begins with a line feed",
       [] {
         Ondrel::holdOpenLines();
         std::cout << "\nprogress";
         Ondrel::leaveLineOpen();
         std::cout << "\nError";
         Ondrel::end();
       },
       "\nprogress\nError\n"},
      {"a line that was ended",
       [] {
         Ondrel::holdOpenLines();
         std::cout << "progress\n";
         Ondrel::leaveLineOpen();
         std::cout << "Error";
         Ondrel::end();
       },
       "progress\nError\n"},
      {"without holding",
       [] {
         std::cout << "\nprogress";
         Ondrel::leaveLineOpen();
         std::cout << "Error";
         Ondrel::end();
       },
       "\nprogressError\n"},
  });
}
