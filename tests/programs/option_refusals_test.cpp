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
// value present, with a structure file (C <- B, B <- A); and a continuous
// attribute followed by two categorical ones.
void writeData(const TempDir& dir) {
  dir.write("d.mas", "0 A: a, b .\n0 B: u, v .\n0 C: y, n .\n");
  dir.write("d.all", "a,u,y\na,v,y\nb,u,n\nb,v,n\na,u,y\nb,v,n\n");
  dir.write("d.mod", "2 1\n1 0\n");
  dir.write("s.txt", "1 2\n1 2\n1 2\n");
  dir.write("list", "d.all\n");
  dir.write("c.mas", "2 x:\n0 A: a, b .\n0 C: y, n .\n");
  dir.write("c.all", "1.5,a,y\n2.5,b,y\n3.5,a,n\n4.5,b,n\n5.5,a,y\n6.5,b,n\n");
  dir.write("clist", "c.all\n");
}

// The usage text the program shows without arguments, under the name the
// argument messages give it (pravik-early's names the program itself).
std::string usageAfterArgumentError(const std::string& program, const std::string& dir) {
  std::string usage = runProgram(program, dir, {}).out;
  if (program == "pravik-early") return usage;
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
  const std::string whole = " must be a whole number, not ";
  const std::string foldsWritten =
      "the number of folds of -t=1 must be a whole number written in decimal digits, not ";
  const std::string inference = " must be 0 (junction tree) or 1 (direct), not ";
  const std::string estimator =
      " must be 0 (maximum likelihood), 1 (uniform prior) or 4 (uniform prior weighted by the "
      "physical distance), not ";
  const std::string notANumber = "It should be a number.";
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
      {{data, "-v=a", "+"}, argument("+", "It is neither an option nor a number.")},
      // Numbers that no option takes, named with the option before them.
      {{data, "5", "-v=a"},
       argument("5",
                "It comes before the first option, and a number is a parameter of the "
                "option before it.")},
      {{data, "-t=0", "10", "-v=a"}, argument("10", "-t=0 takes no parameter.")},
      {{data, "-t=2", "-4", "-v=a"}, argument("-4", "-t=2 takes no parameter.")},
      {{data, "-c=1", "2", "-v=a"}, argument("2", "-c=1 takes no parameter.")},
      {{data, "-d=1", "5", "-v=a"}, argument("5", "-d=1 takes no parameter.")},
      {{data, "-v=a", "3"}, argument("3", "-v=a takes no parameter.")},
      {{data, "-t=1", "3", "4", "-v=a"},
       argument("4", "-t=1 takes one parameter, the number of folds.")},
      {{data, "-a=0", "0", "1", "1", "9", "-v=a"},
       argument("9",
                "-a=0 takes at most 3 parameters (the inference, the estimator, the prior "
                "weight).")},
      {{data, "-a=7", "3", "2", "1", "-v=a"},
       argument("1", "-a=7 takes at most 2 parameters (k, the distance method).")},
      {{data, "-a=4", "1", "-v=a"}, argument("1", "-a=4 takes no parameter.")},
      // Under ReliefF, whose tables take the algorithm's parameters, they are
      // read as a network's.
      {{data, "-a=4", "0", "1", "1", "2", "-s=367", "-v=a"},
       argument("2",
                "-a=4 takes at most 3 parameters (the inference, the estimator, the prior "
                "weight).")},
      {{data, "-a=5", "3", "-s=367", "-v=a"},
       reader("readAlgorithm", "the inference of -a=5" + inference + "3")},
      {{data, "-s=325", "1", "1", "5", "-v=a"},
       argument("5", "-s=325 takes at most 2 parameters (the estimator, the prior weight).")},
      {{data, "-s=31311", "1", "-v=a"}, argument("1", "-s=31311 takes no parameter.")},
      // A lone sign or point is no number, as a value or as a parameter; a
      // value that begins with a letter gets the message alone.
      {{data, "-c=-", "-v=a"}, argument("-c=-", notANumber)},
      {{data, "-t=+", "-v=a"}, argument("-t=+", notANumber)},
      {{data, "-c=x", "-v=a"}, argument("-c=x", notANumber)},
      {{data, "-s=200", "-", "-v=a"}, argument("-", notANumber)},
      {{data, "-a=0", ".", "-v=a"}, argument(".", notANumber)},
      {{data, "-a=7", "0x3", "-v=a"}, argument("0x3", notANumber)},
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
       reader("readLossFunction",
              "-l must be 0 (every error costs 1) or 1 (the loss file), not 2")},
      {{data, "-s=367", "x", "-v=a"},
       reader("readSelection",
              "the parameter m (the rows sampled) of -s=367 must be a number, not x")},
      {{data, "-s=367", "10", "nan", "-v=a"},
       reader("readSelection",
              "the parameter k (the nearest neighbours) of -s=367 must be a number, not nan")},
      {{data, "-s=367", "10", "3", "inf", "-v=a"},
       reader("readSelection",
              "the parameter t (the quality threshold) of -s=367 must be a number, not inf")},
      {{data, "-s=367", "10", "-3", "-v=a"},
       reader("readSelection",
              "the number of nearest neighbours k of -s=367 must be 0 (for 10) or more, not -3")},
      {{data, "-s=324", "0", "-1", "-v=a"},
       reader("readSelection", "the prior weight of -s=324 must be 0 or more, not -1")},
      {{data, "-s=200", "1.5", "-v=a"},
       reader("readSelection",
              "the positions of -s=200 are whole numbers counted from 0, not 1.5")},
      {{data, "-s=200", "1", "2.0", "-v=a"},
       reader("readSelection",
              "the positions of -s=200 are whole numbers counted from 0, not 2.0")},
      {{data, "-s=200", "-v=a"},
       reader("readSelection",
              "-s=200 lists no position: give at least one position to keep, counted from 0, "
              "as in -s=200 0 1")},
      // Whole numbers given with a fraction or in another notation.
      {{data, "-a=7", "2.5", "-v=a"},
       reader("readAlgorithm", "the number of neighbours k of -a=7" + whole + "2.5")},
      {{data, "-t=1", "2.5", "-v=a"}, reader("readTestMode", foldsWritten + "2.5")},
      {{data, "-t=1", "0x3", "-v=a"}, reader("readTestMode", foldsWritten + "0x3")},
      {{data, "-t=1", "1e1", "-v=a"}, reader("readTestMode", foldsWritten + "1e1")},
      {{data, "-t=1", "inf", "-v=a"}, reader("readTestMode", foldsWritten + "inf")},
      {{data, "-t=1", "-", "-v=a"}, reader("readTestMode", foldsWritten + "-")},
      {{data, "-s=367", "2.5", "-v=a"},
       reader("readSelection", "the parameter m (the rows sampled) of -s=367" + whole + "2.5")},
      {{data, "-s=367", "10", "1.5", "-v=a"},
       reader("readSelection",
              "the parameter k (the nearest neighbours) of -s=367" + whole + "1.5")},
      {{data, "-s=210", "2.9", "s.txt", "-v=a"},
       reader("readSelection",
              "the mode of -s=210 must be 1 (a row per class, positions counted from 1), 2 (a "
              "row per class, positions counted from 0) or 3 (blocks, positions counted from 1), "
              "not 2.9")},
      // The inference and estimators.
      {{data, "-a=0", "5", "-v=a"},
       reader("readAlgorithm", "the inference of -a=0" + inference + "5")},
      {{data, "-a=1", "2", "-v=a"},
       reader("readAlgorithm", "the inference of -a=1" + inference + "2")},
      {{data, "-a=8", "-1", "-v=a"},
       reader("readAlgorithm", "the inference of -a=8" + inference + "-1")},
      {{data, "-a=0", "1.5", "-v=a"},
       reader("readAlgorithm", "the inference of -a=0" + inference + "1.5")},
      {{data, "-a=0", "0", "2.5", "-v=a"},
       "Error in InputTUI::readAlgorithm, the estimation method for Bayesian networks must be 0, "
       "1 or 4 and you entered 2.5\n"},
      {{data, "-s=324", "9", "1", "-v=a"},
       reader("readSelection", "the estimator of -s=324" + estimator + "9")},
      {{data, "-s=323", "2", "-v=a"},
       reader("readSelection", "the estimator of -s=323" + estimator + "2")},
      {{data, "-s=325", "-3", "1", "-v=a"},
       reader("readSelection", "the estimator of -s=325" + estimator + "-3")},
      {{data, "-s=344", "1.5", "1", "-v=a"},
       reader("readSelection", "the estimator of -s=344" + estimator + "1.5")},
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

