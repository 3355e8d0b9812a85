// The classifier base: everything that turns class scores into results.
//
// A learner derives from Classifier, learns in its constructor and gives,
// through GetClassFrequencies, one non-negative score per class value for a
// row whose class value has been removed.  The base owns a copy of the
// training sample and does the rest: the decision rule (best score with a
// random tie-break, or a draw with the scores as probabilities, and doubt
// below the loss function's threshold), the table of true against decided
// classes over a test sample, the accuracy record and the completion of a
// class column whose values are missing.
//
// Decisions and the generator.  Every decision calls rand() exactly once for
// its tie-break, whatever the flag; a stochastic decision that is not doubt
// then draws its class with a one-draw Multinomial.  Later draws of a run
// depend on that count.
//
// The doubt code of a decision is the number of class values: tables of
// decisions and the loss table have one column more than the class has
// values, the last one for doubt.
//
// Also here: the loss function with its loss file, the result records and
// their averaging over folds, the histogram distance between a completed
// class column and the true classes, and the copy of the rows to complete.
#ifndef ONDREL_MODELS_CLASSIFIER_H
#define ONDREL_MODELS_CLASSIFIER_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "data/attribute.h"
#include "data/row.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "probability/table.h"

namespace Ondrel {

// --- loss function ------------------------------------------------------------

// The loss of deciding each class (or doubt) for a row of each true class,
// and the doubt threshold.
//
// Loss file (the data file's name with the extension "los"), read when the
// flag asks for it and the file exists.  For a class values it has exactly
// a(a + 1) + 1 lines, each read by its first token (split at tab, blank,
// comma, line feed, carriage return; the rest of the line is ignored).  The
// token must be a number written in decimal as a whole that a
// single-precision real holds (3.4028235e38, which rounds to the largest
// one, is read as it), and a loss must not be negative: anything else (a
// word, an empty token, 0x10, nan, inf, 1e39, -1) ends the process with a
// message naming the file, the line and the text.  Line i < a(a + 1) is the loss of
// deciding class i mod (a + 1) for a row of true class i div (a + 1), the
// last of each group of a + 1 being the loss of doubt; the last line is the
// doubt threshold.  The file is read to its end; its lines are those up to
// the last one that holds a token (empty lines at the end do not count,
// empty lines before it do, and are refused as empty values); a last line
// without a line feed counts.  Any other count writes "Error in
// LossFunction, file <name> has <n> lines and <a> classes need <a(a+1)+1>:
// ..." and ends the process.
//
// Without the file: loss 0 on the diagonal, 1 elsewhere (doubt costs 1, as
// an error does), threshold 0.
class LossFunction {
 public:
  LossFunction(bool useFile, int classCount, const std::string& dataFile);
  ~LossFunction();
  LossFunction(const LossFunction&) = delete;
  LossFunction& operator=(const LossFunction&) = delete;

  BidimensionalTable<float>* getLossTable() const { return lossTable; }
  float getDoubtThreshold() const { return doubtThreshold; }
  // The loss of deciding `decided` (the doubt code included) for a row of
  // class `trueClass`.
  float getLoss(int trueClass, int decided) const {
    return lossTable->getValue(lossTable->getPos(trueClass, decided));
  }

  BidimensionalTable<float>* lossTable = nullptr;  // owned; a rows by a + 1 columns
  float doubtThreshold = 0;

 private:
  void readFile(const std::string& file, int classCount);
};

// --- result records -------------------------------------------------------------

// The six fields of a result, handed over by value to build one.
struct ClassificationResultsSet {
  float accuracy;
  float deviation;
  float doubts;
  float distance;
  BidimensionalTable<float>* decisionCounts;
  int classCount;
};

// The accuracy record of one test, or the mean of several.
class ClassificationResults {
 public:
  // The empty record: the reals 0, no table, no class.
  ClassificationResults() = default;
  // Takes the six fields; the record owns the table from then on.
  explicit ClassificationResults(ClassificationResultsSet set);
  // Copies own a copy of the table.
  ClassificationResults(const ClassificationResults& other);
  ClassificationResults& operator=(const ClassificationResults& other);
  ~ClassificationResults();

