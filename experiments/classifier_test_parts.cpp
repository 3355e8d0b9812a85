// The preparation of a part before its learner: the cut points of a
// continuous class, constant and one-valued classes and attributes, the
// discretisation and the attribute selection.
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

namespace {

// Adds the class position to a selection that lacks it, before the first
// position greater than it, so that an ascending selection stays ascending.
void addClassPosition(Container<int, list>* positions, int classPosition) {
  list<int>::node* before = nullptr;
  for (auto* n = positions->GetFirst(); n != nullptr; n = n->next) {
    if (n->element == classPosition) return;
    if (before == nullptr && n->element > classPosition) before = n;
  }
  positions->insertElementAtPointer(classPosition, before);
}

// The cut points of a continuous class column: the sorted present values
// of the rows are parted into ClassifierTest::kClassIntervals groups of
// about equal size (group g starts at row g * n / groups; fewer groups than
// rows only).  A boundary that falls inside a run of equal values moves to
// the nearest change of value (the lower one of two as near), and each
// change that a boundary reaches gets one cut point, midway between the two
// values (computed in double precision).  So no interval is empty, no cut
// point repeats, and a column of two or more different values gets at least
// one cut point.
Container<float, list>* classCutPoints(MLSample<float>* part, int classPosition) {
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(part->getSize()));
  if (Sample<float>* rows = part->getSample())
    for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
      float v = (*n->element)[classPosition];
      if (v != kMissingReal) values.push_back(v);
    }
  std::sort(values.begin(), values.end());
  const long n = static_cast<long>(values.size());
  // The changes of value: the rows whose value is above the one before.
  std::vector<long> changes;
  for (long i = 1; i < n; ++i)
    if (values[static_cast<std::size_t>(i - 1)] < values[static_cast<std::size_t>(i)])
      changes.push_back(i);
  const long groups = std::min<long>(ClassifierTest::kClassIntervals, n);
  auto* cuts = new Container<float, list>(',');
  long last = 0;  // the change cut last (0: none yet)
  for (long g = 1; g < groups && !changes.empty(); ++g) {
    const long at = g * n / groups;
    auto above = std::lower_bound(changes.begin(), changes.end(), at);
    long change;
    if (above == changes.end()) {
      change = changes.back();
    } else if (*above == at || above == changes.begin()) {
      change = *above;
    } else {
      const long below = *(above - 1);
      change = at - below <= *above - at ? below : *above;
    }
    if (change == last) continue;
    last = change;
    const float lower = values[static_cast<std::size_t>(change - 1)];
    const float upper = values[static_cast<std::size_t>(change)];
    float cut = static_cast<float>((static_cast<double>(lower) + upper) / 2);
    // Rounding may bring the middle onto the lower value, which must stay
    // below the cut.
    if (!(cut > lower)) cut = upper;
    cuts->list<float>::insertElement(cut);
  }
  return cuts;
}

// Whether the present values of a column are all one value (and there is

bool onlyPresentValue(MLSample<float>* part, int position, float* only) {
  const Attribute* attribute = part->getListOfAttributes()->getAttribute(position);
  bool any = false;
  if (Sample<float>* rows = part->getSample())
    for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
      const float v = (*n->element)[position];
      if (attribute->isMissing(v)) continue;
      if (any && v != *only) return false;
      *only = v;
      any = true;
    }
  return any;
}


bool oneValued(const Attribute* attribute) {
  const distanceType kind = attribute->GetTipoDistancia();
  return (kind == categorical || kind == ordinal) && attribute->GetTotalModalidades() == 1;
}


// cut point just above its largest present value (0 when it has none), so
// that it has two intervals, the second one empty.
void keepTwoIntervals(MLSample<float>* part) {
  ListOfAttributes* schema = part->getListOfAttributes();
  Sample<float>* rows = part->getSample();
  int position = 0;
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position) {
    Attribute* attribute = a->element;
    if (!attribute->isContinuous() || !attribute->isSelected()) continue;
    if (attribute->GetIntervals() != nullptr && attribute->GetIntervals()->GetSize() > 0) continue;
    bool any = false;
    float largest = 0;
    for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr; n = n->next) {
      float v = (*n->element)[position];
      if (v == kMissingReal) continue;
      if (!any || v > largest) largest = v;
      any = true;
    }
    Container<float, list> cut(',');
    cut.list<float>::insertElement(any ? std::nextafter(largest, kMissingReal) : 0.0f);
    attribute->SetIntervals(&cut);
  }
}

}  // namespace

