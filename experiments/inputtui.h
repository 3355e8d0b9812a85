// The command-line reader of the comparison program.
//
//   <program> <data file> [-a=<code> <parameters>...] [-s=<code> <parameters>...]
//             [-d=<code>] [-t=<code> [<folds>]] [-v=<letters>] [-c=<class>]
//             [-l=<0|1>] [-D=<0|1>]
//
// Built from the argument vector, the reader finds the data file and the
// options, fills the parameter lists, sets the verbosity switches, the class
// attribute, the loss-file switch and the decision flag, builds the mode
// objects and, when the verbosity letter c is on, prints the configuration
// echo.  Every failure ends the process.
//
// An option is an argument of at least three characters: '-', one of the
// letters s d D t a v c l (the early build has no D), and '='.  The first
// argument, the data file, is never searched.  Every other argument that
// begins with '-' and a letter must be an option: any other letter, or no
// '=' after it, is refused with the usage text ("There is no option -z.",
// "An option is written -a=<value>.").  The other arguments are parameters
// of the option before them, as many as it reads (the inference, estimator
// and prior weight of a Bayesian network, k and the distance method of the
// nearest neighbours, the estimator and prior weight of a filter, m k t of
// ReliefF, the positions of -s=200, the mode and file of -s=210, the folds
// after -t=1).  An argument that no option takes is refused: a number
// naming the option that takes no more ("-t=0 takes no parameter.") or the
// place before the first option, anything else as "It is neither an
// option nor a number.".  The numbers after a later occurrence of a letter
// or after an option given -1 go unread with it.  A negative number is a
// parameter, never an option; a lone sign or point is no number.
//
// The value of an option is the whole number after its '=', written in
// decimal digits with an optional sign; the value -1 and an absent option
// both give the default (-v=-1 too).  Whole-number parameters (k, the
// distance method, the inference and estimators, the folds, the -s=200
// positions, the -s=210 mode, ReliefF's m and k) are written the same way;
// the others (prior weights, ReliefF's threshold) are reals written as a
// data value is (an optional sign, digits with an optional point, an
// optional exponent: "1e-3" reads as "0.001" does).
// A whole number that does not fit an int, as an option's value or as a
// parameter, is refused with the number message rather than read as
// another number.  Values outside their meaning are refused with the
// option and the value: -l and -D other than 0 and 1; a -v letter this
// build does not have; a learning algorithm this build does not have (it
// has the codes 0 to 10, but for 9 in the early build); a selection code
// this build does not have, -s=200 without a position, a selection-file
// mode other than 1, 2 and 3, a filter's estimator other than 0, 1 and 4,
// a ReliefF k below 0, a prior weight below 0 (and, for the
// Bayesian-score selections 325, 345, 355, 3251 and 3252, not above 0); a
// Bayesian network's inference other than 0 and 1, its estimator other
// than 0, 1 and 4, its prior weight below 0 under an estimator that reads
// it; a k-nearest-neighbour k below 1 (and, in the early build, a distance
// method other than 0 and 2); -a=8 under a selection (the structure file
// names the data set's positions); and a cross-validation fold count below
// 1 (a single fold is refused by the protocol).  An empty parameter keeps
// the meaning it has always had (it reads 0).
#ifndef ONDREL_EXPERIMENTS_INPUTTUI_H
#define ONDREL_EXPERIMENTS_INPUTTUI_H

#include <string>
#include <vector>

#include "data/codes.h"
#include "data/verbosity.h"
#include "experiments/modes.h"
#include "foundation/container.h"

namespace Ondrel {

class ListOfAttributes;

class InputTUI {
 public:
  // Checks the form of the arguments written as options, reads the options
  // in the order d s a t v c l D, then checks the arguments that no option
  // took; or ends the process.
  InputTUI(int argc, char** argv, const char* programName);
  virtual ~InputTUI();

  InputTUI(const InputTUI&) = delete;
  InputTUI& operator=(const InputTUI&) = delete;

  // Writes the usage text under `name` to standard output.
  virtual void printHelp(const char* name);

  // One option each, called by the constructor in this order.
  void readInputFile();
  void readDiscretization();
  void readSelection();
  void readAlgorithm();
  void readTestMode();
  void readVerbosity();
  void readClassPosition();
  void readLossFunction();
  void readDecision();
  // Sets the metadata mode from option m (1 when absent, which it always
  // is, since m is not an option letter).  Called by nothing.
  void readMetadata();

