#include "models/tree/c45_learner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/files.h"
#include "foundation/textfile.h"
#include "support/child.h"

using Ondrel::_attribute_value;
using Ondrel::_tree_record;
using Ondrel::TreeLearner;
using OndrelTest::readAll;
using OndrelTest::runInChild;
using OndrelTest::TempDir;

namespace {

// A learner that has read the description text `names` and the case text
// `cases` from files t.name and t.ttt of the directory.
std::unique_ptr<TreeLearner> load(const TempDir& dir, const std::string& names,
                                  const std::string& cases) {
  auto learner = std::make_unique<TreeLearner>();
  learner->FileName = dir.write("t.name", names);
  learner->GetNames();
  learner->GetData(dir.write("t.ttt", cases));
  return learner;
}

// The names a text gives, one by one, with the delimiter after each.
std::vector<std::pair<std::string, int>> namesOf(const std::string& text) {
  TreeLearner learner;
  TreeLearner::NameSource in(text);
  std::vector<std::pair<std::string, int>> result;
  std::string name;
  while (learner.ReadName(in, name)) result.emplace_back(name, learner.Delimiter);
  return result;
}

std::string shortBytes(int v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string floatBytes(float f) {
  unsigned char b[4];
  std::memcpy(b, &f, 4);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// The dump of a leaf.
std::string leafBytes(int majority, float cases, float errors, std::vector<float> weights) {
  std::string s = shortBytes(0) + shortBytes(majority) + floatBytes(cases) + floatBytes(errors);
  for (float w : weights) s += floatBytes(w);
  return s;
}

const char* const kTwoAttributes = "0, 1.\nA: 0, 1, 2.\nB: continuous.\n";

}  // namespace

// --- reading names ----------------------------------------------------------------

TEST(TreeReader, NamesAndDelimiters) {
  using P = std::vector<std::pair<std::string, int>>;
  struct Case {
    const char* text;
    P names;
  };
  const Case cases[] = {
      {"1.5,abc.\n", {{"1.5", ','}, {"abc", '.'}}},
      {"  lead  and   runs  :x", {{"lead and runs", ':'}, {"x", 255}}},
      {"| a comment, all of it\nv1 | rest: skipped\nv2", {{"v1", '\n'}, {"v2", 255}}},
      {"a\\:b\\,c\\|d\\\\e", {{"a:b,c|d\\e", 255}}},
      {"x.y.z, p.:q", {{"x.y.z", ','}, {"p.:q", 255}}},
      {"e\\. f:", {{"e. f", ':'}}},
      {"\\ pad\\ :", {{" pad ", ':'}}},
      {"last.|c", {{"last", '.'}}},
      {"only | comment at the end", {{"only", 255}}},
      {"| nothing but a comment", {}},
      {":", {{"", ':'}}},
  };
  for (const Case& c : cases) EXPECT_EQ(namesOf(c.text), c.names) << c.text;
}

TEST(TreeReader, DescriptionFile) {
  TempDir dir;
  auto l = load(dir,
                "| classes\nno, yes.\nA: 0, 1, 2.\nB: continuous.\nC: ignore.\n"
                "D: discrete 4.\nE: x, y.\n",
                "");
  EXPECT_EQ(l->ClassName, (std::vector<std::string>{"no", "yes"}));
  EXPECT_EQ(l->MaxClass, 1);
  EXPECT_EQ(l->AttName, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(l->MaxAtt, 4);
  EXPECT_EQ(l->MaxAttVal, (std::vector<int>{3, 0, 0, 0, 2}));
  EXPECT_EQ(l->SpecialStatus, (std::vector<char>{0, 0, 1, 2, 0}));
  EXPECT_EQ(l->AttValName[0], (std::vector<std::string>{"", "0", "1", "2"}));
  EXPECT_EQ(l->AttValName[3][0], " 4");
  EXPECT_EQ(l->MaxDiscrVal, 4);
  EXPECT_EQ(l->MaxItem, -1);  // no case
}

TEST(TreeReader, Cases) {
  TempDir dir;
  auto l = load(dir, kTwoAttributes, "2,?,1\n0,1.5,0\n1,-999,1");
  ASSERT_EQ(l->MaxItem, 2);
  EXPECT_EQ(l->Item[0][0].code, 3);
  EXPECT_TRUE(std::isnan(l->Item[0][1].real));
  EXPECT_EQ(l->Item[0][2].code, 1);
  EXPECT_EQ(l->Item[1][0].code, 1);
  EXPECT_EQ(l->Item[1][1].real, 1.5f);
  EXPECT_EQ(l->Item[1][2].code, 0);
  // A real -999 is a value like any other; the last line has no line feed.
  EXPECT_EQ(l->Item[2][1].real, -999.0f);
  EXPECT_EQ(l->Item[2][2].code, 1);
  // Cases are delimited by names, not lines: five cases on one line.
  auto one = load(dir, "0, 1.\nA: 0, 1, 2.\n", "0,0,1,1,2,0,0,1,1,0");
  ASSERT_EQ(one->MaxItem, 4);
  const int values[] = {1, 2, 3, 1, 2};
  const int classes[] = {0, 1, 0, 1, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(one->Item[i][0].code, values[i]);
    EXPECT_EQ(one->Item[i][1].code, classes[i]);
  }
}

TEST(TreeReader, OneCharacterNamesOfManyValuedAttributes) {
  // Value names 0..19: "?" is still the missing value and "@" no value
  // (the characters after the digits are not indices).
  TempDir dir;
  std::string names = "0, 1.\nA: 0";
  for (int v = 1; v < 20; ++v) names += ", " + std::to_string(v);
  names += ".\n";
  auto l = load(dir, names, "?,1\n9,0\n19,1\n@,0");
  ASSERT_EQ(l->MaxItem, 3);
  EXPECT_EQ(l->Item[0][0].code, 0);
  EXPECT_EQ(l->Item[1][0].code, 10);
  EXPECT_EQ(l->Item[2][0].code, 20);
  EXPECT_EQ(l->Item[3][0].code, 0);
  EXPECT_EQ(l->messageCount, 1);
}

TEST(TreeReader, CellsOfCodesAreTakenAsTheirTextReads) {
  // Cells as the classifier makes them with the text it writes: a value's
  // code + 1 and 0 for "?", the class's code.  Taken only where the text
  // would read to the same cells without a message; then Item equals the
  // reading of the text.
  struct Case {
    const char* what;
    std::string names;
    std::vector<std::vector<int>> cells;
    std::string text;
    bool taken;
  };
  std::string many = "0, 1, 2.\nA: 0, 1, 2.\nB: 0";
  for (int v = 1; v < 12; ++v) many += ", " + std::to_string(v);
  many += ".\n";
  const std::vector<Case> cases = {
      {"codes, missing values, two digits", many,
       {{1, 12, 2}, {0, 11, 0}, {3, 0, 1}, {2, 1, 2}}, "0,11,2\n?,10,0\n2,?,1\n1,0,2", true},
      {"no case", many, {}, "", true},
      {"value past the names", many, {{4, 1, 0}}, "3,0,0", false},
      {"class past the names", many, {{1, 1, 3}}, "0,0,3", false},
      {"missing class (no cell)", many, {{1, 1, -1}}, "0,0,?", false},
      {"names that are not the codes", "a, b.\nA: x, y.\n", {{1, 0}}, "0,0", false},
      {"class names that are not the codes", "no, yes.\nA: 0, 1.\n", {{1, 0}}, "0,0", false},
      {"continuous attribute", "0, 1.\nA: continuous.\n", {{1, 0}}, "0,0", false},
      {"a line longer than the attributes", "0, 1.\nA: 0, 1.\n", {{1, 1, 0}}, "0,0,0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto read = load(dir, c.names, c.text);
    const std::size_t width = c.cells.empty() ? 3 : c.cells[0].size();
    std::unique_ptr<_attribute_value[]> cells(new _attribute_value[c.cells.size() * width + 1]);
    for (std::size_t r = 0; r < c.cells.size(); ++r)
      for (std::size_t a = 0; a < width; ++a) cells[r * width + a].code = c.cells[r][a];
    TreeLearner taken;
    taken.FileName = dir.file("t.name");
    taken.GetNames();
    ASSERT_EQ(taken.adoptCases(std::move(cells), c.cells.size(), width), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(read->messageCount, 0);
    ASSERT_EQ(taken.MaxItem, read->MaxItem);
    EXPECT_EQ(taken.Delimiter, read->Delimiter);
    for (int i = 0; i <= read->MaxItem; ++i)
      for (std::size_t a = 0; a < width; ++a)
        EXPECT_EQ(taken.Item[static_cast<std::size_t>(i)][a].code,
                  read->Item[static_cast<std::size_t>(i)][a].code)
            << "case " << i << ", cell " << a;
  }
}

TEST(TreeReader, BoundedAttributeGainsValues) {
  TempDir dir;
  auto l = load(dir, "a, b.\nD: discrete 2.\n", "x,a\ny,b\nx,b\n");
  EXPECT_EQ(l->MaxAttVal[0], 2);
  EXPECT_EQ(l->Item[0][0].code, 1);
  EXPECT_EQ(l->Item[1][0].code, 2);
  EXPECT_EQ(l->Item[2][0].code, 1);
}

TEST(TreeReader, CountedMessagesGoOn) {
  TempDir dir;
  auto r = runInChild([&] {
    auto l = load(dir, kTwoAttributes, "5,1.5,1\n1,1.5x,0\n1,2,7\n");
    std::printf("[%d %d %g %d]", l->Item[0][0].code, l->Item[2][2].code,
                static_cast<double>(l->Item[1][1].real), l->messageCount);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\nERROR:  case 1's value of '5' for attribute A is illegal\n"
            "\nERROR:  case 2's value of '1.5x' for attribute B is illegal\n"
            "\nERROR:  case 3's class of '7' is illegal\n"
            "[0 0 1.5 3]");
  auto names = runInChild([&] {
    load(dir, "0, 1.\nA, 0, 1.\nB: x.\n", "");
  });
  EXPECT_EQ(names.status, 0);
  EXPECT_EQ(names.out,
            "\nERROR:  colon expected after attribute name A\n"
            "\nERROR:  attribute B has only one value\n");
}

TEST(TreeReader, MessagesThatEndTheProcess) {
  TempDir dir;
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "9,1,0\n";
  std::string expected;
  for (int i = 1; i <= 11; ++i)
    expected += "\nERROR:  case " + std::to_string(i) + "'s value of '9' for attribute A is illegal\n";
  OndrelTest::expectExits({
      {"missing file",
       [&] {
         TreeLearner l;
         l.FileName = dir.file("none.name");
         l.GetNames();
       },
       "\nERROR:  cannot open file " + dir.file("none.name") + "\n"},
      {"eleventh message", [&] { load(dir, kTwoAttributes, eleven); },
       expected + "Error limit exceeded\n"},
      {"illegal bound", [&] { load(dir, "0, 1.\nD: discrete 1.\n", ""); },
       "** D: illegal number of discrete values\n"},
      {"too many values", [&] { load(dir, "0, 1.\nD: discrete 2.\n", "a,0\nb,0\nc,0\n"); },
       "\nToo many values for D (max 2)\n"},
  });
}

TEST(TreeReader, MessagesAreCountedPerLearner) {
  // Six counted messages in each of two learners: the limit is never reached.
  TempDir dir;
  std::string six;
  for (int i = 0; i < 6; ++i) six += "9,1,0\n";
  auto r = runInChild([&] {
    load(dir, kTwoAttributes, six);
    load(dir, kTwoAttributes, six);
    std::printf("done");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - 4), "done");
}

// --- growing ------------------------------------------------------------------

namespace {

// A learner over the attribute A (values 0, 1) with the given cases, grown
// in mode 1.
std::unique_ptr<TreeLearner> grown(const TempDir& dir, const std::string& names,
                                   const std::string& cases, int mode) {
  auto l = load(dir, names, cases);
  l->OneTree(mode);
  return l;
}

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

const char* const kOneBinary = "0, 1.\nA: 0, 1.\n";

}  // namespace

TEST(TreeGrowing, SmallNodesAreLeaves) {
  TempDir dir;
  // Pure.
  auto pure = grown(dir, kOneBinary, "0,1\n1,1\n0,1\n", 1);
  EXPECT_EQ(pure->Raw->kind, 0);
  EXPECT_EQ(pure->Raw->majorityClass, 1);
  EXPECT_EQ(pure->Raw->caseWeight, 3.0f);
  EXPECT_EQ(pure->Raw->errorWeight, 0.0f);
  // Fewer than four cases: a leaf of the class with two cases.
  auto few = grown(dir, kOneBinary, "0,1\n1,0\n0,1\n", 1);
  EXPECT_EQ(few->Raw->kind, 0);
  EXPECT_EQ(few->Raw->majorityClass, 1);
  EXPECT_EQ(few->Raw->errorWeight, 1.0f);
  // Equal class weights: the first class.
  auto tie = grown(dir, kOneBinary, "0,1\n1,0\n", 1);
  EXPECT_EQ(tie->Raw->majorityClass, 0);
  // No case at all.
  auto none = grown(dir, kOneBinary, "", 1);
  EXPECT_EQ(none->MaxItem, -1);
  EXPECT_EQ(none->Raw->kind, 0);
  EXPECT_EQ(none->Raw->caseWeight, 0.0f);
}

TEST(TreeGrowing, OneSplitWithItsDumpAndListing) {
  TempDir dir;
  // A = 0: six cases of class 0; A = 1: three of class 1 and one of class 0.
  const std::string cases = repeat("0,0\n", 6) + repeat("1,1\n", 3) + "1,0\n";
  auto l = grown(dir, kOneBinary, cases, 1);
  const _tree_record* t = l->Raw.get();
  ASSERT_EQ(t->kind, 1);
  EXPECT_EQ(t->testAttribute, 0);
  EXPECT_EQ(t->branchCount, 2);
  EXPECT_EQ(t->caseWeight, 10.0f);
  EXPECT_EQ(t->errorWeight, 1.0f);
  EXPECT_EQ(t->classWeights, (std::vector<float>{7, 3}));
  const _tree_record* left = t->children[1].get();
  const _tree_record* right = t->children[2].get();
  EXPECT_EQ(left->kind, 0);
  EXPECT_EQ(left->majorityClass, 0);
  EXPECT_EQ(right->kind, 0);
  EXPECT_EQ(right->majorityClass, 1);
  EXPECT_EQ(right->errorWeight, 1.0f);

  const std::string dump = "\n" + shortBytes(1) + shortBytes(0) + floatBytes(10) + floatBytes(1) +
                           floatBytes(7) + floatBytes(3) + shortBytes(0) + shortBytes(2) +
                           leafBytes(0, 6, 0, {6, 0}) + leafBytes(1, 4, 1, {1, 3});
  EXPECT_EQ(readAll(dir.file("t.name.unpruned")), dump);
  l->SaveTree(l->Pruned.get(), ".tree");
  EXPECT_EQ(readAll(dir.file("t.name.tree")), dump);

  auto r = runInChild([&] { l->PrintTree(l->Pruned.get()); });
  EXPECT_EQ(r.out, "Decision TreeC45:\n\nA = 0: 0 (6.0)\nA = 1: 1 (4.0/1.0)\n\n");
}

TEST(TreeGrowing, ThreeClassesWithAMissingValue) {
  TempDir dir;
  // B gives the class; A alternates.  The case without B (class 0) goes
  // down each branch with a third of its weight.
  std::string cases = "0,?,0\n";
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) cases += std::to_string(k % 2) + "," + std::to_string(v) + "," + std::to_string(v) + "\n";
  auto l = grown(dir, "0, 1, 2.\nA: 0, 1.\nB: 0, 1, 2.\n", cases, 1);
  const _tree_record* t = l->Raw.get();
  ASSERT_EQ(t->kind, 1);
  EXPECT_EQ(t->testAttribute, 1);
  EXPECT_EQ(t->branchCount, 3);
  EXPECT_EQ(t->classWeights, (std::vector<float>{4, 3, 3}));
  // The shared case comes first in each branch.
  const float share = 3.0f / 9.0f;
  const float branch = ((share + 1.0f) + 1.0f) + 1.0f;
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    const _tree_record* leaf = t->children[static_cast<std::size_t>(v)].get();
    EXPECT_EQ(leaf->kind, 0);
    EXPECT_EQ(leaf->majorityClass, v - 1);
    EXPECT_EQ(leaf->caseWeight, branch);
    std::vector<float> weights(3, 0.0f);
    weights[0] = share;
    weights[static_cast<std::size_t>(v - 1)] = v == 1 ? branch : 3.0f;
    EXPECT_EQ(leaf->classWeights, weights);
  }
}

TEST(TreeGrowing, SingleLeafDump) {
  TempDir dir;
  auto l = grown(dir, kOneBinary, "0,0\n1,0\n0,0\n", 1);
  EXPECT_EQ(readAll(dir.file("t.name.unpruned")), "\n" + leafBytes(0, 3, 0, {3, 0}));
  auto r = runInChild([&] { l->PrintTree(l->Pruned.get()); });
  EXPECT_EQ(r.out, "Decision TreeC45:\n 0 (3.0)\n\n");
}

TEST(TreeGrowing, SplitThatGainsNothingCollapses) {
  TempDir dir;
  // Each value holds three cases of class 0 and one of class 1: the branches
  // err as much as the leaf, so the test becomes a leaf that keeps them.
  const std::string cases = repeat("0,0\n", 3) + "0,1\n" + repeat("1,0\n", 3) + "1,1\n";
  auto l = grown(dir, kOneBinary, cases, 1);
  EXPECT_EQ(l->Raw->kind, 0);
  EXPECT_EQ(l->Raw->children.size(), 3u);
  EXPECT_EQ(l->Raw->errorWeight, 2.0f);
  // The copy and the dump hold a plain leaf.
  EXPECT_TRUE(l->Pruned->children.empty());
  EXPECT_EQ(readAll(dir.file("t.name.unpruned")), "\n" + leafBytes(0, 8, 2, {6, 2}));
}

TEST(TreeGrowing, ValueWithTooFewCasesGivesNoGain) {
  TempDir dir;
  // A splits without error, but one of its values has a single case: a
  // split would have been kept, so the leaf shows that A was never chosen.
  auto l = grown(dir, kOneBinary, "0,0\n0,0\n0,0\n0,0\n1,1\n", 1);
  EXPECT_EQ(l->Raw->kind, 0);
  EXPECT_TRUE(l->Raw->children.empty());
}

TEST(TreeGrowing, MissingValuesShareTheirWeight) {
  TempDir dir;
  // Four cases per value, pure, and two cases without a value of A.
  const std::string cases = repeat("0,0\n", 4) + repeat("1,1\n", 4) + "?,0\n?,1\n";
  auto l = grown(dir, kOneBinary, cases, 1);
  const _tree_record* t = l->Raw.get();
  ASSERT_EQ(t->kind, 1);
  EXPECT_EQ(t->caseWeight, 10.0f);
  EXPECT_EQ(t->majorityClass, 0);
  EXPECT_EQ(t->children[1]->caseWeight, 5.0f);
  EXPECT_EQ(t->children[1]->classWeights, (std::vector<float>{4.5f, 0.5f}));
  EXPECT_EQ(t->children[2]->classWeights, (std::vector<float>{0.5f, 4.5f}));
  auto r = runInChild([&] { l->PrintTree(t); });
  EXPECT_EQ(r.out, "Decision TreeC45:\n\nA = 0: 0 (5.0/0.5)\nA = 1: 1 (5.0/0.5)\n\n");
}

TEST(TreeGrowing, ContinuousCutsByMode) {
  TempDir dir;
  // Ten values 1..10, three of class 0 then seven of class 1: the best cut
  // lies after the third case, the middle one after the fifth.
  std::string cases;
  for (int v = 1; v <= 10; ++v) cases += std::to_string(v) + (v <= 3 ? ",0\n" : ",1\n");
  const std::string names = "0, 1.\nX: continuous.\n";
  struct Case {
    int mode;
    int kind;
    float threshold;
  };
  const Case table[] = {{-5, 2, 3}, {-4, 2, 3}, {-3, 2, 3}, {-2, 2, 3}, {-1, 2, 5},
                        {0, 2, 5},  {1, 0, 0},  {7, 0, 0},  {-6, 0, 0}};
  for (const Case& c : table) {
    auto l = grown(dir, names, cases, c.mode);
    EXPECT_EQ(l->Raw->kind, c.kind) << c.mode;
    if (c.kind == 2) {
      EXPECT_EQ(l->Raw->threshold, c.threshold) << c.mode;
      EXPECT_EQ(l->Raw->thresholdLow, c.threshold) << c.mode;
      EXPECT_EQ(l->Raw->thresholdHigh, c.threshold) << c.mode;
    }
  }
}

TEST(TreeGrowing, NoCutBetweenEqualValues) {
  TempDir dir;
  // 1.0, 1.0, 2.0, 2.0, 3.0, 3.0: the cuts lie at 1.5 and 2.5 only; the
  // first separates the classes, and the threshold is the value below it.
  auto l = grown(dir, "0, 1.\nX: continuous.\n", "2,1\n1,0\n3,1\n1,0\n3,1\n2,1\n", -4);
  ASSERT_EQ(l->Raw->kind, 2);
  EXPECT_EQ(l->Raw->threshold, 1.0f);
  auto r = runInChild([&] { l->PrintTree(l->Raw.get()); });
  EXPECT_EQ(r.out, "Decision TreeC45:\n\nX <= 1 : 0 (2.0)\nX > 1 : 1 (4.0)\n\n");
  const std::string dump = "\n" + shortBytes(2) + shortBytes(1) + floatBytes(6) + floatBytes(0) +
                           floatBytes(2) + floatBytes(4) + shortBytes(0) + shortBytes(2) +
                           floatBytes(1) + floatBytes(1) + floatBytes(1) +
                           leafBytes(0, 2, 0, {2, 0}) + leafBytes(1, 4, 0, {0, 4});
  EXPECT_EQ(readAll(dir.file("t.name.unpruned")), dump);
}

// Random cases over every kind of attribute (an ignored one and a continuous
// one between discrete ones, a bounded one), with missing values, so that
// fractional weights are summed in many orders.
std::string mixedCases(int count, unsigned seed) {
  std::srand(seed);
  const char* const bounded[] = {"p", "q", "r", "s", "t"};
  const char* const classes[] = {"a", "b", "c"};
  auto missing = [] { return std::rand() % 12 == 0; };
  std::string text;
  for (int k = 0; k < count; ++k) {
    const int c = std::rand() % 3;
    const int a = std::rand() % 3 == 0 ? c : std::rand() % 3;
    const int b = std::rand() % 2 == 0 ? c : std::rand() % 4;
    const char* const bs[] = {"x", "y", "z", "w"};
    text += missing() ? "?" : std::to_string(a);
    text += ",junk,";
    text += missing() ? "?" : bs[b];
    text += ",";
    text += missing() ? "?" : std::to_string((std::rand() % 50) / 4.0 + c);
    text += ",";
    text += missing() ? "?" : bounded[std::rand() % 5];
    text += ",";
    text += missing() ? "?" : std::to_string((std::rand() % 4 == 0 ? c : std::rand()) % 2);
    text += ",";
    text += classes[c];
    text += "\n";
  }
  return text;
}

const char* const kMixedNames =
    "a, b, c.\nA: 0, 1, 2.\nI: ignore.\nB: x, y, z, w.\nX: continuous.\nD: discrete 5.\n"
    "E: 0, 1.\n";

// 37 discrete attributes of 2 to 5 values (more than two vectors of
// sixteen), two of them tied to the class, with missing values.
std::pair<std::string, std::string> wideProblem(int count, unsigned seed) {
  std::srand(seed);
  const int attributes = 37;
  std::string names = "n, y.\n";
  for (int a = 0; a < attributes; ++a) {
    names += "a" + std::to_string(a) + ": 0";
    for (int v = 1; v < 2 + a % 4; ++v) names += ", " + std::to_string(v);
    names += ".\n";
  }
  std::string cases;
  for (int k = 0; k < count; ++k) {
    const int c = std::rand() % 2;
    for (int a = 0; a < attributes; ++a) {
      const int values = 2 + a % 4;
      if (std::rand() % 15 == 0)
        cases += "?";
      else
        cases += std::to_string(a % 17 == 3 && std::rand() % 3 != 0 ? c % values : std::rand() % values);
      cases += ",";
    }
    cases += c == 0 ? "n\n" : "y\n";
  }
  return {names, cases};
}

TEST(TreeGrowing, FastCountingGrowsThePlainTree) {
  // Each way of counting and measuring that growing may take is set against
  // the plain steps (counting attribute by attribute, every logarithm taken
  // where it is used): the dumps, byte for byte.
  const auto wide = wideProblem(2500, 9);
  const std::vector<std::pair<std::string, std::string>> problems = {
      {kMixedNames, mixedCases(3000, 5)}, wide};
  for (const auto& [names, cases] : problems) {
    for (int mode : {1, 0, -4, -2}) {
      SCOPED_TRACE(names.substr(0, 10) + ", mode " + std::to_string(mode));
      TempDir dir;
      auto plain = load(dir, names, cases);
      plain->strideCounting = false;
      plain->shareLogs = false;
      plain->OneTree(mode);
      const std::string expected = readAll(dir.file("t.name.unpruned"));
      ASSERT_NE(plain->Raw->kind, 0);
      // Through one stepping pointer, then (where the processor has them)
      // with vector instructions.
      for (bool vectors : {false, true}) {
        SCOPED_TRACE(vectors);
        auto fast = load(dir, names, cases);
        fast->vectorSteps = vectors;
        fast->OneTree(mode);
        EXPECT_EQ(readAll(dir.file("t.name.unpruned")), expected);
      }
    }
  }
}

// --- scores -------------------------------------------------------------------

TEST(TreeScores, DescentThroughTheTree) {
  TempDir dir;
  // A has three values; value 2 has no case, so its branch is an empty leaf
  // of the parent's class.  Six cases of class 0 under value 0, four of class
  // 1 under value 1.
  const std::string cases = repeat("0,0\n", 6) + repeat("1,1\n", 4);
  auto l = grown(dir, "0, 1.\nA: 0, 1, 2.\n", cases, 1);
  ASSERT_EQ(l->Pruned->kind, 1);
  EXPECT_EQ(l->Pruned->children[3]->caseWeight, 0.0f);
  struct Case {
    int code;
    std::vector<double> scores;
  };
  const Case table[] = {
      {1, {1, 0}}, {2, {0, 1}},
      {0, {0.6, 0.4}},  // missing: shares of the branches
      {9, {0.6, 0.4}},  // a value without a branch
      {3, {1, 0}},      // the empty branch gives its class the whole weight
  };
  for (const Case& c : table) {
    _attribute_value cells[2];
    cells[0].code = c.code;
    cells[1].code = 0;
    std::vector<double> s = l->getClassFrequencies(cells, l->Pruned.get());
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0], c.scores[0], 1e-6) << c.code;
    EXPECT_NEAR(s[1], c.scores[1], 1e-6) << c.code;
  }
}

TEST(TreeScores, MissingRealGoesBothWays) {
  TempDir dir;
  auto l = grown(dir, "0, 1.\nX: continuous.\n", "2,1\n1,0\n3,1\n1,0\n3,1\n2,1\n", -4);
  _attribute_value cells[2];
  cells[0].real = Ondrel::missingTreeReal();
  cells[1].code = 0;
  std::vector<double> s = l->getClassFrequencies(cells, l->Pruned.get());
  EXPECT_NEAR(s[0], 2.0 / 6, 1e-6);
  EXPECT_NEAR(s[1], 4.0 / 6, 1e-6);
  cells[0].real = 1.0f;  // not above the threshold
  s = l->getClassFrequencies(cells, l->Pruned.get());
  EXPECT_EQ(s, (std::vector<double>{1, 0}));
}

// --- listing and dumps of larger trees ------------------------------------------------

namespace {

std::unique_ptr<_tree_record> leafNode(int cls, float cases, float errors) {
  auto n = std::make_unique<_tree_record>();
  n->majorityClass = cls;
  n->caseWeight = cases;
  n->errorWeight = errors;
  n->classWeights = {cls == 0 ? cases - errors : errors, cls == 1 ? cases - errors : errors};
  return n;
}

std::unique_ptr<_tree_record> testNode(int attribute, std::unique_ptr<_tree_record> a,
                                       std::unique_ptr<_tree_record> b) {
  auto n = std::make_unique<_tree_record>();
  n->kind = 1;
  n->testAttribute = attribute;
  n->branchCount = 2;
  n->caseWeight = a->caseWeight + b->caseWeight;
  n->classWeights = {0, 0};
  n->children.resize(3);
  n->children[1] = std::move(a);
  n->children[2] = std::move(b);
  return n;
}

}  // namespace

TEST(TreeListing, WideSubtreesAreSetAside) {
  TreeLearner l;
  l.MaxClass = 1;
  l.ClassName = {"0", "1"};
  const std::string wide(70, 'W');
  l.AttName = {"A", wide};
  l.AttValName = {{"", "0", "1"}, {"", "0", "1"}};
  l.MaxAttVal = {2, 2};
  l.MaxAtt = 1;
  auto inner = testNode(1, leafNode(0, 2, 0), leafNode(1, 2, 0));
  auto root = testNode(0, std::move(inner), leafNode(0, 3, 0));
  auto r = runInChild([&] { l.PrintTree(root.get()); });
  EXPECT_EQ(r.out, "Decision TreeC45:\n\nA = 1: 0 (3.0)\nA = 0:[S1]\n\n\nSubtree [S1]\n\n" + wide +
                       " = 0: 0 (2.0)\n" + wide + " = 1: 1 (2.0)\n\n");
}

TEST(TreeDump, FieldsThatDoNotFitEndTheRun) {
  TempDir dir;
  TreeLearner l;
  l.MaxClass = 1;
  l.FileName = dir.file("t.name");
  auto root = testNode(40000, leafNode(0, 2, 0), leafNode(1, 2, 0));
  OndrelTest::expectExits({{"wide attribute", [&] { l.SaveTree(root.get(), ".tree"); },
                            "\nERROR:  the tree cannot be written to " + dir.file("t.name.tree") +
                                ": its tested attribute 40000 does not fit in two bytes\n"}});
  // Nothing was written.
  EXPECT_EQ(Ondrel::GetFileSize(dir.file("t.name.tree")), -1);
  root->testAttribute = 32767;
  l.SaveTree(root.get(), ".tree");
  EXPECT_EQ(readAll(dir.file("t.name.tree")).substr(1 + 20, 2), shortBytes(32767));
  // A dump that cannot be created.
  l.FileName = dir.file("no/t.name");
  OndrelTest::expectExits({{"cannot create", [&] { l.SaveTree(root.get(), ".tree"); },
                            "\nERROR:  cannot open file " + dir.file("no/t.name.tree") +
                                " for writing: its folder " + dir.file("no") +
                                " does not exist\n"}});
}

// --- sorting -------------------------------------------------------------------

namespace {

using Ondrel::detail::TreeSortCell;

// The sorting steps, plainly: pivot last, cells not above it to the front in
// order, the ones equal to it gathered downwards at the end of the front
// part, the part before them sorted, the pivot after the front part, the
// part after it sorted.
void plainSort(std::vector<TreeSortCell>& c, int first, int last) {
  if (first >= last) return;
  const float pivot = c[static_cast<std::size_t>(last)].value;
  int middle = first;
  for (int i = first; i < last; ++i)
    if (c[static_cast<std::size_t>(i)].value <= pivot) std::swap(c[static_cast<std::size_t>(middle++)], c[static_cast<std::size_t>(i)]);
  int high = middle - 1;
  for (int i = middle - 1; i >= first; --i)
    if (c[static_cast<std::size_t>(i)].value == pivot) std::swap(c[static_cast<std::size_t>(high--)], c[static_cast<std::size_t>(i)]);
  plainSort(c, first, high);
  std::swap(c[static_cast<std::size_t>(middle)], c[static_cast<std::size_t>(last)]);
  plainSort(c, middle + 1, last);
}

std::vector<int> orderOf(const std::vector<TreeSortCell>& c) {
  std::vector<int> order;
  for (const TreeSortCell& x : c) order.push_back(x.index);
  return order;
}

}  // namespace

TEST(TreeSort, EqualValuesTakeThePlainStepsOrder) {
  std::srand(7);
  std::vector<TreeSortCell> spare;
  // Shapes: few distinct values, distinct values, ascending with ties,
  // descending with ties, strictly descending, all equal.
  for (int shape = 0; shape < 6; ++shape) {
    for (int n : {1, 2, 9, 40, 300, 5000}) {
      std::vector<TreeSortCell> cells(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        float v = 0;
        switch (shape) {
          case 0: v = static_cast<float>(std::rand() % 7); break;
          case 1: v = static_cast<float>(i * 7919 % 10007) / 3.0f; break;
          case 2: v = static_cast<float>(i / 3); break;
          case 3: v = static_cast<float>(-(i / 3)); break;
          case 4: v = static_cast<float>(-i); break;
          default: v = 1.5f; break;
        }
        cells[static_cast<std::size_t>(i)] = {v, i};
      }
      std::vector<TreeSortCell> expected = cells;
      plainSort(expected, 0, n - 1);
      std::vector<TreeSortCell> fast = cells;
      Ondrel::detail::sortCasesByValue(fast.data(), n, spare);
      EXPECT_EQ(orderOf(fast), orderOf(expected)) << "shape " << shape << ", " << n << " cells";
      std::vector<TreeSortCell> any = cells;
      Ondrel::detail::sortCasesAnyOrder(any.data(), n, spare);
      for (int i = 0; i + 1 < n; ++i)
        ASSERT_LE(any[static_cast<std::size_t>(i)].value, any[static_cast<std::size_t>(i + 1)].value);
    }
  }
}
