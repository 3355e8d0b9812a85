// Naive Bayes under cross-validation, counted once for every fold.
//
// A cross-validation of naive Bayes learns one network per fold, each
// counting every attribute with the class over the rows of its training
// part, then classifies the fold's rows.  On a wide or long sample the
// counting, the thousands of small tables made and freed per fold and the
// coding of rows cost far more than the classification itself.  Here the
// whole sample is counted once; a fold's counts are the whole counts less
// those of its own rows, each table is worked out on flat arrays with the
// fraction arithmetic of the tables (countedPotentials), and the fold's rows
// are scored by the flat propagation of the naive Bayes star that the
// learner itself would use, made from those numbers.  Decisions are then
// drawn in row order by the classifier base's rule: the scores, draws and
// records are those of the learner built for the fold, bit for bit.
//
// It applies only where that learner would take the same road without a
// word: no switch that makes it write (i, s, p), junction-tree inference,
// an estimator other than the distance-weighted one, every attribute
// selected, categorical or ordinal with at least two values, every row
// coded within its attribute's values or missing, the class present in
// every row, at least three attributes, and not in the early build.  A fold
// whose numbers leave that road (a table without a complete row, a
// fraction out of bounds, a score the flat propagation cannot give) is
// refused before anything is drawn or written, and the caller learns it the
// usual way.
#ifndef ONDREL_MODELS_NB_FOLDS_H
#define ONDREL_MODELS_NB_FOLDS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "data/column_codes.h"
#include "data/row.h"
#include "data/schema.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "models/classifier.h"

namespace Ondrel {

class NaiveBayesFolds {
 public:
  // Null when the shortcut does not apply (see above).  With `columns`
  // the learner's attributes are the schema's at those positions, in that
  // order (classPosition and the column copies count among them); without,
  // every attribute of the schema.  `whole` holds the
  // column copies of every row of the sample under `schema`; the parameters
  // are the learner's (borrowed only here), the loss function is borrowed
  // for as long as this object lives, and so are the column copies.
  static std::unique_ptr<NaiveBayesFolds> make(const ColumnCodes& whole, ListOfAttributes* schema,
                                               int classPosition,
                                               Container<float, list>* parameters,
                                               VerbosityClass verbosity,
                                               LossFunction* lossFunction,
                                               bool classMayBeMissing = false,
                                               const std::vector<int>* columns = nullptr);
  ~NaiveBayesFolds();
  NaiveBayesFolds(const NaiveBayesFolds&) = delete;
  NaiveBayesFolds& operator=(const NaiveBayesFolds&) = delete;

  // The class scores of a fold's test rows, given by their positions among
  // the rows of the column copies (ascending, as the test part lists
  // them), learned from every other row: for each row the classCount
  // scores as the classifier base decides from them (getDecision
  // normalises the learner's posterior), and its class code.  False when
  // the fold must be learned the usual way; nothing has been drawn or
  // written then.
  bool foldScores(const std::vector<int>& positions, std::vector<int>* classes,
                  std::vector<double>* scores);

  // The class scores of some rows (positions among the rows of the column
  // copies, ascending) learned from every row that holds the class, as
  // foldScores gives them; made with classMayBeMissing, the rows whose
  // class is missing are left out of the counts.  False when the learner
  // must be made the usual way; nothing has been drawn or written then.
  bool restScores(const std::vector<int>& positions, std::vector<double>* scores);
  // The learner's decision from a row's scores (getDecision of the
  // classifier base).
  int decide(const double* scores, int flag);

  // The accuracy record of a fold (getAccuracy of the learner over the test
  // part), or null when the fold must be learned the usual way (nothing has
  // been drawn or written then).
  ClassificationResults* foldRecord(const std::vector<int>& positions, int flag);

 private:
  NaiveBayesFolds() = default;
  class Decider;
  // The scores of the rows learned from the counts in fold_.
  bool scoreRows(const std::vector<int>& positions, std::vector<double>* scores);

  int attributes_ = 0;
  int classPosition_ = 0;
  int classCount_ = 0;
  // The first attribute other than the class: its table and the class's
  // make the first clique of the star.
  int firstOther_ = 0;
  std::vector<int> values_;       // values of each attribute
  std::vector<float> weight_;     // the prior weight of each table
  std::vector<std::size_t> at_;   // where each attribute's counts start
  std::vector<int> whole_;        // counts over every row: [x][class] per attribute
  std::vector<int> fold_;         // the same for a fold's training part
  std::vector<double> potentials_;
  const ColumnCodes* codes_ = nullptr;  // borrowed: the whole sample's
  std::vector<const std::uint8_t*> columns_;  // the columns of codes_
  static constexpr std::size_t kWide = 256;   // rows of more attributes are wide
  std::vector<std::uint8_t> rowsCodes_;       // a wide fold's codes, row after row
  std::vector<int> rowCodes_;
  std::vector<int> classes_;
  std::vector<double> scores_;
  std::unique_ptr<Decider> decider_;
};

}  // namespace Ondrel

#endif
