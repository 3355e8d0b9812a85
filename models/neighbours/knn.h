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

#include "data/distance.h"
#include "models/classifier.h"

namespace Ondrel {

namespace detail {
class NearestRows;
}  // namespace detail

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
  std::unique_ptr<detail::NearestRows> rows_;
};

}  // namespace Ondrel

#endif
