// The Bayesian-network classifiers and their junction trees: posteriors
// worked out by hand, the junction tree against direct inference on random
// models, the flat propagation against the full one, the junction trees'
// shapes, the parent and table listings, the structure file and the
// messages.
#include "models/networks/bn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/files.h"
#include "models/learner_fixture.h"
#include "support/child.h"

using namespace Ondrel;
using OndrelTest::discreteAttribute;
using OndrelTest::expectExits;
using OndrelTest::runInChild;
using OndrelTest::TempDir;
using namespace std::string_literals;

namespace {


// A learning sample over a schema (taken over) with a data file name, so
// that side files can be found.
MLSample<float>* sampleNamed(const std::string& file, ListOfAttributes* schema,
                             const std::vector<std::vector<float>>& rows) {
  auto* table = new Sample<float>();
  for (const auto& r : rows) table->adopt(new Row<float>(r));
  return new MLSample<float>(file, "", table, VerbosityClass(), schema);
}

// A schema of categorical attributes a0, a1, ... with the given numbers of
// values ("0", "1", ...).
ListOfAttributes* categorical(const std::vector<int>& valueCounts) {
  auto* schema = new ListOfAttributes();
  for (std::size_t k = 0; k < valueCounts.size(); k++) {
    Container<std::string, list> names(',');
    for (int v = 0; v < valueCounts[k]; v++) names.list<std::string>::insertElement(std::to_string(v));
    Attribute a("a" + std::to_string(k), &names, Ondrel::categorical, 1, nullptr);
    schema->insertElement(&a);
  }
  return schema;
}

std::unique_ptr<Container<float, list>> parametersOf(std::initializer_list<float> values) {
  return std::unique_ptr<Container<float, list>>(OndrelTest::floats(values));
}

// The row without its class value.
Row<float> withoutClass(const std::vector<float>& row, int classPosition) {
  Row<float> r(row);
  r.removeNode(classPosition);
  return r;
}

std::vector<double> scoresOf(Classifier& learner, const std::vector<float>& row,
                             int classPosition) {
  Row<float> r = withoutClass(row, classPosition);
  std::unique_ptr<double[]> scores(learner.GetClassFrequencies(&r));
  return std::vector<double>(scores.get(), scores.get() + learner.getClassCount());
}

// --- the five-row example ---------------------------------------------------------

// Attribute A in {a, b}, class C in {y, n}; rows (a,y), (a,y), (b,y), (b,n),
// (b,n).  Default parameters: maximum likelihood with the number of classes,
// 2, as prior weight.  The class table is (2 * count + 2) / (2 * (5 + 2)):
// 8/14 for y, 6/14 for n.  The table of A over (A, C) has the cells
// (4 * count + 2) / 28: 10, 2, 6, 10 for (a,y), (a,n), (b,y), (b,n); given
// the class: a|y 10/16, b|y 6/16, a|n 2/12, b|n 10/12.
//   A = a: y 8/14 * 10/16 = 5/14, n 6/14 * 2/12 = 1/14: 5/6 and 1/6.
//   A = b: y 8/14 * 6/16 = 3/14, n 6/14 * 10/12 = 5/14: 3/8 and 5/8.
//   A missing: the class table, 4/7 and 3/7.
MLSample<float>* fiveRows() {
  return OndrelTest::sampleOf(
      OndrelTest::schemaOf({discreteAttribute("A", {"a", "b"}), discreteAttribute("C", {"y", "n"})}),
      {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}});
}

TEST(NaiveBayes, FiveRowPosteriorsByHandInBothInferences) {
  struct Case {
    float a;
    double y, n;
  } cases[] = {{0, 5.0 / 6, 1.0 / 6}, {1, 3.0 / 8, 5.0 / 8}, {2, 4.0 / 7, 3.0 / 7}};
  for (float first : {0.0f, 1.0f}) {
    std::unique_ptr<MLSample<float>> s(fiveRows());
    auto parameters = parametersOf({first, 0, 0});
    LossFunction loss(false, 2, "d.all");
    NB nb(s.get(), 1, parameters.get(), VerbosityClass(), &loss);
    EXPECT_EQ(nb.isDirect(), first == 1.0f);
    EXPECT_FLOAT_EQ(nb.getPriorWeight(), 2.0f);
    for (const Case& c : cases) {
      std::vector<double> p = scoresOf(nb, {c.a, 0}, 1);
      EXPECT_NEAR(p[0], c.y, 1e-12) << "A=" << c.a << " direct " << first;
      EXPECT_NEAR(p[1], c.n, 1e-12) << "A=" << c.a << " direct " << first;
    }
  }
}

TEST(NaiveBayes, TheGivenSampleMayChangeOrGoOnceLearned) {
  // The learner reads the given rows only while it learns.
  for (float first : {0.0f, 1.0f}) {
    MLSample<float>* s = fiveRows();
    auto parameters = parametersOf({first, 0, 0});
    LossFunction loss(false, 2, "d.all");
    NB nb(s, 1, parameters.get(), VerbosityClass(), &loss);
    for (auto* n = s->getSample()->GetFirst(); n != nullptr; n = n->next)
      n->element->changeElementAtPos(1, 1);  // every row now (b, n)
    std::vector<double> p = scoresOf(nb, {0, 0}, 1);
    EXPECT_NEAR(p[0], 5.0 / 6, 1e-12) << "direct " << first;
    delete s;
    p = scoresOf(nb, {1, 0}, 1);
    EXPECT_NEAR(p[0], 3.0 / 8, 1e-12) << "direct " << first;
    EXPECT_NEAR(p[1], 5.0 / 8, 1e-12) << "direct " << first;
  }
}

TEST(NaiveBayes, AttributeOfMoreThan256Values) {
  // The five-row example with A of 300 values, b being code 299.  The table
  // of A over (A, C) has 600 cells: (600 * count + 2) / (600 * 7); given
  // the class, on the scaled numerators, y totals 600 * 3 + 300 * 2 = 2400
  // and n 600 * 2 + 600 = 1800: a|y 1202/2400, b|y 602/2400, a|n 2/1800,
  // b|n 1202/1800.  With the class table 8/14, 6/14, times 7200 * 14:
  //   A = a: y 8 * 1202 * 3 = 28848, n 6 * 2 * 4 = 48;
  //   A = b: y 8 * 602 * 3 = 14448, n 6 * 1202 * 4 = 28848.
  std::vector<int> counts = {300, 2};
  std::unique_ptr<MLSample<float>> s(OndrelTest::sampleOf(
      categorical(counts), {{0, 0}, {0, 0}, {299, 0}, {299, 1}, {299, 1}}));
  auto parameters = parametersOf({0, 0, 0});
  LossFunction loss(false, 2, "d.all");
  NB nb(s.get(), 1, parameters.get(), VerbosityClass(), &loss);
  std::vector<double> p = scoresOf(nb, {0, 0}, 1);
  EXPECT_NEAR(p[0], 28848.0 / 28896, 1e-12);
  EXPECT_NEAR(p[1], 48.0 / 28896, 1e-12);
  p = scoresOf(nb, {299, 0}, 1);
  EXPECT_NEAR(p[0], 14448.0 / 43296, 1e-12);
  EXPECT_NEAR(p[1], 28848.0 / 43296, 1e-12);
}