// -d=0 under a selection, on a data set with a continuous attribute.
std::string uncut(const std::string& selection) {
  return "Error in Pravik::Pravik, -d=0 leaves the continuous attribute at position 0 (x) of "
         "c.all uncut, and the selection " +
         selection +
         " works on attributes cut into intervals: give a -d code that cuts them, such as -d=7 "
         "(the default), or run without -s\n";
}

// -d=0 under a learner that reads the attributes cut into intervals, on a
// data set with a continuous attribute.
std::string uncutLearner(const std::string& algorithm) {
  return "Error in Pravik::Pravik, -d=0 leaves the continuous attribute at position 0 (x) of "
         "c.all uncut, and the learning algorithm " +
         algorithm +
         " works on attributes cut into intervals: give a -d code that cuts them, such as -d=7 "
         "(the default), or a learning algorithm that takes them uncut, -a=5 or -a=7\n";
}

// A learning algorithm that does not exist, with the codes that work in
// each program.
const std::string kAlgorithms =
    "0 (naive Bayes), 1 (tree-augmented naive Bayes), 4 (decision tree on discretised data), 5 "
    "(decision tree on continuous data), 7 (k nearest neighbours), 8 (Bayesian network of the "
    "structure file) or 9 (EM classifier)";
const std::string kEarlyAlgorithms =
    "0 (naive Bayes), 1 (tree-augmented naive Bayes), 4 (decision tree on discretised data), 5 "
    "(decision tree on continuous data), 7 (k nearest neighbours) or 8 (Bayesian network of the "
    "structure file)";
