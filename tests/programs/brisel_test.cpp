// The imputation program run end to end: the built executable on small data
// sets written into temporary directories.
//
// Hand-worked completions.  Every test of an attribute seeds the generator
// with 24226616, whose first numbers are 283733568 and 811669327; a missing
// value decided first uses the first for its tie-break and the second,
// u = 811669327 / 2147483647 = 0.37796, for its draw.  With two classes the
// draw gives class 0 exactly when u > 1 - p0, so class 0 when p0 > 0.62204
// and class 1 otherwise.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/files.h"
#include "support/child.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::readAll;
using OndrelTest::runInChild;
using OndrelTest::TempDir;

const std::string kProgram = std::string(ONDREL_BINARY_DIR) + "/brisel";

// Runs the program with the arguments (argv[0] is "brisel").
ChildResult brisel(const std::vector<std::string>& args) {
  return runInChild([&] {
    std::vector<std::string> words{"brisel"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    std::_Exit(127);
  });
}

const char* const kMethodLines[] = {
    "\nAlgorithm NB1 with MDL_GA will be used for missing data imputation",
    "\nAlgorithm NB1 with Bayes_GA will be used for missing data imputation",
    "\nAlgorithm C4.5 with MDL_GA will be used for missing data imputation",
    "\nAlgorithm C4.5 with Bayes_GA will be used for missing data imputation",
};

// What a successful run writes: the method's line, one progress line per
// attribute, the closing line.
std::string successOutput(int method, int attributes, const std::string& completed) {
  std::string out = kMethodLines[method - 1];
  for (int i = 1; i <= attributes; ++i)
    out += "\nMissing data for attribute " + std::to_string(i) + " has been imputed";
  return out + "\nResults have been saved in file " + completed + "\n";
}

std::vector<std::vector<std::string>> linesOf(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

std::string repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// --- the command line ---------------------------------------------------------------

const std::string kUsageErr =
    "Error: you have to especify the following information:\n"
    "brisel <source file>  <missing imputation method (1: NB1 with MDL_GA; 2: NB1 with "
    "Bayes_GA; 3: C4.5 with MDL_GA; 4: C4.5 with Bayes_GA)>\n";
const std::string kUsageOut =
    "\nThe source file must be a text file (of any extension, with its metadata file of the "
    "same name and extension \".mas\" beside it) and rows representing  "
    "instances. Values for each instance must be separated by either a blank character or a "
    "comma. Missing values must be represented by a question mark (?)\n";

TEST(BriselCommandLine, UsageWithItsStatus) {
  TempDir dir;
  const std::string data = dir.write("d.all", "x\n");
  dir.write("d.mas", "0 a: x, y .\n");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{}, 0},  // asked for: no data file given
      {{data}, 1},
      {{data, "1", "2"}, 1},  // two methods
      {{data, "0"}, 1},
      {{data, "5"}, 1},
      {{data, "-1"}, 1},
      {{data, "x"}, 1},
      {{data, "4294967297"}, 1},  // past the int range, not 1
  };
  for (const Case& c : cases) {
    std::string what = "arguments:";
    for (const std::string& a : c.args) what += " " + a;
    ChildResult r = brisel(c.args);
    EXPECT_EQ(r.err, kUsageErr) << what;
    EXPECT_EQ(r.out, kUsageOut) << what;
    EXPECT_EQ(r.status, c.status) << what;
  }
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"d.all", "d.mas"}));
}

TEST(BriselCommandLine, MethodNumberReadsItsLeadingInteger) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n0 b: p, q .\n");
  const std::string data = dir.write("d.all", "x,p\ny,q\nx,p\ny,q\n");
  for (const char* method : {"2.9", " 2", "+2", "2abc"}) {
    ChildResult r = brisel({data, method});
    EXPECT_EQ(r.out, successOutput(2, 2, data + "Completed")) << method;
    EXPECT_EQ(r.err, "") << method;
    EXPECT_EQ(r.status, 0) << method;
  }
}

// --- completions worked by hand ---------------------------------------------------------

