// End-to-end runs of the three programs on input files that were once read
// as something else without a word, or refused with a message that did not
// say which file, line or value to fix: each is refused before any result,
// with its exact message, status 1 and no file written.  And the structure
// file, read to its end: empty lines list no parents.
#include <gtest/gtest.h>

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

// A data set of two categorical attributes, A (a, b) and the class C (y, n).
void writeTwo(const TempDir& dir, const std::string& name) {
  dir.write(name + ".mas", "0 A: a, b .\n0 C: y, n .\n");
  dir.write(name + ".all", "a,y\na,y\nb,y\nb,n\nb,n\n");
}

// A data set of four categorical attributes, the class C last.
void writeFour(const TempDir& dir, const std::string& name) {
  dir.write(name + ".mas", "0 A: a, b .\n0 B: p, q .\n0 D: u, v .\n0 C: y, n .\n");
  dir.write(name + ".all", "a,p,u,y\na,q,u,y\nb,p,v,n\nb,q,v,n\na,p,v,y\nb,q,u,n\n");
}

const std::string kWeather = "0 outlook: sunny, rain .\n2 temperature:\n0 play: no, yes .\n";

// The files every table reads, each data set named after what is wrong in
// it.
void writeInputs(const TempDir& dir) {
  // The closing point written against the last value makes it "rain.".
  dir.write("w.mas", "0 outlook: sunny, rain.\n2 temperature:\n0 play: no, yes .\n");
  dir.write("w.all", "sunny,21.5,no\nrain,12,yes\n");
  // Blanks after the commas: five values in pravik, three elsewhere.
  dir.write("v.mas", kWeather);
  dir.write("v.all", "sunny,21.5,no\nsunny, 21.5, no\n");
  // A line of two values, after an empty line.
  dir.write("v2.mas", kWeather);
  dir.write("v2.all", "sunny,21.5,no\n\nsunny 21.5\n");
  // A continuous value that is no number, after an empty line.
  dir.write("c.mas", kWeather);
  dir.write("c.all", "sunny,21.5,no\n\nrain,warm,yes\n");
  // A hold-out test file with a value outside the domain.
  dir.write("h.mas", kWeather);
  dir.write("h.all", "sunny,21.5,no\nrain,12,yes\n");
  dir.write("h.test", "sunny,20,no\nsnow,3,yes\n");
  // Positions that are no numbers as a whole.
  writeTwo(dir, "pa");
  dir.write("pa.pos", "100\nabc\n");
  writeTwo(dir, "px");
  dir.write("px.pos", "x1\n200\n");
  writeTwo(dir, "p12");
  dir.write("p12.pos", "100\n12abc\n");
  // Structure files: an inexistent parent on the line after an empty one;
  // a second line for attribute 0 after an empty line.
  writeFour(dir, "s1");
  dir.write("s1.mod", "0 3\n\n1 3 7\n");
  writeFour(dir, "s2");
  dir.write("s2.mod", "\n0 3\n1 3\n\n0 1 3\n");
  // Loss files: an empty line in place of a loss; three lines of seven.
  writeTwo(dir, "le");
  dir.write("le.los", "0\n\n0.5\n1\n0\n0.5\n0.1\n");
  writeTwo(dir, "ls");
  dir.write("ls.los", "0\n1\n0.5\n");
  // A kind that does not exist.
  dir.write("k.mas", "0 A: a, b .\n3 C:\n");
  dir.write("k.all", "a,1\n");
  // A data file without an extension, beside the metadata file it would
  // have with one.
  writeTwo(dir, "noext");
  dir.write("noext", "a,y\nb,n\n");
}

const std::string kNoExtension =
    "Error in basic::ChangeExtension, the data file noext has no extension: its metadata file is "
    "found by replacing the extension (noext.all would give noext.mas), so the data file needs "
    "one\n";

const std::string kDomainHint =
    " The metadata file lists the value \"rain.\": the point that closes a list of values must "
    "stand apart (\"rain .\"), or it is read as part of the value.\n";

