// End-to-end runs of the comparison program: the built program is run as a
// user runs it, in a temporary directory, and its standard output, exit
// status and files are checked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "data/files.h"
#include "support/child.h"
#include "support/programs.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::readAll;
using OndrelTest::runInChild;
using OndrelTest::TempDir;

const std::string kProgram = std::string(ONDREL_BINARY_DIR) + "/pravik";

// The shipped examples: <source>/examples, two levels above this file's
// directory.
std::string examplesDir() {
  std::string file = __FILE__;
  for (int up = 0; up < 3; ++up) file = file.substr(0, file.rfind('/'));
  return file + "/examples";
}

// Runs the program with the arguments, from the directory `dir`.
ChildResult pravik(const std::string& dir, const std::vector<std::string>& args) {
  return runInChild([&] {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    _exit(127);
  });
}

// The five-row set: attribute A in {a, b}, class C in {y, n}, rows (a,y),
// (a,y), (b,y), (b,n), (b,n).
//
// Naive Bayes, worked by hand: a table with a prior keeps (s n + A) /
// (s (N + A)) per cell, s the cells of the table, A the prior weight, which
// is the number of classes (2) under the default estimator.  So P(y) =
// (2*3 + 2) / 14 = 4/7 and P(n) = 3/7; over the four cells of (A, C) the
// joint is (4 n + 2) / 28, giving P(a|y) = 10/16, P(b|y) = 6/16, P(a|n) =
// 2/12, P(b|n) = 10/12.  A row with a scores 4/7 * 10/16 against 3/7 * 2/12,
// normalised 5/6 and 1/6; a row with b 4/7 * 6/16 against 3/7 * 10/12,
// normalised 0.375 and 0.625.  On the training set: a -> y, b -> n, so
// (b,y) is the only error: accuracy 4/5, deviation sqrt((4 - 16/5) / 4).
void writeFiveRows(const TempDir& dir, const std::string& name = "d") {
  dir.write(name + ".mas", "0 A: a, b .\n0 C: y, n .\n");
  dir.write(name + ".all", "a,y\na,y\nb,y\nb,n\nb,n\n");
}

// --- results worked by hand ---------------------------------------------------