  // Makes this record the mean of n records (fields 1 to 6 in order; in
  // the early build fields 1 to 3).
  void GetMean(ClassificationResults** records, int n);
  // Makes one field of this record the mean of that field over n records:
  // 1 accuracy, 2 deviation, 3 doubts, 4 distance (float means); 5 the
  // decision counts, cell by cell (a record without a table counts zeros),
  // in a table shaped by the first record's class count; 6 the class count,
  // which every record must share (else BadFormat
  // "ClassificationResults::GetMean" to the caller).  Any other field number
  // writes the OutOfBounds message and ends the process.  The early build's
  // record has the first three only (accuracy, variance, doubt share): there
  // the fields beyond 3 are out of bounds too.
  void GetMean(ClassificationResults** records, int n, int field);

  float getAccuracy() const { return accuracy; }
  float getDeviation() const { return deviation; }
  float getDoubts() const { return doubts; }
  float getDistance() const { return distance; }
  BidimensionalTable<float>* getDecisionCounts() const { return decisionCounts; }
  int getClassCount() const { return classCount; }

  // (N - total loss) / N over the N rows of a test.
  float accuracy = 0;
  // Sample standard deviation of the hit indicator (the early build: its
  // variance).
  float deviation = 0;
  // Rows decided as doubt (a mean of such numbers after averaging; the
  // early build: their share of the rows).
  float doubts = 0;
  // Euclidean distance between the normalised histograms of the completed
  // class column and of the true classes; -1 when not measured.
  float distance = 0;
  // True class by decided class, classCount by classCount + 1; owned; null
  // in an empty record.
  BidimensionalTable<float>* decisionCounts = nullptr;
  int classCount = 0;
};

// Writes nothing.
std::ostream& operator<<(std::ostream& out, const ClassificationResults& results);

// The hits of a test are its rows less its total loss, so losses above 1
// can take them below 0 (and far below, for losses near the largest real).
// Hits at or below 0 count as none, and none has no spread: both figures
// below are then 0, never negative or not a number.
//
// The sample variance of the hit indicator over `rows` rows of which `hits`
// (a real: losses may be fractions) were right: with a = hits / rows,
// ((1 - a)^2 hits + a^2 (rows - hits)) / (rows - 1); 0 for one row or
// none, and for hits at or below 0.  The early build's records carry it in
// the place of the deviation.
double hitIndicatorVariance(double hits, double rows);
// The sample standard deviation of the hit indicator over `rows` rows with
// the hits counted as the whole part of `hits` (getAccuraciesSampleSD),
// none when `hits` is below 1; NanValue for no rows.
double hitIndicatorDeviation(double hits, int rows);

// The record in which the drivers keep their running sums.
class ClassificationFinalResults : public ClassificationResults {
 public:
  ClassificationFinalResults() = default;
};

// The histogram distance between a completed class column and the classes
// observed.
class BriselDistances {
 public:
  BriselDistances() = default;
  ~BriselDistances();
  BriselDistances(const BriselDistances&) = delete;
  BriselDistances& operator=(const BriselDistances&) = delete;

  // Forgets both arrays (without freeing them).
  void set();
  // The Euclidean distance between the two histograms of n entries, each
  // divided by its own total: the square root of the sum over i of
  // (inferred[i] / inferred total - observed[i] / observed total)^2.  The
  // totals may differ (the completed column may cover rows whose class is
  // not observed); when either total is 0 nothing can be compared and the
  // result is -1.
  float getEuclideanDistance(const int* inferred, const int* observed, int n);

  std::int32_t first = 0;   // unused
  std::int32_t second = 0;  // unused
  int* inferredHistogram = nullptr;  // owned
  int* observedHistogram = nullptr;  // owned
};

// A copy of the rows of a sample, into which completed values are written.
class CompleteMissing {
 public:
  explicit CompleteMissing(Sample<float>* rows);
  ~CompleteMissing();
  CompleteMissing(const CompleteMissing&) = delete;
  CompleteMissing& operator=(const CompleteMissing&) = delete;

