// Writes a SNP data set for the reading benchmark: BASE.all holds ROWS
// instances of COLS genotype attributes (AA, AB or BB, about 1% "?"),
// separated by commas, and BASE.mas declares the attributes.
//
//   gen_snp BASE [ROWS [COLS [SEED]]]   (defaults 100000, 1000, 1)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BASE [ROWS [COLS [SEED]]]\n", argv[0]);
    return 2;
  }
  std::string base = argv[1];
  long rows = argc > 2 ? std::atol(argv[2]) : 100000;
  long cols = argc > 3 ? std::atol(argv[3]) : 1000;
  unsigned seed = argc > 4 ? static_cast<unsigned>(std::atol(argv[4])) : 1u;

  std::FILE* mas = std::fopen((base + ".mas").c_str(), "w");
  if (mas == nullptr) {
    std::perror("mas");
    return 1;
  }
  for (long c = 0; c < cols; ++c) std::fprintf(mas, "0 snp%ld: AA, AB, BB .\n", c);
  std::fclose(mas);

  std::FILE* data = std::fopen((base + ".all").c_str(), "w");
  if (data == nullptr) {
    std::perror("data");
    return 1;
  }
  static const char* const kValues[] = {"AA", "AB", "BB"};
  std::srand(seed);
  std::string line;
  for (long r = 0; r < rows; ++r) {
    line.clear();
    for (long c = 0; c < cols; ++c) {
      if (c > 0) line += ',';
      int draw = std::rand() % 300;
      line += draw < 3 ? "?" : kValues[draw % 3];
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), data);
  }
  std::fclose(data);
  return 0;
}
