// End-to-end runs of the three programs on input files that were once read
// as something else without a word, or refused with a message that did not
// say which file, line or value to fix: each is refused before any result,
// with its exact message, status 1 and no file written.  And the structure
// file, read to its end: empty lines list no parents.  And line ends: LF,
// CR LF and CR alone read alike, a final empty line included; a leading
// byte-order mark reads as nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/files.h"
#include "support/programs.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::directoryEntries;
using OndrelTest::expectRefused;
using OndrelTest::RefusedRun;
using OndrelTest::runProgram;
using OndrelTest::readAll;
using OndrelTest::TempDir;

// A data set of two categorical attributes, A (a, b) and the class C (y, n).
void writeTwo(const TempDir& dir, const std::string& name) {
  dir.write(name + ".mas", "0 A: a, b .\n0 C: y, n .\n");
  dir.write(name + ".all", "a,y\na,y\nb,y\nb,n\nb,n\n");
}

// A data set of four categorical attributes, the class C last, in the data
// file name.<extension>.
void writeFour(const TempDir& dir, const std::string& name, const std::string& extension = "all") {
  dir.write(name + ".mas", "0 A: a, b .\n0 B: p, q .\n0 D: u, v .\n0 C: y, n .\n");
  dir.write(name + "." + extension,
            "a,p,u,y\na,q,u,y\nb,p,v,n\nb,q,v,n\na,p,v,y\nb,q,u,n\n");
}

const std::string kWeather = "0 outlook: sunny, rain .\n2 temperature:\n0 play: no, yes .\n";

// Continuous values that are not numbers as a whole, and values that read
// as the largest single-precision real.
const std::vector<std::string> kNotNumbers = {"12abc", "3x", "1e2e", "0x10", "1.5.3", "1e"};
const std::vector<std::string> kLargest = {"3.4028234e38", "3.4028235e38"};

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
  // A kind that does not exist; kinds that are not whole numbers.
  dir.write("k.mas", "0 A: a, b .\n3 C:\n");
  dir.write("k.all", "a,1\n");
  dir.write("kw.mas", "0 A: a, b .\nx C: y, n .\n");
  dir.write("kw.all", "a,y\n");
  dir.write("kd.mas", "1x A: a, b .\n0 C: y, n .\n");
  dir.write("kd.all", "a,y\n");
  // Continuous values with text after their number, and values that read
  // as the largest real, the code of a missing value: on line 3, after an
  // empty line.
  for (std::size_t i = 0; i < kNotNumbers.size(); ++i) {
    const std::string name = "n" + std::to_string(i);
    dir.write(name + ".mas", kWeather);
    dir.write(name + ".all", "sunny,21.5,no\n\nrain," + kNotNumbers[i] + ",yes\n");
  }
  for (std::size_t i = 0; i < kLargest.size(); ++i) {
    const std::string name = "m" + std::to_string(i);
    dir.write(name + ".mas", kWeather);
    dir.write(name + ".all", "sunny,21.5,no\n\nrain," + kLargest[i] + ",yes\n");
  }
  // Hold-out test files with such values on line 2.
  dir.write("t.mas", kWeather);
  dir.write("t.all", "sunny,21.5,no\nrain,12,yes\n");
  dir.write("t.test", "sunny,20,no\nrain,12abc,yes\n");
  dir.write("tm.mas", kWeather);
  dir.write("tm.all", "sunny,21.5,no\nrain,12,yes\n");
  dir.write("tm.test", "sunny,20,no\nrain,3.4028235e38,yes\n");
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
std::string kindMessage(const std::string& file, int line, const std::string& what) {
  return "Error in .mas file (ListOfAttributes::setDistance), distance in " + what + ". File " +
         file + ", line " + std::to_string(line) +
         ": the kind must be 0 (categorical), 1 (ordinal) or 2 (continuous).\n";
}
const std::string kKind = kindMessage("k.mas", 2, "3 is 3");
const std::string kKindWord = kindMessage("kw.mas", 2, "x is not a whole number");
const std::string kKindDigits = kindMessage("kd.mas", 1, "1x is not a whole number");

