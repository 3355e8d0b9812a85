// The models as the early build runs them, beside pravik on the same input:
// decisions without a stochastic draw, the three-figure accuracy record and
// its averaging, the text form of graphs in the refusals of arc insertion,
// the tree-augmented network over the general junction tree and the
// naive-Bayes junction tree's refusal of a class with parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/networks/bn.h"
#include "models/classifier.h"
#include "models/graphs/clique.h"
#include "models/graphs/graph.h"
#include "models/graphs/graph_fixture.h"
#include "models/learner_fixture.h"
#include "support/child.h"
#include "support/variant.h"

using namespace Ondrel;
using OndrelTest::callsMadeBy;
using OndrelTest::expectExits;
using OndrelTest::Handle;
using OndrelTest::Nodes;
using OndrelTest::randSequence;
using OndrelTest::runInChild;
using OndrelTest::uniformOf;
using OndrelTest::UsingVariant;

namespace {

// The seed goes both to std::srand and to randSequence, so the test can work out in advance which
// values the decision code will draw.
constexpr unsigned kSeed = 24226616;

using UArc = UndirectedArc<Node>;
using DArc = DirectedArc<Node>;

// A learner whose scores are scripted by the first value of the row.
class ScriptedLearner : public Classifier {
 public:
  // No parameter list and a default verbosity; only the sample, the class position and the loss
  // reach the base class.
  ScriptedLearner(MLSample<float>* s, int classPosition, LossFunction* loss)
      : Classifier(s, classPosition, nullptr, VerbosityClass(), loss) {}

  // Looks up the scripted scores by the row's first value and returns them in a fresh new[] array
  // that the caller owns. A first value with no entry in scores makes at throw std::out_of_range.
  double* GetClassFrequencies(Row<float>* row) override {
    const std::vector<double>& s = scores.at(row->GetElement(0));
    double* out = new double[s.size()];
    std::copy(s.begin(), s.end(), out);
    return out;
  }

  // One score vector per key, one entry per class; the key is matched against the row's first
  // attribute.
  std::map<float, std::vector<double>> scores;
};

// x sits at position 0 and the class at position 1, which is why every learner below is built with
// class position 1.
ListOfAttributes* xAndClass(std::initializer_list<const char*> classes) {
  return OndrelTest::schemaOf(
      {OndrelTest::continuousAttribute("x"), OndrelTest::discreteAttribute("class", classes)});
}

}  // namespace

// --- decisions -------------------------------------------------------------------

TEST(EarlyDecision, FlagIsNotReadAndNoCategoryIsDrawn) {
  std::unique_ptr<MLSample<float>> s(OndrelTest::sampleOf(xAndClass({"a", "b"}), {{1, 0}}));
  LossFunction loss(false, 2, "d.all");
  ScriptedLearner learner(s.get(), 1, &loss);
  const double scores[] = {0.25, 0.75};
  // pravik draws the class after the tie-list number when the flag is on:
  // class 1 when the uniform passes 1 - 0.75.
  const std::vector<int> r = randSequence(kSeed, 2);
  // Reseeding before each call makes the draws equal r: r[0] goes to the tie-list number and r[1]
  // to the class draw.
  std::srand(kSeed);
  // With scores 0.25 and 0.75, class 1 is picked only when the uniform from r[1] exceeds 1 - 0.75
  // = 0.25; otherwise the result is class 0.
  EXPECT_EQ(learner.getDecision(scores, 1), uniformOf(r[1]) > 0.25 ? 1 : 0);
  // With the flag on, pravik makes two rand calls: one for the tie list and one for the class
  // draw.
  EXPECT_EQ(callsMadeBy(kSeed, [&] { learner.getDecision(scores, 1); }), 2);

  UsingVariant as(ProgramVariant::PravikEarly);
  // 0, 1 and 7 give the same result: the flag is not read, the larger score (class 1) wins, and
  // only the tie-list draw is made.
  for (int flag : {0, 1, 7}) {
    std::srand(kSeed);
    EXPECT_EQ(learner.getDecision(scores, flag), 1) << flag;
    EXPECT_EQ(callsMadeBy(kSeed, [&] { learner.getDecision(scores, flag); }), 1) << flag;
  }
  // The tie-break and the doubt stay as they are.
  const double tie[] = {0.5, 0.5};
  std::srand(kSeed);
  // Both classes score 0.5, so the one rand value picks between them by parity.
  EXPECT_EQ(learner.getDecision(tie, 1), r[0] % 2);
  loss.doubtThreshold = 0.6f;
  const double gap[] = {0.75, 0.25};
  // The gap 0.75 - 0.25 = 0.5 is below the 0.6 threshold, so the decision is 2, the index past the
  // two classes that stands for doubt.
  EXPECT_EQ(learner.getDecision(gap, 1), 2);
}