TEST(NaiveBayes, ParametersChooseInferenceEstimatorAndWeight) {
  struct Case {
    std::vector<float> parameters;
    bool direct;
    int code;
    float weight;
  } cases[] = {
      {{0, 0, 0}, false, 0, 2.0f},  {{1}, true, 0, 2.0f},       {{0, 1}, false, 1, 1.0f},
      {{0, 1, 2.5f}, false, 1, 2.5f}, {{0, 0, 2.5f}, false, 0, 2.0f}, {{0.5f}, false, 0, 2.0f},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MLSample<float>> s(fiveRows());
    Container<float, list> parameters(',');
    for (float v : c.parameters) parameters.list<float>::insertElement(v);
    LossFunction loss(false, 2, "d.all");
    NB nb(s.get(), 1, &parameters, VerbosityClass(), &loss);
    EXPECT_EQ(nb.isDirect(), c.direct);
    EXPECT_EQ(static_cast<int>(nb.getBayesType()), c.code);
    EXPECT_FLOAT_EQ(nb.getPriorWeight(), c.weight);
  }
}

// --- random models: the junction tree against direct inference --------------------

struct RandomData {
  std::vector<int> valueCounts;
  std::vector<std::vector<float>> rows;
};

RandomData randomData(int attributes, int rows, int classPosition) {
  RandomData d;
  for (int k = 0; k < attributes; k++) d.valueCounts.push_back(2 + std::rand() % 2);
  // Values depend on the previous column, so that the pair weights differ.
  for (int r = 0; r < rows; r++) {
    std::vector<float> row;
    int previous = 0;
    for (int k = 0; k < attributes; k++) {
      int n = d.valueCounts[static_cast<std::size_t>(k)];
      int v = (std::rand() % 3 == 0) ? previous % n : std::rand() % n;
      previous = v;
      bool missing = k != classPosition && std::rand() % 10 == 0;
      row.push_back(static_cast<float>(missing ? n : v));
    }
    d.rows.push_back(row);
  }
  return d;
}

// Query rows: every attribute observed or missing (its number of values) at
// random.
std::vector<std::vector<float>> queries(const RandomData& d, int count) {
  std::vector<std::vector<float>> out;
  for (int q = 0; q < count; q++) {
    std::vector<float> row;
    for (int n : d.valueCounts) row.push_back(static_cast<float>(std::rand() % 3 == 0 ? n : std::rand() % n));
    out.push_back(row);
  }
  return out;
}

void expectSameDistribution(const std::vector<double>& junction, const std::vector<double>& direct,
                            const std::string& what) {
  ASSERT_EQ(junction.size(), direct.size());
  for (std::size_t c = 0; c < junction.size(); c++) {
    double scale = std::fabs(direct[c]) > 0 ? std::fabs(direct[c]) : 1;
    EXPECT_LT(std::fabs(junction[c] - direct[c]) / scale, 1e-12) << what << " class " << c;
  }
}

// The flat propagation and the full one give the same bits.
void expectSameBits(BN& model, const std::vector<float>& row, const std::string& what) {
  Row<float> r = withoutClass(row, model.getClassPosition());
  std::unique_ptr<Row<int>> codes(model.discretizePattern(&r, model.getClassCount()));
  Container<int, list> asList(',');
  for (int v : *codes) asList.insertElement(v);
  std::unique_ptr<double[]> fast(
      model.getJunction()->getPosteriorProb(model.getClassPosition(), codes->data()));
  std::unique_ptr<double[]> full(
      model.getJunction()->getPosteriorProbByPropagation(model.getClassPosition(), &asList));
  for (int c = 0; c < model.getClassCount(); c++)
    EXPECT_EQ(0, std::memcmp(&fast[c], &full[c], sizeof(double)))
        << what << " class " << c << ": " << fast[c] << " vs " << full[c];
}

template <class Learner>
void compareInferences(const RandomData& d, int classPosition, const std::string& file,
                       const std::string& what) {
  auto junctionParameters = parametersOf({0, 0, 0});
  auto directParameters = parametersOf({1, 0, 0});
  std::unique_ptr<MLSample<float>> s1(sampleNamed(file, categorical(d.valueCounts), d.rows));
  std::unique_ptr<MLSample<float>> s2(sampleNamed(file, categorical(d.valueCounts), d.rows));
  int classes = d.valueCounts[static_cast<std::size_t>(classPosition)];
  LossFunction loss(false, classes, file);
  Learner viaTree(s1.get(), classPosition, junctionParameters.get(), VerbosityClass(), &loss);
  Learner direct(s2.get(), classPosition, directParameters.get(), VerbosityClass(), &loss);
  for (const auto& q : queries(d, 12)) {
    expectSameDistribution(scoresOf(viaTree, q, classPosition), scoresOf(direct, q, classPosition),
                           what);
    expectSameBits(viaTree, q, what);
  }
}

TEST(JunctionTree, NaiveBayesEqualsDirectInference) {
  std::srand(11);
  for (int trial = 0; trial < 20; trial++) {
    int attributes = 2 + std::rand() % 4;
    int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 40, classPosition);
    compareInferences<NB>(d, classPosition, "d.all", "NB trial " + std::to_string(trial));
  }
}

// Classes of four and five values: the flat propagation keeps up to four
// running products apart from the rest, and must give the same bits either way.
TEST(JunctionTree, NaiveBayesWithWiderClassesEqualsDirectInference) {
  std::srand(17);
  for (int trial = 0; trial < 12; trial++) {
    int attributes = 2 + std::rand() % 4;
    int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 60, classPosition);
    const int classes = 4 + trial % 2;
    d.valueCounts[static_cast<std::size_t>(classPosition)] = classes;
    for (auto& row : d.rows) row[static_cast<std::size_t>(classPosition)] = static_cast<float>(std::rand() % classes);
    compareInferences<NB>(d, classPosition, "d.all", "NB wide class trial " + std::to_string(trial));
  }
}

