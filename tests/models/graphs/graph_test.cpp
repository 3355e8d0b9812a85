// Nodes, arcs, the generic graph and the directed graphs.
#include "models/graphs/graph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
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
using PArc = Arc<Node>;

}  // namespace

// --- nodes and arcs ---------------------------------------------------------

TEST(Arc, EqualityAndSameNodesByArcType) {
  Nodes n(3);
  Handle a = n.h[0], b = n.h[1], c = n.h[2];
  // Each case pairs two arcs by their ends and weights, and the four flags give the expected
  // results of == and hasSameNodes for the undirected form and then for the directed form.
  struct Case {
    Handle f1, s1;
    float w1;
    Handle f2, s2;
    float w2;
    bool undirectedEqual, directedEqual, undirectedSame, directedSame;
  };
  // The second case reverses the ends, which only the directed arcs notice. The fifth weighs 0
  // against -0, which compare equal as floats, so every comparison holds. The last changes an end,
  // so nothing matches.
  const Case cases[] = {
      {a, b, 1.0f, a, b, 1.0f, true, true, true, true},
      {a, b, 1.0f, b, a, 1.0f, true, false, true, false},
      {a, b, 1.0f, a, b, 2.0f, false, false, true, true},
      {a, b, 1.0f, b, a, 2.0f, false, false, true, false},
      {a, b, 0.0f, a, b, -0.0f, true, true, true, true},
      {a, b, 1.0f, a, c, 1.0f, false, false, false, false},
  };
  for (const Case& k : cases) {
    UArc u1(k.w1, k.f1, k.s1), u2(k.w2, k.f2, k.s2);
    DArc d1(k.w1, k.f1, k.s1), d2(k.w2, k.f2, k.s2);
    EXPECT_EQ(u1 == u2, k.undirectedEqual);
    EXPECT_EQ(d1 == d2, k.directedEqual);
    EXPECT_EQ(u1.hasSameNodes(&u2), k.undirectedSame);
    EXPECT_EQ(d1.hasSameNodes(&d2), k.directedSame);
    // Through the base the comparisons ignore the order of the ends.
    PArc& b1 = d1;
    // Both references bind to the directed arcs d1 and d2, yet the expected results are the
    // undirected flags.
    PArc& b2 = d2;
    EXPECT_EQ(b1 == b2, k.undirectedEqual);
    EXPECT_EQ(b1.hasSameNodes(&b2), k.undirectedSame);
  }
}

// Sets of the real arc and clique types (arc sets find equal arcs through
// a hash of their ends): directed arcs both ways are two arcs, also after a
// held arc is turned in place; undirected and plain arcs are one either way
// round unless their weights differ; cliques are equal position by position.
TEST(Arc, SetsOfArcsAndCliquesRefuseExactlyTheEqualOnes) {
  Nodes n(2);
  Handle a = n.h[0], b = n.h[1];
  Set<DArc, ListOfPointers> directed;
  DArc ab(1.0f, a, b), ba(1.0f, b, a);
  directed.insertElement(&ab);
  directed.insertElement(&ba);
  // A second insertion of ab leaves the size at 2, so the set refuses an equal arc while ba, its
  // reverse, stays a separate element.
  directed.insertElement(&ab);
  EXPECT_EQ(directed.GetSize(), 2);
  Set<DArc, ListOfPointers> turned;
  turned.insertElement(&ab);
  // The held element is turned in place to b -> a. The set is then expected to judge it by its new
  // ends: ba is refused (size 1) and ab is accepted (size 2).
  turned.GetFirst()->element->invertNodes();  // now b -> a
  turned.insertElement(&ba);
  EXPECT_EQ(turned.GetSize(), 1);
  turned.insertElement(&ab);
  EXPECT_EQ(turned.GetSize(), 2);

  Set<UArc, ListOfPointers> undirected;
  UArc uab(1.0f, a, b), uba(1.0f, b, a), heavier(2.0f, b, a);
  // uba is refused as equal to uab either way round, and heavier differs only in weight and is
  // kept, so three insertions leave two elements.
  for (UArc* x : {&uab, &uba, &heavier}) undirected.insertElement(x);
  EXPECT_EQ(undirected.GetSize(), 2);
  Set<PArc, ListOfPointers> plain;
  PArc pab(1.0f, a, b), pba(1.0f, b, a);
  plain.insertElement(&pab);
  plain.insertElement(&pba);
  // pba is refused because plain arcs compare their ends in either order.
  EXPECT_EQ(plain.GetSize(), 1);

  Set<Clique, ListOfPointers> cliques;
  // {1, 2} appears twice and collapses to one. {2, 1} differs position by position and {1} differs
  // in size, so three cliques remain.
  for (const std::vector<int>& members : {std::vector<int>{1, 2}, {1, 2}, {2, 1}, {1}}) {
    Clique c;
    for (int p : members) {
      Node x(p);
      c.insertElement(&x);
    }
    cliques.insertElement(&c);
  }
  EXPECT_EQ(cliques.GetSize(), 3);
}

