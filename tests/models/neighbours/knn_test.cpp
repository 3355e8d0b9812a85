// The nearest-neighbour classifier: parameters, neighbour lists with their
// ties, scores, the printed list, and the search over its own layout of the
// training rows against the sample's search.
#include "models/neighbours/knn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "models/learner_fixture.h"
#include "support/child.h"
#include "support/variant.h"

using namespace Ondrel;
using OndrelTest::continuousAttribute;
using OndrelTest::discreteAttribute;
using OndrelTest::schemaOf;

namespace {

using Neighbour = std::tuple<int, int, float>;  // class, row position, distance

std::vector<Neighbour> listed(Container<KElement, ListOfPointers>* found) {
  std::vector<Neighbour> v;
  for (auto* n = found->GetFirst(); n != nullptr; n = n->next)
    v.emplace_back(n->element->GetClas(), n->element->getElementPos(),
                   n->element->getDistance());
  delete found;
  return v;
}

std::vector<double> scoresOf(Classifier& learner, std::vector<float> row) {
  Row<float> r(row);
  std::unique_ptr<double[]> s(learner.GetClassFrequencies(&r));
  return std::vector<double>(s.get(), s.get() + learner.getClassCount());
}

// x (continuous) and the class {a, b}; the pattern x = 0 is at distance x
// from each row.
MLSample<float>* line(const std::vector<std::pair<float, int>>& rows) {
  std::vector<std::vector<float>> values;
  for (auto [x, c] : rows) values.push_back({x, static_cast<float>(c)});
  return OndrelTest::sampleOf(
      schemaOf({continuousAttribute("x"), discreteAttribute("class", {"a", "b"})}), values);
}

}  // namespace

TEST(KNN, ParametersGiveKAndTheFlag) {
  MLSample<float>* s = line({{1, 0}});
  LossFunction loss(false, 2, "d.all");
  struct Case {
    std::vector<float> parameters;
    bool none;
    int k;
    bool flag;
  };
  for (const Case& c : {Case{{}, true, 1, false}, Case{{}, false, 1, false}, Case{{2.9f}, false, 2, false},
                        Case{{3, 0}, false, 3, false}, Case{{3, 0.5f}, false, 3, true}}) {
    std::unique_ptr<Container<float, list>> p(new Container<float, list>(','));
    for (float v : c.parameters) p->list<float>::insertElement(v);
    KNN learner(s, 1, c.none ? nullptr : p.get(), VerbosityClass(), &loss);
    EXPECT_EQ(learner.getK(), c.k);
    EXPECT_EQ(learner.getFlag(), c.flag);
    EXPECT_EQ(learner.getDistanceMethod().distanceMethod, constantDistance);
    EXPECT_EQ(learner.getDistanceMethod().numericalMethod, squareDifference);
    EXPECT_EQ(learner.print(), "knn with k=" + std::to_string(c.k));
  }
  delete s;
}

