// Generated side files through the loss-file and selection-file readers:
// each reading either gives values the run can use or ends the process with
// status 1 and the reader's own message; none crashes, misreads or reaches
// undefined behaviour (the sanitizer build stops the child on any).
//
// The files are drawn from a fixed seed.  ONDREL_FUZZ_ROUNDS sets the number
// of files per reader (200 by default); a larger number runs longer locally.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/files.h"
#include "experiments/modes.h"
#include "models/classifier.h"
#include "support/child.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::runInChild;
using OndrelTest::TempDir;

int rounds() {
  const char* text = std::getenv("ONDREL_FUZZ_ROUNDS");
  int n = text == nullptr ? 0 : std::atoi(text);
  return n > 0 ? n : 200;
}

// A text of about `lines` lines made of tokens, most of them plain
// numbers, the others on the edges of what the readers take: signs alone,
// words, values beyond a float or an int, empty tokens, carriage returns.
std::string generatedFile(std::mt19937& random, int lines) {
  static const char* const kPlain[] = {"0", "1", "2", "3", "0.5", "+1", "-0"};
  static const char* const kEdges[] = {
      "-1", "7", "x", "nan", "inf", "-inf", "1e39", "1e-50", "0x10", "-2147483648",
      "2147483647", "2147483648", "4294967297", "99999999999999999999", "", "+", "-", "1.5",
      "2x", "."};
  static const char* const kSeparators[] = {" ", ",", "\t", ", ", "  "};
  const std::size_t plain = sizeof kPlain / sizeof kPlain[0];
  const std::size_t edges = sizeof kEdges / sizeof kEdges[0];
  const std::size_t separators = sizeof kSeparators / sizeof kSeparators[0];
  std::string text;
  lines += static_cast<int>(random() % 3) - 1;
  for (int l = 0; l < lines; ++l) {
    const int count = 1 + static_cast<int>(random() % 3);
    for (int t = 0; t < count; ++t) {
      if (t > 0) text += kSeparators[random() % separators];
      text += random() % 8 == 0 ? kEdges[random() % edges] : kPlain[random() % plain];
    }
    if (random() % 10 == 0) text += "\r";
    // Now and then the last line has no line feed.
    if (l + 1 < lines || random() % 4 != 0) text += "\n";
  }
  return text;
}

bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(SideFileFuzz, LossFilesGiveFiniteLossesOrTheirMessage) {
  std::mt19937 random(20231);
  TempDir dir;
  const int n = rounds();
  int read = 0;
  for (int round = 0; round < n; ++round) {
    // Two classes: seven lines.
    const std::string bytes = generatedFile(random, 7);
    dir.write("d.los", bytes);
    const std::string data = dir.file("d.all");
    ChildResult r = runInChild([&] {
      Ondrel::LossFunction loss(true, 2, data);
      for (int c = 0; c < 2; ++c)
        for (int d = 0; d <= 2; ++d) std::cout << loss.getLoss(c, d) << "\n";
      std::cout << loss.getDoubtThreshold() << "\n";
    });
    ASSERT_EQ(r.signal, 0) << bytes << r.err;
    if (r.status == 0) {
      std::istringstream in(r.out);
      std::vector<double> values;
      for (double v; in >> v;) values.push_back(v);
      ASSERT_EQ(values.size(), 7u) << bytes << "\n" << r.out;
      ++read;
      for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(values[i]) && values[i] >= 0) << bytes;
      EXPECT_TRUE(std::isfinite(values[6])) << bytes;
    } else {
      EXPECT_EQ(r.status, 1) << bytes;
      EXPECT_TRUE(beginsWith(r.out, "Error in LossFunction") ||
                  beginsWith(r.out, "\nFile " + dir.file("d.los") + " does not have data."))
          << bytes << "\n" << r.out;
    }
  }
  // The files are drawn so that both ends are met.
  EXPECT_GT(read, n / 20);
  EXPECT_LT(read, n - n / 20);
}

TEST(SideFileFuzz, SelectionFilesGivePositionsInTheSchemaOrTheirMessage) {
  std::mt19937 random(7411);
  TempDir dir;
  const int attributes = 4;
  const int n = rounds();
  int read = 0;
  for (int round = 0; round < n; ++round) {
    const std::string bytes = generatedFile(random, attributes);
    const std::string file = dir.write("sel.txt", bytes);
    const int submode = 1 + static_cast<int>(random() % 3);
    const int classPosition = static_cast<int>(random() % attributes);
    ChildResult r = runInChild([&] {
      Ondrel::SelSubmodeClass reader(static_cast<Ondrel::SelSubmode>(submode), file);
      std::unique_ptr<Ondrel::Container<int, Ondrel::list>> positions(
          submode == 1   ? reader.rowSelectionStartingAt1(classPosition, attributes)
          : submode == 2 ? reader.rowSelection(classPosition, attributes)
                         : reader.blockSelection(classPosition, attributes));
      for (auto* p = positions->GetFirst(); p != nullptr; p = p->next)
        std::cout << p->element << "\n";
    });
    ASSERT_EQ(r.signal, 0) << bytes << r.err;
    const std::string what = bytes + "(submode " + std::to_string(submode) + ", class " +
                             std::to_string(classPosition) + ")\n" + r.out;
    if (r.status == 0) {
      std::istringstream in(r.out);
      for (int p; in >> p;) EXPECT_TRUE(p >= 0 && p < attributes) << what;
      ++read;
    } else {
      EXPECT_EQ(r.status, 1) << what;
      EXPECT_TRUE(beginsWith(r.out, "Error in SelSubmodeClass, file " + file + ", line ") ||
                  beginsWith(r.out, "Error 2 in SelSubmodeClass::rowSelection, i=") ||
                  beginsWith(r.out, "\nFile " + file + " does not have data."))
          << what;
    }
  }
  EXPECT_GT(read, n / 20);
  EXPECT_LT(read, n - n / 20);
}

}  // namespace
