// The evaluation protocols: one evaluation of one learning algorithm for one
// class attribute.
//
// A test keeps its own copies of the samples it is given (leave-one-out and
// cross-validation: its own list of the sample's rows, see below), drops the
// rows whose class value is missing from them, and splits the data into
// training and test parts by its protocol:
//   0 leave-one-out      one fold per row;
//   1 cross-validation   f folds over one random order of the rows;
//   2 hold-out           the given training part against the given test part;
//   3 training           learn and test on the whole sample.
// For each split it discretises the training part, selects attributes,
// learns the classifier and, when the verbosity asks for it (a, t or e),
// classifies the test part into an accuracy record; under m it completes the
// class column of an untouched copy of the test part (hold-out and training
// only, the protocols that keep one): value codes for a discrete class, reals
// for a continuous one (see Classifier::completeMissingReals).
//
// The generator.  Every construction seeds the C library's generator with
// 24226616, the inner tests of the wrapper selections included; a
// cross-validation draws its order of the rows once (n calls of rand), and
// the learners and decisions draw after it in split order.
//
// Folds.  With n rows and f folds, q = n / f and r = n mod f: fold i holds
// q + 1 rows when i < r, else q, taken from the order at i * q + min(i, r)
// onwards.  The training part of a fold is the other rows in sample order,
// its test part the fold's rows in sample order.  A fold borrows its rows
// from the test's copy of the sample instead of copying them (nothing in a
// split changes a row it did not make), and, when no step can change it (no
// selection, no continuous attribute), the sample's schema too.
//
// The early build (see foundation/variant.h): every split classifies its
// test part into a record (accuracy, variance, doubt share), whatever the
// switches, and no protocol gives an empty one (an unknown protocol gives
// three zeros); there is no test copy, so nothing is completed; the
// selection step works with the test's own switches; and only the codes 0,
// 1, 2, 4, 5, 7 and 8 have a learner.
//
// The rows of leave-one-out and cross-validation.  Those protocols read the
// given sample's rows themselves rather than copies (a copy of a wide sample
// costs as much as the sample): the test lists them in its own list with
// its own copy of the schema, and a row whose class value is missing only
// leaves that list.  The caller keeps the sample, with its rows unchanged,
// until the test is destroyed.  Deciding a test row takes its class value
// out and puts it back as a whole number, as in every protocol; the class
// values of the given rows are whole numbers already when they are codes
// read from a data file.
//
// Calling order: construct, getAveragedAccuracy once, read the selection and
// the completed column if wanted, destroy.
#ifndef ONDREL_EXPERIMENTS_CLASSIFIER_TEST_H
#define ONDREL_EXPERIMENTS_CLASSIFIER_TEST_H

#include <memory>
#include <string>
#include <vector>

#include "data/codes.h"
#include "data/discretization.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "models/classifier.h"

namespace Ondrel {

struct NoWeight;  // models/networks/junction.h

// The seed of every test.
constexpr unsigned kTestSeed = 24226616;

class ClassifierTest {
 public:
  // The sample, the training part and the test part (each may be null, as
  // the protocol requires), the protocol, the folds of cross-validation, the
  // verbosity, the class position and the loss function (borrowed).  The
  // parts are copied; the caller keeps what it passed, and keeps the sample
  // of leave-one-out and cross-validation alive and unchanged while the test
  // lives (its rows are read, not copied).
  ClassifierTest(MLSample<float>* sample, MLSample<float>* training, MLSample<float>* test,
                 TestMode mode, int folds, VerbosityClass verbosity, int classPosition,
                 LossFunction* lossFunction);
  // The training protocol on the sample, with column copies of the value
  // codes of all its rows (ColumnCodes::ofPlainRows of its rows and
  // schema), made once by a caller that runs many such tests on one sample
  // (borrowed, like the sample, until the test is destroyed).  The test
  // behaves as the one above with no parts, except that it makes its parts
  // only when getAveragedAccuracy runs; where the run allows it (see there)
  // it reads the copies and the sample's own rows instead of copying the
  // sample.
  ClassifierTest(MLSample<float>* sample, VerbosityClass verbosity, int classPosition,
                 LossFunction* lossFunction, const ColumnCodes* sampleCodes);
  ~ClassifierTest();
  ClassifierTest(const ClassifierTest&) = delete;
  ClassifierTest& operator=(const ClassifierTest&) = delete;

  // The construction proper: seeds the generator and copies what the
  // protocol needs.  Leave-one-out and cross-validation need the sample
  // alone ("Error 1 in ClassifierTest::ClassifierTest"), hold-out the two
  // parts alone ("Error 3 ..."), training the sample alone ("Error 2 ..."),
  // or, as a last resort, a training part alone, which then serves as both
  // parts.  With a, t, e or m on, the test part is copied once more into
  // the test copy, which keeps every row.
  void set(TestMode mode, int folds, VerbosityClass verbosity, int classPosition,
           MLSample<float>* sample, MLSample<float>* training, MLSample<float>* test,
           LossFunction* lossFunction);

