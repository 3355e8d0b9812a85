// Small data files written at run time into a fresh directory.
#ifndef ONDREL_TESTS_DATA_FILES_H
#define ONDREL_TESTS_DATA_FILES_H

#include <cstdlib>
#include <fstream>
#include <string>

namespace OndrelTest {

// A temporary directory, removed with its files at the end of the test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/ondrel-data-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp";
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of a file in the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes into the named file and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    return file(name);
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The whole content of a file.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace OndrelTest

#endif
