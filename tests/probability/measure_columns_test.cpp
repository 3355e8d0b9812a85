// The measures of some columns of a sample, counted from the sample's column
// codes, against the same measures of the copy of those columns made from
// the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/ordered_schema.h"
#include "probability/measure.h"
#include "support/child.h"
#include "support/variant.h"
#include "tables_fixture.h"

namespace {

using Ondrel::BayesScore;
using Ondrel::BayesType;
using Ondrel::bayesMaximumLikelihood;
using Ondrel::bayesUniform;
using Ondrel::bayesUniformWithDistance;
using Ondrel::DependenceMeasure;
using Ondrel::EmpiricalRisk;
using Ondrel::Entropy;
using Ondrel::intList;
using Ondrel::ListOfAttributes;
using Ondrel::MDL;
using Ondrel::MLEst;
using Ondrel::MLSample;
using Ondrel::SampleColumns;
using Ondrel::SymmetricalUncertainty;
using Ondrel::VerbosityClass;
using OndrelTest::expectExits;
using OndrelTest::ints;

bool sameBits(long double a, long double b) {
  const double x = static_cast<double>(a), y = static_cast<double>(b);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// A schema of categorical attributes a0, a1, ... with the given numbers of
// values, read from a metadata file; with positions, an ordered schema
// whose attributes lie the given distances apart.
ListOfAttributes* schemaFromFiles(const OndrelTest::TempDir& dir, const std::vector<int>& values,
                                  const std::vector<double>* positions) {
  std::string mas, pos;
  for (std::size_t k = 0; k < values.size(); k++) {
    mas += "0 a" + std::to_string(k) + ":";
    for (int v = 0; v < values[k]; v++) mas += (v == 0 ? " " : ", ") + std::to_string(v);
    mas += " .\n";
    if (positions != nullptr) pos += std::to_string((*positions)[k]) + "\n";
  }
  dir.write("d.mas", mas);
  if (positions == nullptr) return new ListOfAttributes(dir.file("d.all"), false, 1);
  dir.write("d.pos", pos);
  return new Ondrel::ListOfOrderedAttributes(dir.file("d.all"), false, 1);
}

// Rows of random codes, about one value in `missingOneIn` missing.
std::unique_ptr<MLSample<int>> randomRows(ListOfAttributes* schema, const std::vector<int>& values,
                                          int rows, int missingOneIn) {
  std::vector<std::vector<int>> data;
  for (int r = 0; r < rows; r++) {
    std::vector<int> row;
    for (int v : values) row.push_back(std::rand() % missingOneIn == 0 ? v : std::rand() % v);
    data.push_back(row);
  }
  return std::make_unique<MLSample<int>>("d.all", "d.pos", OndrelTest::sampleOf(data).release(),
                                         VerbosityClass(), schema);
}

// The copy of the columns, as the filters made it before they counted
// from the codes.
std::unique_ptr<MLSample<int>> copyOf(MLSample<int>* sample, intList* columns, bool complete) {
  std::unique_ptr<MLSample<int>> copy(sample->copyColumns(columns, false));
  if (complete) copy->removeMissingPatterns();
  return copy;
}

// A score, or the allele tables' refusal of the variables.
struct Scored {
  bool refused = false;
  long double score = 0;
};

template <class F>
Scored scored(F score) {
  Scored result;
  try {
    result.score = score();
  } catch (const Ondrel::BadFormat&) {
    result.refused = true;
  }
  return result;
}

struct Estimator {
  BayesType code;
  float alpha;
};

// Random columns, a random variable among them and random conditioning
// variables, scored by every measure of every estimator: from the codes
// (one SampleColumns for all of them, so its counts are reused) and from
// the tables of the copy.
void compareOnRandomColumns(MLSample<int>* sample, int attributes, const std::vector<Estimator>& estimators,
                            int trials) {
  for (int trial = 0; trial < trials; trial++) {
    std::vector<int> order;
    for (int a = 0; a < attributes; a++) order.push_back(a);
    for (int i = attributes - 1; i > 0; i--)
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(std::rand() % (i + 1))]);
    const int width = 1 + std::rand() % 4;
    auto columns = std::make_unique<intList>(',');
    for (int k = 0; k < width; k++) columns->insertElement(order[static_cast<std::size_t>(k)]);
    const bool complete = std::rand() % 2 == 0;
    // The variable and the conditioning variables: positions among the
    // columns, in random order; none given as null or as an empty list.
    std::vector<int> inside;
    for (int k = 0; k < width; k++) inside.push_back(k);
    for (int i = width - 1; i > 0; i--)
      std::swap(inside[static_cast<std::size_t>(i)], inside[static_cast<std::size_t>(std::rand() % (i + 1))]);
    auto variable = ints({inside[0]});
    const int given = std::rand() % width;
    std::unique_ptr<intList> conditioning;
    if (given > 0 || std::rand() % 2 == 0) conditioning = std::make_unique<intList>(',');
    for (int k = 1; k <= given; k++) conditioning->insertElement(inside[static_cast<std::size_t>(k)]);

    std::unique_ptr<MLSample<int>> copy = copyOf(sample, columns.get(), complete);
    // The tables end the process when no row holds the variables.
    auto all = ints({inside[0]});
    for (int k = 1; k <= given; k++) all->insertElement(inside[static_cast<std::size_t>(k)]);
    bool anyRow = false;
    for (auto* n = copy->getSample()->GetFirst(); n != nullptr && !anyRow; n = n->next) {
      bool holds = true;
      for (auto* p = all->GetFirst(); p != nullptr; p = p->next)
        if (n->element->GetElement(p->element) ==
            copy->getListOfAttributes()->getTotalModalidades(p->element))
          holds = false;
      anyRow = holds;
    }
    if (!anyRow) continue;

    SampleColumns fromCodes(sample, columns.get(), complete);
    for (const Estimator& e : estimators) {
      MLEst<int> likelihood(e.code, e.alpha);
      Entropy<int> entropy(e.code, e.alpha);
      MDL<int> length(e.code, e.alpha);
      BayesScore<int> bayes(e.code, e.alpha);
      for (DependenceMeasure<int>* m :
           std::vector<DependenceMeasure<int>*>{&likelihood, &entropy, &length, &bayes}) {
        const long double fast = m->getMeasureOfColumns(fromCodes, variable.get(), conditioning.get());
        const long double slow =
            m->DependenceMeasure<int>::getMeasure(copy.get(), variable.get(), conditioning.get());
        ASSERT_TRUE(sameBits(fast, slow))
            << "trial " << trial << " columns " << OndrelTest::itemsOf(columns.get()).size()
            << (complete ? " complete" : " all rows")
            << " variable " << inside[0] << " given " << given << " code " << e.code << " alpha "
            << e.alpha << ": " << static_cast<double>(fast) << " against " << static_cast<double>(slow);
        // The linkage score on allele tables, which refuse variables of
        // other than 3 values and more than two variables.
        const Scored ldFast =
            scored([&] { return m->getLDMeasureOfColumns(fromCodes, variable.get(), conditioning.get()); });
        const Scored ldSlow = scored(
            [&] { return m->DependenceMeasure<int>::getLDMeasure(copy.get(), variable.get(), conditioning.get()); });
        ASSERT_EQ(ldFast.refused, ldSlow.refused) << "trial " << trial;
        ASSERT_TRUE(sameBits(ldFast.score, ldSlow.score))
            << "trial " << trial << " code " << e.code << " alpha " << e.alpha << ": "
            << static_cast<double>(ldFast.score) << " against " << static_cast<double>(ldSlow.score);
      }
    }
    // Counting from the codes never made the copy.
    EXPECT_FALSE(fromCodes.copied());
  }
}

