#include "foundation/open_line.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace Ondrel {

namespace {

// Stands between std::cout and its own buffer.  It keeps no buffer of its
// own, so what it lets through reaches standard output in the order of the
// C library's writes.
class HoldingBuffer : public std::streambuf {
 public:
  explicit HoldingBuffer(std::streambuf* target) : target_(target) {}
  HoldingBuffer(const HoldingBuffer&) = delete;
  HoldingBuffer& operator=(const HoldingBuffer&) = delete;

  std::streambuf* target() const { return target_; }

  void leaveOpen() { open_ = held_.empty() && written_ && last_ != '\n'; }

  // At the end of a successful run: a line left open that nothing has
  // continued (the last cut points of -v=D) is ended.
  void endOpenLine() {
    release();
    if (open_) pass("\n", 1);
    open_ = false;
  }

  void release() {
    if (held_.empty()) return;
    pass(held_.data(), static_cast<std::streamsize>(held_.size()));
    held_.clear();
    open_ = false;
  }

  void startFailureLine() {
    const bool inLine = held_.empty() ? written_ && last_ != '\n' : held_.back() != '\n';
    if (inLine) xsputn("\n", 1);
  }

  void continued() {
    release();
    open_ = false;
  }

  void releaseAfterLineFeed() {
    if (held_.empty()) return;
    pass("\n", 1);
    pass(held_.data(), static_cast<std::streamsize>(held_.size()));
    held_.clear();
    open_ = false;
  }

 protected:
  int overflow(int c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= 0) return 0;
    if (!held_.empty() || (open_ && s[0] != '\n')) {
      held_.append(s, static_cast<std::size_t>(n));
      return n;
    }
    open_ = false;
    return pass(s, n);
  }

  int sync() override { return target_->pubsync(); }

 private:
  std::streamsize pass(const char* s, std::streamsize n) {
    // Numbers come a character at a time.
    const std::streamsize done =
        n == 1 ? (traits_type::eq_int_type(target_->sputc(s[0]), traits_type::eof()) ? 0 : 1)
               : target_->sputn(s, n);
    if (done > 0) {
      written_ = true;
      last_ = s[done - 1];
    }
    return done;
  }

  std::streambuf* target_;
  std::string held_;
  bool open_ = false;     // a line left open that nothing has continued yet
  bool written_ = false;  // whether anything has been written
  char last_ = '\n';      // the last character written
};

struct Holding;
Holding* current = nullptr;

// The holding of the process, in place from holdOpenLines on; at the end of
// the process it writes what it holds and gives std::cout its own buffer
// back.
struct Holding {
  Holding() : buffer(std::cout.rdbuf()) { std::cout.rdbuf(&buffer); }
  ~Holding() {
    current = nullptr;
    buffer.endOpenLine();
    std::cout.rdbuf(buffer.target());
    std::cout.flush();
  }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

  HoldingBuffer buffer;
};

}  // namespace

void holdOpenLines() {
  static Holding holding;
  current = &holding;
}

void leaveLineOpen() {
  if (current != nullptr) current->buffer.leaveOpen();
}

void releaseHeldOutput() {
  if (current != nullptr) current->buffer.release();
}

void continueOutsideStream() {
  if (current != nullptr) current->buffer.continued();
}

void startFailureLine() {
  if (current != nullptr) current->buffer.startFailureLine();
}

void writeHeldOutputOfFailure() {
  if (current == nullptr) return;
  current->buffer.releaseAfterLineFeed();
  current->buffer.pubsync();
}

}  // namespace Ondrel
