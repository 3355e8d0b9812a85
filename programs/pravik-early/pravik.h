// The early comparison program: the comparison of one learning algorithm
// over the class attributes of a data set, run for every data file named in
// a list file, with the mean accuracy over the list at the end.
//
//   pravik-early <list file> [options]
//
// List file: data-file names separated by blanks, tabs or line feeds (one
// per line as a rule).  A name is taken relative to the list file's
// directory (the list file's path up to and including its last '/'); a name
// that begins with '/' is taken as it is.  Each data file is read with its
// metadata file, its positions file when there is one, its test file
// (hold-out) and its loss file (-l), all found beside it.
//
// Every name in the file is run, in order, and the closing means are over
// the files run; a list without any name ends the process with a message.
#ifndef ONDREL_PROGRAMS_PRAVIK_EARLY_PRAVIK_H
#define ONDREL_PROGRAMS_PRAVIK_EARLY_PRAVIK_H

#include <memory>
#include <string>
#include <vector>

#include "experiments/inputtui.h"

namespace Ondrel {

class Pravik {
 public:
  // The whole run: the command line, then every listed data file.
  Pravik(int argc, char** argv);
  Pravik(const Pravik&) = delete;
  Pravik& operator=(const Pravik&) = delete;

 private:
  // The accuracy and the variance of one data file: the means over its
  // class attributes.
  struct FileResults {
    float accuracy = 0;
    float variance = 0;
  };

  // Runs the comparison on one listed data file.
  FileResults runFile(const std::string& directory, const std::string& name);
  // The path of a listed name: relative to the list file's directory unless
  // it begins with '/'.
  static std::string dataFileOf(const std::string& directory, const std::string& name);
  // For a run that learns decision trees: ends the process with a message
  // when a work file of a tree of one listed data file is a file the run
  // reads (the list file, a listed data file or a side file of one, the
  // selection file), or one that the tree could not put in place.
  void refuseWorkFileInputs(const std::string& listFile, const std::string& directory,
                            const std::vector<std::string>& listed);

  std::unique_ptr<InputTUI> reader;
};

}  // namespace Ondrel

#endif