TEST(Arc, OrderByWeightAndInversion) {
  Nodes n(2);
  DArc light(0.5f, n.h[0], n.h[1]), heavy(0.9f, n.h[1], n.h[0]), same(0.5f, n.h[1], n.h[0]);
  EXPECT_TRUE(light < heavy);
  EXPECT_TRUE(heavy > light);
  // light (0 -> 1) and same (1 -> 0) both weigh 0.5, and neither is ordered before the other
  // although their ends differ.
  EXPECT_FALSE(light < same);
  EXPECT_FALSE(light > same);
  // After the inversion light runs 1 -> 0 with weight 0.5, exactly like same, so the equality
  // below holds.
  light.invertNodes();
  EXPECT_EQ(light.getFirst(), n.h[1]);
  EXPECT_EQ(light.getSecond(), n.h[0]);
  EXPECT_TRUE(light.hasNode(n.h[0]));
  EXPECT_TRUE(light == same);
}

TEST(Arc, NullEndsEndTheProcess) {
  Nodes n(1);
  // runInChild runs the body in a child process and returns its printed output and exit status.
  // Status 1 shows that a null end ends the process.
  auto r = runInChild([&] { DArc a(1.0f, n.h[0], nullptr); });
  EXPECT_EQ(r.out, "error in Arc::set\n");
  EXPECT_EQ(r.status, 1);
  // A default arc has null ends, and copy-constructing from it ends the process with its own
  // message.
  r = runInChild([] {
    Arc<Node> empty;
    Arc<Node> copy(empty);
  });
  EXPECT_EQ(r.out, "Error in Arc(T& arc), nodes are null\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Printers, NodeArcNodeSetAndGraph) {
  Nodes n(3);
  std::ostringstream node, set, arc, graph;
  // A node prints as its position followed by a space, and a set joins such prints with ";".
  node << *n.h[2]->element;
  EXPECT_EQ(node.str(), "2 ");
  set << n.set;
  EXPECT_EQ(set.str(), "0 ; 1 ; 2 ");
  UArc a(2.5f, n.h[0], n.h[1]);
  arc << a;
  EXPECT_EQ(arc.str(), "\nfirst element: 0 \nsecond element: 1 \nweight: 2.5");

  Graph<UArc, Node> g;
  g.setNodes(&n.set);
  g.insertElement(&a);
  UArc b(1.0f, n.h[1], n.h[2]);
  g.insertElement(&b);
  // The graph prints its arcs inside parentheses, separated by commas, then its node set. The
  // weight 1.0f prints as "1".
  graph << g;
  EXPECT_EQ(graph.str(),
            "(\nfirst element: 0 \nsecond element: 1 \nweight: 2.5,"
            "\nfirst element: 1 \nsecond element: 2 \nweight: 1)0 ; 1 ; 2 ");
}

// --- the generic graph ------------------------------------------------------

TEST(Graph, InsertionRefusals) {
  Nodes n(3);
  Nodes other(0);
  // foreign belongs to the set other, not to n.set. Its position is 7.
  Handle foreign = other.add(7);

  struct Case {
    const char* what;
    std::function<void(Graph<UArc, Node>&)> body;
    std::string out;
  };
  // Each case runs in a child on a graph already holding the arc 0-1 of weight 2. It expects the
  // given output and exit status 1.
  const Case cases[] = {
      {"null arc", [](Graph<UArc, Node>& g) { g.insertElement(nullptr); },
       "\nNull value (pointer == NULL) at function in Graph<T, U>::insertElement called from .\n"},
      {"equal arc",
       [&](Graph<UArc, Node>& g) {
         // Same weight with the ends swapped makes an equal undirected arc. The message prints the
         // held arc, then the node set right after "weight: 2", giving "20 ; 1 ; 2 ".
         UArc again(2.0f, n.h[1], n.h[0]);
         g.insertElement(&again);
       },
       "Error in Graph::insertElement, arc for nodes 1 and 0 already exist in Graph"
       "\nfirst element: 0 \nsecond element: 1 \nweight: 20 ; 1 ; 2 "},
      {"arc from a node to itself",
       [&](Graph<UArc, Node>& g) {
         // Both ends are node 2, a loop the graph refuses even though the node is in its set.
         UArc loop(1.0f, n.h[2], n.h[2]);
         g.insertElement(&loop);
       },
       "Error in Graph::insertElement, arc for nodes 2 and 2 is not allowed\n"},
      {"end outside the node set",
       [&](Graph<UArc, Node>& g) {
         UArc outside(1.0f, n.h[0], foreign);
         g.insertElement(&outside);
       },
       "Error in Graph::insertElement, node 0 or node 7 does not exist\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The graph is built inside the child, so each refusal ends only the child and the next case
    // starts afresh.
    auto r = runInChild([&] {
      Graph<UArc, Node> g;
      g.setNodes(&n.set);
      UArc held(2.0f, n.h[0], n.h[1]);
      g.insertElement(&held);
      k.body(g);
    });
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(Graph, AcceptsOtherWeightsAndEqualNodesOfAnotherSet) {
  Nodes n(3);
  Nodes other(0);
  // equalToOne is held by another set but has position 1. Its arc is accepted, so the ends are
  // found in the graph's set by value.
  Handle equalToOne = other.add(1);
  Graph<UArc, Node> g;
  g.setNodes(&n.set);
  UArc a(1.0f, n.h[0], n.h[1]);
  // heavier has the ends of a but weight 2, so it is a separate arc and the size reaches 3.
  UArc heavier(2.0f, n.h[0], n.h[1]);
  UArc viaOther(1.0f, n.h[2], equalToOne);
  g.insertElement(&a);
  g.insertElement(&heavier);
  g.insertElement(&viaOther);
  EXPECT_EQ(g.GetSize(), 3);
  EXPECT_TRUE(g.existArc(&heavier));
  // Weight 3 is held by no arc, so existArc fails. existUnweightedArc matches the ends 0-1 in
  // either order and succeeds.
  UArc absent(3.0f, n.h[1], n.h[0]);
  EXPECT_FALSE(g.existArc(&absent));
  EXPECT_TRUE(g.existUnweightedArc(&absent));
  // The caller keeps its arc: the graph holds a copy.
  EXPECT_NE(g.GetFirst()->element, &a);
}

TEST(Graph, WithoutNodeSetEveryArcIsRefused) {
  // No setNodes call follows, so the graph has no node set and even nodes 0 and 1 are reported as
  // not existing.
  Nodes n(2);
  auto r = runInChild([&] {
    Graph<DArc, Node> g;
    DArc a(1.0f, n.h[0], n.h[1]);
    g.insertElement(&a);
  });
  EXPECT_EQ(r.out, "Error in Graph::insertElement, node 0 or node 1 does not exist\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Graph, EndNodeFailuresRaiseNullValue) {
  Graph<DArc, Node> g;
  testing::internal::CaptureStdout();
  // Each call prints its message without a newline and then throws, so the captured text is the
  // two messages run together.
  EXPECT_THROW(g.getFirst(nullptr), NullValue);
  EXPECT_THROW(g.getSecond(nullptr), NullValue);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error in getFirst()arc is nullerror in getSecond()arc is null");
}

TEST(Graph, NeighbourhoodsByType) {
  Nodes n(4);
  Graph<DArc, Node> g;
  g.setNodes(&n.set);
  // 0 -> 1, 2 -> 1, 1 -> 3, 1 -> 0 (another weight: 0 is met twice).
  DArc a(1, n.h[0], n.h[1]), b(1, n.h[2], n.h[1]), c(1, n.h[1], n.h[3]), d(2, n.h[1], n.h[0]);
  for (DArc* x : {&a, &b, &c, &d}) g.insertElement(x);
  struct Case {
    int type;
    std::vector<int> expected;
  };
  // The arcs are 0 -> 1, 2 -> 1, 1 -> 3, 1 -> 0. Type 0 lists every neighbour of 1 once, so 0, met
  // twice, appears only once. Type 1 gives the first ends of arcs into 1, type 2 the second ends
  // of arcs out of 1 in arc order, and type 7 gives an empty set.
  const Case cases[] = {{0, {0, 2, 3}}, {1, {0, 2}}, {2, {3, 0}}, {7, {}}};
  for (const Case& k : cases) {
    NodeSet* s = g.getNeighborhood(n.h[1], k.type);
    EXPECT_EQ(positions(s), k.expected) << "type " << k.type;
    // Each returned set is disposed of by the caller with zap.
    zap(s);
  }
  auto r = runInChild([&] { g.getNeighborhood(nullptr, 0); });
  EXPECT_EQ(r.out, "Error in  Graph<T, U>::getNeighborhood, node is null\n");
  EXPECT_EQ(r.status, 1);
  r = runInChild([&] {
    // A bare list node holds no element of the node set, which gives the "does not exist" message
    // rather than the null one.
    list<Node*>::node bare;
    g.getNeighborhood(&bare, 0);
  });
  EXPECT_EQ(r.out, "Error in  Graph<T, U>::getNeighborhood, node does not exist\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Graph, CompleteJoinsEveryPairNotYetJoined) {
  Nodes n(4);
  Graph<UArc, Node> g;
  g.setNodes(&n.set);
  // The held arc joins 2 and 0, so complete on {0, 2, 3} adds only 0-3 and 2-3, each with weight
  // 0, after it.
  UArc held(3.0f, n.h[2], n.h[0]);
  g.insertElement(&held);
  NodeSet s;
  for (int p : {0, 2, 3}) {
    Node x(p);
    s.insertElement(&x);
  }
  g.complete(&s);
  EXPECT_EQ(endsOf(g), (Ends{{2, 0}, {0, 3}, {2, 3}}));
  EXPECT_EQ(g.GetLast()->element->getWeight(), 0.0f);

  auto r = runInChild([&] {
    // Position 9 is not in the graph's node set. complete reports this as a null value and ends
    // the child, leaving the parent's s untouched.
    Node missing(9);
    s.insertElement(&missing);
    g.complete(&s);
  });
  EXPECT_EQ(r.out, "Error in Graph::complete, null value\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Graph, RemovingLinksAndNodes) {
  struct Case {
    int type;
    Ends left;
  };
  // The arcs are 0 -> 1, 1 -> 2, 0 -> 2, cleared at node 1. Type 0 drops both of its arcs, type 1
  // drops the arc into 1, type 2 the arc out of 1, and type 5 drops none.
  const Case cases[] = {
      {0, {{0, 2}}}, {1, {{1, 2}, {0, 2}}}, {2, {{0, 1}, {0, 2}}}, {5, {{0, 1}, {1, 2}, {0, 2}}}};
  for (const Case& k : cases) {
    Nodes n(3);
    Graph<DArc, Node> g;
    g.setNodes(&n.set);
    DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]), c(1, n.h[0], n.h[2]);
    for (DArc* x : {&a, &b, &c}) g.insertElement(x);
    g.removeNodeLinks(n.h[1], k.type);
    EXPECT_EQ(endsOf(g), k.left) << "type " << k.type;
    // The index follows the removals.
    EXPECT_EQ(g.existArc(&a), k.type == 2 || k.type == 5);
  }

  Nodes n(3);
  Graph<DArc, Node> g;
  g.setNodes(&n.set);
  DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]);
  g.insertElement(&a);
  g.insertElement(&b);
  // Removing node 1 drops both of its arcs and also takes position 1 out of n.set itself, the set
  // the graph was given.
  g.removeGraphNode(n.h[1]);
  EXPECT_EQ(g.GetSize(), 0);
  EXPECT_EQ(positions(&n.set), (std::vector<int>{0, 2}));

  auto r = runInChild([&] { g.removeNodeLinks(nullptr, 0); });
  EXPECT_EQ(r.out, "Error in Graph<T, U>::removeNodeLinks, null value\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Graph, CopyArcsMapsEndsByValue) {
  Nodes from(3);
  Graph<DArc, Node> source;
  source.setNodes(&from.set);
  DArc a(1.5f, from.h[2], from.h[0]), b(2.5f, from.h[0], from.h[1]);
  source.insertElement(&a);
  source.insertElement(&b);

  Nodes to(0);
  // The target set lists positions 1, 0, 2 in that order, so its handle h[2] holds position 2 and
  // arcs must be mapped by position, not by index.
  for (int p : {1, 0, 2}) to.add(p);
  Graph<UArc, Node> copy;
  copy.setNodes(&to.set);
  // Arc 2 -> 0 of weight 1.5 becomes an undirected arc between the target nodes of positions 2 and
  // 0, keeping its ends' order and its weight.
  copy.copyArcs(&source);
  EXPECT_EQ(endsOf(copy), (Ends{{2, 0}, {0, 1}}));
  EXPECT_EQ(copy.GetFirst()->element->getFirst(), to.h[2]);
  EXPECT_EQ(copy.GetFirst()->element->getWeight(), 1.5f);

  auto r = runInChild([&] {
    // This target set has only positions 0 and 1, so the source's node 2 has no counterpart and
    // copyArcs ends the child.
    Nodes small(2);
    Graph<UArc, Node> g;
    g.setNodes(&small.set);
    g.copyArcs(&source);
  });
  EXPECT_EQ(r.out, "Error in Graph<T, U>::copyArcs\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Graph, GenericGraphHasNoPathSearch) {
  Nodes n(2);
  auto r = runInChild([&] {
    Graph<DArc, Node> g;
    g.setNodes(&n.set);
    // Only the directed graphs search for paths. On the plain graph the call prints a message and
    // ends the process.
    g.existPath(n.h[0], n.h[1]);
  });
  EXPECT_EQ(r.out, "not implemented\n");
  EXPECT_EQ(r.status, 1);
}

// --- directed graphs --------------------------------------------------------

TEST(DG, PathsFollowArcsForward) {
  Nodes n(4);
  DG<DArc, Node> g;
  g.setNodes(&n.set);
  // 0 -> 1, 2 -> 1, 1 -> 3
  DArc a(1, n.h[0], n.h[1]), b(1, n.h[2], n.h[1]), c(1, n.h[1], n.h[3]);
  for (DArc* x : {&a, &b, &c}) g.insertElement(x);
  EXPECT_TRUE(g.existPath(n.h[0], n.h[3]));
  // 2 -> 1 points into 1, so 0 cannot reach 2 while arcs are followed forward only.
  EXPECT_FALSE(g.existPath(n.h[0], n.h[2]));
  EXPECT_FALSE(g.existPath(n.h[3], n.h[0]));
  // A node reaches itself only along a cycle.
  EXPECT_FALSE(g.existPath(n.h[1], n.h[1]));
  DArc back(1, n.h[3], n.h[2]);
  // 3 -> 2 closes the cycle 1 -> 3 -> 2 -> 1, so 1 now reaches itself.
  g.insertElement(&back);
  EXPECT_TRUE(g.existPath(n.h[1], n.h[1]));
  // Asking twice gives the same answer.
  EXPECT_FALSE(g.existPath(n.h[3], n.h[0]));
  EXPECT_FALSE(g.existPath(n.h[3], n.h[0]));
  // The reverse of a held arc closes a cycle.
  DArc reverse(5, n.h[1], n.h[0]);
  // formALoop is not given an inserted arc here. The path 0 -> 1 already held makes the reverse
  // arc 1 -> 0 close a cycle.
  EXPECT_TRUE(g.formALoop(&reverse));
  // After the arc 3 -> 2, node 1 still has exactly the parents 0 and 2.
  NodeSet* parents = g.getParents(n.h[1]);
  EXPECT_EQ(positions(parents), (std::vector<int>{0, 2}));
  zap(parents);
}

TEST(DG, PlainArcsMatchTheTargetInEitherOrder) {
  // The plain arc compares its ends in either order, so a held arc 1 -> 0
  // answers a search from 0 for 1 at once; the walk itself goes forward.
  Nodes n(3);
  DG<PArc, Node> g;
  g.setNodes(&n.set);
  PArc a(1, n.h[1], n.h[0]), b(1, n.h[2], n.h[1]);
  g.insertElement(&a);
  g.insertElement(&b);
  EXPECT_TRUE(g.existPath(n.h[0], n.h[1]));
  EXPECT_FALSE(g.existPath(n.h[0], n.h[2]));
  // From 2 the walk takes 2 -> 1 forward, then the held 1 -> 0 ends at 0. From 0 there is no
  // forward arc toward 2.
  EXPECT_TRUE(g.existPath(n.h[2], n.h[0]));
}

// The search against a breadth-first reachability on random graphs.
TEST(DG, PathSearchAgreesWithReachability) {
  // A fixed seed makes the 60 rounds the same on every run.
  std::srand(4242);
  for (int round = 0; round < 60; ++round) {
    int size = 2 + std::rand() % 9;
    Nodes n(size);
    DG<DArc, Node> g;
    g.setNodes(&n.set);
    std::vector<std::vector<int>> out(static_cast<size_t>(size));
    // Between 0 and 2 * size - 1 arcs are drawn and loops are skipped. A repeated pair gets a new
    // weight k, so the graph keeps it, and the duplicate entry in out does not change
    // reachability.
    int arcs = std::rand() % (2 * size);
    for (int k = 0; k < arcs; ++k) {
      int x = std::rand() % size, y = std::rand() % size;
      if (x == y) continue;
      DArc a(static_cast<float>(k), n.h[static_cast<size_t>(x)], n.h[static_cast<size_t>(y)]);
      g.insertElement(&a);
      out[static_cast<size_t>(x)].push_back(y);
    }
    for (int from = 0; from < size; ++from) {
      std::vector<char> seen(static_cast<size_t>(size), 0);
      // The worklist starts from the successors of from, not from from itself, so a node counts as
      // reached from itself only along a cycle, as existPath expects.
      std::vector<int> queue = out[static_cast<size_t>(from)];
      while (!queue.empty()) {
        int x = queue.back();
        queue.pop_back();
        if (seen[static_cast<size_t>(x)]) continue;
        seen[static_cast<size_t>(x)] = 1;
        for (int y : out[static_cast<size_t>(x)]) queue.push_back(y);
      }
      for (int to = 0; to < size; ++to)
        ASSERT_EQ(g.existPath(n.h[static_cast<size_t>(from)], n.h[static_cast<size_t>(to)]),
                  seen[static_cast<size_t>(to)] != 0)
            << "round " << round << " from " << from << " to " << to;
    }
  }
}

TEST(DAG, CycleRefusal) {
  Nodes n(3);
  auto build = [&](DAG<DArc, Node>& g) {
    g.setNodes(&n.set);
    DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]);
    // The second argument true asks the DAG to check for a cycle before inserting.
    g.insertElement(&a, true);
    g.insertElement(&b, true);
  };
  auto r = runInChild([&] {
    DAG<DArc, Node> g;
    build(g);
    DArc closing(1, n.h[2], n.h[0]);
    // 2 -> 0 closes 0 -> 1 -> 2 -> 0. The message prints the arc as "(2 -0 )" and ends the child.
    g.insertElement(&closing, true);
  });
  EXPECT_EQ(r.out,
            "Error, cycle not allowed in DAG::insertElement when trying to insert arc (2 -0 ) in DAG \n");
  EXPECT_EQ(r.status, 1);

  // Without the check the arc goes in; an arc to itself passes the cycle
  // test and meets the graph's refusal.
  DAG<DArc, Node> g;
  build(g);
  DArc closing(1, n.h[2], n.h[0]);
  // With the check off, the closing arc is held and the DAG has 3 arcs.
  g.insertElement(&closing, false);
  EXPECT_EQ(g.GetSize(), 3);
  r = runInChild([&] {
    DAG<DArc, Node> h;
    build(h);
    // A loop makes no path back through other nodes, so the cycle test lets it pass and the
    // generic graph's loop refusal ends the child.
    DArc loop(1, n.h[1], n.h[1]);
    h.insertElement(&loop, true);
  });
  EXPECT_EQ(r.out, "Error in Graph::insertElement, arc for nodes 1 and 1 is not allowed\n");
  EXPECT_EQ(r.status, 1);
}

TEST(DAG, UndirectedCopyAndMoralGraph) {
  Nodes n(4);
  DAG<DArc, Node> g;
  g.setNodes(&n.set);
  // 0 -> 2, 1 -> 2, 3 -> 2, 0 -> 1
  DArc a(1, n.h[0], n.h[2]), b(2, n.h[1], n.h[2]), c(3, n.h[3], n.h[2]), d(4, n.h[0], n.h[1]);
  for (DArc* x : {&a, &b, &c, &d}) g.insertElement(x, true);

  // The undirected copy uses the same node set object and keeps the arcs in order with their
  // weights, so its last arc weighs 4.
  UGraph<UArc, Node>* u = g.getUGraph<UArc>();
  EXPECT_EQ(u->getNodes(), &n.set);
  EXPECT_EQ(endsOf(*u), (Ends{{0, 2}, {1, 2}, {3, 2}, {0, 1}}));
  EXPECT_EQ(u->GetLast()->element->getWeight(), 4.0f);
  zap(u);

  // Parents of 2 are 0, 1, 3: the pairs 0-3 and 1-3 are added (0-1 is held).
  UGraph<UArc, Node>* moral = g.getMoralGraph<UArc>();
  EXPECT_EQ(endsOf(*moral), (Ends{{0, 2}, {1, 2}, {3, 2}, {0, 1}, {0, 3}, {1, 3}}));
  zap(moral);
}

TEST(Polytree, DirectedCycleRefusal) {
  Nodes n(3);
  auto r = runInChild([&] {
    Polytree<DArc, Node> p;
    p.setNodes(&n.set);
    DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]), c(1, n.h[2], n.h[0]);
    p.insertElement(&a, true);
    p.insertElement(&b, true);
    // The first two arcs go in. The third closes 0 -> 1 -> 2 -> 0, and the message reports the 2
    // arcs held at that point.
    p.insertElement(&c, true);
  });
  EXPECT_EQ(r.out,
            "Error, direct cycle not allowed in Polytree with 2 arcs:  at Polytree::insertElement: ");
  EXPECT_EQ(r.status, 1);

  // An undirected cycle is not a directed one.
  Polytree<DArc, Node> p;
  p.setNodes(&n.set);
  // 0 -> 2 closes a cycle only when directions are ignored, so the polytree accepts all three
  // arcs.
  DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]), c(1, n.h[0], n.h[2]);
  for (DArc* x : {&a, &b, &c}) p.insertElement(x, true);
  EXPECT_EQ(p.GetSize(), 3);
}

