// A training test that imputes continuous attributes: the class cut on its
// own, uncut attributes kept at two intervals; and the refusal of a
// continuous class without it.
#include <gtest/gtest.h>

#include <cmath>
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
// start at rows 1, 2, 3, 4, 6, 7, 8, 9 and 10 of the sorted values; only
// the starts 4 (between 1 and 2) and 6 (between 2 and 3) separate different
// values, so the class has the cut points 1.5 and 2.5, and 9 shares the
// last interval with the threes.  The other attribute is constant at 4 and
// gets no cut point from the discretiser: it gets one just above 4.
TEST(ContinuousImputation, ClassCutOnItsOwnAndUncutAttributesKeepTwoIntervals) {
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
  EXPECT_EQ(cutsOf(test, 1), (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(cutsOf(test, 0), (std::vector<float>{std::nextafter(4.0f, 5.0f)}));
  // Every present value is given back as it is, and the missing one is the
  // mean of one of the intervals: 1, 2 or (3 * 5 + 9) / 6 = 4.
  std::vector<float> column = valuesOf(test.getCompletedColumn());
  ASSERT_EQ(column.size(), 13u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(column[i], rows[i][1]) << "row " << i;
  EXPECT_TRUE(column[12] == 1 || column[12] == 2 || column[12] == 4) << column[12];
}

// A constant class gets one cut point just above its value, and a missing
// value is completed with it.
TEST(ContinuousImputation, ConstantClassIsCompletedWithItsValue) {
  std::unique_ptr<MLSample<float>> sample(
      sampleOf(schemaOf({codedAttribute("a", 2), continuousAttribute("c")}),
               {{0, 2.5f}, {1, 2.5f}, {0, 2.5f}, {1, Ondrel::kMissingReal}}));
  LossFunction loss(false, 0, "d.all");
  ClassifierTest test(sample.get(), nullptr, nullptr, Ondrel::testTraining, 0, letters("m"), 1,
                      &loss);
  test.setContinuousImputation(true);
  runTraining(test);
  EXPECT_EQ(cutsOf(test, 1), (std::vector<float>{std::nextafter(2.5f, 3.0f)}));
  EXPECT_EQ(valuesOf(test.getCompletedColumn()), (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f}));
}

// Without it a continuous class still reaches the discretiser, which ends
// the run as before.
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
            "\nError in IterativeDiscretization::getCutPair, attribute c is continuous and has not "
            "been discretised\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
