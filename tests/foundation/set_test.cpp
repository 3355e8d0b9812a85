#include "foundation/set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "support/child.h"

using Ondrel::Container;
using Ondrel::Integer;
using Ondrel::intList;
using Ondrel::list;
using Ondrel::ListOfPointers;
using Ondrel::zap;
using OndrelTest::runInChild;

namespace {

using IntegerSet = Ondrel::Set<Integer, ListOfPointers>;

std::vector<int> values(list<Integer*>& l) {
  std::vector<int> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(n->element->getValue());
  return v;
}

IntegerSet* makeSet(std::initializer_list<int> vs) {
  auto* s = new IntegerSet();
  for (int v : vs) {
    Integer x(v);
    s->insertElement(&x);
  }
  return s;
}

void offer(IntegerSet& s, int v) {
  Integer x(v);
  s.insertElement(&x);
}

// Arcs between two numbered ends with a weight: the undirected kind equals
// another with the same ends in either order and the same weight; the
// directed kind needs the same first and second end.  No index: sets of
// them scan.
struct Arc {
  int a, b;
  float w;
  bool directed;
  bool operator==(const Arc& o) const {
    if (w != o.w) return false;
    if (a == o.a && b == o.b) return true;
    return !directed && a == o.b && b == o.a;
  }
  bool operator<(const Arc& o) const { return w < o.w; }
  bool operator>(const Arc& o) const { return w > o.w; }
};

}  // namespace

TEST(Set, RefusesEqualElements) {
  IntegerSet s;
  Integer mine(4);
  s.insertElement(&mine);
  s.insertElement(&mine);
  offer(s, 2);
  offer(s, 4);
  EXPECT_EQ(values(s), (std::vector<int>{4, 2}));
  EXPECT_NE(s.GetFirstElement(), &mine);
  mine.set(9);  // the caller's object is still the caller's
  EXPECT_EQ(values(s), (std::vector<int>{4, 2}));
  EXPECT_EQ(s.GetSeparator(), ',');
}

TEST(Set, ArcLikeEquality) {
  Ondrel::Set<Arc, ListOfPointers> undirected;
  Arc ab1{1, 2, 1.0f, false}, ab2{1, 2, 2.0f, false}, ba1{2, 1, 1.0f, false};
  undirected.insertElement(&ab1);
  undirected.insertElement(&ab2);  // another weight: kept
  undirected.insertElement(&ba1);  // same ends reversed, same weight: refused
  EXPECT_EQ(undirected.GetSize(), 2);

  Ondrel::Set<Arc, ListOfPointers> directed;
  Arc dab{1, 2, 1.0f, true}, dba{2, 1, 1.0f, true};
  directed.insertElement(&dab);
  directed.insertElement(&dba);
  directed.insertElement(&dab);
  EXPECT_EQ(directed.GetSize(), 2);
}

TEST(Set, CliqueLikeEqualityIsListEquality) {
  Ondrel::Set<intList, ListOfPointers> cliques;
  intList a(',');
  for (int v : {1, 2, 3}) a.insertElement(v);
  intList b(a, nullptr, nullptr);
  intList c(',');
  for (int v : {3, 2, 1}) c.insertElement(v);
  cliques.insertElement(&a);
  cliques.insertElement(&b);  // same positions, same order
  cliques.insertElement(&c);  // same positions, another order
  EXPECT_EQ(cliques.GetSize(), 2);
}