const std::vector<Estimator> kEstimators = {
    {bayesMaximumLikelihood, 0}, {bayesMaximumLikelihood, 2}, {bayesUniform, 1},
    {bayesUniform, 0.3f},        {bayesUniform, 7.5f},        {bayesUniform, 0},
    {bayesUniformWithDistance, 1}, {bayesUniformWithDistance, 0.25f}};

TEST(MeasuresOfColumns, CountedFromCodesAsTheCopyScores) {
  std::srand(11);
  const std::vector<int> values{2, 3, 3, 4, 2, 3};
  for (int round = 0; round < 12; round++) {
    OndrelTest::TempDir dir;
    // Half the rounds with physical positions, which estimator 4 weighs
    // by; the others give it a weight that is not a number.
    std::vector<double> positions;
    for (std::size_t k = 0; k < values.size(); k++) positions.push_back(std::rand() % 300000);
    ListOfAttributes* schema = schemaFromFiles(dir, values, round % 2 == 0 ? &positions : nullptr);
    // Few rows and many missing values in some rounds, so that
    // configurations go unseen.
    const int rows = round % 3 == 0 ? 3 + std::rand() % 10 : 20 + std::rand() % 300;
    auto sample = randomRows(schema, values, rows, round % 3 == 0 ? 4 : 12);
    compareOnRandomColumns(sample.get(), static_cast<int>(values.size()), kEstimators, 30);
  }
}