std::string noAlgorithm(const std::string& option, const std::string& codes) {
  return "Error in InputTUI::readAlgorithm, learning algorithm " + option +
         " does not exist: it must be " + codes + "\n";
}

// -a=8 under a selection, for the structure file as each program names it.
std::string structureUnderSelection(const std::string& selection, const std::string& file) {
  return "Error in InputTUI::readAlgorithm, -a=8 with " + selection + ": " + file +
         " names the attributes by their positions in the data set, and a selection numbers the "
         "selected attributes from 0, so the file would be read wrongly; run -a=8 without -s\n";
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
      // Its verbosity letters.
      {{"d.all", "-v=A"},
       "Error in InputTUI::readVerbosity, -v=A: there is no verbosity letter 'A'; the letters "
       "are a S r p c d D s i t e o m\n"},
      {{"d.all", "-v=xyz"},
       "Error in InputTUI::readVerbosity, -v=xyz: there is no verbosity letter 'x'; the letters "
       "are a S r p c d D s i t e o m\n"},
      {{"d.all", "-v=a b"},
       "Error in InputTUI::readVerbosity, -v=a b: there is no verbosity letter ' '; the letters "
       "are a S r p c d D s i t e o m\n"},
      // Learning algorithms that do not exist, before the echo.
      {{"d.all", "-a=99", "-v=ca"}, noAlgorithm("-a=99", kAlgorithms)},
      {{"d.all", "-a=-2", "-v=a"}, noAlgorithm("-a=-2", kAlgorithms)},
      {{"d.all", "-a=2147483647", "1", "-v=a"}, noAlgorithm("-a=2147483647", kAlgorithms)},
      // EM reads no parameter.
      {{"d.all", "-a=9", "20", "-v=a"},
       "Error in argument for 20. -a=9 takes no parameter. \n" + usage + "\n"},
      // The structure file names the data set's positions: "2 1" would read
      // as C <- nothing under -s=200 1 2, whose attributes are B and C.
      {{"d.all", "-a=8", "-s=200", "1", "2", "-v=a"},
       structureUnderSelection("-s=200", "the structure file d.mod")},
      {{"d.all", "-s=323", "-a=8", "1", "-v=a"},
       structureUnderSelection("-s=323", "the structure file d.mod")},
      // A continuous attribute left uncut under a selection, even one that
      // leaves it out; the class is the last attribute or each in turn.
      {{"c.all", "-d=0", "-a=7", "-s=200", "1", "-v=a"}, uncut("-s=200")},
      {{"c.all", "-d=0", "-a=5", "-s=323", "-c=0", "-v=a"}, uncut("-s=323")},
      // A continuous attribute left uncut under a learner that reads the
      // attributes cut into intervals.
      {{"c.all", "-d=0", "-a=0", "-v=a"}, uncutLearner("-a=0")},
  };
  table.insert(table.end(), own.begin(), own.end());
  expectRefused("pravik", dir.path(), table);
}

