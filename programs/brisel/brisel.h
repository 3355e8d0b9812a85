// The imputation program: fills in the missing values of a data set,
// attribute by attribute.
//
//   brisel <source file> <method>
//
// For every attribute in turn a training-set test takes that attribute as
// the class, learns the method's classifier (with its attribute selection)
// from the rows where the attribute is present and completes the rows where
// it is missing with stochastic decisions.  Every test learns from the data
// as read, never from values completed for earlier attributes.  The methods:
//   1 naive Bayes,    one-by-one selection by description length
//   2 naive Bayes,    one-by-one selection by Bayesian score
//   3 decision tree,  one-by-one selection by description length
//   4 decision tree,  one-by-one selection by Bayesian score
// Methods 3 and 4 leave the decision tree's work files beside the source.
// A categorical or ordinal attribute declared with one value carries
// nothing: it is left out of every other attribute's classifier, and its own
// missing values are that value (no classifier, nothing drawn).
//
// The completed data go to the completed-sample file, the source's name
// followed by "Completed": one line per row, the value codes joined by
// commas (a categorical or ordinal value as its 0-based position in the
// value list, a continuous value as a real).  The file is written beside its
// final name and moved there only when the whole run has succeeded, so a
// failed run leaves no completed-sample file and an earlier one untouched.
#ifndef ONDREL_PROGRAMS_BRISEL_BRISEL_H
#define ONDREL_PROGRAMS_BRISEL_BRISEL_H

#include <string>

#include "data/sample.h"

namespace Ondrel {

class Brisel {
 public:
  // The whole run, from the argument count and vector.
  Brisel(int argc, char** argv);

  // The usage message: its first two lines on standard error, the
  // description of the source file on standard output; ends the process
  // with the status (0 only when no argument was given at all).
  [[noreturn]] static void error(char** argv, int status);

  // The method number of an argument, read as the C library reads an
  // integer (leading blanks, a sign and digits; "2.9" reads 2); 0 when no
  // digits lead, and 0 as well for a number outside the int range.
  static long readMethod(const char* text);

  // A value as the completed-sample file writes it: the stream's default
  // format (six significant digits), or, when that text would not read back
  // as the same single-precision real, the fewest further digits that do.
  static std::string formatValue(float value);

  // Writes the rows to the named file as the completed-sample file holds
  // them, through a temporary file beside it that is renamed into place.
  // A file that cannot be written is reported (with the final name) and
  // ends the process; the temporary file is removed first.
  static void writeCompleted(const std::string& name, Sample<float>* rows);

  // Ends the process (status 1) with a message naming the first attribute
  // that has no present value in the sample: nothing could be learned to
  // impute it.  A categorical or ordinal attribute declared with one value
  // needs none: its missing values are that value.
  static void checkPresentValues(MLSample<float>* sample);

  // Ends the process with the message of a file that cannot be created when
  // the name is longer than a directory entry may be, names a directory, or
  // no file can be created beside it.  Leaves nothing behind.
  static void checkWritable(const std::string& name);

  // Writes a progress line (it begins with a line feed and leaves its line
  // open) after releasing what the steps before it wrote: an error message
  // that follows it starts on a line of its own (foundation/open_line.h).
  static void progress(const std::string& line);
};

}  // namespace Ondrel

#endif