// Pairs of columns given with their counts over every row (a missing value
// one more value of its column), as the class-association filter gives
// them: each measure of either variable, alone or given the other, over
// the complete rows, against the copy's tables.
TEST(MeasuresOfColumns, PairsGivenWithTheirCountsScoreAsTheCopy) {
  std::srand(17);
  const std::vector<int> values{2, 3, 3, 4, 2};
  for (int round = 0; round < 6; round++) {
    OndrelTest::TempDir dir;
    std::vector<double> positions;
    for (std::size_t k = 0; k < values.size(); k++) positions.push_back(std::rand() % 300000);
    ListOfAttributes* schema = schemaFromFiles(dir, values, round % 2 == 0 ? &positions : nullptr);
    const int rows = round % 3 == 0 ? 4 + std::rand() % 8 : 30 + std::rand() % 200;
    auto sample = randomRows(schema, values, rows, round % 3 == 0 ? 3 : 10);
    for (int a = 0; a < static_cast<int>(values.size()); a++) {
      for (int b = 0; b < static_cast<int>(values.size()); b++) {
        if (a == b) continue;
        // The extended counts by hand: code v of a column is its missing value.
        Ondrel::ColumnCounts counts;
        counts.dimensions = {values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]};
        counts.extended = true;
        const int width = values[static_cast<std::size_t>(b)] + 1;
        counts.cells.assign(static_cast<std::size_t>((values[static_cast<std::size_t>(a)] + 1) * width), 0);
        for (auto* n = sample->getSample()->GetFirst(); n != nullptr; n = n->next)
          counts.cells[static_cast<std::size_t>(n->element->GetElement(a) * width +
                                                n->element->GetElement(b))]++;
        auto columns = ints({a, b});
        std::unique_ptr<MLSample<int>> copy = copyOf(sample.get(), columns.get(), true);
        if (copy->getSample()->GetSize() == 0) continue;
        SampleColumns given(schema, [&] { return sample.get(); }, columns.get(), true, &counts);
        for (const Estimator& e : kEstimators) {
          MLEst<int> likelihood(e.code, e.alpha);
          Entropy<int> entropy(e.code, e.alpha);
          MDL<int> length(e.code, e.alpha);
          BayesScore<int> bayes(e.code, e.alpha);
          for (DependenceMeasure<int>* m :
               std::vector<DependenceMeasure<int>*>{&likelihood, &entropy, &length, &bayes}) {
            for (int v = 0; v < 2; v++) {
              auto variable = ints({v});
              auto other = ints({1 - v});
              for (intList* conditioning : {static_cast<intList*>(nullptr), other.get()}) {
                const long double fast = m->getMeasureOfColumns(given, variable.get(), conditioning);
                const long double slow =
                    m->DependenceMeasure<int>::getMeasure(copy.get(), variable.get(), conditioning);
                ASSERT_TRUE(sameBits(fast, slow))
                    << "round " << round << " pair " << a << "," << b << " variable " << v
                    << (conditioning ? " given the other" : " alone") << " code " << e.code
                    << " alpha " << e.alpha << ": " << static_cast<double>(fast) << " against "
                    << static_cast<double>(slow);
              }
            }
          }
        }
        EXPECT_FALSE(given.copied());
      }
    }
  }
}