// The distribution of a coded row through the learner's junction machine.
std::vector<double> junctionScores(BN& model, const std::vector<int>& codes) {
  std::unique_ptr<double[]> p(
      model.getJunction()->getPosteriorProb(model.getClassPosition(), codes.data()));
  return std::vector<double>(p.get(), p.get() + model.getClassCount());
}

std::vector<int> codesOf(BN& model, const std::vector<float>& row) {
  Row<float> r = withoutClass(row, model.getClassPosition());
  std::unique_ptr<Row<int>> codes(model.discretizePattern(&r, model.getClassCount()));
  return std::vector<int>(codes->begin(), codes->end());
}

void expectSameBits(const std::vector<double>& a, const std::vector<double>& b,
                    const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t c = 0; c < a.size(); c++)
    EXPECT_EQ(0, std::memcmp(&a[c], &b[c], sizeof(double))) << what << " class " << c;
}

// Naive Bayes answers from its tables without making its star of cliques;
// the answers are those of the flat propagation over the star and of the
// full propagation, bit for bit, also with unselected attributes (tables
// of ones, the first other attribute among them) and wide classes.  A
// query the flat form cannot answer (the class observed, a code out of
// range) makes the star and takes the full propagation.
TEST(JunctionTree, NaiveBayesFromTablesEqualsTheStar) {
  std::srand(23);
  for (int trial = 0; trial < 30; trial++) {
    const int attributes = 3 + std::rand() % 5;
    const int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 60, classPosition);
    if (trial % 3 == 0) {
      const int classes = 3 + trial % 4;
      d.valueCounts[static_cast<std::size_t>(classPosition)] = classes;
      for (auto& row : d.rows)
        row[static_cast<std::size_t>(classPosition)] = static_cast<float>(std::rand() % classes);
    }
    std::vector<int> unselected;
    for (int k = 0; k < attributes; k++)
      if (k != classPosition && std::rand() % 3 == 0) unselected.push_back(k);
    auto learn = [&](std::unique_ptr<MLSample<float>>& s) {
      s.reset(sampleNamed("d.all", categorical(d.valueCounts), d.rows));
      for (int k : unselected) s->getListOfAttributes()->getAttribute(k)->removeSelection();
    };
    std::unique_ptr<MLSample<float>> s1, s2;
    learn(s1);
    learn(s2);
    const int classes = d.valueCounts[static_cast<std::size_t>(classPosition)];
    LossFunction loss(false, classes, "d.all");
    auto parameters = parametersOf({0, 0, 0});
    NB fromTables(s1.get(), classPosition, parameters.get(), VerbosityClass(), &loss);
    NB fromStar(s2.get(), classPosition, parameters.get(), VerbosityClass(), &loss);
    ASSERT_NE(fromStar.getJunction()->getCliques(), nullptr);  // the star, made first
    const std::string what = "trial " + std::to_string(trial);
    for (const auto& q : queries(d, 10)) {
      std::vector<int> codes = codesOf(fromTables, q);
      expectSameBits(junctionScores(fromTables, codes), junctionScores(fromStar, codes), what);
      expectSameBits(fromTables, q, what);
    }
    // Queries the flat form gives up: the class observed, a code beyond the
    // missing one.
    std::vector<int> codes = codesOf(fromTables, queries(d, 1)[0]);
    codes[static_cast<std::size_t>(classPosition)] = 0;
    Container<int, list> asList(',');
    for (int v : codes) asList.insertElement(v);
    std::unique_ptr<double[]> full(
        fromStar.getJunction()->getPosteriorProbByPropagation(classPosition, &asList));
    expectSameBits(junctionScores(fromTables, codes),
                   std::vector<double>(full.get(), full.get() + classes), what + " class observed");
  }
}

// Parents other than the naive ones (the class with a parent, an attribute
// without the class) keep the star's own placing of the tables: the flat
// answers still equal the full propagation.
TEST(JunctionTree, StarOverOtherParentsKeepsItsTables) {
  std::srand(29);
  RandomData d = randomData(4, 50, 3);
  std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(d.valueCounts), d.rows));
  LossFunction loss(false, d.valueCounts[3], "d.all");
  auto parameters = parametersOf({0, 0, 0});
  NB nb(s.get(), 3, parameters.get(), VerbosityClass(), &loss);
  struct Case {
    const char* what;
    std::vector<std::vector<int>> parents;
  } cases[] = {
      {"class with a parent", {{}, {3}, {3}, {0}}},
      {"attribute without the class", {{3}, {}, {3}, {}}},
      {"attribute with two parents", {{3}, {3, 0}, {3}, {}}},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Container<int, list>>> owned;
    std::vector<Container<int, list>*> lists;
    for (const auto& p : c.parents) {
      owned.emplace_back(new Container<int, list>(','));
      for (int v : p) owned.back()->insertElement(v);
      lists.push_back(owned.back().get());
    }
    UndirectedBN junction(nb.getDiscreteSample(), 0, lists.data(), nb.getCPTs());
    junction.setJunctionTreeNB(3);
    for (const auto& q : queries(d, 8)) {
      std::vector<int> codes = codesOf(nb, q);
      std::unique_ptr<double[]> fast(junction.getPosteriorProb(3, codes.data()));
      Container<int, list> asList(',');
      for (int v : codes) asList.insertElement(v);
      std::unique_ptr<double[]> full(junction.getPosteriorProbByPropagation(3, &asList));
      expectSameBits(std::vector<double>(fast.get(), fast.get() + d.valueCounts[3]),
                     std::vector<double>(full.get(), full.get() + d.valueCounts[3]), c.what);
    }
  }
}

TEST(JunctionTree, TreeAugmentedEqualsDirectInferenceWhateverTheRoot) {
  std::srand(12);
  int chained = 0;  // models whose first clique holds a tree parent
  for (int trial = 0; trial < 40; trial++) {
    int attributes = 3 + std::rand() % 4;
    int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 50, classPosition);
    {
      std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(d.valueCounts), d.rows));
      LossFunction loss(false, 2, "d.all");
      auto parameters = parametersOf({0, 0, 0});
      TAN tan(s.get(), classPosition, parameters.get(), VerbosityClass(), &loss);
      int first = classPosition == 0 ? 1 : 0;
      if (tan.getSecondParent(first) >= 0 && tan.getTree()->getRoot()->getValue() != first) chained++;
    }
    compareInferences<TAN>(d, classPosition, "d.all", "TAN trial " + std::to_string(trial));
  }
  EXPECT_GT(chained, 3);
}

