// Attribute selection: for one class attribute and one training part, the
// positions of the attributes that the classifier will use.
//
// A Selection is built for a learning sample (borrowed) and a class
// position; getSelection runs one selection code (option -s) with its
// parameters and returns a new list of 0-based positions, which the caller
// frees, or null.  The codes:
//   0            every attribute (no list);
//   120          one attribute by the wrapper threshold, which no code
//                defines: it stops the run;
//   140          the window of physically neighbouring attributes around the
//                class whose inner cross-validation is the most accurate;
//   200          the parameters themselves, truncated;
//   210          the selection file (see SelSubmodeClass in modes.h);
//   323 324 325  the class-association filter with the entropy, the
//                description length or the Bayesian score: an attribute is
//                kept when the class given it scores better than the class
//                alone;
//   3241 3251    the same on allele tables of SNP attributes;
//   3242 3252    the same, plus the neighbour rule for the attributes next to
//                the class;
//   343 344 345  the filter, then a second pass given the attributes it kept;
//   354 355      the filter, then the pairs of attributes that explain each
//                other better with the class;
//   367          ReliefF (below);
//   11011        forward hill climbing on the error of an inner two-fold
//                cross-validation;
//   31111 31211 31311 31411 31511
//                forward hill climbing on minus the measure (empirical risk,
//                SRM, entropy, description length, Bayesian score) of the
//                class given the candidates;
//   31611        forward hill climbing on minus the correlation merit;
//   other codes  no list.
// The filters read their estimator from the parameters: the Bayes type
// (truncated) and the prior weight, 0 and 0 when absent.
//
// ReliefF (code 367, parameters m, k and t).  Weighs every attribute on the
// discrete view of the sample: m rows drawn in random order (the rows
// 0..m-1; m at most the number of rows, all of them when absent or not
// positive), and for each the k nearest rows of every class (with every
// row tied with the k-th distance); an attribute's weight falls by its difference to the
// neighbours of the row's own class and rises by its difference to those of
// the other classes, weighted by the class prior.  The attributes whose
// weight is above t (1 / sqrt(m) when absent) are kept; the class starts at
// weight 1.  Differences of missing values are read from the class-
// conditional tables of a naive Bayes learner on the sample.
//
// The wrappers build their own evaluation protocols (ClassifierTest), each of
// which reseeds the generator.
#ifndef ONDREL_EXPERIMENTS_SELECTION_H
#define ONDREL_EXPERIMENTS_SELECTION_H

#include <memory>
#include <string>
#include <vector>

#include "data/codes.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "models/classifier.h"
#include "probability/cpt.h"
#include "probability/measure.h"

namespace Ondrel {

class Selection {
 public:
  // The sample (borrowed), the class position and the switches of the
  // selection step.  A sample with a continuous attribute that has not been
  // discretised throws NonDiscrete, as its discrete view does.
  Selection(MLSample<float>* sample, int classPosition, VerbosityClass verbosity);
  ~Selection();
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // Positions that the filters (the codes 323 to 3252, 343 to 345, 354 and
  // 355) do not measure: such a candidate is neither kept nor paired.  An
  // attribute of a single value is one: its measures would stop the run.
  // Other codes read every position.
  void leaveOut(const std::vector<int>& positions);

  // The selection of a code: the learning algorithm and the loss function
  // (for the wrappers and ReliefF), the selection parameters, the
  // selection-file name and the algorithm parameters.
  Container<int, list>* getSelection(SelMode code, AlgType algorithm, LossFunction* lossFunction,
                                     Container<float, list>* parameters,
                                     const std::string& selectionFile,
                                     Container<float, list>* algorithmParameters);

  // Code 210: the positions the selection file gives the class, read by
  // the submode, the first parameter truncated (1 rows counted from 1, 2
  // rows counted from 0, 3 blocks; null for any other), for a data set of
  // `attributes` attributes (see SelSubmodeClass).  An empty file name ends
  // the process with "Error 2 in manual selection, the name of the
  // selection file is empty (\"\")..." (not in the early build, whose
  // readers meet the name).
  static Container<int, list>* fileSelection(Container<float, list>* parameters,
                                             const std::string& selectionFile, int classPosition,
                                             int attributes);
  // The check of the selection file for the class at classPosition of the
  // schema, before the first fold: an empty name as fileSelection, then a
  // file that leaves the class without a selection of its own ends the
  // process with the file, the class attribute's position and name and what
  // is missing: in submodes 1 and 2 a file of no more lines than
  // classPosition ("Error in SelSubmodeClass, file <f> has <n> lines and
  // the class attribute at position <c> (<name>) needs line <c + 1>..."),
  // in submode 3 a file where no line holds classPosition + 1 ("Error in
  // SelSubmodeClass, file <f> has no block that holds the class attribute
  // at position <c> (<name>)...").  The values of the file are refused as
  // the readers refuse them; other submodes pass.
  static void checkFileCoversClass(Container<float, list>* parameters,
                                   const std::string& selectionFile, int classPosition,
                                   ListOfAttributes* schema);

