// The training run of an imputation over every row's column codes, which
// learns from the sample's own rows without copying them.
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

bool ClassifierTest::runsCoded(AlgType algorithm, SelMode code) const {
  if (deferred == nullptr || sampleCodes == nullptr || earlyBuild() || buildsRecord()) return false;
  if (!verbosity.completeSample || verbosity.attributeDescription || verbosity.discretization ||
      verbosity.selectionScores || verbosity.structure || verbosity.parameters ||
      verbosity.individualResults)
    return false;
  if ((algorithm != algNaiveBayes && algorithm != algC45) ||
      (code != selOneByOneMDL && code != selOneByOneBayes))
    return false;
  if (!detail::countingFromCodes()) return false;
  ListOfAttributes* schema = deferred->getListOfAttributes();
  Sample<float>* rows = deferred->getSample();
  if (schema == nullptr || rows == nullptr) return false;
  const int width = schema->GetSize();
  if (givenClass < 0 || givenClass >= width) return false;
  if (sampleCodes->rows() != rows->GetSize() || sampleCodes->width() != width ||
      !sampleCodes->allHeld())
    return false;
  for (int c = 0; c < width; c++) {
    const Attribute* a = schema->getAttribute(c);
    const distanceType kind = a->GetTipoDistancia();
    const int values = a->GetTotalModalidades();
    // An attribute of one value is left out under continuous imputation.
    const int fewest = continuousImputation ? 1 : 2;
    if ((kind != categorical && kind != ordinal) || values < fewest || values > 255) return false;
  }
  // Some row must hold the class: an empty training part goes the plain way
  // to its message.
  const int missing = schema->getTotalModalidades(givenClass);
  const std::uint8_t* classCodes = sampleCodes->column(givenClass);
  for (int r = 0; r < sampleCodes->rows(); r++)
    if (classCodes[r] != missing) return true;
  return false;
}

void ClassifierTest::codedTraining(AlgType algorithm, DiscMode discretization, SelMode code,
                                   Container<float, list>* selectionParameters,
                                   const std::string& selectionFile, int flag) {
  MLSample<float>* whole = deferred;
  const ColumnCodes* codes = sampleCodes;
  ListOfAttributes* schema = whole->getListOfAttributes();
  const int missing = schema->getTotalModalidades(givenClass);
  const std::uint8_t* classCodes = codes->column(givenClass);
  // The training part: the sample's rows that hold the class, borrowed,
  // with the copies of all the sample's rows for the filter's counts.  No
  // step of this run changes a row.  (Nothing to discretise: every
  // attribute is categorical or ordinal.)  Until the selection is copied it
  // reads the sample's own schema, whose only change, the selection marks,
  // is undone then.
  auto* rows = new Sample<float>();
  int r = 0;
  for (auto* n = whole->getSample()->GetFirst(); n != nullptr; n = n->next, r++)
    if (classCodes[r] != missing) rows->adopt(n->element);
  sampleMarks.clear();
  for (auto* a = schema->GetFirst(); a != nullptr; a = a->next)
    sampleMarks.push_back(a->element->isSelected() ? 1 : 0);
  training = new MLSample<float>(whole->getFileName(), whole->getPositionsFileName(), rows,
                                 whole->getVerbosity(), schema);
  trainingBorrowed = true;
  schemaShared = true;
  training->leaveCodesOfSuperset(codes, givenClass);

  try {
    currentClass = givenClass;
    leftOut.clear();
    leaveOutOneValued(schema);
    zap(splitParameters);
    splitParameters = copyOf(algorithmParameters);
    codedSplit = true;
    codedFlag = flag;
    flatColumn.reset();
    selectAttributes(code, algorithm, selectionParameters, selectionFile);
    codedSplit = false;
    if (flatColumn != nullptr) {
      zap(completedColumn);
      completedColumn = flatColumn.release();
      zap(splitParameters);
      return;
    }
    std::unique_ptr<Classifier> classifier(getClassifier(algorithm, discretization, nullptr));
    // The completion: the stored class where present, else the decision on
    // the row's selected columns without the class, row by row as the test
    // copy would be completed.
    zap(completedColumn);
    auto column = std::make_unique<Container<float, list>>(',');
    std::vector<int> others;
    for (int c : codedColumns)
      if (c != givenClass) others.push_back(c);
    Attribute* classAttribute = classifier->getClassAttribute();
    for (auto* n = whole->getSample()->GetFirst(); n != nullptr; n = n->next) {
      const Row<float>& stored = *n->element;
      const float x = static_cast<float>(truncateCode(stored[givenClass]));
      if (!classAttribute->isMissing(x)) {
        column->list<float>::insertElement(x);
        continue;
      }
      std::vector<float> values;
      values.reserve(others.size());
      for (int c : others) values.push_back(stored[c]);
      Row<float> row(std::move(values), stored.GetSeparator());
      column->list<float>::insertElement(static_cast<float>(classifier->getDecision(&row, flag)));
    }
    completedColumn = column.release();
    classifier.reset();
    zap(splitParameters);
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("ClassifierTest::Holdout");
  }
}

