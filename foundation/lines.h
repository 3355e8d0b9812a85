// Reading text lines, counting them, and opening files with the library's
// error messages.
//
// Every file is read with one rule for lines.  A line end is a line feed, a
// carriage return followed by a line feed, or a carriage return alone (one
// not followed by a line feed).  A line is what a line end closes, and the
// text after the last line end when there is any: "a\rb\r" and "a\nb" are
// two lines, "a\n\n" is two, the second empty, and so are "a\r\n\r\n" and
// "a\r\r".  Every other byte, 0xFF included, belongs to its line.
//
// A UTF-8 byte-order mark (the bytes EF BB BF) at the very start of a file,
// as spreadsheets write it, is not text: OpenInput reads past it, so that
// every reader sees the file as if it were not there (a file of the mark
// alone is an empty file).  Those bytes anywhere else are data.
#ifndef ONDREL_FOUNDATION_LINES_H
#define ONDREL_FOUNDATION_LINES_H

#include <cstddef>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace Ondrel {

// Reads the next line of the stream and consumes its line end, which is not
// kept.  The last line, without a line end, is read whole.  A stream that is
// not open writes "Error in CaptureLine" and ends the process.
std::string CaptureLine(std::ifstream* in);

// The number of lines of the file before its first empty line.  The file is
// opened with OpenInput.
int GetTotalLines(const std::string& file);

// Whether another line is to be read from the stream: whether any character
// remains (after a line end, even an empty line is a line).  The stream is
// left where it was.
bool anotherLineFollows(std::ifstream* in);

// Bytes readable after the end of every line that scanLines hands over.
constexpr std::size_t kLinePadding = 16;

// Hands every line of the stream, in file order, to onLine(begin, end)
// (without its line end) until onLine returns false or the stream ends.  At
// least kLinePadding readable bytes follow each line's end.  The lines are
// read into a buffer of firstBlock bytes, doubled whenever a line is longer.
template <class OnLine>
void scanLines(std::istream* in, OnLine&& onLine, std::size_t firstBlock = std::size_t{1} << 22);

// True when the file status query for the name succeeds.
bool existFile(const std::string& file);

// Opens the file for reading, past a byte-order mark at its start.  A name
// that does not exist ends the process with the ErrorFile message for the
// name; a file from which no character can be read (after the mark) ends it
// with the EmptyFile message.
void OpenInput(const std::string& file, std::ifstream* in);

// Opens the file as OpenInput does, but from its first byte, a byte-order
// mark included: for copying a file as it is.
void OpenInputBytes(const std::string& file, std::ifstream* in);

// At the start of a stream: reads past a UTF-8 byte-order mark when the
// stream begins with one, and leaves the stream where it was otherwise.
void skipByteOrderMark(std::istream* in);

// Opens the file for writing, created or truncated.  A file that cannot be
// opened ends the process with the ErrorFile message for the name.
void OpenOutput(const std::string& file, std::ofstream* out);

// Opens the file for appending, created when missing.  A file that cannot be
// opened ends the process with the ErrorFile message for the name.
void OpenOutputAdd(const std::string& file, std::ofstream* out);

// --- scanLines ----------------------------------------------------------------

template <class OnLine>
void scanLines(std::istream* in, OnLine&& onLine, std::size_t firstBlock) {
  std::vector<char> storage(firstBlock + kLinePadding);
  std::size_t capacity = firstBlock;
  std::size_t filled = 0;
  std::size_t start = 0;  // where the next line begins
  // The first line feed at or after start (filled when there is none before
  // it), once it is known; no line feed lies between start and feedFrom.
  std::size_t feed = 0;
  std::size_t feedFrom = 0;
  bool feedKnown = false;
  bool atEnd = false;
  for (;;) {
    char* data = storage.data();
    if (!feedKnown) {
      const void* f = std::memchr(data + feedFrom, '\n', filled - feedFrom);
      feed = f == nullptr ? filled : static_cast<std::size_t>(static_cast<const char*>(f) - data);
      feedKnown = true;
    }
    // A carriage return before the line feed ends the line first.
    const void* cr = std::memchr(data + start, '\r', feed - start);
    if (cr != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
      // Whether a line feed follows a carriage return that ends what has
      // been read is known only once more is read.
      if (at + 1 < filled || atEnd) {
        if (!onLine(data + start, data + at)) return;
        start = at + 1;
        if (start == feed && feed < filled) {  // a carriage return and a line feed
          start = feedFrom = feed + 1;
          feedKnown = false;
        }
        continue;
      }
    } else if (feed < filled) {
      if (!onLine(data + start, data + feed)) return;
      start = feedFrom = feed + 1;
      feedKnown = false;
      continue;
    } else if (atEnd) {
      if (start < filled) onLine(data + start, data + filled);
      return;
    }
    // Keep the unfinished line, which holds no line feed, and read more.
    const std::size_t kept = filled - start;
    if (start > 0) std::memmove(data, data + start, kept);
    filled = kept;
    start = 0;
    feedFrom = kept;
    feedKnown = false;
    if (filled == capacity) {
      capacity *= 2;
      storage.resize(capacity + kLinePadding);
    }
    in->read(storage.data() + filled, static_cast<std::streamsize>(capacity - filled));
    const std::streamsize got = in->gcount();
    if (got <= 0) atEnd = true;
    filled += static_cast<std::size_t>(got > 0 ? got : 0);
  }
}

}  // namespace Ondrel

#endif
