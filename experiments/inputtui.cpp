#include "experiments/inputtui.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "data/schema.h"
#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"

namespace Ondrel {

namespace {

// The letters of the options (the early build has no -D).
const char kOptionLetters[] = "sdDtavcl";
const char kEarlyOptionLetters[] = "sdtavcl";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the text is written as an option is: '-' and a letter.  Such a
// text is never a parameter; a negative number ("-3", "-.5") is not one.
bool looksLikeOption(const char* text) { return text[0] == '-' && isLetter(text[1]); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a number as parameters are written: an optional sign,
// then digits with at most one point among them, and at least one digit (a
// lone sign or point is no number).  An empty text passes: it reads 0.
bool isNumberText(const char* text) {
  if (text[0] == '\0') return true;
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  bool digit = false;
  int points = 0;
  for (; *p != '\0'; ++p) {
    if (*p == '.') {
      if (++points > 1) return false;
    } else if (isDigit(*p)) {
      digit = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Whether the text is a whole number written in decimal digits, with an
// optional sign.  An empty text passes: it reads 0.
bool isWholeText(const char* text) { return text[0] == '\0' || isAWholeNumber(text); }

// Whether the text is a real parameter (a prior weight, ReliefF's
// threshold): a number written in decimal as a data value is, with an
// optional sign, point and exponent ("1e-3" is 0.001, "2147483648" a real
// like any other).  Words, "inf" and "nan" are not.  An empty text passes:
// it reads 0.
bool isRealText(const char* text) { return text[0] == '\0' || isADecimalNumber(text); }

// The value of a real parameter (0 for the empty text).
double realValue(const char* text) {
  double value = 0;
  readDecimalNumber(text, &value);
  return value;
}

// Whether the text is a number that some option may take as a parameter.
bool isParameterNumber(const char* text) { return isNumberText(text) || isRealText(text); }

// A value as the messages quote it: as written, or "" when it is empty.
std::string shown(const char* text) { return text[0] == '\0' ? std::string("\"\"") : text; }

// The option as written with its code ("-a=7").
std::string optionText(char letter, int code) {
  return std::string("-") + letter + "=" + std::to_string(code);
}

// The selections that score with the Bayesian score: their prior weight
// must be above 0 (with 0 every score is undefined and nothing is kept).
bool bayesianScoreFilter(int code) {
  return code == selOneByOneBayes || code == selConditionalBayes || code == selPairsBayes ||
         code == selOneByOneLDBayes || code == selOneByOneBayesDistance;
}

// Ends the process after "Error in InputTUI::<reader>, " and the message.
[[noreturn]] void refuse(const char* reader, const std::string& message) {
  std::cout << "Error in InputTUI::" << reader << ", " << message;
  end();
}

// The learning algorithms of the Bayesian networks: their parameters are the
// inference, the estimator and the prior weight.
bool bayesianNetwork(int code) {
  return code == algNaiveBayes || code == algTAN || code == algSAN || code == algUserBN ||
         code == algFuncDep;
}

// Whether the build has a learning algorithm of the code: 0 to 10, but EM
// (9) in the early build.  Codes 2, 3, 6 and 10 are accepted and have no
// working learner (each ends the run with its own message).
bool algorithmExists(int code) {
  return code >= algNaiveBayes && code <= algContinuousEM && !(earlyBuild() && code == algEM);
}

// The learning algorithms that work, for the message that refuses another
// code.
std::string workingAlgorithms() {
  return std::string(
             "0 (naive Bayes), 1 (tree-augmented naive Bayes), 4 (decision tree on discretised "
             "data), 5 (decision tree on continuous data), 7 (k nearest neighbours)") +
         (earlyBuild() ? " or 8 (Bayesian network of the structure file)"
                       : ", 8 (Bayesian network of the structure file) or 9 (EM classifier)");
}

// The learning algorithms that read the sample cut into intervals, and so
// cannot run on a continuous attribute that -d=0 leaves uncut: every one
// but the tree that cuts them itself (5) and the nearest neighbours (7),
// and the codes that stop the run without a learner (3, 6, 10).
bool learnsFromCutAttributes(int code) {
  return code == algNaiveBayes || code == algTAN || code == algSAN || code == algC45 ||
         code == algUserBN || code == algEM;
}

// The selections that read no parameter: the wrappers and the forward
// searches.
bool selectionWithoutParameters(int code) {
  switch (code) {
    case selNone:
    case selOneByOneWrapper:
    case selTreeWrapper:
    case selWrapperForward:
    case selForwardERM:
    case selForwardSRM:
    case selForwardEntropy:
    case selForwardMDL:
    case selForwardBayes:
    case selForwardCorrelation:
      return true;
    default:
      return false;
  }
}

// The estimators of the tables and measures: 0 maximum likelihood, 1 a
// uniform prior, 4 a uniform prior whose weight grows with the physical
// distance.
bool knownEstimator(int code) {
  return code == bayesMaximumLikelihood || code == bayesUniform ||
         code == bayesUniformWithDistance;
}

// The verbosity letters of each build.
const char kVerbosityLetters[] = "aSrpcdDsiteom";
const char kEarlyVerbosityLetters[] = "aSpcdDsi";

// The letters as a list for the messages ("a S p").
std::string spacedLetters(const char* letters) {
  std::string text;
  for (const char* p = letters; *p != '\0'; ++p) {
    if (!text.empty()) text += ' ';
    text += *p;
  }
  return text;
}

// Writes the usage text under `name`.  Every code it offers runs.  The
// early build's text names its list file, and has its own heading of -a,
// no EM, eight verbosity letters, its own -c text and no -D.
void writeUsage(std::ostream& out, const char* name) {
  const bool early = earlyBuild();
  if (early) {
    out << "\nUsage: " << name << " <LISTFILE> [<OPTION>] ..."
        << "\n\n <LISTFILE>\t the names of the data files, one per line (each read from the "
           "list file's folder)";
  } else {
    out << "\nUsage: " << name << " [<INPUTFILE>] [<OPTION>] ...";
  }
  out << "\n\nOPTIONS:";
  out << (early ? "\n\n -a=[0..8]\t LEARNING ALGORITHM \n\t\t"
                : "\n\n -a=[0..9]\tLEARNING ALGORITHM \n\t\t");
  out << "0 (default): NB (modifiers: <inference (0 (default): junction "
      "tree, 1: direct)>, <estimationMethod (0 (default): MLE, uniform "
      "Bayes: 1, Uniform Bayes with distance: 4>, <alpha for Bayes "
      "uniform- any real number not below 0 - >), \n\t\t";
  out << "1: TAN (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number not below 0 - >), \n\t\t";
  out << "8: UAN  (modifiers: <inference (0 (default): junction tree, 1: "
      "direct>, <estimationMethod (0 (default): MLE, uniform Bayes: 1, "
      "Uniform Bayes with distance: 4>, <alpha for Bayes uniform- any "
      "real number not below 0 - >), \n\t\t";
  out << "4: c4.5, \n\t\t5: continuous c4.5\n"
      "\t\t7: knn, \n"
      "\t\t8: user-chosen BN (in file .mod)";
  if (!early) out << ", \n\t\t9: EM";
  out << "\n\n -s=[code]\t SELECTION ALGORITHM \n\t\t0 (default): no "
      "selection, \n\t\t31111: forward ERM, \n"
      "\t\t200: user-specified (starting in 0), \n"
      "\t\t140: window wrapper (windows of attributes around the class by physical "
      "distance; needs the positions file), \n"
      "\t\t11011: forward-wrapper, \n"
      "\t\t31311: forward Entropy, \n\t\t31411: forward LDM, \n"
      "\t\t31611: forward correlation, \n"
      "\t\t325: oneVarBayesScore (param1: estimator; param2: prior weight "
      "above 0), \n"
      "\t\t3251: oneVarLDBayesScore (as 325; every attribute, the class "
      "included, of 3 values), \n"
      "\t\t323: oneVarEntropy, \n\t\t324: oneVarMDL, \n"
      "\t\t3241: oneVarLDMDL (every attribute, the class included, of 3 "
      "values), \n";
  out << "\t\t210: manual from a file (param1: 1, a row for each var read "
      "from a file starting in 1; 2, a row for each var read from a file "
      "starting in 0; 3, block file (starting in 1); param2: file name)\n"
      "\t\t367: RelieF with 3 parameters: m (number of instance for "
      "sampling, k (number of nearest neighbours), t (threshold in "
      "attribute quality to be selected";
  out << "\n\n -d=[0..18]\t DISCRETIZATION ALGORITHM \n"
      "\t\t0: no discretization, ";
  out << "\n\t\t1: EqualIntervals, \n"
      "\t\t4: PRPEPE, \n\t\t7: PEPEPE (Fayyad and Irani, "
      "default),\n\t\t18: PEPRME";
  out << "\n\n -t=[0..3][ <n>]\t TRAINING ALGORITHM \n"
      "\t\t0: leaveOneOut, \n\t\t1 (default): crossValidation "
      "(modifiers: <n: number of folds, at least 2 (default: 5)> , \n"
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
        "\t\to: accepted, prints nothing, \n\t\tm: Complete sample";
  }
  out << (early ? "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the "
                  "class for classification algorithms (default: every attribute "
                  "but the last in turn, attributes start at 1, 0 means all the "
                  "attributes will be used as classes)"
                : "\n\n -c=[1..n]\t CLASS ATTRIBUTE\n\t\tattribute to be used as the "
                  "class for classification algorithms. Default is n -the last "
                  "attribute-, attributes start at 1, 0 means all the attributes "
                  "will be used as classes,-1 if only the last will be used as the "
                  "class and -2 if all except the last one will be used as classes");
  out << "\n\n -l=[0..1]\t LOSS FUNCTION\n\t\tthe loss function to be used "
      "to compute accuracy in classification algorithms (default is 0 "
      "(all errors have the same penalty, a class is always chosen) or,  "
      "1 if the loss function is specified in the file with same name "
      "but extension .los. Format for the los file: one number per line, "
      "for each true class the loss of deciding each class and then the "
      "loss of doubt, and last the doubt threshold (see the README)";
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
  taken.assign(static_cast<std::size_t>(argc), false);
  try {
    checkOptionForms();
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
    checkLeftOverArguments();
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
  argumentError(argument, "It should be a number.");
}

void InputTUI::argumentError(const char* argument, const std::string& reason) {
  std::cout << "Error in argument for " << argument << ". " << reason << " \n";
  // The early build's usage names the program and its list file.
  printHelp(earlyBuild() ? programName.c_str() : "InputTUI");
  end();
}

void InputTUI::checkOptionForms() {
  const char* letters = earlyBuild() ? kEarlyOptionLetters : kOptionLetters;
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    if (!looksLikeOption(a)) continue;
    const std::string option = std::string("-") + a[1];
    if (std::strchr(letters, a[1]) == nullptr) argumentError(a, "There is no option " + option + ".");
    if (a[2] != '=') argumentError(a, "An option is written " + option + "=<value>.");
  }
}

void InputTUI::checkLeftOverArguments() {
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    if (taken[static_cast<std::size_t>(i)] || isAModifier(a)) continue;
    if (!isParameterNumber(a)) argumentError(a, "It is neither an option nor a number.");
    // A number that no option took: the option before it takes no more.
    int option = i - 1;
    while (option >= 2 && !isAModifier(argv[option])) option--;
    if (option < 2) {
      argumentError(shown(a).c_str(),
                    "It comes before the first option, and a number is a parameter of the "
                    "option before it.");
    }
    const char* written = argv[option];
    const char letter = written[1];
    // A later occurrence of a letter is not read, nor is an option given
    // -1 (absent): the numbers after them go unread with them.
    if (getArgumentPosition(letter) != option) continue;
    if (letter == 'v' ? std::strcmp(written + 3, "-1") == 0 : std::atoi(written + 3) == -1)
      continue;
    argumentError(shown(a).c_str(), parametersText(written));
  }
}

int InputTUI::parametersTaken(char letter, int code) const {
  switch (letter) {
    case 'a':
      if (bayesianNetwork(code)) return 3;
      if (code == algKNN) return 2;
      // The other learners read no parameter, but ReliefF (-s=367) learns
      // its tables with the algorithm's parameters as a naive Bayes does; a
      // code without a learner in this build stops the run whatever follows
      // it.
      if (code == algC45 || code == algContinuousC45 || (code == algEM && !earlyBuild()))
        return selectionRead() == selReliefF ? 3 : 0;
      return -1;
    case 's':
      if (selectionWithoutParameters(code)) return 0;
      if (SelModeClass::isFilter(static_cast<SelMode>(code))) return 2;
      if (code == selFromFile) return 2;
      if (code == selReliefF) return 3;
      return -1;
    case 't':
      return code == testCrossValidation ? 1 : 0;
    default:
      return 0;
  }
}

std::string InputTUI::parametersText(const char* written) const {
  const char letter = written[1];
  const int code = std::atoi(written + 3);
  const int most = parametersTaken(letter, code);
  const std::string option = written;
  if (most == 0) return option + " takes no parameter.";
  if (letter == 't') return option + " takes one parameter, the number of folds.";
  std::string names;
  if (letter == 'a' && code == algKNN) {
    names = " (k, the distance method)";
  } else if (letter == 'a') {
    names = " (the inference, the estimator, the prior weight)";
  } else if (SelModeClass::isFilter(static_cast<SelMode>(code))) {
    names = " (the estimator, the prior weight)";
  }
  return option + " takes at most " + std::to_string(most) + " parameters" + names + ".";
}

int InputTUI::getArgumentPosition(char letter) {
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    if (!isAModifier(a)) continue;
    // The value is read as an int: a whole number beyond its range would be
    // read as another one.
    // A whole number in decimal digits (an empty value reads 0).
    if (a[1] != 'v' && (!isWholeText(a + 3) || !fitsAnInt(a + 3))) argumentError(a);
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
  for (int i = position + 1; i < argc && !looksLikeOption(argv[i]); i++) total++;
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
  const std::string option = optionText('s', code);
  if (!SelModeClass::exists(static_cast<SelMode>(code)))
    refuse("readSelection", option + ": there is no selection algorithm of code " +
                                std::to_string(code));
  // The forward search by Bayesian score measures every candidate without
  // a prior weight: each score is not a number, and nothing would ever be
  // selected.
  if (code == selForwardBayes)
    refuse("readSelection", option +
                                " scores every candidate with a Bayesian score of prior weight 0, "
                                "which is not a number, so it would select nothing: use -s=325 "
                                "with an estimator and a prior weight above 0, as in -s=325 1 1");
  selectionParameters->insertElement(static_cast<float>(code));
  int position = getArgumentPosition('s');
  int total = getTotalArguments('s');
  char** after = argv + position + 1;
  if (code == selFromFile) {
    for (int i = 0; i < total; i++) taken[static_cast<std::size_t>(position + 1 + i)] = true;
    if (total != 2) {
      throw BadFormat(
          "inputTUI::readSelection, selection parameters with subtype and "
          "file with selection attributes are required");
    }
    // The submode is read as an int: a whole number beyond its range would
    // be read as another submode.
    if (!fitsAnInt(after[0])) argumentError(after[0]);
    const int submode = std::atoi(after[0]);
    if (!isWholeText(after[0]) ||
        (submode != subRowsFrom1 && submode != subRowsFrom0 && submode != subBlocks)) {
      refuse("readSelection", "the mode of " + option +
                                  " must be 1 (a row per class, positions counted from 1), 2 (a "
                                  "row per class, positions counted from 0) or 3 (blocks, "
                                  "positions counted from 1), not " +
                                  shown(after[0]));
    }
    selectionParameters->insertElement(static_cast<float>(submode));
    selectionFile = SelSubmodeClass(static_cast<SelSubmode>(submode), std::string(after[1]));
    return;
  }
  if (code == selReliefF && total >= 4) {
    for (int i = 0; i < total; i++) taken[static_cast<std::size_t>(position + 1 + i)] = true;
    throw BadFormat(
        "inputTUI::readSelection, selection parameters with m (number of "
        "instances for sampling), k (number of nearest neighbours) and t "
        "(quality threshold) are required for ReliefF algorithm");
  }
  // The parameters the code reads; the numbers after them are refused once
  // every option is read.
  const int most = parametersTaken('s', code);
  if (most >= 0 && total > most) total = most;
  for (int i = 0; i < total; i++) taken[static_cast<std::size_t>(position + 1 + i)] = true;
  if (code == selReliefF) {
    static const char* const kNames[] = {"m (the rows sampled)", "k (the nearest neighbours)",
                                         "t (the quality threshold)"};
    for (int i = 0; i < total; i++) {
      if (!isParameterNumber(after[i])) {
        refuse("readSelection", std::string("the parameter ") + kNames[i] + " of " + option +
                                    " must be a number, not " + shown(after[i]));
      }
      // t is a real, written as a data value is; m and k are whole numbers,
      // counted as ints.
      if (i == 2) break;
      if (!fitsAnInt(after[i])) argumentError(after[i]);
      if (!isWholeText(after[i])) {
        refuse("readSelection", std::string("the parameter ") + kNames[i] + " of " + option +
                                    " must be a whole number, not " + shown(after[i]));
      }
    }
    // m and t may be any number; k, the neighbours, 0 (or none) for 10.
    if (total > 1 && std::atof(after[1]) < 0) {
      refuse("readSelection", "the number of nearest neighbours k of " + option +
                                  " must be 0 (for 10) or more, not " + shown(after[1]));
    }
    selectionParameters->insertElement(
        total > 0 ? static_cast<float>(std::atof(after[0])) : 0.0f);
    selectionParameters->insertElement(
        total > 1 ? static_cast<float>(std::atof(after[1])) : 10.0f);
    if (total > 2) selectionParameters->insertElement(static_cast<float>(realValue(after[2])));
    return;
  }
  // Every parameter is a number: a filter's prior weight a real, written as
  // a data value is; positions and estimators are whole numbers (another
  // number is refused below, named with the option) read as ints, so a
  // whole number beyond that range is refused with the number message.
  const bool filter = SelModeClass::isFilter(static_cast<SelMode>(code));
  for (int i = 0; i < total; i++) {
    const bool real = filter && i == 1;
    if (real ? !isRealText(after[i]) : (!isParameterNumber(after[i]) || !fitsAnInt(after[i])))
      argumentError(after[i]);
  }
  for (int i = 0; i < total; i++) {
    const double value = filter && i == 1 ? realValue(after[i]) : std::atof(after[i]);
    // The listed positions are whole numbers (their range is checked with
    // the data set, before the first fold).
    if (code == selUserList && !isWholeText(after[i])) {
      refuse("readSelection", "the positions of " + option +
                                  " are whole numbers counted from 0, not " + shown(after[i]));
    }
    // The estimator of a filter's measure.
    if (filter && i == 0 && (!isWholeText(after[i]) || !knownEstimator(std::atoi(after[i])))) {
      refuse("readSelection", "the estimator of " + option +
                                  " must be 0 (maximum likelihood), 1 (uniform prior) or 4 "
                                  "(uniform prior weighted by the physical distance), not " +
                                  shown(after[i]));
    }
    selectionParameters->insertElement(static_cast<float>(value));
  }
  if (code == selUserList && total == 0) {
    refuse("readSelection", option +
                                " lists no position: give at least one position to keep, counted "
                                "from 0, as in " +
                                option + " 0 1");
  }
  if (filter) {
    // The estimator, then the prior weight (0 when absent).
    const char* weight = total > 1 ? after[1] : nullptr;
    const double alpha = weight == nullptr ? 0.0 : realValue(weight);
    if (bayesianScoreFilter(code) && !(alpha > 0)) {
      refuse("readSelection",
             option + " needs an estimator and a prior weight above 0, as in " + option +
                 " 1 1, and " +
                 (weight == nullptr ? std::string("no prior weight is given")
                                    : "its prior weight is " + shown(weight)));
    }
    if (alpha < 0) {
      refuse("readSelection",
             "the prior weight of " + option + " must be 0 or more, not " + shown(weight));
    }
  }
}

void InputTUI::readAlgorithm() {
  int code = getArgument('a');
  if (code == -1) {
    for (int i = 0; i < 3; i++) algorithmParameters->insertElement(0.0f);
    return;
  }
  const std::string option = optionText('a', code);
  if (!algorithmExists(code)) {
    refuse("readAlgorithm",
           "learning algorithm " + option + " does not exist: it must be " + workingAlgorithms());
  }
  if (code == algUserBN) refuseStructureUnderSelection();
  algorithmParameters->insertElement(static_cast<float>(code));
  // The parameters the learner reads; the numbers after them are refused
  // once every option is read.
  const int most = parametersTaken('a', code);
  // Those of a network, or of ReliefF's tables under another learner.
  const bool bayesian = bayesianNetwork(code) || (code != algKNN && most == 3);
  int position = getArgumentPosition('a');
  int estimator = 0;
  for (int i = position + 1, read = 0;
       i < argc && !looksLikeOption(argv[i]) && (most < 0 || read < most); i++, read++) {
    taken[static_cast<std::size_t>(i)] = true;
    const char* text = argv[i];
    // The prior weight of a network is a real, written as a data value is;
    // the other parameters count or code something and are read as ints (a
    // number that is not whole is refused below, named with the option; the
    // codes without a learner check no parameter).
    const bool weight = bayesian && read == 2;
    const bool checked = bayesian || code == algKNN;
    if (weight ? !isRealText(text)
               : (!(checked ? isParameterNumber(text) : isNumberText(text)) || !fitsAnInt(text)))
      argumentError(text);
    const double value = weight ? realValue(text) : std::atof(text);
    const bool whole = isWholeText(text);
    algorithmParameters->insertElement(static_cast<float>(value));
    // The inference of the Bayesian networks: 0 junction tree, 1 direct.
    if (bayesian && read == 0 && (!whole || (value != 0 && value != 1))) {
      refuse("readAlgorithm", "the inference of " + option +
                                  " must be 0 (junction tree) or 1 (direct), not " + shown(text));
    }
    // Their estimator.
    if (bayesian && read == 1) {
      estimator = std::atoi(text);
      if (!whole || !knownEstimator(estimator)) {
        std::cout << "Error in InputTUI::readAlgorithm, the estimation method "
                     "for Bayesian networks must be 0, 1 or 4 and you entered "
                  << (whole ? std::to_string(estimator) : std::string(text));
        end();
      }
    }
    // Their prior weight, read by every estimator but the first.
    if (weight && estimator != 0 && value < 0) {
      refuse("readAlgorithm",
             "the prior weight of " + option + " must be 0 or more, not " + shown(text));
    }
    // The number of neighbours (an empty value: 1).
    if (code == algKNN && read == 0 && text[0] != '\0') {
      if (!whole) {
        refuse("readAlgorithm", "the number of neighbours k of " + option +
                                    " must be a whole number, not " + shown(text));
      }
      if (value < 1) {
        refuse("readAlgorithm", "the number of neighbours k of " + option +
                                    " must be 1 or more, not " + shown(text));
      }
    }
    // The distance method: the early build sums, for a categorical
    // attribute, 0 or 1 under method 0 and nothing under method 2.
    if (code == algKNN && read == 1) {
      if (earlyBuild() && (!whole || (value != 0 && value != 2))) {
        refuse("readAlgorithm", "the distance method of " + option +
                                    " must be 0 (a categorical attribute adds 0 or 1) or 2 "
                                    "(categorical attributes add nothing), not " +
                                    shown(text));
      }
      if (!whole) {
        refuse("readAlgorithm", "the distance method of " + option +
                                    " must be a whole number, not " + shown(text));
      }
    }
  }
}

int InputTUI::selectionRead() const {
  // The selection is read first: its code is still the first element of
  // its list (0 when -s is absent or -1).
  return truncateToInt(selectionParameters->GetElement(0));
}

void InputTUI::refuseStructureUnderSelection() {
  const int code = selectionRead();
  if (code == selNone) return;
  std::string structureFile;
  if (earlyBuild()) {
    structureFile = "the structure file of each data file of " + dataFileName +
                    " (its name with the extension mod)";
  } else if (!GetFileExtension(dataFileName).empty()) {
    structureFile = "the structure file " + ChangeExtension(dataFileName, "mod");
  } else {
    structureFile = "the structure file of " + dataFileName;
  }
  refuse("readAlgorithm", "-a=8 with " + optionText('s', code) + ": " + structureFile +
                              " names the attributes by their positions in the data set, and a "
                              "selection numbers the selected attributes from 0, so the file "
                              "would be read wrongly; run -a=8 without -s");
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
  // The folds: the argument after the option, unless it is another option
  // (a negative count is a count, and refused).
  const char* next = position + 1 < argc ? argv[position + 1] : nullptr;
  if (next == nullptr || looksLikeOption(next)) {
    testParameters->insertElement(5.0f);
    return;
  }
  taken[static_cast<std::size_t>(position + 1)] = true;
  if (!isWholeText(next)) {
    refuse("readTestMode", "the number of folds of " + optionText('t', code) +
                               " must be a whole number written in decimal digits, not " +
                               shown(next));
  }
  const double folds = std::atof(next);
  // A single fold reaches the protocol, which says what it lacks.
  if (!(folds >= 1)) {
    std::cout << "error in TestMode: cross-validation needs at least 2 folds, and -t=1 is given "
              << shown(next);
    end();
  }
  if (!fitsAnInt(next)) argumentError(next);
  testParameters->insertElement(static_cast<float>(folds));
}

void InputTUI::readVerbosity() {
  const std::string letters = getStringArgument('v');
  // -1 means absent, as for every option.
  if (letters == "-1") return;
  const char* known = earlyBuild() ? kEarlyVerbosityLetters : kVerbosityLetters;
  for (char c : letters) {
    // The usage text writes the letters as a list: commas are allowed.
    if (c == ',' || std::strchr(known, c) != nullptr) continue;
    // The letter is quoted, so that a blank or a tab can be seen.
    refuse("readVerbosity", "-v=" + letters + ": there is no verbosity letter '" +
                                std::string(1, c) + "'; the letters are " + spacedLetters(known));
  }
  setVerbosityLetters(verbosity, letters);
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
  if (value != -1 && value != 0 && value != 1) {
    refuse("readLossFunction", "-l must be 0 (every error costs 1) or 1 (the loss file), not " +
                                   std::to_string(value));
  }
  lossFunction = value == 1;
}

void InputTUI::readDecision() {
  int value = getArgument('D');
  if (value != -1 && value != 0 && value != 1) {
    refuse("readDecision", "-D must be 0 (deterministic) or 1 (stochastic), not " +
                               std::to_string(value));
  }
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

void InputTUI::refuseUncutAttributes(ListOfAttributes* schema, int onlyClass,
                                     const std::string& dataFile) const {
  if (discretizationCode != discNone || schema == nullptr) return;
  // The selection runs first, so it is named first.
  const bool selects = selectionCode != selNone;
  if (!selects && !learnsFromCutAttributes(algorithmCode)) return;
  // A continuous attribute that is not the class: the discrete view of the
  // sample that the selection or the learner reads cannot code it.
  const int attributes = schema->GetSize();
  for (int i = 0; i < attributes; i++) {
    Attribute* attribute = schema->getAttribute(i);
    if (i == onlyClass || !attribute->isContinuous()) continue;
    std::cout << "Error in Pravik::Pravik, -d=0 leaves the continuous attribute at position " << i
              << " (" << attribute->name() << ") of " << dataFile << " uncut, and ";
    if (selects) {
      std::cout << "the selection " << optionText('s', selectionCode)
                << " works on attributes cut into intervals: give a -d code that cuts them, "
                   "such as -d=7 (the default), or run without -s";
    } else {
      std::cout << "the learning algorithm " << optionText('a', algorithmCode)
                << " works on attributes cut into intervals: give a -d code that cuts them, "
                   "such as -d=7 (the default), or a learning algorithm that takes them uncut, "
                   "-a=5 or -a=7";
    }
    end();
  }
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
