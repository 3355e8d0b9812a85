#include "programs/brisel/brisel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "data/codes.h"
#include "data/column_codes.h"
#include "data/schema.h"
#include "data/verbosity.h"
#include "experiments/classifier_test.h"
#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "models/classifier.h"
#include "models/tree/c45.h"

namespace Ondrel {

namespace {

// What a method number chooses.
struct Method {
  SelMode selection;
  std::vector<float> selectionParameters;
  AlgType algorithm;
  std::vector<float> algorithmParameters;
  const char* line;  // written at the start of the run
};

// Naive Bayes reads its parameters as junction-tree inference (first 0) and
// maximum likelihood (second 0); the selections read the Bayes type and the
// prior weight of their score; the decision tree reads none.
const Method kMethods[] = {
    {selOneByOneMDL, {0, 0}, algNaiveBayes, {0, 0, 1, 1},
     "\nAlgorithm NB1 with MDL_GA will be used for missing data imputation"},
    {selOneByOneBayes, {1, 1}, algNaiveBayes, {0, 0, 1, 1},
     "\nAlgorithm NB1 with Bayes_GA will be used for missing data imputation"},
    {selOneByOneMDL, {0, 0}, algC45, {4},
     "\nAlgorithm C4.5 with MDL_GA will be used for missing data imputation"},
    {selOneByOneBayes, {1, 1}, algC45, {4},
     "\nAlgorithm C4.5 with Bayes_GA will be used for missing data imputation"},
};

Container<float, list>* listOf(const std::vector<float>& values) {
  auto* result = new Container<float, list>(',');
  for (float v : values) result->list<float>::insertElement(v);
  return result;
}

// The longest name a directory entry may have.
constexpr std::size_t kLongestEntry = NAME_MAX;

// A new empty file beside the named one (same directory), created so that
// no other file is taken over, with the permissions a newly created file
// gets.  Its name goes to *path; -1 when it cannot be created.
int createBeside(const std::string& name, std::string* path) {
  std::string::size_type slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string pattern = base.size() + 7 <= kLongestEntry ? name + ".XXXXXX"
                                                         : directory + ".completed.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666) & ~mask);
  *path = buffer.data();
  return fd;
}

[[noreturn]] void cannotWrite(const std::string& name) { ErrorFile().PrintMessage(name.c_str()); }

}  // namespace

void Brisel::progress(const std::string& line) {
  // What the steps wrote since the last line belongs to a run that goes on.
  releaseHeldOutput();
  std::cout << line << std::flush;
  // The line stays open for the next one, which begins with a line feed; a
  // failure message after it starts on a line of its own.
  leaveLineOpen();
}

long Brisel::readMethod(const char* text) {
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return 0;
  return value;
}

std::string Brisel::formatValue(float value) {
  // Value codes: whole numbers, written as the default format writes them.
  if (std::fabs(value) < 1e6f && value == static_cast<float>(static_cast<int>(value)) &&
      !(value == 0 && std::signbit(value)))
    return std::to_string(static_cast<int>(value));
  char text[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

void Brisel::checkWritable(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  if (name.size() - (slash == std::string::npos ? 0 : slash + 1) > kLongestEntry) cannotWrite(name);
  struct stat status;
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) cannotWrite(name);
  std::string probe;
  int fd = createBeside(name, &probe);
  if (fd < 0) cannotWrite(name);
  close(fd);
  unlink(probe.c_str());
}

void Brisel::writeCompleted(const std::string& name, Sample<float>* rows) {
  std::string temporary;
  int fd = createBeside(name, &temporary);
  if (fd < 0) cannotWrite(name);
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    close(fd);
    unlink(temporary.c_str());
    cannotWrite(name);
  }
  bool written = true;
  std::string line;
  for (auto* n = rows == nullptr ? nullptr : rows->GetFirst(); n != nullptr && written;
       n = n->next) {
    line.clear();
    const Row<float>& row = *n->element;
    for (int i = 0; i < row.GetSize(); ++i) {
      if (i > 0) line += ',';
      line += formatValue(row[i]);
    }
    line += '\n';
    written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  }
  // The rows are joined by line feeds and the file ends with one; a file
  // without rows holds that one line feed.
  if (written && (rows == nullptr || rows->GetFirst() == nullptr))
    written = std::fputc('\n', out) != EOF;
  written = std::fflush(out) == 0 && written;
  written = fsync(fileno(out)) == 0 && written;
  written = std::fclose(out) == 0 && written;
  if (!written || std::rename(temporary.c_str(), name.c_str()) != 0) {
    unlink(temporary.c_str());
    cannotWrite(name);
  }
}

void Brisel::checkPresentValues(MLSample<float>* sample) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  const int attributes = schema->GetSize();
  std::vector<char> present(static_cast<std::size_t>(attributes), 0);
  int unseen = attributes;
  for (auto* n = sample->getSample() == nullptr ? nullptr : sample->getSample()->GetFirst();
       n != nullptr && unseen > 0; n = n->next)
    for (int i = 0; i < attributes; ++i)
      if (!present[static_cast<std::size_t>(i)] &&
          !schema->getAttribute(i)->isMissing((*n->element)[i])) {
        present[static_cast<std::size_t>(i)] = 1;
        --unseen;
      }
  for (int i = 0; i < attributes; ++i) {
    // An attribute declared with one value can take only that value: it is
    // completed with it even where no row holds it.
    const Attribute* attribute = schema->getAttribute(i);
    if (!attribute->isContinuous() && attribute->GetTotalModalidades() == 1) continue;
    if (!present[static_cast<std::size_t>(i)]) {
      std::cout << "\nError in Brisel::Brisel, attribute " << i + 1 << " ("
                << schema->getAttribute(i)->name()
                << ") has no present value, so its missing values cannot be imputed";
      end();
    }
  }
}

