/*
 * Tests the command-line reader `InputTUI`. The reader is built from an argument vector and
 * searches it for options by letter. It fills option codes and float parameter lists, then builds
 * mode objects from them. It may also write a usage text, an error, or a configuration echo. Runs
 * judged by their output and exit status are made in a child process through `runInChild` and
 * `expectExits`; runs that simply return are built in this process and their fields are read
 * directly. Expected texts are put together from shared pieces (`usage`, `argumentError`, the
 * `k...` echo strings), so each case changes only the piece its option affects. The last tests
 * build the mode classes and helper functions directly, without a reader.
 */
#include "experiments/inputtui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "support/child.h"

namespace {

using Ondrel::InputTUI;
using OndrelTest::ChildResult;
using OndrelTest::ExitCase;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

// The usage text written for `name`: every code it offers runs.
std::string usage(const std::string& name) {
  // The comparisons against this text are exact, so any change to the reader's help text must be
  // copied here. The `+` chain works only because it starts from a `std::string`; the adjacent
  // literals between the `+` signs are joined by the compiler.
  return std::string("\nUsage: ") + name + " [<INPUTFILE>] [<OPTION>] ..."
      + "\n\nOPTIONS:"
      + "\n\n -a=[0..9]\tLEARNING ALGORITHM \n\t\t"
      + "0 (default): NB (modifiers: <inference (0 (default): junction "
      "tree, 1: direct)>, <estimationMethod (0 (default): MLE, uniform "
      "Bayes: 1, Uniform Bayes with distance: 4>, <alpha for Bayes "
      "uniform- any real number not below 0 - >), \n\t\t"
      + "1: TAN (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number not below 0 - >), \n\t\t"
      + "8: UAN  (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number not below 0 - >), \n\t\t"
      + "4: c4.5, \n\t\t5: continuous c4.5\n"
      "\t\t7: knn, \n\t\t8: user-chosen BN (in file .mod), \n"
      "\t\t9: EM"
      + "\n\n -s=[code]\t SELECTION ALGORITHM \n\t\t0 (default): no "
      "selection, \n\t\t31111: forward ERM, \n"
      "\t\t200: user-specified (starting in 0), \n"
      "\t\t140: window wrapper (windows of attributes around the class by physical "
      "distance; needs the positions file), \n"
      "\t\t11011: forward-wrapper, \n"
      "\t\t31311: forward Entropy, \n\t\t31411: forward LDM, \n"
      "\t\t31611: forward correlation, \n"
      "\t\t325: oneVarBayesScore (param1: estimator; param2: prior weight above 0), \n"
      "\t\t3251: oneVarLDBayesScore (as 325; every attribute, the class included, of 3 "
      "values), \n\t\t323: oneVarEntropy, \n"
      "\t\t324: oneVarMDL, \n"
      "\t\t3241: oneVarLDMDL (every attribute, the class included, of 3 values), \n"
      "\t\t210: manual from a file (param1: 1, a row for each var read "
      "from a file starting in 1; 2, a row for each var read from a file "
      "starting in 0; 3, block file (starting in 1); param2: file name)\n"
      "\t\t367: RelieF with 3 parameters: m (number of instance for "
      "sampling, k (number of nearest neighbours), t (threshold in "
      "attribute quality to be selected"
      + "\n\n -d=[0..18]\t DISCRETIZATION ALGORITHM \n"
      "\t\t0: no discretization, "
      + "\n\t\t1: EqualIntervals, \n"
      "\t\t4: PRPEPE, \n\t\t7: PEPEPE (Fayyad and Irani, "
      "default),\n\t\t18: PEPRME"
      + "\n\n -t=[0..3][ <n>]\t TRAINING ALGORITHM \n"
      "\t\t0: leaveOneOut, \n\t\t1 (default): crossValidation "
      "(modifiers: <n: number of folds, at least 2 (default: 5)> , \n"
      "\t\t2: holdout, \n\t\t3: training> >"
      + "\n\n -v=[char,...]\t VERBOSITY\n\t\twith char having the "
      "following values: \n\t\ta: accuracies, \n"
      "\t\tc: configuration, \n\t\td: attribute description, \n"
      "\t\tD: attribute discretization, \n\t\tS: selected attributes\n"
      "\t\ts: structure, \n\t\tp: parameters, \n"
      "\t\ti: individual test results, \n\t\tt: true/predicted value "
      "table, \n\t\te: Euclidean distance, \n\t\tr: Selection scores, \n"
      "\t\to: accepted, prints nothing, \n\t\tm: Complete sample"
      + "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the "
      "class for classification algorithms. Default is n -the last "
      "attribute-, attributes start at 1, 0 means all the attributes "
      "will be used as classes,-1 if only the last will be used as the "
      "class and -2 if all except the last one will be used as classes"
      + "\n\n -l=[0..1]\t LOSS FUNCTION\n\t\tthe loss function to be used "
      "to compute accuracy in classification algorithms (default is 0 "
      "(all errors have the same penalty, a class is always chosen) or,  "
      "1 if the loss function is specified in the file with same name "
      "but extension .los. Format for the los file: one number per line, "
      "for each true class the loss of deciding each class and then the "
      "loss of doubt, and last the doubt threshold (see the README)"
      + "\n\n -D=[0..1]\t DECISION\n\t\t\twhether decision will be "
      "stochastic (1) or deterministic (0, default)"
      + "\n" + "\n"
      ;
}

// An argument vector that outlives the reader built from it.
class Args {
 public:
  // `storage_` takes the strings first, and `pointers_` then points into each string's own buffer.
  // `storage_` is never resized afterwards, so those pointers stay valid for the life of this
  // object. For an empty argument, `&s[0]` points at its terminating null, so "" reaches the
  // reader as an empty C string. The trailing null follows the `argv[argc] == nullptr` convention.
  explicit Args(std::vector<std::string> args) : storage_(std::move(args)) {
    for (std::string& s : storage_) pointers_.push_back(&s[0]);
    pointers_.push_back(nullptr);
  }
  // Counts the strings only, not the trailing null pointer.
  int argc() const { return static_cast<int>(storage_.size()); }
  // Not const, because the reader takes `char**`.
  char** argv() { return pointers_.data(); }