TEST(KNN, TiesAtTheKthDistanceAreKept) {
  LossFunction loss(false, 2, "d.all");
  struct Case {
    std::vector<std::pair<float, int>> rows;
    float k;
    std::vector<Neighbour> neighbours;
    std::vector<double> scores;
  };
  const std::vector<Case> cases = {
      // k = 3 over 1, 2, 2, 5 of a, b, a, b: the first three.
      {{{1, 0}, {2, 1}, {2, 0}, {5, 1}}, 3, {{0, 0, 1}, {1, 1, 2}, {0, 2, 2}}, {2.0 / 3, 1.0 / 3}},
      // k = 2 over 1, 2, 2 of a, b, a: the tie at the second place keeps all.
      {{{1, 0}, {2, 1}, {2, 0}}, 2, {{0, 0, 1}, {1, 1, 2}, {0, 2, 2}}, {2.0 / 3, 1.0 / 3}},
      // k = 1 over 3, 1, 1, 2: (3), then (1), then the tie (1, 1); the later
      // 2 is farther than the first place and is not a neighbour.
      {{{3, 1}, {1, 0}, {-1, 1}, {2, 0}}, 1, {{0, 1, 1}, {1, 2, 1}}, {0.5, 0.5}},
      // k = 2 over 1, 3, 3, 4, 3 of a, b, b, a, a: the three at 3 tie at the
      // second place, the 4 between them is dropped.
      {{{1, 0}, {-3, 1}, {3, 1}, {4, 0}, {3, 0}}, 2, {{0, 0, 1}, {1, 1, 3}, {1, 2, 3}, {0, 4, 3}},
       {0.5, 0.5}},
      // Without the tie each nearer row cuts the list back to one.
      {{{3, 1}, {0.5f, 0}, {-1, 1}, {2, 0}}, 1, {{0, 1, 0.5f}}, {1, 0}},
  };
  for (const Case& c : cases) {
    MLSample<float>* s = line(c.rows);
    std::unique_ptr<Container<float, list>> p(OndrelTest::floats({c.k}));
    KNN learner(s, 1, p.get(), VerbosityClass(), &loss);
    Row<float> pattern(std::vector<float>{0});
    EXPECT_EQ(listed(learner.getNeighbours(&pattern)), c.neighbours);
    EXPECT_EQ(scoresOf(learner, {0}), c.scores);
    delete s;
  }
}

TEST(KNN, MixedAttributesByHandAndTheListUnderSwitchS) {
  // c {r, g, b}, the class {y, n}, x continuous, d discretised at 1 and 2,
  // o ordinal {lo, mid, hi}, u continuous but not selected.
  auto schema = [] {
    Container<float, list> cuts(',');
    cuts.list<float>::insertElement(1);
    cuts.list<float>::insertElement(2);
    Attribute d = continuousAttribute("d");
    d.SetIntervals(&cuts);
    Attribute u = continuousAttribute("u");
    u.removeSelection();
    return schemaOf({discreteAttribute("c", {"r", "g", "b"}),
                     discreteAttribute("class", {"y", "n"}), continuousAttribute("x"), d,
                     discreteAttribute("o", {"lo", "mid", "hi"}, ordinal), u});
  };
  const float missing = kMissingReal;
  MLSample<float>* s = OndrelTest::sampleOf(
      schema(), {// c differs (1), x missing, d codes 2 - 0, o 0 - 2: 1 + 4 + 4 = 9.
                 {1, 0, missing, 2.5f, 0, 100},
                 // c equal, x 3.5 - 1.5, d code 1 (a cut point counts), o
                 // missing: 0 + 4 + 1 = 5.
                 {0, 1, 3.5f, 1, 3, -100},
                 // Everything equal but u: 0.
                 {0, 1, 1.5f, 0.75f, 2, 7}});
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> p(OndrelTest::floats({2}));
  VerbosityClass talk;
  talk.structure = true;
  KNN learner(s, 1, p.get(), talk, &loss);
  Row<float> pattern(std::vector<float>{0, 1.5f, 0.5f, 2, 0});
  EXPECT_EQ(listed(learner.getNeighbours(&pattern)),
            (std::vector<Neighbour>{{1, 2, 0}, {1, 1, std::sqrt(5.0f)}}));
  // Missing values in the pattern add nothing either: only c and o count.
  Row<float> sparse(std::vector<float>{1, missing, missing, 0, 0});
  EXPECT_EQ(listed(learner.getNeighbours(&sparse)),
            (std::vector<Neighbour>{{0, 0, 0}, {1, 1, 1}}));

  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  std::vector<double> scores = scoresOf(learner, {0, 1.5f, 0.5f, 2, 0});
  std::cout.rdbuf(old);
  EXPECT_EQ(scores, (std::vector<double>{0, 1}));
  std::ostringstream expected;
  expected << "([Class: 1, Element pos: 2, distance: 0] ,[Class: 1, Element pos: 1, distance: "
           << std::sqrt(5.0f) << "] )\n";
  EXPECT_EQ(out.str(), expected.str());
  delete s;
}

