// The messages of a run that cannot go on, in the three built programs: an
// option that needs the positions file, a continuous class under every
// protocol (with a loss file too), an attribute without any present value
// under the network learners, a selection file that leaves a class without
// its line or block, a value without weight under tables without prior,
// and messages that start on a line of their own after a line left open.  Also the figure after "+-" when losses exceed 1, worked by
// hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/files.h"
#include "support/programs.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::expectRefused;
using OndrelTest::RefusedRun;
using OndrelTest::runProgram;
using OndrelTest::TempDir;

// The five-row set: attribute A in {a, b}, class C in {y, n}; rows (a,y),
// (a,y), (b,y), (b,n), (b,n).  On the training set naive Bayes decides y
// for a and n for b whichever of the two is the class (C from A: a scores
// y 5/6, b scores n 5/8; A from C: y scores a 0.357 against b 0.214, n
// scores b 0.357 against a 0.071), so the row (b,y) alone is wrong: for C
// a y decided n, for A a b decided a.
const char* const kFiveMeta = "0 A: a, b .\n0 C: y, n .\n";
const char* const kFiveRows = "a,y\na,y\nb,y\nb,n\nb,n\n";

// Ten rows of a categorical A and a continuous X = 1..10.  Equal-width cuts
// (-d=1) make 10 / 5 = 2 intervals of X over [1, 10]: one cut at 5.5.
const char* const kContinuousMeta = "0 A: a, b .\n2 X:\n";
const char* const kContinuousRows =
    "a,1\nb,2\na,3\nb,4\na,5\nb,6\na,7\nb,8\na,9\nb,10\n";

// E has no present value at all.
const char* const kEmptyMeta = "0 A: a, b .\n0 E: u, v .\n0 C: y, n .\n";
const char* const kEmptyRows = "a,?,y\na,?,y\nb,?,y\nb,?,n\nb,?,n\n";

// The same with a continuous X before E.
const char* const kEmptyAfterCutMeta = "2 X:\n0 E: u, v .\n0 C: y, n .\n";
const char* const kEmptyAfterCutRows =
    "1,?,y\n2,?,n\n3,?,y\n4,?,n\n5,?,y\n6,?,n\n7,?,y\n8,?,n\n9,?,y\n10,?,n\n";

// The message of a continuous class at position 1.
const std::string kNotAClass =
    "Error in ClassifierTest::ClassifierTest, attribute at position 1 is continuous  so cannot "
    "be used as a class\n";

// The message of an option that needs the positions file.
std::string estimatorFour(const std::string& option, const std::string& file) {
  return "error prob, " + option +
         " with estimator 4 (a prior weight that grows with the physical distance to the "
         "parent) needs the positions file " +
         file + ", which does not exist\n";
}
std::string byDistance(const std::string& code, const std::string& what,
                       const std::string& file) {
  return "Error in ListOfAttributes::getMaxBasicDistance, -s=" + code + " (" + what +
         ") needs the positions file " + file + ", which does not exist\n";
}
const char* const kWindows = "windows of attributes by physical distance";
const char* const kNeighbours = "the neighbour rule, by physical distance";

// The message of an attribute without any present value.
std::string noPresentValue(const std::string& attribute, const std::string& file) {
  return "Error when building probability table for the attribute at position " + attribute +
         ": it has no present value in the rows of " + file +
         " learned from, so there are not any complete individual; leave it out with -s=200 and "
         "the positions to keep\n";
}

// The message of a value without weight under tables without prior.
std::string noWeight(const std::string& value, const std::string& attribute,
                     const std::string& file, const std::string& option) {
  return "Please, try a prior uniform: the value " + value + " of the attribute at position " +
         attribute + " has no weight with any class value in the rows of " + file +
         " learned from, as the tables are counted with prior weight 0; a prior weight above 0 "
         "(as in " +
         option + ") avoids it\n";
}

