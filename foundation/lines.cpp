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
  std::string line;
  std::getline(*in, line, '\n');
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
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

}  // namespace Ondrel
