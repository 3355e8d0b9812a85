// Undirected graphs, complete graphs and their spanning trees, rooted trees
// and triangulation.
#include "models/graphs/ugraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "models/graphs/graph_fixture.h"
#include "support/child.h"

using namespace Ondrel;
using OndrelTest::runInChild;
using OndrelTest::endsOf;
using OndrelTest::Ends;
using OndrelTest::Handle;
using OndrelTest::Nodes;
using OndrelTest::NodeSet;
using OndrelTest::positions;

namespace {

using UArc = UndirectedArc<Node>;
using DArc = DirectedArc<Node>;
using WeightedEnds = std::vector<std::tuple<int, int, float>>;

// Lists each arc of a graph in list order as (first end's value, second end's value, weight), so
// one equality checks order, direction and weight together.
template <class G>
WeightedEnds weightedEndsOf(G& g) {
  WeightedEnds ends;
  for (auto* p = g.GetFirst(); p != nullptr; p = p->next)
    ends.emplace_back(p->element->getFirst()->element->getValue(),
                      p->element->getSecond()->element->getValue(), p->element->getWeight());
  return ends;
}

// Turns each clique of the set, in set order, into the positions of its nodes, so the cliques can
// be compared with plain vectors.
std::vector<std::vector<int>> cliquesOf(Set<Clique, ListOfPointers>* s) {
  std::vector<std::vector<int>> v;
  for (auto* p = s->GetFirst(); p != nullptr; p = p->next) v.push_back(positions(p->element));
  return v;
}

// A complete graph grown with insertNode: node r is joined to every earlier
// node s with weight w[r][s].
struct Complete {
  CompleteUG<UArc, Node> g;
  // Row r of w holds r weights, one for each earlier node, so row 0 is empty; for example {{},
  // {2}, {5, 4}} gives arcs 0-1 of weight 2, 0-2 of weight 5 and 1-2 of weight 4.
  explicit Complete(const std::vector<std::vector<float>>& w) {
    for (size_t r = 0; r < w.size(); ++r) {
      Container<float, list> weights(',');
      for (float x : w[r]) weights.insertElement(x);
      // The node and its weights last only for one iteration; insertNode is given their addresses.
      Node node(static_cast<int>(r));
      g.insertNode(&node, &weights);
    }
  }
  // Complete uses no outside node set, so the set that g reports is freed here.
  ~Complete() {
    NodeSet* nodes = g.getNodes();
    zap(nodes);
  }
};

// Each pair of indices into n.h becomes a zero-weight arc; the arc is a local whose address goes
// to insertElement.
template <class G>
void addArcs(G& g, Nodes& n, const Ends& ends) {
  for (auto [x, y] : ends) {
    UArc a(0.0f, n.h[static_cast<size_t>(x)], n.h[static_cast<size_t>(y)]);
    g.insertElement(&a);
  }
}

}  // namespace

// --- UGraph -----------------------------------------------------------------

TEST(UGraph, RefusesASecondArcBetweenTheSameNodes) {
  Nodes n(2);
  struct Case {
    int first, second;
    float weight;
  };
  // Every case repeats the pair 0-1, either way round and with the same or another weight, so
  // neither direction nor weight makes the second arc acceptable.
  const Case cases[] = {{0, 1, 1.0f}, {0, 1, 7.0f}, {1, 0, 1.0f}, {1, 0, 3.0f}};
  for (const Case& k : cases) {
    // runInChild gives back what the body wrote and its exit status; each refusal must exit with
    // status 1.
    auto r = runInChild([&] {
      UGraph<UArc, Node> g;
      g.setNodes(&n.set);
      UArc held(1.0f, n.h[0], n.h[1]);
      g.insertElement(&held);
      UArc again(k.weight, n.h[static_cast<size_t>(k.first)], n.h[static_cast<size_t>(k.second)]);
      g.insertElement(&again);
    });
    EXPECT_EQ(r.out, "Error, arc  already exist in Graph::insertElement:\n");
    EXPECT_EQ(r.status, 1);
  }
  // A null arc fails on a separate check with its own message, also with status 1.
  auto r = runInChild([&] {
    UGraph<UArc, Node> g;
    g.setNodes(&n.set);
    g.insertElement(nullptr);
  });
  EXPECT_EQ(r.out,
            "\nNull value (pointer == NULL) at function in Graph<T, U>::insertElement called from .\n");
  EXPECT_EQ(r.status, 1);
}