// The data sets of the tables, in one directory (with a copy of the five
// rows in sub/).
void writeSets(const TempDir& dir) {
  dir.write("d.mas", kFiveMeta);
  dir.write("d.all", kFiveRows);
  mkdir(dir.file("sub").c_str(), 0755);
  dir.write("sub/d.mas", kFiveMeta);
  dir.write("sub/d.all", kFiveRows);
  dir.write("k.mas", kContinuousMeta);
  dir.write("k.all", kContinuousRows);
  dir.write("k.test", kContinuousRows);
  // A loss file for two classes: read for A, never for the continuous X.
  dir.write("k.los", "0\n1\n0.5\n1\n0\n0.5\n0.1\n");
  dir.write("e.mas", kEmptyMeta);
  dir.write("e.all", kEmptyRows);
  dir.write("e.mod", "1 2\n0 2\n");
  dir.write("f.mas", kEmptyAfterCutMeta);
  dir.write("f.all", kEmptyAfterCutRows);
}

TEST(RunMessages, Pravik) {
  TempDir dir;
  writeSets(dir);
  const std::vector<RefusedRun> table = {
      // Options that weigh attributes by their physical distances.
      {{"d.all", "-a=0", "0", "4"}, estimatorFour("-a=0", "d.pos")},
      {{"d.all", "-a=1", "1", "4", "1", "-v=a"}, estimatorFour("-a=1", "d.pos")},
      {{"d.all", "-a=8", "0", "4"}, estimatorFour("-a=8", "d.pos")},
      {{"d.all", "-s=325", "4", "1"}, estimatorFour("-s=325", "d.pos")},
      // ReliefF learns its tables with the second parameter of any -a.
      {{"d.all", "-a=7", "3", "4", "-s=367"},
       "error prob, -s=367 (ReliefF) learns its tables with the second parameter of -a=7 as "
       "their estimator, and estimator 4 (a prior weight that grows with the physical distance "
       "to the parent) needs the positions file d.pos, which does not exist\n"},
      {{"d.all", "-s=140", "-v=a"}, byDistance("140", kWindows, "d.pos")},
      {{"d.all", "-s=3242"}, byDistance("3242", kNeighbours, "d.pos")},
      {{"d.all", "-s=3252", "1", "1", "-c=0", "-v=a"}, byDistance("3252", kNeighbours, "d.pos")},
      // The positions file is named as it derives from the data file's name.
      {{"sub/d.all", "-s=140"}, byDistance("140", kWindows, "sub/d.pos")},
      // A continuous class, under every protocol and discretisation.
      {{"k.all", "-t=0"}, kNotAClass},
      {{"k.all", "-t=1", "-v=a"}, kNotAClass},
      {{"k.all", "-t=2", "-v=a"}, kNotAClass},
      {{"k.all", "-t=2", "-d=1", "-v=a"}, kNotAClass},
      {{"k.all", "-t=3", "-v=a"}, kNotAClass},
      {{"k.all", "-t=3", "-d=1", "-v=at"}, kNotAClass},
      // The loss file is counted by the class's values: a continuous class
      // is refused before it is read.
      {{"k.all", "-t=0", "-l=1"}, kNotAClass},
      {{"k.all", "-t=1", "-l=1", "-v=a"}, kNotAClass},
      {{"k.all", "-t=2", "-l=1", "-v=a"}, kNotAClass},
      {{"k.all", "-t=3", "-l=1", "-v=a"}, kNotAClass},
      {{"k.all", "-c=0", "-t=3", "-d=1", "-l=1", "-v=D"},
       "\n Intervals att: 2: 5.5\n" + kNotAClass},
      // Every attribute in turn: after A's run (its cut points, a line left
      // open), X's message on a line of its own.
      {{"k.all", "-c=0", "-t=3", "-d=1", "-v=D"},
       "\n Intervals att: 2: 5.5\n" + kNotAClass},
      // An attribute without any present value under the network learners;
      // through a selection it keeps its position in the data set.
      {{"e.all", "-t=3"}, noPresentValue("1 (E)", "e.all")},
      {{"e.all", "-t=1", "-a=1", "-v=a"}, noPresentValue("1 (E)", "e.all")},
      {{"e.all", "-t=0", "-a=8", "-v=a"}, noPresentValue("1 (E)", "e.all")},
      {{"e.all", "-t=3", "-s=200", "1", "-v=a"}, noPresentValue("1 (E)", "e.all")},
      {{"f.all", "-t=3", "-d=1", "-v=D"},
       "\n Intervals att: 1: 5.5\n" + noPresentValue("1 (E)", "f.all")},
  };
  expectRefused("pravik", dir.path(), table);

  // Left out, the attribute is no obstacle: C from A alone, one error.
  ChildResult r = runProgram("pravik", dir.path(), {"e.all", "-t=3", "-s=200", "0", "-v=a"});
  EXPECT_EQ(r.out, "\n0.8\n\nTotal prueba medio: 0.8+-0.447214\n");
  EXPECT_EQ(r.status, 0);
}