TEST(JunctionTree, RowsMissingManyValuesOfAWideCliqueGiveTheSameBits) {
  // Three attributes of 70 values and a class of 2: a tree-augmented clique
  // whose attribute and tree parent are both missing has 2 * 70 * 70 =
  // 9,800 cells consistent with the row, which the flat propagation walks
  // without laying out their maps; with one missing, 140, which it maps.
  std::srand(17);
  RandomData d;
  d.valueCounts = {70, 70, 70, 2};
  for (int r = 0; r < 200; r++) {
    const int x = std::rand() % 70;
    d.rows.push_back({static_cast<float>(x), static_cast<float>((x + std::rand() % 3) % 70),
                      static_cast<float>((x + std::rand() % 5) % 70), static_cast<float>(x % 2)});
  }
  std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(d.valueCounts), d.rows));
  LossFunction loss(false, 2, "d.all");
  auto parameters = parametersOf({0, 0, 0});
  TAN tan(s.get(), 3, parameters.get(), VerbosityClass(), &loss);
  for (const std::vector<float>& q : std::vector<std::vector<float>>{
           {5, 70, 70, 2}, {70, 70, 70, 2}, {70, 6, 70, 2}, {70, 70, 9, 2}, {5, 6, 70, 2}, {5, 6, 9, 2}})
    expectSameBits(tan, q, "query " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
                               std::to_string(q[2]));
}

TEST(JunctionTree, UserNetworksEqualDirectInference) {
  TempDir dir;
  std::srand(13);
  for (int trial = 0; trial < 25; trial++) {
    int attributes = 3 + std::rand() % 4;
    int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 50, classPosition);
    // Parents among the attributes earlier in a random order: no cycle.
    std::vector<int> order;
    for (int k = 0; k < attributes; k++) order.push_back(k);
    for (int k = attributes - 1; k > 0; k--) std::swap(order[k], order[std::rand() % (k + 1)]);
    std::string structure;
    for (int i = 1; i < attributes; i++) {
      std::string line = std::to_string(order[i]);
      bool any = false;
      for (int j = 0; j < i; j++)
        if (std::rand() % 2 == 0) {
          line += " " + std::to_string(order[j]);
          any = true;
        }
      if (any) structure += line + "\n";
    }
    if (structure.empty()) structure = std::to_string(order[1]) + " " + std::to_string(order[0]) + "\n";
    std::string file = dir.file("u" + std::to_string(trial) + ".all");
    dir.write("u" + std::to_string(trial) + ".mod", structure);
    compareInferences<UAN>(d, classPosition, file, "UAN trial " + std::to_string(trial) + "\n" + structure);
  }
}

// --- junction tree shapes ------------------------------------------------------------

std::vector<std::vector<int>> cliquesOf(UndirectedBN* j) {
  std::vector<std::vector<int>> out;
  for (auto* h = j->getCliques()->GetFirst(); h != nullptr; h = h->next) {
    std::vector<int> c;
    for (auto* n = h->element->GetFirst(); n != nullptr; n = n->next) c.push_back(n->element->getValue());
    out.push_back(c);
  }
  return out;
}

// Each separator as (first clique, second clique, common nodes), cliques by
// their index in the clique set.
std::vector<std::vector<int>> separatorsOf(UndirectedBN* j) {
  std::vector<std::vector<int>> out;
  auto indexOf = [j](void* h) {
    int i = 0;
    for (auto* c = j->getCliques()->GetFirst(); c != nullptr; c = c->next, i++)
      if (static_cast<void*>(c) == h) return i;
    return -1;
  };
  for (auto* p = j->getJunctionTree()->GetFirst(); p != nullptr; p = p->next) {
    std::vector<int> s{indexOf(p->element->getFirst()), indexOf(p->element->getSecond())};
    for (auto* n = p->element->getCommonNodes()->GetFirst(); n != nullptr; n = n->next)
      s.push_back(n->element->getValue());
    out.push_back(s);
  }
  return out;
}

TEST(JunctionTree, NaiveBayesStarAndItsSmallestCases) {
  using V = std::vector<std::vector<int>>;
  struct Case {
    std::vector<int> values;
    int classPosition;
    V cliques, separators;
  } cases[] = {
      {{2}, 0, {{0}}, {}},
      {{2, 2}, 1, {{1, 0}}, {}},
      {{2, 3, 2}, 1, {{1, 0}, {1, 2}}, {{0, 1, 1}}},
      {{2, 2, 2, 2}, 0, {{0, 1}, {0, 2}, {0, 3}}, {{0, 1, 0}, {0, 2, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < 4; r++) {
      std::vector<float> row;
      for (int n : c.values) row.push_back(static_cast<float>(r % n));
      rows.push_back(row);
    }
    std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(c.values), rows));
    LossFunction loss(false, c.values[static_cast<std::size_t>(c.classPosition)], "d.all");
    auto parameters = parametersOf({0, 0, 0});
    NB nb(s.get(), c.classPosition, parameters.get(), VerbosityClass(), &loss);
    EXPECT_EQ(cliquesOf(nb.getJunction()), c.cliques);
    EXPECT_EQ(separatorsOf(nb.getJunction()), c.separators);
  }
}

// On random data with a random class position, the cliques and separators
// are checked against the attribute tree the learner chose: one clique per
// other position holding the class, the position and its tree parent; one
// separator into every clique but the first, holding what both ends share;
// each attribute's clique joined to its tree parent's clique.
TEST(JunctionTree, TreeAugmentedCliquesFollowTheTree) {
  std::srand(5);
  for (int trial = 0; trial < 15; trial++) {
    int attributes = 4 + std::rand() % 3;
    int classPosition = std::rand() % attributes;
    RandomData d = randomData(attributes, 60, classPosition);
    std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(d.valueCounts), d.rows));
    LossFunction loss(false, 2, "d.all");
    auto parameters = parametersOf({0, 0, 0});
    TAN tan(s.get(), classPosition, parameters.get(), VerbosityClass(), &loss);
    std::vector<int> others;
    for (int i = 0; i < attributes; i++)
      if (i != classPosition) others.push_back(i);
    auto cliques = cliquesOf(tan.getJunction());
    ASSERT_EQ(cliques.size(), others.size());
    auto indexOf = [classPosition](int p) { return p < classPosition ? p : p - 1; };
    for (std::size_t i = 0; i < others.size(); i++) {
      std::vector<int> expected{classPosition, others[i]};
      int parent = tan.getSecondParent(others[i]);
      if (parent >= 0) expected.push_back(parent);
      EXPECT_EQ(cliques[i], expected);
    }
    // One separator into every clique but the first, each sharing with its
    // sender what both hold; the tree is connected through those sharing
    // the attribute of each clique (running intersection).
    auto separators = separatorsOf(tan.getJunction());
    ASSERT_EQ(separators.size(), others.size() - 1);
    std::vector<int> into(others.size(), 0);
    for (const auto& sep : separators) {
      into[static_cast<std::size_t>(sep[1])]++;
      EXPECT_NE(sep[1], 0);
      std::vector<int> common(sep.begin() + 2, sep.end());
      const auto& a = cliques[static_cast<std::size_t>(sep[0])];
      const auto& b = cliques[static_cast<std::size_t>(sep[1])];
      std::vector<int> shared;
      for (int x : b)
        for (int y : a)
          if (x == y) shared.push_back(x);
      EXPECT_EQ(common, shared);
    }
    for (std::size_t j = 1; j < others.size(); j++) EXPECT_EQ(into[j], 1);
    // Every attribute with a tree parent shares a separator with the
    // clique of that parent.
    for (std::size_t j = 0; j < others.size(); j++) {
      int parent = tan.getSecondParent(others[j]);
      if (parent < 0) continue;
      int k = indexOf(parent);
      bool joined = false;
      for (const auto& sep : separators)
        if ((sep[0] == k && sep[1] == static_cast<int>(j)) || (sep[0] == static_cast<int>(j) && sep[1] == k))
          joined = true;
      EXPECT_TRUE(joined) << "attribute " << others[j] << " parent " << parent;
    }
  }
}

