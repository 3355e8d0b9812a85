#include "models/tree/c45.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/files.h"
#include "models/learner_fixture.h"
#include "support/child.h"

using Ondrel::C45;
using Ondrel::Container;
using Ondrel::DiscMode;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using Ondrel::Row;
using Ondrel::VerbosityClass;
using OndrelTest::continuousAttribute;
using OndrelTest::discreteAttribute;
using OndrelTest::readAll;
using OndrelTest::runInChild;
using OndrelTest::schemaOf;
using OndrelTest::TempDir;

namespace {

// A sample of the data file d.all in the directory.
MLSample<float>* sampleIn(const TempDir& dir, Ondrel::ListOfAttributes* schema,
                          const std::vector<std::vector<float>>& rows,
                          VerbosityClass verbosity = {}) {
  MLSample<float>* s = OndrelTest::sampleOf(schema, rows, verbosity);
  s->fileName = dir.file("d.all");
  return s;
}

std::string shortBytes(int v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string floatBytes(float f) {
  char b[4];
  std::memcpy(b, &f, 4);
  return std::string(b, 4);
}

std::string leafBytes(int majority, float cases, float errors, std::vector<float> weights) {
  std::string s = shortBytes(0) + shortBytes(majority) + floatBytes(cases) + floatBytes(errors);
  for (float w : weights) s += floatBytes(w);
  return s;
}

std::vector<double> scoresOf(C45& tree, std::vector<float> row) {
  Row<float> r(row);
  std::unique_ptr<double[]> s(tree.GetClassFrequencies(&r));
  return std::vector<double>(s.get(), s.get() + tree.getClassCount());
}

// A (x, y) and B (x, y) with the class C (no, yes) between them; B decides
// the class, A is noise.  With `inverted`, B = 0 gives yes.
MLSample<float>* middleClassSample(const TempDir& dir, bool inverted,
                                   VerbosityClass verbosity = {}) {
  auto* schema = schemaOf({discreteAttribute("A", {"x", "y"}), discreteAttribute("C", {"no", "yes"}),
                           discreteAttribute("B", {"x", "y"})});
  std::vector<std::vector<float>> rows;
  for (int b = 0; b < 2; ++b)
    for (int k = 0; k < 4; ++k)
      rows.push_back({static_cast<float>(k % 2), static_cast<float>(inverted ? 1 - b : b),
                      static_cast<float>(b)});
  return sampleIn(dir, schema, rows, verbosity);
}

}  // namespace

TEST(C45Files, CaseAndDescriptionFilesByMode) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  // A categorical, the class C in the middle, B continuous; one row without
  // a class value, which the files leave out.
  auto make = [&] {
    auto* schema = schemaOf({discreteAttribute("A", {"x", "y", "z"}),
                             discreteAttribute("C", {"no", "yes"}), continuousAttribute("B")});
    return sampleIn(dir, schema,
                    {{1, 1, 1.5f}, {0, 0, kMissingReal}, {2, 2, 3.25f}, {1, 0, 1234567.0f}});
  };
  std::unique_ptr<MLSample<float>> s(make());
  {
    C45 tree(s.get(), 1, nullptr, Ondrel::discNone, VerbosityClass(), &loss);
    EXPECT_FALSE(tree.isDiscrete());
    EXPECT_EQ(readAll(dir.file("d.ttt")), "1,1.5,1\n0,?,0\n1,1.23457e+06,0");
    EXPECT_EQ(readAll(dir.file("d.name")), "0, 1.\nA: 0, 1, 2.\nB: continuous.\n");
    // Three cases: a leaf of class 0, dumped twice.
    const std::string dump = "\n" + leafBytes(0, 3, 1, {2, 1});
    EXPECT_EQ(readAll(dir.file("d.name.unpruned")), dump);
    EXPECT_EQ(readAll(dir.file("d.name.tree")), dump);
  }
  // B discretised at 2: the discrete mode writes interval codes.
  Container<float, list> cuts(',');
  cuts.insertElement(2.0f);
  s->getListOfAttributes()->getAttribute(2)->SetIntervals(&cuts);
  {
    C45 tree(s.get(), 1, nullptr, VerbosityClass(), &loss);
    EXPECT_TRUE(tree.isDiscrete());
    EXPECT_EQ(readAll(dir.file("d.ttt")), "1,0,1\n0,?,0\n1,1,0");
    EXPECT_EQ(readAll(dir.file("d.name")), "0, 1.\nA: 0, 1, 2.\nB: 0, 1.\n");
  }
  // The other modes write the stored reals of a discretised attribute and
  // list it as continuous.
  {
    C45 tree(s.get(), 1, nullptr, Ondrel::discMDL, VerbosityClass(), &loss);
    EXPECT_EQ(readAll(dir.file("d.ttt")), "1,1.5,1\n0,?,0\n1,1.23457e+06,0");
    EXPECT_EQ(readAll(dir.file("d.name")), "0, 1.\nA: 0, 1, 2.\nB: continuous.\n");
  }
}