TEST(OptionRefusals, PravikEarly) {
  TempDir dir;
  writeData(dir);
  const std::string usage = usageAfterArgumentError("pravik-early", dir.path());
  std::vector<RefusedRun> table = sharedRefusals("list", usage);
  auto distance = [](const std::string& method) {
    return "Error in InputTUI::readAlgorithm, the distance method of -a=7 must be 0 (a "
           "categorical attribute adds 0 or 1) or 2 (categorical attributes add nothing), not " +
           method + "\n";
  };
  const std::vector<RefusedRun> own = {
      // This build has no -D and no selections weighted with distances.
      {{"list", "-D=1", "-v=a"},
       "Error in argument for -D=1. There is no option -D. \n" + usage + "\n"},
      {{"list", "-s=3252", "1", "1", "-v=a"},
       "Error in InputTUI::readSelection, -s=3252: there is no selection algorithm of code "
       "3252\n"},
      // Its eight verbosity letters.
      {{"list", "-v=A"},
       "Error in InputTUI::readVerbosity, -v=A: there is no verbosity letter 'A'; the letters "
       "are a S p c d D s i\n"},
      {{"list", "-v=at"},
       "Error in InputTUI::readVerbosity, -v=at: there is no verbosity letter 't'; the letters "
       "are a S p c d D s i\n"},
      {{"list", "-v=a\tS"},
       "Error in InputTUI::readVerbosity, -v=a\tS: there is no verbosity letter '\t'; the "
       "letters are a S p c d D s i\n"},
      // Learning algorithms that do not exist: this build has no EM.
      {{"list", "-a=99", "-v=ca"}, noAlgorithm("-a=99", kEarlyAlgorithms)},
      {{"list", "-a=9", "-v=a"}, noAlgorithm("-a=9", kEarlyAlgorithms)},
      // Its distance methods of the nearest neighbours: 1 does not exist, and
      // any other value ran as 2.
      {{"list", "-t=3", "-c=3", "-a=7", "3", "1"}, distance("1")},
      {{"list", "-a=7", "3", "5", "-v=a"}, distance("5")},
      {{"list", "-a=7", "3", "-1", "-v=a"}, distance("-1")},
      {{"list", "-a=7", "3", "2.0", "-v=a"}, distance("2.0")},
      {{"list", "-a=8", "-s=200", "1", "2", "-v=a"},
       structureUnderSelection("-s=200",
                               "the structure file of each data file of list (its "
                               "name with the extension mod)")},
      {{"clist", "-d=0", "-a=7", "-s=200", "1", "2", "-c=3", "-v=a"}, uncut("-s=200")},
      {{"clist", "-d=0", "-a=5", "-s=323", "-v=a"}, uncut("-s=323")},
      {{"clist", "-d=0", "-a=0", "-c=3", "-v=a"}, uncutLearner("-a=0")},
  };
  table.insert(table.end(), own.begin(), own.end());
  expectRefused("pravik-early", dir.path(), table);
}

