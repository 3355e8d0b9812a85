#include "experiments/selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/files.h"
#include "experiments/experiment_fixture.h"
#include "experiments/modes.h"
#include "models/classifier.h"
#include "support/child.h"

namespace {

using Ondrel::Container;
using Ondrel::list;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using Ondrel::Selection;
using Ondrel::SelMode;
using OndrelTest::codedAttribute;
using OndrelTest::ExitCase;
using OndrelTest::expectExits;
using OndrelTest::floats;
using OndrelTest::letters;
using OndrelTest::runInChild;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;
using OndrelTest::valuesOf;

// Columns a, b and the class: a is the class, b is independent of it.
MLSample<float>* determinedAndIndependent() {
  return sampleOf(schemaOf({codedAttribute("a", 2), codedAttribute("b", 2),
                            codedAttribute("class", 2)}),
                  {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}});
}

// The selection of a code on a sample, with the parameters given.
std::vector<int> selectionOf(MLSample<float>* sample, int classPosition, SelMode code,
                             std::vector<float> parameters = {},
                             Ondrel::AlgType algorithm = Ondrel::algKNN,
                             Ondrel::VerbosityClass verbosity = letters("a")) {
  auto* list = new Container<float, Ondrel::list>(',');
  for (float p : parameters) list->Ondrel::list<float>::insertElement(p);
  std::unique_ptr<Container<float, Ondrel::list>> owned(list);
  LossFunction loss(false, 2, "d.all");
  Selection selection(sample, classPosition, verbosity);
  std::unique_ptr<Container<int, Ondrel::list>> result(
      selection.getSelection(code, algorithm, &loss, list, "", nullptr));
  return valuesOf(result.get());
}

TEST(SelectionFilters, ClassAssociationKeepsTheAttributesThatLowerTheScore) {
  std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
  // a: H(class | a) = 0 below H(class) = 1; b: H(class | b) = 1, not below.
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selOneByOneEntropy), (std::vector<int>{2, 0}));
  // Bayesian scores with a prior weight of 0 are not numbers: nothing wins.
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selOneByOneBayes), (std::vector<int>{2}));
}

TEST(SelectionFilters, SwitchRWritesOneLinePerCandidateAndPass) {
  auto result = runInChild([] {
    std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
    selectionOf(sample.get(), 2, Ondrel::selOneByOneEntropy, {}, Ondrel::algKNN, letters("ar"));
  });
  EXPECT_EQ(result.out, "\nConditional: 0 , marginal: 1\nConditional: 1 , marginal: 1");
}

TEST(SelectionFilters, SecondPassJudgesEachAttributeGivenTheFirstChoice) {
  // class = a xor b, d = class: the first pass keeps d alone; given d, a
  // and b each leave no uncertainty (0 against H(class | a) = 1).
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("d", 2),
                codedAttribute("class", 2)}),
      {{0, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 0}}));
  auto result = runInChild([&] {
    std::vector<int> chosen =
        selectionOf(sample.get(), 3, Ondrel::selConditionalEntropy, {}, Ondrel::algKNN,
                    letters("ar"));
    std::cout << "\nchosen";
    for (int p : chosen) std::cout << " " << p;
  });
  EXPECT_EQ(result.out,
            "\nConditional: 1 , marginal: 1\nConditional: 1 , marginal: 1"
            "\nConditional: 0 , marginal: 1"
            "\nConditional: 0 , marginal: 1\nConditional: 0 , marginal: 1"
            "\nchosen 3 2 0 1");
}

TEST(SelectionFilters, PairsAddAttributesThatExplainEachOtherWithTheClass) {
  // class = a xor b, each pattern four times (16 rows).  Alone, a does not
  // lower the description length of the class (16 + 2 * 3 = 22 against
  // 16 + 2 * 1 = 18); given the class and b, a costs 0 + 2 * 7 = 14
  // against 16 + 2 * 1 = 18 alone.
  std::vector<std::vector<float>> rows;
  for (int copy = 0; copy < 4; ++copy)
    for (std::vector<float> r : {std::vector<float>{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}})
      rows.push_back(r);
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("class", 2)}),
      rows));
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selOneByOneMDL), (std::vector<int>{2}));
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selPairsMDL), (std::vector<int>{2, 0, 1}));
}

// A sample read from files in dir: the metadata, the positions and the rows.
MLSample<float>* readSample(const OndrelTest::TempDir& dir, const std::string& mas,
                            const std::string& pos, const std::string& rows) {
  dir.write("d.mas", mas);
  if (!pos.empty()) dir.write("d.pos", pos);
  dir.write("d.all", rows);
  return new MLSample<float>(dir.file("d.all"), Ondrel::VerbosityClass(), nullptr);
}