// --- the accuracy record -------------------------------------------------------

TEST(EarlyAccuracy, AccuracyVarianceAndDoubtShare) {
  // x = 1 decides y, 2 decides n, 3 ties (doubt under a positive threshold).
  auto run = [](std::vector<std::vector<float>> rows, float threshold) {
    // The one-row training sample serves only to build the learner; the scores come from the
    // script.
    std::unique_ptr<MLSample<float>> train(OndrelTest::sampleOf(xAndClass({"y", "n"}), {{1, 0}}));
    std::unique_ptr<MLSample<float>> test(OndrelTest::sampleOf(xAndClass({"y", "n"}), rows));
    LossFunction loss(false, 2, "d.all");
    loss.doubtThreshold = threshold;
    ScriptedLearner learner(train.get(), 1, &loss);
    // Key 1 favours y (3 to 1), key 2 favours n, and key 3 ties, giving a zero gap.
    learner.scores = {{1.0f, {3, 1}}, {2.0f, {1, 3}}, {3.0f, {1, 1}}};
    // getAccuracy hands back a new record, which the unique_ptr takes over.
    return std::unique_ptr<ClassificationResults>(learner.getAccuracy(test.get(), 0, nullptr));
  };
  // Three of four right: a = 3/4, h = 3.
  const std::vector<std::vector<float>> fourRows = {{1, 0}, {2, 1}, {2, 1}, {1, 1}};
  // Two right, one wrong, one doubt (loss 1 each): a = 1/2, h = 2.
  const std::vector<std::vector<float>> withDoubt = {{1, 0}, {2, 1}, {2, 0}, {3, 1}};

  auto pravik = run(fourRows, 0);
  EXPECT_FLOAT_EQ(pravik->deviation, 0.5f);
  ASSERT_NE(pravik->decisionCounts, nullptr);
  // Under threshold 0.1 the tie row counts as a doubt. pravik stores the count of doubts (1),
  // while the early build stores their share of the rows.
  auto pravikDoubt = run(withDoubt, 0.1f);
  EXPECT_EQ(pravikDoubt->doubts, 1.0f);

  UsingVariant as(ProgramVariant::PravikEarly);
  auto early = run(fourRows, 0);
  EXPECT_FLOAT_EQ(early->accuracy, 0.75f);
  // ((1/4)^2 * 3 + (3/4)^2 * 1) / 3 = 0.75 / 3
  EXPECT_FLOAT_EQ(early->deviation, 0.25f);
  EXPECT_EQ(early->doubts, 0.0f);
  EXPECT_EQ(early->decisionCounts, nullptr);
  // The early record leaves the distance unset, shown as -1.
  EXPECT_EQ(early->distance, -1.0f);

  auto doubt = run(withDoubt, 0.1f);
  EXPECT_FLOAT_EQ(doubt->accuracy, 0.5f);
  // ((1/2)^2 * 2 + (1/2)^2 * 2) / 3
  EXPECT_FLOAT_EQ(doubt->deviation, 1.0f / 3);
  // One doubt among four rows.
  EXPECT_FLOAT_EQ(doubt->doubts, 0.25f);

  // One row: no spread, and the accuracy is 0 or 1.
  auto right = run({{1, 0}}, 0);
  // With a single row the spread is reported as 0 rather than computed with a zero divisor.
  EXPECT_EQ(right->accuracy, 1.0f);
  EXPECT_EQ(right->deviation, 0.0f);
  auto wrong = run({{2, 0}}, 0);
  EXPECT_EQ(wrong->accuracy, 0.0f);
  EXPECT_EQ(wrong->deviation, 0.0f);

  // No rows: no record, as in pravik.
  EXPECT_THROW(run({}, 0), NanValue);
}