// Nine rows (x, p), nine rows (y, q), then (x, ?) and (?, q).
//
// Attribute b: learned from the 19 rows where b is present.  The one-by-one
// selection keeps a (description length: 18 + log2(18)/2 = 20.08 bits for
// b alone against 3 * log2(18)/2 = 6.25 for b given a, over the 18 complete
// rows; Bayesian score with alpha 1: about -13.7 alone against -2.1 given
// a, the larger winning).  Naive Bayes, prior weight 2 (the number of
// classes): P(p) = (2*9 + 2) / (2*(19 + 2)) = 20/42, P(q) = 22/42; over the
// 18 rows with both values, P(x | p) = 38/40 and P(x | q) = 2/40.  For
// (x, ?): p0 = 20*38 / (20*38 + 22*2) = 0.945 > 0.622, so p (code 0).
// Without the selection it would be 20/42 = 0.476, so q.
//
// Attribute a, by symmetry: P(x) = 22/42, P(q | x) = 2/40, P(q | y) = 38/40;
// for (?, q): p0 = 22*2 / (22*2 + 20*38) = 0.055, so y (code 1).
//
// The decision tree splits each attribute on the other; the leaf reached by
// x (or by q) holds nine rows of one class and at most one row's share of
// the other, so p0 is above 0.9 for p and below 0.1 for x: the same codes.
TEST(BriselCompletion, CategoricalByHand) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n0 b: p, q .\n");
  const std::string data = dir.write("d.all", repeat("x,p\n", 9) + repeat("y,q\n", 9) + "x,?\n?,q\n");
  const std::string expected = repeat("0,0\n", 9) + repeat("1,1\n", 9) + "0,0\n1,1\n";
  for (int method = 1; method <= 4; ++method) {
    ChildResult r = brisel({data, std::to_string(method)});
    EXPECT_EQ(r.out, successOutput(method, 2, data + "Completed")) << "method " << method;
    EXPECT_EQ(r.status, 0) << "method " << method;
    EXPECT_EQ(readAll(data + "Completed"), expected) << "method " << method;
  }
}

// A continuous attribute c: five rows (x, 1), five (x, 2), five (y, 10),
// five (y, 12), then (x, ?) and (y, ?).
//
// Its 20 training values are parted into ten groups of two: the boundaries
// after rows 2, 4, ..., 18 of the sorted values.  Only the boundary after
// row 10 lies on a change of value; the others move to the nearest change
// (after rows 5, 10 or 15; row 6 to 5, 8 to 10, 12 to 10, 14 and beyond to
// 15), so three cut points, 1.5, 6 and 11, and four intervals of five rows,
// one value each.  The selection keeps a (20 * 2 + 3 * 2.16 bits for c
// alone against 20 * 1 + 6 * 2.16 given a).  Naive Bayes with prior weight
// 4 (the four intervals): every interval has P = 1/4; over the 8 cells of a
// and c, P(x | 0) = P(x | 1) = (8*5 + 4) / (8*5 + 4 + 4) = 11/12 and P(x |
// 2) = P(x | 3) = 1/12 (y the other way round).  (x, ?) scores 11/24,
// 11/24, 1/24, 1/24: after the tie-break draw, interval 0 needs u > 1 -
// 11/24, and u = 0.378 is not; interval 1, given not 0, needs u > 1 -
// 11/13, and the third number gives u = 0.603: interval 1, value 2.  (y, ?)
// scores 1/24, 1/24, 11/24, 11/24; after its tie-break (fourth number) the
// fifth (u = 0.743) is not above 23/24 and the sixth (0.733) not above
// 22/23; the seventh (0.766) is above 1 - 1/2, so interval 2, value 10.  The
// present values are written as read.
TEST(BriselCompletion, ContinuousByHand) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n2 c:\n");
  const std::string data = dir.write(
      "d.all", repeat("x,1\n", 5) + repeat("x,2\n", 5) + repeat("y,10\n", 5) + repeat("y,12\n", 5) +
                   "x,?\ny,?\n");
  ChildResult r = brisel({data, "1"});
  EXPECT_EQ(r.out, successOutput(1, 2, data + "Completed"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readAll(data + "Completed"), repeat("0,1\n", 5) + repeat("0,2\n", 5) +
                                             repeat("1,10\n", 5) + repeat("1,12\n", 5) +
                                             "0,2\n1,10\n");
}

// --- continuous columns with repeated values ---------------------------------------------

