// Command lines that both comparison programs refuse before any result:
// options that do not exist or are written wrongly, arguments that no
// option takes, option values outside their meaning, and selections,
// classes and fold counts that cannot be run.  Each is refused with its
// exact message, status 1 and no file written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files.h"
#include "support/programs.h"

namespace {

using OndrelTest::expectRefused;
using OndrelTest::RefusedRun;
using OndrelTest::runProgram;
using OndrelTest::TempDir;

// Three categorical attributes, the last the class, six rows, every class
// value present.
void writeData(const TempDir& dir) {
  dir.write("d.mas", "0 A: a, b .\n0 B: u, v .\n0 C: y, n .\n");
  dir.write("d.all", "a,u,y\na,v,y\nb,u,n\nb,v,n\na,u,y\nb,v,n\n");
  dir.write("s.txt", "1 2\n1 2\n1 2\n");
  dir.write("list", "d.all\n");
}

// The usage text the program shows without arguments, under the name the
// argument messages give it.
std::string usageAfterArgumentError(const std::string& program, const std::string& dir) {
  std::string usage = runProgram(program, dir, {}).out;
  const std::string shown = "Usage: Pravik ";
  const std::size_t at = usage.find(shown);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) usage.replace(at, shown.size(), "Usage: InputTUI ");
  return usage;
}

// The refusals the two programs share, for a first argument `data` (the
// data file, or the list file that names it) and the usage text of the
// argument messages.
std::vector<RefusedRun> sharedRefusals(const std::string& data, const std::string& usage) {
  auto argument = [&](const std::string& arg, const std::string& reason) {
    return "Error in argument for " + arg + ". " + reason + " \n" + usage + "\n";
  };
  auto reader = [](const std::string& reader, const std::string& message) {
    return "Error in InputTUI::" + reader + ", " + message + "\n";
  };
  const std::string bayes = " needs an estimator and a prior weight above 0, as in ";
  const std::string folds = "error in TestMode: cross-validation needs at least 2 folds, and "
                            "-t=1 is given ";
  const std::string noAttribute =
      ", which names no attribute; the data set d.all has 3, numbered from 0 to 2\n";
  return {
      // Options that do not exist, and options written without '='.
      {{data, "-z=3", "-v=a"}, argument("-z=3", "There is no option -z.")},
      {{data, "-h", "-v=a"}, argument("-h", "There is no option -h.")},
      {{data, "-m=1", "-v=a"}, argument("-m=1", "There is no option -m.")},
      {{data, "-a", "7", "-v=a"}, argument("-a", "An option is written -a=<value>.")},
      {{data, "-vc"}, argument("-vc", "An option is written -v=<value>.")},
      // Such an argument ends the parameters of the option before it.
      {{data, "-a=7", "3", "-x", "-v=a"}, argument("-x", "There is no option -x.")},
      // Arguments that no option takes must be numbers.
      {{data, "-v=a", "stray"}, argument("stray", "It is neither an option nor a number.")},
      {{data, "-t=2", "word", "-v=a"}, argument("word", "It is neither an option nor a number.")},
      {{data, "-s=-1", "x", "-v=a"}, argument("x", "It is neither an option nor a number.")},
      {{data, "-v=a", "--t=1"}, argument("--t=1", "It is neither an option nor a number.")},
      // Option values outside their meaning.
      {{data, "-a=7", "-3", "-v=a"},
       reader("readAlgorithm", "the number of neighbours k of -a=7 must be 1 or more, not -3")},
      {{data, "-a=7", "0", "-v=a"},
       reader("readAlgorithm", "the number of neighbours k of -a=7 must be 1 or more, not 0")},
      {{data, "-a=0", "0", "1", "-2", "-v=a"},
       reader("readAlgorithm", "the prior weight of -a=0 must be 0 or more, not -2")},
      {{data, "-a=8", "0", "4", "-0.5", "-v=a"},
       reader("readAlgorithm", "the prior weight of -a=8 must be 0 or more, not -0.5")},
      {{data, "-l=2", "-v=a"},
       reader("readLossFunction", "-l must be 0 (every error costs 1) or 1 (the loss file), not 2")},
      {{data, "-s=367", "x", "-v=a"},
       reader("readSelection",
              "the parameter m (the rows sampled) of -s=367 must be a number, not x")},
      {{data, "-s=367", "10", "nan", "-v=a"},
       reader("readSelection",
              "the parameter k (the nearest neighbours) of -s=367 must be a number, not nan")},
      {{data, "-s=367", "10", "3", "1e-2", "-v=a"},
       reader("readSelection",
              "the parameter t (the quality threshold) of -s=367 must be a number, not 1e-2")},
      {{data, "-s=367", "10", "-3", "-v=a"},
       reader("readSelection",
              "the number of nearest neighbours k of -s=367 must be 0 (for 10) or more, not -3")},
      {{data, "-s=324", "0", "-1", "-v=a"},
       reader("readSelection", "the prior weight of -s=324 must be 0 or more, not -1")},
      {{data, "-s=200", "1.5", "-v=a"},
       reader("readSelection", "the positions of -s=200 are whole numbers counted from 0, not 1.5")},
      // The Bayesian-score selections with a prior weight that is not above 0.
      {{data, "-s=325", "-v=a"},
       reader("readSelection", "-s=325" + bayes + "-s=325 1 1, and no prior weight is given")},
      {{data, "-s=345", "1", "-v=a"},
       reader("readSelection", "-s=345" + bayes + "-s=345 1 1, and no prior weight is given")},
      {{data, "-s=355", "1", "0", "-v=a"},
       reader("readSelection", "-s=355" + bayes + "-s=355 1 1, and its prior weight is 0")},
      {{data, "-s=3251", "1", "-1", "-v=a"},
       reader("readSelection", "-s=3251" + bayes + "-s=3251 1 1, and its prior weight is -1")},
      // The forward search by Bayesian score, which takes no prior weight and
      // so would score every candidate as not a number, with or without
      // parameters.
      {{data, "-s=31511", "1", "1", "-v=a"},
       reader("readSelection",
              "-s=31511 scores every candidate with a Bayesian score of prior weight 0, which "
              "is not a number, so it would select nothing: use -s=325 with an estimator and a "
              "prior weight above 0, as in -s=325 1 1")},
      // Selections that do not exist.
      {{data, "-s=1", "-v=a"},
       reader("readSelection", "-s=1: there is no selection algorithm of code 1")},
      {{data, "-s=99", "-v=a"},
       reader("readSelection", "-s=99: there is no selection algorithm of code 99")},
      {{data, "-s=210", "0", "s.txt", "-v=a"},
       reader("readSelection",
              "the mode of -s=210 must be 1 (a row per class, positions counted from 1), 2 (a "
              "row per class, positions counted from 0) or 3 (blocks, positions counted from 1), "
              "not 0")},
      // Fold counts: below 1 by the reader, a single fold by the protocol.
      {{data, "-t=1", "0", "-v=a"}, folds + "0\n"},
      {{data, "-t=1", "-3", "-v=a"}, folds + "-3\n"},
      {{data, "-t=1", "-2147483649", "-v=a"}, folds + "-2147483649\n"},
      {{data, "-t=1", "1", "-v=a", "-c=3"},
       "Error in ClassifierTest::CrossValidation, 1 fold for 6 rows leaves the fold no row to "
       "learn from: cross-validation needs at least 2 folds\n"},
      // The class and the listed positions, against the data set.
      {{data, "-c=4", "-v=a"},
       "Error in selected class 4 (-c=4), out of range: d.all has 3 attributes, numbered from 1 "
       "to 3\n"},
      {{data, "-s=200", "3", "-v=a", "-c=3"},
       "Error in manual selection, -s=200 lists position 3" + noAttribute},
      {{data, "-s=200", "0", "-1", "-v=a", "-c=3"},
       "Error in manual selection, -s=200 lists position -1" + noAttribute},
  };
}

