// The training test given column copies of its sample (the imputation
// program's tests) against the plain training test on random small data
// sets: the same completed column, the same selection and the same calls of
// rand (and the decision tree's work files), attribute by attribute,
// whether the run goes coded or falls back to the copies (continuous
// columns, a class never present, a switch that writes), with or without an
// attribute of one value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/column_codes.h"
#include "data/files.h"
#include "experiments/classifier_test.h"
#include "experiments/experiment_fixture.h"
#include "support/child.h"

namespace {

using Ondrel::ClassifierTest;
using Ondrel::ColumnCodes;
using Ondrel::Container;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using OndrelTest::codedAttribute;
using OndrelTest::continuousAttribute;
using OndrelTest::letters;
using OndrelTest::sampleOf;
using OndrelTest::valuesOf;

struct Shape {
  const char* what;
  int rows;
  int attributes;
  int missingPercent;
  bool continuousColumn;
  bool deadColumn;  // an attribute that is missing in every row
  bool oneValuedColumn = false;  // the third attribute has a single value
};

// Attributes of 2 to 4 values that follow one hidden group per row with
// some noise, so that the filters keep some of them and drop others.
std::unique_ptr<MLSample<float>> randomSample(const Shape& shape, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Ondrel::Attribute> attributes;
  std::vector<int> values;
  for (int a = 0; a < shape.attributes; ++a) {
    if (shape.continuousColumn && a == 1) {
      attributes.push_back(continuousAttribute("x" + std::to_string(a)));
      values.push_back(0);
      continue;
    }
    values.push_back(2 + static_cast<int>(random() % 3));
    if (shape.oneValuedColumn && a == 2) values.back() = 1;
    attributes.push_back(codedAttribute("a" + std::to_string(a), values.back()));
  }
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < shape.rows; ++r) {
    const int group = static_cast<int>(random() % 4);
    std::vector<float> row;
    for (int a = 0; a < shape.attributes; ++a) {
      const bool missing = static_cast<int>(random() % 100) < shape.missingPercent ||
                           (shape.deadColumn && a == shape.attributes - 1);
      if (values[static_cast<std::size_t>(a)] == 0) {
        row.push_back(missing ? Ondrel::kMissingReal : group + (random() % 100) / 50.0f);
        continue;
      }
      const int n = values[static_cast<std::size_t>(a)];
      const int v = random() % 10 < 7 ? (group + a) % n : static_cast<int>(random() % n);
      row.push_back(missing ? static_cast<float>(n) : static_cast<float>(v));
    }
    rows.push_back(row);
  }
  auto* schema = new Ondrel::ListOfAttributes();
  for (Ondrel::Attribute& a : attributes) schema->insertElement(&a);
  return std::unique_ptr<MLSample<float>>(sampleOf(schema, rows));
}

std::unique_ptr<Container<float, Ondrel::list>> floats(const std::vector<float>& values) {
  auto l = std::make_unique<Container<float, Ondrel::list>>(',');
  for (float v : values) l->Ondrel::list<float>::insertElement(v);
  return l;
}

struct Run {
  std::vector<float> completed;
  std::vector<int> selection;
  int nextRandom = 0;               // the generator's next number after the run
  std::vector<std::string> files;  // the decision tree's work files
};

struct Method {
  Ondrel::AlgType algorithm;
  Ondrel::SelMode selection;
  std::vector<float> selectionParameters;
  std::vector<float> algorithmParameters;
};