TEST(SelectionFilters, NeighbourRuleAddsANeighbourOfTheClass) {
  // Every attribute is independent of the class, so the filter alone keeps
  // none of them.
  const std::string mas = "0 x0: 0, 1 .\n0 c: 0, 1 .\n0 x2: 0, 1 .\n";
  const std::string rows = "0,0,0\n1,0,1\n0,1,1\n1,1,0\n";
  struct Case {
    std::string positions;
    std::vector<int> selection;
  };
  // The class in the middle: the left neighbour's distance is the
  // reference; a right neighbour farther away brings the left one in, a
  // nearer one comes in itself.
  for (const Case& c : {Case{"0\n1000\n3000\n", {1, 0}}, Case{"0\n1000\n1500\n", {1, 2}}}) {
    OndrelTest::TempDir dir;
    std::unique_ptr<MLSample<float>> sample(readSample(dir, mas, c.positions, rows));
    EXPECT_EQ(selectionOf(sample.get(), 1, Ondrel::selOneByOneMDLDistance), c.selection)
        << c.positions;
  }
  // The class first: its right neighbour comes in, the other stays out.
  const std::string first = "0 c: 0, 1 .\n0 x1: 0, 1 .\n0 x2: 0, 1 .\n";
  OndrelTest::TempDir dir;
  std::unique_ptr<MLSample<float>> sample(readSample(dir, first, "0\n10\n20\n", rows));
  EXPECT_EQ(selectionOf(sample.get(), 0, Ondrel::selOneByOneBayesDistance, {0, 1}),
            (std::vector<int>{0, 1}));
}

// Files of a sample whose attributes copy a hidden value more or less
// often (the more, the further right they lie), with missing values and
// physical positions.
void writeFollowers(const OndrelTest::TempDir& dir, const std::vector<int>& values, int rows) {
  std::string mas, pos, data;
  for (std::size_t k = 0; k < values.size(); k++) {
    mas += "0 x" + std::to_string(k) + ":";
    for (int v = 0; v < values[k]; v++) mas += (v == 0 ? " " : ", ") + std::to_string(v);
    mas += " .\n";
    pos += std::to_string(1000 + 40000 * static_cast<int>(k) + std::rand() % 30000) + "\n";
  }
  for (int r = 0; r < rows; r++) {
    const int hidden = std::rand() % 3;
    for (std::size_t k = 0; k < values.size(); k++) {
      const int v = values[k];
      const int draw = std::rand() % 100;
      std::string text = draw < 7                              ? "?"
                         : draw < 20 + 8 * static_cast<int>(k) ? std::to_string(hidden % v)
                                                               : std::to_string(std::rand() % v);
      data += (k == 0 ? "" : ",") + text;
    }
    data += "\n";
  }
  dir.write("d.mas", mas);
  dir.write("d.pos", pos);
  dir.write("d.all", data);
}

TEST(SelectionFilters, CountingFromCodesSelectsAndPrintsAsTheTables) {
  // Every filter prints its scores (letter r) and then its choice, once
  // counting from the column codes and once from the tables of the copies.
  // The linkage scores need SNP attributes (3 values) throughout; an
  // attribute of 300 values is not counted from the codes (its pairs are
  // copied).
  std::srand(17);
  OndrelTest::TempDir mixedDir, snpDir;
  writeFollowers(mixedDir, {3, 3, 2, 3, 300, 3, 4, 3}, 120);
  writeFollowers(snpDir, {3, 3, 3, 3, 3, 3, 3}, 90);
  std::unique_ptr<MLSample<float>> mixed(
      new MLSample<float>(mixedDir.file("d.all"), Ondrel::VerbosityClass(), nullptr));
  std::unique_ptr<MLSample<float>> snp(
      new MLSample<float>(snpDir.file("d.all"), Ondrel::VerbosityClass(), nullptr));
  const std::vector<std::vector<float>> parameterSets{{}, {1, 1}, {4, 1}, {1, 0.5f}, {0, 2}};
  auto run = [&](MLSample<float>* sample, SelMode code, int classPosition, bool fromCodes) {
    return runInChild([&] {
      Ondrel::detail::setCountingFromCodes(fromCodes);
      for (const std::vector<float>& parameters : parameterSets) {
        try {
          std::vector<int> chosen = selectionOf(sample, classPosition, code, parameters,
                                                Ondrel::algKNN, letters("ar"));
          std::cout << "\nchosen";
          for (int p : chosen) std::cout << " " << p;
        } catch (const Ondrel::NonProb&) {
          // A prior over a second pass's large table adds up above one.
          std::cout << "\nrefused prior";
        }
      }
    });
  };
  for (SelMode code : {Ondrel::selOneByOneEntropy, Ondrel::selOneByOneMDL, Ondrel::selOneByOneBayes,
                       Ondrel::selOneByOneLDMDL, Ondrel::selOneByOneLDBayes,
                       Ondrel::selOneByOneMDLDistance, Ondrel::selOneByOneBayesDistance,
                       Ondrel::selConditionalEntropy, Ondrel::selConditionalMDL,
                       Ondrel::selConditionalBayes, Ondrel::selPairsMDL, Ondrel::selPairsBayes}) {
    const bool linkage = code == Ondrel::selOneByOneLDMDL || code == Ondrel::selOneByOneLDBayes;
    MLSample<float>* sample = linkage ? snp.get() : mixed.get();
    const int last = sample->getListOfAttributes()->GetSize() - 1;
    for (int classPosition : {0, 3, last}) {
      OndrelTest::ChildResult codes = run(sample, code, classPosition, true);
      OndrelTest::ChildResult tables = run(sample, code, classPosition, false);
      EXPECT_EQ(codes.out, tables.out) << code << " class " << classPosition;
      EXPECT_EQ(codes.status, 0) << code << " class " << classPosition;
      EXPECT_EQ(tables.status, 0) << code << " class " << classPosition;
    }
  }
}

