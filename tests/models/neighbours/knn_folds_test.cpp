// Nearest neighbours laid out once for every fold, against the learner
// built on each fold's training part: the same neighbour lists (positions,
// ties and distances), the same lines under s and i, the same draws and
// records, and the refusals that send the folds the usual way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "models/learner_fixture.h"
#include "models/neighbours/knn.h"
#include "support/variant.h"

using namespace Ondrel;
using OndrelTest::continuousAttribute;
using OndrelTest::discreteAttribute;
using OndrelTest::expectSameRecord;

namespace {

using Neighbour = std::tuple<int, int, std::uint32_t>;  // class, position, distance bits

std::vector<Neighbour> listed(Container<KElement, ListOfPointers>* found) {
  std::vector<Neighbour> v;
  for (auto* n = found->GetFirst(); n != nullptr; n = n->next) {
    const float d = n->element->getDistance();
    std::uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    v.emplace_back(n->element->GetClas(), n->element->getElementPos(), bits);
  }
  delete found;
  return v;
}

struct Case {
  int classPosition;
  int rows;
  int k;
  int missingPercent;
  int range;         // values of the numeric attributes: 0 .. range - 1, halved
  bool unselected;   // the continuous attribute x is not selected
};

// A schema of a categorical, an ordinal, a continuous, a discretised (cut
// at 1 and 2) and a second categorical attribute, with a class of three
// values at the case's position.
ListOfAttributes* schemaOf(const Case& c) {
  Container<float, list> cuts(',');
  cuts.list<float>::insertElement(1);
  cuts.list<float>::insertElement(2);
  Attribute d = continuousAttribute("d");
  d.SetIntervals(&cuts);
  Attribute x = continuousAttribute("x");
  if (c.unselected) x.removeSelection();
  std::vector<Attribute> attributes = {discreteAttribute("c", {"r", "g", "b"}),
                                       discreteAttribute("o", {"1", "2", "3", "4"}, ordinal), x, d,
                                       discreteAttribute("e", {"u", "v"})};
  attributes.insert(attributes.begin() + c.classPosition,
                    discreteAttribute("class", {"y", "n", "m"}));
  auto* schema = new ListOfAttributes();
  for (Attribute& a : attributes) schema->insertElement(&a);
  return schema;
}

// Rows of few values, so that distances tie often and whole rows repeat;
// a share of the values missing (never the class).
std::vector<std::vector<float>> randomRows(ListOfAttributes* schema, const Case& c) {
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < c.rows; ++r) {
    std::vector<float> row;
    for (int j = 0; j < schema->GetSize(); ++j) {
      const Attribute* a = schema->getAttribute(j);
      if (j == c.classPosition) {
        row.push_back(static_cast<float>(std::rand() % 3));
      } else if (std::rand() % 100 < c.missingPercent) {
        row.push_back(a->isContinuous() ? kMissingReal : static_cast<float>(a->GetTotalModalidades()));
      } else if (a->isContinuous()) {
        row.push_back(static_cast<float>(std::rand() % c.range) * 0.5f);
      } else {
        row.push_back(static_cast<float>(std::rand() % a->GetTotalModalidades()));
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// What an operation writes, and the next number the generator gives after
// it, the generator seeded first.
template <class F>
std::string written(unsigned seed, int* next, F operation) {
  std::srand(seed);
  testing::internal::CaptureStdout();
  operation();
  std::string out = testing::internal::GetCapturedStdout();
  *next = std::rand();
  return out;
}

// Every fold of a case under one partition (fold f holds the rows whose
// position modulo `folds` is f; `folds` equal to the rows is leave-one-out):
// the neighbours of every test row, the record with its lines and the draws
// after it, from the shortcut and from the learner built on the fold.
void expectSameFolds(const Case& c, int folds, const std::string& letters, int flag,
                     float doubtThreshold) {
  std::srand(static_cast<unsigned>(c.rows * 31 + c.classPosition));
  ListOfAttributes* schema = schemaOf(c);
  const std::vector<std::vector<float>> rows = randomRows(schema, c);
  std::unique_ptr<MLSample<float>> sample(OndrelTest::sampleOf(schema, rows));
  std::unique_ptr<Container<float, list>> parameters(
      OndrelTest::floats({static_cast<float>(c.k)}));
  LossFunction loss(false, 3, "d.all");
  loss.doubtThreshold = doubtThreshold;
  VerbosityClass verbosity;
  setVerbosityLetters(verbosity, letters);
  std::unique_ptr<KNNFolds> shortcut =
      KNNFolds::make(sample.get(), c.classPosition, parameters.get(), verbosity, &loss);
  ASSERT_NE(shortcut, nullptr);

  for (int f = 0; f < folds; ++f) {
    SCOPED_TRACE("fold " + std::to_string(f));
    std::vector<int> positions;
    auto* trainingRows = new Sample<float>();
    auto* testRows = new Sample<float>();
    for (int r = 0; r < c.rows; ++r) {
      if (r % folds == f) {
        positions.push_back(r);
        testRows->adopt(new Row<float>(rows[static_cast<std::size_t>(r)]));
      } else {
        trainingRows->adopt(new Row<float>(rows[static_cast<std::size_t>(r)]));
      }
    }
    MLSample<float> training("d.all", "", trainingRows, VerbosityClass(), schema->clone());
    MLSample<float> test("d.all", "", testRows, VerbosityClass(), schema->clone());
    KNN learner(&training, c.classPosition, parameters.get(), verbosity, &loss);

    for (int p : positions) {
      Row<float> pattern(rows[static_cast<std::size_t>(p)]);
      pattern.removeNode(c.classPosition);
      ASSERT_EQ(listed(shortcut->neighbours(&pattern, positions)),
                listed(learner.getNeighbours(&pattern)))
          << "row " << p;
    }

    int nextExpected = 0;
    int nextGot = 0;
    std::unique_ptr<ClassificationResults> expected;
    std::unique_ptr<ClassificationResults> got;
    const std::string expectedLines = written(100 + static_cast<unsigned>(f), &nextExpected, [&] {
      expected.reset(learner.getAccuracy(&test, flag, nullptr));
    });
    const std::string gotLines = written(100 + static_cast<unsigned>(f), &nextGot, [&] {
      got.reset(shortcut->foldRecord(positions, flag));
    });
    EXPECT_EQ(gotLines, expectedLines);
    EXPECT_EQ(nextGot, nextExpected);
    ASSERT_NE(got, nullptr);
    expectSameRecord(*got, *expected);
  }
  // The sample's rows are as they were.
  EXPECT_EQ(OndrelTest::rowsOf(sample.get()), rows);
}

TEST(KNNFolds, EveryFoldIsTheLearnersOwn) {
  const std::vector<Case> cases = {
      // Class last; two values per numeric attribute: many ties.
      {5, 40, 1, 10, 2, false},
      {5, 40, 3, 10, 2, false},
      // Class first and in the middle; more rows than a stretch of the
      // search, so that rows are passed by.
      {0, 300, 5, 15, 3, false},
      {2, 150, 2, 30, 4, true},
      // Almost everything missing: most rows at distance 0.
      {3, 60, 3, 80, 3, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& c = cases[i];
    // Leave-one-out and a cross-validation.
    for (int folds : {c.rows, 7}) {
      SCOPED_TRACE("folds " + std::to_string(folds));
      expectSameFolds(c, folds, "a", 0, 0.0f);
      expectSameFolds(c, folds, "at", 1, 0.0f);
    }
  }
  SCOPED_TRACE("lines, doubt");
  expectSameFolds(cases[1], cases[1].rows, "ais", 0, 0.0f);
  expectSameFolds(cases[1], 4, "ais", 1, 0.0f);
  expectSameFolds(cases[1], cases[1].rows, "ai", 0, 0.3f);
}

TEST(KNNFolds, APatternTheLayoutDoesNotServeIsSearchedAsTheLearnerDoes) {
  // A categorical value that is not a whole code and an infinite value of
  // x: the sample's own search, over the training rows.
  std::unique_ptr<MLSample<float>> sample(OndrelTest::sampleOf(
      OndrelTest::schemaOf({discreteAttribute("c", {"r", "g"}), continuousAttribute("x"),
                            discreteAttribute("class", {"y", "n"})}),
      {{0, 1, 0}, {1, 2, 1}, {1, 0, 0}, {0, 2, 1}, {1, 1, 1}}));
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> k2(OndrelTest::floats({2}));
  std::unique_ptr<KNNFolds> shortcut = KNNFolds::make(sample.get(), 2, k2.get(), VerbosityClass(), &loss);
  ASSERT_NE(shortcut, nullptr);
  const std::vector<int> leftOut = {1, 3};
  auto* kept = new Sample<float>();
  for (const std::vector<float>& row : {std::vector<float>{0, 1, 0}, std::vector<float>{1, 0, 0},
                                        std::vector<float>{1, 1, 1}})
    kept->adopt(new Row<float>(row));
  MLSample<float> training("d.all", "", kept, VerbosityClass(), sample->getListOfAttributes()->clone());
  KNN learner(&training, 2, k2.get(), VerbosityClass(), &loss);
  for (const std::vector<float>& values :
       {std::vector<float>{0.5f, 1}, std::vector<float>{1, kMissingReal},
        std::vector<float>{0, std::numeric_limits<float>::infinity()}, std::vector<float>{1, 3}}) {
    Row<float> pattern(values);
    EXPECT_EQ(listed(shortcut->neighbours(&pattern, leftOut)), listed(learner.getNeighbours(&pattern)))
        << values[0] << " " << values[1];
  }
  // By hand: 0.5 differs from both codes; rows 0, 2, 4 (positions 0, 1, 2)
  // at sqrt(1 + 0), sqrt(1 + 1), sqrt(1 + 0).
  Row<float> pattern(std::vector<float>{0.5f, 1});
  const float one = 1.0f;
  std::uint32_t oneBits;
  std::memcpy(&oneBits, &one, sizeof oneBits);
  const std::vector<Neighbour> byHand = {{0, 0, oneBits}, {1, 2, oneBits}};
  EXPECT_EQ(listed(shortcut->neighbours(&pattern, leftOut)), byHand);
}

TEST(KNNFolds, RefusesWhatTheFoldsLearnersWouldNotTakeTheSameWay) {
  LossFunction loss(false, 2, "d.all");
  auto make = [&](const std::vector<std::vector<float>>& rows) {
    std::unique_ptr<MLSample<float>> sample(OndrelTest::sampleOf(
        OndrelTest::schemaOf({discreteAttribute("c", {"r", "g"}), continuousAttribute("x"),
                              discreteAttribute("class", {"y", "n"})}),
        rows));
    return KNNFolds::make(sample.get(), 2, nullptr, VerbosityClass(), &loss) != nullptr;
  };
  EXPECT_TRUE(make({{0, 1, 0}, {1, 2, 1}, {2, kMissingReal, 1}}));
  // A class value that is not a class code: missing, out of range, not whole.
  EXPECT_FALSE(make({{0, 1, 0}, {1, 2, 2}}));
  EXPECT_FALSE(make({{0, 1, 0}, {1, 2, -1}}));
  EXPECT_FALSE(make({{0, 1, 0}, {1, 2, 0.5f}}));
  // A stored value the layout does not serve, a row of another length.
  EXPECT_FALSE(make({{0.5f, 1, 0}, {1, 2, 1}}));
  EXPECT_FALSE(make({{0, 1, 0}, {1, 2}}));
  // The early build's neighbours are its own.
  {
    OndrelTest::UsingVariant as(ProgramVariant::PravikEarly);
    EXPECT_FALSE(make({{0, 1, 0}, {1, 2, 1}}));
  }
}

}  // namespace