std::unique_ptr<Container<float, list>> ClassifierTest::flatNaiveBayesColumn(int present,
                                                                             int flag) {
  ListOfAttributes* schema = training->getListOfAttributes();
  if (schema == nullptr || present < 0) return nullptr;
  const ColumnCodes view(*sampleCodes, codedColumns, ColumnCodes::ColumnsOf{});
  std::unique_ptr<NaiveBayesFolds> flat = NaiveBayesFolds::make(
      view, schema, present, splitParameters, verbosity, lossFunction, true, &codedColumns);
  if (flat == nullptr) return nullptr;
  // The rows to decide: those whose stored class is missing, which are the
  // rows whose class code is the missing one.
  Attribute* classAttribute = schema->getAttribute(givenClass);
  const int classCount = classAttribute->GetTotalModalidades();
  const std::uint8_t* classCodes = sampleCodes->column(givenClass);
  Sample<float>* rows = deferred->getSample();
  std::vector<int> positions;
  int r = 0;
  for (auto* n = rows->GetFirst(); n != nullptr; n = n->next, r++) {
    const float x = static_cast<float>(truncateCode((*n->element)[givenClass]));
    const bool missing = classAttribute->isMissing(x);
    if (missing != (classCodes[r] == classCount)) return nullptr;
    if (missing) positions.push_back(r);
  }
  std::vector<double> scores;
  if (!flat->restScores(positions, &scores)) return nullptr;
  auto column = std::make_unique<Container<float, list>>(',');
  std::size_t next = 0;
  for (auto* n = rows->GetFirst(); n != nullptr; n = n->next) {
    const float x = static_cast<float>(truncateCode((*n->element)[givenClass]));
    if (!classAttribute->isMissing(x)) {
      column->list<float>::insertElement(x);
      continue;
    }
    const double* rowScores = scores.data() + next++ * static_cast<std::size_t>(classCount);
    column->list<float>::insertElement(static_cast<float>(flat->decide(rowScores, flag)));
  }
  return column;
}

void ClassifierTest::keepCodedSelection(AlgType algorithm) {
  ListOfAttributes* schema = training->getListOfAttributes();
  std::unique_ptr<Container<int, list>> chosen(schema->getSelection());
  std::vector<int>& columns = codedColumns;
  columns.clear();
  int present = -1;
  for (auto* n = chosen->GetFirst(); n != nullptr; n = n->next) {
    if (n->element == givenClass) present = static_cast<int>(columns.size());
    columns.push_back(n->element);
  }
  // A learner that reads rows (the decision tree writes them to its work
  // files) gets the copies of the selected columns of its rows, as in the
  // plain run.
  MLSample<float>* part = nullptr;
  if (algorithm != algNaiveBayes) {
    part = training->copySelection();
  } else {
    if (chosen->GetSize() == 0) {
      std::cout << "Error in MLSample:: copySelection, 0 attributes selected";
      end();
    }
    // Decided on flat counts when it can be, the learner needs no sample.
    flatColumn = flatNaiveBayesColumn(present, codedFlag);
  }
  if (algorithm == algNaiveBayes && flatColumn == nullptr) {
    part = new MLSample<float>(training->getFileName(), training->getPositionsFileName(),
                               new Sample<float>(), training->getVerbosity(), schema->select());
    part->standInCodes(
        std::make_unique<ColumnCodes>(*sampleCodes, columns, ColumnCodes::ColumnsOf{}), present);
  }
  // The sample's schema gets its marks back and stays with the sample.
  std::size_t i = 0;
  for (auto* a = schema->GetFirst(); a != nullptr && i < sampleMarks.size(); a = a->next, ++i) {
    if (sampleMarks[i] != 0) {
      a->element->select();
    } else {
      a->element->removeSelection();
    }
  }
  freePart(training, trainingBorrowed);
  schemaShared = false;
  training = part;
}

}  // namespace Ondrel