TEST(UGraph, PathsFollowArcsBothWays) {
  Nodes n(5);
  UGraph<UArc, Node> g;
  g.setNodes(&n.set);
  addArcs(g, n, {{1, 0}, {1, 2}, {3, 4}});
  // An undirected arc is followed from either end, so the path 0-1-2 is found in both directions.
  EXPECT_TRUE(g.existPath(n.h[0], n.h[2]));
  EXPECT_TRUE(g.existPath(n.h[2], n.h[0]));
  // The arcs form two components, {0, 1, 2} and {3, 4}, with no path between them.
  EXPECT_FALSE(g.existPath(n.h[0], n.h[3]));
  // A node reaches itself only along a cycle, not back over the same arc.
  EXPECT_FALSE(g.existPath(n.h[1], n.h[1]));
  // The arc 0-2 closes the cycle 0-1-2, so node 1 can now reach itself; the single arc 3-4 still
  // cannot.
  addArcs(g, n, {{0, 2}});
  EXPECT_TRUE(g.existPath(n.h[1], n.h[1]));
  EXPECT_FALSE(g.existPath(n.h[3], n.h[3]));
  UArc joining(0.0f, n.h[2], n.h[3]);
  // The arc 2-3 joins the two separate components, so it closes no loop.
  EXPECT_FALSE(g.formALoop(&joining));
}

TEST(UGraph, MissingConnections) {
  Nodes n(4);
  UGraph<UArc, Node> g;
  g.setNodes(&n.set);
  addArcs(g, n, {{0, 1}, {2, 0}, {0, 3}, {1, 2}});
  // Node 0's neighbours are 1, 2 and 3; of their three pairs only 1-2 is joined, so 2 are missing.
  EXPECT_EQ(g.getTotalMissingConnections(n.h[0]), 2);
  Container<int, list>* counts = g.getTotalMissingConnections();
  ASSERT_NE(counts, nullptr);
  std::vector<int> got;
  for (auto* p = counts->GetFirst(); p != nullptr; p = p->next) got.push_back(p->element);
  // Nodes 1 and 2 have only neighbours that are joined to each other, and node 3 has a single
  // neighbour, so each of them counts 0.
  EXPECT_EQ(got, (std::vector<int>{2, 0, 0, 0}));
  zap(counts);
  // Four nodes give 4 * 3 / 2 = 6 possible arcs.
  EXPECT_EQ(g.getCompleteSize(), 6);
  EXPECT_FALSE(g.isAClique());
  // With 1-3 and 3-2 added, all six pairs are joined.
  addArcs(g, n, {{1, 3}, {3, 2}});
  EXPECT_TRUE(g.isAClique());

  NodeSet none;
  UGraph<UArc, Node> empty;
  empty.setNodes(&none);
  // With no nodes, the per-node list comes back null, the complete size is 0, and the empty graph
  // counts as a clique.
  EXPECT_EQ(empty.getTotalMissingConnections(), nullptr);
  EXPECT_EQ(empty.getCompleteSize(), 0);
  EXPECT_TRUE(empty.isAClique());
}

// --- CompleteUG -------------------------------------------------------------

