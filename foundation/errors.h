// Error classes of the library and the ways a program ends.
//
// Every error ends the process.  An operation that meets an error either
// writes a plain message and calls end(), or throws one of the small value
// classes below; whoever catches it calls a PrintMessage printer with its own
// place name, and the printer writes the message to standard output and ends
// the process.  Every failure ends with exit status 1.
#ifndef ONDREL_FOUNDATION_ERRORS_H
#define ONDREL_FOUNDATION_ERRORS_H

#include <string>

namespace Ondrel {

// Exit status of every failure.
constexpr int kFailureStatus = 1;

// Writes "\n" to standard output and ends the process as a failure.  It is
// the last step of every plain error message.
[[noreturn]] void end();

// Ends the process as a failure without writing anything (the messages that
// are printed without a final newline use it).
[[noreturn]] void stop();

// Reports a failed allocation ("\nNot enough memory.\n") and ends the process.
[[noreturn]] void outOfMemory();

// Installs outOfMemory as the handler of failed allocations.
void installNewHandler();

class NullValue {
 public:
  NullValue() = default;
  explicit NullValue(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void PrintMessage(const char* place) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class ZeroValue {
 public:
  explicit ZeroValue(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void PrintMessage(const char* place) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class NonProb {
 public:
  explicit NonProb(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void PrintMessage() const;
  [[noreturn]] void PrintMessage(const char* place) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class MissingValue {
 public:
  MissingValue() = default;
  explicit MissingValue(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void PrintMessage(const char* place) const;
  [[noreturn]] void PrintMessage(const char* place, int row,
                                 const std::string& column) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class BadFormat {
 public:
  BadFormat() = default;
  explicit BadFormat(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void PrintMessage(const char* file) const;
  [[noreturn]] void PrintMessage(const char* file, const char* place) const;
  [[noreturn]] void PrintMessage(const std::string& place) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class NonDiscrete {
 public:
  explicit NonDiscrete(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class ErrorFile {
 public:
  ErrorFile() = default;
  [[noreturn]] void PrintMessage(const char* file) const;
  [[noreturn]] void PrintMessage(const char* file, const char* place) const;
  // For a file that was to be written whole and could not be: "\nFile
  // \"<file>\" cannot be written: <cause>.\n" (the cause as ReplaceWholeFile
  // gives it).
  [[noreturn]] void PrintWriteFailure(const std::string& file, const std::string& cause) const;

 private:
  std::string text_;  // never set, never printed
};

class BadSize {
 public:
  BadSize() = default;
  explicit BadSize(const char* name) : name_(name) {}
  BadSize(const char* name, int first, int second)
      : name_(name), first_(first), second_(second), sized_(true) {}
  // Writes the arguments; the object's fields are not read.
  [[noreturn]] void PrintMessage(const char* name, int a, int b) const;
  [[noreturn]] void PrintMessage(const char* place) const;
  const char* name() const { return name_; }
  int first() const { return first_; }
  int second() const { return second_; }
  bool hasSizes() const { return sized_; }

 private:
  const char* name_ = nullptr;
  int first_ = 0;
  int second_ = 0;
  bool sized_ = false;
};

class OutOfBounds {
 public:
  OutOfBounds(int position, int size) : position_(position), size_(size) {}
  [[noreturn]] void PrintMessage(const std::string& place) const;
  int position() const { return position_; }
  int size() const { return size_; }

 private:
  int position_;
  int size_;
};

class NoMemory {
 public:
  [[noreturn]] void PrintMessage() const;
  [[noreturn]] void PrintMessage(const char* place) const;
};

class EmptyFile {
 public:
  [[noreturn]] void PrintMessage(const char* file) const;
};

class OutOfRange {
 public:
  [[noreturn]] void PrintMessage(const char* place) const;
};

class NonSNP {
 public:
  [[noreturn]] void PrintMessage(const char* place) const;
};

class NanValue {};

// The last resort of every entry point: runs body and, when an error object
// leaves it without meeting a handler, prints that error's message (a
// message naming the error for the classes without a printer) and ends the
// process with the failure status.  Returns body's result otherwise.
int runGuarded(int (*body)(int, char**), int argc, char** argv);

}  // namespace Ondrel

#endif