std::string notANumber(const std::string& file, int line, const std::string& text) {
  return "Error in ListOfOrderedAttributes::readPositions, file " + file + ", line " +
         std::to_string(line) + ": \"" + text + "\" is not a number\n";
}

const std::string kInexistent =
    "Error in UAN::setParents. File s1.mod, line 3: contains a reference to the inexistent att  "
    "7; the data set has 4 attributes, numbered from 0 to 3\n";
const std::string kTwoDefinitions =
    "Error in UAN::setParents. File s2.mod, line 5: contains at least two definitions of parents "
    "for attribute 0 (the first is on line 2)\n";
const std::string kEmptyLoss =
    "Error in LossFunction, file le.los, line 2, the loss of deciding class 1 for a row of class "
    "0: \"\" (an empty value) is not a finite number\n";
const std::string kShortLoss =
    "Error in LossFunction, file ls.los has 3 lines and 2 classes need 7: for each class, the "
    "loss of deciding each class and the loss of doubt, then the doubt threshold\n";
const std::string kKind =
    "Error in .mas file (ListOfAttributes::setDistance), distance in 3 is 3\n";

TEST(InputFileMessages, Pravik) {
  TempDir dir;
  writeInputs(dir);
  const std::vector<RefusedRun> table = {
      {{"w.all", "-v=a"},
       "Error in att outlook. Value rain has not been refered in its domain. File w.all, line 2." +
           kDomainHint},
      {{"v.all", "-v=a"},
       "\nDifferent size in  ListOfAttributes::getPositions: 3:5. File v.all, line 2 has 5 values "
       "where the metadata file declares 3 attributes; every tab, blank and comma ends a value, "
       "so two in a row (a comma and a blank too) enclose an empty value.\n"},
      {{"c.all", "-v=a"},
       "Error in att temperature. Value warm has not been refered in its domain. File c.all, "
       "line 3.\n"},
      {{"h.all", "-t=2", "-v=a"},
       "Error in att outlook. Value snow has not been refered in its domain. File h.test, line "
       "2.\n"},
      {{"nothere.all", "-v=a"}, "Error, data file nothere.all does not exist\n"},
      {{"pa.all", "-v=a"}, notANumber("pa.pos", 2, "abc")},
      {{"px.all", "-v=a"}, notANumber("px.pos", 1, "x1")},
      {{"p12.all", "-v=a"}, notANumber("p12.pos", 2, "12abc")},
      {{"s1.all", "-a=8", "-v=a"}, kInexistent},
      {{"s1.all", "-a=8", "1", "-v=a"}, kInexistent},
      {{"s2.all", "-a=8", "-v=a"}, kTwoDefinitions},
      {{"s2.all", "-a=8", "1", "-v=a"}, kTwoDefinitions},
      {{"s1.all", "-a=2", "-v=a"}, "ERROR in AN::SetParents()\n"},
      {{"s1.all", "-a=2", "1", "-v=a"}, "ERROR in AN::SetParents()\n"},
      {{"le.all", "-l=1", "-t=3", "-v=a"}, kEmptyLoss},
      {{"ls.all", "-l=1", "-t=3", "-v=a"}, kShortLoss},
      {{"k.all", "-v=a"}, kKind},
      {{"noext", "-v=a"}, kNoExtension},
      {{"noext", "-t=2", "-v=a"}, kNoExtension},
  };
  expectRefused("pravik", dir.path(), table);
}

