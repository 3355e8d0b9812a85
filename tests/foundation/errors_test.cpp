/*
 * Checks the foundation error types: each printer must write an exact text and end the process,
 * the installed new-handler must report a failed allocation, and runGuarded must turn any
 * exception escaping the function it runs into a printed message and status 1 while passing a
 * normal return through. Printers end the process, so every case runs through runInChild or
 * expectExits, which hand back the captured standard output and the exit status. The file-level
 * thrower holds the action for the next guarded call and must be set before runGuarded calls
 * throwing.
 */
#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "support/child.h"

using namespace Ondrel;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

namespace {

int throwing(int, char**);
// Each child assigns this before calling runGuarded; throwing simply invokes it, so one function
// with the argc/argv shape can raise every case.
std::function<void()> thrower;
int throwing(int, char**) {
  thrower();
  return 0;
}

}  // namespace

TEST(ErrorPrinters, WriteExactTextsAndEndWithStatusOne) {
  // Each entry is a name, a lambda calling one printer and the exact text expected, showing which
  // printers start with a line feed and how optional arguments change the wording; for OutOfBounds
  // the upper end is size minus one, so (7, 3) prints [0:2] and (0, 0) prints [0:-1].
  expectExits({
      {"NullValue", [] { NullValue().PrintMessage("in GetNext"); },
       "\nNull value (pointer == NULL) at function in GetNext called from .\n"},
      {"NullValue named", [] { NullValue("f").PrintMessage("g"); },
       "\nNull value (pointer == NULL) at function g called from f.\n"},
      {"ZeroValue", [] { ZeroValue("normalize()").PrintMessage("here"); },
       "Error, value is zero at normalize() called from here\n"},
      {"NonProb", [] { NonProb("p").PrintMessage(); }, "Error, non a probability\n"},
      {"NonProb place", [] { NonProb("p").PrintMessage("q"); },
       "\nError, non a probability p called from q\n"},
      {"MissingValue", [] { MissingValue().PrintMessage("t"); }, "Error, missing value  at t\n"},
      {"MissingValue row", [] { MissingValue().PrintMessage("t", 3, "age"); },
       "Error, missing value in row 3 and col age at t\n"},
      {"BadFormat file", [] { BadFormat().PrintMessage("d.mas"); },
       "Error, incorrect format in file d.mas\n"},
      {"BadFormat file place", [] { BadFormat().PrintMessage("d.mas", "reader"); },
       "Error at reader, incorrect format in file d.mas\n"},
      {"BadFormat place", [] { BadFormat("parse").PrintMessage(std::string("reader")); },
       "Error at reader, incorrect format called from parse\n"},
      {"ErrorFile", [] { ErrorFile().PrintMessage("x.txt"); },
       "\nFile \"x.txt\" does not exist, is damaged or cannot be created.\n"},
      {"ErrorFile place", [] { ErrorFile().PrintMessage("x.txt", "open"); },
       "\nError in open, file x.txt does not exist, is damaged or cannot be created.\n"},
      {"BadSize arguments", [] { BadSize().PrintMessage("tab", 2, 3); },
       "\nDifferent size in tab: 2:3.\n"},
      {"BadSize fields", [] { BadSize("tab", 4, 5).PrintMessage("p"); },
       "\nDifferent size in tab: 4:5 at p.\n"},
      {"OutOfBounds", [] { OutOfBounds(7, 3).PrintMessage("get"); },
       "\nTrying to access position: 7 at get but there are only 3 positions [0:2].\n"},
      {"OutOfBounds empty", [] { OutOfBounds(0, 0).PrintMessage("get"); },
       "\nTrying to access position: 0 at get but there are only 0 positions [0:-1].\n"},
      {"NoMemory", [] { NoMemory().PrintMessage(); }, "\nNot enough memory.\n"},
      {"NoMemory place", [] { NoMemory().PrintMessage("basic::collapseValues"); },
       "\nMemory fault at function basic::collapseValues.\n"},
      {"EmptyFile", [] { EmptyFile().PrintMessage("e.txt"); }, "\nFile e.txt does not have data.\n"},
      {"OutOfRange", [] { OutOfRange().PrintMessage("ld"); }, "Some metric is out of range at ld.\n"},
      {"NonSNP", [] { NonSNP().PrintMessage("ld"); }, " is not a nucleotide value at ld.\n"},
      {"end", [] {
         // The expected text shows end() adds only a line feed after what is already on std::cout.
         std::cout << "Error in something";
         end();
       },
       "Error in something\n"},
  });
}

TEST(ErrorPrinters, AllocationFailureReportsNotEnoughMemory) {
  auto r = runInChild([] {
    // Calling the handler returned by std::get_new_handler directly has the same effect as a
    // failed allocation, without having to exhaust memory.
    installNewHandler();
    std::get_new_handler()();
  });
  EXPECT_EQ(r.out, "\nNot enough memory.\n");
  EXPECT_EQ(r.status, 1);
}

TEST(LastResort, EveryErrorEndsWithStatusOne) {
  struct Thrown {
    const char* what;
    std::function<void()> raise;
    std::string message;  // empty: only the status is checked
  };
  // Where a message is given it shows runGuarded prints the error with main as the place, e.g.
  // OutOfBounds(4, 2) becomes position 4 at main with range [0:1]; NoMemory and std::bad_alloc
  // share one text.
  std::vector<Thrown> cases = {
      {"NullValue", [] { throw NullValue(" in list<T>::GetElement"); },
       "\nNull value (pointer == NULL) at function main called from  in list<T>::GetElement.\n"},
      {"BadFormat", [] { throw BadFormat("-s=210 selection file"); },
       "Error at main, incorrect format called from -s=210 selection file\n"},
      {"OutOfBounds", [] { throw OutOfBounds(4, 2); },
       "\nTrying to access position: 4 at main but there are only 2 positions [0:1].\n"},
      {"NonDiscrete", [] { throw NonDiscrete("getDimensionList"); }, ""},
      {"NanValue", [] { throw NanValue(); }, ""},
      {"ZeroValue", [] { throw ZeroValue("normalize()"); }, ""},
      {"MissingValue", [] { throw MissingValue(); }, ""},
      {"NonProb", [] { throw NonProb("p"); }, ""},
      {"ErrorFile", [] { throw ErrorFile(); }, ""},
      {"BadSize", [] { throw BadSize("t", 1, 2); }, ""},
      {"EmptyFile", [] { throw EmptyFile(); }, ""},
      {"NoMemory", [] { throw NoMemory(); }, "\nNot enough memory.\n"},
      {"bad_alloc", [] { throw std::bad_alloc(); }, "\nNot enough memory.\n"},
      {"other", [] { throw 3; }, ""},
  };
  for (const Thrown& c : cases) {
    auto r = runInChild([&c] {
      thrower = c.raise;
      runGuarded(throwing, 0, nullptr);
    });
    EXPECT_EQ(r.status, 1) << c.what;
    // Cases with an empty message only require that something was printed.
    EXPECT_FALSE(r.out.empty()) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(r.out, c.message) << c.what;
    }
  }
  auto ok = runInChild([] {
    // A thrower that does nothing lets throwing return 0; passing runGuarded's result to std::exit
    // turns it into the status, so 0 with no output shows a normal run goes through unchanged.
    thrower = [] {};
    std::exit(runGuarded(throwing, 0, nullptr));
  });
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");
}
