/*
 * Reads lines and opens files, ending the process with the library's messages on failure.
 * CaptureLine takes one line at a time, byte by byte, from the stream buffer, while GetTotalLines
 * counts lines through scanLines. OpenInput and OpenInputBytes share one opener and differ only in
 * whether it reads past a byte-order mark, which happens before the emptiness check.
 */
#include "foundation/lines.h"

#include <sys/stat.h>

#include <iostream>

#include "foundation/errors.h"

namespace Ondrel {

std::string CaptureLine(std::ifstream* in) {
  if (in == nullptr || !in->is_open()) {
    std::cout << "Error in CaptureLine";
    stop();
  }
  using traits = std::char_traits<char>;
  std::string line;
  // A stream already failed or at its end returns an empty line and gets its failure flag, so a
  // loop that tests the stream stops.
  if (!in->good()) {
    in->setstate(std::ios::failbit);
    return line;
  }
  std::streambuf* text = in->rdbuf();
  // As a line is read from a stream: the end of the input sets its end
  // flag, and a read that finds nothing at all its failure flag too.
  bool nothing = true;
  // For "a\r\nb", the first call returns "a" and consumes the line feed; the second returns "b"
  // and sets only the end flag, since something was read.
  for (;;) {
    const int c = text->sbumpc();
    if (c == traits::eof()) {
      in->setstate(nothing ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      break;
    }
    nothing = false;
    if (c == '\n') break;
    if (c == '\r') {
      // sgetc only peeks, so just a line feed right after the carriage return is consumed: "a\r\r"
      // gives "a", then an empty line.
      if (text->sgetc() == '\n') text->sbumpc();
      break;
    }
    line.push_back(traits::to_char_type(c));
  }
  return line;
}

int GetTotalLines(const std::string& file) {
  std::ifstream in;
  OpenInput(file, &in);
  int count = 0;
  scanLines(
      &in,
      [&count](const char* begin, const char* end) {
        // Counting stops at the first empty line, so "a\nb\n\nc" gives 2.
        if (begin == end) return false;
        ++count;
        return true;
      },
      std::size_t{1} << 16);
  return count;
}

bool existFile(const std::string& file) {
  struct stat info;
  return stat(file.c_str(), &info) == 0;
}

namespace {

void openForReading(const std::string& file, std::ifstream* in, bool skipMark) {
  if (!existFile(file)) ErrorFile().PrintMessage(file.c_str());
  in->open(file.c_str(), std::ios::in | std::ios::binary);
  if (in->is_open() && skipMark) skipByteOrderMark(in);
  // The peek comes after the mark is skipped, so a file holding only the mark ends as empty.
  if (!in->is_open() ||
      in->peek() == std::char_traits<char>::eof()) {
    EmptyFile().PrintMessage(file.c_str());
  }
}

}  // namespace

void OpenInput(const std::string& file, std::ifstream* in) { openForReading(file, in, true); }

void OpenInputBytes(const std::string& file, std::ifstream* in) {
  openForReading(file, in, false);
}

void skipByteOrderMark(std::istream* in) {
  using traits = std::char_traits<char>;
  static const char kMark[3] = {'\xEF', '\xBB', '\xBF'};
  std::streambuf* bytes = in->rdbuf();
  // sgetc peeks without consuming, so a stream whose first byte differs is left untouched.
  if (bytes == nullptr || bytes->sgetc() != traits::to_int_type(kMark[0])) return;
  char first[3];
  const std::streamsize got = bytes->sgetn(first, 3);
  if (got == 3 && std::memcmp(first, kMark, 3) == 0) return;
  // Not a mark: its bytes are put back (they are still in the buffer just
  // read), or else the stream goes back to its start.
  for (std::streamsize i = got; i > 0; --i) {
    // When the buffer cannot step back over a byte, the stream is sought back to its start
    // instead.
    if (traits::eq_int_type(bytes->sungetc(), traits::eof())) {
      bytes->pubseekpos(0, std::ios::in);
      break;
    }
  }
}

void OpenOutput(const std::string& file, std::ofstream* out) {
  out->open(file.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out->is_open() || out->fail()) ErrorFile().PrintMessage(file.c_str());
}

void OpenOutputAdd(const std::string& file, std::ofstream* out) {
  out->open(file.c_str(), std::ios::out | std::ios::app | std::ios::binary);
  if (!out->is_open() || out->fail()) ErrorFile().PrintMessage(file.c_str());
}

bool anotherLineFollows(std::ifstream* in) {
  return in->peek() != std::char_traits<char>::eof();
}

}  // namespace Ondrel
