// The k-nearest-neighbour classifier (algorithm code 7).
//
// It learns nothing beyond the base's copy of the training sample: the
// scores of a row are the class shares among its nearest training rows
// (MLSample::getKClosestPatterns with k, every class, the Euclidean
// distance: square root of the summed squared differences of numeric
// values, 0/1 differences of categorical ones).  Rows tied with the k-th
// distance are all kept, so a list may hold more than k neighbours.
//
// Parameters (option -a): k, truncated (1 when there is none); a second
// parameter, when present and not 0, sets a flag that nothing reads.
// Under the switch s each neighbour list is written, then "\n".
//
// The early build: the second parameter, truncated (0 when there is none),
// is the attribute distance method (earlyDistanceMethod, data/distance.h);
// the distance is the plain sum of the early build's differences, the
// neighbours are exactly k, and nothing is written under s.
//
// The search over the training rows runs on a copy of them laid out for
// it (blocks of rows side by side, interval codes of discretised values
// worked out once).  Rows whose summed differences show them farther than
// the k-th neighbour found so far are passed by without their square root,
// and a stretch of rows all beyond it stops being summed; its distances and
// neighbour lists are those of the sample's own search, which the learner
// falls back on for any row or value that the layout does not cover.
#ifndef ONDREL_MODELS_KNN_H
#define ONDREL_MODELS_KNN_H

#include <memory>
#include <string>
#include <vector>

#include "data/distance.h"
#include "models/classifier.h"

namespace Ondrel {

namespace detail {
class NearestRows;
}  // namespace detail

class KNNFolds;

class KNN : public Classifier {
 public:
  // An empty learner.
  KNN();
  // The base construction, then set(parameters).
  KNN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
      VerbosityClass verbosity, LossFunction* lossFunction);
  ~KNN() override;

  // k, the distance settings and the flag from the parameters (may be null).
  void set(Container<float, list>* parameters);

  // The class shares among the nearest training rows of a row without its
  // class value.
  double* GetClassFrequencies(Row<float>* row) override;
  // The nearest training rows of a row without its class value, as a new
  // list ordered by distance, which the caller frees.
  Container<KElement, ListOfPointers>* getNeighbours(Row<float>* row);
  // A new array of classCount doubles: the number of listed neighbours of
  // each class divided by the number of listed neighbours (all 0 for an
  // empty list).
  double* getFrequencies(ListOfPointers<KElement>* neighbours);

  // "knn with k=<k>", kept in the learner's description.
  const std::string& print();

  int getK() const { return k; }
  // Whether the settings are the Euclidean ones (square root of the summed
  // squared differences), which the learner's own layout of the rows serves.
  bool euclidean() const;
  DistanceMethodClass getDistanceMethod() const { return distanceMethod; }
  bool getFlag() const { return flag; }

 protected:
  int k = 1;
  DistanceMethodClass distanceMethod;
  bool flag = false;

 private:
  friend class KNNFolds;
  std::unique_ptr<detail::NearestRows> rows_;
  // A learner of a fold (see KNNFolds): no rows of its own; its neighbours
  // are those of the folds' layout without the fold's rows.
  KNNFolds* folds_ = nullptr;
};

// Nearest neighbours over the folds of a sample, with the rows laid out once
// for every fold.
//
// The learner built on a fold's training part copies every row of it and
// lays the copies out for its search: under leave-one-out that is a copy
// and a layout of the whole sample for every row tested, far more work than
// the search itself.  Here the sample's rows are laid out once; a fold's
// search goes over that layout and passes by the fold's own rows, giving
// the training rows the positions they hold in the training part.  (The
// protocols use it for leave-one-out only: with larger folds the learner's
// own layout, of fewer rows, is searched faster.)  The
// search takes in the same rows in the same order with the same sums, so
// the neighbour lists are those of the fold's learner, ties included; the
// fold's rows are then decided by the classifier base on those lists, with
// the same lines under the switches s and i, the same draws and the same
// record.  A pattern that the layout does not serve is searched by the
// sample's own search over the training rows, as the learner does.
//
// It applies only where the fold's learner would see the sample's rows as
// they are: the caller runs no selection and no discretisation that cuts
// (see ClassifierTest).  make() refuses, and the caller builds each fold's
// learner the usual way, in the early build (exactly k neighbours by its
// own distance), when the layout does not serve every row of the sample,
// when a row's length is not the schema's, and when a class value is not
// the code of one of the class's values.
class KNNFolds {
 public:
  // Null when the shortcut does not apply.  The sample (its rows and
  // schema, borrowed for as long as this object lives) holds every row of
  // the folds; the parameters are the learner's (read here only), the loss
  // function is borrowed.
  static std::unique_ptr<KNNFolds> make(MLSample<float>* sample, int classPosition,
                                        Container<float, list>* parameters,
                                        VerbosityClass verbosity, LossFunction* lossFunction);
  ~KNNFolds();
  KNNFolds(const KNNFolds&) = delete;
  KNNFolds& operator=(const KNNFolds&) = delete;

  // The neighbours of a pattern (a row without its class value) among the
  // sample's rows other than those at the positions `leftOut` (ascending),
  // as the learner built on those rows lists them: a new list that the
  // caller frees.
  Container<KElement, ListOfPointers>* neighbours(Row<float>* pattern,
                                                  const std::vector<int>& leftOut);

  // The accuracy record of a fold, whose test part holds the sample's rows
  // at `positions` (ascending), learned from the others: getAccuracy, with
  // the decision flag and no completion sample, of the learner built on the
  // training part over the test part, with its lines, draws and errors.
  // The test rows' class values are taken out and put back as the learner
  // does.
  ClassificationResults* foldRecord(const std::vector<int>& positions, int flag);

 private:
  friend class KNN;
  KNNFolds() = default;

  MLSample<float>* sample_ = nullptr;  // borrowed
  std::vector<Row<float>*> rows_;
  int classPosition_ = 0;
  std::unique_ptr<detail::NearestRows> layout_;
  // The fold's learner: the decision rule and the parameters.
  std::unique_ptr<KNN> learner_;
  // The positions of the fold being decided.
  std::vector<int> leftOut_;
};

}  // namespace Ondrel

#endif