  // The class-association filter (earlier null) or its second pass given
  // the earlier result, which this operation frees.
  Container<int, list>* classAssociationSelection(SelMode code, Container<float, list>* parameters,
                                                  Container<int, list>* earlier);
  // The attributes added by pairs to the earlier result (read, not freed).
  Container<int, list>* classAssociationByPairsSelection(SelMode code,
                                                         Container<float, list>* parameters,
                                                         Container<int, list>* earlier);
  // The window search from outer radius `outer` and trial radius `trial`:
  // `current` (positions as reals) is replaced by each better window, `best`
  // is the record to beat (the search keeps it up to date) and `lastSize`
  // the size of the last rejected or replaced window.
  void treeWrapperSelection(LossFunction* lossFunction, AlgType& algorithm,
                            Container<float, list>*& algorithmParameters, float outer,
                            float trial, ClassificationResults*& best,
                            Container<float, list>*& current, int& lastSize);
  Container<int, list>* oneByOneWrapperSelection(SelMode code, AlgType algorithm,
                                                 Container<float, list>* algorithmParameters,
                                                 LossFunction* lossFunction);
  // Forward: from [class], adds the candidate of lowest threshold while it
  // lowers the best threshold so far.  Backward: from every position, drops
  // the attribute whose removal gives the lowest threshold while that
  // lowers the best threshold so far (the class is never dropped).
  Container<int, list>* hillClimbingSelection(SelMode code, bool forward, AlgType algorithm,
                                              Container<float, list>* algorithmParameters,
                                              LossFunction* lossFunction);
  // The candidate (an attribute to add, or to drop when not forward) whose
  // list has the lowest threshold below `best`, which it then becomes; -1
  // when none.
  int findAttribute(Container<int, list>* current, SelMode code, bool forward, float& best,
                    AlgType algorithm, Container<float, list>* algorithmParameters,
                    LossFunction* lossFunction);
  // The threshold of a candidate list that holds the class (lower is
  // better).
  float getThreshold(SelMode code, Container<int, list>* candidates, AlgType algorithm,
                     LossFunction* lossFunction, Container<float, list>* algorithmParameters);

  // The ReliefF weights, one per attribute position, in a new array that the
  // caller frees with delete[]: m sampled rows (0 or more than the rows: all
  // rows), k neighbours, the class position and one table per attribute
  // position (the class prior at the class position, each attribute given
  // the class elsewhere).
  double* getAttributesQualityUsingReliefF(int m, int k, int classPosition, CPT** tables);

  // The discrete view of the sample, made when first asked for.
  MLSample<int>* getDiscreteSample();
  // The schema of the discrete view, without making the view.
  ListOfAttributes* getDiscreteSchema();
  int getClassPosition() const { return classPosition; }

 private:
  // The accuracy record of an inner two-fold cross-validation of the
  // algorithm on the listed positions; the caller frees it.
  ClassificationResults* innerAccuracy(Container<float, list>* positions, AlgType algorithm,
                                       Container<float, list>* algorithmParameters,
                                       LossFunction* lossFunction);
  // The ReliefF selection of code 367.
  Container<int, list>* reliefFSelection(AlgType algorithm, LossFunction* lossFunction,
                                         Container<float, list>* parameters,
                                         Container<float, list>* algorithmParameters);
  Container<int, list>* windowSelection(AlgType algorithm,
                                        Container<float, list>* algorithmParameters,
                                        LossFunction* lossFunction);

  std::unique_ptr<Correlation<int>> correlation;  // code 31611 only
  int classPosition;
  Container<int, list> allPositions;
  MLSample<float>* sample;                   // borrowed
  std::unique_ptr<MLSample<int>> discrete;   // made when first needed
  std::unique_ptr<ListOfAttributes> discreteSchema;  // the view's, without the view
  // The schema the filters read: the view's, or the sample's own when the
  // view's would be a plain copy of it (no attribute discretised), whose
  // attributes the filters read alike (they read no selection mark).
  ListOfAttributes* filterSchema = nullptr;
  VerbosityClass verbosity;
  std::vector<char> unmeasured;  // one mark per position (see leaveOut)
  bool measured(int position) const {
    return position < 0 || static_cast<std::size_t>(position) >= unmeasured.size() ||
           unmeasured[static_cast<std::size_t>(position)] == 0;
  }
};

}  // namespace Ondrel

#endif