TEST(C45Files, RowsWithoutClassGiveNoCase) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  auto* schema = schemaOf({discreteAttribute("A", {"x", "y"}), discreteAttribute("C", {"no", "yes"})});
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, {{0, 2}, {1, 2}}));
  C45 tree(s.get(), 1, nullptr, VerbosityClass(), &loss);
  EXPECT_EQ(readAll(dir.file("d.ttt")), "");
  EXPECT_EQ(tree.learner().MaxItem, -1);
  EXPECT_EQ(scoresOf(tree, {1}), (std::vector<double>{1, 0}));
}

TEST(C45Files, UnselectedAttributesAreLeftOut) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  // A is unselected and says the opposite of B, which decides the class.
  auto* schema = schemaOf({discreteAttribute("A", {"x", "y"}), discreteAttribute("B", {"x", "y"}),
                           discreteAttribute("C", {"no", "yes"})});
  schema->getAttribute(0)->removeSelection();
  std::vector<std::vector<float>> rows;
  for (int k = 0; k < 8; ++k) rows.push_back({static_cast<float>(1 - k % 2), static_cast<float>(k % 2),
                                              static_cast<float>(k % 2)});
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, rows));
  C45 tree(s.get(), 2, nullptr, VerbosityClass(), &loss);
  EXPECT_EQ(readAll(dir.file("d.ttt")).substr(0, 8), "0,0\n1,1\n");
  EXPECT_EQ(readAll(dir.file("d.name")), "0, 1.\nB: 0, 1.\n");
  EXPECT_EQ(scoresOf(tree, {1, 0}), (std::vector<double>{1, 0}));
  EXPECT_EQ(scoresOf(tree, {0, 1}), (std::vector<double>{0, 1}));
}

TEST(C45Files, NamesWithSpecialCharactersReadBackAsWritten) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  const std::vector<std::string> names = {"a:b", "c, d", "e|f\\g", "h. i", "j.", "  k   l ",
                                          "plain name", "1.5"};
  auto* schema = new Ondrel::ListOfAttributes();
  for (const std::string& n : names) {
    Ondrel::Attribute a = discreteAttribute(n, {"x", "y"});
    schema->insertElement(&a);
  }
  Ondrel::Attribute c = discreteAttribute("class", {"no", "yes"});
  schema->insertElement(&c);
  std::vector<std::vector<float>> rows(4, std::vector<float>(names.size() + 1, 0));
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, rows));
  C45 tree(s.get(), static_cast<int>(names.size()), nullptr, VerbosityClass(), &loss);
  EXPECT_EQ(tree.learner().AttName, names);
  // Names without such characters are written as they are.
  const std::string text = readAll(dir.file("d.name"));
  EXPECT_NE(text.find("\nplain name: 0, 1.\n1.5: 0, 1.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\na\\:b: "), std::string::npos) << text;
}