TEST(Polytree, ReorientationFromARoot) {
  // Arcs b -> a, c -> b, d -> b with a..d = 0..3.
  Nodes n(4);
  Polytree<DArc, Node> p;
  p.setNodes(&n.set);
  DArc ba(1, n.h[1], n.h[0]), cb(1, n.h[2], n.h[1]), db(1, n.h[3], n.h[1]);
  for (DArc* x : {&ba, &cb, &db}) p.insertElement(x, true);
  struct Case {
    int root;
    Ends expected;
  };
  // Source arcs are 1 -> 0, 2 -> 1, 3 -> 1. Each root turns the arcs to point away from itself and
  // keeps the arc order. With root 3, for example, 1 -> 0 and 1 -> 2 stay while the third becomes
  // 3 -> 1.
  const Case cases[] = {
      {1, {{1, 0}, {1, 2}, {1, 3}}},
      {0, {{0, 1}, {1, 2}, {1, 3}}},
      {3, {{1, 0}, {1, 2}, {3, 1}}},
  };
  for (const Case& k : cases) {
    Node root(k.root);  // found by value
    Polytree<DArc, Node>* t = p.getAsATree(&root);
    EXPECT_EQ(endsOf(*t), k.expected) << "root " << k.root;
    // The reoriented copy shares the source's node set object.
    EXPECT_EQ(t->getNodes(), &n.set);
    zap(t);
  }
  // The source is not changed.
  EXPECT_EQ(endsOf(p), (Ends{{1, 0}, {2, 1}, {3, 1}}));
}