// The domain message of a temperature value, and the same for one that
// reads as the missing code, which says so.
std::string temperatureRefused(const std::string& file, int line, const std::string& value) {
  return "Error in att temperature. Value " + value + " has not been refered in its domain. File " +
         file + ", line " + std::to_string(line) + ".\n";
}
std::string missingCodeRefused(const std::string& file, int line, const std::string& value) {
  const std::string refused = temperatureRefused(file, line, value);
  return refused.substr(0, refused.size() - 1) +
         " It reads as the largest single-precision real, which is the code of a missing value (a "
         "missing value is written ?).\n";
}

// Runs of a table for every value data set: args(name) are the arguments,
// and the message is after `before`.
using Arguments = std::function<std::vector<std::string>(const std::string&)>;
std::vector<RefusedRun> valueRuns(const Arguments& args, const std::string& before) {
  std::vector<RefusedRun> runs;
  for (std::size_t i = 0; i < kNotNumbers.size(); ++i) {
    const std::string name = "n" + std::to_string(i);
    runs.push_back({args(name), before + temperatureRefused(name + ".all", 3, kNotNumbers[i])});
  }
  for (std::size_t i = 0; i < kLargest.size(); ++i) {
    const std::string name = "m" + std::to_string(i);
    runs.push_back({args(name), before + missingCodeRefused(name + ".all", 3, kLargest[i])});
  }
  return runs;
}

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
      {{"kw.all", "-v=a"}, kKindWord},
      {{"kd.all", "-v=a"}, kKindDigits},
      {{"t.all", "-t=2", "-v=a"}, temperatureRefused("t.test", 2, "12abc")},
      {{"tm.all", "-t=2", "-v=a"}, missingCodeRefused("tm.test", 2, "3.4028235e38")},
      {{"noext", "-v=a"}, kNoExtension},
      {{"noext", "-t=2", "-v=a"}, kNoExtension},
  };
  expectRefused("pravik", dir.path(), table);
  // The completed-sample file is not written either.
  expectRefused("pravik", dir.path(),
                valueRuns([](const std::string& n) {
                  return std::vector<std::string>{n + ".all", "-t=3", "-v=am"};
                }, ""));
}

TEST(InputFileMessages, PravikEarly) {
  TempDir dir;
  writeInputs(dir);
  // Each list names one data set.
  for (const char* name : {"w", "v2", "nothere", "pa", "s1", "s2", "le", "ls", "k", "kw", "kd"})
    dir.write(std::string("list-") + name, std::string(name) + ".all\n");
  for (std::size_t i = 0; i < kNotNumbers.size(); ++i)
    dir.write("list-n" + std::to_string(i), "n" + std::to_string(i) + ".all\n");
  for (std::size_t i = 0; i < kLargest.size(); ++i)
    dir.write("list-m" + std::to_string(i), "m" + std::to_string(i) + ".all\n");
  // Every data file of a list is read so: here the second.
  dir.write("list-tn", "t.all\nn0.all\n");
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
      {{"list-kw", "-v=a"}, kKindWord},
      {{"list-kd", "-v=a"}, kKindDigits},
      {{"list-tn", "-a=7", "-d=0", "-t=3", "-c=3"}, temperatureRefused("n0.all", 3, "12abc")},
      // Under hold-out too, where the test file is named first.
      {{"list-noext", "-t=2", "-v=a"}, kNoExtension},
  };
  expectRefused("pravik-early", dir.path(), table);
  expectRefused("pravik-early", dir.path(),
                valueRuns([](const std::string& n) {
                  return std::vector<std::string>{"list-" + n, "-t=3", "-c=3", "-v=a"};
                }, ""));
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
      {{"kw.all", "1"}, own + kKindWord},
      {{"kd.all", "1"}, own + kKindDigits},
      {{"noext", "1"}, own + kNoExtension},
  };
  expectRefused("brisel", dir.path(), table);
  expectRefused("brisel", dir.path(),
                valueRuns([](const std::string& n) {
                  return std::vector<std::string>{n + ".all", "1"};
                }, own));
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

// --- line ends ------------------------------------------------------------------

// The text with every line feed made the line end `end`.
std::string withLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