TEST(EarlyAccuracy, HitIndicatorVariance) {
  struct Case {
    // hits may be fractional because a loss need not be whole. The variance is ((1 - a)^2 hits +
    // a^2 (rows - hits)) / (rows - 1), where a = hits / rows.
    double hits, rows, variance;
  } cases[] = {
      {3, 4, 0.25},      // 0.75 / 3
      {5, 5, 0},         // all right
      {0, 10, 0},        // all wrong
      {2.5, 4, 0.3125},  // ((3/8)^2 2.5 + (5/8)^2 1.5) / 3 with a fractional loss
      {1, 1, 0},         // one row
      {0, 1, 0},
  };
  // Each case reports its hits and rows on failure, so a broken case can be identified.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(hitIndicatorVariance(c.hits, c.rows), c.variance) << c.hits << "/" << c.rows;
}

TEST(EarlyAccuracy, MeanOfThreeFigures) {
  // The last field is 2 in a and b but 3 in c; the rest are accuracy, deviation, doubts, distance
  // and the class counts.
  ClassificationResults a({0.5f, 0.1f, 0.25f, -1, nullptr, 2});
  ClassificationResults b({0.6f, 0.2f, 0, -1, nullptr, 2});
  ClassificationResults c({0.7f, 0.3f, 0.5f, -1, nullptr, 3});
  ClassificationResults* records[] = {&a, &b, &c};
  // pravik also averages the class counts, which differ here.
  {
    ClassificationResults mean;
    // Because the last field differs, pravik's averaging fails with BadFormat.
    EXPECT_THROW(mean.GetMean(records, 3), BadFormat);
  }
  UsingVariant as(ProgramVariant::PravikEarly);
  ClassificationResults mean;
  // Each figure is averaged separately: (0.5 + 0.6 + 0.7) / 3 = 0.6, (0.1 + 0.2 + 0.3) / 3 = 0.2,
  // and (0.25 + 0 + 0.5) / 3 = 0.25.
  mean.GetMean(records, 3);
  EXPECT_FLOAT_EQ(mean.accuracy, 0.6f);
  EXPECT_FLOAT_EQ(mean.deviation, 0.2f);
  EXPECT_FLOAT_EQ(mean.doubts, 0.25f);
  EXPECT_EQ(mean.decisionCounts, nullptr);

  // Captures k by value and records by reference. Each body sets up its own UsingVariant because
  // expectExits runs it apart from this scope.
  auto field = [&](int k) {
    return [&records, k] {
      OndrelTest::UsingVariant early(ProgramVariant::PravikEarly);
      ClassificationResults m;
      m.GetMean(records, 3, k);
    };
  };
  // Fields 4, 0 and 6 all produce this same text, which names position 0 whatever field was asked
  // for.
  const std::string outOfThree =
      "\nTrying to access position: 0 at ClassificationResults::GetMean but there are only 3 "
      "positions [0:2].\n";
  expectExits({{"field 4", field(4), outOfThree, 1},
               {"field 0", field(0), outOfThree, 1},
               {"field 6", field(6), outOfThree, 1}});
}

// --- the text form of graphs -----------------------------------------------------