TEST(Polytree, ReorientationOfACycleEnds) {
  // Not a tree: each arc is turned once and the walk stops.
  Nodes n(3);
  Polytree<DArc, Node> p;
  p.setNodes(&n.set);
  DArc a(1, n.h[0], n.h[1]), b(1, n.h[1], n.h[2]), c(1, n.h[0], n.h[2]);
  for (DArc* x : {&a, &b, &c}) p.insertElement(x, true);
  Node root(0);
  // Starting from 0 over an undirected cycle, the copy still holds the 3 arcs and the call
  // returns.
  Polytree<DArc, Node>* t = p.getAsATree(&root);
  EXPECT_EQ(t->GetSize(), 3);
  zap(t);
}

TEST(Tree, ParentsAndRoot) {
  Nodes n(4);
  Polytree<DArc, Node> p;
  p.setNodes(&n.set);
  DArc a(1, n.h[2], n.h[0]), b(1, n.h[2], n.h[1]), c(1, n.h[1], n.h[3]);
  for (DArc* x : {&a, &b, &c}) p.insertElement(x, true);
  Node root(2);
  // The arcs are 2 -> 0, 2 -> 1, 1 -> 3, built into a tree with root position 2.
  Tree<DArc, Node> t(p, &root);
  EXPECT_EQ(t.getRoot(), &root);
  EXPECT_EQ(t.GetSize(), 3);
  // getParent takes a position and returns its parent's position. It gives -1 for the root and for
  // a position not in the tree, such as 9.
  EXPECT_EQ(t.getParent(0), 2);
  EXPECT_EQ(t.getParent(3), 1);
  EXPECT_EQ(t.getParent(2), -1);
  EXPECT_EQ(t.getParent(9), -1);
}

