// The command line of the early build: its usage text, its option letters
// (no -D), its class option, its eight verbosity letters and its
// configuration echo with the early printers, beside pravik's where they
// differ on the same arguments.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "experiments/inputtui.h"
#include "experiments/modes.h"
#include "foundation/errors.h"
#include "support/child.h"
#include "support/variant.h"

namespace {

using Ondrel::InputTUI;
using Ondrel::ProgramVariant;
using OndrelTest::ExitCase;
using OndrelTest::expectExits;
using OndrelTest::UsingVariant;

// The early usage text written for `name`: it names the list file, and
// every code it offers runs.
std::string earlyUsage(const std::string& name) {
  // The pieces are joined starting from a std::string, so each `+` appends a literal. The reader's
  // output is compared with this text byte for byte, so any changed space, tab or newline here
  // fails every case that expects the usage.
  return std::string("\nUsage: ") + name + " <LISTFILE> [<OPTION>] ..." +
         "\n\n <LISTFILE>\t the names of the data files, one per line (each read from the list "
         "file's folder)" +
         "\n\nOPTIONS:" + "\n\n -a=[0..8]\t LEARNING ALGORITHM \n\t\t" +
         "0 (default): NB (modifiers: <inference (0 (default): junction tree, 1: direct)>, "
         "<estimationMethod (0 (default): MLE, uniform Bayes: 1, Uniform Bayes with distance: "
         "4>, <alpha for Bayes uniform- any real number not below 0 - >), \n\t\t" +
         "1: TAN (modifiers: <inference (0 (default): junction tree, 1: direct>, "
         "<estimationMethod (0 (default): MLE, uniform Bayes: 1, Uniform Bayes with distance: "
         "4>, <alpha for Bayes uniform- any real number not below 0 - >), \n\t\t" +
         "8: UAN  (modifiers: <inference (0 (default): junction tree, 1: direct>, "
         "<estimationMethod (0 (default): MLE, uniform Bayes: 1, Uniform Bayes with distance: "
         "4>, <alpha for Bayes uniform- any real number not below 0 - >), \n\t\t" +
         "4: c4.5, \n\t\t5: continuous c4.5\n\t\t7: knn, \n\t\t8: user-chosen BN "
         "(in file .mod)" +
         "\n\n -s=[code]\t SELECTION ALGORITHM \n\t\t0 (default): no selection, \n\t\t31111: "
         "forward ERM, \n\t\t200: user-specified (starting in 0), "
         "\n\t\t140: window wrapper (windows of attributes around the class by physical distance; "
         "needs the positions file), \n\t\t11011: forward-wrapper, "
         "\n\t\t31311: forward Entropy, \n\t\t31411: forward LDM, \n\t\t31611: forward "
         "correlation, \n\t\t325: oneVarBayesScore (param1: estimator; param2: prior weight "
         "above 0), \n\t\t3251: oneVarLDBayesScore (as 325; every attribute, the class "
         "included, of 3 values), \n\t\t323: oneVarEntropy, \n\t\t324: oneVarMDL, "
         "\n\t\t3241: oneVarLDMDL (every attribute, the class included, of 3 values), "
         "\n\t\t210: manual from a file (param1: 1, a row for each var "
         "read from a file starting in 1; 2, a row for each var read from a file starting in "
         "0; 3, block file (starting in 1); param2: file name)\n\t\t367: RelieF with 3 "
         "parameters: m (number of instance for sampling, k (number of nearest neighbours), t "
         "(threshold in attribute quality to be selected" +
         "\n\n -d=[0..18]\t DISCRETIZATION ALGORITHM \n\t\t0: no discretization, " +
         "\n\t\t1: EqualIntervals, \n\t\t4: PRPEPE, "
         "\n\t\t7: PEPEPE (Fayyad and Irani, default),\n\t\t18: PEPRME" +
         "\n\n -t=[0..3][ <n>]\t TRAINING ALGORITHM \n\t\t0: leaveOneOut, \n\t\t1 (default): "
         "crossValidation (modifiers: <n: number of folds, at least 2 (default: 5)> , "
         "\n\t\t2: holdout, \n\t\t3: training> >" +
         "\n\n -v=[char,...]\t VERBOSITY\n\t\twith char having the following values: "
         "\n\t\ta: accuracies, \n\t\tc: configuration, \n\t\td: attribute description, "
         "\n\t\tD: attribute discretization, \n\t\tS: selected attributes\n\t\ts: structure, "
         "\n\t\tp: parameters, \n\t\ti: individual test results" +
         "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the class for "
         "classification algorithms (default: every attribute but the last in turn, "
         "attributes start at 1, 0 means all the attributes will be used as classes)" +
         "\n\n -l=[0..1]\t LOSS FUNCTION\n\t\tthe loss function to be used to compute accuracy "
         "in classification algorithms (default is 0 (all errors have the same penalty, a "
         "class is always chosen) or,  1 if the loss function is specified in the file with "
         "same name but extension .los. Format for the los file: one number per line, for "
         "each true class the loss of deciding each class and then the loss of doubt, and "
         "last the doubt threshold (see the README)" +
         "\n" + "\n";
}

// An argument vector that outlives the reader built from it.
class Args {
 public:
  // `storage_` takes the strings first, and the pointers are then taken into those stored strings.
  // `&s[0]` gives a writable `char*`, which `c_str()` would not.
  explicit Args(std::vector<std::string> args) : storage_(std::move(args)) {
    for (std::string& s : storage_) pointers_.push_back(&s[0]);
    // The vector is closed with a null pointer, so `argv()[argc()]` is null as the C convention
    // for `main` has it.
    pointers_.push_back(nullptr);
  }
  // Counts only the strings; the closing null pointer is left out.
  int argc() const { return static_cast<int>(storage_.size()); }
  // The pointers refer to this object's own strings, so the object must outlive every use of
  // `argv()`.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// Each argument is followed by a space: {"list", "-c=1"} gives "list -c=1 ", and an empty vector
// gives "". The result names a case and labels failed expectations.
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

// The run of `pravik-early <args...>` as the entry point makes it (or of
// pravik's reader when early is false), which must write out and end with
// status.
ExitCase readerCase(const std::vector<std::string>& args, const std::string& out, int status,
                    bool early = true) {
  // The case name adds the reader to the arguments, as "list -D=x (early)". The lambda captures
  // `args` and `early` by value, so the body can run after `readerCase` has returned.
  return {joined(args) + (early ? "(early)" : "(pravik)"),
          [args, early] {
            // The variant is set inside the body, so it takes effect only when the case runs, not
            // when it is built.
            if (early) Ondrel::setProgramVariant(ProgramVariant::PravikEarly);
            // The program name comes first, as `argv[0]`, for both readers.
            std::vector<std::string> all{"pravik-early"};
            all.insert(all.end(), args.begin(), args.end());
            // `a` stays alive until `runGuarded` returns, so the reader sees valid pointers while
            // it parses.
            Args a(all);
            Ondrel::runGuarded(
                [](int argc, char** argv) {
                  // Only the constructor is exercised: it reads and echoes the arguments, and
                  // nothing of the reader is used after it.
                  InputTUI reader(argc, argv, "pravik-early");
                  return 0;
                },
                a.argc(), a.argv());
          },
          out, status};
}

// `argument` is the whole token that failed to read as a number, either an option such as
// "-c=4294967297" or a bare modifier such as "4294967297". The full usage and one more newline
// follow the message.
std::string numberError(const std::string& argument) {
  return "Error in argument for " + argument + ". It should be a number. \n" +
         earlyUsage("pravik-early") + "\n";
}

// `argument` is the whole token and `option` its letter part, as "-D=1" and "-D".
std::string noOption(const std::string& argument, const std::string& option) {
  return "Error in argument for " + argument + ". There is no option " + option + ". \n" +
         earlyUsage("pravik-early") + "\n";
}

// The echo pieces of a run with no options but -v=c.
const std::string kAlgorithm = "\nLearning algorithm:\t\tNaive Bayes, MLE estimator";
// The defaults the usage text announces: cross-validation with 5 folds, and discretisation 7
// (Fayyad and Irani).
const std::string kTest = "\nTest mode:\t\t\tCrossValidation fold=5";
const std::string kDisc = "\nDiscretization algorithm:\tFayyad & Irani's LDM";
const std::string kSelection = "\nSelection algorithm:\t\tNo selection and alpha 0";
// A comma follows each verbosity name, the last one included.
const std::string kVerbosity = "\nVerbosity values:\t\tConfiguration,";

}  // namespace

// Without a list file only the usage is written, with status 0; a -v=c given alone adds no
// configuration echo.
TEST(EarlyInputTUI, UsageWithoutDataFile) {
  expectExits(
      {readerCase({}, earlyUsage("pravik-early"), 0),
       readerCase({"-v=c"}, earlyUsage("pravik-early"), 0)});
}

TEST(EarlyInputTUI, Failures) {
  // Every case here ends with status 1. 4294967297 is 2^32 + 1, so the numbers are rejected rather
  // than read as their low 32 bits.
  expectExits({
      // Only -1 and above: -2 is pravik's "every attribute but the last".
      readerCase({"list", "-c=-2"},
                 "Error in InputTUI::readClassPosition, selected class must be greater than -2\n",
                 1),
      readerCase({"list", "-c=-3"},
                 "Error in InputTUI::readClassPosition, selected class must be greater than -2\n",
                 1),
      // -D is no option of this build, after -a as anywhere.
      readerCase({"list", "-a=0", "-D=1"}, noOption("-D=1", "-D"), 1),
      readerCase({"list", "-D=x", "-v=c"}, noOption("-D=x", "-D"), 1),
      // Whole numbers beyond an int are no numbers for the reader.
      readerCase({"list", "-c=4294967297"}, numberError("-c=4294967297"), 1),
      readerCase({"list", "-t=4294967299"}, numberError("-t=4294967299"), 1),
      readerCase({"list", "-a=4294967303"}, numberError("-a=4294967303"), 1),
      readerCase({"list", "-a=8", "1", "4294967297"}, numberError("4294967297"), 1),

      // The selections weighted with distances are unknown to this build.
      readerCase({"list", "-s=3242", "-v=c"},
                 "Error in InputTUI::readSelection, -s=3242: there is no selection algorithm "
                 "of code 3242\n",
                 1),
      readerCase({"list", "-s=3252", "1", "1", "-v=c"},
                 "Error in InputTUI::readSelection, -s=3252: there is no selection algorithm "
                 "of code 3252\n",
                 1),
  });
}

// Here pravik's reader takes -D and fails on "x" as no number. The expected output in the case is
// unused, because the body is run directly.
TEST(EarlyInputTUI, PravikExaminesTheDecisionOption) {
  ExitCase pravik = readerCase({"list", "-D=x", "-v=c"}, "", 1, false);
  OndrelTest::ChildResult r = OndrelTest::runInChild(pravik.body);
  // `rfind` from position 0 can only match at the start, so this checks a prefix. The usage that
  // follows in pravik's output is not compared.
  EXPECT_EQ(r.out.rfind("Error in argument for -D=x. It should be a number. \n", 0), 0u)
      << r.out;
  EXPECT_EQ(r.status, 1);
}

TEST(EarlyInputTUI, WhatIsRead) {
  // The early variant holds for the whole loop, since every reader here is built directly in this
  // process.
  UsingVariant as(ProgramVariant::PravikEarly);
  struct Case {
    std::vector<std::string> args;
    // The expected `classPosition`: no -c and -c=-1 both give -2, -c=0 gives -1, and -c=n gives n
    // - 1, as -c=4 gives 3.
    int classPosition;
  } cases[] = {
      {{}, -2}, {{"-c=-1"}, -2}, {{"-c=0"}, -1}, {{"-c=1"}, 0}, {{"-c=4"}, 3},
  };
  for (const Case& c : cases) {
    // A list file is given and there is no c in -v, so the reader returns normally. "aSi" must
    // echo as Accuracy, Selection and Individual accuracy, in that order.
    std::vector<std::string> all{"pravik-early", "list", "-v=aSi"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    Args a(all);
    InputTUI reader(a.argc(), a.argv(), "Pravik");
    EXPECT_EQ(reader.classPosition, c.classPosition) << joined(c.args);
    // `decision` is 0 in every case, since this build reads no -D.
    EXPECT_EQ(reader.decision, 0);
    EXPECT_EQ(reader.dataFileName, "list");
    std::ostringstream v;
    v << reader.verbosity;
    EXPECT_EQ(v.str(), "\nVerbosity values:\t\tAccuracy,Selection,Individual accuracy,");
  }
}

// Each `Case` starts with the default pieces. `alg` and `sel` replace only the algorithm or the
// selection line, so one expected echo is algorithm + test + discretisation + selection +
// verbosity + "\n".
TEST(EarlyInputTUI, ConfigurationEcho) {
  struct Case {
    std::vector<std::string> args;
    std::string algorithm = kAlgorithm;
    std::string disc = kDisc;
    std::string selection = kSelection;
  };
  auto alg = [](std::vector<std::string> args, const std::string& text) {
    Case c;
    c.args = std::move(args);
    c.algorithm = "\nLearning algorithm:\t\t" + text;
    return c;
  };
  auto sel = [](std::vector<std::string> args, const std::string& text) {
    Case c;
    c.args = std::move(args);
    c.selection = "\nSelection algorithm:\t\t" + text;
    return c;
  };
  Case mdl;
  // -d=-1 echoes as the default discretisation, so `mdl` keeps every default piece.
  mdl.args = {"-d=-1"};
  Case equal;
  equal.args = {"-d=1"};
  equal.disc = "\nDiscretization algorithm:\tEqual intervals";
  const std::vector<Case> cases = {
      mdl,
      equal,
      alg({"-a=1", "0", "1", "2.5"},
          "TAN Bayes, MAP estimator with criterion uniform and alpha= 2.5"),
      alg({"-a=7"}, "k-nearest neighbour, k=1, distance method=Euclidean"),
      alg({"-a=7", "3", "2"}, "k-nearest neighbour, k=3, distance method=2"),
      alg({"-a=10"}, ""),
      // The estimator of the Bayesian scores only; the prior weight always.
      sel({"-s=325", "0", "1"}, "OneByOne Bayes score with Bayes type 0 and alpha 1"),
      sel({"-s=345", "1", "2.5"},
          "OneByOneAndConditional Bayes Score with Bayes type 1 and alpha 2.5"),
      sel({"-s=355", "4", "0.5"},
          "OneByOneAndPairs Bayes score with Bayes type 4 and alpha 0.5"),
      sel({"-s=3251", "1", "3"},
          "OneByOne LD Bayes score (only for SNP genotype data sets with Bayes type 1 and alpha 3"),
      sel({"-s=323", "1", "2"}, "OneByOne entropy and alpha 2"),
      sel({"-s=3241"}, "OneByOne LD MDL (only for SNP genotype data sets and alpha 0"),
      sel({"-s=140"}, "Tree-based wrapper and alpha 0"),
      sel({"-s=11011"}, "Wrapper-forward and alpha 0"),
      sel({"-s=200", "1", "3"}, "User-specified with params: 1,3 and alpha 3"),
      sel({"-s=367"},
          "reliefF  with m (number of instances for sampling): 0,  10 nearest neighbours and "
          "threshold 1/sqrt(m) and alpha 10"),
  };
  // "list" goes first and "-v=c" last in each run, so the configuration is echoed and the run ends
  // with status 0.
  std::vector<ExitCase> runs;
  for (const Case& c : cases) {
    std::vector<std::string> args{"list"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-v=c");
    runs.push_back(
        readerCase(args, c.algorithm + kTest + c.disc + c.selection + kVerbosity + "\n", 0));
  }
  // The selection file: no check of its name.
  runs.push_back(readerCase({"list", "-s=210", "1", "", "-v=c"},
                            kAlgorithm + kTest + kDisc +
                                "\nSelection algorithm:\t\tManual from file and alpha 0"
                                "\nMode for selection from file :\t\tRows" +
                                kVerbosity + "\n",
                            0));
  // All the runs are checked together, each against its whole output and its status.
  expectExits(runs);
}

// `isBayesian` must hold for exactly the five codes in `bayesian` and for none of the twenty in
// `others`. Each code is cast to `SelMode` and built with a null second argument.
TEST(EarlyInputTUI, BayesianSelections) {
  const int bayesian[] = {325, 345, 355, 3251, 31511};
  const int others[] = {0,    120,  140,  200, 210,   323,   324,   343,   344,   354,
                        3241, 3242, 3252, 367, 11011, 31111, 31211, 31311, 31411, 31611};
  for (int code : bayesian)
    EXPECT_TRUE(Ondrel::SelModeClass(static_cast<Ondrel::SelMode>(code), nullptr).isBayesian())
        << code;
  for (int code : others)
    EXPECT_FALSE(Ondrel::SelModeClass(static_cast<Ondrel::SelMode>(code), nullptr).isBayesian())
        << code;
}