TEST(MeasuresOfColumns, EarlyBuildScoresCountsWithoutPriorAlike) {
  std::srand(5);
  OndrelTest::UsingVariant early(Ondrel::ProgramVariant::PravikEarly);
  const std::vector<int> values{3, 2, 3, 4};
  OndrelTest::TempDir dir;
  auto sample = randomRows(schemaFromFiles(dir, values, nullptr), values, 150, 10);
  compareOnRandomColumns(sample.get(), static_cast<int>(values.size()), kEstimators, 40);
}

TEST(MeasuresOfColumns, OtherMeasuresAndLinkageScoreTheCopy) {
  std::srand(3);
  const std::vector<int> values{3, 3, 2};
  OndrelTest::TempDir dir;
  auto sample = randomRows(schemaFromFiles(dir, values, nullptr), values, 200, 10);
  auto columns = ints({1, 0}), first = ints({0}), second = ints({1});
  SampleColumns pair(sample.get(), columns.get(), true);
  std::unique_ptr<MLSample<int>> copy = copyOf(sample.get(), columns.get(), true);
  SymmetricalUncertainty<int> uncertainty(bayesMaximumLikelihood, 0);
  EmpiricalRisk<int> risk(bayesMaximumLikelihood, 0);
  EXPECT_TRUE(sameBits(uncertainty.getMeasureOfColumns(pair, first.get(), second.get()),
                       uncertainty.getMeasure(copy.get(), first.get(), second.get())));
  EXPECT_TRUE(pair.copied());
  EXPECT_TRUE(sameBits(risk.getMeasureOfColumns(pair, first.get(), second.get()),
                       risk.getMeasure(copy.get(), first.get(), second.get())));
  MDL<int> length(bayesUniform, 1);
  EXPECT_TRUE(sameBits(length.getLDMeasureOfColumns(pair, first.get(), second.get()),
                       length.getLDMeasure(copy.get(), first.get(), second.get())));
  EXPECT_TRUE(sameBits(length.getLDMeasureOfColumns(pair, first.get(), nullptr),
                       length.getLDMeasure(copy.get(), first.get(), nullptr)));

  // Counting turned off: the copy scores alike.
  Ondrel::detail::setCountingFromCodes(false);
  SampleColumns tables(sample.get(), columns.get(), true);
  const long double offScore = length.getMeasureOfColumns(tables, first.get(), second.get());
  EXPECT_TRUE(tables.copied());
  Ondrel::detail::setCountingFromCodes(true);
  SampleColumns codes(sample.get(), columns.get(), true);
  EXPECT_TRUE(sameBits(length.getMeasureOfColumns(codes, first.get(), second.get()), offScore));
  EXPECT_FALSE(codes.copied());
}