TEST(OptionRefusals, Pravik) {
  TempDir dir;
  writeData(dir);
  const std::string usage = usageAfterArgumentError("pravik", dir.path());
  std::vector<RefusedRun> table = sharedRefusals("d.all", usage);
  const std::vector<RefusedRun> own = {
      {{"d.all", "-D=2", "-v=a"},
       "Error in InputTUI::readDecision, -D must be 0 (deterministic) or 1 (stochastic), not 2\n"},
      {{"d.all", "-s=3252", "-v=a"},
       "Error in InputTUI::readSelection, -s=3252 needs an estimator and a prior weight above 0, "
       "as in -s=3252 1 1, and no prior weight is given\n"},
  };
  table.insert(table.end(), own.begin(), own.end());
  expectRefused("pravik", dir.path(), table);
}

TEST(OptionRefusals, PravikEarly) {
  TempDir dir;
  writeData(dir);
  const std::string usage = usageAfterArgumentError("pravik-early", dir.path());
  std::vector<RefusedRun> table = sharedRefusals("list", usage);
  const std::vector<RefusedRun> own = {
      // This build has no -D and no selections weighted with distances.
      {{"list", "-D=1", "-v=a"},
       "Error in argument for -D=1. There is no option -D. \n" + usage + "\n"},
      {{"list", "-s=3252", "1", "1", "-v=a"},
       "Error in InputTUI::readSelection, -s=3252: there is no selection algorithm of code "
       "3252\n"},
  };
  table.insert(table.end(), own.begin(), own.end());
  expectRefused("pravik-early", dir.path(), table);
}

}  // namespace