TEST(EarlyStructureText, NodeGraphs) {
  // Starts with no nodes; add returns handles to new nodes with the values 0 and 2.
  Nodes n(0);
  Handle zero = n.add(0);
  Handle two = n.add(2);
  Graph<DArc, Node> g;
  g.setNodes(&n.set);
  DArc a(0.5f, zero, two);
  g.insertElement(&a);
  // pravik prints nothing for a graph that has an arc.
  EXPECT_EQ(g.print(true), "");

  Graph<UArc, Node> bare;
  bare.setNodes(&n.set);
  Graph<UArc, Node> noNodes;
  Nodes empty(0);
  noNodes.setNodes(&empty.set);
  // pravik prints a graph without arcs as "Empty set".
  EXPECT_EQ(bare.print(true), "Empty set");

  UsingVariant as(ProgramVariant::PravikEarly);
  // The Nodes section stays empty even though the set holds two nodes; each arc prints as (first -
  // second): weight with four decimals.
  EXPECT_EQ(g.print(false), "\nNodes:\n\nArcs:\n(0 - 2): 0.5000\n");
  EXPECT_EQ(bare.print(true), "\nNodes:\n\nArcs:\n");
  // Only a node set that is really empty prints "Empty set" under Nodes.
  EXPECT_EQ(noNodes.print(true), "\nNodes:\nEmpty set\nArcs:\n");
  // Every graph built on them prints so.
  UGraph<UArc, Node> u;
  u.setNodes(&n.set);
  UArc b(12.25f, two, zero), c(-0.125f, zero, two);
  u.insertElement(&b);
  // The arc prints in the order it was built, two then zero.
  EXPECT_EQ(u.print(true), "\nNodes:\n\nArcs:\n(2 - 0): 12.2500\n");
  Tree<DArc, Node> t;
  t.setNodes(&n.set);
  t.insertElement(&a, true);
  EXPECT_EQ(t.print(true), "\nNodes:\n\nArcs:\n(0 - 2): 0.5000\n");

  // The weight alone: at least two characters, four decimals.
  EXPECT_EQ(c.print(), "-0.1250");
  EXPECT_EQ(UArc(3, zero, two).print(), "3.0000");
}

// Each clique holds node 0 and node k, so every pair of cliques shares node 0.
TEST(EarlyStructureText, CliqueGraphsAndSeparators) {
  // Three cliques joined by two separators of weight 1 sharing node 0.
  Set<Clique, ListOfPointers> cliques;
  for (int k = 1; k <= 3; ++k) {
    Clique c;
    Node x(0), y(k);
    c.insertElement(&x);
    c.insertElement(&y);
    cliques.insertElement(&c);
  }
  Set<Node, ListOfPointers> common;
  Node zero(0);
  common.insertElement(&zero);
  auto* h0 = cliques.GetFirst();
  Tree<Separator, Clique> tree;
  tree.setNodes(&cliques);
  // Both separators start at the first clique; s1 reaches the second and s2 the third.
  Separator s1(1, h0, h0->next, &common), s2(1, h0, h0->next->next, &common);
  tree.insertElement(&s1, true);
  tree.insertElement(&s2, true);
  EXPECT_EQ(tree.print(true), "");

  UsingVariant as(ProgramVariant::PravikEarly);
  // In the node list each clique prints as a lone comma. Each separator prints empty end names,
  // its weight and an empty "Common nodes:" part.
  EXPECT_EQ(tree.print(true),
            "\nNodes:\n,\n,\n,\n\nArcs:\n"
            "\n( - ): weight:1.0000\nCommon nodes:"
            "\n( - ): weight:1.0000\nCommon nodes:");

  // A separator without common nodes and potential shows its weight only;
  // an empty common set and a potential list show their texts.
  Separator plain(2.5f, h0, h0->next);
  EXPECT_EQ(plain.print(), "weight:2.5000");
  Set<Node, ListOfPointers> none;
  PotentialList potential;
  Separator full(0, h0, h0->next, &none, &potential);
  // An empty common set prints "Empty set" after "Common nodes:", and the potential list adds a
  // "potentials:" line.
  EXPECT_EQ(full.print(), "weight:0.0000\nCommon nodes:Empty set\npotentials:");

  // A clique graph without cliques.
  Graph<Separator, Clique> nothing;
  // This graph was never given a node set, yet it still prints both headings.
  EXPECT_EQ(nothing.print(true), "\nNodes:\n\nArcs:\n");
}

