// Writes a categorical data set with missing values for the imputation
// benchmark: BASE.all holds ROWS instances of COLS attributes of three
// values (a, b, c), each about MISSING percent "?", and BASE.mas declares
// them.  The attributes depend on one hidden group per row (four groups):
// an attribute takes its group's value with probability 0.6 and one of the
// three at random otherwise, so the attributes carry information about one
// another.  With CLASS 1 a last attribute of two values (0, 1) follows, the
// hidden group's half (groups 0 and 1 against 2 and 3) with probability 0.8,
// missing as often as the others: the shape of a case-control SNP set.
//
//   gen_brisel BASE [ROWS [COLS [MISSING [SEED [CLASS]]]]]   (defaults 10000, 50, 5, 1, 0)
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BASE [ROWS [COLS [MISSING [SEED [CLASS]]]]]\n", argv[0]);
    return 2;
  }
  std::string base = argv[1];
  long rows = argc > 2 ? std::atol(argv[2]) : 10000;
  long cols = argc > 3 ? std::atol(argv[3]) : 50;
  long missing = argc > 4 ? std::atol(argv[4]) : 5;
  unsigned seed = argc > 5 ? static_cast<unsigned>(std::atol(argv[5])) : 1u;
  bool withClass = argc > 6 && std::atol(argv[6]) != 0;

  std::FILE* mas = std::fopen((base + ".mas").c_str(), "w");
  if (mas == nullptr) {
    std::perror("mas");
    return 1;
  }
  for (long c = 0; c < cols; ++c) std::fprintf(mas, "0 x%ld: a, b, c .\n", c);
  if (withClass) std::fprintf(mas, "0 class: 0, 1 .\n");
  std::fclose(mas);

  std::FILE* data = std::fopen((base + ".all").c_str(), "w");
  if (data == nullptr) {
    std::perror("data");
    return 1;
  }
  static const char* const kValues[] = {"a", "b", "c"};
  std::srand(seed);
  std::string line;
  for (long r = 0; r < rows; ++r) {
    int group = std::rand() % 4;
    line.clear();
    for (long c = 0; c < cols; ++c) {
      if (c > 0) line += ',';
      if (std::rand() % 100 < missing) {
        line += '?';
        continue;
      }
      int own = static_cast<int>((group + c) % 3);
      line += kValues[std::rand() % 10 < 6 ? own : std::rand() % 3];
    }
    if (withClass) {
      line += ',';
      if (std::rand() % 100 < missing) {
        line += '?';
      } else {
        int half = group < 2 ? 0 : 1;
        line += std::rand() % 10 < 8 ? "01"[half] : "10"[half];
      }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), data);
  }
  std::fclose(data);
  return 0;
}