TEST(Tree, InsertionRules) {
  Nodes n(4);
  Tree<DArc, Node> t;
  t.setNodes(&n.set);
  DArc a(1, n.h[1], n.h[2]);
  // The first arc sets the root to its first end, position 1.
  t.insertElement(&a, false);
  EXPECT_EQ(t.getRoot(), n.h[1]->element);
  // An arc into the root moves the root to its first end.
  DArc b(1, n.h[0], n.h[1]);
  t.insertElement(&b, false);
  EXPECT_EQ(t.getRoot(), n.h[0]->element);
  // An equal arc is ignored.
  t.insertElement(&b, false);
  EXPECT_EQ(t.GetSize(), 2);

  auto r = runInChild([&] {
    // Node 2 already has parent 1 through arc a, so the arc 3 -> 2 would give it a second one.
    DArc second(2, n.h[3], n.h[2]);
    t.insertElement(&second, false);
  });
  EXPECT_EQ(r.out, "Error, two parents are not allowed in Tree::insertElement");
  EXPECT_EQ(r.status, 1);

  r = runInChild([&] {
    Nodes other(0);
    other.add(7);
    other.add(8);
    // Positions 7 and 8 are in no arc of the tree, so the arc joins it nowhere and ends the child.
    DArc outside(1, other.h[0], other.h[1]);
    t.insertElement(&outside, false);
  });
  EXPECT_EQ(r.out, "Error, isolated nodes are not allowed in Tree::insertElement");
  EXPECT_EQ(r.status, 1);

  // Building a tree straight from a node set prints only a newline and exits with status 1.
  r = runInChild([&] { Tree<DArc, Node> fromSet(&n.set); });
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.status, 1);
}