  Sample<float>* getSample() const { return sample; }

  // Writes a column into the copy: walking the rows and the column's values
  // in step, from the first, each row's value at the 0-based position
  // becomes the column's value.  Values beyond the last row are not read.
  // A column shorter than the copy throws BadSize
  // "CompleteMissing::completeAttribute" (rows, values) before anything is
  // written; a row without that position throws OutOfBounds.
  void completeAttribute(int position, Container<float, list>* column);

  Sample<float>* sample = nullptr;  // owned
};

// --- the classifier -----------------------------------------------------------------

class Classifier {
 public:
  // How a learner holds the rows of its training sample.
  //   copied    its own copy of every row, freed with the learner: the
  //             learners that read their rows after learning (neighbours,
  //             EM) use this.
  //   borrowed  the given rows themselves, which the learner neither frees
  //             nor changes; it reads them only while it learns.  The given
  //             sample may be changed or freed once the learner is built;
  //             the rows GetSample() lists are then those of the given
  //             sample, valid only while it keeps them.  The network and
  //             decision-tree learners use this: a deep copy of a wide
  //             training part costs as much as the part itself.
  enum class TrainingRows { copied, borrowed };

  // Switches off, nothing else set: the base of the learners' empty
  // constructors.
  Classifier();
  // set() with the same arguments.
  Classifier(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
             VerbosityClass verbosity, LossFunction* lossFunction,
             TrainingRows rows = TrainingRows::copied);
  virtual ~Classifier();
  Classifier(const Classifier&) = delete;
  Classifier& operator=(const Classifier&) = delete;

  // Takes a copy of every row of the sample (or borrows them, see
  // TrainingRows; the given sample is left as it is) with a copy of its
  // schema, and drops from the learner's list the rows whose class value is
  // missing.  The parameters and the loss function are borrowed.  A first
  // row whose length is not the schema's number of attributes writes the
  // size message of "Classifier::set" and ends the process; a sample
  // without rows throws the null-value error of its first row.
  void set(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
           VerbosityClass verbosity, LossFunction* lossFunction,
           TrainingRows rows = TrainingRows::copied);

  // The learner's sample (its own schema; its rows copied or borrowed), and
  // its schema.
  MLSample<float>* GetSample() { return sample; }
  ListOfAttributes* GetAttributeList() { return sample->getListOfAttributes(); }

  // The class scores of a row without its class value (one value fewer
  // than the schema has attributes): a new array of classCount
  // non-negative doubles, in class-code order, that the caller frees with
  // delete[].  They need not sum to 1.
  virtual double* GetClassFrequencies(Row<float>* row) = 0;

  // The decision for a row without its class value: its scores normalised
  // to sum 1 (a zero sum writes the scores and throws ZeroValue
  // "normalize()"), then the decision from scores.  Flag 0 decides for the
  // best score; any other flag draws the class.  Under the switch i the
  // normalised scores are written, each after a tab.
  int getDecision(Row<float>* row, int flag);
  // The decision from classCount scores: a class code, or classCount for
  // doubt.  One rand() call picks among the classes tied at the best score
  // (in ascending order); doubt when the doubt threshold is greater than the
  // gap between the best and the second-best score; otherwise, with a flag
  // other than 0, a one-draw Multinomial over the scores gives the class
  // (not in the early build, which always takes the best score).
  // Under the switch i the scores are written as "[s0;\t s1;\t ...]\t".
  int getDecision(const double* scores, int flag);

  // A new table, classCount by classCount + 1, of true by decided class over
  // the rows of a sample, which the caller frees.  Each row's class value is
  // taken out while the row is decided and put back as a whole number.  A
  // row whose class value is missing throws MissingValue
  // "Classifier::getDecisionCounts".  Under the switch i a header of the
  // classes and one line per row are written.
  BidimensionalTable<float>* getDecisionCounts(MLSample<float>* test, int flag);