// One attribute's test as the imputation program runs it, with or without
// the column copies.
Run runTest(MLSample<float>* sample, const ColumnCodes* codes, bool coded, int position,
            const Method& method, const std::string& switches) {
  LossFunction loss(false, sample->getListOfAttributes()->getTotalModalidades(position),
                    sample->getFileName());
  std::unique_ptr<ClassifierTest> test(
      coded ? new ClassifierTest(sample, letters(switches), position, &loss, codes)
            : new ClassifierTest(sample, nullptr, nullptr, Ondrel::testTraining, 0,
                                 letters(switches), position, &loss));
  test->setContinuousImputation(true);
  auto algorithmParameters = floats(method.algorithmParameters);
  auto selectionParameters = floats(method.selectionParameters);
  auto discretizationParameters = floats({});
  delete test->getAveragedAccuracy(method.algorithm, Ondrel::discMDL, algorithmParameters.get(),
                                   discretizationParameters.get(), method.selection,
                                   selectionParameters.get(), "", 1);
  Run run;
  run.completed = valuesOf(test->getCompletedColumn());
  run.selection = OndrelTest::valuesOf(test->getSelection());
  run.nextRandom = std::rand();
  if (method.algorithm == Ondrel::algC45) {
    const std::string base = sample->getFileName().substr(0, sample->getFileName().size() - 4);
    for (const char* extension : {".ttt", ".name", ".name.tree", ".name.unpruned"}) {
      run.files.push_back(OndrelTest::readAll(base + extension));
      std::remove((base + extension).c_str());
    }
  }
  return run;
}

const Method kNaiveBayesMDL{Ondrel::algNaiveBayes, Ondrel::selOneByOneMDL, {0, 0}, {0, 0, 1, 1}};
const Method kNaiveBayesBayes{Ondrel::algNaiveBayes, Ondrel::selOneByOneBayes, {1, 1}, {0, 0, 1, 1}};
const Method kTreeMDL{Ondrel::algC45, Ondrel::selOneByOneMDL, {0, 0}, {4}};
const Method kTreeBayes{Ondrel::algC45, Ondrel::selOneByOneBayes, {1, 1}, {4}};

// The decision tree leaves its work files beside the data file, named here.
void expectSameRuns(const Shape& shape, const Method& method, const std::string& switches,
                    unsigned seeds, const std::string& dataFile = "d.all") {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::unique_ptr<MLSample<float>> sample = randomSample(shape, seed);
    sample->fileName = dataFile;
    std::unique_ptr<ColumnCodes> codes =
        ColumnCodes::ofPlainRows(*sample->getSample(), *sample->getListOfAttributes());
    if (!shape.continuousColumn) {
      ASSERT_NE(codes, nullptr) << shape.what;
      // The counts read the bytes for odd seeds, the bit masks for even
      // ones.
      if (seed % 2 == 0) codes->makeCodeMasks();
    }
    for (int position = 0; position < shape.attributes; ++position) {
      const Run plain = runTest(sample.get(), codes.get(), false, position, method, switches);
      const Run coded = runTest(sample.get(), codes.get(), true, position, method, switches);
      const std::string where = std::string(shape.what) + ", seed " + std::to_string(seed) +
                                ", class " + std::to_string(position);
      EXPECT_EQ(coded.completed, plain.completed) << where;
      EXPECT_EQ(coded.selection, plain.selection) << where;
      EXPECT_EQ(coded.nextRandom, plain.nextRandom) << where;
      EXPECT_EQ(coded.files, plain.files) << where;
      ASSERT_EQ(plain.completed.size(), static_cast<std::size_t>(shape.rows)) << where;
      if (shape.oneValuedColumn && position == 2) {
        // No classifier: no tree, so no work file.
        EXPECT_EQ(plain.completed, std::vector<float>(static_cast<std::size_t>(shape.rows), 0.0f))
            << where;
        for (const std::string& file : plain.files) EXPECT_EQ(file, "") << where;
        continue;
      }
      for (const std::string& file : plain.files) EXPECT_NE(file, "") << where;
      if (shape.oneValuedColumn) {
        for (int c : plain.selection) EXPECT_NE(c, 2) << where;
      }
    }
  }
}

const Shape kShapes[] = {
    {"few rows, many missing", 12, 5, 30, false, false},
    {"some rows", 60, 7, 10, false, false},
    {"more rows than a count block", 300, 4, 5, false, false},
    {"a continuous column", 40, 5, 10, true, false},
    {"many attributes kept", 150, 12, 8, false, false},
    {"some columns never missing", 40, 6, 2, false, false},
    // Left out of every other class's classifier; as the class, completed
    // with its value.
    {"a column of one value", 40, 6, 10, false, false, true},
};

TEST(CodedImputation, NaiveBayesWithEitherFilterMatchesThePlainRun) {
  for (const Shape& shape : kShapes) {
    expectSameRuns(shape, kNaiveBayesMDL, "m", 4);
    expectSameRuns(shape, kNaiveBayesBayes, "m", 2);
  }
}