TEST(C45Files, TreeIsTheTreeOfTheWrittenFiles) {
  // The classifier learns from the text it writes; a learner reading the
  // two files back must grow the same tree, in both kinds of mode.  Random
  // rows with missing values, so that fractional weights are summed.
  TempDir dir;
  LossFunction loss(false, 3, "d.all");
  std::srand(11);
  auto* schema = schemaOf({discreteAttribute("A", {"x", "y", "z"}), continuousAttribute("B"),
                           discreteAttribute("C", {"p", "q", "r"}),
                           discreteAttribute("D", {"u", "v", "w", "s"})});
  std::vector<std::vector<float>> rows;
  for (int k = 0; k < 600; ++k) {
    std::vector<float> r = {static_cast<float>(std::rand() % 3),
                            static_cast<float>(std::rand() % 1000) / 7.0f,
                            static_cast<float>(std::rand() % 3), static_cast<float>(std::rand() % 4)};
    for (int j : {0, 1, 3})
      if (std::rand() % 20 == 0) r[static_cast<std::size_t>(j)] = j == 1 ? kMissingReal : (j == 0 ? 3 : 4);
    if (std::rand() % 3 != 0) r[2] = r[0] == 3 ? 0 : r[0];
    rows.push_back(r);
  }
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, rows));
  Container<float, list> cuts(',');
  cuts.insertElement(70.0f);
  s->getListOfAttributes()->getAttribute(1)->SetIntervals(&cuts);
  // The discrete mode twice: with B's interval codes, then with B left out
  // (codes only).
  const int modes[] = {1, static_cast<int>(Ondrel::discNone), 1};
  for (int run = 0; run < 3; ++run) {
    const int mode = modes[run];
    SCOPED_TRACE(run);
    if (run == 2) s->getListOfAttributes()->getAttribute(1)->removeSelection();
    std::unique_ptr<C45> tree(mode == 1 ? new C45(s.get(), 2, nullptr, VerbosityClass(), &loss)
                                        : new C45(s.get(), 2, nullptr, Ondrel::discNone,
                                                  VerbosityClass(), &loss));
    ASSERT_NE(tree->learner().Pruned->kind, 0);
    EXPECT_EQ(tree->learner().casesAdopted(), mode == 1);
    Ondrel::TreeLearner again;
    again.FileName = dir.write("e.name", readAll(dir.file("d.name")));
    again.GetNames();
    again.GetData(dir.file("d.ttt"));
    again.TRIALS = 1;
    again.OneTree(mode);
    EXPECT_EQ(readAll(dir.file("e.name.unpruned")), readAll(dir.file("d.name.unpruned")));
    // The classifier keeps the grown tree itself, not its copy: the same
    // dump and listing.
    again.SaveTree(again.Pruned.get(), ".tree");
    EXPECT_EQ(readAll(dir.file("e.name.tree")), readAll(dir.file("d.name.tree")));
    auto listing = [](const Ondrel::TreeLearner& l) {
      return runInChild([&] { const_cast<Ondrel::TreeLearner&>(l).PrintTree(l.Pruned.get()); }).out;
    };
    EXPECT_EQ(listing(tree->learner()), listing(again));
  }
}

TEST(C45Files, CodesWrittenSixteenAtATimeAreThePlainText) {
  // Forty categorical attributes, the class among them, one unselected, one
  // of twelve values (two-digit codes), missing values: the case file and
  // the tree are those of the plain steps, byte for byte.
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  std::srand(31);
  auto* schema = new Ondrel::ListOfAttributes();
  for (int a = 0; a < 40; ++a) {
    Ondrel::Attribute attribute =
        a == 20 ? discreteAttribute("class", {"no", "yes"})
        : a == 7 ? discreteAttribute("x7", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
                 : discreteAttribute("x" + std::to_string(a), {"a", "b", "c"});
    schema->insertElement(&attribute);
  }
  schema->getAttribute(33)->removeSelection();
  std::vector<std::vector<float>> rows;
  for (int k = 0; k < 400; ++k) {
    std::vector<float> r(40);
    const int c = std::rand() % 2;
    for (int a = 0; a < 40; ++a) {
      const int values = a == 7 ? 12 : 3;
      r[static_cast<std::size_t>(a)] = static_cast<float>(
          std::rand() % 25 == 0 ? values : (a % 9 == 1 && std::rand() % 2 ? c : std::rand() % values));
    }
    r[20] = static_cast<float>(c);
    rows.push_back(r);
  }
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, rows));
  std::string text[2], dump[2];
  for (int vectors = 0; vectors < 2; ++vectors) {
    C45::vectorCaseFile = vectors == 1;
    C45 tree(s.get(), 20, nullptr, VerbosityClass(), &loss);
    // The cells of the written codes were taken as they are.
    EXPECT_TRUE(tree.learner().casesAdopted());
    text[vectors] = readAll(dir.file("d.ttt"));
    dump[vectors] = readAll(dir.file("d.name.unpruned"));
  }
  C45::vectorCaseFile = true;
  EXPECT_EQ(text[1], text[0]);
  EXPECT_EQ(dump[1], dump[0]);
  EXPECT_NE(text[0].find("?"), std::string::npos);
  EXPECT_NE(text[0].find("11,"), std::string::npos);
}

