#include "programs/pravik/pravik.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/ordered_schema.h"
#include "data/schema.h"
#include "experiments/classifier_test.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/open_line.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "models/tree/c45.h"

namespace Ondrel {

namespace {

// What -c may ask for, as the reader keeps it.
constexpr int kLastAttribute = -2;
constexpr int kEveryAttribute = -1;
constexpr int kAllButTheLast = -3;

// Whether the attribute at position i is a class attribute of the run, for
// a resolved class position and a schema of `attributes` attributes.
bool isClassOfRun(int i, int classPosition, int attributes) {
  return classPosition == kEveryAttribute || classPosition == i ||
         (classPosition == kAllButTheLast && i < attributes - 1);
}

// The files the run reads, in the order it reads them: the data file and
// its side files, and the selection file.
std::vector<C45::RunInput> inputsOf(const InputTUI& in) {
  std::vector<C45::RunInput> inputs =
      C45::dataSetInputs(in.dataFileName, in.testMode == testHoldout, in.lossFunction);
  if (in.selectionCode == selFromFile)
    inputs.push_back({in.selectionFile.fileName, "the selection file"});
  return inputs;
}

}  // namespace

Pravik::Pravik(int argc, char** argv) {
  input = std::make_unique<InputTUI>(argc, argv, "Pravik");
  InputTUI& in = *input;
  const VerbosityClass& v = in.verbosity;

  // Only the four protocols evaluate anything; any other code would run no
  // test and leave no result to report.
  if (in.testMode < testLeaveOneOut || in.testMode > testTraining) {
    std::cout << "Error in Pravik::Pravik, test mode " << in.testMode
              << " does not exist: it must be 0 (leave one out), 1 (cross-validation), "
                 "2 (hold-out) or 3 (training)";
    end();
  }

  const std::string& dataFile = in.dataFileName;
  if (v.configuration) std::cout << "\n";
  requireExtension(dataFile);
  const std::string positionsFile = ChangeExtension(dataFile, "pos");
  std::string testFile;
  if (in.testMode == testHoldout) testFile = ChangeExtension(dataFile, "test");
  if (v.configuration) std::cout << dataFile << "\n";

  requireDataFile(dataFile);
  // A work file of the tree must not replace an input, and each must be
  // one that the tree can put in place.
  if (C45::growsTrees(in.algorithmCode)) {
    C45::refuseInputsNamedLikeWorkFiles("Pravik::Pravik", {dataFile}, inputsOf(in));
    C45::refuseUnwritableWorkFiles("Pravik::Pravik", {dataFile});
  }
  std::unique_ptr<ListOfAttributes> schema(
      existFile(positionsFile)
          ? new ListOfOrderedAttributes(dataFile, v.attributeDescription, 1)
          : new ListOfAttributes(dataFile, v.attributeDescription, 1));
  const int attributes = schema->GetTotalAttributes();
  const int classPosition = resolveClassPosition(attributes);
  in.refuseUncutAttributes(schema.get(), classPosition >= 0 ? classPosition : -1, dataFile);

  std::unique_ptr<MLSample<float>> sample(new MLSample<float>(dataFile, v, nullptr));
  std::unique_ptr<MLSample<float>> testSample;
  if (in.testMode == testHoldout) testSample.reset(new MLSample<float>(testFile, v, nullptr));

  if (v.completeSample) writeCompletedSample(sample.get());

  int classes = 0;
  for (int i = 0; i < attributes; ++i) {
    if (!isClassOfRun(i, classPosition, attributes)) continue;
    ++classes;
    runClass(classPosition < 0 ? i : classPosition, schema.get(), sample.get(),
             testSample.get());
  }

  if (v.accuracies) {
    // The mean of the class attributes' accuracies (which losses near the
    // largest real can take beyond what a running sum holds).
    totals.accuracy = GetMean(accuracies.data(), classes);
    totals.deviation = totals.deviation / static_cast<float>(classes);
  }
  if (v.euclideanDistance) totals.distance = totals.distance / static_cast<float>(classes);

  schema.reset();
  sample.reset();
  testSample.reset();

  if (v.accuracies) {
    std::cout << "\n\nTotal prueba medio: " << totals.accuracy << "+-" << totals.deviation
              << "\n";
  }
  if (v.euclideanDistance) std::cout << "\n\nTotal Euclidean distance: " << totals.distance << "\n";
}

int Pravik::resolveClassPosition(int attributes) {
  int position = input->classPosition;
  if (position == kLastAttribute) position = attributes - 1;
  // The means over the class attributes need at least one of them.
  if (attributes == 0) {
    std::cout << "Error in Pravik::Pravik, the metadata file "
              << ChangeExtension(input->dataFileName, "mas")
              << " declares no attribute, so there is no class to test";
    end();
  }
  // -c counts the attributes from 1.
  if (position >= attributes) {
    std::cout << "Error in selected class " << position + 1 << " (-c=" << position + 1
              << "), out of range: " << input->dataFileName << " has " << attributes
              << " attributes, numbered from 1 to " << attributes;
    end();
  }
  if (position == kAllButTheLast && attributes == 1) {
    std::cout << "Error in Pravik::Pravik, -c=-2 takes every attribute but the last as the class "
                 "and the data set has only one attribute, so there is no class to test";
    end();
  }
  return position;
}

void Pravik::writeCompletedSample(MLSample<float>* sample) {
  // The rows are written as stored (value codes, reals as read, missing
  // codes), so the file holds the sample as read; nothing is completed here.
  const std::string file = input->dataFileName + "Completed";
  std::ofstream out;
  OpenOutput(file, &out);
  if (sample->getSample() != nullptr) {
    for (auto* n = sample->getSample()->GetFirst(); n != nullptr; n = n->next)
      out << *n->element << "\n";
  }
  out.close();
  if (out.fail()) ErrorFile().PrintMessage(file.c_str());
}

void Pravik::runClass(int k, ListOfAttributes* schema, MLSample<float>* sample,
                      MLSample<float>* testSample) {
  InputTUI& in = *input;
  const VerbosityClass& v = in.verbosity;
  // The user's positions are followed by the class of this test only.
  const bool userList = in.selectionCode == selUserList;
  if (userList) in.selectionParameters->insertElement(static_cast<float>(k));

  // A continuous class has no values to count the loss file by.
  ClassifierTest::refuseContinuousClass(schema, k);
  std::unique_ptr<LossFunction> loss(
      new LossFunction(in.lossFunction, schema->getTotalModalidades(k), in.dataFileName));
  const TestMode mode = static_cast<TestMode>(in.testMode);
  std::unique_ptr<ClassifierTest> test(
      mode == testHoldout
          ? new ClassifierTest(nullptr, sample, testSample, mode, in.folds, v, k, loss.get())
          : new ClassifierTest(sample, nullptr, nullptr, mode, in.folds, v, k, loss.get()));
  std::unique_ptr<ClassificationResults> record(test->getAveragedAccuracy(
      static_cast<AlgType>(in.algorithmCode), static_cast<DiscMode>(in.discretizationCode),
      in.algorithmParameters, in.discretizationParameters,
      static_cast<SelMode>(in.selectionCode), in.selectionParameters,
      in.selectionFile.fileName, in.decision));

  // Every protocol returns a record when a, t or e is on.
  if (v.accuracies && record != nullptr) {
    accuracies.push_back(record->accuracy);
    totals.deviation += record->deviation;
    std::cout << "\n" << record->accuracy;
    // The accuracy line is left open for what follows it.
    leaveLineOpen();
  }
  if (v.euclideanDistance && record != nullptr) totals.distance += record->distance;
  if (loss->doubtThreshold > 0 && record != nullptr) std::cout << "\t" << record->doubts << "\n";
  if (v.trueValueTable && record != nullptr && record->decisionCounts != nullptr)
    std::cout << *record->decisionCounts << "\n";
  if (v.selectedAttributes && test->getSelection() != nullptr)
    std::cout << *test->getSelection() << "\n";

  releaseHeldOutput();
  test.reset();
  loss.reset();
  if (userList) in.selectionParameters->Pop();
}

}  // namespace Ondrel