// The tree also writes the same work files.
TEST(CodedImputation, DecisionTreeMatchesThePlainRun) {
  OndrelTest::TempDir dir;
  for (const Shape& shape : kShapes) {
    expectSameRuns(shape, kTreeMDL, "m", 2, dir.file("d.all"));
    expectSameRuns(shape, kTreeBayes, "m", 1, dir.file("d.all"));
  }
}

// A run whose own conditions fail (a switch that writes, here the
// individual results) keeps to the copies.
TEST(CodedImputation, RunsThatCopyMatchThePlainRun) {
  const Shape& shape = kShapes[1];
  testing::internal::CaptureStdout();
  expectSameRuns(shape, kNaiveBayesMDL, "mi", 1);
  testing::internal::GetCapturedStdout();
}

// An attribute missing in every row: as the class, its training part is
// empty; as a candidate of the filter, no row holds it with the class.
// Either way the run ends with the message of the plain run.
TEST(CodedImputation, AttributeNeverPresentEndsAsThePlainRun) {
  const Shape shape{"an attribute never present", 30, 4, 10, false, true};
  std::unique_ptr<MLSample<float>> sample = randomSample(shape, 1);
  std::unique_ptr<ColumnCodes> codes =
      ColumnCodes::ofPlainRows(*sample->getSample(), *sample->getListOfAttributes());
  ASSERT_NE(codes, nullptr);
  for (int position : {0, shape.attributes - 1}) {
    auto run = [&](bool coded) {
      return OndrelTest::runInChild(
          [&] { runTest(sample.get(), codes.get(), coded, position, kNaiveBayesMDL, "m"); });
    };
    const OndrelTest::ChildResult plain = run(false);
    const OndrelTest::ChildResult coded = run(true);
    EXPECT_EQ(plain.status, 1) << position;
    EXPECT_NE(plain.out, "") << position;
    EXPECT_EQ(coded.out, plain.out) << position;
    EXPECT_EQ(coded.status, plain.status) << position;
  }
}

// A column of copies viewed in place is the column of the copies.
TEST(CodedImputation, ViewOfColumnsReadsTheCopiesInPlace) {
  std::unique_ptr<MLSample<float>> sample = randomSample(kShapes[1], 3);
  std::unique_ptr<ColumnCodes> codes =
      ColumnCodes::ofPlainRows(*sample->getSample(), *sample->getListOfAttributes());
  ASSERT_NE(codes, nullptr);
  ColumnCodes view(*codes, {4, 0, 2}, ColumnCodes::ColumnsOf{});
  ASSERT_EQ(view.width(), 3);
  ASSERT_EQ(view.rows(), codes->rows());
  EXPECT_EQ(view.column(0), codes->column(4));
  EXPECT_EQ(view.column(1), codes->column(0));
  EXPECT_EQ(view.largest(2), codes->largest(2));
  EXPECT_TRUE(view.allHeld());
}

// The bit masks of the codes, read in place by a view: the rows that hold
// a pair of codes are the bits both masks set.
TEST(CodedImputation, CodeMasksCountThePairsOfCodes) {
  std::unique_ptr<MLSample<float>> sample = randomSample(kShapes[2], 5);
  std::unique_ptr<ColumnCodes> codes =
      ColumnCodes::ofPlainRows(*sample->getSample(), *sample->getListOfAttributes());
  ASSERT_NE(codes, nullptr);
  codes->makeCodeMasks();
  if (!codes->hasCodeMasks(0)) GTEST_SKIP() << "no instruction that counts bits";
  ColumnCodes view(*codes, {3, 1}, ColumnCodes::ColumnsOf{});
  ASSERT_TRUE(view.hasCodeMasks(0) && view.hasCodeMasks(1));
  for (int x = 0; x <= view.largest(0); ++x)
    for (int y = 0; y <= view.largest(1); ++y) {
      int expected = 0;
      for (int r = 0; r < view.rows(); ++r)
        if (view.column(0)[r] == x && view.column(1)[r] == y) ++expected;
      EXPECT_EQ(view.countBoth(view.codeMask(0, x), view.codeMask(1, y)), expected) << x << y;
    }
}

}  // namespace
