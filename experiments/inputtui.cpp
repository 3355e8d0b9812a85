#include "experiments/inputtui.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/variant.h"

namespace Ondrel {

const char* const kLossFileAddress =
    "http://www.example.org/Fendo/lossFunction.php";

namespace {

// The letters that make an argument an option (the early build has no -D).
const char kOptionLetters[] = "sdDtahvcl";
const char kEarlyOptionLetters[] = "sdtahvcl";

// Writes the usage text under `name`.  It describes the options as the
// users know them, including a -m option this reader does not take.  The
// early build's text has its own heading of -a, no EM, other codes of the
// one-variable selections, eight verbosity letters, its own -c and -m texts
// and no -D.
void writeUsage(std::ostream& out, const char* name) {
  const bool early = earlyBuild();
  out << "\nUsage: " << name << " [<INPUTFILE>] [<OPTION>] ...";
  out << "\n\nOPTIONS:";
  out << "\n -h\t help";
  out << (early ? "\n\n -a=[0..12]\t LEARNING ALGORITHM \n\t\t"
                : "\n\n -a=[0..12]\tLEARNING ALGORITHM \n\t\t");
  out << "0 (default): NB (modifiers: <inference (0 (default): junction "
      "tree, 1: direct)>, <estimationMethod (0 (default): MLE, uniform "
      "Bayes: 1, Uniform Bayes with distance: 4>, <alpha for Bayes "
      "uniform- any real number - >), \n\t\t";
  out << "1: TAN (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number - >), \n\t\t";
  out << "2: GTAN  (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number - > ), \n\t\t";
  out << "8: UAN  (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number - >), \n\t\t";
  out << "3: FUNCDEP0 (modifiers: <inference (0 (default): junction tree, "
      "1: direct>, <estimationMethod (0 (default): MLE, uniform Bayes: "
      "1, Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number - >):, \n\t\t";
  out << "4: c4.5, \n\t\t5: continuous c4.5\n\t\t6: BT, \n"
      "\t\t7: knn, \n\t\t8: user-chosen BN (in file .mod)";
  if (!early) out << ", \n\t\t9: EM, \n\t\t10: continuous EM";
  out << "\n\n -s=[0..5]\t SELECTION ALGORITHM \n\t\t0 (default): no "
      "selection, \n\t\t312: forward SRM, \n\t\t311: forward ERM, \n"
      "\t\t200: user-specified (starting in 1), \n"
      "\t\t140: tree-wrapper, \n\t\t110: forward-wrapper, \n"
      "\t\t313: forward Entropy, \n\t\t314: forward LDM, \n"
      "\t\t316: forward correlation, \n";
  out << (early ? "\t\t335: oneVarBayesScore, \n"
                  "\t\t3351: oneVarLDBayesScore, \n\t\t333: oneVarEntropy, \n"
                  "\t\t334: oneVarMDL, \n\t\t3341: oneVarLDMDL, \n"
                : "\t\t325: oneVarBayesScore, \n"
                  "\t\t3251: oneVarLDBayesScore, \n\t\t323: oneVarEntropy, \n"
                  "\t\t324: oneVarMDL, \n\t\t3241: oneVarLDMDL, \n");
  out << "\t\t210: manual from a file (param1: 1, a row for each var read "
      "from a file starting in 1; 2, a row for each var read from a file "
      "starting in 0; 3, block file (starting in 1); param2: file name)\n"
      "\t\t367: RelieF with 3 parameters: m (number of instance for "
      "sampling, k (number of nearest neighbours), t (threshold in "
      "attribute quality to be selected";
  out << "\n\n -d=[-6..19]\t DISCRETIZATION ALGORITHM \n"
      "\t\t0: no discretization, ";
  out << "\n\t\t-1: localHalfRisk (only for C4.5), \n"
      "\t\t-2: localHalfEntropy (only for C4.5), \n"
      "\t\t-3: localRiskPR (only for C4.5), \n\t\t-4: LocalEntropyPE "
      "(only for C4.5), \n\t\t-5: localRiskPE (only for C4.5), \n"
      "\t\t-6: localEntropyPR (only for C4.5)";
  out << "\n\t\t1: EqualIntervals, \n\t\t2: 1R, \n\t\t3: PRPRMR, \n"
      "\t\t4: PRPEPE, \n\t\t5: RM, \n\t\t7: PEPEPE (Fayyad and Irani, "
      "default),\n\t\t8: PEPRMR, \n\t\t9: EM, 11: Yang, \n"
      "\t\t12: EntropyImpreciseDirichlet, \n\t\t13: EntropyDirichlet, ";
  out << "\n\t\t16: PRPRMR, \n\t\t17: PRPEMR, \n\t\t18: PEPRME, \n"
      "\t\t19: PEPEMR";
  out << "\n\n -t=[0..3][ <n>]\t TRAINING ALGORITHM \n"
      "\t\t0 (default): leaveOneOut, \n\t\t1: crossValidation "
      "(modifiers: <n: number of folds (default: 5)> , \n"
      "\t\t2: holdout, \n\t\t3: training> >";
  out << "\n\n -v=[char,...]\t VERBOSITY\n\t\twith char having the "
      "following values: \n\t\ta: accuracies, \n"
      "\t\tc: configuration, \n\t\td: attribute description, \n"
      "\t\tD: attribute discretization, \n\t\tS: selected attributes\n"
      "\t\ts: structure, \n\t\tp: parameters, \n"
      "\t\ti: individual test results";
  if (!early) {
    out << ", \n\t\tt: true/predicted value "
        "table, \n\t\te: Euclidean distance, \n\t\tr: Selection scores, \n"
        "\t\to: Show progress,  \n\t\tm: Complete sample";
  }
  out << (early ? "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the "
                  "class for classification algorithms (default is n (the last "
                  "attribute, attributes start at 1, 0 means all the attributes "
                  "will be used as classes)"
                : "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the "
                  "class for classification algorithms. Default is n -the last "
                  "attribute-, attributes start at 1, 0 means all the attributes "
                  "will be used as classes,-1 if only the last will be used as the "
                  "class and -2 if all except the last one will be used as classes");
  out << "\n\n -m=[0..2]\t METADATA\n\t\t0 (default): do not create "
      "metadata file, \n\t\t1: create if it does not exist, \n"
      "\t\t2: create always ";
  out << (early ? "(replace old in it exists" : "(replace old if it exists)");
  out << "\n\n -l=[0..1]\t LOSS FUNCTION\n\t\tthe loss function to be used "
      "to compute accuracy in classification algorithms (default is 0 "
      "(all errors have the same penalty, a class is always chosen) or,  "
      "1 if the loss function is specified in the file with same name "
      "but extension .los. Format for the los file is explained at "
      << kLossFileAddress;
  if (!early) {
    out << "\n\n -D=[0..1]\t DECISION\n\t\t\twhether decision will be "
        "stochastic (1) or deterministic (0, default)";
  }
  out << "\n" << "\n";
}

// Ends the process after a usage text that answers a run without data.
[[noreturn]] void endAfterUsage() {
  std::cout.flush();
  std::exit(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction.

InputTUI::InputTUI(int argCount, char** argVector, const char* name)
    : programName(name == nullptr ? "" : name) {
  discretizationParameters = new Container<float, list>(',');
  testParameters = new Container<float, list>(',');
  algorithmParameters = new Container<float, list>(',');
  selectionParameters = new Container<float, list>(',');
  if (argCount < 2 || argVector[1][0] == '-') {
    printHelp(programName.c_str());
    endAfterUsage();
  }
  argc = argCount;
  argv = argVector;
  try {
    readInputFile();
    readDiscretization();
    readSelection();
    readAlgorithm();
    readTestMode();
    readVerbosity();
    readClassPosition();
    readLossFunction();
    // The early build has no decision option: its decisions always take the
    // best score.
    if (!earlyBuild()) readDecision();
    takeCodes();
    buildModes();
  } catch (...) {
    // A refused option leaves the reader unbuilt: its destructor never
    // runs, so what it holds goes here.
    release();
    throw;
  }
  if (verbosity.configuration) printConfiguration();
}

InputTUI::~InputTUI() { release(); }

void InputTUI::release() {
  zap(algorithm);
  zap(testModeObject);
  zap(selection);
  zap(discretization);
  zap(algorithmParameters);
  zap(testParameters);
  zap(selectionParameters);
  zap(discretizationParameters);
}

void InputTUI::printHelp(const char* name) { writeUsage(std::cout, name); }

// ---------------------------------------------------------------------------
// Option search.

bool InputTUI::isAModifier(const char* text) {
  const char* letters = earlyBuild() ? kEarlyOptionLetters : kOptionLetters;
  return text != nullptr && text[0] == '-' && text[1] != '\0' &&
         std::strchr(letters, text[1]) != nullptr && text[2] == '=';
}

bool InputTUI::isHelp(const char* text) {
  return std::strlen(text) > 1 && std::strncmp(text, "-h", 2) == 0;
}

void InputTUI::argumentError(const char* argument) {
  std::cout << "Error in argument for " << argument
            << ". It should be a number. \n";
  printHelp("InputTUI");
  end();
}

int InputTUI::getArgumentPosition(char letter) {
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    if (!isAModifier(a)) continue;
    // The value is read as an int: a whole number beyond its range would be
    // read as another one.
    if (a[1] != 'v' && (!isAnInteger(a + 3) || !fitsAnInt(a + 3))) argumentError(a);
    if (a[1] == letter) return i;
  }
  return -1;
}

int InputTUI::getArgument(char letter) {
  int position = getArgumentPosition(letter);
  if (position == -1) return -1;
  return std::atoi(argv[position] + 3);
}

std::string InputTUI::getStringArgument(char letter) {
  int position = getArgumentPosition(letter);
  if (position == -1) return std::string();
  return std::string(argv[position] + 3);
}

int InputTUI::getTotalArguments(char letter) {
  int position = getArgumentPosition(letter);
  if (position == -1) return 0;
  int total = 0;
  for (int i = position + 1; i < argc && !isAModifier(argv[i]); i++) total++;
  return total;
}

// ---------------------------------------------------------------------------
// The options.

void InputTUI::readInputFile() { dataFileName = argv[1]; }

void InputTUI::readDiscretization() {
  int code = getArgument('d');
  discretizationParameters->insertElement(code == -1 ? 7.0f
                                                     : static_cast<float>(code));
}

void InputTUI::readSelection() {
  int code = getArgument('s');
  if (code == -1) {
    selectionParameters->insertElement(0.0f);
    return;
  }
  selectionParameters->insertElement(static_cast<float>(code));
  int position = getArgumentPosition('s');
  int total = getTotalArguments('s');
  char** after = argv + position + 1;
  if (code == selFromFile) {
    if (total != 2) {
      throw BadFormat(
          "inputTUI::readSelection, selection parameters with subtype and "
          "file with selection attributes are required");
    }
    // The submode is read as an int: a whole number beyond its range would
    // be read as another submode.
    if (!fitsAnInt(after[0])) argumentError(after[0]);
    selectionParameters->insertElement(static_cast<float>(std::atof(after[0])));
    selectionFile = SelSubmodeClass(static_cast<SelSubmode>(std::atoi(after[0])),
                                    std::string(after[1]));
  } else if (code == selReliefF) {
    if (total >= 4) {
      throw BadFormat(
          "inputTUI::readSelection, selection parameters with m (number of "
          "instances for sampling), k (number of nearest neighbours) and t "
          "(quality threshold) are required for ReliefF algorithm");
    }
    // m and k are counted as ints.
    for (int i = 0; i < total; i++)
      if (!fitsAnInt(after[i])) argumentError(after[i]);
    selectionParameters->insertElement(
        total > 0 ? static_cast<float>(std::atof(after[0])) : 0.0f);
    selectionParameters->insertElement(
        total > 1 ? static_cast<float>(std::atof(after[1])) : 10.0f);
    if (total > 2) {
      selectionParameters->insertElement(static_cast<float>(std::atof(after[2])));
    }
  } else {
    // Positions and codes among the parameters are read as ints: a whole
    // number beyond that range is refused with the number message.
    for (int i = position + 1; i < argc && !isAModifier(argv[i]); i++) {
      if (!isANumber(argv[i]) || !fitsAnInt(argv[i])) argumentError(argv[i]);
      selectionParameters->insertElement(static_cast<float>(std::atof(argv[i])));
    }
  }
}

void InputTUI::readAlgorithm() {
  int code = getArgument('a');
  if (code == -1) {
    for (int i = 0; i < 3; i++) algorithmParameters->insertElement(0.0f);
    return;
  }
  algorithmParameters->insertElement(static_cast<float>(code));
  bool bayesian = code == algNaiveBayes || code == algTAN || code == algSAN ||
                  code == algUserBN || code == algFuncDep;
  int position = getArgumentPosition('a');
  for (int i = position + 1; i < argc && !isAModifier(argv[i]); i++) {
    if (!isANumber(argv[i]) || !fitsAnInt(argv[i])) argumentError(argv[i]);
    algorithmParameters->insertElement(static_cast<float>(std::atof(argv[i])));
    // The third element is the estimator of the Bayesian networks.
    if (bayesian && algorithmParameters->GetSize() == 3) {
      int estimator = std::atoi(argv[i]);
      if (!isAnInteger(argv[i]) ||
          (estimator != 0 && estimator != 1 && estimator != 4)) {
        std::cout << "Error in InputTUI::readAlgorithm, the estimation method "
                     "for Bayesian networks must be 0, 1 or 4 and you entered "
                  << estimator;
        end();
      }
    }
  }
}

void InputTUI::readTestMode() {
  int code = getArgument('t');
  if (code == -1) {
    testParameters->insertElement(1.0f);
    testParameters->insertElement(5.0f);
    return;
  }
  testParameters->insertElement(static_cast<float>(code));
  if (code != testCrossValidation) return;
  int position = getArgumentPosition('t');
  if (position + 1 < argc && argv[position + 1][0] != '-') {
    if (!fitsAnInt(argv[position + 1])) argumentError(argv[position + 1]);
    testParameters->insertElement(static_cast<float>(std::atof(argv[position + 1])));
  } else {
    testParameters->insertElement(5.0f);
  }
}

void InputTUI::readVerbosity() {
  setVerbosityLetters(verbosity, getStringArgument('v'));
}

void InputTUI::readClassPosition() {
  int value = getArgument('c');
  // The early build knows no value below -1: its default (-1) already runs
  // every attribute but the last.
  if (earlyBuild() && value < -1) {
    std::cout << "Error in InputTUI::readClassPosition, selected class must be "
                 "greater than -2";
    end();
  }
  if (value < -2) {
    std::cout << "Error in InputTUI::readClassPosition, selected class must be "
                 "greater than -3";
    end();
  }
  classPosition = value - 1;
}

void InputTUI::readLossFunction() {
  int value = getArgument('l');
  lossFunction = value != -1 && value != 0;
}

void InputTUI::readDecision() {
  int value = getArgument('D');
  decision = value == -1 ? 0 : value;
}

void InputTUI::readMetadata() {
  int value = getArgument('m');
  metadataMode = value == -1 ? 1 : value;
}

// ---------------------------------------------------------------------------
// Codes, mode objects and the echo.

void InputTUI::takeCodes() {
  discretizationCode = truncateToInt(discretizationParameters->removeNode(0));
  selectionCode = truncateToInt(selectionParameters->removeNode(0));
  algorithmCode = truncateToInt(algorithmParameters->removeNode(0));
  testMode = truncateToInt(testParameters->removeNode(0));
  folds = testParameters->GetSize() > 0 ? truncateToInt(testParameters->removeNode(0))
                                        : 0;
}

void InputTUI::buildModes() {
  algorithm = new AlgTypeClass(static_cast<AlgType>(algorithmCode),
                               algorithmParameters);
  testModeObject = new TestModeClass(static_cast<TestMode>(testMode), folds);
  discretization = new DiscModeClass(static_cast<DiscMode>(discretizationCode));
  selection = new SelModeClass(static_cast<SelMode>(selectionCode),
                               selectionParameters);
}

void InputTUI::printConfiguration() {
  std::ostream& out = std::cout;
  const bool early = earlyBuild();
  if (!early) {
    out << (decision != 0 ? "Decision: \t\t\tStochastic"
                          : "Decision: \t\t\tDeterministic");
  }
  out << *algorithm;
  out << testModeObject->print();
  out << discretization->print();
  out << *selection;
  if (selectionCode == selFromFile) out << selectionFile;
  out << verbosity;
  // The early build's echo has no decision line (above) and no class line.
  if (early) {
    out << "\n";
    return;
  }
  out << "\n" << "Class attribute: \t\t";
  switch (classPosition) {
    case -2: out << "Only the last attribute used as class"; break;
    case -3: out << "All attributes except the last used as classes"; break;
    case -1: out << "All attributes used as classes"; break;
    default: out << classPosition; break;
  }
}

}  // namespace Ondrel