bool ClassifierTest::completeConstantClass() {
  Attribute* classAttribute = training->getListOfAttributes()->getAttribute(currentClass);
  float only = 0;
  if (!classAttribute->isContinuous() || !onlyPresentValue(training, currentClass, &only))
    return false;
  if (verbosity.completeSample && testCopy != nullptr) {
    zap(completedColumn);
    completedColumn = new Container<float, list>(',');
    const Attribute* copied = testCopy->getListOfAttributes()->getAttribute(currentClass);
    if (Sample<float>* rows = testCopy->getSample())
      for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
        const float v = (*n->element)[currentClass];
        completedColumn->list<float>::insertElement(copied->isMissing(v) ? only : v);
      }
  }
  return true;
}

bool ClassifierTest::completeOneValuedClass() {
  MLSample<float>* any = deferred != nullptr ? deferred : sample != nullptr ? sample : training;
  if (any == nullptr) return false;
  ListOfAttributes* schema = any->getListOfAttributes();
  if (schema == nullptr || givenClass < 0 || givenClass >= schema->GetSize() ||
      !oneValued(schema->getAttribute(givenClass)))
    return false;
  MLSample<float>* rows = deferred != nullptr ? deferred : testCopy;
  if (verbosity.completeSample && rows != nullptr) {
    zap(completedColumn);
    completedColumn = new Container<float, list>(',');
    const Attribute* classAttribute = rows->getListOfAttributes()->getAttribute(givenClass);
    if (Sample<float>* stored = rows->getSample())
      for (auto* n = stored->GetFirst(); n != nullptr; n = n->next) {
        const float v = (*n->element)[givenClass];
        completedColumn->list<float>::insertElement(classAttribute->isMissing(v) ? 0.0f : v);
      }
  }
  return true;
}

void ClassifierTest::leaveOutOneValued(ListOfAttributes* schema) {
  if (!continuousImputation || schema == nullptr) return;
  int position = 0;
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position)
    if (position != givenClass && oneValued(a->element)) leftOut.push_back(position);
}

void ClassifierTest::discretizeAttributes(DiscMode code, AlgType /*algorithm*/) {
  ListOfAttributes* schema = training->getListOfAttributes();
  schema->removeIntervals();
  // A part without sorted columns (not a fold's) gets its own, which its
  // learner's coding reads too.
  const std::vector<int>* positions = nullptr;
  if (training->sortedColumns(&positions) == nullptr && sortsColumns(code) &&
      training->getSample() != nullptr && schema->isContinuous()) {
    partSorted = std::make_unique<SortedColumns>(*training->getSample(), *schema, currentClass);
    std::vector<int> all(static_cast<std::size_t>(training->getSize()));
    for (std::size_t i = 0; i < all.size(); i++) all[i] = static_cast<int>(i);
    training->leaveSortedColumns(partSorted.get(), std::move(all));
  }
  Attribute* classAttribute = schema->getAttribute(currentClass);
  if (continuousImputation && classAttribute->isContinuous() && classAttribute->isSelected()) {
    // The class is cut on its own first; while the others are cut against
    // its intervals it is left out, so that it keeps its own cut points.
    std::unique_ptr<Container<float, list>> cuts(classCutPoints(training, currentClass));
    classAttribute->SetIntervals(cuts.get());
    classAttribute->removeSelection();
    training->setIntervals(code, true, verbosity, currentClass);
    classAttribute->select();
  } else {
    training->setIntervals(code, true, verbosity, currentClass);
  }
  if (continuousImputation) {
    // An attribute left with one interval carries nothing: it is left out of
    // this class's classifier (selectAttributes).  Until then it keeps two
    // intervals, so that the selection's measures take it.
    int position = 0;
    for (auto* a = schema->GetFirst(); a != nullptr; a = a->next, ++position) {
      Attribute* attribute = a->element;
      if (position == currentClass || !attribute->isContinuous() || !attribute->isSelected())
        continue;
      if (attribute->GetIntervals() == nullptr || attribute->GetIntervals()->GetSize() == 0)
        leftOut.push_back(position);
    }
    keepTwoIntervals(training);
  }
  schema = training->getListOfAttributes();
  if (verbosity.attributeDescription && schema->isContinuous()) std::cout << "\n" << *schema;
  // The last line of cut points is left open for what follows: a failure
  // message after it starts on a line of its own.
  if (verbosity.discretization) leaveLineOpen();
}