TEST(PravikResults, TrainingSetRunWritesEveryDecisionAndTheMeans) {
  TempDir dir;
  writeFiveRows(dir);
  const std::string rowA =
      "\t0.8333\t0.1667\n\t0.833333\t0.166667[0.83333333;\t 0.16666667]\t";
  const std::string rowB = "\t0.3750\t0.6250\n\t0.375\t0.625[0.37500000;\t 0.62500000]\t";
  ChildResult r = pravik(dir.path(), {"d.all", "-t=3", "-v=ai"});
  EXPECT_EQ(r.out, "\np(C=0)\tp(C=1)\tp(doubt)\t\n" + rowA + "\n0: 0 [0]" + rowA + "\n1: 0 [0]" +
                       rowB + "\n2: 1 [0]" + rowB + "\n3: 1 [1]" + rowB + "\n4: 1 [1]" +
                       "\n0.8\n\nTotal prueba medio: 0.8+-0.447214\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, HoldOutReadsTheTestFileBesideTheDataFileInItsDirectory) {
  TempDir dir;
  mkdir((dir.path() + "/set.v2").c_str(), 0755);
  writeFiveRows(dir, "set.v2/d");
  // Decided: a -> y, b -> n.  Hits: (a,y), (b,n); errors: (b,y), (a,n); the
  // row without a class is dropped.  Accuracy 2/4, deviation
  // sqrt((2 - 4/4) / 3).
  dir.write("set.v2/d.test", "a,y\nb,n\nb,y\na,n\na,?\n");
  ChildResult r = pravik(dir.path(), {"set.v2/d.all", "-t=2", "-v=atc"});
  EXPECT_EQ(r.out,
            "Decision: \t\t\tDeterministic"
            "\nLearning algorithm:\t\tNaive Bayes, MLE estimator"
            "\nTest mode:\t\t\tHoldout"
            "\nDiscretization algorithm:\tFayyad & Irani's MDL"
            "\nSelection algorithm:\t\tNo selection"
            "\nVerbosity values:\t\tAccuracy,Configuration,True/predicted values table,"
            "\nClass attribute: \t\tOnly the last attribute used as class"
            "\nset.v2/d.all\n"
            "\n0.5"
            "\t\t|\t0\t|\t1\t|\t2\t|\t\n"
            "_______________________________________________________________\n"
            "\t0\t|\t1\t|\t1\t|\t0\t|\t\n"
            "\t1\t|\t1\t|\t1\t|\t0\t|\t\n"
            "\n\n"
            "\n\nTotal prueba medio: 0.5+-0.57735\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, LossFileWithDoubtChargesTheDoubtsAndCountsThem) {
  TempDir dir;
  writeFiveRows(dir);
  // Doubt costs 0.2 and is decided when the two scores are closer than 0.5:
  // the rows with b (gap 0.25) are doubts, the rows with a (gap 2/3) are
  // decided y.  Loss 3 * 0.2, accuracy (5 - 0.6) / 5; the hits counted for
  // the deviation are the whole part of 4.4.
  dir.write("d.los", "0\n1\n0.2\n1\n0\n0.2\n0.5\n");
  ChildResult r = pravik(dir.path(), {"d.all", "-t=3", "-l=1", "-v=a"});
  EXPECT_EQ(r.out, "\n0.88\t3\n\n\nTotal prueba medio: 0.88+-0.447214\n");
  EXPECT_EQ(r.status, 0);
  // Without -l the file is not read: the plain training-set result.
  r = pravik(dir.path(), {"d.all", "-t=3", "-v=a"});
  EXPECT_EQ(r.out, "\n0.8\n\nTotal prueba medio: 0.8+-0.447214\n");
}

TEST(PravikResults, UserDefinedNetworkTakesItsParentsFromTheStructureFile) {
  struct Case {
    std::string structure;
    std::string out;
  };
  // With A's parent the class, the network is naive Bayes (4/5).  Without
  // it, A says nothing of the class: every row gets the prior 4/7 : 3/7 and
  // is decided y, 3 hits of 5, deviation sqrt((3 - 9/5) / 4).
  const std::vector<Case> cases = {
      {"0 1\n", "\n0.8\n\nTotal prueba medio: 0.8+-0.447214\n"},
      {"1\n", "\n0.6\n\nTotal prueba medio: 0.6+-0.547723\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFiveRows(dir);
    dir.write("d.mod", c.structure);
    for (const char* inference : {"0", "1"}) {
      ChildResult r = pravik(dir.path(), {"d.all", "-t=3", "-a=8", inference, "-v=a"});
      EXPECT_EQ(r.out, c.out) << c.structure << " inference " << inference;
      EXPECT_EQ(r.status, 0);
    }
  }
}

TEST(PravikResults, CompletedSampleFileHoldsTheSampleAsReadWithItsMissingCodes) {
  TempDir dir;
  dir.write("m.mas", "0 A: a, b, c .\n2 X:\n0 C: y, n .\n");
  dir.write("m.all", "a,1.5,y\n?,2,n\nc,?,?\nb,0.25,y\n");
  ChildResult r = pravik(dir.path(), {"m.all", "-t=3", "-a=7", "-d=0", "-v=m"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // Codes for the categorical values, reals as read, the missing codes 3
  // (three values), 3.40282e+38 (continuous) and 2 (two values).
  EXPECT_EQ(readAll(dir.file("m.allCompleted")), "0,1.5,0\n3,2,1\n2,3.40282e+38,2\n1,0.25,0\n");
}

TEST(PravikResults, EachClassOfTheRunSeesTheUserPositionsFollowedByItsOwnOnly) {
  TempDir dir;
  dir.write("e.mas", "0 A: a, b .\n0 B: a, b .\n0 C: y, n .\n");
  dir.write("e.all", "a,a,y\na,b,y\nb,a,y\nb,b,n\nb,b,n\n");
  ChildResult r = pravik(dir.path(), {"e.all", "-c=0", "-s=200", "1", "-t=3", "-v=S"});
  EXPECT_EQ(r.out, "1,0\n1,1\n1,2\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, ClosingMeansAreTheMeansOverTheClassAttributes) {
  TempDir dir;
  dir.write("e.mas", "0 A: a, b .\n0 B: a, b .\n0 C: y, n .\n");
  dir.write("e.all", "a,a,y\na,b,y\nb,a,y\nb,b,n\nb,b,n\nb,b,y\na,a,y\n");
  ChildResult r = pravik(dir.path(), {"e.all", "-c=0", "-t=3", "-v=a"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      r.out, m,
      std::regex("\n(\\S+)\n(\\S+)\n(\\S+)\n\nTotal prueba medio: (\\S+)\\+-(\\S+)\n")))
      << r.out;
  // Each class's accuracy is printed with six digits; the mean is taken over
  // the three in single precision, and written with six digits too.
  float sum = 0;
  for (int i = 1; i <= 3; ++i) sum += std::stof(m[i]);
  char mean[32];
  std::snprintf(mean, sizeof mean, "%g", static_cast<double>(sum / 3));
  EXPECT_NEAR(std::stod(m[4]), std::stod(mean), 2e-6);

  // With e in a cross-validation no test keeps a copy to complete, so every
  // distance is -1, and so is their mean.
  r = pravik(dir.path(), {"e.all", "-c=0", "-t=0", "-v=e"});
  EXPECT_EQ(r.out, "\n\nTotal Euclidean distance: -1\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, ContinuousClassStopsTheRunAfterTheClassesBeforeIt) {
  TempDir dir;
  // A and B hold one value only: every nearest row agrees, so each is
  // predicted without error; X cannot be a class.
  dir.write("k.mas", "0 A: a, b .\n0 B: a, b .\n2 X:\n");
  dir.write("k.all", "a,b,1\na,b,2\na,b,3\na,b,4\n");
  ChildResult r = pravik(dir.path(), {"k.all", "-c=0", "-t=0", "-a=7", "-d=0", "-v=a"});
  EXPECT_EQ(r.out,
            "\n1\n1\nError in ClassifierTest::ClassifierTest, attribute at position 2 is "
            "continuous  so cannot be used as a class\n");
  EXPECT_EQ(r.status, 1);
}

// 22 and 26 classes with a continuous attribute x: x is 1 for the first
// half of the classes and 2 for the other half; the first class of each
// half has three rows, every other class one.  The splitter's only
// candidate, the change from 1 to 2, is taken at the top call (1.5).  Naive
// Bayes with the prior weight k (the k classes): P(c) is (k n_c + k) /
// (k (N + k)), so 4 : 2 for a class of three rows against one of one row;
// over the 2k cells of (x, c), P(x | c) = (2k n + k) / (2k n_c + 2k), so
// 7/8 and 3/4 for the half of the class, 1/8 and 1/4 for the other half.
// x = 1 scores 4 * 7/8 for the first class, 2 * 3/4 for the others of its
// half and at most 4 * 1/8 for the rest: the three-row class of each half
// is decided, and 6 of the 2 (k/2 + 2) rows are right.
TEST(PravikResults, ManyClassesWithAContinuousAttribute) {
  struct Case {
    int classes;
    std::string out;
  };
  const Case cases[] = {
      {22, "\n0.230769\n\nTotal prueba medio: 0.230769+-0.429669\n"},  // 6/26
      {26, "\n0.2\n\nTotal prueba medio: 0.2+-0.406838\n"},            // 6/30
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string names;
    std::string rows;
    for (int k = 0; k < c.classes; ++k) {
      names += (k > 0 ? ", c" : "c") + std::to_string(k);
      const std::string row = (k < c.classes / 2 ? "1,c" : "2,c") + std::to_string(k) + "\n";
      rows += row;
      if (k == 0 || k == c.classes / 2) rows += row + row;
    }
    dir.write("m.mas", "2 x:\n0 C: " + names + " .\n");
    dir.write("m.all", rows);
    ChildResult r = pravik(dir.path(), {"m.all", "-t=3", "-v=a"});
    EXPECT_EQ(r.out, c.out) << c.classes << " classes";
    EXPECT_EQ(r.status, 0) << c.classes << " classes";
    r = pravik(dir.path(), {"m.all", "-t=3", "-v=D"});
    // Without an accuracy record no means are written; the last line of cut
    // points is ended at the end of the run.
    EXPECT_EQ(r.out, "\n Intervals att: 1: 1.5\n") << c.classes;
  }
}

// The tree writes its listing straight after the last line of cut points,
// which it leaves open: the end-of-run line feed given to an open cut-point
// line must not come between them.  x is 1 for class a and 2 for class b,
// six rows each: the one cut is 1.5 and the tree splits on its two
// intervals, six rows of one class in each.
TEST(PravikResults, TreeListingFollowsTheCutPointsAsBefore) {
  TempDir dir;
  dir.write("m.mas", "2 x:\n0 C: a, b .\n");
  std::string rows;
  for (int i = 0; i < 6; ++i) rows += "1,a\n2,b\n";
  dir.write("m.all", rows);
  const ChildResult r = pravik(dir.path(), {"m.all", "-a=4", "-t=3", "-d=1", "-v=Ds"});
  EXPECT_EQ(r.out,
            "\n Intervals att: 1: 1.5Decision TreeC45:\n\nx = 0: 0 (6.0)\nx = 1: 1 (6.0)\n\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, TestPartOfOneRowHasNoSpread) {
  // Twelve rows in ten folds: two folds of two rows, eight of one.  A
  // determines the class but for one odd row (b,y), which every training
  // part (at most one b,y among five b,n) decides n: the odd row alone is
  // missed, in whichever fold it falls.  Alone in its fold it scores 0 with
  // no spread, so the means are 9/10 and 0; in a fold of two it scores 1/2
  // with the deviation sqrt(1/1 - 2 (1/2)^2 / 1) = sqrt(1/2), so the means
  // are 9.5/10 and sqrt(1/2)/10.  The folds are the same whatever row is
  // odd (one order of the twelve rows, drawn first): moving the odd row
  // over the twelve places puts it eight times in a fold of one.
  TempDir dir;
  const std::string alone = "\n0.9\n\nTotal prueba medio: 0.9+-0\n";
  const std::string paired = "\n0.95\n\nTotal prueba medio: 0.95+-0.0707107\n";
  int alones = 0;
  for (int odd = 0; odd < 12; ++odd) {
    std::string rows;
    for (int i = 0; i < 12; ++i) rows += i == odd ? "b,y\n" : i % 2 == 0 ? "a,y\n" : "b,n\n";
    const std::string name = "o" + std::to_string(odd);
    dir.write(name + ".mas", "0 A: a, b .\n0 C: y, n .\n");
    dir.write(name + ".all", rows);
    ChildResult r = pravik(dir.path(), {name + ".all", "-t=1", "10", "-v=a"});
    EXPECT_TRUE(r.out == alone || r.out == paired) << odd << "\n" << r.out;
    EXPECT_EQ(r.status, 0) << odd;
    if (r.out == alone) ++alones;
  }
  EXPECT_EQ(alones, 8);
}

// Reals near the largest one: x is 1, -3e38, -3e38, 0, 0, -1e38, 0, -3e38,
// the class a for the negative values and b for the others.
//
// The tree that cuts for itself (-a=5 -d=0) cuts a node of seven rows, all
// known, at the middle position 2 of their sorted values (between the
// third and the fourth), every other node of four or more rows at its own
// middle, where two different values meet there; its bounded risk always
// beats a leaf with an error.  In leave-one-out:
//   - 1 or a 0 left out: the middle of -3e38 and -1e38 is -2e38, whose sum
//     -4e38 is beyond the largest real; the threshold is -3e38 (three rows
//     of a), the other side holds -1e38 (a) and three b, whose middle falls
//     between two 0s: a leaf of b, 3 to 1.  The row left out is a b, right.
//   - a -3e38 left out: the cut between -1e38 and 0 parts a from b; right.
//   - -1e38 left out: the cut between -3e38 and 0, threshold -3e38; -1e38
//     goes with the b rows, wrong.
// So 7 hits of 8: accuracy 0.875, deviation over the rows sqrt((7 - 49/8) /
// 7) = sqrt(0.125) = 0.353553 (pravik-early writes the variance 0.125).
// The protocols that draw their folds run to the end as well.
//
// Equal width (-d=1) over fifteen rows, 3e38 for a and -3e38 for b: m = 3,
// the difference 6e38 is beyond the largest real, the width 2e38 and the
// cuts -1e38 and 1e38.  The rows of a fall in interval 2, those of b in 0:
// naive Bayes on the training set makes no error.
TEST(PravikResults, RealsNearTheLargestOneAreCutBetweenTheirValues) {
  TempDir dir;
  dir.write("d.mas", "2 x:\n0 c: a, b .\n");
  dir.write("d.all", "1,b\n-3e38,a\n-3e38,a\n0,b\n0,b\n-1e38,a\n0,b\n-3e38,a\n");
  dir.write("list", "d.all\n");
  ChildResult r = pravik(dir.path(), {"d.all", "-a=5", "-d=0", "-t=0", "-v=a"});
  EXPECT_EQ(r.out, "\n0.875\n\nTotal prueba medio: 0.875+-0.353553\n");
  EXPECT_EQ(r.status, 0);
  r = OndrelTest::runProgram("pravik-early", dir.path(),
                             {"list", "-a=5", "-d=0", "-t=0", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, "0.875\n\n\nTotal prueba medio: 0.875+-0.125\n");
  EXPECT_EQ(r.status, 0);
  const std::regex result("\n[0-9.]+\n\nTotal prueba medio: [0-9.]+\\+-[0-9.]+\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"d.all", "-a=5", "-d=0", "-t=1", "-v=a"},
           {"d.all", "-a=5", "-d=7", "-s=11011", "-v=a"},
           {"d.all", "-a=5", "-d=10", "-s=11011", "-v=a"}}) {
    r = pravik(dir.path(), args);
    EXPECT_TRUE(std::regex_match(r.out, result)) << args[2] << " " << args[3] << "\n" << r.out;
    EXPECT_EQ(r.status, 0) << args[2] << " " << args[3];
  }

  std::string rows;
  for (int i = 0; i < 15; ++i) rows += i % 2 == 0 ? "3e38,a\n" : "-3e38,b\n";
  dir.write("w.mas", "2 x:\n0 c: a, b .\n");
  dir.write("w.all", rows);
  r = pravik(dir.path(), {"w.all", "-d=1", "-t=3", "-v=aD"});
  EXPECT_EQ(r.out, "\n Intervals att: 1: -1e+38,1e+38\n1\n\nTotal prueba medio: 1+-0\n");
  EXPECT_EQ(r.status, 0);
}

// Equal width over a column with a missing value: x is 1 .. 10 with the
// third value missing, the class n up to 5 and y from 6.  The ten rows give
// m = 10 / 5 = 2 intervals, and the present values run from 1 to 10: one
// cut at (1 + 10) / 2 = 5.5, in both programs.  Trained so and tested
// against the ten rows with every value present, each row falls in the
// interval of its own class alone (x < 5.5 holds four n rows, the other
// five y rows): accuracy 1, no spread.  (On the training set itself the
// row without x is a tie, which is drawn.)
TEST(PravikResults, EqualWidthSpansThePresentValues) {
  TempDir dir;
  std::string rows, test;
  for (int x = 1; x <= 10; ++x) {
    const std::string c = x <= 5 ? ",n\n" : ",y\n";
    rows += (x == 3 ? "?" : std::to_string(x)) + c;
    test += std::to_string(x) + c;
  }
  dir.write("d.mas", "2 x:\n0 c: n, y .\n");
  dir.write("d.all", rows);
  dir.write("d.test", test);
  dir.write("list", "d.all\n");
  ChildResult r = pravik(dir.path(), {"d.all", "-d=1", "-t=3", "-v=D"});
  EXPECT_EQ(r.out, "\n Intervals att: 1: 5.5\n");
  EXPECT_EQ(r.status, 0);
  r = pravik(dir.path(), {"d.all", "-d=1", "-t=2", "-v=aD"});
  EXPECT_EQ(r.out, "\n Intervals att: 1: 5.5\n1\n\nTotal prueba medio: 1+-0\n");
  EXPECT_EQ(r.status, 0);
  r = OndrelTest::runProgram("pravik-early", dir.path(), {"list", "-d=1", "-t=3", "-c=2", "-v=D"});
  EXPECT_EQ(r.out, "\n Intervals att: 1: 5.5\n");
  EXPECT_EQ(r.status, 0);
  // The accuracy line follows the open line of cut points.
  r = OndrelTest::runProgram("pravik-early", dir.path(), {"list", "-d=1", "-t=2", "-c=2", "-v=aD"});
  EXPECT_EQ(r.out, "\n Intervals att: 1: 5.51\n\n\nTotal prueba medio: 1+-0\n");
  EXPECT_EQ(r.status, 0);
}

TEST(PravikResults, NearestNeighbourOnItsTrainingRowsOfASeparableSetMakesNoError) {
  TempDir dir;
  // C follows A.  A row a,x has two rows at distance 0 (tied at the first
  // place) and four b,y rows at distance 1, which are farther and not
  // neighbours; a row b,y has four rows at 0.  Every decision is right.
  dir.write("tie.mas", "0 A: a, b .\n0 C: x, y .\n");
  dir.write("tie.all", "a,x\na,x\nb,y\nb,y\nb,y\nb,y\n");
  ChildResult r = pravik(dir.path(), {"tie.all", "-a=7", "1", "-t=3", "-v=a"});
  EXPECT_EQ(r.out, "\n1\n\nTotal prueba medio: 1+-0\n");
  EXPECT_EQ(r.status, 0);
}

// --- messages -----------------------------------------------------------------------

TEST(PravikMessages, UsageWithoutDataFileEndsWithStatusZero) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"-v=a"}}) {
    ChildResult r = pravik(dir.path(), args);
    EXPECT_EQ(r.out.rfind("\nUsage: Pravik [<INPUTFILE>] [<OPTION>] ...\n\nOPTIONS:", 0), 0u)
        << r.out;
    const std::string tail = "deterministic (0, default)\n\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.status, 0);
  }
}

TEST(PravikMessages, EveryFailureWritesItsMessageAndEndsWithStatusOne) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"class past the last attribute", {"d.all", "-c=3"},
       "Error in selected class 3 (-c=3), out of range: d.all has 2 attributes, numbered from 1 "
       "to 2\n"},
      {"every attribute but the last, of one",
       {"one.all", "-c=-2", "-v=a"},
       "Error in Pravik::Pravik, -c=-2 takes every attribute but the last as the class and the "
       "data set has only one attribute, so there is no class to test\n"},
      {"no attribute at all", {"none.all", "-c=0", "-v=a"},
       "Error in Pravik::Pravik, the metadata file none.mas declares no attribute, so there is "
       "no class to test\n"},
      {"protocol that does not exist", {"d.all", "-t=4", "-v=a"},
       "Error in Pravik::Pravik, test mode 4 does not exist: it must be 0 (leave one out), 1 "
       "(cross-validation), 2 (hold-out) or 3 (training)\n"},
      {"no data file", {"nothing.all"}, "Error, data file nothing.all does not exist\n"},
      {"no metadata file", {"nometa.all"}, "Error, file nometa.mas does not exist\n"},
      {"data file name without extension", {"d"},
       "Error in basic::ChangeExtension, the data file d has no extension: its metadata file is "
       "found by replacing the extension (d.all would give d.mas), so the data file needs one\n"},
      {"no test file", {"d.all", "-t=2"},
       "\nFile \"d.test\" does not exist, is damaged or cannot be created.\n"},
      {"empty data file", {"empty.all"}, "\nFile empty.all does not have data.\n"},
      {"completed-sample file that cannot be written", {"d.all", "-t=3", "-v=m"},
       "\nFile \"d.allCompleted\" does not exist, is damaged or cannot be created.\n"},
      {"algorithm without a learner", {"d.all", "-a=3"},
       "\nError in ClassifierTest::getClassifier: This learning algorithm is not implemented "
       "yet.\n"},
      // A cycle is refused before any table, for direct inference as for the
      // junction tree.
      {"cycle in the structure file, direct inference", {"d.all", "-a=8", "1", "-t=3", "-v=a"},
       "Error in UAN::setParents. File d.mod, line 2: parent 0 of attribute 1 closes the cycle "
       "1 <- 0 <- 1\n"},
      {"class position beyond an int", {"d.all", "-c=4294967297", "-t=3", "-v=a"},
       "Error in argument for -c=4294967297. It should be a number. \n\nUsage: InputTUI "
       "[<INPUTFILE>] [<OPTION>] ..."},
      // Naive Bayes under cross-validation: the fold whose test part holds
      // the only row with a value of y learns from rows without any.
      {"a fold without a complete row for a table", {"miss.all", "-t=1", "3", "-v=a"},
       "Error when building probability table for the attribute at position 1 (y): it has no "
       "present value in the rows of miss.all learned from, so there are not any complete "
       "individual; leave it out with -s=200 and the positions to keep\n"},
      {"selection file without its mode", {"d.all", "-s=210", "sel.txt"},
       "Error at main, incorrect format called from inputTUI::readSelection, selection "
       "parameters with subtype and file with selection attributes are required\n"},
  };
  TempDir dir;
  writeFiveRows(dir);
  dir.write("one.mas", "0 C: y, n .\n");
  dir.write("one.all", "y\nn\n");
  dir.write("none.mas", "\n0 C: y, n .\n");
  dir.write("none.all", "y\n");
  dir.write("empty.mas", "0 C: y, n .\n");
  dir.write("empty.all", "");
  dir.write("d.mod", "0 1\n1 0\n");
  dir.write("nometa.all", "a,y\n");
  dir.write("miss.mas", "0 x: a, b .\n0 y: a, b .\n0 c: p, q .\n");
  dir.write("miss.all", "a,?,p\nb,?,q\na,b,p\nb,?,q\na,?,p\nb,?,q\n");
  mkdir(dir.file("d.allCompleted").c_str(), 0755);  // a directory in the way
  for (const Case& c : cases) {
    ChildResult r = pravik(dir.path(), c.args);
    // The number message goes on with the whole usage text.
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.what;
    if (c.out.find("It should be a number") == std::string::npos) {
      EXPECT_EQ(r.out, c.out) << c.what;
    }
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

TEST(PravikMessages, BadSideFilesAndProtocolsStopTheRunBeforeAnyResult) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      // Seven lines of words once read as a table of zeros, accuracy 1.
      {"loss file of words", {"words.all", "-l=1", "-t=3", "-v=a"},
       "Error in LossFunction, file words.los, line 1, the loss of deciding class 0 for a row "
       "of class 0: \"no\" is not a finite number\n"},
      {"loss that is not a number", {"nan.all", "-l=1", "-t=3", "-v=a"},
       "Error in LossFunction, file nan.los, line 2, the loss of deciding class 1 for a row of "
       "class 0: \"nan\" is not a finite number\n"},
      {"negative loss", {"negative.all", "-l=1", "-t=3", "-v=a"},
       "Error in LossFunction, file negative.los, line 2, the loss of deciding class 1 for a row "
       "of class 0: \"-1\" is negative\n"},
      // The class (position 1) takes line 2 of the selection files.
      {"selected position past the attributes", {"d.all", "-s=210", "1", "high.sel", "-v=a"},
       "Error in SelSubmodeClass, file high.sel, line 2: \"3\" names no attribute; the data set "
       "has 2, numbered from 1 to 2\n"},
      {"the least int as a position counted from 1",
       {"d.all", "-s=210", "1", "least.sel", "-v=a"},
       "Error in SelSubmodeClass, file least.sel, line 2: \"-2147483648\" names no attribute; "
       "the data set has 2, numbered from 1 to 2\n"},
      {"selected position beyond an int", {"d.all", "-s=210", "2", "wide.sel", "-t=3", "-v=a"},
       "Error in SelSubmodeClass, file wide.sel, line 2: \"4294967296\" is beyond the range of "
       "an integer\n"},
      {"cross-validation of one fold", {"d.all", "-t=1", "1", "-v=a"},
       "Error in ClassifierTest::CrossValidation, 1 fold for 5 rows leaves the fold no row to "
       "learn from: cross-validation needs at least 2 folds\n"},
      {"leave-one-out over one row", {"single.all", "-t=0", "-v=a"},
       "Error in ClassifierTest::LeaveOneOut, single.all has only 1 row whose class value "
       "(attribute at position 1) is present: leaving it out leaves no row to learn from\n"},
  };
  TempDir dir;
  writeFiveRows(dir);
  for (const char* name : {"words", "nan", "negative"}) writeFiveRows(dir, name);
  dir.write("words.los", "no\nwords\nat\nall\nin\nthis\nfile\n");
  dir.write("nan.los", "0\nnan\n1\n1\n0\n1\n0\n");
  dir.write("negative.los", "0\n-1\n1\n1\n0\n1\n0\n");
  dir.write("high.sel", "1 2\n3 2\n");
  dir.write("least.sel", "1 2\n-2147483648 2\n");
  dir.write("wide.sel", "0 1\n4294967296 1\n");
  dir.write("single.mas", "0 A: a, b .\n0 C: y, n .\n");
  dir.write("single.all", "a,y\nb,?\n");
  for (const Case& c : cases) {
    ChildResult r = pravik(dir.path(), c.args);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
  // A class without any present value, under every protocol.
  dir.write("none.mas", "0 A: a, b .\n0 C: y, n .\n");
  dir.write("none.all", "a,?\nb,?\n");
  dir.write("none.test", "a,y\nb,n\n");
  for (const char* protocol : {"-t=0", "-t=1", "-t=2", "-t=3"}) {
    ChildResult r = pravik(dir.path(), {"none.all", protocol, "-v=a"});
    EXPECT_EQ(r.out,
              "Error in ClassifierTest::getAveragedAccuracy, the class attribute at position 1 (C) "
              "has no present value in none.all, so there is no row to learn from\n")
        << protocol;
    EXPECT_EQ(r.status, 1) << protocol;
  }
}

// Writes the data set w of `attributes` attributes of three values each
// (the last the class) and 30 rows cycling through the values.
void writeWide(const TempDir& dir, int attributes) {
  std::string mas, all;
  for (int i = 0; i < attributes; i++) mas += "0 A" + std::to_string(i) + ": a, b, c .\n";
  for (int r = 0; r < 30; r++) {
    for (int i = 0; i < attributes; i++) all += std::string(i > 0 ? "," : "") + "abc"[(r + i * r / 3) % 3];
    all += "\n";
  }
  dir.write("w.mas", mas);
  dir.write("w.all", all);
}

std::string threes(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += i > 0 ? ",3" : "3";
  return s;
}

TEST(PravikMessages, TheJointTableOfDirectInferenceIsSizedBeforeAnyTable) {
  // 3^26 cells: more than an int counts, refused at once.
  TempDir dir;
  writeWide(dir, 26);
  ChildResult r = pravik(dir.path(), {"w.all", "-a=0", "1", "-t=3", "-v=a"});
  EXPECT_EQ(r.out, "Error in MultidimensionalTable::setSize, a table with dimensions (" + threes(26) +
                       ") cannot be held: its number of cells is negative or larger than "
                       "2147483647\n");
  EXPECT_EQ(r.status, 1);
}

TEST(PravikMessages, TablesBeyondTheAddressSpaceLimitAreRefused) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit in a small address space";
#endif
  // 3^17 cells of 8 bytes, 1 GB, under a limit of 512 MB.
  TempDir dir;
  writeWide(dir, 17);
  ChildResult r = runInChild([&] {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 512ull << 20;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    std::vector<std::string> args{kProgram, "w.all", "-a=0", "1", "-t=3", "-v=a"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    _exit(127);
  });
  EXPECT_EQ(r.out, "Error in MultidimensionalTable::setSize, a table with dimensions (" + threes(17) +
                       ") cannot be held: its 129140163 cells need 1033121304 bytes, more than "
                       "this process may use\n");
  EXPECT_EQ(r.status, 1);
}

// Runs the program from `dir` with its address space limited to `limit`
// bytes.
ChildResult pravikWithin(const std::string& dir, rlim_t limit,
                         const std::vector<std::string>& args) {
  return runInChild([&] {
    if (chdir(dir.c_str()) != 0) _exit(126);
    struct rlimit cap;
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = limit;
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(125);
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    _exit(127);
  });
}

TEST(PravikMessages, AModelWhoseTablesFitOneByOneButNotTogetherIsRefusedAtOnce) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit in a small address space";
#endif
  // Three attributes X0, X1, X2 of 250 values and a class K of 100, 30
  // rows.  A table of 16-byte probabilities over an attribute, the class
  // and another attribute, 250 * 100 * 250 = 6,250,000 cells, needs 100 MB
  // and fits under a limit of 256 MB; the model's tables together do not.
  TempDir dir;
  std::string mas, all;
  std::string values, classes;
  for (int v = 0; v < 250; v++) values += (v > 0 ? ", v" : "v") + std::to_string(v);
  for (int c = 0; c < 100; c++) classes += (c > 0 ? ", c" : "c") + std::to_string(c);
  for (int i = 0; i < 3; i++) mas += "0 X" + std::to_string(i) + ": " + values + " .\n";
  mas += "0 K: " + classes + " .\n";
  for (int r = 0; r < 30; r++)
    all += "v" + std::to_string(r) + ",v" + std::to_string(2 * r) + ",v" + std::to_string(3 * r) +
           ",c" + std::to_string(r % 7) + "\n";
  dir.write("w.mas", mas);
  dir.write("w.all", all);
  dir.write("w.mod", "1 0 3\n2 0 3\n");
  // The message names the largest table and counts the others held with
  // it, by hand below; the bytes in all are the cells of those tables, a
  // megabyte and a 256th more (see the plan's check), and the bookkeeping
  // of the tables and lists, which adds less than a thousandth here.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string out;  // up to the bytes in all
    long double cells;  // the bytes of the cells of the tables held
  };
  const Case cases[] = {
      // Tree-augmented, sized before the tree is learned: X1 and X2 get a
      // tree parent of 250 values and X0, the first, none.  Conditional
      // tables (16 bytes a cell) with their marginals over the parents:
      // X0 (250,100) 400,000 + (100) 1,600; X1 and X2 (250,100,250)
      // 100,000,000 + (100,250) 400,000 each; K (100) 1,600: 7 tables,
      // 201,203,200 bytes.  The cliques' potentials (8 bytes a cell): K's
      // table merged into X0's, (250,100) 200,000, and X1's and X2's,
      // (250,100,250) 50,000,000 each: 3 tables, 100,200,000 bytes.  The
      // first query's flat propagation: each potential's cells, work and
      // message, 9 arrays, 300,600,000 bytes.  19 tables, 602,003,200
      // bytes.  (The pair weights hold less: three (250,250,100) tables and
      // three (250,100) ones, 301,200,000 bytes.)  Nothing is listed under
      // -v=s: the tree is never learned.
      {"-a=1",
       {"w.all", "-a=1", "-t=3", "-v=as"},
       "Error in MultidimensionalTable::setSize, a table with dimensions (250,100,250) cannot "
       "be held: its 6250000 cells need 100000000 bytes, more than this process may use with "
       "the 18 other tables held at the same time (",
       602003200},
      // The structure file's network: X1 and X2 given X0 and K.  X0 (250)
      // 4,000; X1 and X2 (250,250,100) 100,000,000 + (250,100) 400,000
      // each; K (100) 1,600: 6 tables, 200,805,600 bytes.  Two cliques,
      // {X0, X1, K}, which takes the tables of X0, X1 and K, merged into
      // one (250,250,100) potential, and {X0, X2, K}: 2 potentials,
      // 100,000,000 bytes; their cells, work and message, 6 arrays,
      // 300,000,000 bytes.  14 tables, 600,805,600 bytes.
      {"-a=8",
       {"w.all", "-a=8", "-t=3", "-v=a"},
       "Error in MultidimensionalTable::setSize, a table with dimensions (250,250,100) cannot "
       "be held: its 6250000 cells need 100000000 bytes, more than this process may use with "
       "the 13 other tables held at the same time (",
       600805600},
  };
  for (const Case& c : cases) {
    ChildResult r = pravikWithin(dir.path(), 256ull << 20, c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    ASSERT_EQ(r.out.compare(0, c.out.size(), c.out), 0) << c.what << "\n" << r.out;
    const std::string rest = r.out.substr(c.out.size());
    EXPECT_EQ(rest.substr(rest.find(' ')), " bytes in all)\n") << c.what;
    const long double total = std::stold(rest);
    const long double least = c.cells + c.cells / 256 + (1 << 20);
    EXPECT_GE(total, least) << c.what;
    EXPECT_LE(total, least * 1.001L) << c.what;
  }
}

// --- every algorithm under every protocol on the shipped examples -----------------

TEST(PravikExamples, EveryAlgorithmUnderEveryProtocolEndsAsItShould) {
  TempDir dir;
  for (const char* set : {"garden", "sensors", "snps"})
    for (const char* extension : {"all", "mas", "test", "mod", "pos"}) {
      std::string name = std::string(set) + "." + extension;
      std::string path = examplesDir() + "/" + name;
      if (access(path.c_str(), R_OK) == 0) dir.write(name, readAll(path));
    }
  const std::string noLearner =
      "\nError in ClassifierTest::getClassifier: This learning algorithm is not implemented "
      "yet.\n";
  const std::string recommendation =
      "\nWe recommend to use non continuous C45 (-a=4), as there is no continuous atts in this "
      "data set\n";
  // One class attribute: its accuracy, then the same as the mean.
  const std::regex result("\n([0-9.e-]+)\n\nTotal prueba medio: ([0-9.e-]+)\\+-([0-9.e-]+)\n");

  for (std::string set : {"garden", "sensors", "snps"}) {
    const bool continuous = set == "sensors";
    for (int algorithm = 0; algorithm <= 10; ++algorithm) {
      for (int protocol = 0; protocol <= 3; ++protocol) {
        const std::string what =
            set + " -a=" + std::to_string(algorithm) + " -t=" + std::to_string(protocol);
        ChildResult r = pravik(dir.path(), {set + ".all", "-a=" + std::to_string(algorithm),
                                            "-t=" + std::to_string(protocol), "-v=a"});
        if (algorithm == 3 || algorithm == 6 || algorithm == 10) {
          EXPECT_EQ(r.out, noLearner) << what;
          EXPECT_EQ(r.status, 1) << what;
          continue;
        }
        if (algorithm == 2) {  // the augmented network has no attribute order
          EXPECT_EQ(r.out, "ERROR in AN::SetParents()\n") << what;
          EXPECT_EQ(r.status, 1) << what;
          continue;
        }
        if (algorithm == 9 && set == "snps") {  // one joint table over 21 attributes
          EXPECT_EQ(r.out.rfind("Error in MultidimensionalTable::setSize, a table with "
                                "dimensions (3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,2) cannot "
                                "be held",
                                0),
                    0u)
              << what << "\n" << r.out;
          EXPECT_EQ(r.status, 1) << what;
          continue;
        }
        EXPECT_EQ(r.status, 0) << what << "\n" << r.out;
        std::string out = r.out;
        // Only the folds of the sample itself are checked for continuous
        // attributes.
        if (algorithm == 5 && !continuous && protocol <= 1) {
          EXPECT_EQ(out.rfind(recommendation, 0), 0u) << what << "\n" << out;
          if (out.rfind(recommendation, 0) == 0) out = out.substr(recommendation.size());
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, result)) << what << "\n" << out;
        EXPECT_EQ(m[1], m[2]) << what;
        const double accuracy = std::stod(m[1]);
        EXPECT_GE(accuracy, 0.0) << what;
        EXPECT_LE(accuracy, 1.0) << what;
        EXPECT_GE(std::stod(m[3]), 0.0) << what;
      }
    }
  }
}

}  // namespace
