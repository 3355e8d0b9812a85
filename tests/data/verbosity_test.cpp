/*
 * Checks the verbosity record and the measure-type printer through their stream output. A record
 * prints a fixed header, then the name and a comma for each switch that is on, in an order set by
 * the printer rather than by the letters given. setVerbosityLetters only turns switches on, one
 * case-sensitive letter per switch, and skips letters it does not know.
 */
#include "data/verbosity.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/codes.h"

namespace {

using Ondrel::VerbosityClass;

// Renders through the stream operator so each test compares the whole text, header included.
std::string printed(const VerbosityClass& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

TEST(Verbosity, StartsWithEverySwitchOff) {
  // Only the header prints, so no switch starts on.
  EXPECT_EQ(printed(VerbosityClass()), "\nVerbosity values:\t\t");
}

TEST(Verbosity, LettersTurnOnTheirSwitchesOnly) {
  VerbosityClass twice;
  // A repeated letter sets the same switch again, so one name prints.
  Ondrel::setVerbosityLetters(twice, "aa");
  EXPECT_EQ(printed(twice), "\nVerbosity values:\t\tAccuracy,");

  VerbosityClass none;
  // Unknown letters, uppercase A and B, separators and spaces, are skipped without error and set
  // nothing.
  Ondrel::setVerbosityLetters(none, "xyzAB,;1 ");
  EXPECT_EQ(printed(none), "\nVerbosity values:\t\t");

  // Case matters: d and D, s and S are different switches.
  VerbosityClass lower;
  Ondrel::setVerbosityLetters(lower, "ds");
  EXPECT_TRUE(lower.attributeDescription);
  EXPECT_TRUE(lower.structure);
  EXPECT_FALSE(lower.discretization);
  EXPECT_FALSE(lower.selectedAttributes);
  VerbosityClass upper;
  Ondrel::setVerbosityLetters(upper, "DS");
  EXPECT_TRUE(upper.discretization);
  EXPECT_TRUE(upper.selectedAttributes);
  EXPECT_FALSE(upper.attributeDescription);
  EXPECT_FALSE(upper.structure);

  // Nothing turns a switch off again.
  Ondrel::setVerbosityLetters(upper, "");
  EXPECT_TRUE(upper.discretization);
}

TEST(Verbosity, PrinterOrderPutsSelectionScoresAfterDistance) {
  VerbosityClass some;
  // Letters given as e, S, a still print as Accuracy, Selection, Euclidean distance, the printer's
  // order.
  Ondrel::setVerbosityLetters(some, "eSa");
  EXPECT_EQ(printed(some),
            "\nVerbosity values:\t\tAccuracy,Selection,Euclidean distance,");

  VerbosityClass all;
  Ondrel::setVerbosityLetters(all, "mortediDscpSa");
  EXPECT_EQ(printed(all),
            "\nVerbosity values:\t\tAccuracy,Selection,Parameters,"
            "Configuration,Attribute description,Discretization,Structure,"
            "Individual accuracy,True/predicted values table,Euclidean "
            "distance,Selection scores,Show progress,Complete sample,");
}

// A holder that keeps its own copy and changes it.
struct Holder {
  explicit Holder(VerbosityClass v) : verbosity(v) {
    verbosity.accuracies = false;
    verbosity.completeSample = true;
  }
  VerbosityClass verbosity;
};

TEST(Verbosity, CopyChangedByItsHolderLeavesTheOriginal) {
  VerbosityClass original;
  Ondrel::setVerbosityLetters(original, "a");
  // Holder takes the record by value, so its changes (accuracy off, complete sample on) stay in
  // its copy.
  Holder holder(original);
  EXPECT_EQ(printed(holder.verbosity),
            "\nVerbosity values:\t\tComplete sample,");
  EXPECT_EQ(printed(original), "\nVerbosity values:\t\tAccuracy,");
}

TEST(MeasureType, PrinterNamesEveryCode) {
  const char* const names[] = {"ERM",         "SRM",
                               "MDL",         "Entropy",
                               "Bayesian Score", "Correlation",
                               "Symmetrical uncertainty", "Information gain"};
  // Codes 0 to 7 map in order to the names above.
  for (int code = 0; code < 8; code++) {
    std::ostringstream out;
    out << Ondrel::MeasureTypeClass(static_cast<Ondrel::MeasureType>(code));
    EXPECT_EQ(out.str(), std::string("Measure type:\t\t") + names[code]) << code;
  }
  std::ostringstream unknown;
  // Code 8, one past the last name, prints the label with nothing after it.
  unknown << Ondrel::MeasureTypeClass(static_cast<Ondrel::MeasureType>(8));
  EXPECT_EQ(unknown.str(), "Measure type:\t\t");
}

}  // namespace