TEST(KNN, SearchAgreesWithTheSampleSearchOnRandomData) {
  // Small integer-valued data, so that distances tie often; every kind of
  // attribute, missing values, the class at several places.
  std::srand(97);
  for (int trial = 0; trial < 40; ++trial) {
    const int classPosition = trial % 4;
    Container<float, list> cuts(',');
    cuts.list<float>::insertElement(1);
    cuts.list<float>::insertElement(3);
    Attribute d = continuousAttribute("d");
    d.SetIntervals(&cuts);
    std::vector<Attribute> attributes = {discreteAttribute("c", {"r", "g", "b"}),
                                         continuousAttribute("x"), d,
                                         discreteAttribute("o", {"1", "2", "3", "4"}, ordinal)};
    if (trial % 5 == 0) attributes[1].removeSelection();
    attributes.insert(attributes.begin() + classPosition, discreteAttribute("class", {"y", "n", "m"}));
    auto* schema = new ListOfAttributes();
    for (Attribute& a : attributes) schema->insertElement(&a);
    const int rows = 1 + std::rand() % 60;
    auto value = [&](int column) -> float {
      const Attribute* a = schema->getAttribute(column);
      if (std::rand() % 8 == 0) return a->GetTipoDistancia() >= continuous ? kMissingReal
                                                                            : static_cast<float>(a->GetTotalModalidades());
      switch (a->GetTipoDistancia()) {
        case continuous:
          return static_cast<float>(std::rand() % 5) * 0.5f;
        case discretized:
          return static_cast<float>(std::rand() % 9) * 0.5f;
        default:
          return static_cast<float>(std::rand() % a->GetTotalModalidades());
      }
    };
    std::vector<std::vector<float>> values;
    for (int r = 0; r < rows; ++r) {
      std::vector<float> row;
      for (int j = 0; j < 5; ++j)
        row.push_back(j == classPosition ? static_cast<float>(std::rand() % 3) : value(j));
      values.push_back(row);
    }
    MLSample<float>* s = OndrelTest::sampleOf(schema, values);
    LossFunction loss(false, 3, "d.all");
    std::unique_ptr<Container<float, list>> p(OndrelTest::floats({static_cast<float>(1 + trial % 6)}));
    KNN learner(s, classPosition, p.get(), VerbosityClass(), &loss);
    for (int q = 0; q < 10; ++q) {
      std::vector<float> pattern;
      for (int j = 0; j < 5; ++j)
        if (j != classPosition) pattern.push_back(value(j));
      Row<float> row(pattern);
      EXPECT_EQ(listed(learner.getNeighbours(&row)),
                listed(learner.GetSample()->getKClosestPatterns(
                    &row, learner.getK(), learner.getDistanceMethod(), classPosition, -1)))
          << "trial " << trial << " query " << q;
    }
    delete s;
  }
}

// The neighbours by the letter of the rule: every row's distance from the
// schema's row distance on a copy without its class value, the rows ordered
// by distance and then by position, cut after the k-th and the rows tied
// with it.
std::vector<Neighbour> literalNeighbours(MLSample<float>* s, const Row<float>& pattern, int k,
                                         int classPosition) {
  DistanceMethodClass euclidean(constantDistance, squareDifference);
  std::vector<Neighbour> all;
  int position = 0;
  for (auto* n = s->getSample()->GetFirst(); n != nullptr; n = n->next, ++position) {
    Row<float> copy(*n->element);
    const int clas = static_cast<int>(copy[classPosition]);
    copy.removeNode(classPosition);
    all.emplace_back(clas, position,
                     s->getListOfAttributes()->getDistance(&copy, &pattern, true, euclidean,
                                                           classPosition));
  }
  std::sort(all.begin(), all.end(), [](const Neighbour& a, const Neighbour& b) {
    return std::get<2>(a) != std::get<2>(b) ? std::get<2>(a) < std::get<2>(b)
                                            : std::get<1>(a) < std::get<1>(b);
  });
  std::size_t keep = std::min(all.size(), static_cast<std::size_t>(k));
  while (keep > 0 && keep < all.size() && std::get<2>(all[keep]) == std::get<2>(all[keep - 1]))
    ++keep;
  all.resize(keep);
  return all;
}