TEST(CompleteUG, Refusals) {
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string out;
  };
  const Case cases[] = {
      {"arc insertion",
       [] {
         // Two nodes, 0 and 1, joined with weight 1.
         Complete c({{}, {1}});
         UArc a(1.0f, c.g.getNodes()->GetFirst(), c.g.getNodes()->GetLast());
         c.g.insertElement(&a);
       },
       "Error, arc insertion is not allowed in CompleteUG::insertElement\n"},
      {"node held",
       [] {
         Complete c({{}, {1}});
         // The value 1 is already held; two weights match the two existing nodes, so only the
         // duplicate check can refuse it.
         Node again(1);
         Container<float, list> weights(',');
         weights.insertElement(1.0f);
         weights.insertElement(1.0f);
         c.g.insertNode(&again, &weights);
       },
       "Error, node already exists in CompleteUG::insertNode\n"},
      {"too few weights",
       [] {
         Complete c({{}, {1}});
         Node next(2);
         Container<float, list> weights(',');
         weights.insertElement(1.0f);
         // A third node needs one weight for each of the two existing nodes, but gets only one.
         c.g.insertNode(&next, &weights);
       },
       "error in CompleteUG::insertNode, there are 1 weights and 2 nodes\n"},
      {"weights for the first node",
       [] {
         CompleteUG<UArc, Node> g;
         Node first(0);
         Container<float, list> weights(',');
         weights.insertElement(1.0f);
         // The first node of an empty graph must come with no weights.
         g.insertNode(&first, &weights);
       },
       "error in CompleteUG::insertNode, there are 1 weights and 0 nodes\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto r = runInChild(k.body);
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CompleteUG, InsertNodeJoinsTheNewNodeToEveryEarlierOne) {
  Complete c({{}, {2}, {5, 4}});
  EXPECT_EQ(positions(c.g.getNodes()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(weightedEndsOf(c.g), (WeightedEnds{{0, 1, 2.0f}, {0, 2, 5.0f}, {1, 2, 4.0f}}));
  EXPECT_TRUE(c.g.isAClique());
}

TEST(CompleteUG, SpanningTreeTieGoesToTheEarlierArc) {
  // w(a,b) = 2, w(a,c) = 5, w(b,c) = 5: a-c first, then b-c.
  Complete c({{}, {2}, {5, 5}});
  // The tree is allocated for the caller, which frees it with zap.
  UTree<UArc, Node>* t = c.g.getMWST();
  EXPECT_EQ(weightedEndsOf(*t), (WeightedEnds{{0, 2, 5.0f}, {1, 2, 5.0f}}));
  // The tree shares the complete graph's node set pointer and does not copy it.
  EXPECT_EQ(t->getNodes(), c.g.getNodes());
  // The complete graph is left sorted by descending weight, ties in order.
  EXPECT_EQ(weightedEndsOf(c.g), (WeightedEnds{{0, 2, 5.0f}, {1, 2, 5.0f}, {0, 1, 2.0f}}));
  zap(t);
}

TEST(CompleteUG, SpanningTreeGrowsFromTheTree) {
  // Sorted: 0-1 (9), 2-3 (8), 0-3 (5), then the arcs of weight 1.  2-3 does
  // not touch the tree {0, 1}, so 0-3 comes before it.
  Complete c({{}, {9}, {1, 1}, {5, 1, 8}});
  UTree<UArc, Node>* t = c.g.getMWST();
  EXPECT_EQ(weightedEndsOf(*t), (WeightedEnds{{0, 1, 9.0f}, {0, 3, 5.0f}, {2, 3, 8.0f}}));
  zap(t);
}

TEST(CompleteUG, SpanningTreeOfOneOrNoNode) {
  Complete one({{}});
  UTree<UArc, Node>* t = one.g.getMWST();
  // A single node gives a tree with no arcs; a graph with no nodes gives an empty tree whose node
  // set is null.
  EXPECT_EQ(t->GetSize(), 0);
  zap(t);
  CompleteUG<UArc, Node> none;
  t = none.getMWST();
  EXPECT_EQ(t->GetSize(), 0);
  EXPECT_EQ(t->getNodes(), nullptr);
  zap(t);
}

// The spanning tree against the rule carried out literally: passes over the
// sorted arcs, each taking the first arc that has an end in the tree and
// joins two components.
TEST(CompleteUG, SpanningTreeFollowsThePassRule) {
  // A fixed seed keeps the rounds repeatable, and weights limited to 0, 1 and 2 make ties common.
  std::srand(977);
  for (int round = 0; round < 40; ++round) {
    // The sizes cycle through 1 to 17 nodes.
    int n = 1 + round % 17;
    std::vector<std::vector<float>> w(static_cast<size_t>(n));
    std::vector<std::tuple<int, int, float>> inserted;
    // inserted follows Complete's insertion order, pair (s, r) with s < r, so the reference sort
    // sees ties in the same order as the graph.
    for (int r = 0; r < n; ++r)
      for (int s = 0; s < r; ++s) {
        float x = static_cast<float>(std::rand() % 3);
        w[static_cast<size_t>(r)].push_back(x);
        inserted.emplace_back(s, r, x);
      }
    std::vector<std::tuple<int, int, float>> sorted = inserted;
    // stable_sort keeps insertion order among equal weights, which is also the order the graph
    // must be left in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return std::get<2>(a) > std::get<2>(b); });

    std::vector<char> inTree(static_cast<size_t>(n), 0);
    std::vector<int> component(static_cast<size_t>(n));
    std::iota(component.begin(), component.end(), 0);
    WeightedEnds expected;
    // Each pass adds at most one arc and n - 1 arcs are needed, so n + 1 passes are enough and the
    // extra ones add nothing; with sorted 0-1 (9), 2-3 (8), 0-3 (5), the passes take 0-1, then
    // 0-3, then 2-3.
    for (int pass = 0; pass <= n; ++pass) {
      for (const auto& [a, b, x] : sorted) {
        // Before the first arc any arc may start the tree; after it, an arc with neither end in
        // the tree is passed over.
        if (!expected.empty() && !inTree[static_cast<size_t>(a)] && !inTree[static_cast<size_t>(b)])
          continue;
        // Both ends are marked even when the arc is then rejected; endpoints that share a
        // component are already both in the tree, so the marking changes nothing.
        inTree[static_cast<size_t>(a)] = inTree[static_cast<size_t>(b)] = 1;
        int ca = component[static_cast<size_t>(a)], cb = component[static_cast<size_t>(b)];
        if (ca == cb) continue;
        // Merges b's component into a's by relabelling.
        for (int& k : component)
          if (k == cb) k = ca;
        expected.emplace_back(a, b, x);
        // After taking an arc, the next pass starts again from the heaviest arc.
        break;
      }
    }

    Complete c(w);
    UTree<UArc, Node>* t = c.g.getMWST();
    ASSERT_EQ(weightedEndsOf(*t), expected) << "round " << round;
    ASSERT_EQ(weightedEndsOf(c.g), WeightedEnds(sorted.begin(), sorted.end()));
    zap(t);
  }
}

// --- UTree and rooted trees -------------------------------------------------

TEST(UTree, CheckedInsertionDropsArcsThatCloseACycle) {
  Nodes n(3);
  UTree<UArc, Node> t;
  t.setNodes(&n.set);
  UArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]), c(1, n.h[2], n.h[0]);
  // Checked insertion refuses c, which would close the cycle 0-1-2.
  t.insertElement(&a, true);
  t.insertElement(&b, true);
  t.insertElement(&c, true);
  EXPECT_EQ(endsOf(t), (Ends{{0, 1}, {1, 2}}));
  // Unchecked insertion appends c even though it closes the cycle.
  t.insertElement(&c, false);
  EXPECT_EQ(endsOf(t), (Ends{{0, 1}, {1, 2}, {2, 0}}));
}

TEST(UTree, PolytreeAndDirectedTree) {
  Nodes n(4);
  UTree<UArc, Node> t;
  t.setNodes(&n.set);
  UArc a(1.5f, n.h[0], n.h[1]), b(2.5f, n.h[1], n.h[2]), c(3.5f, n.h[1], n.h[3]);
  for (UArc* x : {&a, &b, &c}) t.insertElement(x, true);

  Polytree<DArc, Node>* p = t.getPolytree<DArc>();
  // The polytree reverses each arc, keeps its weight, and shares the tree's node set.
  EXPECT_EQ(weightedEndsOf(*p), (WeightedEnds{{1, 0, 1.5f}, {2, 1, 2.5f}, {3, 1, 3.5f}}));
  EXPECT_EQ(p->getNodes(), &n.set);
  zap(p);

  // The root is a separate node with value 2; the tree's root is this same pointer.
  Node root(2);
  Tree<DArc, Node>* tree = t.getDirectedTree<DArc>(&root);
  // The arcs point away from node 2: 2 to 1, then 1 to 0 and 1 to 3, in the undirected tree's arc
  // order.
  EXPECT_EQ(endsOf(*tree), (Ends{{1, 0}, {2, 1}, {1, 3}}));
  EXPECT_EQ(tree->getRoot(), &root);
  EXPECT_EQ(tree->getParent(0), 1);
  EXPECT_EQ(tree->getParent(1), 2);
  EXPECT_EQ(tree->getParent(3), 1);
  // getParent gives the parent's position, and -1 for the root.
  EXPECT_EQ(tree->getParent(2), -1);
  zap(tree);
}

TEST(UTree, SpanningTreeDirectedFromItsFirstNode) {
  // The tree-augmented builder: the spanning tree directed away from the
  // first end of its first arc.
  Complete c({{}, {9}, {1, 1}, {5, 1, 8}});
  UTree<UArc, Node>* t = c.g.getMWST();
  // The root is the first end of the spanning tree's first arc, which is node 0 here.
  Node* root = t->getFirst(t->GetFirst()->element);
  Tree<DArc, Node>* tree = t->getDirectedTree<DArc>(root);
  // Arcs of the spanning tree 0-1, 0-3, 2-3, swapped and turned from 0.
  EXPECT_EQ(endsOf(*tree), (Ends{{0, 1}, {0, 3}, {3, 2}}));
  EXPECT_EQ(tree->getParent(2), 3);
  zap(tree);
  zap(t);
}

// --- triangulation ----------------------------------------------------------

TEST(TriangulatedUG, FourCycleGetsOneChordAndTwoCliques) {
  Nodes n(4);
  UGraph<UArc, Node> g;
  g.setNodes(&n.set);
  addArcs(g, n, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  TriangulatedUG t(g);
  // The chord 1-3 is added after the original arcs.
  EXPECT_EQ(endsOf(t), (Ends{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 3}}));
  EXPECT_EQ(t.getNodes(), &n.set);
  EXPECT_EQ(cliquesOf(t.cliques), (std::vector<std::vector<int>>{{0, 1, 3}, {1, 2, 3}}));
  // The input graph and its node set are left unchanged.
  EXPECT_EQ(g.GetSize(), 4);
  EXPECT_EQ(positions(&n.set), (std::vector<int>{0, 1, 2, 3}));
}

TEST(TriangulatedUG, MoralGraphOfADiamond) {
  // 0 -> 1, 0 -> 2, 1 -> 3, 2 -> 3: the moral graph marries 1 and 2 and is
  // already triangulated.
  Nodes n(4);
  DAG<DArc, Node> dag;
  dag.setNodes(&n.set);
  DArc a(0, n.h[0], n.h[1]), b(0, n.h[0], n.h[2]), c(0, n.h[1], n.h[3]), d(0, n.h[2], n.h[3]);
  for (DArc* x : {&a, &b, &c, &d}) dag.insertElement(x, true);
  UGraph<UArc, Node>* moral = dag.getMoralGraph<UArc>();
  TriangulatedUG t(*moral);
  // The four arcs and the married pair 1-2 make five, with no fill-in.
  EXPECT_EQ(t.GetSize(), 5);
  EXPECT_EQ(cliquesOf(t.cliques), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}}));
  zap(moral);
}