TEST(EarlyStructureText, RefusalsOfArcInsertionWriteIt) {
  // Three nodes, reached through n.h[0] to n.h[2].
  Nodes n(3);
  // Builds the chain 0 -> 1 -> 2 with weights 1 and 2, inserting each arc with the flag set to
  // true.
  auto graphOf = [&](auto& g) {
    g.setNodes(&n.set);
    DArc a(1, n.h[0], n.h[1]), b(2, n.h[1], n.h[2]);
    g.insertElement(&a, true);
    g.insertElement(&b, true);
  };
  // The early build's text for that two-arc chain, expected inside several messages below.
  const std::string text = "\nNodes:\n\nArcs:\n(0 - 1): 1.0000\n(1 - 2): 2.0000\n";
  // The arc 2 -> 0 closes the cycle 0 -> 1 -> 2 -> 0.
  auto dagCycle = [&] {
    DAG<DArc, Node> g;
    graphOf(g);
    DArc closing(1, n.h[2], n.h[0]);
    g.insertElement(&closing, true);
  };
  auto polytreeCycle = [&] {
    Polytree<DArc, Node> g;
    graphOf(g);
    DArc closing(1, n.h[2], n.h[0]);
    g.insertElement(&closing, true);
  };
  // The same node pair again in reverse order, this time with weight 4.
  auto secondUndirectedArc = [&] {
    UGraph<UArc, Node> g;
    g.setNodes(&n.set);
    UArc held(1, n.h[0], n.h[1]), again(4, n.h[1], n.h[0]);
    g.insertElement(&held);
    g.insertElement(&again);
  };
  // Reverse order with the same weight 1, on a plain Graph.
  auto equalArc = [&] {
    Graph<UArc, Node> g;
    g.setNodes(&n.set);
    UArc held(1, n.h[0], n.h[1]), again(1, n.h[1], n.h[0]);
    g.insertElement(&held);
    g.insertElement(&again);
  };
  // The variant is set inside the wrapped body, so it is in force where expectExits runs that
  // body.
  auto early = [](std::function<void()> body) {
    return [body] {
      setProgramVariant(ProgramVariant::PravikEarly);
      body();
    };
  };
  // Every case exits with status 1. The early messages insert the graph's text where pravik prints
  // nothing or prints arc details.
  expectExits({
      {"pravik: DAG cycle", dagCycle,
       "Error, cycle not allowed in DAG::insertElement when trying to insert arc (2 -0 ) in DAG \n",
       1},
      {"early: DAG cycle", early(dagCycle),
       "Error, cycle not allowed in DAG::insertElement when trying to insert arc (2 -0 ) in DAG " +
           text + "\n",
       1},
      {"pravik: polytree cycle", polytreeCycle,
       "Error, direct cycle not allowed in Polytree with 2 arcs:  at Polytree::insertElement: ", 1},
      {"early: polytree cycle", early(polytreeCycle),
       "Error, direct cycle not allowed in Polytree with 2 arcs: " + text +
           " at Polytree::insertElement: " + text,
       1},
      {"pravik: second undirected arc", secondUndirectedArc,
       "Error, arc  already exist in Graph::insertElement:\n", 1},
      {"early: second undirected arc", early(secondUndirectedArc),
       "Error, arc \nNodes:\n\nArcs:\n(0 - 1): 1.0000\n already exist in "
       "Graph::insertElement:\nNodes:\n\nArcs:\n(0 - 1): 1.0000\n\n",
       1},
      {"pravik: equal arc", equalArc,
       "Error in Graph::insertElement, arc for nodes 1 and 0 already exist in Graph"
       "\nfirst element: 0 \nsecond element: 1 \nweight: 10 ; 1 ; 2 ",
       1},
      {"early: equal arc", early(equalArc),
       "Error in Graph::insertElement, arc for nodes 1 and 0 already exist in Graph"
       "\nNodes:\n\nArcs:\n(0 - 1): 1.0000\n",
       1},
  });
}

// --- Bayesian-network classifiers ---------------------------------------------------