TEST(C45Scores, PlannedScoresAreThePlainScores) {
  // Rows coded by the plan made once give the scores of the plain coding,
  // bit for bit: categorical codes, interval codes of a discretised real,
  // missing values of both, the class in the middle.
  TempDir dir;
  LossFunction loss(false, 3, "d.all");
  std::srand(23);
  auto* schema = schemaOf({discreteAttribute("A", {"x", "y", "z"}), continuousAttribute("B"),
                           discreteAttribute("C", {"p", "q", "r"}),
                           discreteAttribute("D", {"u", "v", "w", "s"})});
  auto randomRow = [] {
    std::vector<float> r = {static_cast<float>(std::rand() % 4),
                            std::rand() % 15 == 0 ? kMissingReal
                                                  : static_cast<float>(std::rand() % 1000) / 7.0f,
                            static_cast<float>(std::rand() % 3), static_cast<float>(std::rand() % 5)};
    if (std::rand() % 3 != 0) r[2] = r[0] == 3 ? 0 : r[0];
    return r;
  };
  std::vector<std::vector<float>> rows;
  for (int k = 0; k < 800; ++k) rows.push_back(randomRow());
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, rows));
  Container<float, list> cuts(',');
  cuts.insertElement(40.0f);
  cuts.insertElement(90.0f);
  s->getListOfAttributes()->getAttribute(1)->SetIntervals(&cuts);
  C45 tree(s.get(), 2, nullptr, VerbosityClass(), &loss);
  ASSERT_NE(tree.learner().Pruned->kind, 0);
  for (int k = 0; k < 300; ++k) {
    std::vector<float> r = randomRow();
    r.erase(r.begin() + 2);
    tree.useScorePlan = true;
    const std::vector<double> planned = scoresOf(tree, r);
    tree.useScorePlan = false;
    EXPECT_EQ(planned, scoresOf(tree, r)) << "row " << k;
  }
}

TEST(C45Scores, ClassInTheMiddle) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<MLSample<float>> s(middleClassSample(dir, false));
  C45 tree(s.get(), 1, nullptr, VerbosityClass(), &loss);
  // The row without its class holds A then B.
  EXPECT_EQ(scoresOf(tree, {0, 1}), (std::vector<double>{0, 1}));
  EXPECT_EQ(scoresOf(tree, {1, 0}), (std::vector<double>{1, 0}));
  // Missing B: the shares of both branches.
  EXPECT_EQ(scoresOf(tree, {0, 2}), (std::vector<double>{0.5, 0.5}));
  const std::string dump = "\n" + shortBytes(1) + shortBytes(0) + floatBytes(8) + floatBytes(0) +
                           floatBytes(4) + floatBytes(4) + shortBytes(1) + shortBytes(2) +
                           leafBytes(0, 4, 0, {4, 0}) + leafBytes(1, 4, 0, {0, 4});
  EXPECT_EQ(readAll(dir.file("d.name.tree")), dump);
  EXPECT_EQ(readAll(dir.file("d.name.unpruned")), dump);
}