// The three programs on a data set w.all, its metadata file and a list of
// it, written by `write` into a directory of its own for each variant in
// turn: every run ends with status 0, and from the second variant on each
// program gives the first variant's output (brisel also its completed
// file).  `what` names a variant in the failures.
void expectTheSameRunsOnEveryVariant(
    const std::vector<std::string>& variants,
    const std::function<void(const TempDir&, const std::string&)>& write,
    const std::function<std::string(const std::string&)>& what) {
  struct Run {
    std::string program;
    std::vector<std::string> args;
  };
  const std::vector<Run> runs = {
      {"pravik", {"w.all", "-a=7", "-v=act"}},
      {"pravik-early", {"list", "-a=7", "-c=3", "-v=ac"}},
      {"brisel", {"w.all", "1"}},
  };
  std::vector<ChildResult> first;
  std::string firstCompleted;
  for (const std::string& variant : variants) {
    TempDir dir;
    write(dir, variant);
    const bool isFirst = variant == variants.front();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::string run = runs[i].program;
      for (const std::string& a : runs[i].args) run += " " + a;
      ChildResult r = runProgram(runs[i].program, dir.path(), runs[i].args);
      EXPECT_EQ(r.status, 0) << run << " " << r.out;
      if (isFirst) {
        first.push_back(r);
        EXPECT_NE(r.out, "") << run;
      } else {
        EXPECT_EQ(r.out, first[i].out) << run << " " << what(variant);
      }
    }
    const std::string completed = readAll(dir.file("w.allCompleted"));
    if (isFirst) {
      firstCompleted = completed;
      EXPECT_NE(completed, "");
    } else {
      EXPECT_EQ(completed, firstCompleted) << what(variant);
    }
  }
}

// A data set, its metadata file and a list of it, written with LF, with
// CR LF and with CR alone, in three directories: each program gives the
// same output (and brisel the same completed file) from each.  Ten rows,
// two of them with a missing value, and an empty line among them.
TEST(LineEnds, CarriageReturnsAloneEndLinesAsLineFeedsDo) {
  const std::string meta = "0 outlook: sunny, rain, cloudy .\n2 temperature:\n0 play: no, yes .\n";
  const std::string rows =
      "sunny,30,no\nsunny,28,no\nrain,12,yes\ncloudy,20,yes\nrain,?,yes\n\n"
      "sunny,25,no\ncloudy,18,yes\nrain,14,no\n?,22,yes\ncloudy,16,yes\n";
  expectTheSameRunsOnEveryVariant(
      {"\n", "\r\n", "\r"},
      [&](const TempDir& dir, const std::string& end) {
        dir.write("w.mas", withLineEnds(meta, end));
        dir.write("w.all", withLineEnds(rows, end));
        dir.write("list", withLineEnds("w.all\nw.all\n", end));
      },
      [](const std::string& end) {
        return std::string("with line ends ") + (end == "\r" ? "CR" : "CR LF");
      });
}

// A UTF-8 byte-order mark at the start of a file, as spreadsheets save "CSV
// UTF-8", reads as nothing: a metadata file, a data file or a list that
// begins with one gives each program the output (and brisel the completed
// file) of the files without it.  Kept, it made the first kind a word, the
// first value "<mark>sunny" and the listed name one that does not exist.
TEST(ByteOrderMark, ALeadingMarkReadsAsNothing) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::map<std::string, std::string> files = {
      {"w.mas", "0 outlook: sunny, rain, cloudy .\n2 temperature:\n0 play: no, yes .\n"},
      {"w.all",
       "sunny,30,no\nsunny,28,no\nrain,12,yes\ncloudy,20,yes\nrain,?,yes\n"
       "sunny,25,no\ncloudy,18,yes\nrain,14,no\n?,22,yes\ncloudy,16,yes\n"},
      {"list", "w.all\n"},
  };
  // No file marked, then each file in turn.
  expectTheSameRunsOnEveryVariant(
      {"", "w.mas", "w.all", "list"},
      [&](const TempDir& dir, const std::string& marked) {
        for (const auto& [name, text] : files) dir.write(name, (name == marked ? mark : "") + text);
      },
      [](const std::string& marked) { return "with the mark on " + marked; });
}

