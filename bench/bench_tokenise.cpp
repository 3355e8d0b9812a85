// Tokenising a large data file: writes a ~100 MB comma-separated file of
// genotype-like values to /tmp, then times counting its lines, reading every
// line with CaptureLine alone and then splitting it with getList (both splitting rules),
// and `wc -l` for comparison.  Prints figures only.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/textfile.h"
#include "foundation/variant.h"

namespace {

// Seconds from start to now on the steady clock, which is not moved by changes to the system
// clock.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void readOnly(const std::string& file) {
  auto start = std::chrono::steady_clock::now();
  std::ifstream in;
  Ondrel::OpenInput(file, &in);
  long lines = 0;
  unsigned long bytes = 0;
  // The loop ends when peek finds end of file, so a last line without a newline is still read. The
  // byte total adds up the lengths of the strings CaptureLine returns.
  while (in.peek() != std::char_traits<char>::eof()) {
    bytes += Ondrel::CaptureLine(&in).size();
    ++lines;
  }
  std::printf("CaptureLine alone: %ld lines, %lu bytes  %.3f s\n", lines, bytes,
              secondsSince(start));
}

void tokenise(const std::string& file, const char* label) {
  auto start = std::chrono::steady_clock::now();
  std::ifstream in;
  Ondrel::OpenInput(file, &in);
  long lines = 0;
  long tokens = 0;
  while (in.peek() != std::char_traits<char>::eof()) {
    std::string line = Ondrel::CaptureLine(&in);
    // Each line's list comes back from getList and is freed here after its elements are counted.
    Ondrel::Container<std::string, Ondrel::list>* l = Ondrel::getList(line, nullptr);
    tokens += l->GetSize();
    delete l;
    ++lines;
  }
  std::printf("CaptureLine + getList (%s): %ld lines, %ld tokens  %.3f s\n", label, lines,
              tokens, secondsSince(start));
}

}  // namespace

int main() {
  const int kLines = 36000;
  const int kValues = 1000;
  const char* values[] = {"AA", "AB", "BB", "?"};
  // The process id in the name keeps runs started at the same time from writing to one file.
  std::string file = "/tmp/ondrel_bench_tokenise_" + std::to_string(getpid()) + ".txt";

  {
    std::ofstream out(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < kLines; ++i) {
      line.clear();
      for (int j = 0; j < kValues; ++j) {
        if (j > 0) line += ',';
        // The index takes two bits of a mix of row and column. For example, i=0 and j=9 give
        // 0+117+1=118, and 118&3=2, which picks BB.
        line += values[(i * 7 + j * 13 + (j >> 3)) & 3];
      }
      line += '\n';
      out << line;
    }
  }
  std::printf("file: %ld bytes, %d lines of %d values\n", Ondrel::GetFileSize(file), kLines,
              kValues);

  auto start = std::chrono::steady_clock::now();
  int counted = Ondrel::GetTotalLines(file);
  std::printf("GetTotalLines: %d lines  %.3f s\n", counted, secondsSince(start));

  start = std::chrono::steady_clock::now();
  std::string command = "wc -l < " + file + " > /dev/null";
  // A nonzero status from the shell means no time is printed for wc.
  if (std::system(command.c_str()) == 0)
    std::printf("wc -l: %.3f s\n", secondsSince(start));

  readOnly(file);
  // The variant is global state, so it is set before each tokenise call to pick the splitting rule
  // named in that call's label.
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::Pravik);
  tokenise(file, "every separator");
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
  tokenise(file, "separator runs");

  // The temporary file is removed after the last timing.
  std::remove(file.c_str());
  return 0;
}
