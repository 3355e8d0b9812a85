// The comparison program: evaluates one learning algorithm, by one protocol,
// for one class attribute of a data set or for several in turn.
//
//   pravik <data file> [options]     (the options: experiments/inputtui.h)
//
// Files, all named after the data file as written on the command line:
//   <name>.<ext>          the data set (read)
//   <name>.mas            its attributes (read; required)
//   <name>.pos            the physical positions of the attributes (read when
//                         it exists; the schema is then an ordered one)
//   <name>.test           the test sample of the hold-out protocol (-t=2)
//   <name>.los            the loss table (-l=1, when it exists)
//   <name>.mod            the structure of the user-defined network (-a=8)
//   <name>.<ext>Completed the sample as read, written under -v=m
//
// What is written to standard output is chosen by the verbosity letters:
// c the configuration and the data file name; d the attributes as they are
// read; per class attribute a "\n" and the accuracy, a doubt line when the
// loss file has a positive doubt threshold, t the table of true by decided
// classes, S the attributes selected in the last split; at the end a the
// mean accuracy and its deviation over the class attributes, e the mean
// Euclidean distance.  The other letters print inside the library.
#ifndef ONDREL_PROGRAMS_PRAVIK_PRAVIK_H
#define ONDREL_PROGRAMS_PRAVIK_PRAVIK_H

#include <memory>
#include <string>
#include <vector>

#include "data/sample.h"
#include "experiments/inputtui.h"
#include "models/classifier.h"

namespace Ondrel {

class Pravik {
 public:
  // The whole run: reads the command line, the schema and the samples,
  // writes the completed-sample file under m, runs one test per class
  // attribute and writes the means.  Every failure ends the process.
  Pravik(int argc, char** argv);
  Pravik(const Pravik&) = delete;
  Pravik& operator=(const Pravik&) = delete;

  std::unique_ptr<InputTUI> input;  // kept to the end of the run

 private:
  // The class position with -c resolved against the schema's size: the
  // last attribute for the default; ends the process when it is out of
  // range or when no attribute can be a class.
  int resolveClassPosition(int attributes);
  // Writes the rows of the sample, as stored, to the completed-sample file.
  void writeCompletedSample(MLSample<float>* sample);
  // One test for the class attribute at position k; adds to the totals.
  void runClass(int k, ListOfAttributes* schema, MLSample<float>* sample,
                MLSample<float>* testSample);

  ClassificationFinalResults totals;
  // The accuracy of each class attribute run, under a.
  std::vector<float> accuracies;
};

}  // namespace Ondrel

#endif