TEST(TriangulatedUG, CompleteAndEmptyGraphs) {
  Nodes n(0);
  for (int p : {2, 0, 1}) n.add(p);
  UGraph<UArc, Node> complete;
  complete.setNodes(&n.set);
  addArcs(complete, n, {{0, 1}, {1, 2}, {0, 2}});
  // A triangle needs no chord and is a single clique.
  TriangulatedUG t(complete);
  EXPECT_EQ(t.GetSize(), 3);
  EXPECT_EQ(cliquesOf(t.cliques), (std::vector<std::vector<int>>{{0, 1, 2}}));

  Nodes three(3);
  UGraph<UArc, Node> bare;
  bare.setNodes(&three.set);
  // With no arcs, each node is a clique of its own.
  TriangulatedUG u(bare);
  EXPECT_EQ(u.GetSize(), 0);
  EXPECT_EQ(cliquesOf(u.cliques), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
}

TEST(TriangulatedUG, CountsAreKeptByStartingPosition) {
  // 0 hangs on the hub 1, which joins 2, 3 and 4.  Counts at the start:
  // 0, 6, 0, 0, 0.  After 0 goes, position 0 holds the hub but keeps the
  // count 0, so the hub goes next: its neighbours are completed, and the
  // last clique {2, 3, 4} lies inside {1, 2, 3, 4}.
  Nodes n(5);
  UGraph<UArc, Node> g;
  g.setNodes(&n.set);
  addArcs(g, n, {{0, 1}, {1, 2}, {1, 3}, {1, 4}});
  TriangulatedUG t(g);
  // The hub's neighbours 2, 3 and 4 are completed by the fill-in arcs 2-3, 2-4 and 3-4.
  EXPECT_EQ(endsOf(t), (Ends{{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
  EXPECT_EQ(cliquesOf(t.cliques), (std::vector<std::vector<int>>{{0, 1}, {1, 2, 3, 4}}));
}

// --- clique graphs ----------------------------------------------------------

namespace {

// Builds cliques {0, 1, 2}, {1, 2, 3} and {3, 4} from local nodes and cliques whose addresses are
// inserted; the caller frees the set with zap.
Set<Clique, ListOfPointers>* threeCliques() {
  auto* cliques = new Set<Clique, ListOfPointers>();
  for (const std::vector<int>& members : {std::vector<int>{0, 1, 2}, {1, 2, 3}, {3, 4}}) {
    Clique c;
    for (int p : members) {
      Node x(p);
      c.insertElement(&x);
    }
    cliques->insertElement(&c);
  }
  return cliques;
}

// Gives the positions of the nodes a separator's two cliques share.
std::vector<int> common(Separator* s) { return positions(s->getCommonNodes()); }

}  // namespace

TEST(CliqueGraph, SeparatorsSpanningTreeAndJunctionTree) {
  Set<Clique, ListOfPointers>* cliques = threeCliques();
  auto* c0 = cliques->GetNode(0);
  auto* c1 = cliques->GetNode(1);
  auto* c2 = cliques->GetNode(2);
  {
    CompleteUG<Separator, Clique> g(cliques);
    EXPECT_EQ(g.getNodes(), cliques);
    ASSERT_EQ(g.GetSize(), 3);
    // Later clique first; weight = number of common nodes.
    Separator* s10 = g.GetNode(0)->element;
    Separator* s20 = g.GetNode(1)->element;
    Separator* s21 = g.GetNode(2)->element;
    EXPECT_EQ(s10->getFirst(), c1);
    EXPECT_EQ(s10->getSecond(), c0);
    EXPECT_EQ(s10->getWeight(), 2.0f);
    EXPECT_EQ(common(s10), (std::vector<int>{1, 2}));
    // Cliques 0 and 2 share no node, so their separator weighs 0.
    EXPECT_EQ(s20->getWeight(), 0.0f);
    EXPECT_EQ(s21->getWeight(), 1.0f);
    EXPECT_EQ(common(s21), (std::vector<int>{3}));

    std::ostringstream text;
    text << *s10;
    EXPECT_EQ(text.str(),
              "\nfirst element: 1 ; 2 ; 3 \nsecond element: 0 ; 1 ; 2 \nweight: 2"
              "\nCommon nodes:1 ; 2 ");

    // The spanning tree takes the separators of weight 2 and 1 and leaves out the one of weight 0.
    UTree<Separator, Clique>* t = g.getMWST();
    ASSERT_EQ(t->GetSize(), 2);
    Separator* first = t->GetNode(0)->element;
    Separator* second = t->GetNode(1)->element;
    EXPECT_EQ(first->getFirst(), c1);
    EXPECT_EQ(first->getSecond(), c0);
    EXPECT_EQ(second->getFirst(), c2);
    EXPECT_EQ(second->getSecond(), c1);
    EXPECT_EQ(common(second), (std::vector<int>{3}));

    // Directed from c0, each separator is turned so that the clique nearer the root comes first.
    Tree<Separator, Clique>* junction = t->getDirectedTree<Separator>(c0->element);
    ASSERT_EQ(junction->GetSize(), 2);
    EXPECT_EQ(junction->GetNode(0)->element->getFirst(), c0);
    EXPECT_EQ(junction->GetNode(0)->element->getSecond(), c1);
    EXPECT_EQ(junction->GetNode(1)->element->getFirst(), c1);
    EXPECT_EQ(junction->GetNode(1)->element->getSecond(), c2);
    EXPECT_EQ(common(junction->GetNode(0)->element), (std::vector<int>{1, 2}));
    EXPECT_EQ(junction->getRoot(), c0->element);

    // A working copy over copied cliques: ends found by value, same root.
    Set<Clique, ListOfPointers> copies(*cliques);
    Tree<Separator, Clique> working;
    working.setNodes(&copies);
    // The copied arcs are rejoined to the copies of the cliques, and their common nodes come
    // along.
    working.copyArcs(junction);
    EXPECT_EQ(working.GetNode(0)->element->getFirst(), copies.GetNode(0));
    EXPECT_EQ(working.GetNode(1)->element->getSecond(), copies.GetNode(2));
    EXPECT_EQ(common(working.GetNode(1)->element), (std::vector<int>{3}));
    EXPECT_EQ(working.getRoot(), c0->element);

    zap(junction);
    zap(t);
  }
  zap(cliques);
}

TEST(CliqueGraph, JunctionTreeInsertion) {
  Set<Clique, ListOfPointers>* cliques = threeCliques();
  auto* c0 = cliques->GetNode(0);
  auto* c1 = cliques->GetNode(1);
  auto* c2 = cliques->GetNode(2);
  Tree<Separator, Clique> t;
  t.setNodes(cliques);
  Separator s12(1.0f, c1, c2), s01(1.0f, c0, c1), s02(1.0f, c0, c2);
  // The first arc makes its first end, c1, the root.
  t.insertElement(&s12, true);
  EXPECT_EQ(t.getRoot(), c1->element);
  // s01 makes c0 the parent of c1, so the root moves up to c0.
  t.insertElement(&s01, true);
  EXPECT_EQ(t.getRoot(), c0->element);
  // Inserting the same separator again leaves the tree at two arcs.
  t.insertElement(&s01, true);
  EXPECT_EQ(t.GetSize(), 2);
  // s02 would give c2 a second parent besides c1, so the insertion exits with status 1.
  auto r = runInChild([&] { t.insertElement(&s02, true); });
  EXPECT_EQ(r.out, "Error, two parents are not allowed in Tree::insertElement");
  EXPECT_EQ(r.status, 1);
  // The tree's arc list is emptied before the clique set it refers to is freed.
  t.Empty();
  zap(cliques);
}
