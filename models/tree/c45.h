// The decision-tree classifier (algorithm codes 4 and 5).
//
// Its constructor writes the training sample as two text files next to the
// data file d.all, hands their texts to the decision-tree learner
// (models/tree/c45_learner.h), grows one tree and dumps it:
//
//   d.ttt            the case file: one line per training row with a class
//                    value, the values of the selected attributes but the
//                    class in column order, then the class; "?" for a
//                    missing value; codes as integers, reals with six
//                    significant digits; no line feed after the last line
//   d.name           the attribute description file (written by the schema)
//   d.name.unpruned  the dump of the grown tree
//   d.name.tree      the dump of its copy, which the scores use
//
// The files are rewritten by every tree and left in place.  Each is written
// whole under a name of its own beside it and then renamed into place, and
// nothing is read back from them: programs learning from the same data file
// at once never read each other's files, and a file of these names always
// holds the whole of one tree's file.  Under the switch s the tree is listed
// on standard output.
//
// In the discrete mode (tree-growing mode 1: algorithm code 4, and code 5
// with the discretisation code 1) the case file holds the value codes of the
// discrete view, so every attribute must be categorical, ordinal or
// discretised; otherwise it holds the stored values, and the mode (the
// discretisation code) chooses how continuous attributes are cut.
//
// Each classifier has a learner of its own, so trees learned one after the
// other share nothing but the files.
#ifndef ONDREL_MODELS_C45_H
#define ONDREL_MODELS_C45_H

#include <memory>
#include <string>
#include <vector>

#include "data/codes.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "models/tree/c45_learner.h"
#include "models/classifier.h"

namespace Ondrel {

class C45 : public Classifier {
 public:
  // The discrete mode (tree-growing mode 1).
  C45(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
      VerbosityClass verbosity, LossFunction* lossFunction);
  // The discretisation code as the tree-growing mode.
  C45(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
      DiscMode mode, VerbosityClass verbosity, LossFunction* lossFunction);
  ~C45() override;

  // Writes the problem files for the data file's name, reads them back,
  // grows the tree, dumps it and, under the switch s, lists it.
  void set(const std::string& dataFile, int classPosition, int mode);

  // The class scores of a row without its class value: the class weights
  // it collects in the tree's leaves (they sum to 1 when every leaf it
  // reaches holds cases).
  double* GetClassFrequencies(Row<float>* row) override;

  bool isDiscrete() const { return discrete; }
  // Whether scores in the discrete mode may code a row by a plan made once
  // (the scores are the same either way).
  bool useScorePlan = true;
  // Whether the case file's codes may be written sixteen at a time with the
  // processor's vector instructions, where it has them (the same bytes).
  static bool vectorCaseFile;
  const TreeLearner& learner() const { return *tree; }

  // The names of the problem files of a data file.
  static std::string caseFileOf(const std::string& dataFile);
  static std::string descriptionFileOf(const std::string& dataFile);

  // A work file of the trees learned from a data file: its name and what it
  // is ("case file", "attribute description file", "dump file").
  struct WorkFile {
    std::string name;
    std::string what;
  };
  // The work files of a data file in the order a tree writes them: the case
  // file, the attribute description file, the dump of the grown tree and
  // that of its copy.
  static std::vector<WorkFile> workFilesOf(const std::string& dataFile);

  // An input file of a run: its name as the run opens it and what it is
  // ("the data file", "the metadata file", ...).
  struct RunInput {
    std::string name;
    std::string what;
  };
  // Whether a learning algorithm code grows decision trees (4 and 5),
  // which write their work files beside the data file.
  static bool growsTrees(int algorithm) {
    return algorithm == algC45 || algorithm == algContinuousC45;
  }
  // The files of a data set that a run reads, in the order it reads them:
  // the data file, its metadata file, its positions file when there is one,
  // the test file with `testFile`, and the loss file with `lossFile` when
  // there is one.
  static std::vector<RunInput> dataSetInputs(const std::string& dataFile, bool testFile,
                                             bool lossFile);
  // For a run that learns trees from the data files: when a work file of
  // one of them is one of the inputs (SameFile), the tree would replace it,
  // so the process ends with "Error in <place>, <what> <name> is also the
  // decision tree's <work file>, which the run would overwrite: give the
  // file another name" (" of <data file>" after the work file when
  // `nameDataFile`, for runs of several data files).  The first such work
  // file in the order written, data file by data file, is named.
  static void refuseInputsNamedLikeWorkFiles(const std::string& place,
                                             const std::vector<std::string>& dataFiles,
                                             const std::vector<RunInput>& inputs,
                                             bool nameDataFile = false);
  // For a run that learns trees from the data files, before it writes
  // anything: when a work file of one of them could not be put in place
  // (ObstacleToReplacing), the process ends with "Error in <place>, the
  // decision tree's <work file> <name> cannot be written: <cause>, so the
  // run writes no file" (" of <data file>" after the name when
  // `nameDataFile`), where a work file that is read-only is kept: "...: it
  // is read-only, so it is kept and the run writes no file".  The first
  // such work file in the order written, data file by data file, is named.
  static void refuseUnwritableWorkFiles(const std::string& place,
                                        const std::vector<std::string>& dataFiles,
                                        bool nameDataFile = false);

 private:
  // The cells of the case file's values in the discrete mode, row by row
  // (null when some value is not a plain code), and the largest cell of
  // each column.
  struct CaseCells {
    std::unique_ptr<_attribute_value[]> cells;
    std::size_t rows = 0;
    std::size_t width = 0;
    std::vector<std::int32_t> high;
  };
  // Writes the case file and returns its text; `coded`, when given, also
  // receives its cells.
  std::string writeCaseFile(const std::string& file, CaseCells* coded = nullptr);

  bool discrete = false;
  std::unique_ptr<TreeLearner> tree;
  // The plan of scores in the discrete mode when every value is a code of a
  // learner attribute named by the codes: per attribute of the description
  // file, its place in a row without its class, the attribute and whether it
  // is discretised.  Empty when the plain steps must be taken.
  struct ScoreColumn {
    int place;
    const Attribute* attribute;
    int missingCode;
    bool discretized;
  };
  std::vector<ScoreColumn> scorePlan_;
  bool scorePlanned_ = false;
  void planScores();
  // Cells of a row by the plan; false where a value needs the plain steps.
  bool cellsByPlan(const Row<float>& row, _attribute_value* cells);
  // Scoring's buffers, kept from row to row.
  Row<float> scoreRow_;
  std::vector<int> scoreCodes_;
  std::vector<float> scoreValues_;
  std::vector<_attribute_value> scoreCells_;
  std::vector<float> scoreSums_;
};

}  // namespace Ondrel

#endif
