// The mode objects of a run: each holds one code of the command line
// together with what it needs to be printed in the configuration echo.
#ifndef ONDREL_EXPERIMENTS_MODES_H
#define ONDREL_EXPERIMENTS_MODES_H

#include <iosfwd>
#include <string>
#include <utility>

#include "data/codes.h"
#include "foundation/container.h"

namespace Ondrel {

// x converted to an int toward zero.  Values beyond the range of int give
// its nearest bound and a value that is not a number gives 0, so a code or a
// count read as a real never converts out of range.
int truncateToInt(double x);

// The learning algorithm with its parameters (inference, estimator, alpha,
// ... as the command line gave them, the code not included).
class AlgTypeClass {
 public:
  AlgTypeClass(AlgType code, Container<float, list>* parameters)
      : code(code), parameters(parameters) {}

  // Whether the algorithm learns from a discretised sample.
  static bool requiresDiscretization(AlgType code);

  AlgType code;
  Container<float, list>* parameters;  // borrowed
};

class DiscModeClass {
 public:
  explicit DiscModeClass(DiscMode code) : code(code) {}

  // Fills the object's text with "\nDiscretization algorithm:\t" and the
  // method's name, and returns it.
  const std::string& print();

  std::string text;
  DiscMode code;
};

class TestModeClass {
 public:
  // Cross-validation without a positive number of folds ends the process
  // with "error in TestMode: cross-validation needs at least 2 folds, and is
  // given <folds>" (the reader refuses such counts first, naming the
  // option).
  TestModeClass(TestMode mode, int folds);

  // Fills the object's text with "\nTest mode:\t\t\t" and the protocol's
  // name (with the folds for cross-validation), and returns it.
  const std::string& print();

  std::string text;
  int folds;
  TestMode mode;
};

// The attribute selection with its parameters (the code not included).
class SelModeClass {
 public:
  SelModeClass(SelMode code, Container<float, list>* parameters)
      : code(code), parameters(parameters) {}

  // Whether the selection scores with the Bayesian score (the codes 325,
  // 345, 355, 3251 and 31511).
  bool isBayesian() const;

  // Whether the code is a filter that measures each attribute's link with
  // the class: its parameters are an estimator and a prior weight.
  static bool isFilter(SelMode code);

  // Whether this build has a selection of the code (those the echo names:
  // the early build has no 3242 and 3252).
  static bool exists(SelMode code);

  SelMode code;
  Container<float, list>* parameters;  // borrowed
};

// How a selection file is read, and its name.
class SelSubmodeClass {
 public:
  // An empty file name; the code means nothing until a selection from a
  // file sets it.
  SelSubmodeClass() : code(static_cast<SelSubmode>(0)) {}
  SelSubmodeClass(SelSubmode code, std::string fileName)
      : code(code), fileName(std::move(fileName)) {}

  // The positions the selection file gives the class at classPosition
  // (experiments/selection.cpp).  The file is read whole at every call, one
  // row of integers per line (separators tab, blank, comma, line feed).  An
  // empty file name ends the process with "Error in
  // SelSubmodeClass.rowSelection".
  //
  // Every value of the file must be an integer (an optional sign and
  // digits; an empty value reads 0) within the range of an int, and every
  // position given to the class must name one of the data set's
  // `attributes` attributes; otherwise the process ends with a message that
  // names the file, the line and the value.
  //
  // Line classPosition as it stands; [classPosition] when the file has
  // exactly classPosition lines; more lines wanted than the file has ends
  // the process with "Error 2 in SelSubmodeClass::rowSelection, i=<class>
  // is greater than <lines>\nKernels: " and the rows.
  Container<int, list>* rowSelection(int classPosition, int attributes);
  // The same with every position lowered by 1 (the file counts from 1).
  Container<int, list>* rowSelectionStartingAt1(int classPosition, int attributes);
  // The first line that holds classPosition + 1, every position lowered by
  // 1; [classPosition] when no line holds it.
  Container<int, list>* blockSelection(int classPosition, int attributes);

  SelSubmode code;
  std::string fileName;
};

// "\nLearning algorithm:\t\t", the algorithm's name and its parameters.  The
// early build names the codes 0 to 8 only, and the default distance of the
// nearest neighbours "Euclidean".
std::ostream& operator<<(std::ostream& out, const AlgTypeClass& algorithm);

// "\nSelection algorithm:\t\t", the selection's name, its parameters and,
// for the filters and forward selections, the estimator.  An unknown code
// ends the process after "Invalid selection algorithm code " and the code.
// The early build knows no 3242 and 3252, names the estimator of the
// Bayesian scores only (isBayesian) and the prior weight after every code.
std::ostream& operator<<(std::ostream& out, const SelModeClass& selection);

// "\nMode for selection from file ", the file name, ":\t\t" and the way the
// file is read.  An empty file name (pravik only) or an unknown code ends
// the process.
std::ostream& operator<<(std::ostream& out, const SelSubmodeClass& submode);

}  // namespace Ondrel

#endif