  // Runs the protocol: the algorithm, the discretisation code, the
  // algorithm parameters, the discretisation parameters (read by nobody),
  // the selection code, its parameters, the selection-file name and the
  // decision flag.  A new record that the caller frees, or null when the
  // protocol builds none (hold-out and training without a, t and e; an
  // unknown protocol).  Leave-one-out and cross-validation without a, t and
  // e return an empty record.
  //
  // Before the protocol: with algorithm 5 on a sample without continuous
  // attributes a recommendation is written; the rows whose class value is
  // missing leave the sample and the parts; a class attribute that is
  // continuous ends the process (but see setContinuousImputation), and so
  // does whatever checkBeforeFolds refuses.
  //
  // A test given column copies of its sample runs coded when it builds no
  // record, completes the class column (m), and learns naive Bayes or the
  // decision tree (code 4) after the class-association filter of the
  // description length or the Bayes score on a sample of categorical and
  // ordinal attributes of 2 to 255 values (1 to 255 under continuous
  // imputation, which leaves the attributes of one value out) whose class
  // value is present in some row, with no switch that writes anything on
  // the way (d, D, r, s, p, i).  The training part borrows the sample's rows and the filter
  // counts over the copies; naive Bayes counts over views of them, the tree
  // gets the copy of the selected columns of its rows; the completion
  // copies the selected columns of the rows whose class is missing, one at
  // a time.  The sample is never copied whole.  Its completed column, its
  // selection, the tree's work files and its calls of rand are those of the
  // plain run.
  ClassificationResults* getAveragedAccuracy(AlgType algorithm, DiscMode discretization,
                                             Container<float, list>* algorithmParameters,
                                             Container<float, list>* discretizationParameters,
                                             SelMode selection,
                                             Container<float, list>* selectionParameters,
                                             const std::string& selectionFile, int flag);

  // The protocols.  A fold count below 1 or above the number of rows ends
  // the process with "Error in ClassifierTest::CrossValidation, <f> folds
  // for <n> rows: every fold needs a row" before any fold runs, and a single
  // fold, whose training part would be empty, with "Error in
  // ClassifierTest::CrossValidation, 1 fold for <n> rows leaves the fold no
  // row to learn from: cross-validation needs at least 2 folds".  The
  // deviation of leave-one-out is the sample deviation of the hit
  // indicator over all rows.
  ClassificationResults* LeaveOneOut(AlgType algorithm, DiscMode discretization,
                                     Container<float, list>* discretizationParameters,
                                     SelMode selection, int flag,
                                     Container<float, list>* selectionParameters,
                                     const std::string& selectionFile);
  ClassificationResults* CrossValidation(AlgType algorithm, DiscMode discretization,
                                         Container<float, list>* discretizationParameters,
                                         SelMode selection, int flag,
                                         Container<float, list>* selectionParameters,
                                         const std::string& selectionFile);
  ClassificationResults* Holdout(AlgType algorithm, DiscMode discretization,
                                 Container<float, list>* discretizationParameters,
                                 SelMode selection, int flag,
                                 Container<float, list>* selectionParameters,
                                 const std::string& selectionFile);
  ClassificationResults* Training(AlgType algorithm, DiscMode discretization,
                                  Container<float, list>* discretizationParameters,
                                  SelMode selection, int flag,
                                  Container<float, list>* selectionParameters,
                                  const std::string& selectionFile);

  // Imputation of continuous attributes (off by default).  When on:
  // - a continuous class is learned and completed instead of reaching the
  //   discretiser, which refuses it: each split first cuts the class column
  //   of its training part alone into at most kClassIntervals intervals of
  //   about equal frequency (a boundary inside a run of equal values moves
  //   to the nearest change of value, so no interval is empty and two
  //   different values give two intervals at least), then discretises the
  //   other attributes against those intervals, and the learner decides one
  //   of them; under m the completed column holds reals
  //   (Classifier::completeMissingReals).  A class of one present value (in
  //   the training part) has nothing to learn: when no record is asked for,
  //   no classifier is built and its missing values are completed with that
  //   value;
  // - a continuous attribute that the discretiser leaves without a cut point
  //   (no cut is worth its cost, or too few rows) carries nothing and is
  //   left out of the classifier: the selection step drops it from its
  //   result (without a selection code, every other attribute is
  //   selected).  Until then it gets a cut point just above its largest
  //   value, so that the selection's measures, which refuse a variable of a
  //   single value, take it;
  // - a categorical or ordinal attribute declared with one value carries
  //   nothing either: as an attribute it is left out of the classifier (the
  //   filters do not measure it, see Selection::leaveOut, and the selection
  //   step drops it as above); as the class, when no record is asked for, no
  //   classifier is built, whether or not any row holds it, and its missing
  //   values are completed with that value (code 0): nothing is drawn.
  void setContinuousImputation(bool on) { continuousImputation = on; }
  bool getContinuousImputation() const { return continuousImputation; }
  static constexpr int kClassIntervals = 10;