// Sets of arcs find equal arcs through their index: a set built with many
// arcs and then changed behind its back still refuses exactly the equal ones.
TEST(Graph, LargeArcSetsRefuseExactlyTheEqualArcs) {
  Nodes n(200);
  Graph<UArc, Node> g;
  g.setNodes(&n.set);
  // Node i is joined to i + 1, i + 8 and so on below 200, each arc weighing i % 3. The arc 1-9
  // therefore has weight 1.
  for (size_t i = 0; i < 200; ++i)
    for (size_t j = i + 1; j < 200; j += 7) {
      UArc a(static_cast<float>(i % 3), n.h[i], n.h[j]);
      g.insertElement(&a);
    }
  int size = g.GetSize();
  // Reordering the arcs keeps their number.
  g.Order(false);
  EXPECT_EQ(g.GetSize(), size);
  // again is 9-1 of weight 1, equal to the held undirected arc 1-9.
  UArc again(1.0f, n.h[9], n.h[1]);
  EXPECT_TRUE(g.existArc(&again));
  // This call uses the insertion of the base ArcSet directly, skipping Graph's own refusal. The
  // set still drops the equal arc silently after the reordering.
  g.ArcSet::insertElement(&again);
  EXPECT_EQ(g.GetSize(), size);
  // Weight 2 makes this arc differ from the held 1-9, so it is added.
  UArc other(2.0f, n.h[9], n.h[1]);
  g.insertElement(&other);
  EXPECT_EQ(g.GetSize(), size + 1);
}
