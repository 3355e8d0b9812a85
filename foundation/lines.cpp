#include "foundation/lines.h"

#include <sys/stat.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "foundation/errors.h"

namespace Ondrel {

std::string CaptureLine(std::ifstream* in) {
  if (in == nullptr || !in->is_open()) {
    std::cout << "Error in CaptureLine";
    stop();
  }
  std::string line;
  std::getline(*in, line, '\n');
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int GetTotalLines(const std::string& file) {
  std::ifstream in;
  OpenInput(file, &in);
  // A line counts when its first byte is neither a line feed nor a carriage
  // return; the first line that begins with one of them ends the count.
  std::vector<char> buffer(1 << 16);
  int count = 0;
  bool atLineStart = true;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const char* p = buffer.data();
    const char* stop = p + in.gcount();
    while (p < stop) {
      if (atLineStart) {
        if (*p == '\n' || *p == '\r') return count;
        ++count;
        atLineStart = false;
      }
      const void* feed = std::memchr(p, '\n', static_cast<size_t>(stop - p));
      if (feed == nullptr) break;
      p = static_cast<const char*>(feed) + 1;
      atLineStart = true;
    }
  }
  return count;
}

bool existFile(const std::string& file) {
  struct stat info;
  return stat(file.c_str(), &info) == 0;
}

void OpenInput(const std::string& file, std::ifstream* in) {
  if (!existFile(file)) ErrorFile().PrintMessage(file.c_str());
  in->open(file.c_str(), std::ios::in | std::ios::binary);
  if (!in->is_open() ||
      in->peek() == std::char_traits<char>::eof()) {
    EmptyFile().PrintMessage(file.c_str());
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
  using traits = std::char_traits<char>;
  int c1 = in->get();
  if (c1 == traits::eof()) return false;
  int c2 = in->peek();
  in->unget();
  return !(c2 == traits::eof() && (c1 == '\n' || c1 == '\r'));
}

}  // namespace Ondrel