TEST(RunMessages, PravikEarly) {
  TempDir dir;
  writeSets(dir);
  dir.write("five", "d.all\n");
  dir.write("fivesub", "sub/d.all\n");
  dir.write("cont", "k.all\n");
  dir.write("empty", "e.all\n");
  dir.write("emptycut", "f.all\n");
  const std::vector<RefusedRun> table = {
      {{"five", "-a=0", "0", "4", "-c=2"}, estimatorFour("-a=0", "d.pos")},
      {{"five", "-a=8", "0", "4", "-c=2"}, estimatorFour("-a=8", "d.pos")},
      {{"five", "-s=324", "4", "1", "-c=2"}, estimatorFour("-s=324", "d.pos")},
      {{"five", "-s=140", "-c=2"}, byDistance("140", kWindows, "d.pos")},
      {{"fivesub", "-s=140", "-c=2", "-v=a"}, byDistance("140", kWindows, "sub/d.pos")},
      {{"cont", "-c=2", "-t=1"}, kNotAClass},
      {{"cont", "-c=2", "-t=2"}, kNotAClass},
      {{"cont", "-c=2", "-t=3", "-d=1"}, kNotAClass},
      {{"cont", "-c=2", "-t=1", "-l=1"}, kNotAClass},
      {{"cont", "-c=2", "-t=2", "-l=1"}, kNotAClass},
      {{"cont", "-c=2", "-t=3", "-l=1"}, kNotAClass},
      {{"cont", "-c=0", "-t=3", "-d=1", "-v=D"},
       "\n Intervals att: 2: 5.5\n" + kNotAClass},
      {{"empty", "-c=3", "-t=3"}, noPresentValue("1 (E)", "e.all")},
      {{"empty", "-c=3", "-t=1", "-a=1"}, noPresentValue("1 (E)", "e.all")},
      {{"emptycut", "-c=3", "-t=3", "-d=1", "-v=D"},
       "\n Intervals att: 1: 5.5\n" + noPresentValue("1 (E)", "f.all")},
  };
  expectRefused("pravik-early", dir.path(), table);
}

TEST(RunMessages, Brisel) {
  TempDir dir;
  // With E as the attribute to impute, its only row with a value has no
  // class C: the table of naive Bayes has no row to count, after the line
  // of the first attribute.
  dir.write("b.mas", "0 A: a, b .\n0 E: u, v .\n0 C: y, n .\n");
  dir.write("b.all", "a,?,y\na,?,y\nb,?,y\nb,u,?\nb,?,n\na,?,n\n");
  const std::string after =
      " will be used for missing data imputation\nMissing data for attribute 1 has been "
      "imputed\nError when building probability table for vars 0. There are not any complete "
      "individual\n";
  expectRefused("brisel", dir.path(),
                {{{"b.all", "1"}, "\nAlgorithm NB1 with MDL_GA" + after},
                 {{"b.all", "2"}, "\nAlgorithm NB1 with Bayes_GA" + after}});
}