// x is 0 in fourteen rows and 1 in sixteen, y counts 1 to 30, and the last
// row (?, 31) lacks x.  x's thirty values make ten groups of three, every
// boundary inside a run: all move to the one change, so x is cut at 0.5
// (intervals {0} and {1}).  y against x: the top cut after 14 (both sides
// pure, score 0), then 8.5 and 21.5 (scores 24/30 h(6/22) = 0.68 and 23/30
// h(7/21) = 0.70, below the class entropy 0.997); the selection keeps y (0
// + 4 * 2.45 bits given y against 29.9 + 2.45 for x alone).  31 lies above
// 21.5, an interval of nine rows of class 1: with prior weight 2, P(x = 0)
// P(31 | 0) = 30/64 * 2/120 against 34/64 * 74/136, so p0 = 0.03 and the
// first draw (u = 0.378) gives interval 1, whose mean is 1.
TEST(BriselContinuousColumns, TwoValuesInRunsGetACut) {
  TempDir dir;
  dir.write("two.mas", "2 x:\n2 y:\n");
  std::string rows;
  for (int i = 1; i <= 30; ++i) rows += (i <= 14 ? "0," : "1,") + std::to_string(i) + "\n";
  const std::string data = dir.write("two.all", rows + "?,31\n");
  ChildResult r = brisel({data, "1"});
  EXPECT_EQ(r.out, successOutput(1, 2, data + "Completed"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readAll(data + "Completed"), rows + "1,31\n");
}

// c = r mod 4 beside the categorical a = v(r mod 4), c missing in every
// fifth row (20 of 100).  The 80 present values, 20 of each, make ten
// groups of eight: the boundaries after rows 8, 16, ..., 72 move to the
// changes after rows 20, 40 and 60, one interval per value, each with its
// own value as mean.  Naive Bayes (prior weight 4, 16 cells of a and c):
// P(v_j | j) = (16*20 + 4) / (16*20 + 16) = 324/336 and 4/336 for every
// other value, so each missing value is drawn right with probability
// 324/336 = 0.964 (19.3 of 20 expected) and is always a whole number from 0
// to 3, never the mean of two merged values.
TEST(BriselContinuousColumns, SmallIntegersWithMissingValues) {
  TempDir dir;
  dir.write("d.mas", "0 a: v0, v1, v2, v3 .\n2 c:\n");
  std::string text;
  for (int r = 0; r < 100; ++r)
    text += "v" + std::to_string(r % 4) + "," + (r % 5 == 0 ? "?" : std::to_string(r % 4)) + "\n";
  const std::string data = dir.write("d.all", text);
  for (int method = 1; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    ChildResult r = brisel({data, std::to_string(method)});
    ASSERT_EQ(r.out, successOutput(method, 2, data + "Completed"));
    ASSERT_EQ(r.status, 0);
    auto completed = linesOf(readAll(data + "Completed"));
    ASSERT_EQ(completed.size(), 100u);
    int right = 0;
    for (int row = 0; row < 100; ++row) {
      const std::string a = std::to_string(row % 4);
      ASSERT_EQ(completed[static_cast<std::size_t>(row)].size(), 2u);
      const std::string& c = completed[static_cast<std::size_t>(row)][1];
      EXPECT_EQ(completed[static_cast<std::size_t>(row)][0], a) << "row " << row;
      if (row % 5 != 0) {
        EXPECT_EQ(c, a) << "row " << row;
        continue;
      }
      EXPECT_TRUE(c == "0" || c == "1" || c == "2" || c == "3") << "row " << row << ": " << c;
      if (c == a) ++right;
    }
    EXPECT_GE(right, 17);
  }
}

// k is 7 wherever it is present: its missing values are 7.  As a predictor
// of x it has no cut point (its only change of value, to the missing
// values after row 16 of 20, is too near the end) and is left out.
TEST(BriselContinuousColumns, ConstantColumn) {
  TempDir dir;
  dir.write("d.mas", "2 x:\n2 k:\n0 b: p, q .\n");
  std::string text;
  std::string expected;
  for (int i = 1; i <= 20; ++i) {
    const std::string b = i % 2 == 0 ? "q" : "p";
    text += std::to_string(i) + "," + (i % 5 == 0 ? "?" : "7") + "," + b + "\n";
    expected += std::to_string(i) + ",7," + (i % 2 == 0 ? "1" : "0") + "\n";
  }
  const std::string data = dir.write("d.all", text);
  for (int method = 1; method <= 4; ++method) {
    ChildResult r = brisel({data, std::to_string(method)});
    EXPECT_EQ(r.out, successOutput(method, 3, data + "Completed")) << "method " << method;
    EXPECT_EQ(r.status, 0) << "method " << method;
    EXPECT_EQ(readAll(data + "Completed"), expected) << "method " << method;
  }
}

// --- attributes of one value -------------------------------------------------------------

// a: x y ? x y x, k: u in every row, c: p q p ? q p.  k carries nothing: it
// is left out of a's and c's classifiers and completed as 0.
//
// a is learned from the five rows that hold it.  Over the four rows that
// hold a and c the two match exactly, so the filter keeps c: description
// length 4 + log2(4)/2 = 5 bits for a alone against 0 + 3 * log2(4)/2 = 3
// given c; Bayesian score ln(1! 2! 2! / 5!) = -3.40 alone against
// 2 ln(1! 2! / 3!) = -2.20 given c.  Naive Bayes, prior weight 2: P(x) = 4/7, P(y) = 3/7,
// P(p | x) = (2 + 1/2) / (2 + 1) = 5/6, P(p | y) = 1/6; row 3 (c = p):
// p0 = 20 / (20 + 3) = 0.87 > 0.622, so x.  c the same way round: row 4
// (a = x) gets p.
//
// The decision tree of a splits on c (the only candidate, two values of two
// rows each); row 4, without c, goes down both branches with half its
// weight, and its class x joins the two x rows of branch p: that leaf holds
// x alone, so row 3 gets x whatever the draw.  c's tree alike: row 4 gets p.
// The case file left by c's tree lists a and c, not k.
TEST(BriselOneValuedAttributes, LeftOutAndCompletedByHand) {
  TempDir dir;
  dir.write("k.mas", "0 a: x, y .\n0 k: u .\n0 c: p, q .\n");
  const std::string data =
      dir.write("k.all", "x,u,p\ny,u,q\n?,u,p\nx,u,?\ny,u,q\nx,u,p\n");
  for (int method = 1; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    ChildResult r = brisel({data, std::to_string(method)});
    EXPECT_EQ(r.out, successOutput(method, 3, data + "Completed"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readAll(data + "Completed"), "0,0,0\n1,0,1\n0,0,0\n0,0,0\n1,0,1\n0,0,0\n");
    if (method >= 3) {
      EXPECT_EQ(readAll(dir.file("k.ttt")), "0,0\n1,1\n?,0\n1,1\n0,0");
      EXPECT_EQ(readAll(dir.file("k.name")), "0, 1.\na: 0, 1.\n");
    }
  }
}

// As the class, an attribute of one value (ordinal k with missing cells,
// categorical z missing in every row: its one declared value is the only
// one it can take) is completed with that value, code 0; as an attribute it
// is left out.  With the constant continuous r (itself left out, and
// completed with its value) every test works on copies of the sample;
// without it, on the column codes.
TEST(BriselOneValuedAttributes, AsTheClassWithMissingCells) {
  for (bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "with a continuous column" : "categorical and ordinal only");
    TempDir dir;
    const std::string r5 = continuous ? ",5" : "";
    dir.write("d.mas", std::string("0 a: x, y .\n1 k: u .\n0 z: w .\n") +
                           (continuous ? "2 r:\n" : ""));
    const std::string data = dir.write(
        "d.all", "x,u,?" + r5 + "\ny,?,?" + r5 + "\nx,?,?" + r5 + "\ny,u,?" + r5 + "\n");
    const int attributes = continuous ? 4 : 3;
    for (int method = 1; method <= 4; ++method) {
      ChildResult r = brisel({data, std::to_string(method)});
      EXPECT_EQ(r.out, successOutput(method, attributes, data + "Completed")) << method;
      EXPECT_EQ(r.status, 0) << method;
      EXPECT_EQ(readAll(data + "Completed"),
                "0,0,0" + r5 + "\n1,0,0" + r5 + "\n0,0,0" + r5 + "\n1,0,0" + r5 + "\n")
          << method;
    }
  }
}

// --- what holds for every method ---------------------------------------------------------

// Categorical, ordinal and continuous attributes with missing values in
// each, values separated by commas, blanks and tabs (runs of them count as
// one separator).  Present values must come out as their codes (continuous
// ones exactly as written), missing categorical and ordinal values as one of
// their codes, missing continuous values as a real within the range of the
// present ones.
TEST(BriselCompletion, PresentValuesKeptAndMissingValuesFilled) {
  const std::vector<std::string> colours{"red", "green", "blue"};
  const std::vector<std::string> sizes{"small", "medium", "large"};
  const std::vector<std::string> weights{"0.1",   "2.75", "12.375", "1234.567", "-3.25",
                                         "7",     "0.5",  "99.125", "3.3",      "250"};
  const std::vector<std::string> labels{"no", "yes"};
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> row{colours[static_cast<std::size_t>(i % 3)],
                                 sizes[static_cast<std::size_t>((i / 2) % 3)],
                                 weights[static_cast<std::size_t>((i * 7) % 10)],
                                 labels[static_cast<std::size_t>((i % 3 == 0) ? 1 : (i / 5) % 2)]};
    // A missing value in every column, one row in four.
    if (i % 4 == 1) row[static_cast<std::size_t>((i / 4) % 4)] = "?";
    rows.push_back(row);
  }
  std::string text;
  const char* const joins[] = {",", ", ", "\t", " ,\t"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t c = 0; c < 4; ++c) text += (c > 0 ? joins[(i + c) % 4] : "") + rows[i][c];
    text += "\n";
  }

  TempDir dir;
  dir.write("d.mas",
            "0 colour: red, green, blue .\n1 size: small, medium, large .\n2 weight:\n"
            "0 label: no, yes .\n");
  const std::string data = dir.write("d.all", text);
  auto codeOf = [](const std::vector<std::string>& names, const std::string& value) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == value) return std::to_string(k);
    return std::string("none");
  };
  const std::vector<std::string>* domains[] = {&colours, &sizes, nullptr, &labels};

  for (int method = 1; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    ChildResult r = brisel({data, std::to_string(method)});
    ASSERT_EQ(r.out, successOutput(method, 4, data + "Completed"));
    ASSERT_EQ(r.status, 0);
    auto completed = linesOf(readAll(data + "Completed"));
    ASSERT_EQ(completed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(completed[i].size(), 4u) << "row " << i;
      for (std::size_t c = 0; c < 4; ++c) {
        const std::string& in = rows[i][c];
        const std::string& out = completed[i][c];
        if (in != "?") {
          EXPECT_EQ(out, domains[c] ? codeOf(*domains[c], in) : in) << "row " << i << " col " << c;
        } else if (domains[c] != nullptr) {
          EXPECT_TRUE(out == "0" || out == "1" || (out == "2" && domains[c]->size() == 3))
              << "row " << i << " col " << c << ": " << out;
        } else {
          float v = std::strtof(out.c_str(), nullptr);
          EXPECT_GE(v, -3.25f) << "row " << i << ": " << out;
          EXPECT_LE(v, 1234.567f) << "row " << i << ": " << out;
        }
      }
    }
  }
}