TEST(KNN, ListsOfManyRowsWithManyTiesAreThoseOfTheRule) {
  // Hundreds of rows of small whole numbers (many equal distances, whole
  // duplicate rows), so that the search passes rows by and stops sums
  // early; some sets with an ordinal, a discretised, a categorical or a
  // sometimes missing attribute, which take the longer way.
  std::srand(4711);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int numeric = 1 + trial % 9;
    const int extra = trial % 5;  // 0: continuous only
    const int classPosition = trial % (numeric + 2);
    std::vector<Attribute> attributes;
    for (int j = 0; j < numeric; ++j) attributes.push_back(continuousAttribute("x" + std::to_string(j)));
    Container<float, list> cuts(',');
    cuts.list<float>::insertElement(1);
    cuts.list<float>::insertElement(2);
    if (extra == 1) attributes.push_back(discreteAttribute("o", {"1", "2", "3"}, ordinal));
    if (extra == 2) {
      Attribute d = continuousAttribute("d");
      d.SetIntervals(&cuts);
      attributes.push_back(d);
    }
    if (extra == 3) attributes.push_back(discreteAttribute("c", {"r", "g", "b"}));
    if (extra == 4) attributes.push_back(continuousAttribute("gappy"));
    attributes.insert(attributes.begin() + std::min<std::size_t>(classPosition, attributes.size()),
                      discreteAttribute("class", {"y", "n", "m"}));
    const int classAt = std::min<int>(classPosition, static_cast<int>(attributes.size()) - 1);
    auto* schema = new ListOfAttributes();
    for (Attribute& a : attributes) schema->insertElement(&a);
    const int columns = static_cast<int>(attributes.size());
    const int range = 2 + trial % 4;
    auto value = [&](int column) -> float {
      const Attribute* a = schema->getAttribute(column);
      if (a->GetName() == "gappy" && std::rand() % 4 == 0) return kMissingReal;
      if (a->GetTipoDistancia() == continuous || a->GetTipoDistancia() == discretized)
        return static_cast<float>(std::rand() % range - range / 2);
      return static_cast<float>(std::rand() % a->GetTotalModalidades());
    };
    const int rows = 100 + std::rand() % 600;
    std::vector<std::vector<float>> values;
    for (int r = 0; r < rows; ++r) {
      std::vector<float> row;
      for (int j = 0; j < columns; ++j)
        row.push_back(j == classAt ? static_cast<float>(std::rand() % 3) : value(j));
      values.push_back(row);
    }
    MLSample<float>* s = OndrelTest::sampleOf(schema, values);
    LossFunction loss(false, 3, "d.all");
    const int k = 1 + trial % 7;
    std::unique_ptr<Container<float, list>> p(OndrelTest::floats({static_cast<float>(k)}));
    KNN learner(s, classAt, p.get(), VerbosityClass(), &loss);
    for (int q = 0; q < 8; ++q) {
      std::vector<float> pattern;
      for (int j = 0; j < columns; ++j)
        if (j != classAt) pattern.push_back(value(j));
      Row<float> row(pattern);
      const std::vector<Neighbour> expected = literalNeighbours(s, row, k, classAt);
      ASSERT_EQ(listed(learner.getNeighbours(&row)), expected) << "query " << q;
      ASSERT_EQ(listed(learner.GetSample()->getKClosestPatterns(&row, k, learner.getDistanceMethod(),
                                                                classAt, -1)),
                expected)
          << "query " << q;
    }
    delete s;
  }
}