// A selection file whose last line is empty: line 5 is the class alone, so
// thrives (position 4) is decided from its prior, yes for every row (32 of
// the 60 rows of garden): on the training set 32/60 = 0.533333, and the
// deviation of the hit indicator sqrt(32/60 * 28/60 * 60/59) = 0.503098.
// The same lines with CR LF give the same, under every protocol.
TEST(LineEnds, SelectionFileWithAFinalEmptyLine) {
  TempDir dir;
  for (const std::string ext : {"mas", "all"})
    dir.write("garden." + ext, readAll(OndrelTest::examplesDir() + "/garden." + ext));
  dir.write("lf.sel", "1\n1\n1\n1\n\n");
  dir.write("crlf.sel", "1\r\n1\r\n1\r\n1\r\n\r\n");
  const std::vector<std::string> args = {"garden.all", "-s=210", "1"};
  auto run = [&](const std::string& file, const std::vector<std::string>& more) {
    std::vector<std::string> all = args;
    all.push_back(file);
    all.insert(all.end(), more.begin(), more.end());
    return runProgram("pravik", dir.path(), all);
  };
  for (const std::string file : {"lf.sel", "crlf.sel"}) {
    ChildResult r = run(file, {"-t=3", "-v=a"});
    EXPECT_EQ(r.out, "\n0.533333\n\nTotal prueba medio: 0.533333+-0.503098\n") << file;
    EXPECT_EQ(r.status, 0) << file;
  }
  ChildResult lf = run("lf.sel", {"-v=at"});
  ChildResult crlf = run("crlf.sel", {"-v=at"});
  EXPECT_EQ(lf.status, 0);
  EXPECT_EQ(crlf.status, 0);
  EXPECT_EQ(crlf.out, lf.out);
}

// --- inputs named like the decision tree's work files ----------------------------

// A tree learned from a data file X.<ext> writes X.ttt, X.name,
// X.name.unpruned and X.name.tree beside it.  A run that learns trees is
// refused before it writes anything when one of them is a file it reads, by
// name ("./d.ttt" is d.ttt) or as the same file (a link), or one it could not
// put in place (a read-only file, which is kept; a directory); the inputs keep
// their bytes.  A run that learns no tree reads them as usual.

// The bytes of every file of the directory, by name (the number of entries
// of a directory in it).
std::map<std::string, std::string> contents(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : directoryEntries(dir.path())) {
    if (name == "." || name == "..") continue;
    struct stat entry;
    const bool folder = stat(dir.file(name).c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
    files[name] = folder ? std::to_string(directoryEntries(dir.file(name)).size()) + " entries"
                         : readAll(dir.file(name));
  }
  return files;
}

std::string overwritten(const std::string& place, const std::string& input,
                        const std::string& workFile) {
  return "Error in " + place + ", " + input + " is also the decision tree's " + workFile +
         ", which the run would overwrite: give the file another name\n";
}

std::string unwritable(const std::string& workFile, const std::string& cause) {
  return "Error in Pravik::Pravik, the decision tree's " + workFile + " cannot be written: " +
         cause + "\n";
}

void writeNamedLikeWorkFiles(const TempDir& dir) {
  // Data files named like a case file and an attribute description file.
  writeFour(dir, "d", "ttt");
  writeFour(dir, "e", "name");
  // A selection file named like a dump of g.all's trees.
  writeFour(dir, "g");
  dir.write("g.name.unpruned", "1 2 3\n1 2 3\n1 2 3\n1 2 3\n");
  // The case file of h.all is its test file; a dump of p.all is its
  // positions file; the case file of l.all is its loss file.
  writeFour(dir, "h");
  dir.write("h.test", "a,p,u,y\nb,q,v,n\n");
  ASSERT_EQ(link(dir.file("h.test").c_str(), dir.file("h.ttt").c_str()), 0);
  writeFour(dir, "p");
  dir.write("p.pos", "100\n200\n300\n400\n");
  ASSERT_EQ(symlink("p.pos", dir.file("p.name.tree").c_str()), 0);
  writeFour(dir, "l");
  dir.write("l.los", "0\n1\n0.5\n1\n0\n0.5\n0.1\n");
  ASSERT_EQ(link(dir.file("l.los").c_str(), dir.file("l.ttt").c_str()), 0);
  // Lists: a data file listed after the one whose case file it would be
  // (not there yet); a list file named like a description file; one data
  // file named like a case file.
  dir.write("cross", "g.all\ng.ttt\n");
  dir.write("g.name", "g.all\n");
  dir.write("one", "d.ttt\n");
  // Work files that cannot be put in place: the case file of r.all left
  // read-only, a directory named like a dump of t.all's trees.
  writeFour(dir, "r");
  ASSERT_EQ(chmod(dir.write("r.ttt", "1,1,1,1").c_str(), 0444), 0);
  writeFour(dir, "u");
  writeFour(dir, "t");
  ASSERT_EQ(mkdir(dir.file("t.name.tree").c_str(), 0755), 0);
  dir.write("trees", "u.all\nt.all\n");
}