TEST(InputFileMessages, PravikEarly) {
  TempDir dir;
  writeInputs(dir);
  // Each list names one data set.
  for (const char* name : {"w", "v2", "nothere", "pa", "s1", "s2", "le", "ls", "k"})
    dir.write(std::string("list-") + name, std::string(name) + ".all\n");
  dir.write("list-noext", "noext\n");
  const std::vector<RefusedRun> table = {
      {{"list-w", "-c=3", "-v=a"},
       "Error in att outlook. Value rain has not been refered in its domain. File w.all, line 2." +
           kDomainHint},
      // Runs of separators count once: no word on empty values.
      {{"list-v2", "-c=3", "-v=a"},
       "\nDifferent size in  ListOfAttributes::getPositions: 3:2. File v2.all, line 3 has 2 "
       "values where the metadata file declares 3 attributes.\n"},
      {{"list-nothere", "-v=a"}, "Error, data file nothere.all does not exist\n"},
      {{"list-pa", "-c=2", "-v=a"}, notANumber("pa.pos", 2, "abc")},
      {{"list-s1", "-a=8", "-c=4", "-v=a"}, kInexistent},
      {{"list-s1", "-a=8", "1", "-c=4", "-v=a"}, kInexistent},
      {{"list-s2", "-a=8", "-c=4", "-v=a"}, kTwoDefinitions},
      {{"list-s2", "-a=8", "1", "-c=4", "-v=a"}, kTwoDefinitions},
      {{"list-s1", "-a=2", "-c=4", "-v=a"}, "ERROR in AN::SetParents()\n"},
      {{"list-le", "-l=1", "-t=3", "-c=2", "-v=a"}, kEmptyLoss},
      {{"list-ls", "-l=1", "-t=3", "-c=2", "-v=a"}, kShortLoss},
      {{"list-k", "-v=a"}, kKind},
      // Under hold-out too, where the test file is named first.
      {{"list-noext", "-t=2", "-v=a"}, kNoExtension},
  };
  expectRefused("pravik-early", dir.path(), table);
}

TEST(InputFileMessages, Brisel) {
  TempDir dir;
  writeInputs(dir);
  // The method line is left open: a message that does not begin with a
  // line feed starts on a line of its own.
  const std::string start = "\nAlgorithm NB1 with MDL_GA will be used for missing data imputation";
  const std::string own = start + "\n";
  const std::vector<RefusedRun> table = {
      {{"w.all", "1"},
       own +
           "Error in att outlook. Value rain has not been refered in its domain. File w.all, line "
           "2." +
           kDomainHint},
      {{"v2.all", "1"},
       start +
           "\nDifferent size in  ListOfAttributes::getPositions: 3:2. File v2.all, line 3 has 2 "
           "values where the metadata file declares 3 attributes.\n"},
      {{"nothere.all", "1"}, own + "Error, data file nothere.all does not exist\n"},
      {{"pa.all", "1"}, own + notANumber("pa.pos", 2, "abc")},
      {{"k.all", "1"}, own + kKind},
      {{"noext", "1"}, own + kNoExtension},
  };
  expectRefused("brisel", dir.path(), table);
}

// The structure file is read to its end: a leading empty line and an empty
// line between two attributes' lines list no parents, and the lines after
// them give theirs.  Under the training protocol -v=s lists the parents of
// each attribute, counted from 1, before anything else; the class (4, C)
// has none.
TEST(InputFileMessages, StructureFileWithEmptyLines) {
  TempDir dir;
  writeFour(dir, "s");
  dir.write("s.mod", "\n0 3\n\n1 3 0\n2 3\n");
  dir.write("list", "s.all\n");
  const std::string parents =
      "\nParents for attribute 1 (A) are: 4 (C)."
      "\nParents for attribute 2 (B) are: 1 (A), 4 (C)."
      "\nParents for attribute 3 (D) are: 4 (C)."
      "\nParents for attribute 4 (C) are: \n";
  struct Run {
    std::string program;
    std::vector<std::string> args;
  };
  const std::vector<Run> runs = {
      {"pravik", {"s.all", "-a=8", "-t=3", "-v=s"}},
      {"pravik", {"s.all", "-a=8", "1", "-t=3", "-v=s"}},
      {"pravik-early", {"list", "-a=8", "-t=3", "-c=4", "-v=s"}},
      {"pravik-early", {"list", "-a=8", "1", "-t=3", "-c=4", "-v=s"}},
  };
  for (const Run& run : runs) {
    std::string what = run.program;
    for (const std::string& a : run.args) what += " " + a;
    ChildResult r = runProgram(run.program, dir.path(), run.args);
    EXPECT_EQ(r.out.substr(0, parents.size()), parents) << what;
    EXPECT_EQ(r.status, 0) << what;
  }
}

}  // namespace