// X0 and X1 agree on most rows; the class is at position 2.  The weighted
// graph has the one arc (X0, X1), so X0 is the root and X1 gets the parents
// {2, 0} in this order; X0 keeps {2}.  With only X0 and the class selected
// the model stays naive Bayes and has no tree.
TEST(TreeAugmented, ParentsOfThreeAndOfTwoSelectedAttributes) {
  std::vector<std::vector<float>> rows{{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {1, 1, 0},
                                       {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 1}};
  auto parentsOf = [](TAN& t) {
    std::vector<std::vector<int>> lists;
    for (int i = 0; i < 3; i++) {
      std::vector<int> l;
      for (auto* q = t.getParents(i)->GetFirst(); q != nullptr; q = q->next) l.push_back(q->element);
      lists.push_back(l);
    }
    return lists;
  };
  LossFunction loss(false, 2, "d.all");
  auto parameters = parametersOf({0, 0, 0});
  {
    std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical({2, 2, 2}), rows));
    TAN tan(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
    EXPECT_EQ(tan.getTree()->getRoot()->getValue(), 0);
    EXPECT_EQ(parentsOf(tan), (std::vector<std::vector<int>>{{2}, {2, 0}, {}}));
  }
  {
    std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical({2, 2, 2}), rows));
    s->getListOfAttributes()->getAttribute(1)->removeSelection();
    TAN tan(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
    EXPECT_EQ(tan.getTree(), nullptr);
    EXPECT_EQ(parentsOf(tan), (std::vector<std::vector<int>>{{2}, {}, {}}));
  }
}