void ClassifierTest::selectAttributes(SelMode code, AlgType algorithm,
                                      Container<float, list>* parameters,
                                      const std::string& selectionFile) {
  static const char* const kPlace = "ClassifierTest::selectAttributes";
  VerbosityClass stepVerbosity = selectionVerbosity();
  if (code == selNone && leftOut.empty()) return;
  currentClass = givenClass;
  const bool early = earlyBuild();
  if (training == nullptr) {
    std::cout << (early ? "Error in ClassifierTest::selectAttributes"
                        : "Error 2 in ClassifierTest::selectAttributes");
    end();
  }
  try {
    zap(selection);
    if (code == selNone) {
      // Every attribute but those left out.
      selection = new Container<int, list>(',');
      for (int i = 0; i < training->getListOfAttributes()->GetSize(); ++i)
        selection->list<int>::insertElement(i);
    } else {
      // The attributes of one value left out are not measured: their
      // measures would stop the run.  (Those without a cut point are.)
      std::vector<int> unmeasured;
      for (int position : leftOut)
        if (oneValued(training->getListOfAttributes()->getAttribute(position)))
          unmeasured.push_back(position);
      selection = training->select(currentClass, algorithm, code, stepVerbosity, lossFunction,
                                   parameters, selectionFile, splitParameters, &unmeasured);
    }
    if (selection != nullptr && !leftOut.empty()) {
      auto* kept = new Container<int, list>(',');
      for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
        if (std::find(leftOut.begin(), leftOut.end(), n->element) == leftOut.end())
          kept->list<int>::insertElement(n->element);
      zap(selection);
      selection = kept;
    }
    if (selection == nullptr) {
      if (early) {
        std::cout << "error in ClassifierTest::selectAttributes";
        end();
      }
      std::cout << "Error in ClassifierTest::selectAttributes";
      throw NullValue();
    }
    // The split goes on with the class column whatever the selection holds.
    addClassPosition(selection, givenClass);
    training->getListOfAttributes()->select(selection);
    if (codedSplit) {
      keepCodedSelection(algorithm);
    } else {
      keepSelection(training, trainingBorrowed);
    }
    if (test != nullptr) {
      test->getListOfAttributes()->select(selection);
      keepSelection(test, testBorrowed);
    }
    if (testCopy != nullptr) {
      testCopy->getListOfAttributes()->select(selection);
      bool owned = false;
      keepSelection(testCopy, owned);
    }
    // The class moves down by the unselected positions before it.
    std::vector<char> kept(static_cast<std::size_t>(givenClass > 0 ? givenClass : 0), 0);
    for (auto* n = selection->GetFirst(); n != nullptr; n = n->next)
      if (n->element >= 0 && n->element < givenClass) kept[static_cast<std::size_t>(n->element)] = 1;
    for (char k : kept)
      if (k == 0) --currentClass;
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage(kPlace);
  } catch (NullValue& e) {
    NullValue copy = e;
    copy.PrintMessage(kPlace);
  } catch (NonProb& e) {
    NonProb copy = e;
    copy.PrintMessage(kPlace);
  } catch (BadFormat& e) {
    BadFormat copy = e;
    copy.PrintMessage(std::string(kPlace));
  }
}

}  // namespace Ondrel
