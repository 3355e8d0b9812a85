#include "programs/pravik-early/pravik.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/ordered_schema.h"
#include "data/sample.h"
#include "data/schema.h"
#include "experiments/classifier_test.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/open_line.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "models/classifier.h"
#include "models/tree/c45.h"

namespace Ondrel {

Pravik::Pravik(int argc, char** argv) {
  reader = std::make_unique<InputTUI>(argc, argv, "pravik-early");
  const VerbosityClass& verbosity = reader->verbosity;
  // Only the four protocols evaluate anything; any other code would report
  // accuracies of 0 that no test measured.
  if (reader->testMode < testLeaveOneOut || reader->testMode > testTraining) {
    std::cout << "Error in Pravik::Pravik, test mode " << reader->testMode
              << " does not exist: it must be 0 (leave one out), 1 (cross-validation), "
                 "2 (hold-out) or 3 (training)";
    end();
  }
  const std::string& listFile = reader->dataFileName;
  const std::string directory = GetFilePath(listFile);
  // A missing or empty list file ends the run here.
  GetTotalLines(listFile);
  std::ifstream names;
  OpenInput(listFile, &names);
  if (verbosity.configuration) std::cout << "\n";

  // Every name of the file is run, whatever the lines it stands on: the
  // names are the words of its lines, split at blanks and tabs (and the
  // vertical tab and form feed).  No file name holds a NUL byte: a word
  // with one is refused, with its line, before any file is run.
  std::vector<std::string> listed;
  int line = 0;
  scanLines(&names, [&listed, &line, &listFile](const char* begin, const char* end) {
    ++line;
    const char* word = begin;
    for (const char* p = begin; p <= end; ++p) {
      if (p != end && *p != ' ' && *p != '\t' && *p != '\v' && *p != '\f') continue;
      if (p != word) {
        listed.emplace_back(word, p);
        if (listed.back().find('\0') != std::string::npos) {
          std::cout << "Error in Pravik::Pravik, the list file " << listFile << ", line " << line
                    << ": \"" << listed.back()
                    << "\" holds a NUL byte, which no file name may hold";
          Ondrel::end();
        }
      }
      word = p + 1;
    }
    return true;
  });
  names.close();
  if (C45::growsTrees(reader->algorithmCode)) refuseWorkFileInputs(listFile, directory, listed);
  std::vector<float> accuracies;
  std::vector<float> variances;
  for (const std::string& each : listed) {
    FileResults file = runFile(directory, each);
    accuracies.push_back(file.accuracy);
    variances.push_back(file.variance);
  }
  if (accuracies.empty()) {
    std::cout << "Error in Pravik::Pravik, the list file " << listFile << " names no data file";
    end();
  }
  const int files = static_cast<int>(accuracies.size());
  const float meanAccuracy = GetMean(accuracies.data(), files);
  const float meanVariance = GetMean(variances.data(), files);
  if (verbosity.accuracies)
    std::cout << "\n\nTotal prueba medio: " << meanAccuracy << "+-" << meanVariance << "\n";
}

void Pravik::refuseWorkFileInputs(const std::string& listFile, const std::string& directory,
                                  const std::vector<std::string>& listed) {
  // The trees of a data file that is there (one that is not, or whose name
  // has no extension, stops the run in its turn, before any tree) write
  // their work files, and no file that the run reads may be one of them.
  std::vector<std::string> dataFiles;
  std::vector<C45::RunInput> inputs{{listFile, "the list file"}};
  for (const std::string& name : listed) {
    const std::string dataFile = dataFileOf(directory, name);
    if (RemoveDir(dataFile).find('.') == std::string::npos) {
      inputs.push_back({dataFile, "the data file"});
      continue;
    }
    if (existFile(dataFile)) dataFiles.push_back(dataFile);
    for (C45::RunInput& input :
         C45::dataSetInputs(dataFile, reader->testMode == testHoldout, reader->lossFunction))
      inputs.push_back(std::move(input));
  }
  if (reader->selectionCode == selFromFile)
    inputs.push_back({reader->selectionFile.fileName, "the selection file"});
  C45::refuseInputsNamedLikeWorkFiles("Pravik::Pravik", dataFiles, inputs, listed.size() > 1);
  // Nor may a work file be one that a tree could not put in place.
  C45::refuseUnwritableWorkFiles("Pravik::Pravik", dataFiles, listed.size() > 1);
}

std::string Pravik::dataFileOf(const std::string& directory, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : directory + name;
}

Pravik::FileResults Pravik::runFile(const std::string& directory, const std::string& name) {
  const VerbosityClass& verbosity = reader->verbosity;
  const TestMode mode = static_cast<TestMode>(reader->testMode);
  const std::string dataFile = dataFileOf(directory, name);
  if (verbosity.configuration) std::cout << name << "\n";

  requireDataFile(dataFile);
  requireExtension(dataFile);
  std::string testFile;
  if (mode == testHoldout) testFile = ChangeExtension(dataFile, "test");
  std::unique_ptr<ListOfAttributes> schema;
  if (existFile(ChangeExtension(dataFile, "pos"))) {
    schema.reset(new ListOfOrderedAttributes(dataFile, verbosity.attributeDescription, 1));
  } else {
    schema.reset(new ListOfAttributes(dataFile, verbosity.attributeDescription, 1));
  }
  const int attributes = schema->GetSize();
  const int classPosition = reader->classPosition;
  // -c counts the attributes from 1.  (A schema without attributes is
  // reported below.)
  if (classPosition >= attributes && attributes > 0) {
    std::cout << "Error in selected class " << classPosition + 1 << " (-c=" << classPosition + 1
              << "), out of range: " << dataFile << " has " << attributes
              << " attributes, numbered from 1 to " << attributes;
    end();
  }
  reader->refuseUncutAttributes(schema.get(), classPosition >= 0 ? classPosition : -1, dataFile);
  std::unique_ptr<MLSample<float>> sample(new MLSample<float>(dataFile, verbosity, nullptr));
  std::unique_ptr<MLSample<float>> testSample;
  if (mode == testHoldout) testSample.reset(new MLSample<float>(testFile, verbosity, nullptr));

  // -1 runs every attribute as the class, -2 every one but the last.
  std::vector<float> accuracies;
  std::vector<float> variances;
  int run = 0;
  for (int i = 0; i < attributes; ++i) {
    const bool isClass =
        classPosition == -1 || classPosition == i || (classPosition == -2 && i < attributes - 1);
    if (!isClass) continue;
    ++run;
    const int k = classPosition < 0 ? i : classPosition;
    // A continuous class has no values to count the loss file by.
    ClassifierTest::refuseContinuousClass(schema.get(), k);
    std::unique_ptr<LossFunction> loss(new LossFunction(
        reader->lossFunction, schema->getAttribute(k)->GetTotalModalidades(), dataFile));
    std::unique_ptr<ClassifierTest> test;
    if (mode == testHoldout) {
      test.reset(new ClassifierTest(nullptr, sample.get(), testSample.get(), mode, reader->folds,
                                    verbosity, k, loss.get()));
    } else {
      test.reset(new ClassifierTest(sample.get(), nullptr, nullptr, mode, reader->folds, verbosity,
                                    k, loss.get()));
    }
    std::unique_ptr<ClassificationResults> record(test->getAveragedAccuracy(
        static_cast<AlgType>(reader->algorithmCode),
        static_cast<DiscMode>(reader->discretizationCode), reader->algorithmParameters,
        reader->discretizationParameters, static_cast<SelMode>(reader->selectionCode),
        reader->selectionParameters, reader->selectionFile.fileName, 0));
    // The early protocols always give a record; an empty one stands in
    // should one not.
    if (!record) record.reset(new ClassificationResults());
    accuracies.push_back(record->accuracy);
    variances.push_back(record->deviation);
    if (verbosity.accuracies) {
      std::cout << record->accuracy;
      if (loss->getDoubtThreshold() > 0) std::cout << "\t" << record->doubts;
      std::cout << "\n";
    }
    if (verbosity.selectedAttributes && test->getSelection() != nullptr)
      std::cout << *test->getSelection() << "\n";
    releaseHeldOutput();
  }
  // The means of a file need a class attribute.
  if (run == 0) {
    if (attributes == 0) {
      std::cout << "Error in Pravik::Pravik, the metadata file " << ChangeExtension(dataFile, "mas")
                << " declares no attribute, so there is no class to test";
    } else {
      std::cout << "Error in Pravik::Pravik, without -c every attribute but the last is a class "
                   "and "
                << dataFile << " has only one attribute, so there is no class to test";
    }
    end();
  }
  // The means over the class attributes (which losses near the largest
  // real can take beyond what a running sum holds).
  FileResults results;
  results.accuracy = GetMean(accuracies.data(), run);
  results.variance = GetMean(variances.data(), run);
  return results;
}

}  // namespace Ondrel