TEST(MeasuresOfColumns, ByHand) {
  // Columns [1, 0] of the rows below: x = a1, y = a0.  With complete rows
  // only, (x, y) = (0, 0), (0, 1), (1, 1), (1, 1); the row missing y is
  // left out of both measures, also of x alone.
  auto schema = OndrelTest::categoricalSchema({2, 2});
  auto sample = std::make_unique<MLSample<int>>(
      "d.all", "d.pos", OndrelTest::sampleOf({{0, 0}, {1, 0}, {1, 1}, {1, 1}, {2, 0}}).release(),
      VerbosityClass(), schema.release());
  auto columns = ints({1, 0}), x = ints({0}), y = ints({1});
  SampleColumns pair(sample.get(), columns.get(), true);
  Entropy<int> entropy(bayesMaximumLikelihood, 0);
  // x = 0 twice and 1 twice: one bit.
  EXPECT_EQ(static_cast<double>(entropy.getMeasureOfColumns(pair, x.get(), nullptr)), 1.0);
  // Given y: y = 0 holds x = 0 once; y = 1 holds x = 0 once and 1 twice.
  const double given = 0.75 * -(std::log2(1.0 / 3) / 3 + 2 * std::log2(2.0 / 3) / 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(entropy.getMeasureOfColumns(pair, x.get(), y.get())), given);
  // Description length with 3 free parameters over 4 rows: N H + log2(4) / 2 * 3.
  MDL<int> length(bayesMaximumLikelihood, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(length.getMeasureOfColumns(pair, x.get(), y.get())),
                   4 * given + 3);
  // Every row kept: x alone counts the row whose y is missing (x = 0 three
  // times and 1 twice).
  SampleColumns everyRow(sample.get(), columns.get(), false);
  EXPECT_DOUBLE_EQ(static_cast<double>(entropy.getMeasureOfColumns(everyRow, x.get(), nullptr)),
                   -(0.6 * std::log2(0.6) + 0.4 * std::log2(0.4)));
  // Bayesian score of x given y with prior weight 4 over 4 cells (a(x, y) =
  // 1, a(y) = 2): y = 0 gives ln G(2) - ln G(3) + ln G(2) + ln G(1),
  // y = 1 ln G(2) - ln G(5) + ln G(2) + ln G(3).
  BayesScore<int> bayes(bayesUniform, 4);
  const double score = (std::lgamma(2.0) - std::lgamma(3.0) + std::lgamma(2.0) + std::lgamma(1.0)) +
                       (std::lgamma(2.0) - std::lgamma(5.0) + std::lgamma(2.0) + std::lgamma(3.0));
  EXPECT_NEAR(static_cast<double>(bayes.getMeasureOfColumns(pair, x.get(), y.get())), score, 1e-12);
  EXPECT_FALSE(pair.copied());
}

TEST(MeasuresOfColumns, TheCopysMessages) {
  expectExits({
      {"no row holds the class and the candidate",
       [] {
         auto schema = OndrelTest::categoricalSchema({2, 2});
         MLSample<int> sample("d.all", "d.pos", OndrelTest::sampleOf({{2, 0}, {0, 2}}).release(),
                              VerbosityClass(), schema.release());
         auto columns = ints({0, 1}), x = ints({0}), y = ints({1});
         SampleColumns pair(&sample, columns.get(), true);
         MDL<int>(bayesMaximumLikelihood, 0).getMeasureOfColumns(pair, x.get(), y.get());
       },
       "Error when building probability table for vars 0,1. There are not any complete "
       "individual\n"},
      {"every row kept, none holds both",
       [] {
         auto schema = OndrelTest::categoricalSchema({2, 2, 2});
         MLSample<int> sample("d.all", "d.pos",
                              OndrelTest::sampleOf({{2, 0, 1}, {0, 2, 1}}).release(),
                              VerbosityClass(), schema.release());
         auto columns = ints({2, 0, 1}), x = ints({1}), given = ints({0, 2});
         SampleColumns triple(&sample, columns.get(), false);
         BayesScore<int> bayes(bayesUniform, 1);
         std::cout << bayes.getMeasureOfColumns(triple, x.get(), nullptr);
         bayes.getMeasureOfColumns(triple, x.get(), given.get());
       },
       "-0.693147Error when building probability table for vars 1,0,2. There are not any "
       "complete individual\n"},
  });
}

}  // namespace
