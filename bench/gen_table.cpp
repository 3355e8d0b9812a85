// Writes a data set for the program benchmarks: BASE.all holds ROWS
// instances of COLS attributes, the class last, separated by commas, and
// BASE.mas declares the attributes.
//
//   gen_table BASE KIND [ROWS [COLS [SEED]]]   (defaults 100000, 50, 1)
//
// KIND categorical: attributes of 3 to 5 values and a class of two values,
//   about 1% "?" outside the class.  The class is drawn first; every fifth
//   attribute takes the class's value (modulo its values) with probability
//   0.4, the others are uniform.
// KIND mixed: categorical attributes of four values and continuous ones in
//   turn, about 2% "?", and a class of three values: a categorical attribute
//   takes the class's value with probability 0.3, and the class shifts the
//   mean of each continuous one.
// KIND continuous: continuous attributes only, no "?", and a class of seven
//   values with very unequal shares (78%, 15.5%, 5%, 0.8%, 0.4%, 0.2%,
//   0.1%).  Values are whole numbers in small ranges around a centre set by
//   the attribute and moved by the class (every third attribute ten times
//   wider), the centre itself four times in ten, so equal values and whole
//   duplicate rows are common and nearest-neighbour distances tie often.
// KIND indicators: two-valued attributes 0/1, no "?", and a class of three
//   values (shares 24%, 24%, 52%), shaped like a sequence data set coded
//   one indicator per letter: the attributes go in threes, each three the
//   letter at one place of a sequence (A 100, C 010, G 001, T 000; a last
//   group cut short keeps its first indicators).  Letters are uniform except
//   at the places of the middle fifth, where each class has its own letter,
//   taken with probability 0.5.  Many rows are at equal distances.
//
//   gen_table BASE levels ROWS COLS SEED CLASSES TOP
//
// KIND levels: continuous attributes only, no "?", CLASSES classes (2 to
//   99) of about equal shares, and whole-number values from 0 to TOP, like
//   pixel intensities (TOP 160) or small measured features (TOP 15).  The
//   attributes fall in four groups (every fourth one), as the bands of a
//   pixel: each attribute has a centre in the middle two fifths of the
//   range, which each class moves by up to an eighth of the range either
//   way for the whole group and by up to a sixteenth for the attribute
//   alone.  A value is its class's centre plus a shift that the row shares
//   with its group and a smaller one of its own (each a centred sum of
//   three uniform draws), rounded and kept within 0 .. TOP: the classes
//   overlap, the attributes of a group move together, and every value
//   repeats many times (about 90 different values a column for TOP 160).
//   Naive Bayes is right about 88% of the time on the 6,435 x 36 set of 6
//   classes and 40% on the 20,000 x 16 set of 26 classes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A uniform real in [0, 1).
double uniform() { return std::rand() / (RAND_MAX + 1.0); }

}  // namespace