// Without a continuous attribute, -d=0 cuts nothing, so a selection runs
// under it as under the default discretisation.
TEST(OptionRefusals, UncutSelectionOfCategoricalDataRuns) {
  TempDir dir;
  writeData(dir);
  for (const std::string program : {"pravik", "pravik-early"}) {
    const std::string data = program == "pravik" ? "d.all" : "list";
    for (const std::vector<std::string>& selection :
         std::vector<std::vector<std::string>>{{"-s=200", "0", "1", "2"}, {"-s=323"}}) {
      std::vector<std::string> args{data, "-c=3", "-v=aS"};
      args.insert(args.end(), selection.begin(), selection.end());
      OndrelTest::ChildResult byDefault = runProgram(program, dir.path(), args);
      args.push_back("-d=0");
      OndrelTest::ChildResult uncut = runProgram(program, dir.path(), args);
      EXPECT_EQ(uncut.status, 0) << program << " " << selection[0];
      EXPECT_EQ(byDefault.status, 0) << program << " " << selection[0];
      EXPECT_EQ(uncut.out, byDefault.out) << program << " " << selection[0];
      EXPECT_NE(uncut.out.find("Total prueba medio"), std::string::npos) << uncut.out;
    }
  }
}

// A real parameter (a network's prior weight, a filter's, ReliefF's
// threshold) is a number written as a data value is: in every decimal form
// it runs as its plain form does, to the byte.
TEST(OptionRefusals, RealParametersInEveryDecimalForm) {
  TempDir dir;
  writeData(dir);
  struct Form {
    std::string written;
    std::string plain;
  };
  const std::vector<Form> forms = {
      {"1e-3", "0.001"}, {"5e-1", "0.5"}, {"2147483648", "2147483648.0"}, {"+25E-1", "2.5"}};
  const std::vector<std::vector<std::string>> options = {
      {"-a=0", "0", "1"}, {"-s=325", "1"}, {"-s=367", "6", "3"}};
  for (const std::string program : {"pravik", "pravik-early"}) {
    const std::string data = program == "pravik" ? "d.all" : "list";
    for (const std::vector<std::string>& option : options) {
      for (const Form& form : forms) {
        std::vector<std::string> args{data, "-t=3", "-c=3", "-v=ca"};
        args.insert(args.end(), option.begin(), option.end());
        std::vector<std::string> plain = args;
        args.push_back(form.written);
        plain.push_back(form.plain);
        const std::string what = program + " " + option[0] + " " + form.written;
        OndrelTest::ChildResult written = runProgram(program, dir.path(), args);
        OndrelTest::ChildResult asPlain = runProgram(program, dir.path(), plain);
        EXPECT_EQ(written.status, 0) << what << "\n" << written.out;
        EXPECT_EQ(asPlain.status, 0) << what << "\n" << asPlain.out;
        EXPECT_EQ(written.out, asPlain.out) << what;
        EXPECT_NE(written.out.find("Total prueba medio"), std::string::npos) << what;
      }
    }
  }
}

}  // namespace

namespace {

// ReliefF learns its tables with the algorithm's parameters, whatever the
// learner: under -s=367 the tree's are taken.
TEST(OptionRefusals, TreeParametersAreReliefFTableParameters) {
  TempDir dir;
  writeData(dir);
  for (const std::string program : {"pravik", "pravik-early"}) {
    const std::string data = program == "pravik" ? "d.all" : "list";
    OndrelTest::ChildResult r =
        runProgram(program, dir.path(), {data, "-a=4", "0", "1", "1", "-s=367", "-v=a"});
    EXPECT_EQ(r.status, 0) << program << "\n" << r.out;
    EXPECT_NE(r.out.find("Total prueba medio"), std::string::npos) << program << "\n" << r.out;
  }
}

}  // namespace