  // The steps of a split, on the current training and test parts.
  //
  // Drops the training part's cut points and discretises it for the current
  // class; under d a schema with continuous attributes is written.
  void discretizeAttributes(DiscMode code, AlgType algorithm);
  // Code 0 selects nothing (but see setContinuousImputation).  Otherwise the
  // training part chooses the selection for the given class, the class
  // position is added to it when the selection lacks it, and every part
  // keeps only the selected columns; the current class becomes the class's
  // position among them.
  void selectAttributes(SelMode code, AlgType algorithm, Container<float, list>* parameters,
                        const std::string& selectionFile);
  // A new learner of the algorithm code on the training part, which the
  // caller frees.  Codes without a learner end the process, and so does a
  // network or EM learner (codes 0, 1, 8, 9) in pravik and pravik-early
  // when an attribute of the training part has no present value in its
  // rows (checkPresentAttributes).
  Classifier* getClassifier(AlgType algorithm, DiscMode discretization,
                            Container<float, list>* unused);
  // Ends the process when an attribute of the training part, the class
  // aside, has no present value in its rows: every table a network learner
  // counts for it has no complete row.  The message names the attribute by
  // its position in the data set and its name, the data file, and -s=200,
  // which leaves it out.
  void checkPresentAttributes() const;
  // The position in the data set of a column of the training part.
  int dataSetPosition(int partPosition) const;
  // Ends the process when a network learner meets a row whose value has no
  // weight with any class value (tables counted with prior weight 0; see
  // NoWeight), in one line of its own (a line feed first where the output
  // before it ends inside a line): "Please, try a prior uniform: the value
  // <v> of the attribute at position <p> (<name>) has no weight with any
  // class value[ that the row's earlier values have weight with] in the rows
  // of <file> learned from, as the tables are counted with prior weight 0; a
  // prior weight above 0 (as in -a=<code> <inference> <estimator> 1)
  // avoids it" (for an attribute cut into intervals "the interval <i>
  // (counted from 0)").
  [[noreturn]] void refuseNoWeight(const NoWeight& culprit, AlgType algorithm) const;

  // Ends the process when the attribute at classPosition of the schema is
  // continuous: "Error in ClassifierTest::ClassifierTest, attribute at
  // position <c> is continuous  so cannot be used as a class".  The
  // comparison drivers ask it before they build the class's loss function,
  // whose loss file is counted by the number of class values.
  static void refuseContinuousClass(ListOfAttributes* schema, int classPosition);

  // The current parts and the sample; each writes its error line and gives
  // null when it has none to give.
  MLSample<float>* getTrainingSample();
  MLSample<float>* getTestSample();
  MLSample<float>* getSample();

  // The selection of the last split (null when none ran; under continuous
  // imputation also a code 0 that left attributes out) and the completed
  // class column of the last split (null when none was completed); both
  // still belong to the test.
  Container<int, list>* getSelection() const { return selection; }
  Container<float, list>* getCompletedColumn() const { return completedColumn; }

  TestMode getTestMode() const { return testMode; }
  int getFolds() const { return folds; }
  int getClassPosition() const { return givenClass; }
  int getCurrentClass() const { return currentClass; }
  MLSample<float>* getTestCopy() const { return testCopy; }