TEST(Set, CopyingSkipsEqualElementsAndUsesTheComma) {
  IntegerSet* source = makeSet({1, 2, 3});
  // A duplicate put in behind the set's back, by position.
  Integer two(2);
  source->insertElementAtPos(&two, 0);
  source->SetSeparator(';');
  EXPECT_EQ(values(*source), (std::vector<int>{2, 1, 2, 3}));

  IntegerSet copy(*source);
  EXPECT_EQ(values(copy), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(copy.GetSeparator(), ',');

  // Every path through the virtual insertion tests for equal elements.
  IntegerSet other;
  offer(other, 3);
  other.copyPaste(source);
  EXPECT_EQ(values(other), (std::vector<int>{3, 2, 1}));
  zap(source);
}

TEST(Set, PrintTellsOnlyWhetherEmpty) {
  IntegerSet s;
  EXPECT_EQ(s.print(true), "Empty set");
  offer(s, 1);
  EXPECT_EQ(s.print(false), "");
}

TEST(Set, GetCommonNodesFollowsTheLargerSet) {
  struct Case {
    std::initializer_list<int> receiver, argument;
    std::vector<int> expected;
  } cases[] = {
      {{}, {1, 2}, {}},
      {{1, 2}, {}, {}},
      {{1, 2, 3}, {3, 2, 1}, {3, 2, 1}},          // equal sizes: the argument's order
      {{2, 1}, {5, 1, 4, 2}, {1, 2}},             // larger argument
      {{5, 1, 4, 2}, {2, 1}, {1, 2}},             // larger receiver
      {{7, 8, 9}, {1, 2}, {}},
  };
  for (const Case& c : cases) {
    IntegerSet* r = makeSet(c.receiver);
    IntegerSet* a = makeSet(c.argument);
    IntegerSet* common = r->getCommonNodes(a);
    EXPECT_EQ(values(*common), c.expected);
    EXPECT_EQ(values(*r), std::vector<int>(c.receiver));
    EXPECT_EQ(values(*a), std::vector<int>(c.argument));
    zap(common);
    zap(a);
    zap(r);
  }
  IntegerSet s;
  auto r = runInChild([&] { s.getCommonNodes(nullptr); });
  EXPECT_EQ(r.out, "Error in Set::getCommonNodes, argument is NULL\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Set, IndexSurvivesChangesBehindItsBack) {
  IntegerSet s;
  for (int v : {1, 2, 3}) offer(s, v);

  Integer* popped = s.Pop();  // handed over, no longer held
  EXPECT_EQ(popped->getValue(), 3);
  zap(popped);
  offer(s, 3);
  EXPECT_EQ(values(s), (std::vector<int>{1, 2, 3}));

  s.list<Integer*>::removeNode(s.GetFirst());  // the list's own removal
  offer(s, 1);
  offer(s, 2);
  EXPECT_EQ(values(s), (std::vector<int>{2, 3, 1}));

  s.removeNode(1);  // through the set
  offer(s, 3);
  offer(s, 1);
  EXPECT_EQ(values(s), (std::vector<int>{2, 1, 3}));

  IntegerSet* more = makeSet({4, 5});
  s.paste(more);
  offer(s, 4);
  offer(s, 6);
  EXPECT_EQ(values(s), (std::vector<int>{2, 1, 3, 4, 5, 6}));
  offer(*more, 4);  // the pasted-from set is empty again
  EXPECT_EQ(values(*more), (std::vector<int>{4}));
  zap(more);

  Integer* old = s.GetFirstElement();
  s.ReplaceNode(s.GetFirst(), new Integer(9));
  zap(old);
  offer(s, 2);
  offer(s, 9);
  EXPECT_EQ(values(s), (std::vector<int>{9, 1, 3, 4, 5, 6, 2}));

  auto* node = s.GetNode(2);
  Integer* held = node->element;
  s.UnlinkElement(node);
  zap(held);
  s.Order(false);  // new objects
  offer(s, 3);
  offer(s, 9);
  EXPECT_EQ(values(s), (std::vector<int>{9, 6, 5, 4, 2, 1, 3}));

  s.Empty();
  offer(s, 9);
  EXPECT_EQ(values(s), (std::vector<int>{9}));
}

TEST(Set, IndexAgreesWithAPlainModel) {
  // A long run of mixed operations, checked against a vector after each.
  IntegerSet s;
  std::vector<int> model;
  unsigned state = 12345;
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % n);
  };
  for (int step = 0; step < 3000; ++step) {
    int op = next(10);
    int v = next(40);
    if (op < 5) {
      offer(s, v);
      if (std::find(model.begin(), model.end(), v) == model.end()) model.push_back(v);
    } else if (op < 7 && !model.empty()) {
      int pos = next(static_cast<unsigned>(model.size()));
      s.removeNode(pos);
      model.erase(model.begin() + pos);
    } else if (op == 7 && !model.empty()) {
      Integer* e = s.Pop();
      zap(e);
      model.pop_back();
    } else if (op == 8) {
      Integer x(v);
      int pos = next(static_cast<unsigned>(model.size() + 1));
      s.insertElementAtPos(&x, pos);  // may hold a duplicate from here on
      bool appended = pos == static_cast<int>(model.size());
      // Appending goes through the set's own insertion, which tests.
      if (!appended || std::find(model.begin(), model.end(), v) == model.end())
        model.insert(model.begin() + pos, v);
    } else {
      IntegerSet* other = makeSet({v, (v + 1) % 40});
      for (auto* n = other->GetFirst(); n != nullptr; n = n->next)
        model.push_back(n->element->getValue());
      s.paste(other);
      zap(other);
    }
    ASSERT_EQ(values(s), model) << "step " << step;
  }
}

TEST(Set, LargeSetsKeepTheOrderOfAcceptance) {
  IntegerSet s;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 30000; ++i) offer(s, (i * 7919) % 30000);
  ASSERT_EQ(s.GetSize(), 30000);
  EXPECT_EQ(s.GetElement(1)->getValue(), 7919);
  IntegerSet copy(s);
  EXPECT_EQ(values(copy), values(s));
}