TEST(SelectionClimbing, ForwardEntropyAddsTheCandidateOfLowestThreshold) {
  // Thresholds are minus H(class | list): with a 0, with b -1; b is added,
  // then a (0 given b) does not lower -1 and the search stops.
  std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selForwardEntropy), (std::vector<int>{2, 1}));
}

TEST(SelectionClimbing, WrapperAddsTheAttributeThatRemovesEveryError) {
  // a is the class, b is noise: with a the inner cross-validation makes no
  // error, and nothing can do better afterwards.
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), codedAttribute("b", 2), codedAttribute("class", 2)}),
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0, 1}}));
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selWrapperForward), (std::vector<int>{2, 0}));
}

TEST(SelectionClimbing, WindowOfEqualAccuracyKeepsEveryAttribute) {
  // Every attribute is a copy of the class: the half-radius window (x0 and
  // the class) is no more accurate than all of them.
  OndrelTest::TempDir dir;
  std::unique_ptr<MLSample<float>> sample(
      readSample(dir, "0 x0: 0, 1 .\n0 c: 0, 1 .\n0 x2: 0, 1 .\n", "0\n10000\n100000\n",
                 "0,0,0\n1,1,1\n0,0,0\n1,1,1\n0,0,0\n1,1,1\n0,0,0\n1,1,1\n"));
  EXPECT_EQ(selectionOf(sample.get(), 1, Ondrel::selTreeWrapper), (std::vector<int>{0, 1, 2}));
}

TEST(SelectionManual, UserListIsTruncated) {
  std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
  EXPECT_EQ(selectionOf(sample.get(), 2, Ondrel::selUserList, {1.9f, 0.2f, 2}),
            (std::vector<int>{1, 0, 2}));
}

TEST(SelectionManual, FileReadersGiveTheClassItsPositions) {
  OndrelTest::TempDir dir;
  std::string rows = dir.write("rows.txt", "1 2\n2\n0 1 2\n");
  std::string blocks = dir.write("blocks.txt", "1 2 3\n4 5\n");
  struct Case {
    Ondrel::SelSubmode submode;
    std::string file;
    int classPosition;
    std::vector<int> selection;
  };
  for (const Case& c : {
           Case{Ondrel::subRowsFrom0, rows, 0, {1, 2}},
           Case{Ondrel::subRowsFrom0, rows, 3, {3}},  // exactly as many lines as the class
           Case{Ondrel::subRowsFrom1, rows, 0, {0, 1}},
           Case{Ondrel::subRowsFrom1, rows, 1, {1}},
           Case{Ondrel::subBlocks, blocks, 3, {3, 4}},
           Case{Ondrel::subBlocks, blocks, 0, {0, 1, 2}},
           Case{Ondrel::subBlocks, blocks, 7, {7}},  // in no block
       }) {
    Ondrel::SelSubmodeClass file(c.submode, c.file);
    std::unique_ptr<Container<int, list>> result(
        c.submode == Ondrel::subRowsFrom0   ? file.rowSelection(c.classPosition, 8)
        : c.submode == Ondrel::subRowsFrom1 ? file.rowSelectionStartingAt1(c.classPosition, 8)
                                            : file.blockSelection(c.classPosition, 8));
    EXPECT_EQ(valuesOf(result.get()), c.selection) << c.submode << " " << c.classPosition;
  }
}