TEST(JunctionTree, TablesLandOnTheFirstCliqueHoldingTheirFamily) {
  // NB with the class at 2: clique 0 {2, 0} takes the tables of 0 and 2
  // (merged into one over {0, 2}), clique 1 {2, 1} the table of 1.  With
  // attribute 1 unselected, clique 1 holds a table of ones over {2, 1}.
  std::unique_ptr<MLSample<float>> s(sampleNamed(
      "d.all", categorical({2, 3, 2}), {{0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {0, 0, 1}}));
  s->getListOfAttributes()->getAttribute(1)->removeSelection();
  LossFunction loss(false, 2, "d.all");
  auto parameters = parametersOf({0, 0, 0});
  NB nb(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
  auto* cliques = nb.getJunction()->getCliques();
  PotentialList* first = cliques->GetFirst()->element->getPotential();
  ASSERT_EQ(first->GetSize(), 1);
  std::vector<int> vars;
  for (auto* q = first->GetFirst()->element->getVarList()->GetFirst(); q != nullptr; q = q->next)
    vars.push_back(q->element);
  EXPECT_EQ(vars, (std::vector<int>{0, 2}));
  PotentialList* second = cliques->GetFirst()->next->element->getPotential();
  ASSERT_EQ(second->GetSize(), 1);
  VarsTable<double>* ones = second->GetFirst()->element;
  vars.clear();
  for (auto* q = ones->getVarList()->GetFirst(); q != nullptr; q = q->next) vars.push_back(q->element);
  EXPECT_EQ(vars, (std::vector<int>{2, 1}));
  for (int i = 0; i < ones->getSize(); i++) EXPECT_EQ(ones->getValue(i), 1.0);
}

TEST(JunctionTree, SameRowTwiceGivesTheSameDistribution) {
  std::unique_ptr<MLSample<float>> s(fiveRows());
  LossFunction loss(false, 2, "d.all");
  auto parameters = parametersOf({0, 0, 0});
  NB nb(s.get(), 1, parameters.get(), VerbosityClass(), &loss);
  EXPECT_EQ(scoresOf(nb, {1, 0}, 1), scoresOf(nb, {1, 0}, 1));
}

// Thousands of attributes whose probabilities multiply below the smallest
// double: the scores are rescaled instead of ending the run.
TEST(JunctionTree, UnderflowingScoresAreRescued) {
  const int attributes = 1500;
  std::vector<int> values(attributes, 2);
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < 20; r++) {
    std::vector<float> row;
    for (int k = 0; k < attributes; k++) row.push_back(static_cast<float>((r + k) % 2));
    rows.push_back(row);
  }
  std::unique_ptr<MLSample<float>> s(sampleNamed("d.all", categorical(values), rows));
  LossFunction loss(false, 2, "d.all");
  auto parameters = parametersOf({0, 0, 0});
  NB nb(s.get(), 0, parameters.get(), VerbosityClass(), &loss);
  // Class 0 rows have a1 = 1, a2 = 0, ...; this row follows class 0 in
  // every column but one.
  std::vector<float> row = rows[0];
  row[5] = 1 - row[5];
  std::vector<double> p = scoresOf(nb, row, 0);
  EXPECT_GT(p[0], 0.99);
  EXPECT_NEAR(p[0] + p[1], 1.0, 1e-12);
}

// --- listings ------------------------------------------------------------------------

TEST(Listings, ParentsOfNaiveBayesWithDirectInference) {
  auto child = runInChild([] {
    std::unique_ptr<MLSample<float>> s(OndrelTest::sampleOf(
        OndrelTest::schemaOf({discreteAttribute("A", {"a", "b"}), discreteAttribute("B", {"a", "b"}),
                              discreteAttribute("C", {"y", "n"})}),
        {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}}));
    VerbosityClass v;
    v.structure = true;
    auto parameters = parametersOf({1});
    LossFunction loss(false, 2, "d.all");
    NB nb(s.get(), 2, parameters.get(), v, &loss);
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out,
            "\nParents for attribute 1 (A) are: 3 (C)."
            "\nParents for attribute 2 (B) are: 3 (C)."
            "\nParents for attribute 3 (C) are: \n");
}

// Values are written as their codes (the attribute's text of a code).
TEST(Listings, TablesOfTheFiveRowExample) {
  auto child = runInChild([] {
    std::unique_ptr<MLSample<float>> s(fiveRows());
    VerbosityClass v;
    v.parameters = true;
    auto parameters = parametersOf({0, 0, 0});
    LossFunction loss(false, 2, "d.all");
    NB nb(s.get(), 1, parameters.get(), v, &loss);
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out,
            "\n\nProbability table for attribute A (1)\n\t|\tC\t||\t0\t|\t1\t||\n"
            "\t|\t0\t|| (10.0000, 16.0000)\t0.625\t| (6.0000, 16.0000)\t0.375\t||\t\n"
            "\t|\t1\t|| (2.0000, 12.0000)\t0.167\t| (10.0000, 12.0000)\t0.833\t||\t\n"
            "\n\nProbability table for attribute C (2)\n\t\t||\t0\t|\t1\t||\n"
            "\t\t|| (8.0000, 14.0000)\t0.571\t| (6.0000, 14.0000)\t0.429\t||\t\n"
            "\n");
}

// --- the structure file and the messages --------------------------------------------

TEST(StructureFile, ParentsAreReadSortedAndUnselectedLinesSkipped) {
  TempDir dir;
  dir.write("s.mod", "4 2 0\n1 3\n1 0\n");
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < 8; r++) rows.push_back({float(r % 2), float(r / 2 % 2), float(r / 4 % 2),
                                               float((r + 1) % 2), float(r % 3 % 2)});
  std::unique_ptr<MLSample<float>> s(sampleNamed(dir.file("s.all"), categorical({2, 2, 2, 2, 2}), rows));
  s->getListOfAttributes()->getAttribute(1)->removeSelection();
  LossFunction loss(false, 2, dir.file("s.all"));
  auto parameters = parametersOf({0, 0, 0});
  UAN uan(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
  EXPECT_EQ(uan.getStructureFile(), dir.file("s.mod"));
  std::vector<std::vector<int>> lists;
  for (int i = 0; i < 5; i++) {
    std::vector<int> l;
    for (auto* q = uan.getParents(i)->GetFirst(); q != nullptr; q = q->next) l.push_back(q->element);
    lists.push_back(l);
  }
  EXPECT_EQ(lists, (std::vector<std::vector<int>>{{}, {}, {}, {}, {0, 2}}));
}

TEST(Messages, StructureFileAndAugmentedModel) {
  TempDir dir;
  std::vector<std::vector<float>> rows{{0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 1}};
  auto build = [&dir, rows](const std::string& name, const std::string& structure) {
    dir.write(name + ".mod", structure);
    return [&dir, rows, name] {
      MLSample<float>* s = sampleNamed(dir.file(name + ".all"), categorical({2, 2, 2}), rows);
      LossFunction loss(false, 2, dir.file(name + ".all"));
      auto parameters = parametersOf({0, 0, 0});
      UAN uan(s, 2, parameters.get(), VerbosityClass(), &loss);
    };
  };
  auto an = [rows] {
    MLSample<float>* s = sampleNamed("d.all", categorical({2, 2, 2}), rows);
    LossFunction loss(false, 2, "d.all");
    auto parameters = parametersOf({0, 0, 0});
    AN model(s, 2, parameters.get(), VerbosityClass(), &loss);
  };
  // Attribute 2 names the unselected attribute 1 as its parent: the network
  // has no node for it.
  auto unselectedParent = [&dir, rows] {
    dir.write("w.mod", "2 1\n");
    MLSample<float>* s = sampleNamed(dir.file("w.all"), categorical({2, 2, 2}), rows);
    s->getListOfAttributes()->getAttribute(1)->removeSelection();
    LossFunction loss(false, 2, dir.file("w.all"));
    auto parameters = parametersOf({0, 0, 0});
    UAN uan(s, 0, parameters.get(), VerbosityClass(), &loss);
  };
  auto nullTables = [] { UndirectedBN u(nullptr, 1, nullptr, nullptr); };
  expectExits({
      {"empty structure file", build("e", ""), "\nFile " + dir.file("e.mod") + " does not have data.\n"},
      {"parent without node", unselectedParent,
       "\nNull value (pointer == NULL) at function in UndirectedBN::UndirectedBN called from .\n"},
      {"junction without tables", nullTables, "Error in UndirectedBN:set\n"},
      {"inexistent attribute", build("x", "3 0\n"),
       "Error in UAN::setParents. File " + dir.file("x.mod") +
           ", line 1: contains a reference to the inexistent att  3; the data set has 3 "
           "attributes, numbered from 0 to 2\n"},
      {"inexistent parent", build("y", "\n1 0 7\n"),
       "Error in UAN::setParents. File " + dir.file("y.mod") +
           ", line 2: contains a reference to the inexistent att  7; the data set has 3 "
           "attributes, numbered from 0 to 2\n"},
      {"two definitions", build("z", "1 0\n0 2\n\n1 2\n"),
       "Error in UAN::setParents. File " + dir.file("z.mod") +
           ", line 4: contains at least two definitions of parents for attribute 1 (the first "
           "is on line 1)\n"},
      {"augmented model", an, "ERROR in AN::SetParents()\n"},
  });
}

// A structure file is checked as it is read, before any table: each bad
// file ends the process with the file, the line and what is wrong on it.
// Attributes 0 to 3 of two values; the class is attribute 3.
TEST(Messages, StructureFileRefusals) {
  TempDir dir;
  std::vector<std::vector<float>> rows{{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 0}};
  auto build = [&dir, rows](const std::string& name, const std::string& structure, float direct) {
    dir.write(name + ".mod", structure);
    return [&dir, rows, name, direct] {
      MLSample<float>* s = sampleNamed(dir.file(name + ".all"), categorical({2, 2, 2, 2}), rows);
      LossFunction loss(false, 2, dir.file(name + ".all"));
      auto parameters = parametersOf({direct, 0, 0});
      UAN uan(s, 3, parameters.get(), VerbosityClass(), &loss);
    };
  };
  struct Case {
    std::string name, structure, what;
  };
  const std::vector<Case> cases = {
      {"word", "1 3\n2x 3\n", "line 2: \"2x\" is not a whole number"},
      {"real", "2 3 4.9\n", "line 1: \"4.9\" is not a whole number"},
      {"semicolon", "2 3;1\n", "line 1: \"3;1\" is not a whole number"},
      {"empty token", "2 3,,1\n", "line 1: \"\" is not a whole number"},
      // A NUL byte is no separator: it stays in its token (once read as 3).
      {"NUL", "0 3\n1 3\0" "9\n"s, "line 2: \"3\0" "9\" is not a whole number"s},
      // Checked on every line, also on one the reader would skip.
      {"bad token on a skipped line", "9x 3\n", "line 1: \"9x\" is not a whole number"},
      {"beyond an int", "2 4294967299\n", "line 1: \"4294967299\" does not fit an int"},
      {"below an int", "-2147483649 3\n", "line 1: \"-2147483649\" does not fit an int"},
      {"own parent", "0 3\n1 1\n", "line 2: attribute 1 is listed as its own parent"},
      {"repeated parent", "2 3 1 3\n", "line 1: parent 3 of attribute 2 is listed more than once"},
      // The cycle is reported at its last line, from that line's attribute.
      {"two-cycle", "0 1\n1 0\n", "line 2: parent 0 of attribute 1 closes the cycle 1 <- 0 <- 1"},
      {"three-cycle", "2 0 3\n0 1\n1 2\n",
       "line 3: parent 2 of attribute 1 closes the cycle 1 <- 2 <- 0 <- 1"},
      {"long cycle", "0 3 2\n1 0\n3 1\n2 3\n",
       "line 3: parent 1 of attribute 3 closes the cycle 3 <- 1 <- 0 <- 3"},
  };
  std::vector<OndrelTest::ExitCase> exits;
  for (float direct : {0.0f, 1.0f}) {
    int k = 0;
    for (const Case& c : cases) {
      const std::string name = "c" + std::to_string(k++) + (direct == 1.0f ? "d" : "j");
      exits.push_back({c.name + (direct == 1.0f ? " (direct)" : " (junction tree)"),
                       build(name, c.structure, direct),
                       "Error in UAN::setParents. File " + dir.file(name + ".mod") + ", " +
                           c.what + "\n"});
    }
  }
  expectExits(exits);
}

TEST(StructureFile, CyclesAreFoundAlongParents) {
  using Parents = std::vector<std::vector<int>>;
  EXPECT_EQ(UAN::findCycle(Parents{{}, {0}, {0, 1}, {2}}), std::vector<int>{});
  EXPECT_EQ(UAN::findCycle(Parents{{1}, {2}, {0}}), (std::vector<int>{0, 1, 2}));
  // The search from 0 passes the chain 0 <- 1 <- 2 before it meets 2 <- 3 <- 2.
  EXPECT_EQ(UAN::findCycle(Parents{{1}, {2}, {3}, {2}}), (std::vector<int>{2, 3}));
  EXPECT_EQ(UAN::findCycle(Parents{{}, {}, {2}}), std::vector<int>{2});
}

// Tables without prior (estimator 1, prior weight 0) and a row whose
// values have probability 0 under every class: the query throws the value
// to blame, through the junction tree and through direct inference alike.
// Class C at position 2.
//   Unseen: rows (a,a,y), (b,b,n), (a,b,y); the row (c,a): no row has A = c,
//   so P(c|y) = 0/2 and P(c|n) = 0/1: A's value c (code 2), alone.
//   Together: rows (a,a,y), (b,b,n); the row (a,b): P(a|n) = 0 and
//   P(b|y) = 0, but A's a has weight with y and B's b with n: after A only
//   y is left, and B's b leaves none: B's value b (code 1), not alone.
//   Blamed first alone: the same rows and the row (c,b): A's c has no
//   weight alone, though B's b would be blamed after A's a.
TEST(Messages, ValueWithoutWeightIsNamed) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> rows;
    std::vector<float> row;
    NoWeight expected;
  } cases[] = {
      {"unseen", {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}}, {2, 0}, {0, 2, true}},
      {"together", {{0, 0, 0}, {1, 1, 1}}, {0, 1}, {1, 1, false}},
      {"alone first", {{0, 0, 0}, {1, 1, 1}}, {2, 1}, {0, 2, true}},
  };
  for (const Case& c : cases) {
    for (float inference : {0.0f, 1.0f}) {
      std::unique_ptr<MLSample<float>> s(OndrelTest::sampleOf(
          OndrelTest::schemaOf({discreteAttribute("A", {"a", "b", "c"}),
                                discreteAttribute("B", {"a", "b"}),
                                discreteAttribute("C", {"y", "n"})}),
          c.rows));
      LossFunction loss(false, 2, "d.all");
      auto parameters = parametersOf({inference, 1, 0});
      NB nb(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
      Row<float> row(c.row);
      const std::string what = std::string(c.what) + (inference == 1 ? ", direct" : ", junction");
      try {
        std::unique_ptr<double[]> scores(nb.GetClassFrequencies(&row));
        ADD_FAILURE() << what << ": no NoWeight";
      } catch (const NoWeight& e) {
        EXPECT_EQ(e.position, c.expected.position) << what;
        EXPECT_EQ(e.code, c.expected.code) << what;
        EXPECT_EQ(e.alone, c.expected.alone) << what;
      }
    }
  }
}