TEST(InputsNamedLikeWorkFiles, AreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  writeNamedLikeWorkFiles(dir);
  const auto before = contents(dir);
  const std::string pravik = "Pravik::Pravik";
  expectRefused(
      "pravik", dir.path(),
      {
          {{"d.ttt", "-a=4", "-v=am"}, overwritten(pravik, "the data file d.ttt", "case file")},
          {{"./d.ttt", "-a=4", "-s=11011", "-v=a"},
           overwritten(pravik, "the data file ./d.ttt", "case file")},
          {{"./e.name", "-a=5", "-d=0", "-v=a"},
           overwritten(pravik, "the data file ./e.name", "attribute description file")},
          {{"g.all", "-a=4", "-s=210", "1", "g.name.unpruned", "-v=a"},
           overwritten(pravik, "the selection file g.name.unpruned", "dump file")},
          {{"h.all", "-a=4", "-t=2", "-v=a"},
           overwritten(pravik, "the test file h.test", "case file")},
          {{"p.all", "-a=5", "-v=a"},
           overwritten(pravik, "the positions file p.pos", "dump file")},
          {{"l.all", "-a=4", "-l=1", "-v=a"},
           overwritten(pravik, "the loss file l.los", "case file")},
          {{"r.all", "-a=4", "-v=am"},
           unwritable("case file r.ttt",
                      "it is read-only, so it is kept and the run writes no file")},
      });
  expectRefused(
      "pravik-early", dir.path(),
      {
          {{"cross", "-a=4", "-v=a"},
           overwritten(pravik, "the data file g.ttt", "case file of g.all")},
          {{"g.name", "-a=5", "-v=a"},
           overwritten(pravik, "the list file g.name", "attribute description file")},
          {{"one", "-a=4", "-c=4", "-v=a"},
           overwritten(pravik, "the data file d.ttt", "case file")},
          {{"trees", "-a=5", "-v=a"},
           unwritable("dump file t.name.tree of t.all",
                      "it is a directory, so the run writes no file")},
      });
  const std::string brisel = "Brisel::Brisel";
  const std::string mdl =
      "\nAlgorithm C4.5 with MDL_GA will be used for missing data imputation\n";
  const std::string bayes =
      "\nAlgorithm C4.5 with Bayes_GA will be used for missing data imputation\n";
  expectRefused(
      "brisel", dir.path(),
      {
          {{"d.ttt", "3"}, mdl + overwritten(brisel, "the data file d.ttt", "case file")},
          {{"./e.name", "4"},
           bayes + overwritten(brisel, "the data file ./e.name", "attribute description file")},
          {{"p.all", "3"}, mdl + overwritten(brisel, "the positions file p.pos", "dump file")},
      });
  EXPECT_EQ(contents(dir), before);
}

TEST(InputsNamedLikeWorkFiles, RunsWithoutTreesReadThem) {
  TempDir dir;
  writeFour(dir, "d", "ttt");
  writeFour(dir, "c");
  const std::string rows = readAll(dir.file("d.ttt"));
  // Naive Bayes learns the same from d.ttt as from the same rows in c.all.
  ChildResult named = runProgram("pravik", dir.path(), {"d.ttt", "-t=3", "-v=a"});
  ChildResult plain = runProgram("pravik", dir.path(), {"c.all", "-t=3", "-v=a"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, plain.out);
  EXPECT_EQ(runProgram("brisel", dir.path(), {"d.ttt", "1"}).status, 0);
  EXPECT_EQ(readAll(dir.file("d.ttt")), rows);
}

}  // namespace