// A selection file that leaves a class without its line (submodes 1 and
// 2) or its block (submode 3) stops the run before that class's first
// fold, after the results of the classes before it.  On the training set
// of the five rows, A from C is right for 4 rows of 5 (0.8: the row (b,y)
// is decided a); A alone in its block is decided from its prior, b for
// every row, right for 3 of 5 (0.6).
TEST(RunMessages, SelectionFileThatLeavesAClassWithoutAttributes) {
  TempDir dir;
  writeSets(dir);
  dir.write("one.sel", "1 2\n");
  dir.write("zero.sel", "0 1\n");
  dir.write("block.sel", "1\n");
  dir.write("five", "d.all\n");
  const std::string noLine =
      " has 1 line and the class attribute at position 1 (C) needs line 2: line i + 1 lists "
      "the positions for the class attribute at position i\n";
  const std::string noBlock =
      "Error in SelSubmodeClass, file block.sel has no block that holds the class attribute at "
      "position 1 (C): no line holds 2, its position counted from 1 as in the blocks\n";
  const std::string noName =
      "Error 2 in manual selection, the name of the selection file is empty (\"\"): -s=210 "
      "takes the mode and then the name of the file\n";
  expectRefused(
      "pravik", dir.path(),
      {
          {{"d.all", "-s=210", "1", "one.sel", "-c=0", "-t=3", "-v=a"},
           "\n0.8\nError in SelSubmodeClass, file one.sel" + noLine},
          {{"d.all", "-s=210", "2", "zero.sel", "-c=0", "-t=3", "-v=a"},
           "\n0.8\nError in SelSubmodeClass, file zero.sel" + noLine},
          {{"d.all", "-s=210", "1", "one.sel", "-t=1", "-v=a"},
           "Error in SelSubmodeClass, file one.sel" + noLine},
          {{"d.all", "-s=210", "3", "block.sel", "-c=0", "-t=3", "-v=a"}, "\n0.6\n" + noBlock},
          {{"d.all", "-s=210", "3", "block.sel", "-t=0", "-v=a"}, noBlock},
          {{"d.all", "-s=210", "1", "", "-c=0", "-v=a"}, noName},
      });
  expectRefused("pravik-early", dir.path(),
                {
                    {{"five", "-s=210", "1", "one.sel", "-c=0", "-t=3"},
                     "Error in SelSubmodeClass, file one.sel" + noLine},
                    {{"five", "-s=210", "3", "block.sel", "-c=0", "-t=1"}, noBlock},
                });
}