 private:
  // What stops the run before any fold: an option that needs the positions
  // file of a data set without one (checkPositionsFile), a class without
  // any present value (no row to learn from), leave-one-out over a single
  // row, a -s=200 list with a position outside the schema ("Error in manual
  // selection, -s=200 lists position <p>, which names no attribute; the data
  // set <file> has <n>, numbered from 0 to <n-1>"), and a selection file
  // that cannot give the class its positions (see SelSubmodeClass).
  void checkBeforeFolds(AlgType algorithm, SelMode selection,
                        Container<float, list>* selectionParameters,
                        const std::string& selectionFile);
  // The options that weigh attributes by their physical distances, which
  // only the positions file of the data set gives: estimator 4 of the
  // network learners (-a 0, 1 and 8, second parameter) and of the
  // class-association filters (first parameter), the window selection 140
  // and the neighbour rule of 3242 and 3252.  Without that file (the data
  // file's name with the extension "pos") each ends the process with a
  // message that names the option and the file.
  void checkPositionsFile(AlgType algorithm, SelMode selection,
                          Container<float, list>* selectionParameters) const;
  // Ends the process when the class attribute is continuous (only the
  // imputation of continuous attributes cuts such a class itself), under
  // every protocol.
  void checkDiscreteClass() const;
  // Whether a split classifies its test part into a record.
  bool buildsRecord() const;
  // The switches the selection step works with.
  VerbosityClass selectionVerbosity() const;
  // The folds of a cross-validation over all rows of the sample; the total
  // of the hits of every fold goes to *hits when records are built.
  ClassificationResults* runFolds(AlgType algorithm, DiscMode discretization,
                                  Container<float, list>* discretizationParameters,
                                  SelMode selection, int flag,
                                  Container<float, list>* selectionParameters,
                                  const std::string& selectionFile, double* hits);
  // Under continuous imputation, a continuous class whose present values in
  // the training part are all one value: completes the test copy's class
  // column with it (under m) and says so; false for any other class.
  bool completeConstantClass();
  // Under continuous imputation, a class declared with one value (see
  // setContinuousImputation): completes the class column of the rows to be
  // completed (the deferred sample's, or the test copy's) with it, under m,
  // and says so; false for any other class.
  bool completeOneValuedClass();
  // Under continuous imputation, adds the positions of the attributes of one
  // value of the schema, the class's excepted, to those left out.
  void leaveOutOneValued(ListOfAttributes* schema);
  // Frees a part; rows it borrows stay with their owner.
  void freePart(MLSample<float>*& part, bool& borrowed);
  // Frees the sample; rows it borrows stay with the caller.
  void freeSample();
  // Replaces a part by its copy of the selected columns.
  void keepSelection(MLSample<float>*& part, bool& borrowed);
  // The copies of the parts that the constructor with column copies left
  // for later (see getAveragedAccuracy).
  void copyDeferredParts();
  // Whether the run goes coded (see getAveragedAccuracy).
  bool runsCoded(AlgType algorithm, SelMode selection) const;
  // The coded run of the training protocol.
  void codedTraining(AlgType algorithm, DiscMode discretization, SelMode selection,
                     Container<float, list>* selectionParameters,
                     const std::string& selectionFile, int flag);
  // The coded run's training part after the selection: for naive Bayes the
  // selected schema, no rows, the selected columns of the column copies
  // standing in; for the others the copy of the selected columns of its
  // rows.
  void keepCodedSelection(AlgType algorithm);
  // The coded run's completed column for naive Bayes worked out on flat
  // counts of the selected columns (NaiveBayesFolds, the class at
  // `present` among them) instead of the learner's tables: the same
  // decisions and draws.  Read while the training part is the sample's
  // rows under its own schema, marked with the selection.  Null, with
  // nothing drawn or written, where the learner must be made.
  std::unique_ptr<Container<float, list>> flatNaiveBayesColumn(int present, int flag);

  Container<int, list>* selection = nullptr;          // owned
  Container<float, list>* completedColumn = nullptr;  // owned
  TestMode testMode = testLeaveOneOut;
  int folds = 0;
  MLSample<float>* sample = nullptr;     // owned, its rows the caller's; leave-one-out and
                                         // cross-validation
  MLSample<float>* training = nullptr;   // owned; its rows borrowed in a fold
  MLSample<float>* test = nullptr;       // owned; its rows borrowed in a fold
  MLSample<float>* testCopy = nullptr;   // owned
  int currentClass = 0;
  int givenClass = 0;
  Container<float, list>* splitParameters = nullptr;  // owned, one split long
  Container<float, list>* algorithmParameters = nullptr;  // borrowed
  VerbosityClass verbosity;
  LossFunction* lossFunction = nullptr;  // borrowed
  bool trainingBorrowed = false;  // its rows belong to the sample
  bool testBorrowed = false;      // its rows belong to the sample
  bool schemaShared = false;      // the borrowing parts read the sample's schema
  bool sampleBorrowed = false;    // the sample's rows are the caller's
  bool continuousImputation = false;  // see setContinuousImputation
  std::vector<int> leftOut;  // attributes left out of the split's classifier
  MLSample<float>* deferred = nullptr;    // borrowed: the sample whose parts are copied later
  const ColumnCodes* sampleCodes = nullptr;  // borrowed: its column copies
  bool codedSplit = false;                // the current split runs coded
  std::vector<int> codedColumns;          // the selected columns of the coded split
  std::vector<char> sampleMarks;          // the selection marks of the sample's schema
  int codedFlag = 0;                      // the coded split's decision flag
  std::unique_ptr<Container<float, list>> flatColumn;  // its column decided on flat counts
  std::unique_ptr<SortedColumns> partSorted;  // the sorted columns of a part not a fold's
};

}  // namespace Ondrel

#endif