TEST(KNN, DistancesThatAreNotNumbersAreListedAsTheSampleDoes) {
  // An infinite value against an infinite pattern value differs by no
  // number; from the first such row on nothing is refused.  Enough rows
  // that the search passes some by before it.
  std::vector<std::pair<float, int>> rows;
  for (int r = 0; r < 400; ++r) rows.push_back({static_cast<float>(r % 7), r % 2});
  const float inf = std::numeric_limits<float>::infinity();
  rows[300].first = -inf;
  rows[350].first = -inf;
  MLSample<float>* s = line(rows);
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> p(OndrelTest::floats({3}));
  KNN learner(s, 1, p.get(), VerbosityClass(), &loss);
  for (float x : {-inf, 0.0f, 3.0f}) {
    Row<float> row(std::vector<float>{x});
    // Neighbours compared with the distance as bits: not-a-number is one.
    auto bits = [](std::vector<Neighbour> list) {
      std::vector<std::tuple<int, int, std::uint32_t>> v;
      for (const Neighbour& n : list) {
        std::uint32_t b;
        const float d = std::get<2>(n);
        std::memcpy(&b, &d, sizeof b);
        v.emplace_back(std::get<0>(n), std::get<1>(n), b);
      }
      return v;
    };
    const auto found = bits(listed(learner.getNeighbours(&row)));
    EXPECT_EQ(found, bits(listed(learner.GetSample()->getKClosestPatterns(
                         &row, 3, learner.getDistanceMethod(), 1, -1))))
        << x;
    // Every row is at infinity or at no number: all are kept.
    if (x == -inf) {
      EXPECT_EQ(found.size(), 400u);
    }
  }
  delete s;
}

TEST(KNN, UnusualStoredValuesAreSearchedAsTheSampleDoes) {
  // A categorical value that is not a whole code: the learner must give the
  // sample's own answers.
  MLSample<float>* s = OndrelTest::sampleOf(
      schemaOf({discreteAttribute("c", {"r", "g"}), discreteAttribute("class", {"y", "n"}),
                continuousAttribute("x")}),
      {{0.5f, 0, 1}, {0, 1, 2}, {1, 0, 0}});
  LossFunction loss(false, 2, "d.all");
  KNN learner(s, 1, nullptr, VerbosityClass(), &loss);
  for (std::vector<float> pattern : {std::vector<float>{0, 1}, std::vector<float>{1, 0},
                                     std::vector<float>{0.5f, 2}}) {
    Row<float> row(pattern);
    EXPECT_EQ(listed(learner.getNeighbours(&row)),
              listed(learner.GetSample()->getKClosestPatterns(&row, 1, learner.getDistanceMethod(),
                                                              1, -1)));
  }
  // 0.5 differs from 0 by 1 as a categorical value: distances 1, 1 and
  // sqrt(2); the two tied at the first place are the neighbours.
  Row<float> row(std::vector<float>{0, 1});
  EXPECT_EQ(listed(learner.getNeighbours(&row)), (std::vector<Neighbour>{{0, 0, 1}, {1, 1, 1}}));
  delete s;
}

TEST(KNN, NoTrainingRowsScoreNothing) {
  // Every training class is missing: no neighbour, all scores 0, and the
  // decision reports the zero sum.
  MLSample<float>* s = line({{1, 2}, {2, 2}});
  LossFunction loss(false, 2, "d.all");
  KNN learner(s, 1, nullptr, VerbosityClass(), &loss);
  EXPECT_EQ(scoresOf(learner, {0}), (std::vector<double>{0, 0}));
  Row<float> row(std::vector<float>{0});
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  EXPECT_THROW(learner.getDecision(&row, 0), ZeroValue);
  std::cout.rdbuf(old);
  delete s;
}

// ---------------------------------------------------------------------------
// The early build.

TEST(KNN, EarlyBuildParameters) {
  // k first (1 by default); the second parameter, truncated, is the
  // attribute distance method (0 by default); the distance is a plain sum.
  MLSample<float>* s = line({{1, 0}});
  LossFunction loss(false, 2, "d.all");
  OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
  struct Case {
    std::vector<float> parameters;
    int k;
    NumericalAttributeDistanceMethod method;
  };
  for (const Case& c : {Case{{}, 1, absoluteDifference}, Case{{2.9f}, 2, absoluteDifference},
                        Case{{3, 1.7f}, 3, normalizedAbsoluteDifference},
                        Case{{3, 2.5f}, 3, squareDifference}, Case{{1, -4}, 1, squareDifference}}) {
    std::unique_ptr<Container<float, list>> p(new Container<float, list>(','));
    for (float v : c.parameters) p->list<float>::insertElement(v);
    KNN learner(s, 1, p.get(), VerbosityClass(), &loss);
    EXPECT_EQ(learner.getK(), c.k);
    EXPECT_EQ(learner.getDistanceMethod().distanceMethod, physicalDistance);
    EXPECT_EQ(learner.getDistanceMethod().numericalMethod, c.method);
    EXPECT_FALSE(learner.getFlag());
  }
  delete s;
}