namespace {

// Every attribute takes the values 0 and 1, and the table adopts each row. The caller owns the
// returned sample.
MLSample<float>* twoValued(int attributes, const std::vector<std::vector<float>>& rows) {
  auto* schema = new ListOfAttributes();
  for (int k = 0; k < attributes; ++k) {
    Attribute a = OndrelTest::discreteAttribute("a" + std::to_string(k), {"0", "1"});
    schema->insertElement(&a);
  }
  auto* table = new Sample<float>();
  for (const auto& r : rows) table->adopt(new Row<float>(r));
  return new MLSample<float>("d.all", "", table, VerbosityClass(), schema);
}

// Sorts the node values inside each clique and then the cliques themselves, so the comparison does
// not depend on the junction tree's order.
std::vector<std::vector<int>> sortedCliques(UndirectedBN* j) {
  std::vector<std::vector<int>> out;
  for (auto* h = j->getCliques()->GetFirst(); h != nullptr; h = h->next) {
    std::vector<int> c;
    for (auto* n = h->element->GetFirst(); n != nullptr; n = n->next)
      c.push_back(n->element->getValue());
    std::sort(c.begin(), c.end());
    out.push_back(c);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// X0 and X1 agree on most rows; the class is at position 2, so X1 gets the
// parents {2, 0} and X0 the class alone.
const std::vector<std::vector<float>> kTreeRows = {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {1, 1, 0},
                                                   {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 1}};

}  // namespace

TEST(EarlyNetworks, TreeAugmentedOverTheGeneralJunctionTree) {
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> parameters(OndrelTest::floats({0, 0, 0}));
  // Drops the class value at position 2 from each row before asking for the two class posteriors.
  auto scoresOf = [](TAN& t) {
    std::vector<std::vector<double>> all;
    for (const auto& row : kTreeRows) {
      Row<float> r(row);
      r.removeNode(2);
      std::unique_ptr<double[]> s(t.GetClassFrequencies(&r));
      all.push_back({s[0], s[1]});
    }
    return all;
  };
  std::unique_ptr<MLSample<float>> s(twoValued(3, kTreeRows));
  // With all three parameters 0, the same settings are used for both builds.
  TAN pravik(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
  // One clique per attribute: {2, 0} and {2, 1, 0}.
  EXPECT_EQ(sortedCliques(pravik.getJunction()),
            (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2}}));
  std::vector<std::vector<double>> expected = scoresOf(pravik);

  UsingVariant as(ProgramVariant::PravikEarly);
  // The same sample and parameters as pravik, so any difference comes from the junction tree.
  TAN early(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
  // The moral graph of the network is the triangle, one clique.
  EXPECT_EQ(sortedCliques(early.getJunction()), (std::vector<std::vector<int>>{{0, 1, 2}}));
  // Both trees are exact: the same posteriors.
  std::vector<std::vector<double>> got = scoresOf(early);
  // A tolerance of 1e-12 allows only rounding differences between the two trees.
  for (std::size_t r = 0; r < got.size(); ++r)
    for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(got[r][c], expected[r][c], 1e-12) << r;
}

TEST(EarlyNetworks, NaiveBayesJunctionTreeRefusesAClassWithParents) {
  LossFunction loss(false, 2, "d.all");
  std::unique_ptr<Container<float, list>> parameters(OndrelTest::floats({0, 0, 0}));
  // Makes attribute 0 a parent of the class before the naive-Bayes junction tree is built, then
  // prints the clique count.
  auto withParent = [&] {
    std::unique_ptr<MLSample<float>> s(twoValued(3, kTreeRows));
    NB nb(s.get(), 2, parameters.get(), VerbosityClass(), &loss);
    nb.getParents(2)->insertElement(0);
    nb.getJunction()->setJunctionTreeNB(2);
    std::cout << "built " << nb.getJunction()->getCliques()->GetSize();
  };
  // pravik builds 2 cliques and exits with 0; the early build refuses and exits with 1.
  expectExits({{"pravik", withParent, "built 2", 0},
               {"early",
                [&] {
                  setProgramVariant(ProgramVariant::PravikEarly);
                  withParent();
                },
                "Error in UndirectedBN::setJunctionTreeNB\n", 1}});
}