TEST(SelectionManual, SelectionFileThroughTheCode) {
  OndrelTest::TempDir dir;
  // Positions from 1 (submodes 1 and 3) and from 0 (submode 2).
  std::string from1 = dir.write("sel.txt", "1 2\n2\n3 1\n");
  std::string from0 = dir.write("sel0.txt", "1 2\n2\n2 1\n");
  std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
  LossFunction loss(false, 2, "d.all");
  Selection selection(sample.get(), 2, letters("a"));
  for (float submode : {1.0f, 2.0f, 3.0f, 4.0f}) {
    std::unique_ptr<Container<float, list>> parameters(floats({submode}));
    std::unique_ptr<Container<int, list>> result(
        selection.getSelection(Ondrel::selFromFile, Ondrel::algKNN, &loss, parameters.get(),
                               submode == 2 ? from0 : from1, nullptr));
    std::vector<int> expected = submode == 1   ? std::vector<int>{2, 0}
                                : submode == 2 ? std::vector<int>{2, 1}
                                : submode == 3 ? std::vector<int>{2, 0}
                                               : std::vector<int>{};
    if (submode == 4) {
      EXPECT_EQ(result, nullptr);
    } else {
      EXPECT_EQ(valuesOf(result.get()), expected) << submode;
    }
  }
}

const char* const kEmptySelectionName =
    "Error 2 in manual selection, the name of the selection file is empty (\"\"): -s=210 takes "
    "the mode and then the name of the file\n";

