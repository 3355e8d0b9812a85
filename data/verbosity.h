// The output switches of a run.
//
// Thirteen on/off switches, each named by one letter of the verbosity option
// (-v).  The record is always passed and stored by value: every sample,
// discretiser, classifier, selection and test keeps its own copy, so a holder
// that changes a switch changes nothing elsewhere.
#ifndef ONDREL_DATA_VERBOSITY_H
#define ONDREL_DATA_VERBOSITY_H

#include <iosfwd>
#include <string>

namespace Ondrel {

class VerbosityClass {
 public:
  // Every switch off.
  VerbosityClass() = default;

  // In storage order; the letter that turns each one on is given after it.
  bool accuracies = false;            // a
  bool selectedAttributes = false;    // S
  bool selectionScores = false;       // r
  bool parameters = false;            // p
  bool configuration = false;         // c
  bool attributeDescription = false;  // d
  bool discretization = false;        // D
  bool structure = false;             // s
  bool individualResults = false;     // i
  bool trueValueTable = false;        // t
  bool euclideanDistance = false;     // e
  bool showProgress = false;          // o
  bool completeSample = false;        // m
};

static_assert(sizeof(VerbosityClass) == 13,
              "the switches are one block of thirteen bytes");

// Turns on the switch of every letter of `letters` that names one (a S r p c
// d D s i t e o m, case-sensitive).  Letters may repeat and come in any
// order; other characters are ignored; no switch is ever turned off.  The
// early build has the eight switches a S p c d D s i only: there the letters
// r, t, e, o and m are ignored like any other character.
void setVerbosityLetters(VerbosityClass& verbosity, const std::string& letters);

// "\nVerbosity values:\t\t", then the name of every switch that is on, each
// followed by a comma, in the order a S p c d D s i t e r o m (the early
// build: a S p c d D s i).
std::ostream& operator<<(std::ostream& out, const VerbosityClass& verbosity);

}  // namespace Ondrel

#endif
