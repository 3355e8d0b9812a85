// The EM classifier (algorithm code 9): one joint table over all attributes
// of the discrete sample, estimated by expectation-maximisation.
//
// The estimate starts from random probabilities (a Multinomial of S - 1
// random probabilities for the first S - 1 cells, their sum in the last).
// Each iteration copies the frequency table (counts of the complete rows,
// each divided by the number of cells) into the expected counts and spreads
// one unit of weight of every incomplete row over the cells that complete
// it, in proportion to the current estimate; the expected counts become the
// next estimate.  Iterations 0 to maxDepth run (the protocols pass 20).
//
// The scores of a row are the estimate's cells at its codes with each class
// value (missing codes summed over); a row whose codes have no weight in
// the estimate scores every class alike, so that the decision's tie-break
// decides.
//
// The joint table has one cell per combination of all attribute values:
// only small schemas are practical.  A table that cannot be held ends the
// run with the tables' message before the iterations start.
#ifndef ONDREL_MODELS_EM_H
#define ONDREL_MODELS_EM_H

#include "data/row.h"
#include "data/sample.h"
#include "models/classifier.h"
#include "probability/varstable.h"

namespace Ondrel {

template <class T>
class EMClassifier : public Classifier {
 public:
  // An empty learner.
  EMClassifier();
  // The base construction, then set(sample, maxDepth), setFrequencies(),
  // setMLEstimations() and the iterations from 0.
  EMClassifier(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
               VerbosityClass verbosity, LossFunction* lossFunction, int maxDepth);
  ~EMClassifier() override;

  // The last iteration number and the discrete view of the given sample
  // (every row, also those whose class is missing); no tables yet.
  void set(MLSample<float>* sample, int maxDepth);
  // The frequency table of the discrete sample, over all its attributes.
  void setFrequencies();
  // The random start of the estimate.
  void setMLEstimations();
  // The iterations from the given number to maxDepth.
  void runEMClassifierAlgorithm(int iteration);
  // One expectation step, one maximisation step.
  void setExpectation();
  void maximize();

  // A new array of classCount doubles: the estimate's cells at the codes of
  // a full row (the class code replaced by each class value in turn).
  double* getFrequencies(Row<int>* codes);
  double* GetClassFrequencies(Row<float>* row) override;

  int getMaxDepth() const { return maxDepth; }
  MLSample<int>* getDiscreteSample() const { return discreteSample; }
  VarsTable<double>* getExpectation() const { return expectation; }
  VarsTable<double>* getFrequencyTable() const { return frequencies; }
  VarsTable<double>* getEstimate() const { return estimate; }

 protected:
  int maxDepth = 0;
  MLSample<int>* discreteSample = nullptr;   // owned
  VarsTable<double>* expectation = nullptr;  // owned
  VarsTable<double>* frequencies = nullptr;  // owned
  VarsTable<double>* estimate = nullptr;     // owned
};

extern template class EMClassifier<int>;

}  // namespace Ondrel

#endif