// Zeros that meet only through an unobserved parent, in a user network
// without prior where the class C is the last attribute, A's only parent
// is C and every other attribute's parents are A and C; the row leaves A
// unobserved.
//   Three attributes, rows (b,b,y) and (a,b,n): P(a|y) = P(b|n) = 0.  The
//   row with B = a has probability 0 under y (through A = b, where B = a
//   has no row) and under n (through A = a), yet B's table is 1 (0/0) at
//   the parent values that no row has: B's value a, which no row has, is
//   blamed.
//   Four attributes A, B, D, C, rows (a,a,b,y), (b,b,a,y), (a,a,b,n),
//   (b,b,a,n): the row with B = a and D = a has probability 0 under both
//   classes (A = a gives D = a no row, A = b gives B = a none), though
//   each value has rows: nothing is blamed, and the query ends with the
//   long message of the junction tree.
TEST(Messages, ZerosThroughAnUnobservedParent) {
  TempDir dir;
  dir.write("three.mod", "0 2\n1 0 2\n");
  dir.write("four.mod", "0 3\n1 0 3\n2 0 3\n");
  auto query = [&](const std::string& name, std::initializer_list<Attribute> attributes,
                   const std::vector<std::vector<float>>& rows, std::vector<float> row) {
    std::unique_ptr<MLSample<float>> s(
        sampleNamed(dir.file(name + ".all"), OndrelTest::schemaOf(attributes), rows));
    const int classPosition = static_cast<int>(attributes.size()) - 1;
    LossFunction loss(false, 2, "d.all");
    auto parameters = parametersOf({0, 1, 0});
    UAN uan(s.get(), classPosition, parameters.get(), VerbosityClass(), &loss);
    Row<float> r(row);
    std::unique_ptr<double[]> scores(uan.GetClassFrequencies(&r));
  };
  const Attribute A = discreteAttribute("A", {"a", "b"});
  const Attribute B = discreteAttribute("B", {"a", "b"});
  const Attribute D = discreteAttribute("D", {"a", "b"});
  const Attribute C = discreteAttribute("C", {"y", "n"});
  try {
    query("three", {A, B, C}, {{1, 1, 0}, {0, 1, 1}}, {2, 0});
    ADD_FAILURE() << "no NoWeight";
  } catch (const NoWeight& e) {
    EXPECT_EQ(e.position, 1);
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(e.alone);
  }
  OndrelTest::ChildResult r = runInChild([&] {
    query("four", {A, B, D, C}, {{0, 0, 1, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 1}},
          {2, 0, 0});
  });
  const std::string start =
      "\nvalues[0]=0\nvalues[1]=0\nError when trying to obtain probs for atts at 3 from "
      "potential clique: ";
  const std::string close =
      "\nPlease, try a prior uniformError, value is zero at normalize() called from "
      "UndirectedBN::getPosteriorProb\n";
  EXPECT_EQ(r.out.substr(0, start.size()), start);
  ASSERT_GE(r.out.size(), close.size());
  EXPECT_EQ(r.out.substr(r.out.size() - close.size()), close);
  EXPECT_EQ(r.status, 1);
}