// KIND levels (see above).
int levels(const std::string& base, long rows, long cols, unsigned seed, int classes, long top) {
  std::FILE* mas = std::fopen((base + ".mas").c_str(), "w");
  if (mas == nullptr) {
    std::perror("mas");
    return 1;
  }
  for (long j = 0; j + 1 < cols; ++j) std::fprintf(mas, "2 x%ld:\n", j);
  std::fprintf(mas, "0 class:");
  for (int c = 0; c < classes; ++c) std::fprintf(mas, " c%d%s", c, c + 1 < classes ? "," : " .\n");
  std::fclose(mas);

  std::FILE* data = std::fopen((base + ".all").c_str(), "w");
  if (data == nullptr) {
    std::perror("data");
    return 1;
  }
  std::srand(seed);
  // The centres, drawn first: one per attribute in the middle two fifths
  // of the range, moved by each class for each group and each attribute.
  const double range = static_cast<double>(top);
  std::vector<double> centre(static_cast<std::size_t>(classes * cols));
  std::vector<double> middle(static_cast<std::size_t>(cols));
  for (double& m : middle) m = (0.3 + 0.4 * uniform()) * range;
  for (int c = 0; c < classes; ++c) {
    double move[4];
    for (double& m : move) m = (uniform() - 0.5) * range / 4.0;
    for (long j = 0; j < cols; ++j)
      centre[static_cast<std::size_t>(c * cols + j)] =
          middle[static_cast<std::size_t>(j)] + move[j % 4] + (uniform() - 0.5) * range / 8.0;
  }
  const double spread = range / 8.0 + 1.0;
  std::string line;
  char number[32];
  for (long r = 0; r < rows; ++r) {
    const int c = static_cast<int>(uniform() * classes);
    // A shift shared by the attributes of each of four groups (every
    // fourth attribute), as neighbouring pixels of one band share their
    // brightness.
    double shared[4];
    for (double& s : shared) s = (uniform() + uniform() + uniform() - 1.5) * spread;
    line.clear();
    for (long j = 0; j + 1 < cols; ++j) {
      double v = centre[static_cast<std::size_t>(c * cols + j)] + shared[j % 4] +
                 (uniform() + uniform() + uniform() - 1.5) * spread / 4;
      long whole = static_cast<long>(std::floor(v + 0.5));
      if (whole < 0) whole = 0;
      if (whole > top) whole = top;
      std::snprintf(number, sizeof number, "%ld,", whole);
      line += number;
    }
    std::snprintf(number, sizeof number, "c%d\n", c);
    line += number;
    std::fwrite(line.data(), 1, line.size(), data);
  }
  std::fclose(data);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[2], "levels") == 0) {
    if (argc != 8 || std::atoi(argv[6]) < 2 || std::atoi(argv[6]) > 99 || std::atol(argv[7]) < 1) {
      std::fprintf(stderr, "usage: %s BASE levels ROWS COLS SEED CLASSES TOP\n", argv[0]);
      return 2;
    }
    long cols = std::atol(argv[4]);
    return levels(argv[1], std::atol(argv[3]), cols < 2 ? 2 : cols,
                  static_cast<unsigned>(std::atol(argv[5])), std::atoi(argv[6]), std::atol(argv[7]));
  }
  if (argc < 3 || (std::strcmp(argv[2], "categorical") != 0 && std::strcmp(argv[2], "mixed") != 0 &&
                    std::strcmp(argv[2], "continuous") != 0 &&
                    std::strcmp(argv[2], "indicators") != 0)) {
    std::fprintf(stderr,
                 "usage: %s BASE categorical|mixed|continuous|indicators [ROWS [COLS [SEED]]]\n"
                 "       %s BASE levels ROWS COLS SEED CLASSES TOP\n",
                 argv[0], argv[0]);
    return 2;
  }
  std::string base = argv[1];
  const bool mixed = std::strcmp(argv[2], "mixed") == 0;
  const bool continuous = std::strcmp(argv[2], "continuous") == 0;
  const bool indicators = std::strcmp(argv[2], "indicators") == 0;
  long rows = argc > 3 ? std::atol(argv[3]) : 100000;
  long cols = argc > 4 ? std::atol(argv[4]) : 50;
  unsigned seed = argc > 5 ? static_cast<unsigned>(std::atol(argv[5])) : 1u;
  if (cols < 2) cols = 2;
  static const char* const kNames[] = {"v0", "v1", "v2", "v3", "v4"};
  static const char* const kClasses[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
  const int classes = continuous ? 7 : mixed || indicators ? 3 : 2;
  // The class shares of KIND continuous and of KIND indicators, as running
  // totals.
  static const double kShares[] = {0.78, 0.935, 0.985, 0.993, 0.997, 0.999, 1.0};
  static const double kIndicatorShares[] = {0.24, 0.48, 1.0};
  static const char* const kIndicatorNames[] = {"0", "1"};

  // The number of values of attribute j; 0 for a continuous one.
  auto values = [&](long j) -> int {
    if (continuous) return 0;
    if (indicators) return 2;
    if (mixed) return j % 2 == 0 ? 4 : 0;
    return 3 + static_cast<int>(j % 3);
  };

  std::FILE* mas = std::fopen((base + ".mas").c_str(), "w");
  if (mas == nullptr) {
    std::perror("mas");
    return 1;
  }
  for (long j = 0; j + 1 < cols; ++j) {
    int n = values(j);
    if (n == 0) {
      std::fprintf(mas, "2 x%ld:\n", j);
      continue;
    }
    std::fprintf(mas, "0 x%ld:", j);
    const char* const* names = indicators ? kIndicatorNames : kNames;
    for (int v = 0; v < n; ++v) std::fprintf(mas, " %s%s", names[v], v + 1 < n ? "," : " .\n");
  }
  std::fprintf(mas, "0 class:");
  for (int c = 0; c < classes; ++c) std::fprintf(mas, " %s%s", kClasses[c], c + 1 < classes ? "," : " .\n");
  std::fclose(mas);

  std::FILE* data = std::fopen((base + ".all").c_str(), "w");
  if (data == nullptr) {
    std::perror("data");
    return 1;
  }
  std::srand(seed);
  const double missing = continuous || indicators ? 0.0 : mixed ? 0.02 : 0.01;
  // KIND indicators: the places of the middle fifth of the sequence.
  const long places = (cols - 1 + 2) / 3;
  const long firstLeaning = places * 2 / 5;
  const long lastLeaning = places * 3 / 5;
  int letter = 0;
  std::string line;
  char number[32];
  for (long r = 0; r < rows; ++r) {
    int c = 0;
    if (continuous || indicators) {
      const double* shares = indicators ? kIndicatorShares : kShares;
      const double u = uniform();
      while (c + 1 < classes && u >= shares[c]) ++c;
    } else {
      c = static_cast<int>(uniform() * classes);
    }
    line.clear();
    for (long j = 0; j + 1 < cols; ++j) {
      const int n = values(j);
      if (uniform() < missing) {
        line += "?,";
        continue;
      }
      if (indicators) {
        // A new letter at the first indicator of each place.
        if (j % 3 == 0) {
          const long place = j / 3;
          letter = static_cast<int>(uniform() * 4);
          if (place >= firstLeaning && place < lastLeaning && uniform() < 0.5)
            letter = static_cast<int>((c + place) % 4);
        }
        line += kIndicatorNames[letter == j % 3 ? 1 : 0];
      } else if (continuous) {
        // A centre set by the attribute and moved by the class (so the
        // classes overlap), taken as it is four times in ten, else a spread
        // of 2 to 5 around it; every third attribute ten times wider.
        const long centre = (j * 11) % 29 - 14 + (c * 37 + j * 5) % 9 - 4;
        const long spread = 2 + j % 4;
        const long scale = j % 3 == 0 ? 10 : 1;
        long v = centre;
        if (uniform() >= 0.4)
          v += static_cast<long>(uniform() * static_cast<double>(2 * spread + 1)) - spread;
        std::snprintf(number, sizeof number, "%ld", v * scale);
        line += number;
      } else if (n == 0) {
        std::snprintf(number, sizeof number, "%.3f", c * 0.1 + 2.0 * uniform());
        line += number;
      } else {
        int v = static_cast<int>(uniform() * n);
        if (mixed ? uniform() < 0.3 : (j % 5 == 0 && uniform() < 0.4)) v = c % n;
        line += kNames[v];
      }
      line += ',';
    }
    line += kClasses[c];
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), data);
  }
  std::fclose(data);
  return 0;
}
