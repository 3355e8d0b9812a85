// A training test that imputes continuous attributes: the class cut on its
// own, uncut attributes left out, a constant class completed with its
// value; and the refusal of a continuous class without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "experiments/classifier_test.h"
#include "experiments/experiment_fixture.h"
#include "support/child.h"

namespace {

using Ondrel::ClassifierTest;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using OndrelTest::codedAttribute;
using OndrelTest::continuousAttribute;
using OndrelTest::letters;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;
using OndrelTest::valuesOf;

// A training test of naive Bayes with the entropy discretiser and no
// selection, completing the class column.
void runTraining(ClassifierTest& test) {
  delete test.getAveragedAccuracy(Ondrel::algNaiveBayes, Ondrel::discMDL, nullptr, nullptr,
                                  Ondrel::selNone, nullptr, "", 1);
}

std::vector<float> cutsOf(ClassifierTest& test, int position) {
  auto* cuts = test.getTrainingSample()->getListOfAttributes()->getAttribute(position)->GetIntervals();
  return cuts == nullptr ? std::vector<float>{} : valuesOf(cuts);
}

// Twelve class values 1 1 1 1 2 2 3 3 3 3 3 9 in ten groups: the groups
// start at rows 1, 2, 3, 4, 6, 7, 8, 9 and 10 of the sorted values.  Rows 4
// and 6 are changes of value; 1, 2 and 3 move to 4, 7 and 8 to 6, 9 and 10
// to the change at row 11 (2 rows away against 3 back to 6).  So the cut
// points 1.5, 2.5 and 6, one interval per value.  The other attribute is
// constant at 4 and gets no cut point from the discretiser: it is left out
// of the classifier, which learns from the class alone.
TEST(ContinuousImputation, ClassCutOnItsOwnAndUncutAttributesLeftOut) {
  std::vector<std::vector<float>> rows;
  for (float v : {1, 1, 3, 1, 2, 2, 3, 9, 3, 1, 3, 3}) rows.push_back({4, v});
  rows.push_back({4, Ondrel::kMissingReal});
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({continuousAttribute("k"), continuousAttribute("c")}), rows));
  LossFunction loss(false, 0, "d.all");
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("m"), 1,
                      &loss);
  test.setContinuousImputation(true);
  runTraining(test);
  ASSERT_EQ(test.getTrainingSample()->getListOfAttributes()->GetSize(), 1);
  EXPECT_EQ(test.getCurrentClass(), 0);
  EXPECT_EQ(cutsOf(test, 0), (std::vector<float>{1.5f, 2.5f, 6.0f}));
  ASSERT_NE(test.getSelection(), nullptr);
  EXPECT_EQ(OndrelTest::valuesOf(test.getSelection()), (std::vector<int>{1}));
  // Every present value is given back as it is, and the missing one is the
  // mean of one of the intervals, each of one value.
  std::vector<float> column = valuesOf(test.getCompletedColumn());
  ASSERT_EQ(column.size(), 13u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(column[i], rows[i][1]) << "row " << i;
  EXPECT_TRUE(column[12] == 1 || column[12] == 2 || column[12] == 3 || column[12] == 9)
      << column[12];
}

// An uncut attribute is left out whatever the selection: here the user's
// list, which names every attribute (the class first).  Attribute a
// determines the class (two values in runs, cut at 1.5); k is constant.
TEST(ContinuousImputation, UncutAttributeLeftOutOfTheSelection) {
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < 16; ++i) rows.push_back({static_cast<float>(i % 2), 4, 1.0f + i % 2});
  rows.push_back({1, 4, Ondrel::kMissingReal});
  std::unique_ptr<MLSample<float>> sample(sampleOf(
      schemaOf({codedAttribute("a", 2), continuousAttribute("k"), continuousAttribute("c")}),
      rows));
  LossFunction loss(false, 0, "d.all");
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("m"), 2,
                      &loss);
  test.setContinuousImputation(true);
  Ondrel::Container<float, Ondrel::list> parameters(',');
  for (float position : {2, 0, 1}) parameters.list<float>::insertElement(position);
  delete test.getAveragedAccuracy(Ondrel::algNaiveBayes, Ondrel::discMDL, nullptr, nullptr,
                                  Ondrel::selUserList, &parameters, "", 1);
  ASSERT_NE(test.getSelection(), nullptr);
  EXPECT_EQ(OndrelTest::valuesOf(test.getSelection()), (std::vector<int>{2, 0}));
  EXPECT_EQ(test.getTrainingSample()->getListOfAttributes()->GetSize(), 2);
  EXPECT_EQ(test.getCurrentClass(), 1);
  EXPECT_EQ(cutsOf(test, 1), (std::vector<float>{1.5f}));
  std::vector<float> column = valuesOf(test.getCompletedColumn());
  ASSERT_EQ(column.size(), 17u);
  EXPECT_TRUE(column[16] == 1 || column[16] == 2) << column[16];
}

// A class of one present value is completed with it: nothing is learned
// (a continuous attribute would have nothing to be cut against) and the
// generator is not drawn.
TEST(ContinuousImputation, ConstantClassIsCompletedWithItsValue) {
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < 14; ++i) rows.push_back({static_cast<float>(i), 2.5f});
  rows.push_back({14, Ondrel::kMissingReal});
  rows.push_back({15, 2.5f});
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({continuousAttribute("x"), continuousAttribute("c")}), rows));
  LossFunction loss(false, 0, "d.all");
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("m"), 1,
                      &loss);
  test.setContinuousImputation(true);
  runTraining(test);
  EXPECT_EQ(valuesOf(test.getCompletedColumn()), std::vector<float>(16, 2.5f));
  // The first number after the test's seed.
  EXPECT_EQ(std::rand(), 283733568);
}

// Without it a continuous class cannot be a class, under the training
// protocol as under every other.
TEST(ContinuousImputation, OffByDefault) {
  auto r = OndrelTest::runInChild([] {
    std::unique_ptr<MLSample<float>> sample(
        sampleOf(schemaOf({codedAttribute("a", 2), continuousAttribute("c")}),
                 {{0, 1}, {1, 2}, {0, 3}, {1, Ondrel::kMissingReal}}));
    LossFunction loss(false, 0, "d.all");
    ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("m"), 1,
                        &loss);
    EXPECT_FALSE(test.getContinuousImputation());
    runTraining(test);
  });
  EXPECT_EQ(r.out,
            "Error in ClassifierTest::ClassifierTest, attribute at position 1 is continuous  so "
            "cannot be used as a class\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