TEST(KNN, EarlyBuildBesidePravik) {
  // x and y continuous, c categorical {r, g}, the class {a, b}; the pattern
  // (0, 0, r).  Row by row, pravik's Euclidean distance and the early
  // build's sum of absolute differences (method 0: c differs by 0 or 1):
  //   (3, 4, r) a:   5            7
  //   (0, 6, g) b:   sqrt 37      7
  //   (1, 1, g) a:   sqrt 3       3
  //   (2, 0, r) b:   2            2
  auto schema = [] {
    return schemaOf({continuousAttribute("x"), continuousAttribute("y"),
                     discreteAttribute("c", {"r", "g"}), discreteAttribute("class", {"a", "b"})});
  };
  const std::vector<std::vector<float>> rows = {
      {3, 4, 0, 0}, {0, 6, 1, 1}, {1, 1, 1, 0}, {2, 0, 0, 1}};
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> k3(OndrelTest::floats({3}));
  VerbosityClass talk;
  talk.structure = true;
  Row<float> pattern(std::vector<float>{0, 0, 0});

  // The scores, and what is written under s.
  auto scored = [](KNN& learner, std::string* written) {
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    std::vector<double> scores = scoresOf(learner, {0, 0, 0});
    std::cout.rdbuf(old);
    *written = out.str();
    return scores;
  };
  std::string written;
  MLSample<float>* s = OndrelTest::sampleOf(schema(), rows);
  {
    KNN pravik(s, 3, k3.get(), talk, &loss);
    EXPECT_EQ(listed(pravik.getNeighbours(&pattern)),
              (std::vector<Neighbour>{{0, 2, std::sqrt(3.0f)}, {1, 3, 2.0f}, {0, 0, 5.0f}}));
    EXPECT_EQ(scored(pravik, &written), (std::vector<double>{2.0 / 3, 1.0 / 3}));
    EXPECT_NE(written, "");
  }
  {
    OndrelTest::UsingVariant as(Ondrel::ProgramVariant::PravikEarly);
    KNN early(s, 3, k3.get(), talk, &loss);
    // Rows 0 and 1 tie at 7 for the third place: exactly three, the earlier
    // row kept.
    EXPECT_EQ(listed(early.getNeighbours(&pattern)),
              (std::vector<Neighbour>{{1, 3, 2.0f}, {0, 2, 3.0f}, {0, 0, 7.0f}}));
    EXPECT_EQ(scored(early, &written), (std::vector<double>{2.0 / 3, 1.0 / 3}));
    EXPECT_EQ(written, "");
    // k = 1: the nearest row alone, of class b.
    std::unique_ptr<Container<float, list>> k1(OndrelTest::floats({1}));
    KNN nearest(s, 3, k1.get(), talk, &loss);
    EXPECT_EQ(scored(nearest, &written), (std::vector<double>{0, 1}));
  }
  delete s;

  // Method 1 has no categorical difference: the first present pair of
  // categorical values ends the process.
  OndrelTest::expectExits({
      {"-a=7 3 1 over a categorical attribute",
       [&] {
         Ondrel::setProgramVariant(Ondrel::ProgramVariant::PravikEarly);
         MLSample<float>* t = OndrelTest::sampleOf(schema(), rows);
         std::unique_ptr<Container<float, list>> p(OndrelTest::floats({3, 1}));
         KNN learner(t, 3, p.get(), VerbosityClass(), &loss);
         scoresOf(learner, {0, 0, 0});
       },
       "Attribute::getDistance Not implemented yet:\n", 1},
  });
}