  // Option search by letter.  Every option examined before (and including)
  // the one found must carry an integer value unless its letter is v;
  // otherwise the process ends with the number message.  The first
  // occurrence of a letter wins.
  //
  // The index of the option in the argument vector, -1 when absent.
  int getArgumentPosition(char letter);
  // The integer after the option's '=', -1 when absent.
  int getArgument(char letter);
  // The text after the option's '=', empty when absent.
  std::string getStringArgument(char letter);
  // The number of arguments after the option up to the next argument
  // written as an option ('-' and a letter) or the end; 0 when absent.
  int getTotalArguments(char letter);

  // Ends the process when -d=0 leaves a continuous attribute of the data set
  // uncut under a selection (its code other than 0) or a learning algorithm
  // that works on the attributes cut into intervals (-a=0, 1, 2, 4, 8 and
  // 9); the selection is named when there is one.  onlyClass is the position of the class when the run has
  // one class attribute, -1 when it has several (each continuous attribute
  // is then an attribute of another class's run).
  void refuseUncutAttributes(ListOfAttributes* schema, int onlyClass,
                             const std::string& dataFile) const;

  // Whether the text is an option.
  static bool isAModifier(const char* text);
  // Whether the text is longer than one character and begins with "-h".
  static bool isHelp(const char* text);

  // --- what was read -------------------------------------------------------

  std::string dataFileName;
  bool lossFunction = false;  // -l: the loss table comes from the loss file
  // The parameter lists: after construction each holds only the parameters
  // of its option (the code, and for the test list the folds, taken out).
  Container<float, list>* discretizationParameters = nullptr;  // -d
  Container<float, list>* testParameters = nullptr;            // -t
  Container<float, list>* algorithmParameters = nullptr;       // -a
  Container<float, list>* selectionParameters = nullptr;       // -s
  VerbosityClass verbosity;  // -v
  // -c minus one: -2 the last attribute only, -1 every attribute in turn,
  // -3 every attribute but the last in turn, k >= 0 the attribute at k.
  int classPosition = -2;
  int metadataMode = 1;
  int decision = 0;  // -D: 0 deterministic, otherwise stochastic
  int argc = 0;
  char** argv = nullptr;  // borrowed
  std::string programName;
  int discretizationCode = 0;
  int selectionCode = 0;
  int algorithmCode = 0;
  int testMode = 0;
  int folds = 0;  // only cross-validation reads it
  AlgTypeClass* algorithm = nullptr;
  TestModeClass* testModeObject = nullptr;
  DiscModeClass* discretization = nullptr;
  SelModeClass* selection = nullptr;
  SelSubmodeClass selectionFile;  // submode and file name of -s=210

 private:
  // "Error in argument for <argument>. It should be a number. \n", the
  // usage under "InputTUI", and the end of the process.
  [[noreturn]] void argumentError(const char* argument);
  // The same with another reason in place of "It should be a number.".
  [[noreturn]] void argumentError(const char* argument, const std::string& reason);
  // Refuses the first argument written as an option ('-' and a letter)
  // whose letter is no option's or that has no '=' after its letter.
  void checkOptionForms();
  // Refuses the first argument that no option took: a text that is neither
  // an option nor a number, or a number after an option that takes no more
  // (or before the first option).  The numbers after a later occurrence of
  // a letter, or after an option given -1 (absent), go unread with it.
  void checkLeftOverArguments();
  // The number of parameters that the option of the letter and code takes,
  // -1 for any number (the positions of -s=200, and the codes without a
  // learner, which stop the run whatever follows them).
  int parametersTaken(char letter, int code) const;
  // What the option as written takes ("-t=0 takes no parameter.").
  std::string parametersText(const char* written) const;
  // The code of the selection, once it is read (0 without one).
  int selectionRead() const;
  // Refuses -a=8 under a selection: the structure file names the data
  // set's positions, and a selection renumbers the selected attributes.
  void refuseStructureUnderSelection();
  void takeCodes();
  void buildModes();
  void printConfiguration();
  // Frees the lists and mode records the reader holds.
  void release();

  // Per argument: whether an option took it as a parameter.
  std::vector<bool> taken;
};

}  // namespace Ondrel

#endif