// Tables without prior (estimator 1, prior weight 0) meet a value that no
// row learned from has: the run ends with one line that names it.  The
// rows of z: (a,u,y), (a,v,y), (b,u,y), (b,v,n), (b,u,n); A's value c and
// B's value w have none.  The test row (c,u,y) of z, (a,w,y) of zw; zc
// holds the rows of z twice and (c,u,y): leaving one row out, only the
// fold of (c,u,y) learns from rows that lack a value or a pair of values
// of its test row.  The network of z.mod: B given A and C, A given C.
// On its training set, where every value has rows, naive Bayes without
// prior decides y for (a,*) and n for (b,*): the row (b,u,y) alone is
// wrong (y 3/5 1/3 2/3 = 0.133 against n 2/5 1 1/2 = 0.2).
TEST(RunMessages, ValueWithoutWeight) {
  TempDir dir;
  const std::string meta = "0 A: a, b, c .\n0 B: u, v, w .\n0 C: y, n .\n";
  const std::string rows = "a,u,y\na,v,y\nb,u,y\nb,v,n\nb,u,n\n";
  for (const char* name : {"z", "zw", "zc"}) dir.write(std::string(name) + ".mas", meta);
  dir.write("z.all", rows);
  dir.write("z.test", "c,u,y\n");
  dir.write("z.mod", "1 0 2\n0 2\n");
  dir.write("zw.all", rows);
  dir.write("zw.test", "a,w,y\n");
  dir.write("zc.all", rows + rows + "c,u,y\n");
  dir.write("zlist", "z.all\n");
  const std::string c = "c", a = "0 (A)";
  expectRefused(
      "pravik", dir.path(),
      {
          // Naive Bayes, tree-augmented and user networks, junction tree and
          // direct inference.
          {{"z.all", "-t=2", "-a=0", "0", "1", "0", "-v=a"}, noWeight(c, a, "z.all", "-a=0 0 1 1")},
          // Under i the heading of the scores, a line left open, is no
          // failure's.
          {{"z.all", "-t=2", "-a=0", "1", "1", "0", "-v=ai"},
           "\np(C=0)\tp(C=1)\tp(doubt)\t\n" + noWeight(c, a, "z.all", "-a=0 1 1 1")},
          {{"z.all", "-t=2", "-a=1", "0", "1", "0", "-v=a"}, noWeight(c, a, "z.all", "-a=1 0 1 1")},
          {{"z.all", "-t=2", "-a=1", "1", "1", "0", "-v=a"}, noWeight(c, a, "z.all", "-a=1 1 1 1")},
          {{"z.all", "-t=2", "-a=8", "0", "1", "0", "-v=a"}, noWeight(c, a, "z.all", "-a=8 0 1 1")},
          {{"z.all", "-t=2", "-a=8", "1", "1", "0", "-v=a"}, noWeight(c, a, "z.all", "-a=8 1 1 1")},
          // Through a selection B keeps its position in the data set.
          {{"zw.all", "-t=2", "-s=200", "1", "-a=0", "0", "1", "0", "-v=a"},
           noWeight("w", "1 (B)", "zw.all", "-a=0 0 1 1")},
          // A fold whose rows learned from have no c.
          {{"zc.all", "-t=0", "-a=0", "0", "1", "0", "-v=a"},
           noWeight(c, a, "zc.all", "-a=0 0 1 1")},
          {{"zc.all", "-t=0", "-a=1", "0", "1", "0", "-v=at"},
           noWeight(c, a, "zc.all", "-a=1 0 1 1")},
      });
  expectRefused("pravik-early", dir.path(),
                {
                    {{"zlist", "-c=3", "-t=2", "-a=0", "0", "1", "0", "-v=a"},
                     noWeight(c, a, "z.all", "-a=0 0 1 1")},
                    {{"zlist", "-c=3", "-t=2", "-a=0", "1", "1", "0", "-v=a"},
                     noWeight(c, a, "z.all", "-a=0 1 1 1")},
                });

  // Under -v=s the network's last table line ends without a line feed; the
  // message starts a line of its own after it.  A from C on the rows (a,y)
  // and (b,n): the junction tree has one clique, of A (var 0) and C (var
  // 1), whose table counted with prior weight 0 is the share of the rows of
  // each pair of values: 1/2 for (a,y) and (b,n), 0 for the rest.
  dir.write("m.mas", "0 A: a, b, c .\n0 C: y, n .\n");
  dir.write("m.all", "a,y\nb,n\n");
  dir.write("m.test", "c,y\n");
  dir.write("mlist", "m.all\n");
  const std::string tables =
      "\nParents for attribute 1 (A) are: 2 (C).\nParents for attribute 2 (C) are: \n1 ; 0 "
      "\nPotentials:\n\n"
      "Pot (var 0= 0, var 1= 0, ) = 0.5\nPot (var 0= 0, var 1= 1, ) = 0\n"
      "Pot (var 0= 1, var 1= 0, ) = 0\nPot (var 0= 1, var 1= 1, ) = 0.5\n"
      "Pot (var 0= 2, var 1= 0, ) = 0\nPot (var 0= 2, var 1= 1, ) = 0\n";
  expectRefused("pravik", dir.path(),
                {{{"m.all", "-t=2", "-a=0", "0", "1", "0", "-v=sa"},
                  tables + noWeight(c, a, "m.all", "-a=0 0 1 1")}});
  expectRefused("pravik-early", dir.path(),
                {{{"mlist", "-c=2", "-t=2", "-a=0", "0", "1", "0", "-v=s"},
                  tables + noWeight(c, a, "m.all", "-a=0 0 1 1")}});

  // Where every value has rows, a weight of 0 runs as ever.
  ChildResult r =
      runProgram("pravik", dir.path(), {"z.all", "-t=3", "-a=0", "0", "1", "0", "-v=a"});
  EXPECT_EQ(r.out, "\n0.8\n\nTotal prueba medio: 0.8+-0.447214\n");
  EXPECT_EQ(r.status, 0);
}

