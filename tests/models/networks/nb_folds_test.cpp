// Naive Bayes counted once for every fold, against the learner built on
// each fold's training part: the same scores, decisions, draws and records,
// bit for bit, and the refusals that send a fold the usual way.
#include "models/networks/nb_folds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/column_codes.h"
#include "models/networks/bn.h"
#include "models/learner_fixture.h"

using namespace Ondrel;
using OndrelTest::expectSameRecord;

namespace {

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A schema of categorical attributes with the given numbers of values.
ListOfAttributes* categoricalSchema(const std::vector<int>& valueCounts) {
  auto* schema = new ListOfAttributes();
  for (std::size_t a = 0; a < valueCounts.size(); a++) {
    Container<std::string, list> names(',');
    for (int v = 0; v < valueCounts[a]; v++) names.list<std::string>::insertElement(std::to_string(v));
    Attribute attribute("a" + std::to_string(a), &names, categorical, 1, nullptr);
    schema->insertElement(&attribute);
  }
  return schema;
}

// Random rows: each attribute's value leans on the class, a share of the
// values missing (never the class).
std::vector<std::vector<float>> randomRows(const std::vector<int>& valueCounts, int classPosition,
                                           int rows, int missingPercent) {
  std::vector<std::vector<float>> out;
  const int k = valueCounts[static_cast<std::size_t>(classPosition)];
  for (int r = 0; r < rows; r++) {
    const int c = std::rand() % k;
    std::vector<float> row;
    for (std::size_t a = 0; a < valueCounts.size(); a++) {
      const int n = valueCounts[a];
      if (static_cast<int>(a) == classPosition) {
        row.push_back(static_cast<float>(c));
      } else if (std::rand() % 100 < missingPercent) {
        row.push_back(static_cast<float>(n));
      } else {
        row.push_back(static_cast<float>(std::rand() % 3 == 0 ? c % n : std::rand() % n));
      }
    }
    out.push_back(row);
  }
  return out;
}

struct Case {
  std::vector<int> values;  // values of each attribute
  int classPosition;
  int rows;
  int folds;
  int missingPercent;
  std::vector<float> parameters;  // empty: none given
};

// Every fold of a case: the record of the shortcut and that of the learner
// built on the fold's training part, each after the same seed, and the
// draws that follow them.
void expectSameFolds(const Case& c, int flag, float doubtThreshold) {
  std::srand(11);
  std::vector<std::vector<float>> rows = randomRows(c.values, c.classPosition, c.rows,
                                                    c.missingPercent);
  std::unique_ptr<MLSample<float>> sample(
      OndrelTest::sampleOf(categoricalSchema(c.values), rows));
  ListOfAttributes* schema = sample->getListOfAttributes();
  std::unique_ptr<Container<float, list>> parameters;
  if (!c.parameters.empty()) {
    parameters.reset(new Container<float, list>(','));
    for (float p : c.parameters) parameters->list<float>::insertElement(p);
  }
  const int k = c.values[static_cast<std::size_t>(c.classPosition)];
  LossFunction loss(false, k, "x.all");
  loss.doubtThreshold = doubtThreshold;
  VerbosityClass verbosity;
  verbosity.accuracies = true;
  std::unique_ptr<ColumnCodes> whole = ColumnCodes::ofPlainRows(*sample->getSample(), *schema);
  ASSERT_NE(whole, nullptr);
  std::unique_ptr<NaiveBayesFolds> folds = NaiveBayesFolds::make(
      *whole, schema, c.classPosition, parameters.get(), verbosity, &loss);
  ASSERT_NE(folds, nullptr);

  std::vector<Row<float>*> all;
  for (auto* n = sample->getSample()->GetFirst(); n != nullptr; n = n->next) all.push_back(n->element);
  for (int f = 0; f < c.folds; f++) {
    std::vector<Row<float>*> tested;
    std::vector<int> positions;
    auto* trainingRows = new Sample<float>();
    auto* testRows = new Sample<float>();
    for (std::size_t r = 0; r < all.size(); r++) {
      if (static_cast<int>(r) % c.folds == f) {
        tested.push_back(all[r]);
        positions.push_back(static_cast<int>(r));
        testRows->adopt(new Row<float>(*all[r]));
      } else {
        trainingRows->adopt(new Row<float>(*all[r]));
      }
    }
    MLSample<float> training("x.all", "", trainingRows, VerbosityClass(), schema->clone());
    MLSample<float> test("x.all", "", testRows, VerbosityClass(), schema->clone());
    NB learner(&training, c.classPosition, parameters.get(), verbosity, &loss);

    // The scores, as the decision rule reads them.
    std::vector<int> classes;
    std::vector<double> scores;
    ASSERT_TRUE(folds->foldScores(positions, &classes, &scores)) << "fold " << f;
    ASSERT_EQ(scores.size(), tested.size() * static_cast<std::size_t>(k));
    for (std::size_t r = 0; r < tested.size(); r++) {
      Row<float> row(*tested[r]);
      EXPECT_EQ(classes[r], static_cast<int>(row[c.classPosition]));
      row.removeNode(c.classPosition);
      std::unique_ptr<double[]> expected(learner.GetClassFrequencies(&row));
      normalize(expected.get(), k);
      for (int v = 0; v < k; v++)
        ASSERT_EQ(bitsOf(scores[r * static_cast<std::size_t>(k) + static_cast<std::size_t>(v)]),
                  bitsOf(expected[v]))
            << "fold " << f << " row " << r << " class " << v;
    }

    // The records and the draws.
    std::srand(100 + static_cast<unsigned>(f));
    std::unique_ptr<ClassificationResults> expected(learner.getAccuracy(&test, flag, nullptr));
    const int nextExpected = std::rand();
    std::srand(100 + static_cast<unsigned>(f));
    std::unique_ptr<ClassificationResults> got(folds->foldRecord(positions, flag));
    const int nextGot = std::rand();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(nextGot, nextExpected);
    expectSameRecord(*got, *expected);
  }
}

TEST(NaiveBayesFolds, EveryFoldIsTheLearnersOwnBitForBit) {
  const std::vector<Case> cases = {
      // Class last, two values; maximum likelihood with the class count as
      // prior weight.
      {{3, 2, 4, 3, 2}, 4, 60, 5, 10, {}},
      // Class first and in the middle; several classes (more than the four
      // a score loop holds in registers); estimators and prior weights.
      {{3, 3, 2, 4, 3, 5}, 0, 80, 4, 5, {0, 1}},
      {{2, 4, 5, 3, 3, 2, 3}, 2, 90, 3, 0, {0, 1, 2.5f}},
      {{3, 3, 3, 6}, 3, 70, 7, 20, {0, 0, 2.5f}},
      // Few rows per class: folds whose training part lacks a class value
      // (its tables are 0/0 given it).
      {{3, 2, 3, 4}, 3, 9, 3, 0, {}},
      // Wide rows: every score underflows and is rescued by rescaling.
      {std::vector<int>(400, 3), 399, 40, 4, 5, {}},
  };
  for (std::size_t i = 0; i < cases.size(); i++) {
    SCOPED_TRACE("case " + std::to_string(i));
    for (int flag : {0, 1}) expectSameFolds(cases[i], flag, 0.0f);
  }
  SCOPED_TRACE("doubt");
  expectSameFolds(cases[0], 0, 0.3f);
}

TEST(NaiveBayesFolds, RefusesWhatTheLearnerWouldNotTakeTheSameWay) {
  std::unique_ptr<MLSample<float>> sample(OndrelTest::sampleOf(
      categoricalSchema({2, 3, 2}), {{0, 0, 0}, {1, 1, 1}, {0, 3, 0}, {1, 3, 1}, {0, 2, 1}}));
  ListOfAttributes* schema = sample->getListOfAttributes();
  std::unique_ptr<ColumnCodes> whole = ColumnCodes::ofPlainRows(*sample->getSample(), *schema);
  ASSERT_NE(whole, nullptr);
  LossFunction loss(false, 2, "x.all");
  VerbosityClass plain;
  plain.accuracies = true;
  std::unique_ptr<Container<float, list>> direct(OndrelTest::floats({1}));
  std::unique_ptr<Container<float, list>> distance(OndrelTest::floats({0, 4}));
  EXPECT_EQ(NaiveBayesFolds::make(*whole, schema, 2, direct.get(), plain, &loss), nullptr);
  EXPECT_EQ(NaiveBayesFolds::make(*whole, schema, 2, distance.get(), plain, &loss), nullptr);
  for (const char* letter : {"i", "s", "p"}) {
    VerbosityClass talking = plain;
    setVerbosityLetters(talking, std::string("a") + letter);
    EXPECT_EQ(NaiveBayesFolds::make(*whole, schema, 2, nullptr, talking, &loss), nullptr) << letter;
  }
  schema->getAttribute(0)->removeSelection();
  EXPECT_EQ(NaiveBayesFolds::make(*whole, schema, 2, nullptr, plain, &loss), nullptr);
  schema->getAttribute(0)->select();

  // A fold whose training part has no complete row for attribute 1 (its
  // values are present in the fold's rows only) is left to the learner,
  // which ends the run with its message.
  std::unique_ptr<NaiveBayesFolds> folds =
      NaiveBayesFolds::make(*whole, schema, 2, nullptr, plain, &loss);
  ASSERT_NE(folds, nullptr);
  std::srand(5);
  const int next = std::rand();
  std::srand(5);
  EXPECT_EQ(folds->foldRecord({0, 1, 4}, 0), nullptr);
  EXPECT_EQ(std::rand(), next);  // nothing drawn
  std::unique_ptr<ClassificationResults> record(folds->foldRecord({0, 1}, 0));
  EXPECT_NE(record, nullptr);
}

}  // namespace