void Brisel::error(char** argv, int status) {
  const char* program = argv != nullptr && argv[0] != nullptr ? argv[0] : "brisel";
  std::cerr << "Error: you have to especify the following information:" << std::endl;
  std::cerr << program << " <source file> "
            << " <missing imputation method (1: NB1 with MDL_GA; 2: NB1 with Bayes_GA; 3: C4.5 "
               "with MDL_GA; 4: C4.5 with Bayes_GA)>"
            << std::endl;
  std::cout << "\nThe source file must be a text file (of any extension, with its metadata "
               "file of the same name and extension \".mas\" beside it) and rows "
               "representing  instances. Values for each instance must be separated by either "
               "a blank character or a comma. Missing values must be represented by a question "
               "mark (?)";
  if (status != 0) end();
  std::cout << "\n";
  std::cout.flush();
  std::exit(0);
}

Brisel::Brisel(int argc, char** argv) {
  // Only the usage asked for by giving no argument at all is no failure.
  if (argc != 3) error(argv, argc <= 1 ? 0 : kFailureStatus);
  const std::string source = argv[1];
  long number = readMethod(argv[2]);
  if (number < 1 || number > 4) error(argv, kFailureStatus);
  const Method& method = kMethods[number - 1];

  std::unique_ptr<Container<float, list>> selectionParameters(listOf(method.selectionParameters));
  std::unique_ptr<Container<float, list>> algorithmParameters(listOf(method.algorithmParameters));
  std::unique_ptr<Container<float, list>> discretizationParameters(new Container<float, list>(','));
  progress(method.line);

  // A data file that is not there is reported first; then a place where the
  // completed-sample file, written only at the end, cannot be written,
  // before anything is read.
  requireDataFile(source);
  // Then, for the decision tree, a work file that would replace an input
  // or that could not be put in place.
  if (method.algorithm == algC45) {
    C45::refuseInputsNamedLikeWorkFiles("Brisel::Brisel", {source},
                                        C45::dataSetInputs(source, false, false));
    C45::refuseUnwritableWorkFiles("Brisel::Brisel", {source});
  }
  const std::string completedName = source + "Completed";
  checkWritable(completedName);

  VerbosityClass verbosity;
  verbosity.completeSample = true;
  requireExtension(source);
  std::unique_ptr<ListOfAttributes> schema(
      new ListOfAttributes(source, verbosity.attributeDescription, 1));
  std::unique_ptr<MLSample<float>> sample(new MLSample<float>(source, verbosity, nullptr));
  checkPresentValues(sample.get());
  std::unique_ptr<CompleteMissing> completion(new CompleteMissing(sample->getSample()));
  // The value codes of the whole sample, made once: the tests read them
  // instead of copying the sample for every attribute.  (Null when an
  // attribute is continuous or a code does not fit a byte.)
  std::unique_ptr<ColumnCodes> codes =
      sample->getSample() == nullptr
          ? nullptr
          : ColumnCodes::ofPlainRows(*sample->getSample(), *sample->getListOfAttributes());
  if (codes != nullptr) codes->makeCodeMasks();

  const int attributes = schema->GetSize();
  for (int i = 0; i < attributes; ++i) {
    std::unique_ptr<LossFunction> loss(
        new LossFunction(false, schema->getTotalModalidades(i), source));
    std::unique_ptr<ClassifierTest> test(
        new ClassifierTest(sample.get(), verbosity, i, loss.get(), codes.get()));
    test->setContinuousImputation(true);
    std::unique_ptr<ClassificationResults> results(test->getAveragedAccuracy(
        method.algorithm, discMDL, algorithmParameters.get(), discretizationParameters.get(),
        method.selection, selectionParameters.get(), "", 1));
    results.reset();
    completion->completeAttribute(i, test->getCompletedColumn());
    test.reset();
    loss.reset();
    progress("\nMissing data for attribute " + std::to_string(i + 1) + " has been imputed");
  }

  schema.reset();
  codes.reset();
  sample.reset();
  writeCompleted(completedName, completion->getSample());
  completion.reset();
  releaseHeldOutput();
  std::cout << "\nResults have been saved in file " << completedName << "\n";
}

}  // namespace Ondrel