// A data set without missing values: every attribute is still processed and
// the file holds the stored values: codes, and reals as written (not
// rounded to six digits, not truncated).  Two commas in a row separate once.
TEST(BriselCompletion, CompleteDataSetIsWrittenAsStored) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n1 b: lo, mid, hi .\n2 c:\n");
  const std::string data = dir.write("d.all",
                                     "x,lo,1.5\n"
                                     "y,,hi,1234.567\n"
                                     "x mid\t0.25\n"
                                     "y,hi,-7\n"
                                     "x,lo,0.1\n");
  ChildResult r = brisel({data, "1"});
  EXPECT_EQ(r.out, successOutput(1, 3, data + "Completed"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readAll(data + "Completed"), "0,0,1.5\n1,2,1234.567\n0,1,0.25\n1,2,-7\n0,0,0.1\n");
}

// --- failures and the completed-sample file --------------------------------------------------

// Every failure ends with status 1 and leaves no completed-sample file, and
// an earlier one untouched, and no other file behind.
TEST(BriselFailures, MessagesAndTheCompletedFile) {
  TempDir dir;
  const std::string earlier = "earlier results\n";
  struct Case {
    std::string what;
    std::string metadata;  // empty: no metadata file
    std::string data;
    std::string out;       // after the method's line
  };
  const std::string missing = dir.file("missing/d.all");
  const std::string d = dir.file("d.all");
  const Case cases[] = {
      // Messages that begin without a line feed start on a line of their own.
      {"no metadata file", "", "x\n",
       "\nError, file " + dir.file("d.mas") + " does not exist\n"},
      {"a value outside the domain", "0 a: x, y .\n", "x\nz\n",
       "\nError in att a. Value z has not been refered in its domain. File " + d + ", line 2.\n"},
      {"an attribute without any value", "0 a: x, y .\n0 b: p, q .\n", "x,?\ny,?\nx,?\n",
       "\nError in Brisel::Brisel, attribute 2 (b) has no present value, so its missing "
       "values cannot be imputed\n"},
      {"a continuous attribute without any value", "2 x:\n0 b: p, q .\n2 z:\n",
       "1,p,?\n2,q,?\n3,?,?\n",
       "\nError in Brisel::Brisel, attribute 3 (z) has no present value, so its missing "
       "values cannot be imputed\n"},
  };
  for (const Case& c : cases) {
    unlink(dir.file("d.mas").c_str());
    if (!c.metadata.empty()) dir.write("d.mas", c.metadata);
    dir.write("d.all", c.data);
    dir.write("d.allCompleted", earlier);
    const std::set<std::string> before = entriesOf(dir.path());
    ChildResult r = brisel({d, "1"});
    EXPECT_EQ(r.out, kMethodLines[0] + c.out) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(readAll(d + "Completed"), earlier) << c.what;
    EXPECT_EQ(entriesOf(dir.path()), before) << c.what;

    unlink((d + "Completed").c_str());
    r = brisel({d, "1"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(entriesOf(dir.path()).count("d.allCompleted"), 0u) << c.what;
  }

  // A data file that is not there is reported first, also where its
  // completed-sample file could not be created; then a completed-sample
  // file that cannot be created, before the data are read.
  ChildResult r = brisel({missing, "1"});
  EXPECT_EQ(r.out,
            std::string(kMethodLines[0]) + "\nError, data file " + missing + " does not exist\n");
  EXPECT_EQ(r.status, 1);

  dir.write("d.mas", "0 a: x, y .\n");
  dir.write("d.all", "x\ny\n");
  unlink((d + "Completed").c_str());
  ASSERT_EQ(mkdir((d + "Completed").c_str(), 0755), 0);
  r = brisel({d, "1"});
  EXPECT_EQ(r.out, kMethodLines[0] + std::string("\nFile \"") + d +
                       "Completed\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);
}

// Names of any length: a completed-sample name that fits in a directory
// entry (255 bytes) is written, even when a temporary name beside it built
// from it would not fit; a longer one cannot be created.
TEST(BriselFailures, LongNames) {
  TempDir dir;
  const std::string fits(240, 'w');  // 240 + ".allCompleted" = 253 bytes
  dir.write(fits + ".mas", "0 a: x, y .\n");
  const std::string data = dir.write(fits + ".all", "x\n?\ny\n");
  ChildResult r = brisel({data, "1"});
  EXPECT_EQ(r.out, successOutput(1, 1, data + "Completed"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{fits + ".mas", fits + ".all",
                                                          fits + ".allCompleted"}));

  const std::string tooLong(243, 'w');  // 256 bytes
  dir.write(tooLong + ".mas", "0 a: x, y .\n");
  const std::string other = dir.write(tooLong + ".all", "x\n");
  r = brisel({other, "1"});
  EXPECT_EQ(r.out, kMethodLines[0] + std::string("\nFile \"") + other +
                       "Completed\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);
}

// A successful run replaces an earlier file and leaves nothing else beside
// it (methods 3 and 4 add the decision tree's work files).
TEST(BriselFailures, SuccessReplacesTheEarlierFileOnly) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n0 b: p, q .\n");
  const std::string data = dir.write("d.all", "x,p\ny,q\nx,?\ny,q\n");
  dir.write("d.allCompleted", "earlier results, longer than the new ones\n");
  ChildResult r = brisel({data, "1"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(linesOf(readAll(data + "Completed")).size(), 4u);
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"d.all", "d.mas", "d.allCompleted"}));
  r = brisel({data, "3"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(entriesOf(dir.path()),
            (std::set<std::string>{"d.all", "d.mas", "d.allCompleted", "d.ttt", "d.name",
                                   "d.name.unpruned", "d.name.tree"}));
}

}  // namespace