// The check before the first fold: a file that gives the class no line
// (submodes 1 and 2: line c + 1 for the class at position c) or no block
// (submode 3: no line holds c + 1) is refused with the file, the class and
// what is missing; a file that gives it one passes, whatever its other
// lines hold.
TEST(SelectionManual, FileThatLeavesTheClassWithoutItsLineOrBlockIsRefused) {
  OndrelTest::TempDir dir;
  std::string two = dir.write("two.txt", "2 3\n1 3\n");
  std::string blocks = dir.write("blocks.txt", "1\n2\n");
  std::string one = dir.write("one.txt", "3\n");
  std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
  Ondrel::ListOfAttributes* schema = sample->getListOfAttributes();
  auto check = [schema](float submode, const std::string& file, int classPosition) {
    return [=] {
      std::unique_ptr<Container<float, list>> parameters(floats({submode}));
      Selection::checkFileCoversClass(parameters.get(), file, classPosition, schema);
    };
  };
  const std::string rows = "line i + 1 lists the positions for the class attribute at position i\n";
  expectExits({
      {"from 1, the class after the last line", check(1, two, 2),
       "Error in SelSubmodeClass, file " + two +
           " has 2 lines and the class attribute at position 2 (class) needs line 3: " + rows},
      {"from 0 alike", check(2, two, 2),
       "Error in SelSubmodeClass, file " + two +
           " has 2 lines and the class attribute at position 2 (class) needs line 3: " + rows},
      {"one line", check(1, one, 1),
       "Error in SelSubmodeClass, file " + one +
           " has 1 line and the class attribute at position 1 (b) needs line 2: " + rows},
      {"no block holds the class", check(3, blocks, 2),
       "Error in SelSubmodeClass, file " + blocks +
           " has no block that holds the class attribute at position 2 (class): no line holds "
           "3, its position counted from 1 as in the blocks\n"},
      {"no name", check(1, "", 0), kEmptySelectionName},
  });
  for (auto passes : {check(1, two, 1), check(2, two, 0), check(3, blocks, 1), check(1, one, 0),
                      check(4, two, 2)}) {
    OndrelTest::ChildResult r = runInChild(passes);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(SelectionManual, RefusalsEndTheRun) {
  OndrelTest::TempDir dir;
  std::string rows = dir.write("rows.txt", "0 1\n1 2\n2\n");
  // A value that is no integer or beyond an int stops the reading of the
  // whole file, whatever line it stands on; a position given to the class
  // must name one of its three attributes, after the shift of the submode.
  std::string word = dir.write("word.txt", "1 2\n2 two\n3\n");
  std::string wide = dir.write("wide.txt", "1 2\n2\n3 4294967297\n");
  std::string least = dir.write("least.txt", "1 2\n-2147483648 1\n");
  std::string past = dir.write("past.txt", "0 3\n");
  std::string gap = dir.write("gap.txt", "1, 3\n");  // an empty value between , and blank
  std::string blocks = dir.write("blocks.txt", "1 2\n3 4\n");
  // A sign without digits, on a line that is not the class's.
  std::string minus = dir.write("minus.txt", "1 2\n-\n");
  std::string plus = dir.write("plus.txt", "0 1\n0 +\n");
  auto reader = [](Ondrel::SelSubmode submode, const std::string& file, int classPosition) {
    return [=] {
      Ondrel::SelSubmodeClass selection(submode, file);
      std::unique_ptr<Container<int, list>> result(
          submode == Ondrel::subRowsFrom0   ? selection.rowSelection(classPosition, 3)
          : submode == Ondrel::subRowsFrom1 ? selection.rowSelectionStartingAt1(classPosition, 3)
                                            : selection.blockSelection(classPosition, 3));
    };
  };
  auto refusal = [](const std::string& file, const std::string& rest) {
    return "Error in SelSubmodeClass, file " + file + ", " + rest + "\n";
  };
  auto run = [](SelMode code, std::vector<float> parameters, const std::string& file) {
    std::unique_ptr<MLSample<float>> sample(determinedAndIndependent());
    LossFunction loss(false, 2, "d.all");
    Selection selection(sample.get(), 2, letters("a"));
    std::unique_ptr<Container<float, list>> list;
    if (!parameters.empty()) {
      list.reset(new Container<float, Ondrel::list>(','));
      for (float p : parameters) list->Ondrel::list<float>::insertElement(p);
    }
    selection.getSelection(code, Ondrel::algKNN, &loss, list.get(), file, nullptr);
  };
  expectExits({
      {"user list without parameters", [&] { run(Ondrel::selUserList, {}, ""); },
       "Error 1 in manual selection"},
      {"selection file without a name", [&] { run(Ondrel::selFromFile, {1}, ""); },
       kEmptySelectionName},
      {"a class beyond the lines",
       [&] { Ondrel::SelSubmodeClass(Ondrel::subRowsFrom0, rows).rowSelection(4, 5); },
       "Error 2 in SelSubmodeClass::rowSelection, i=4 is greater than 3\nKernels: 0,1\n1,2\n2\n"},
      {"a word", reader(Ondrel::subRowsFrom1, word, 0),
       refusal(word, "line 2: \"two\" is not an integer")},
      {"beyond an int", reader(Ondrel::subRowsFrom0, wide, 0),
       refusal(wide, "line 3: \"4294967297\" is beyond the range of an integer")},
      {"the least int, counted from 1", reader(Ondrel::subRowsFrom1, least, 1),
       refusal(least, "line 2: \"-2147483648\" names no attribute; the data set has 3, numbered "
                      "from 1 to 3")},
      {"past the last attribute, counted from 0", reader(Ondrel::subRowsFrom0, past, 0),
       refusal(past, "line 1: \"3\" names no attribute; the data set has 3, numbered from 0 to "
                     "2")},
      {"an empty value, counted from 1", reader(Ondrel::subRowsFrom1, gap, 0),
       refusal(gap, "line 1: \"\" (an empty value) names no attribute; the data set has 3, "
                    "numbered from 1 to 3")},
      {"a lone minus, counted from 1", reader(Ondrel::subRowsFrom1, minus, 0),
       refusal(minus, "line 2: \"-\" is not an integer")},
      {"a lone minus, counted from 0", reader(Ondrel::subRowsFrom0, minus, 0),
       refusal(minus, "line 2: \"-\" is not an integer")},
      {"a lone plus, counted from 1", reader(Ondrel::subRowsFrom1, plus, 0),
       refusal(plus, "line 2: \"+\" is not an integer")},
      {"a lone plus, counted from 0", reader(Ondrel::subRowsFrom0, plus, 0),
       refusal(plus, "line 2: \"+\" is not an integer")},
      {"the class's block", reader(Ondrel::subBlocks, blocks, 2),
       refusal(blocks, "line 2: \"4\" names no attribute; the data set has 3, numbered from 1 to "
                       "3")},
      {"a reader without a file name",
       [] { Ondrel::SelSubmodeClass(Ondrel::subBlocks, "").blockSelection(0, 5); },
       "Error in SelSubmodeClass.rowSelection\n"},
      {"a wrapper of one attribute has no threshold",
       [&] { run(Ondrel::selOneByOneWrapper, {}, ""); }, "Error in Selection::getThreshold\n"},
      {"the structural risk has no measure",
       [&] { run(Ondrel::selForwardSRM, {}, ""); },
       "Error in getMeasure: mSRM not implemented yet\n"},
  });
}

}  // namespace