// Generated structure files, good and bad, through the reader in a child
// each: a file is either read into a network (every parent list sorted,
// within the schema, without repeats or the attribute itself, and the
// whole without a cycle) or refused with the reader's own message and
// status 1; never a crash, a signal or another message.  The number of
// files is ONDREL_FUZZ_RUNS (800 when unset, 150 under the sanitizers);
// the generator is seeded, so every run reads the same files.
TEST(StructureFile, GeneratedFilesAreReadOrRefused) {
#ifdef __SANITIZE_ADDRESS__
  int runs = 150;  // a child of a sanitized process is slow to start
#else
  int runs = 800;
#endif
  if (const char* env = std::getenv("ONDREL_FUZZ_RUNS")) runs = std::atoi(env);
  const int attributes = 5;
  std::vector<std::vector<float>> rows;
  for (int r = 0; r < 12; r++) {
    std::vector<float> row;
    for (int k = 0; k < attributes; k++) row.push_back(float((r * (k + 1) + r / 3) % 2));
    rows.push_back(row);
  }
  const std::vector<std::string> tokens = {
      "0", "1", "2", "3", "4", "1", "2", "3", "0", "4", "5", "-1", "+2", "007", "-0",
      "", "2x", "4.9", "2;4", "x", "2147483647", "2147483648", "-2147483648", "4294967297",
      "99999999999999999999"};
  // The first three are single separators.
  const std::vector<std::string> separators = {" ", "\t", ",", ", ", "  ", " "};
  std::mt19937 generator(24226616);
  auto pick = [&generator](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(generator));
  };
  TempDir dir;
  const std::string prefix = "Error in UAN::setParents. File " + dir.file("f.mod");
  int read = 0;
  for (int run = 0; run < runs; run++) {
    // Half the files name each attribute once, with parents of lower
    // positions only, so that most of them hold a network.
    const bool ordered = pick(2) == 0;
    std::vector<int> order{0, 1, 2, 3, 4};
    std::shuffle(order.begin(), order.end(), generator);
    std::string text;
    const std::size_t lines = 1 + pick(4);
    for (std::size_t l = 0; l < lines; l++) {
      const int a = ordered ? order[l] : static_cast<int>(pick(attributes));
      // Distinct parents of lower positions, one separator between tokens,
      // and a bad token now and then.
      std::vector<int> lower;
      for (int p = 0; p < (ordered ? a : attributes); p++) lower.push_back(p);
      std::shuffle(lower.begin(), lower.end(), generator);
      std::size_t count = pick(4);
      if (ordered && count > lower.size()) count = lower.size();
      auto bad = [&]() { return pick(ordered ? 30 : 4) == 0; };
      auto separator = [&]() { return ordered ? separators[pick(3)] : separators[pick(separators.size())]; };
      text += bad() ? tokens[pick(tokens.size())] : std::to_string(a);
      for (std::size_t t = 0; t < count; t++)
        text += separator() + (bad() ? tokens[pick(tokens.size())]
                                     : std::to_string(ordered ? lower[t] : static_cast<int>(pick(attributes))));
      if (pick(10) == 0) text += " ";
      text += pick(8) == 0 ? "\r\n" : "\n";
    }
    dir.write("f.mod", text);
    const float direct = float(pick(2));
    OndrelTest::ChildResult r = runInChild([&] {
      MLSample<float>* s = sampleNamed(dir.file("f.all"), categorical({2, 2, 2, 2, 2}), rows);
      LossFunction loss(false, 2, dir.file("f.all"));
      auto parameters = parametersOf({direct, 0, 0});
      UAN uan(s, attributes - 1, parameters.get(), VerbosityClass(), &loss);
      for (int i = 0; i < attributes; i++) {
        for (auto* q = uan.getParents(i)->GetFirst(); q != nullptr; q = q->next)
          std::cout << q->element << " ";
        std::cout << "\n";
      }
    });
    ASSERT_EQ(r.signal, 0) << text;
    if (r.status != 0) {
      ASSERT_EQ(r.status, 1) << text;
      ASSERT_EQ(r.out.compare(0, prefix.size(), prefix), 0) << text << r.out;
      continue;
    }
    read++;
    std::vector<std::vector<int>> lists(attributes);
    std::istringstream in(r.out);
    std::string line;
    for (int i = 0; i < attributes && std::getline(in, line); i++) {
      std::istringstream numbers(line);
      for (int p; numbers >> p;) lists[static_cast<std::size_t>(i)].push_back(p);
      const std::vector<int>& ps = lists[static_cast<std::size_t>(i)];
      for (std::size_t k = 0; k < ps.size(); k++) {
        ASSERT_TRUE(ps[k] >= 0 && ps[k] < attributes && ps[k] != i) << text;
        if (k > 0) {
          ASSERT_LT(ps[k - 1], ps[k]) << text;
        }
      }
    }
    ASSERT_TRUE(UAN::findCycle(lists).empty()) << text;
  }
  // The generator reaches both ends.
  if (runs >= 100) {
    EXPECT_GT(read, runs / 10);
    EXPECT_LT(read, runs - runs / 10);
  }
}

}  // namespace
