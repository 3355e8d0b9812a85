// Completing a column whose class was continuous, and writing a completed
// column into the completion copy.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "models/classifier.h"
#include "models/learner_fixture.h"

namespace {

using Ondrel::BadSize;
using Ondrel::Classifier;
using Ondrel::CompleteMissing;
using Ondrel::Container;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::LossFunction;
using Ondrel::MLSample;
using Ondrel::Row;
using OndrelTest::continuousAttribute;
using OndrelTest::discreteAttribute;
using OndrelTest::floats;
using OndrelTest::rowsOf;
using OndrelTest::sampleOf;
using OndrelTest::schemaOf;
using OndrelTest::valuesOf;

// Scores by the value of the row's first attribute, the key.
class KeyedLearner : public Classifier {
 public:
  KeyedLearner(MLSample<float>* s, int classPosition, LossFunction* loss)
      : Classifier(s, classPosition, nullptr, {}, loss) {}
  double* GetClassFrequencies(Row<float>* row) override {
    const std::vector<double>& s = scores.at(row->GetElement(0));
    double* out = new double[s.size()];
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = s[i];
    return out;
  }
  std::map<float, std::vector<double>> scores;
};

// A key attribute and a class cut at the given points, over the rows.
MLSample<float>* cutSample(std::initializer_list<float> cuts,
                           const std::vector<std::vector<float>>& rows) {
  Ondrel::Attribute value = continuousAttribute("value");
  std::unique_ptr<Container<float, list>> points(floats(cuts));
  value.SetIntervals(points.get());
  return sampleOf(schemaOf({discreteAttribute("key", {"a", "b", "c"}), value}), rows);
}

// Cut points 5 and 10 make three intervals; the training values 1 and 3
// fall in the first (mean 2), 12 in the last, none in the middle one,
// whose middle is 7.5.  The key decides the interval (deterministic flag).
TEST(CompleteMissingReals, MeanOfTheDecidedIntervalOrItsMiddle) {
  std::unique_ptr<MLSample<float>> training(cutSample({5, 10}, {{0, 1}, {0, 3}, {1, 12}}));
  LossFunction loss(false, 3, "d.all");
  KeyedLearner learner(training.get(), 1, &loss);
  learner.scores = {{0, {0.9, 0.05, 0.05}}, {1, {0.1, 0.8, 0.1}}, {2, {0, 0.2, 0.8}}};
  std::unique_ptr<MLSample<float>> target(cutSample(
      {}, {{0, kMissingReal}, {1, kMissingReal}, {2, kMissingReal}, {1, 2.75f}, {0, 1234.567f}}));
  std::unique_ptr<Container<float, list>> column(learner.completeMissingReals(target.get(), 0));
  EXPECT_EQ(valuesOf(column.get()), (std::vector<float>{2, 7.5f, 12, 2.75f, 1234.567f}));
  // The rows keep their values as they were.
  EXPECT_EQ(rowsOf(target.get())[4], (std::vector<float>{0, 1234.567f}));
  EXPECT_EQ(rowsOf(target.get())[0], (std::vector<float>{0, kMissingReal}));
}

// An unbounded interval without training values has no middle: it takes
// the training value nearest to it.
TEST(CompleteMissingReals, UnboundedEmptyIntervalTakesTheNearestTrainingValue) {
  std::unique_ptr<MLSample<float>> training(cutSample({5, 10}, {{0, 6}, {0, 8}}));
  LossFunction loss(false, 3, "d.all");
  KeyedLearner learner(training.get(), 1, &loss);
  learner.scores = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}};
  std::unique_ptr<MLSample<float>> target(
      cutSample({}, {{0, kMissingReal}, {1, kMissingReal}, {2, kMissingReal}}));
  std::unique_ptr<Container<float, list>> column(learner.completeMissingReals(target.get(), 0));
  EXPECT_EQ(valuesOf(column.get()), (std::vector<float>{6, 7, 8}));
}

TEST(CompleteMissing, CompleteAttributeWritesTheColumnInRowOrder) {
  std::unique_ptr<MLSample<float>> s(
      sampleOf(schemaOf({discreteAttribute("a", {"x", "y"}), continuousAttribute("b")}),
               {{0, kMissingReal}, {2, 1.5f}, {1, kMissingReal}}));
  CompleteMissing copy(s->getSample());
  std::unique_ptr<Container<float, list>> column(floats({7.25f, 1.5f, 3, 99}));
  copy.completeAttribute(1, column.get());  // the fourth value is not read
  std::unique_ptr<Container<float, list>> codes(floats({0, 1, 1}));
  copy.completeAttribute(0, codes.get());
  std::vector<std::vector<float>> rows;
  for (auto* n = copy.getSample()->GetFirst(); n != nullptr; n = n->next)
    rows.emplace_back(n->element->begin(), n->element->end());
  EXPECT_EQ(rows, (std::vector<std::vector<float>>{{0, 7.25f}, {1, 1.5f}, {1, 3}}));
  // The sample it was copied from is untouched.
  EXPECT_EQ(rowsOf(s.get())[0], (std::vector<float>{0, kMissingReal}));

  // A column shorter than the copy changes nothing.
  std::unique_ptr<Container<float, list>> shortColumn(floats({5, 5}));
  try {
    copy.completeAttribute(0, shortColumn.get());
    ADD_FAILURE() << "no error for a short column";
  } catch (BadSize& e) {
    EXPECT_EQ(e.first(), 3);
    EXPECT_EQ(e.second(), 2);
  }
  EXPECT_EQ(copy.getSample()->GetFirst()->element->GetElement(0), 0);
}

}  // namespace
