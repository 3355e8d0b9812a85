// The built pravik-early run as a user runs it: a list file of data files,
// names relative to the list file's directory, the per-file lines and the
// closing means, the configuration echo, the list file's failures, and the
// shipped examples under every protocol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "data/files.h"
#include "support/child.h"

namespace {

using OndrelTest::ChildResult;
using OndrelTest::runInChild;
using OndrelTest::TempDir;
using namespace std::string_literals;

const std::string kProgram = std::string(ONDREL_BINARY_DIR) + "/pravik-early";

// The shipped examples, beside the tests directory.
std::string examplesDir() {
  std::filesystem::path here(__FILE__);
  return (here.parent_path().parent_path().parent_path() / "examples").string();
}

// Runs `pravik-early <args...>` in the directory dir.
ChildResult runEarly(const std::string& dir, const std::vector<std::string>& args) {
  return runInChild([&] {
    if (chdir(dir.c_str()) != 0) std::_Exit(126);
    std::vector<std::string> all{"pravik-early"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    std::_Exit(127);
  });
}

// Writes a file under dir, making the directories on its way.
void put(const TempDir& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
  dir.write(name, bytes);
}

// Two small data sets whose training accuracies are worked by hand.
//
// "five": attribute A in {a, b}, class C in {y, n}; rows (a,y), (a,y),
// (b,y), (b,n), (b,n).  Naive Bayes with the prior weight 2 (the number of
// classes, maximum likelihood) gives for C: A = a: y 5/6, n 1/6; A = b: y
// 3/8, n 5/8.  On the training set the row (b,y) alone is wrong: accuracy
// 4/5 and variance ((1/5)^2 4 + (4/5)^2 1) / 4 = 0.2.  With A as the class
// the posteriors are a: C=y 0.357 against b 0.214, C=n a 0.071 against b
// 0.357, so again (b,y) alone is wrong: 0.8 and 0.2.
//
// "three": the same schema; rows (a,y), (b,y), (a,y).  The class table is
// y 8/10, n 2/10; A given y: a 10/16, b 6/16; given n: 1/2 each.  A = a: y
// 0.5 against n 0.1; A = b: y 0.3 against 0.1: every row right, accuracy 1,
// variance 0.
const char* const kMetadata = "0 A: a, b .\n0 C: y, n .\n";
const char* const kFive = "a,y\na,y\nb,y\nb,n\nb,n\n";
const char* const kThree = "a,y\nb,y\na,y\n";

void putFive(const TempDir& dir, const std::string& stem) {
  put(dir, stem + ".all", kFive);
  put(dir, stem + ".mas", kMetadata);
}
void putThree(const TempDir& dir, const std::string& stem) {
  put(dir, stem + ".all", kThree);
  put(dir, stem + ".mas", kMetadata);
}

const std::string kTotal = "\n\nTotal prueba medio: ";

}  // namespace

TEST(EarlyProgram, UsageWithoutArguments) {
  TempDir dir;
  ChildResult r = runEarly(dir.path(), {});
  EXPECT_EQ(r.out.rfind("\nUsage: pravik-early <LISTFILE> [<OPTION>] ...\n\n <LISTFILE>\t the "
                        "names of the data files, one per line (each read from the list file's "
                        "folder)\n\nOPTIONS:",
                        0),
            0u);
  EXPECT_EQ(r.out.find("-D=[0..1]"), std::string::npos);
  EXPECT_EQ(r.status, 0);
}

TEST(EarlyProgram, MeansOverTheListedFiles) {
  TempDir dir;
  putFive(dir, "five");
  putThree(dir, "three");
  put(dir, "list", "five.all\nthree.all\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // The class C: 0.8 and 1, means 0.9 and (0.2 + 0) / 2.
      {{"list", "-t=3", "-c=2", "-v=a"}, "0.8\n1\n" + kTotal + "0.9+-0.1\n"},
      // Without -c every attribute but the last is a class: A here.
      {{"list", "-t=3", "-v=a"},
       "0.8\n"
       // three with A as the class: a|y 10/16... every row of class a or b
       // is decided a (C = y in every row): 2 of 3 right, variance
       // ((1/3)^2 2 + (2/3)^2 1) / 2 = 1/3.
       "0.666667\n" +
           kTotal + "0.733333+-0.266667\n"},
      // -c=0: every attribute in turn; the file's figures are the means.
      {{"list", "-t=3", "-c=0", "-v=a"},
       "0.8\n0.8\n0.666667\n1\n" + kTotal + "0.816667+-0.183333\n"},
      // Nothing asked, nothing written.
      {{"list", "-t=3", "-c=2"}, ""},
  };
  for (const Case& c : cases) {
    ChildResult r = runEarly(dir.path(), c.args);
    EXPECT_EQ(r.out, c.out) << c.args.size();
    EXPECT_EQ(r.status, 0);
  }
}

TEST(EarlyProgram, ConfigurationEchoAndSelection) {
  TempDir dir;
  putFive(dir, "five");
  putThree(dir, "three");
  put(dir, "list", "five.all\nthree.all\n");
  // The user's list of positions (from 0) as it is: no class is appended.
  ChildResult r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-v=acS", "-s=200", "0", "1"});
  EXPECT_EQ(r.out,
            "\nLearning algorithm:\t\tNaive Bayes, MLE estimator"
            "\nTest mode:\t\t\tTraining"
            "\nDiscretization algorithm:\tFayyad & Irani's LDM"
            "\nSelection algorithm:\t\tUser-specified with params: 0,1 and alpha 1"
            "\nVerbosity values:\t\tAccuracy,Selection,Configuration,"
            "\n"
            "\n"
            "five.all\n0.8\n0,1\nthree.all\n1\n0,1\n" +
                kTotal + "0.9+-0.1\n");
  EXPECT_EQ(r.status, 0);
}

TEST(EarlyProgram, NamesRelativeToTheListFilesDirectory) {
  TempDir dir;
  putFive(dir, "data/five");
  putThree(dir, "data/nested/deeper/three");
  put(dir, "lists/list", "../data/five.all\n../data/nested/deeper/three.all\n");
  put(dir, "lists/here/list", "five.all\n");
  putFive(dir, "lists/here/five");
  const std::string expected = "0.8\n1\n" + kTotal + "0.9+-0.1\n";
  // From the directory above the list, and from the list's own.
  ChildResult r = runEarly(dir.path(), {"lists/list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
  r = runEarly(dir.file("lists"), {"list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, expected);
  r = runEarly(dir.file("data/nested"), {"../../lists/list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, expected);
  // A plain name is read from the list's directory, not the working one.
  r = runEarly(dir.path(), {"lists/here/list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, "0.8\n" + kTotal + "0.8+-0.2\n");
  EXPECT_EQ(r.status, 0);
  // A name from the root is taken as it is.
  put(dir, "lists/absolute", dir.file("data/five.all") + "\n");
  r = runEarly(dir.path(), {"lists/absolute", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, "0.8\n" + kTotal + "0.8+-0.2\n");
  EXPECT_EQ(r.status, 0);
}

TEST(EarlyProgram, LossFileAndDoubtShare) {
  TempDir dir;
  putFive(dir, "five");
  // Doubt costs 0.5 and is decided below a gap of 0.3: the b rows (gap
  // 0.25) are doubts.  Loss 1.5 over 5 rows: accuracy 0.7, h = 3.5,
  // variance (0.3^2 3.5 + 0.7^2 1.5) / 4 = 0.2625; doubt share 3/5.
  put(dir, "five.los", "0\n1\n0.5\n1\n0\n0.5\n0.3\n");
  put(dir, "list", "five.all\n");
  ChildResult r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-l=1", "-v=a"});
  EXPECT_EQ(r.out, "0.7\t0.6\n" + kTotal + "0.7+-0.2625\n");
  EXPECT_EQ(r.status, 0);
  // Without -l the file is not read.
  r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, "0.8\n" + kTotal + "0.8+-0.2\n");
}

TEST(EarlyProgram, ListsWhoseNamesDoNotMatchTheirLines) {
  TempDir dir;
  putFive(dir, "five");
  putThree(dir, "three");
  struct Case {
    const char* list;
    std::string out;
  } cases[] = {
      // Two names on a line and an empty line between names: every name is
      // run; the means are over the three files run: (0.8 + 1 + 0.8) / 3
      // and (0.2 + 0 + 0.2) / 3.
      {"five.all three.all\n\nfive.all\n", "0.8\n1\n0.8\n" + kTotal + "0.866667+-0.133333\n"},
      // A last name without its line feed is run too.
      {"five.all\nthree.all", "0.8\n1\n" + kTotal + "0.9+-0.1\n"},
      // Blanks and tabs around names.
      {"  five.all\t\n\tthree.all  \n", "0.8\n1\n" + kTotal + "0.9+-0.1\n"},
  };
  for (const Case& c : cases) {
    dir.write("list", c.list);
    ChildResult r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-v=a"});
    EXPECT_EQ(r.out, c.out) << c.list;
    EXPECT_EQ(r.status, 0) << c.list;
  }
}

TEST(EarlyProgram, Failures) {
  TempDir dir;
  putFive(dir, "five");
  put(dir, "one.mas", "0 A: a, b .\n");
  put(dir, "one.all", "a\nb\n");
  put(dir, "list", "five.all\n");
  put(dir, "blank", "\n  \n");
  put(dir, "empty", "");
  put(dir, "missing", "five.all\nnone.all\n");
  // A NUL byte inside the second name (which once ran five.all again).
  put(dir, "nul", "five.all\n\nfive.all\0x\n"s);
  put(dir, "single", "one.all\n");
  put(dir, "nopoint", "five\n");
  put(dir, "five", "a,y\n");  // a data file whose name has no point
  put(dir, "high.sel", "1 2\n3 2\n");
  put(dir, "least.sel", "1 2\n-2147483648 2\n");
  put(dir, "five.los", "0\n1\n1e39\n1\n0\n1\n0\n");
  put(dir, "five.mod", "0 1\n1 0\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"nothing"}, "\nFile \"nothing\" does not exist, is damaged or cannot be created.\n"},
      {{"empty"}, "\nFile empty does not have data.\n"},
      {{"blank", "-v=a"}, "Error in Pravik::Pravik, the list file blank names no data file\n"},
      // The first file is reported before the second fails.
      {{"missing", "-t=3", "-c=2", "-v=a"}, "0.8\nError, data file none.all does not exist\n"},
      // A name with a NUL byte is refused as the list is read, before any
      // file runs.
      {{"nul", "-t=3", "-c=2", "-v=a"},
       "Error in Pravik::Pravik, the list file nul, line 3: \"five.all\0x\" holds a NUL byte, "
       "which no file name may hold\n"s},
      {{"list", "-c=3"},
       "Error in selected class 3 (-c=3), out of range: five.all has 2 attributes, numbered "
       "from 1 to 2\n"},
      {{"list", "-c=-2"},
       "Error in InputTUI::readClassPosition, selected class must be greater than -2\n"},
      // Every attribute but the last, of one attribute: no class to run.
      {{"single", "-t=3", "-v=a"},
       "Error in Pravik::Pravik, without -c every attribute but the last is a class and one.all "
       "has only one attribute, so there is no class to test\n"},
      {{"list", "-t=4"},
       "Error in Pravik::Pravik, test mode 4 does not exist: it must be 0 (leave one out), 1 "
       "(cross-validation), 2 (hold-out) or 3 (training)\n"},
      {{"nopoint", "-t=3"},
       "Error in basic::ChangeExtension, the data file five has no extension: its metadata file "
       "is found by replacing the extension (five.all would give five.mas), so the data file "
       "needs one\n"},
      // Nor do the filters weighted with distances.
      {{"list", "-t=3", "-c=2", "-s=3242"},
       "Error in InputTUI::readSelection, -s=3242: there is no selection algorithm of code "
       "3242\n"},
      // A cycle in the structure file, under direct inference.
      {{"list", "-t=3", "-c=2", "-a=8", "1"},
       "Error in UAN::setParents. File five.mod, line 2: parent 0 of attribute 1 closes the "
       "cycle 1 <- 0 <- 1\n"},
      {{"list", "-t=3", "-c=2", "-a=9"},
       "Error in InputTUI::readAlgorithm, learning algorithm -a=9 does not exist: it must be 0 "
       "(naive Bayes), 1 (tree-augmented naive Bayes), 4 (decision tree on discretised data), 5 "
       "(decision tree on continuous data), 7 (k nearest neighbours) or 8 (Bayesian network of "
       "the structure file)\n"},
      // A selected position outside the schema, once dropped without a word.
      {{"list", "-t=3", "-c=2", "-s=210", "1", "high.sel"},
       "Error in SelSubmodeClass, file high.sel, line 2: \"3\" names no attribute; the data set "
       "has 2, numbered from 1 to 2\n"},
      {{"list", "-t=3", "-c=2", "-s=210", "1", "least.sel"},
       "Error in SelSubmodeClass, file least.sel, line 2: \"-2147483648\" names no attribute; "
       "the data set has 2, numbered from 1 to 2\n"},
      {{"list", "-t=1", "1", "-c=2"},
       "Error in ClassifierTest::CrossValidation, 1 fold for 5 rows leaves the fold no row to "
       "learn from: cross-validation needs at least 2 folds\n"},
      {{"list", "-l=1", "-t=3", "-c=2"},
       "Error in LossFunction, file five.los, line 3, the loss of doubt for a row of class 0: "
       "\"1e39\" is not a finite number\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = runEarly(dir.path(), c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.status, 1) << c.args[0];
  }
}

TEST(EarlyProgram, PositionsFileOfOneListedFileOnly) {
  // The first file has no positions file and runs; the second has one
  // whose line count does not fit its schema and stops the run.
  TempDir dir;
  putFive(dir, "five");
  putThree(dir, "three");
  put(dir, "three.pos", "100\n");
  put(dir, "list", "five.all\nthree.all\n");
  ChildResult r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out,
            "0.8\nError in ListOfOrderedAttributes::readPositions, there are 1 rows in file pos "
            "while there are 2 attributes\n");
  EXPECT_EQ(r.status, 1);
  // With one position per attribute both run.
  put(dir, "three.pos", "100\n200\n");
  r = runEarly(dir.path(), {"list", "-t=3", "-c=2", "-v=a"});
  EXPECT_EQ(r.out, "0.8\n1\n" + kTotal + "0.9+-0.1\n");
  EXPECT_EQ(r.status, 0);
}

// The shipped examples (categorical with missing values, continuous, SNPs
// with positions) in one list, with the class at position 3 of each, under
// every protocol and several algorithms: each run ends normally with one
// accuracy per file and the closing means.
TEST(EarlyProgram, ShippedExamples) {
  TempDir dir;
  const std::string examples = examplesDir();
  std::filesystem::create_directories(dir.file("data"));
  for (const char* name : {"garden.all", "garden.mas", "sensors.all", "sensors.mas", "snps.all",
                           "snps.mas", "snps.pos"})
    std::filesystem::copy_file(examples + "/" + name, dir.file(std::string("data/") + name));
  // Hold-out reads each data file's test file: the data files themselves.
  for (const std::string stem : {"garden", "sensors", "snps"})
    std::filesystem::copy_file(examples + "/" + stem + ".all", dir.file("data/" + stem + ".test"));
  put(dir, "lists/examples", "../data/garden.all\n../data/sensors.all\n../data/snps.all\n");
  const std::regex number("-?[0-9.e+-]+");
  const std::vector<std::vector<std::string>> runs = {
      {"-t=0"},
      {"-t=1"},
      {"-t=1", "3"},
      {"-t=2"},
      {"-t=3"},
      {"-t=1", "-a=1"},
      {"-t=1", "-a=4"},
      {"-t=1", "-a=7", "3"},
      {"-t=1", "-a=0", "0", "1"},
      {"-t=1", "-s=323"},
      {"-t=1", "-s=367", "30", "3"},
      {"-t=1", "-d=1"},
  };
  for (const auto& options : runs) {
    std::vector<std::string> args{"lists/examples", "-c=4", "-v=a"};
    args.insert(args.end(), options.begin(), options.end());
    ChildResult r = runEarly(dir.path(), args);
    std::string what;
    for (const auto& o : options) what += o + " ";
    EXPECT_EQ(r.status, 0) << what << r.out;
    // Three accuracy lines, then the means.
    std::smatch m;
    const std::regex shape(
        "([0-9.e-]+)\n([0-9.e-]+)\n([0-9.e-]+)\n\n\nTotal prueba medio: "
        "([0-9.e-]+)\\+-([0-9.e-]+)\n");
    ASSERT_TRUE(std::regex_match(r.out, m, shape)) << what << r.out;
    for (int k = 1; k <= 4; ++k) {
      double a = std::stod(m[k].str());
      EXPECT_GE(a, 0.0) << what;
      EXPECT_LE(a, 1.0) << what;
    }
    EXPECT_GE(std::stod(m[5].str()), 0.0) << what;
  }
}