 private:
  // Owns the characters that every entry of `pointers_` refers to.
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// Builds the reader from the command line `pravik <args...>` under the
// entry point's last-resort handler, as the program does.
std::function<void()> readerBody(const std::vector<std::string>& args) {
  // `args` is captured by value, so the closure can still run later, inside a child process, after
  // the caller's vector is gone.
  return [args] {
    std::vector<std::string> all{"pravik"};
    all.insert(all.end(), args.begin(), args.end());
    // `a` lives until `runGuarded` returns, so `argv` stays valid through the whole construction
    // of the reader.
    Args a(all);
    Ondrel::runGuarded(
        [](int argc, char** argv) {
          // The constructor does all the reading and any printing or exiting; the object is not
          // used afterwards.
          InputTUI reader(argc, argv, "Pravik");
          return 0;
        },
        a.argc(), a.argv());
  };
}

// Builds the reader as readerBody does, in a child process.
ChildResult runReader(const std::vector<std::string>& args) {
  // The child's captured output and exit status are what the tests compare.
  return runInChild(readerBody(args));
}

// The argument message with its reason, then the usage text.
std::string argumentError(const std::string& argument, const std::string& reason) {
  // For example, `argumentError("-h=help", "There is no option -h.")` gives "Error in argument for
  // -h=help. There is no option -h. \n", then the usage under the name "InputTUI" (not "Pravik"),
  // then a newline.
  return "Error in argument for " + argument + ". " + reason + " \n" + usage("InputTUI") + "\n";
}

std::string numberError(const std::string& argument) {
  // The reason used for every value that is not a whole number in decimal digits, whether it is an
  // option's value or a parameter.
  return argumentError(argument, "It should be a number.");
}

std::string joined(std::vector<std::string> args) {
  // Each argument is followed by a space, so {"-t=1", "10"} gives "-t=1 10 ". The result labels
  // the case that failed.
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

// The run of `pravik data.txt <args...>`, which must write out and end with
// status.
ExitCase readerCase(const std::vector<std::string>& args, const std::string& out,
                    int status) {
  // Puts "data.txt" first so the reader has a data file and goes on past the usage text;
  // `readerBody` then adds "pravik" in front. The label, body, expected output and expected status
  // make up the `ExitCase`.
  std::vector<std::string> all{"data.txt"};
  all.insert(all.end(), args.begin(), args.end());
  return {joined(all), readerBody(all), out, status};
}

// The echo pieces of a run with no options but -v=c.
const std::string kDecision = "Decision: \t\t\tDeterministic";
// Every later piece begins with a newline and `kDecision` does not, so the echo opens directly
// with the decision line. The pieces are concatenated in the order the echo writes them: decision,
// algorithm, test, discretization, selection, verbosity, class.
const std::string kAlgorithm = "\nLearning algorithm:\t\tNaive Bayes, MLE estimator";
const std::string kTest = "\nTest mode:\t\t\tCrossValidation fold=5";
const std::string kDisc = "\nDiscretization algorithm:\tFayyad & Irani's MDL";
const std::string kSelection = "\nSelection algorithm:\t\tNo selection";
const std::string kVerbosity = "\nVerbosity values:\t\tConfiguration,";
const std::string kClass = "\nClass attribute: \t\tOnly the last attribute used as class";

// ---------------------------------------------------------------------------
// Usage text and failures.

TEST(InputTUIUsage, WithoutDataFileEndsWithStatusZero) {
  // In each vector the first argument is absent or begins with '-', so there is no data file. Each
  // run therefore writes only the usage under "Pravik" and ends with status 0.
  std::vector<std::vector<std::string>> cases = {{}, {"-v=c"}, {"-"}, {"-x", "data"}};
  for (const auto& args : cases) {
    ChildResult r = runReader(args);
    // `joined(args)` names the vector that failed, since all four share one loop.
    EXPECT_EQ(r.out, usage("Pravik")) << joined(args);
    EXPECT_EQ(r.status, 0) << joined(args);
  }
}

TEST(InputTUIUsage, TextIsWrittenUnderTheGivenName) {
  // With a data file given, the constructor is expected to write nothing. The output must then be
  // exactly the usage that `printHelp` writes under the name passed to it.
  ChildResult r = runInChild([] {
    char program[] = "pravik";
    char data[] = "data";
    char* argv[] = {program, data, nullptr};
    InputTUI reader(2, argv, "Pravik");
    reader.printHelp("someName");
  });
  EXPECT_EQ(r.out, usage("someName"));
  EXPECT_EQ(r.status, 0);
}

// The arguments after "data.txt" and the complete expected output; every such case expects status
// 1, which is set where the runs are built below.
struct FailureCase {
  std::vector<std::string> args;
  std::string out;
};

TEST(InputTUIFailures, EachEndsWithItsMessageAndStatusOne) {
  // The rejected value is repeated as it was given, so "1.5" and "-3" appear verbatim after this
  // prefix.
  const std::string estimator =
      "Error in InputTUI::readAlgorithm, the estimation method for Bayesian "
      "networks must be 0, 1 or 4 and you entered ";
  // Followed by the fold text exactly as given, then a newline.
  const std::string folds =
      "Error in InputTUI::readTestMode, the number of folds of -t=1 must be a whole number "
      "written in decimal digits, not ";
  // A run that fails inside the echo first writes the echo up to the selection heading, so the
  // expected output is that prefix plus the failure.
  const std::string echoToSelection =
      kDecision + kAlgorithm + kTest + kDisc + "\nSelection algorithm:\t\t";
  // An empty fold count does not get the `folds` message. It gets the cross-validation check's
  // message with the value quoted. Likewise -s=999 fails before any echo is written, while -s=210
  // with an empty file name fails partway through the echo.
  const std::vector<FailureCase> cases = {
      // An option's value that is not a whole number in decimal digits: the
      // message alone, whatever the value's first character.
      {{"-d=abc"}, numberError("-d=abc")},
      {{"-d=1.5"}, numberError("-d=1.5")},
      {{"-t=x"}, numberError("-t=x")},
      {{"-D=0", "-c=2.0"}, numberError("-c=2.0")},
      {{"-c=-"}, numberError("-c=-")},
      {{"-t=+"}, numberError("-t=+")},
      {{"-l=0x1"}, numberError("-l=0x1")},
      // -h and -m are no options.
      {{"-h=help"}, argumentError("-h=help", "There is no option -h.")},
      // Parameters of -s and -a must be numbers.
      {{"-s=323", "1", "x2"}, numberError("x2")},
      {{"-s=200", "1", "2..3"}, numberError("2..3")},
      // A lone sign or point is no number.
      {{"-s=200", "-"}, numberError("-")},
      {{"-a=0", "+"}, numberError("+")},
      {{"-s=324", "1", "."}, numberError(".")},
      {{"-a=7", "3", "-m=1"}, argumentError("-m=1", "There is no option -m.")},
      // A whole number beyond the range of an int, as an option's value or
      // as a parameter, would be read as another number.
      {{"-c=4294967297"}, numberError("-c=4294967297")},
      {{"-t=4294967299"}, numberError("-t=4294967299")},
      {{"-a=4294967303"}, numberError("-a=4294967303")},
      {{"-d=-2147483649"}, numberError("-d=-2147483649")},
      {{"-l=99999999999999999999"}, numberError("-l=99999999999999999999")},
      // A value examined on the way to another letter is refused as well.
      {{"-D=4294967296", "-a=0"}, numberError("-D=4294967296")},
      {{"-a=0", "0", "4294967297"}, numberError("4294967297")},
      {{"-a=7", "4294967297"}, numberError("4294967297")},
      {{"-s=200", "1", "2147483648"}, numberError("2147483648")},
      {{"-s=210", "4294967297", "f.sel"}, numberError("4294967297")},
      {{"-s=367", "10", "4294967306"}, numberError("4294967306")},
      {{"-t=1", "4294967301"}, numberError("4294967301")},
      // The estimator of a Bayesian network.
      {{"-a=1", "0", "2"}, estimator + "2\n"},
      {{"-a=0", "0", "1.5"}, estimator + "1.5\n"},
      {{"-a=3", "1", "5", "0.5"}, estimator + "5\n"},
      {{"-a=8", "1", "-3"}, estimator + "-3\n"},
      // The class position.
      {{"-c=-3"}, "Error in InputTUI::readClassPosition, selected class must be "
                  "greater than -3\n"},
      // Cross-validation without folds; a fold count is a whole number in
      // decimal digits.
      {{"-t=1", "abc"}, folds + "abc\n"},
      {{"-t=1", "0.9"}, folds + "0.9\n"},
      {{"-t=1", "-"}, folds + "-\n"},
      {{"-t=1", ""},
       "error in TestMode: cross-validation needs at least 2 folds, and -t=1 is given \"\"\n"},
      // A selection code the reader does not know stops before the echo.
      {{"-s=999", "-v=c"},
       "Error in InputTUI::readSelection, -s=999: there is no selection algorithm of code 999\n"},
      // The selection echo.
      {{"-s=210", "1", "", "-v=c"},
       echoToSelection + "Manual from file" + "Error in SelSubmodeClass.<<\n"},
      {{"-s=210", "4", "f.sel", "-v=c"},
       "Error in InputTUI::readSelection, the mode of -s=210 must be 1 (a row per class, "
       "positions counted from 1), 2 (a row per class, positions counted from 0) or 3 "
       "(blocks, positions counted from 1), not 4\n"},
      // The selection parameters that reach the last-resort handler.
      {{"-s=210", "1"},
       "Error at main, incorrect format called from inputTUI::readSelection, "
       "selection parameters with subtype and file with selection attributes "
       "are required\n"},
      {{"-s=210", "1", "f.sel", "x"},
       "Error at main, incorrect format called from inputTUI::readSelection, "
       "selection parameters with subtype and file with selection attributes "
       "are required\n"},
      {{"-s=367", "1", "2", "3", "4"},
       "Error at main, incorrect format called from inputTUI::readSelection, "
       "selection parameters with m (number of instances for sampling), k "
       "(number of nearest neighbours) and t (quality threshold) are required "
       "for ReliefF algorithm\n"},
  };
  std::vector<ExitCase> runs;
  // Every failure case expects status 1; `readerCase` prepends the data file so the reader gets
  // past the usage text.
  for (const FailureCase& c : cases) runs.push_back(readerCase(c.args, c.out, 1));
  // Runs each case in its own child process and reports mismatches by the case's joined label.
  expectExits(runs);
}

// ---------------------------------------------------------------------------
// What is read.

std::vector<float> elements(Ondrel::Container<float, Ondrel::list>* l) {
  // Copies the list by index through `GetSize` and `GetElement`, so parameter lists can be
  // compared with a `std::vector<float>`.
  std::vector<float> v;
  for (int i = 0; i < l->GetSize(); i++) v.push_back(l->GetElement(i));
  return v;
}

TEST(InputTUIRead, DefaultsWithTheDataFileAlone) {
  // With only a data file, every option takes its default.
  Args a({"pravik", "data.txt"});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.dataFileName, "data.txt");
  EXPECT_EQ(reader.discretizationCode, 7);
  EXPECT_EQ(reader.selectionCode, 0);
  EXPECT_EQ(reader.algorithmCode, 0);
  EXPECT_EQ(reader.testMode, 1);
  EXPECT_EQ(reader.folds, 5);
  // The default algorithm still carries two zero parameters, while the selection, test and
  // discretization lists stay empty.
  EXPECT_EQ(elements(reader.algorithmParameters), (std::vector<float>{0, 0}));
  EXPECT_TRUE(elements(reader.selectionParameters).empty());
  EXPECT_TRUE(elements(reader.testParameters).empty());
  EXPECT_TRUE(elements(reader.discretizationParameters).empty());
  // Stored class positions are the option's value minus one. The default -c=-1 stores -2, and
  // -c=12 stores 11 in a later test.
  EXPECT_EQ(reader.classPosition, -2);
  EXPECT_FALSE(reader.lossFunction);
  EXPECT_EQ(reader.decision, 0);
  // The mode objects hold the reader's own parameter lists, the very same pointers, so both see
  // any change made to one list.
  EXPECT_EQ(reader.algorithm->parameters, reader.algorithmParameters);
  EXPECT_EQ(reader.selection->parameters, reader.selectionParameters);
  EXPECT_EQ(reader.testModeObject->folds, 5);
  EXPECT_TRUE(reader.selectionFile.fileName.empty());
  // Without -v, the verbosity prints only its heading.
  std::ostringstream v;
  v << reader.verbosity;
  EXPECT_EQ(v.str(), "\nVerbosity values:\t\t");
}

TEST(InputTUIRead, DefaultsEcho) {
  // -v=c asks for the configuration echo; with no other options it must equal the default pieces
  // joined in order.
  ChildResult r = runReader({"data.txt", "-v=c"});
  EXPECT_EQ(r.out, kDecision + kAlgorithm + kTest + kDisc + kSelection +
                       kVerbosity + kClass);
  EXPECT_EQ(r.status, 0);
}

TEST(InputTUIRead, MinusOneMeansAbsent) {
  // -1 for any option means the option is absent, so each falls back to its default. The numbers
  // "3" after -s=-1 and "7" after -a=-1 are not taken as parameters.
  Args a({"pravik", "data.txt", "-d=-1", "-t=-1", "-c=-1", "-s=-1", "3",
          "-a=-1", "7", "-l=-1", "-D=-1"});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.discretizationCode, 7);
  EXPECT_EQ(reader.testMode, 1);
  EXPECT_EQ(reader.folds, 5);
  EXPECT_EQ(reader.classPosition, -2);
  EXPECT_EQ(reader.selectionCode, 0);
  EXPECT_TRUE(elements(reader.selectionParameters).empty());
  EXPECT_EQ(reader.algorithmCode, 0);
  EXPECT_EQ(elements(reader.algorithmParameters), (std::vector<float>{0, 0}));
  EXPECT_FALSE(reader.lossFunction);
  EXPECT_EQ(reader.decision, 0);
}

TEST(InputTUIRead, FoldsOfCrossValidation) {
  struct Case {
    std::vector<std::string> args;
    int mode;
    int folds;
  };
  // A fold count is read only right after -t=1. When an option follows instead, the count stays 5,
  // and "+07" reads 7. Every other mode keeps 0 folds, and the count never enters
  // `testParameters`.
  const std::vector<Case> cases = {
      {{"-t=1", "10"}, 1, 10},
      {{"-t=1", "-v=a"}, 1, 5},
      {{"-t=1"}, 1, 5},
      {{"-t=1", "+07"}, 1, 7},
      {{"-t=0"}, 0, 0},
      {{"-t=2", "-v=a"}, 2, 0},
      {{"-t=3"}, 3, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all{"pravik", "data.txt"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    Args a(all);
    InputTUI reader(a.argc(), a.argv(), "Pravik");
    EXPECT_EQ(reader.testMode, c.mode) << joined(all);
    EXPECT_EQ(reader.folds, c.folds) << joined(all);
    EXPECT_TRUE(elements(reader.testParameters).empty()) << joined(all);
  }
}

TEST(InputTUIRead, ClassLossAndDecision) {
  struct Case {
    std::vector<std::string> args;
    int classPosition;
    bool loss;
    int decision;
  };
  // Class position is the value minus one: -c=0 stores -1 (all attributes), -c=-2 stores -3, and
  // -c=1 stores 0.
  const std::vector<Case> cases = {
      {{"-c=0", "-l=1", "-D=1"}, -1, true, 1},
      {{"-c=-2", "-l=0", "-D=0"}, -3, false, 0},
      {{"-c=1", "-l=1", "-D=1"}, 0, true, 1},
      // An empty value reads 0.
      {{"-l=", "-D="}, -2, false, 0},
      {{"-c=12"}, 11, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all{"pravik", "data.txt"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    Args a(all);
    InputTUI reader(a.argc(), a.argv(), "Pravik");
    EXPECT_EQ(reader.classPosition, c.classPosition) << joined(all);
    EXPECT_EQ(reader.lossFunction, c.loss) << joined(all);
    EXPECT_EQ(reader.decision, c.decision) << joined(all);
  }
}

TEST(InputTUIRead, ParametersOfSelectionAndAlgorithm) {
  struct Case {
    std::vector<std::string> args;
    int selectionCode;
    std::vector<float> selection;
    int algorithmCode;
    std::vector<float> algorithm;
  };
  // -s=367 with fewer than two values is completed to m then k, with m defaulting to 0 and k to
  // 10. With three values nothing is added. For -s=210, only the mode is stored as a parameter;
  // the file name goes to `selectionFile`.
  const std::vector<Case> cases = {
      {{"-s=200", "1", "3", "-a=7", "3", "2"}, 200, {1, 3}, 7, {3, 2}},
      {{"-a=1", "+1", "4", ".5", "-s=325", "+4", "0.25"}, 325, {4, 0.25f}, 1,
       {1, 4, 0.5f}},
      // The distance method of the nearest neighbours is any whole number.
      {{"-a=7", "1", "-2"}, 0, {}, 7, {1, -2}},
      // A code without a learner stops the run whatever follows it.
      {{"-a=6", "5", "1.5", "7", "8"}, 0, {}, 6, {5, 1.5f, 7, 8}},
      // m and k of ReliefF are whole numbers, t any number.
      {{"-s=367"}, 367, {0, 10}, 0, {0, 0}},
      {{"-s=367", "50"}, 367, {50, 10}, 0, {0, 0}},
      {{"-s=367", "50", "4", "0.1"}, 367, {50, 4, 0.1f}, 0, {0, 0}},
      {{"-s=367", "", "0", "-2.5"}, 367, {0, 0, -2.5f}, 0, {0, 0}},
      {{"-s=367", "-5"}, 367, {-5, 10}, 0, {0, 0}},
      // Negative numbers are parameters; an empty one reads 0.
      {{"-s=200", "-0", "", "+3"}, 200, {0, 0, 3}, 0, {0, 0}},
      {{"-s=324", "1", "0"}, 324, {1, 0}, 0, {0, 0}},
      {{"-a=0", "0", "0", "-2"}, 0, {}, 0, {0, 0, -2}},
      {{"-a=7", ""}, 0, {}, 7, {0}},
      {{"-s=210", "2", "list.sel"}, 210, {2}, 0, {0, 0}},
      // The structure file is read without a selection, -s=-1 included.
      {{"-s=-1", "-a=8", "1"}, 0, {}, 8, {1}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all{"pravik", "data.txt"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    Args a(all);
    InputTUI reader(a.argc(), a.argv(), "Pravik");
    EXPECT_EQ(reader.selectionCode, c.selectionCode) << joined(all);
    EXPECT_EQ(elements(reader.selectionParameters), c.selection) << joined(all);
    EXPECT_EQ(reader.algorithmCode, c.algorithmCode) << joined(all);
    EXPECT_EQ(elements(reader.algorithmParameters), c.algorithm) << joined(all);
  }
}

TEST(InputTUIRead, SelectionFileAndDataFileNamesOfAnyLength) {
  // Names several hundred characters long, which must come back whole.
  std::string data(600, 'd');
  std::string file = std::string(400, 'f') + ".sel";
  Args a({"pravik", data, "-s=210", "3", file});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.dataFileName, data);
  EXPECT_EQ(reader.selectionFile.fileName, file);
  // Mode 3 of -s=210 maps to `subBlocks`.
  EXPECT_EQ(reader.selectionFile.code, Ondrel::subBlocks);
}

TEST(InputTUISearch, FirstOccurrenceWins) {
  // The first -a=7 takes only "3", since its parameters end at -d=1. The later -a=0 and its "1"
  // are never read, and -c=4 stores 3.
  Args a({"pravik", "data.txt", "-a=7", "3", "-d=1", "-a=0", "1", "-d=2",
          "-c=4", "-c=5", "-t=2", "-t=3"});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.algorithmCode, 7);
  EXPECT_EQ(elements(reader.algorithmParameters), (std::vector<float>{3}));
  EXPECT_EQ(reader.discretizationCode, 1);
  EXPECT_EQ(reader.classPosition, 3);
  EXPECT_EQ(reader.testMode, 2);
}

TEST(InputTUISearch, OptionsNoSearchPassesAreNotExamined) {
  // Every letter is found before the bad duplicates, so no search reaches
  // them; a -v value needs no integer.
  Args a({"pravik", "data.txt", "-d=1", "-s=0", "-a=0", "-t=2", "-v=a",
          "-c=1", "-l=0", "-D=0", "-d=bad", "-l=bad", "-t=1.5"});
  // Construction must succeed: each bad value later in the vector would raise `numberError` if it
  // were ever read.
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.discretizationCode, 1);
  EXPECT_EQ(reader.testMode, 2);
}

TEST(InputTUISearch, NumbersAfterAnUnreadOptionGoUnread) {
  // A later occurrence of a letter is not read, and -1 means absent: the
  // numbers after them go unread with them.
  Args a({"pravik", "data.txt", "-t=2", "-a=-1", "7", "2", "-s=-1", "3", "-t=1", "10", "-c=-1",
          "4", "-v=-1", "5", "-d=-1", "6"});
  // Because the first -t gives holdout, the folds stay 0 and the later "-t=1 10" changes nothing.
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.testMode, 2);
  EXPECT_EQ(reader.folds, 0);
  EXPECT_EQ(reader.algorithmCode, 0);
  EXPECT_EQ(elements(reader.algorithmParameters), (std::vector<float>{0, 0}));
  EXPECT_EQ(reader.selectionCode, 0);
  EXPECT_TRUE(elements(reader.selectionParameters).empty());
  EXPECT_EQ(reader.classPosition, -2);
  EXPECT_EQ(reader.discretizationCode, 7);
  std::ostringstream v;
  v << reader.verbosity;
  EXPECT_EQ(v.str(), "\nVerbosity values:\t\t");
}

TEST(InputTUIRead, VerbosityLettersMayBeListedWithCommas) {
  // Commas and empty entries between the letters are skipped.
  Args a({"pravik", "data.txt", "-v=a,S,,m"});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  std::ostringstream v;
  v << reader.verbosity;
  EXPECT_EQ(v.str(), "\nVerbosity values:\t\tAccuracy,Selection,Complete sample,");
}

TEST(InputTUISearch, QueriesByLetter) {
  // Positions index into argv, counting the program name. argv[2] is -a=7 and argv[5] is -v=ae; an
  // absent letter gives -1.
  Args a({"pravik", "data.txt", "-a=7", "3", "4", "-v=ae", "-s=323", "-l=1"});
  InputTUI reader(a.argc(), a.argv(), "Pravik");
  EXPECT_EQ(reader.getArgumentPosition('a'), 2);
  EXPECT_EQ(reader.getArgumentPosition('v'), 5);
  EXPECT_EQ(reader.getArgumentPosition('d'), -1);
  // `getArgument` gives the integer after '=', or -1 when the letter is absent.
  // `getStringArgument` gives the raw text after '=', which is empty when the letter is absent.
  EXPECT_EQ(reader.getArgument('s'), 323);
  EXPECT_EQ(reader.getArgument('l'), 1);
  EXPECT_EQ(reader.getArgument('c'), -1);
  EXPECT_EQ(reader.getStringArgument('v'), "ae");
  EXPECT_EQ(reader.getStringArgument('D'), "");
  // Counts the non-option arguments that follow the letter: "3" and "4" after -a, none after -s
  // because -l=1 follows it.
  EXPECT_EQ(reader.getTotalArguments('a'), 2);
  EXPECT_EQ(reader.getTotalArguments('s'), 0);
  EXPECT_EQ(reader.getTotalArguments('t'), 0);
  // A modifier is '-', a known option letter, then '='; "-v" and "-vc" lack the '=', and 'h' and
  // 'm' are not option letters.
  EXPECT_TRUE(InputTUI::isAModifier("-D=1"));
  EXPECT_TRUE(InputTUI::isAModifier("-l="));
  EXPECT_FALSE(InputTUI::isAModifier("-h=1"));
  EXPECT_FALSE(InputTUI::isAModifier("-m=1"));
  EXPECT_FALSE(InputTUI::isAModifier("-v"));
  EXPECT_FALSE(InputTUI::isAModifier("-vc"));
  EXPECT_TRUE(InputTUI::isHelp("-h"));
  EXPECT_TRUE(InputTUI::isHelp("-help"));
  EXPECT_FALSE(InputTUI::isHelp("-"));
  EXPECT_FALSE(InputTUI::isHelp("h"));
  // With this command line, `readMetadata` leaves `metadataMode` at 1.
  reader.readMetadata();
  EXPECT_EQ(reader.metadataMode, 1);
}

// ---------------------------------------------------------------------------
// The configuration echo.

TEST(InputTUIEcho, DecisionVerbosityAndClassLines) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Verbosity names print in a fixed order, not the order given: "cSea" prints Accuracy,
  // Selection, Configuration, Euclidean distance. -c=3 echoes its stored position 2, and -D=1
  // echoes Stochastic.
  const std::vector<Case> cases = {
      {{"-v=cSea", "-D=1"},
       "Decision: \t\t\tStochastic" + kAlgorithm + kTest + kDisc + kSelection +
           "\nVerbosity values:\t\tAccuracy,Selection,Configuration,"
           "Euclidean distance," +
           kClass},
      {{"-v=c", "-c=0"},
       kDecision + kAlgorithm + kTest + kDisc + kSelection + kVerbosity +
           "\nClass attribute: \t\tAll attributes used as classes"},
      {{"-v=c", "-c=-2"},
       kDecision + kAlgorithm + kTest + kDisc + kSelection + kVerbosity +
           "\nClass attribute: \t\tAll attributes except the last used as classes"},
      {{"-v=c", "-c=3"},
       kDecision + kAlgorithm + kTest + kDisc + kSelection + kVerbosity +
           "\nClass attribute: \t\t2"},
  };
  // Every echo run here must end with status 0.
  std::vector<ExitCase> runs;
  for (const Case& c : cases) runs.push_back(readerCase(c.args, c.out, 0));
  expectExits(runs);
}

// One echo per code: the options given and the echo piece each changes; the
// other pieces are those of the defaults.
struct EchoCase {
  // Each builder below sets the arguments and exactly one piece; the other pieces keep the default
  // echo text.
  std::vector<std::string> args;
  std::string algorithm = kAlgorithm;
  std::string test = kTest;
  std::string disc = kDisc;
  std::string selection = kSelection;
};

// `text` is appended after the algorithm heading.
EchoCase alg(std::vector<std::string> args, const std::string& text) {
  EchoCase c;
  c.args = std::move(args);
  c.algorithm = "\nLearning algorithm:\t\t" + text;
  return c;
}
EchoCase test(std::vector<std::string> args, const std::string& text) {
  EchoCase c;
  c.args = std::move(args);
  c.test = "\nTest mode:\t\t\t" + text;
  return c;
}
// The argument is built from the code, so negative codes give arguments such as "-d=-2".
EchoCase disc(int code, const std::string& text) {
  EchoCase c;
  c.args = {"-d=" + std::to_string(code)};
  c.disc = "\nDiscretization algorithm:\t" + text;
  return c;
}
EchoCase sel(std::vector<std::string> args, const std::string& text) {
  EchoCase c;
  c.args = std::move(args);
  c.selection = "\nSelection algorithm:\t\t" + text;
  return c;
}

TEST(InputTUIEcho, EveryCodeOfEveryMode) {
  // The suffix shared by the selections that are echoed with no parameters given.
  const std::string mle = " with MLE and alpha 0";
  // The third SAN parameter picks the stop criterion: SRM when it is absent or 1, MDL for 0, and
  // no stop text for 3. Codes with no name, such as -t=4 or -d=6, echo an empty text after the
  // heading and still end with status 0.
  const std::vector<EchoCase> cases = {
      // Learning algorithms.
      alg({"-a=0"}, "Naive Bayes, MLE estimator"),
      alg({"-a=0", "1"}, "Naive Bayes direct inference, MLE estimator"),
      alg({"-a=0", "0", "0", "0.5"}, "Naive Bayes, MLE estimator"),
      alg({"-a=0", "0", "1"}, "Naive Bayes, MAP estimator with criterion uniform"),
      alg({"-a=1", "0", "1", "2.5"},
          "TAN Bayes, MAP estimator with criterion uniform and alpha= 2.5"),
      alg({"-a=8", "1", "4", "10"},
          "user-defined Bayesian Network (file .mod) direct inference, MAP "
          "estimator with criterion uniform on distance and alpha= 10"),
      alg({"-a=2"}, "SAN Bayes, MLE estimator and stop criterion=SRM"),
      alg({"-a=2", "0", "0", "0"}, "SAN Bayes, MLE estimator and stop criterion=MDL"),
      alg({"-a=2", "0", "0", "3"}, "SAN Bayes, MLE estimator"),
      alg({"-a=2", "1", "1", "1"},
          "SAN Bayes direct inference, MAP estimator with criterion uniform "
          "and alpha= 1 and stop criterion=SRM"),
      alg({"-a=3"}, "FUNCDEP"),
      alg({"-a=4"}, "c4.5"),
      alg({"-a=5"}, "Continuous c4.5"),
      alg({"-a=6"}, "BT"),
      alg({"-a=7"}, "k-nearest neighbour, k=1, distance method=Constant"),
      alg({"-a=7", "3", "2"}, "k-nearest neighbour, k=3, distance method=2"),
      alg({"-a=9"}, "EM classifier"),
      alg({"-a=10"}, "EM continuous classifier"),
      // Test modes.
      test({"-t=0"}, "Leave one out"),
      test({"-t=1", "10"}, "CrossValidation fold=10"),
      test({"-t=2"}, "Holdout"),
      test({"-t=3"}, "Training"),
      test({"-t=4"}, ""),
      // Discretisations; -1 means the default.
      disc(0, "no discretization"), disc(1, "Equal intervals"),
      disc(2, "Holte's 1R"), disc(3, "PRPRMR"), disc(4, "PRPEME"),
      disc(5, "RM"), disc(7, "Fayyad & Irani's MDL"), disc(8, "PEPRMR"),
      disc(9, "EM"), disc(11, "Yang's equal frequency"),
      disc(12, "Imprecise Dirichlet entropy"), disc(13, "Dirichlet entropy"),
      disc(16, "PRPRME"), disc(17, "PRPEMR"), disc(18, "PEPRME"),
      disc(19, "PEPEMR"), disc(-1, "Fayyad & Irani's MDL"), disc(-2, "LHE"),
      disc(-3, "LPRPR"), disc(-4, "LPEPE"), disc(-5, "LPRPE"),
      disc(-6, "LPEPR"), disc(6, ""), disc(10, ""), disc(14, ""),
      disc(15, ""),
      // Selections.
      sel({"-s=0"}, "No selection"),
      sel({"-s=120"}, "OneByOne wrapper" + mle),
      sel({"-s=140"}, "Tree-based wrapper"),
      sel({"-s=200", "1", "3", "5"}, "User-specified with params: 1,3,5"),
      sel({"-s=210", "1", "f.sel"},
          "Manual from file\nMode for selection from file f.sel:\t\tRows"),
      sel({"-s=210", "2", "f.sel"},
          "Manual from file\nMode for selection from file f.sel:\t\tRows starting at 0"),
      sel({"-s=210", "3", "f.sel"},
          "Manual from file\nMode for selection from file f.sel:\t\tBlocks"),
      sel({"-s=323"}, "OneByOne entropy" + mle),
      sel({"-s=324", "1"}, "OneByOne MDL with Bayes type 1 and alpha 0"),
      sel({"-s=325", "1", "2.5"}, "OneByOne Bayes score with Bayes type 1 and alpha 2.5"),
      sel({"-s=343"}, "OneByOneAndConditional entropy" + mle),
      sel({"-s=344"}, "OneByOneAndConditional MDL" + mle),
      sel({"-s=345", "0", "1"}, "OneByOneAndConditional Bayes Score with Bayes type 0 and alpha 1"),
      sel({"-s=354"}, "OneByOneAndPairs MDL" + mle),
      sel({"-s=355", "1", "0.5"}, "OneByOneAndPairs Bayes score with Bayes type 1 and alpha 0.5"),
      sel({"-s=3241"}, "OneByOne LD MDL (only for SNP genotype data sets" + mle),
      sel({"-s=3242"}, "OneByOne MDL weighted with distances" + mle),
      sel({"-s=3251", "1", "1"},
          "OneByOne LD Bayes score (only for SNP genotype data sets with Bayes type 1 and alpha 1"),
      sel({"-s=3252", "1", "2"},
          "OneByOne Bayes score weighted with distances with Bayes type 1 and alpha 2"),
      sel({"-s=11011"}, "Wrapper-forward"),
      sel({"-s=31111"}, "Forward ERM" + mle),
      sel({"-s=31211"}, "Forward SRM" + mle),
      sel({"-s=31311"}, "Forward Entropy" + mle),
      sel({"-s=31411"}, "Forward LDM" + mle),
      sel({"-s=31611"}, "Forward correlation" + mle),
      sel({"-s=367"},
          "reliefF  with m (number of instances for sampling): 0,  10 nearest "
          "neighbours and threshold 1/sqrt(m) with Bayes type 0 and alpha 10"),
      sel({"-s=367", "100", "5", "0.1"},
          "reliefF  with m (number of instances for sampling): 100,  5 nearest "
          "neighbours and threshold  0.1 with Bayes type 100 and alpha 5"),
  };
  std::vector<ExitCase> runs;
  // Each case gets -v=c added so the echo is written. Its expected output swaps in the case's
  // pieces between the fixed decision, verbosity and class lines.
  for (const EchoCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-v=c");
    runs.push_back(readerCase(args, kDecision + c.algorithm + c.test + c.disc +
                                        c.selection + kVerbosity + kClass,
                              0));
  }
  expectExits(runs);
}

// ---------------------------------------------------------------------------
// The mode objects built directly.

TEST(Modes, ReliefFWithoutParametersAndEstimatorsOfShortLists) {
  // Built directly with an empty list, the ReliefF mode echoes "m=all instances" and "MLE and
  // alpha 0". Through the reader, -s=367 alone is completed to {0, 10} and echoes differently.
  Ondrel::Container<float, Ondrel::list> params(',');
  Ondrel::SelModeClass relief(Ondrel::selReliefF, &params);
  std::ostringstream empty;
  empty << relief;
  EXPECT_EQ(empty.str(),
            "\nSelection algorithm:\t\treliefF  with m=all instances being used "
            "for sampling, 10 nearest neighbours  and threshold 1/sqrt(m) with "
            "MLE and alpha 0");
}

TEST(Modes, PrintReturnsTheObjectsOwnText) {
  Ondrel::DiscModeClass d(Ondrel::discYang);
  // `print` returns a reference to the object's own `text` member, not a copy, as the address
  // comparison checks.
  const std::string& text = d.print();
  EXPECT_EQ(&text, &d.text);
  EXPECT_EQ(d.text, "\nDiscretization algorithm:\tYang's equal frequency");
  Ondrel::TestModeClass t(Ondrel::testLeaveOneOut, 0);
  EXPECT_EQ(t.print(), "\nTest mode:\t\t\tLeave one out");
}

TEST(Modes, CrossValidationNeedsAPositiveNumberOfFolds) {
  // Both zero and negative fold counts are refused inside the constructor, which writes the count
  // it was given and ends the child with status 1.
  for (int folds : {0, -4}) {
    ChildResult r = runInChild([folds] {
      Ondrel::TestModeClass t(Ondrel::testCrossValidation, folds);
    });
    EXPECT_EQ(r.out, "error in TestMode: cross-validation needs at least 2 folds, and is given " +
                         std::to_string(folds) + "\n")
        << folds;
    EXPECT_EQ(r.status, 1) << folds;
  }
}

TEST(Modes, AlgorithmsThatLearnFromADiscretisedSample) {
  for (int code = 0; code <= 10; code++) {
    // Codes 5, 7 and 10 are echoed above as continuous c4.5, k-nearest neighbour and EM continuous
    // classifier; every other code from 0 to 10 requires discretization.
    bool expected = code != 5 && code != 7 && code != 10;
    EXPECT_EQ(Ondrel::AlgTypeClass::requiresDiscretization(
                  static_cast<Ondrel::AlgType>(code)),
              expected)
        << code;
  }
}

TEST(Modes, TruncationTowardZeroStaysInRange) {
  // Truncates toward zero and clamps to the int range, so 1e12 gives INT_MAX and -1e12 gives
  // INT_MIN; NaN gives 0.
  EXPECT_EQ(Ondrel::truncateToInt(7.9), 7);
  EXPECT_EQ(Ondrel::truncateToInt(-7.9), -7);
  EXPECT_EQ(Ondrel::truncateToInt(1e12), 2147483647);
  EXPECT_EQ(Ondrel::truncateToInt(-1e12), -2147483647 - 1);
  EXPECT_EQ(Ondrel::truncateToInt(std::nan("")), 0);
}

}  // namespace
