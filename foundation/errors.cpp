/*
 * Failures end the process: each exception class prints its message to standard output and exits
 * through fail with kFailureStatus, after any held output of a failure is written so that the
 * message starts on its own line. end and stop are the plain exits, end after a newline.
 * runGuarded installs the out-of-memory handler, runs the program body and turns every exception
 * that escapes it into its message, with "main" as the place. The body's return value comes back
 * only when nothing is thrown.
 */
#include "foundation/errors.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "foundation/open_line.h"

namespace Ondrel {

namespace {

// Every exit of this file except outOfMemory comes through here, so each failure ends with the
// same status.
[[noreturn]] void fail() {
  // A message that follows a line left open starts on its own line.
  writeHeldOutputOfFailure();
  std::cout.flush();
  std::exit(kFailureStatus);
}

}  // namespace

void end() {
  std::cout << "\n";
  fail();
}

void stop() { fail(); }

// std::_Exit runs no atexit handlers or static destructors, unlike fail's std::exit. The first
// fflush pushes out what stdout already buffered before the message is written.
void outOfMemory() {
  // Written without allocating.
  writeHeldOutputOfFailure();
  std::fflush(stdout);
  std::fputs("\nNot enough memory.\n", stdout);
  std::fflush(stdout);
  std::_Exit(kFailureStatus);
}

// A failed global operator new then calls outOfMemory, which never returns, instead of throwing
// std::bad_alloc.
void installNewHandler() { std::set_new_handler(outOfMemory); }

void NullValue::PrintMessage(const char* place) const {
  std::cout << "\nNull value (pointer == NULL) at function " << place
            << " called from " << name_ << ".\n";
  fail();
}

void ZeroValue::PrintMessage(const char* place) const {
  std::cout << "Error, value is zero at " << name_ << " called from " << place
            << "\n";
  fail();
}

void NonProb::PrintMessage() const {
  std::cout << "Error, non a probability\n";
  fail();
}

void NonProb::PrintMessage(const char* place) const {
  std::cout << "\nError, non a probability " << name_ << " called from "
            << place << "\n";
  fail();
}

void MissingValue::PrintMessage(const char* place) const {
  std::cout << "Error, missing value  at " << place << "\n";
  fail();
}

void MissingValue::PrintMessage(const char* place, int row,
                                const std::string& column) const {
  std::cout << "Error, missing value in row " << row << " and col " << column
            << " at " << place << "\n";
  fail();
}

void BadFormat::PrintMessage(const char* file) const {
  std::cout << "Error, incorrect format in file " << file << "\n";
  fail();
}

void BadFormat::PrintMessage(const char* file, const char* place) const {
  std::cout << "Error at " << place << ", incorrect format in file " << file
            << "\n";
  fail();
}

void BadFormat::PrintMessage(const std::string& place) const {
  std::cout << "Error at " << place << ", incorrect format called from "
            << name_ << "\n";
  fail();
}

void ErrorFile::PrintMessage(const char* file) const {
  std::cout << "\nFile \"" << file
            << "\" does not exist, is damaged or cannot be created.\n";
  fail();
}

void ErrorFile::PrintMessage(const char* file, const char* place) const {
  std::cout << "\nError in " << place << ", file " << file
            << " does not exist, is damaged or cannot be created.\n";
  fail();
}

void ErrorFile::PrintWriteFailure(const std::string& file, const std::string& cause) const {
  std::cout << "\nFile \"" << file << "\" cannot be written: " << cause << ".\n";
  fail();
}

void BadSize::PrintMessage(const char* name, int a, int b) const {
  std::cout << "\nDifferent size in " << name << ": " << a << ":" << b
            << ".\n";
  fail();
}

void BadSize::PrintMessage(const char* place) const {
  // A null name_ prints as an empty name.
  std::cout << "\nDifferent size in " << (name_ ? name_ : "") << ": " << first_
            << ":" << second_ << " at " << place << ".\n";
  fail();
}

void OutOfBounds::PrintMessage(const std::string& place) const {
  // The range shows the last valid index, so a size of 0 prints "[0:-1]".
  std::cout << "\nTrying to access position: " << position_ << " at " << place
            << " but there are only " << size_ << " positions [0:"
            << size_ - 1 << "].\n";
  fail();
}

void NoMemory::PrintMessage() const {
  std::cout << "\nNot enough memory.\n";
  fail();
}

void NoMemory::PrintMessage(const char* place) const {
  std::cout << "\nMemory fault at function " << place << ".\n";
  fail();
}

void EmptyFile::PrintMessage(const char* file) const {
  std::cout << "\nFile " << file << " does not have data.\n";
  fail();
}

void OutOfRange::PrintMessage(const char* place) const {
  std::cout << "Some metric is out of range at " << place << ".\n";
  fail();
}

void NonSNP::PrintMessage(const char* place) const {
  std::cout << " is not a nucleotide value at " << place << ".\n";
  fail();
}

int runGuarded(int (*body)(int, char**), int argc, char** argv) {
  static const char* const kPlace = "main";
  // Installed before the body runs, so every allocation the program makes is covered.
  installNewHandler();
  try {
    return body(argc, argv);
  } catch (NullValue& e) {
    // Each handler copies the caught exception and prints it with "main" as the place. Since each
    // PrintMessage calls fail, control never reaches the final fail from these handlers.
    NullValue(e).PrintMessage(kPlace);
  } catch (ZeroValue& e) {
    ZeroValue(e).PrintMessage(kPlace);
  } catch (NonProb& e) {
    NonProb(e).PrintMessage(kPlace);
  } catch (MissingValue& e) {
    MissingValue(e).PrintMessage(kPlace);
  } catch (BadFormat& e) {
    BadFormat(e).PrintMessage(std::string(kPlace));
  } catch (NonDiscrete& e) {
    // NonDiscrete, NanValue and unknown exceptions only print here and then fall through to the
    // fail after the handlers.
    std::cout << "\nError at " << kPlace << ": attribute is continuous and not"
              << " discretised, called from " << e.name() << "\n";
  } catch (ErrorFile& e) {
    ErrorFile(e).PrintMessage("", kPlace);
  } catch (BadSize& e) {
    // An exception that holds its sizes exits in the first print. Otherwise the second print shows
    // its name, or "main" when it has none, and the two sizes.
    if (e.hasSizes()) BadSize(e).PrintMessage(kPlace);
    BadSize(e).PrintMessage(e.name() ? e.name() : kPlace, e.first(),
                            e.second());
  } catch (OutOfBounds& e) {
    OutOfBounds(e).PrintMessage(kPlace);
  } catch (NoMemory& e) {
    NoMemory(e).PrintMessage();
  } catch (EmptyFile& e) {
    // No file name travels with EmptyFile, so the message names an empty file.
    EmptyFile(e).PrintMessage("");
  } catch (OutOfRange& e) {
    OutOfRange(e).PrintMessage(kPlace);
  } catch (NonSNP& e) {
    NonSNP(e).PrintMessage(kPlace);
  } catch (NanValue&) {
    std::cout << "\nError at " << kPlace
              << ": a value is not a number (a variance over zero tests).\n";
  } catch (std::bad_alloc&) {
    NoMemory().PrintMessage();
  } catch (...) {
    std::cout << "\nUnexpected error at " << kPlace << ".\n";
  }
  // Reached only after a handler that prints without exiting.
  fail();
}

}  // namespace Ondrel
