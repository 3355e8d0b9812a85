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
// letters s d D t a h v c l, and '='.  Any other argument is a parameter of
// the option before it, or ignored.  The first argument, the data file, is
// never searched.  The value of an option is the integer after its '='; the
// value -1 and an absent option both give the default.  A whole number that
// does not fit an int, as an option's value or as a parameter, is refused
// with the number message rather than read as another number.
#ifndef ONDREL_EXPERIMENTS_INPUTTUI_H
#define ONDREL_EXPERIMENTS_INPUTTUI_H

#include <string>

#include "data/codes.h"
#include "data/verbosity.h"
#include "experiments/modes.h"
#include "foundation/container.h"

namespace Ondrel {

// The page that documents the loss file, named at the end of the usage text
// of the -l option.
extern const char* const kLossFileAddress;

class InputTUI {
 public:
  // Reads everything, in the order d s a t v c l D, or ends the process.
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
  // The number of arguments after the option up to the next option or the
  // end; 0 when absent.
  int getTotalArguments(char letter);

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
  void takeCodes();
  void buildModes();
  void printConfiguration();
  // Frees the lists and mode records the reader holds.
  void release();
};

}  // namespace Ondrel

#endif
