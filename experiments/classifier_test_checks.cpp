// The checks a classifier test makes before its first fold and before a
// learner counts its tables, each ending the run with its message.
#include "experiments/classifier_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "data/discretization.h"
#include "experiments/modes.h"
#include "experiments/selection.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/open_line.h"
#include "foundation/pointers.h"
#include "foundation/variant.h"
#include "models/networks/bn.h"
#include "models/tree/c45.h"
#include "models/em/em.h"
#include "models/neighbours/knn.h"
#include "models/networks/nb_folds.h"
#include "probability/measure.h"
#include "probability/sampling.h"

#include "experiments/classifier_test_steps.h"

namespace Ondrel {

using testSteps::copyOf;
using testSteps::sortsColumns;

void ClassifierTest::checkDiscreteClass() const {
  // The schema of the rows learned from: the whole sample's, or the
  // training part's.
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  refuseContinuousClass(learning->getListOfAttributes(), givenClass);
}

void ClassifierTest::refuseContinuousClass(ListOfAttributes* schema, int classPosition) {
  if (!schema->getAttribute(classPosition)->isContinuous()) return;
  std::cout << "Error in ClassifierTest::ClassifierTest, attribute at position " << classPosition
            << " is continuous " << " so cannot be used as a class";
  end();
}

namespace {

// Whether a parameter list gives estimator 4 (a uniform prior whose weight
// grows with the physical distance) at the 0-based place: the estimator is
// read as the whole part of the value.
bool givesDistanceEstimator(Container<float, list>* parameters, int place) {
  if (parameters == nullptr || parameters->GetSize() <= place) return false;
  const float value = parameters->GetElement(place);
  return value >= static_cast<float>(bayesUniformWithDistance) &&
         value < static_cast<float>(bayesUniformWithDistance + 1);
}

}  // namespace

void ClassifierTest::checkPositionsFile(AlgType algorithm, SelMode selection,
                                        Container<float, list>* selectionParameters) const {
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  const std::string& positionsFile = learning->getPositionsFileName();
  if (existFile(positionsFile)) return;
  const std::string missing =
      " needs the positions file " + positionsFile + ", which does not exist";
  const bool network = algorithm == algNaiveBayes || algorithm == algTAN || algorithm == algUserBN;
  if (network && givesDistanceEstimator(algorithmParameters, 1)) {
    std::cout << "error prob, -a=" << static_cast<int>(algorithm)
              << " with estimator 4 (a prior weight that grows with the physical distance to "
                 "the parent)"
              << missing;
    end();
  }
  // ReliefF's tables are a naive Bayes network learned with the second
  // parameter of -a as their estimator, whatever the learner.
  if (selection == selReliefF && !earlyBuild() && givesDistanceEstimator(algorithmParameters, 1)) {
    std::cout << "error prob, -s=367 (ReliefF) learns its tables with the second parameter of -a="
              << static_cast<int>(algorithm)
              << " as their estimator, and estimator 4 (a prior weight that grows with the "
                 "physical distance to the parent)"
              << missing;
    end();
  }
  // The early build has no filter with the neighbour rule: its selection
  // step refuses those codes.
  const bool neighbourRule =
      selection == selOneByOneMDLDistance || selection == selOneByOneBayesDistance;
  if (neighbourRule && earlyBuild()) return;
  if (selection == selTreeWrapper || neighbourRule) {
    std::cout << "Error in ListOfAttributes::getMaxBasicDistance, -s="
              << static_cast<int>(selection)
              << (neighbourRule ? " (the neighbour rule, by physical distance)"
                                : " (windows of attributes by physical distance)")
              << missing;
    end();
  }
  if (SelModeClass::isFilter(selection) && givesDistanceEstimator(selectionParameters, 0)) {
    std::cout << "error prob, -s=" << static_cast<int>(selection)
              << " with estimator 4 (a prior weight that grows with the physical distance to "
                 "the parent)"
              << missing;
    end();
  }
}

void ClassifierTest::checkBeforeFolds(AlgType algorithm, SelMode selection,
                                      Container<float, list>* selectionParameters,
                                      const std::string& selectionFile) {
  checkPositionsFile(algorithm, selection, selectionParameters);
  // The rows that are learned from: the whole sample's, or the training
  // part's.
  MLSample<float>* learning = sample != nullptr ? sample : training;
  if (learning == nullptr) return;
  ListOfAttributes* schema = learning->getListOfAttributes();
  if (learning->getSize() == 0) {
    std::cout << "Error in ClassifierTest::getAveragedAccuracy, the class attribute at position "
              << givenClass << " (" << schema->getAttribute(givenClass)->name()
              << ") has no present value in " << learning->getFileName()
              << ", so there is no row to learn from";
    end();
  }
  if (testMode == testLeaveOneOut && learning->getSize() == 1) {
    std::cout << "Error in ClassifierTest::LeaveOneOut, " << learning->getFileName()
              << " has only 1 row whose class value (attribute at position " << givenClass
              << ") is present: leaving it out leaves no row to learn from";
    end();
  }
  // The listed positions must name attributes of the data set: one that
  // does not would stop a fold.
  if (selection == selUserList && selectionParameters != nullptr) {
    const int attributes = schema->GetSize();
    for (auto* n = selectionParameters->GetFirst(); n != nullptr; n = n->next) {
      const int position = truncateToInt(n->element);
      if (position >= 0 && position < attributes) continue;
      std::cout << "Error in manual selection, -s=200 lists position " << position
                << ", which names no attribute; the data set " << learning->getFileName()
                << " has " << attributes << ", numbered from 0 to " << attributes - 1;
      end();
    }
  }
  // The selection file is read for the class once here, so that a value
  // it cannot give, or a class it gives no line or block, stops the run
  // before any fold.
  if (selection == selFromFile) {
    Selection::checkFileCoversClass(selectionParameters, selectionFile, givenClass, schema);
    std::unique_ptr<Container<int, list>> positions(Selection::fileSelection(
        selectionParameters, selectionFile, givenClass, schema->GetSize()));
  }
}

void ClassifierTest::checkPresentAttributes() const {
  ListOfAttributes* schema = training == nullptr ? nullptr : training->getListOfAttributes();
  Sample<float>* rows = training == nullptr ? nullptr : training->getSample();
  if (schema == nullptr || rows == nullptr || rows->GetFirst() == nullptr) return;
  const int width = schema->GetSize();
  std::vector<char> present(static_cast<std::size_t>(width), 0);
  int unseen = width;
  if (currentClass >= 0 && currentClass < width) {
    present[static_cast<std::size_t>(currentClass)] = 1;
    --unseen;
  }
  for (auto* n = rows->GetFirst(); n != nullptr && unseen > 0; n = n->next) {
    const Row<float>& row = *n->element;
    for (int c = 0; c < width && c < row.GetSize(); ++c) {
      char& seen = present[static_cast<std::size_t>(c)];
      if (seen == 0 && !schema->getAttribute(c)->isMissing(row[c])) {
        seen = 1;
        --unseen;
      }
    }
  }
  if (unseen == 0) return;
  for (int c = 0; c < width; ++c) {
    if (present[static_cast<std::size_t>(c)] != 0) continue;
    std::cout << "Error when building probability table for the attribute at position "
              << dataSetPosition(c) << " (" << schema->getAttribute(c)->name()
              << "): it has no present value in the rows of " << training->getFileName()
              << " learned from, so there are not any complete individual; leave it out with "
                 "-s=200 and the positions to keep";
    end();
  }
}

int ClassifierTest::dataSetPosition(int partPosition) const {
  // The part's columns are the selected positions of the data set, in
  // ascending order (all of them without a selection).
  const int width = training == nullptr ? 0 : training->getListOfAttributes()->GetSize();
  std::vector<int> positions;
  if (selection != nullptr)
    for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
      positions.push_back(n->element);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const bool selected = positions.size() == static_cast<std::size_t>(width);
  if (!selected || partPosition < 0 || partPosition >= width) return partPosition;
  return positions[static_cast<std::size_t>(partPosition)];
}

void ClassifierTest::refuseNoWeight(const NoWeight& culprit, AlgType algorithm) const {
  ListOfAttributes* schema = training->getListOfAttributes();
  const Attribute* attribute = schema->getAttribute(culprit.position);
  // After a table line of -v=s or a decision of -v=t, left without its line
  // feed.
  startFailureLine();
  std::cout << "Please, try a prior uniform: the ";
  Container<std::string, list>* names = attribute->GetModalidades();
  if (attribute->isDiscretized() || names == nullptr || culprit.code >= names->GetSize())
    std::cout << "interval " << culprit.code << " (counted from 0)";
  else
    std::cout << "value " << names->GetElement(culprit.code);
  std::cout << " of the attribute at position " << dataSetPosition(culprit.position) << " ("
            << attribute->name() << ") has no weight with any class value"
            << (culprit.alone ? "" : " that the row's earlier values have weight with")
            << " in the rows of " << training->getFileName()
            << " learned from, as the tables are counted with prior weight 0; a prior weight "
               "above 0 (as in -a="
            << static_cast<int>(algorithm);
  // The inference and the estimator as given, then a weight of 1.
  for (int i = 0; i < 2; ++i) {
    if (algorithmParameters != nullptr && algorithmParameters->GetSize() > i)
      std::cout << " " << algorithmParameters->GetElement(i);
    else
      std::cout << (i == 0 ? " 0" : " 1");
  }
  std::cout << " 1) avoids it";
  end();
}

}  // namespace Ondrel