  // A new accuracy record over a test sample, which the caller frees.  With
  // a completion sample, its completed class column is compared with the
  // test's true classes (the distance field); without one the distance is
  // -1.  The early build's record holds the accuracy, the variance of the
  // hit indicator (hitIndicatorVariance) and the doubt share (rows decided
  // as doubt over all rows), no table and no distance (-1).
  ClassificationResults* getAccuracy(MLSample<float>* test, int flag,
                                     MLSample<float>* completion);

  // The accuracy record getAccuracy gives without a completion sample, for
  // rows whose class scores are known already: for each of `rows` rows in
  // order, its class code (classes) and its classCount scores (scores, row
  // after row) as getDecision(row, flag) has them once normalised.  The same
  // decisions, draws and record.  Not under the switch i, whose lines need
  // the rows themselves.
  ClassificationResults* getAccuracyFromScores(const int* classes, const double* scores, int rows,
                                               int flag);

  // A new list (separator ',') with one class value per row, in row order:
  // the stored value truncated to a whole number, or the decision of the row
  // where the value is missing (possibly the doubt code).
  Container<float, list>* completeMissing(MLSample<float>* target, int flag);
  // completeMissing for a class attribute that was continuous before the
  // training part was discretised: a new list (separator ',') with one
  // value per row of the target, in row order, each a real in the
  // attribute's own terms.  A present value is the stored real, untouched
  // (the row keeps it too); a missing one (kMissingReal) is decided as
  // completeMissing decides it, with the same draws, and becomes the mean of
  // the training values of the decided interval, or, when no training value
  // falls in it, the interval's middle; an unbounded first or last interval
  // has none and takes the training value nearest to it (the smallest or
  // the largest; the cut point when there is no training value).  A doubt
  // decision leaves the value missing.
  Container<float, list>* completeMissingReals(MLSample<float>* target, int flag);
  // A new array of classCount counts: the histogram of completeMissing.  A
  // doubt decision adds to no entry.
  int* getInferedMissing(MLSample<float>* target, int flag);

  int getClassPosition() const { return classPosition; }
  int getClassCount() const { return classCount; }
  int getAttributeCount() const { return attributeCount; }
  int getSelectedCount() const { return selectedCount; }
  Attribute* getClassAttribute() const { return classAttribute; }
  LossFunction* getLossFunction() const { return lossFunction; }
  Container<float, list>* getParameters() const { return parameters; }
  const VerbosityClass& getVerbosity() const { return verbosity; }
  const std::string& getDescription() const { return description; }

 protected:
  // The decision rule alone, without a training sample: what getDecision and
  // getAccuracyFromScores read.
  void setDecisionRule(int classPosition, int classCount, VerbosityClass verbosity,
                       LossFunction* lossFunction);

  MLSample<float>* sample = nullptr;              // owned copy of the training sample
  LossFunction* lossFunction = nullptr;           // borrowed
  int classPosition = 0;
  int classCount = 0;                             // values of the class attribute
  int attributeCount = 0;                         // attributes of the given schema
  int selectedCount = 0;                          // selected attributes of the given schema
  // The class attribute.  It is taken from the learner's own copy of the
  // schema (identical to the given one when the learner is built), so it
  // stays valid however long the given sample lives.
  Attribute* classAttribute = nullptr;
  std::string description;                        // short texts some learners write
  VerbosityClass verbosity;
  Container<float, list>* parameters = nullptr;   // borrowed

 private:
  // The accuracy record of a table of decision counts over rowCount rows,
  // with the completion sample's distance when one is given.
  ClassificationResults* recordOf(std::unique_ptr<BidimensionalTable<float>> counts,
                                  float rowCount, int flag, MLSample<float>* completion);
  // The class value of a row as a class code: truncated toward zero.
  static float wholeClassValue(float stored);
  // Frees the learner's sample; borrowed rows stay with their owner.
  void freeSample();

  bool rowsBorrowed_ = false;
};

}  // namespace Ondrel

#endif