TEST(C45Scores, ContinuousRowsAreReadWithFourDecimals) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  // X cuts at 1.0 (values 1, 1, 2, 2, 3, 3; class 0 at 1).  A row's real is
  // written with four decimals before it is read, so 1.00001 is 1.0000.
  auto* schema = schemaOf({continuousAttribute("X"), discreteAttribute("C", {"no", "yes"})});
  std::unique_ptr<MLSample<float>> s(
      sampleIn(dir, schema, {{2, 1}, {1, 0}, {3, 1}, {1, 0}, {3, 1}, {2, 1}}));
  C45 tree(s.get(), 1, nullptr, Ondrel::discLPEPE, VerbosityClass(), &loss);
  EXPECT_EQ(tree.learner().Pruned->kind, 2);
  EXPECT_EQ(scoresOf(tree, {1.00001f}), (std::vector<double>{1, 0}));
  EXPECT_EQ(scoresOf(tree, {1.0001f}), (std::vector<double>{0, 1}));
  EXPECT_NEAR(scoresOf(tree, {kMissingReal})[0], 2.0 / 6, 1e-6);
}

TEST(C45Scores, TreesOneAfterTheOther) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<MLSample<float>> first(middleClassSample(dir, false));
  std::unique_ptr<MLSample<float>> second(middleClassSample(dir, true));
  C45 a(first.get(), 1, nullptr, VerbosityClass(), &loss);
  const std::string firstDump = readAll(dir.file("d.name.tree"));
  C45 b(second.get(), 1, nullptr, VerbosityClass(), &loss);
  // The second tree rewrote both dumps; each classifier keeps its own tree.
  EXPECT_NE(readAll(dir.file("d.name.tree")), firstDump);
  EXPECT_EQ(readAll(dir.file("d.name.unpruned")), readAll(dir.file("d.name.tree")));
  EXPECT_EQ(scoresOf(a, {0, 1}), (std::vector<double>{0, 1}));
  EXPECT_EQ(scoresOf(b, {0, 1}), (std::vector<double>{1, 0}));
}

TEST(C45Scores, MessagesAreCountedPerTree) {
  // A value code the description does not know is a counted message; six
  // in each of two trees do not reach the limit of ten.
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<MLSample<float>> s(middleClassSample(dir, false));
  auto r = runInChild([&] {
    for (int t = 0; t < 2; ++t) {
      C45 tree(s.get(), 1, nullptr, VerbosityClass(), &loss);
      for (int k = 0; k < 6; ++k) scoresOf(tree, {7, 1});
    }
    std::printf("done");
  });
  std::string expected;
  for (int k = 0; k < 12; ++k) expected += "\nERROR:  case 8's value of '7' for attribute A is illegal\n";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected + "done");
}

TEST(C45Listing, TreeUnderSwitchS) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  VerbosityClass v;
  v.structure = true;
  std::unique_ptr<MLSample<float>> s(middleClassSample(dir, false, v));
  auto r = runInChild([&] { C45 tree(s.get(), 1, nullptr, v, &loss); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Decision TreeC45:\n\nB = 0: 0 (4.0)\nB = 1: 1 (4.0)\n\n");
}

TEST(C45Failures, FilesThatCannotBeWritten) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<MLSample<float>> s(middleClassSample(dir, false));
  auto build = [&] { C45 tree(s.get(), 1, nullptr, VerbosityClass(), &loss); };
  auto message = [](const std::string& file, const std::string& cause) {
    return "\nFile \"" + file + "\" cannot be written: " + cause + ".\n";
  };
  // An earlier run left a description file; this one cannot rewrite it.
  build();
  ASSERT_EQ(unlink(dir.file("d.name").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("d.name").c_str(), 0755), 0);
  OndrelTest::expectExits({{"description file is a directory", build,
                            message(dir.file("d.name"), "it is a directory")}});
  rmdir(dir.file("d.name").c_str());
  ASSERT_EQ(chmod(dir.file("d.ttt").c_str(), 0444), 0);
  OndrelTest::expectExits(
      {{"case file is read-only", build, message(dir.file("d.ttt"), "it is read-only")}});
}

TEST(C45Failures, DiscreteModeNeedsDiscreteAttributes) {
  TempDir dir;
  LossFunction loss(false, 2, "d.all");
  auto* schema = schemaOf({continuousAttribute("X"), discreteAttribute("C", {"no", "yes"})});
  std::unique_ptr<MLSample<float>> s(sampleIn(dir, schema, {{1, 0}, {2, 1}}));
  EXPECT_THROW(C45(s.get(), 1, nullptr, VerbosityClass(), &loss), Ondrel::NonDiscrete);
}