// Losses above 1 take the hits of a test below 0, where the hit indicator
// has no spread: its deviation (pravik) and variance (pravik-early) are 0
// there, not negative or not a number.
//
// The loss file charges 1000 for deciding n for a y (C's error) and 2 for
// deciding a for a b (A's error; the two classes share the lines).  On the
// training set each class attribute has one error of five rows:
//   A: hits 5 - 2 = 3, accuracy 3/5; deviation sqrt((3 - 5 (3/5)^2) / 4) =
//      sqrt(0.3) = 0.547723, variance 3 (5 - 3) / (5 * 4) = 0.3;
//   C: hits 5 - 1000 = -995, accuracy -199; deviation and variance 0.
// The means: accuracy (0.6 - 199) / 2 = -99.2, deviation 0.273861,
// variance 0.15.
//
// Every loss the largest real (3.4028234e38 reads as it): every row costs
// it, so every test's accuracy is 1 - that loss, which is -3.40282e+38 as a
// single-precision real, and so is their mean, though their sum is beyond
// the largest real.
TEST(RunMessages, DeviationWithLossesAboveOne) {
  TempDir dir;
  dir.write("d.mas", kFiveMeta);
  dir.write("d.all", kFiveRows);
  dir.write("five", "d.all\n");
  dir.write("d.los", "0\n1000\n1\n2\n0\n1\n0\n");
  ChildResult r = runProgram("pravik", dir.path(), {"d.all", "-c=0", "-t=3", "-l=1", "-v=a"});
  EXPECT_EQ(r.out, "\n0.6\n-199\n\nTotal prueba medio: -99.2+-0.273861\n");
  EXPECT_EQ(r.status, 0);
  r = runProgram("pravik-early", dir.path(), {"five", "-c=0", "-t=3", "-l=1", "-v=a"});
  EXPECT_EQ(r.out, "0.6\n-199\n\n\nTotal prueba medio: -99.2+-0.15\n");
  EXPECT_EQ(r.status, 0);

  const std::string largest = "3.4028234e38\n";
  std::string losses;
  for (int i = 0; i < 6; ++i) losses += largest;
  dir.write("d.los", losses + "0\n");
  for (const char* protocol : {"-t=1", "-t=3"}) {
    r = runProgram("pravik", dir.path(), {"d.all", protocol, "-l=1", "-v=a"});
    EXPECT_EQ(r.out, "\n-3.40282e+38\n\nTotal prueba medio: -3.40282e+38+-0\n") << protocol;
    EXPECT_EQ(r.status, 0) << protocol;
    r = runProgram("pravik-early", dir.path(), {"five", "-c=2", protocol, "-l=1", "-v=a"});
    EXPECT_EQ(r.out, "-3.40282e+38\n\n\nTotal prueba medio: -3.40282e+38+-0\n") << protocol;
    EXPECT_EQ(r.status, 0) << protocol;
  }
}

}  // namespace
