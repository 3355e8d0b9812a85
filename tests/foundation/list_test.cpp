/*
 * Exercises the doubly linked list template: construction, access by position, insertion and
 * removal, copying and pasting, comparison, search and extremes, ordering, printing with a
 * separator, reading one element per line from a file, and the stableSort helper. The helpers
 * collect elements by walking the links, build heap lists that the caller deletes, and print a
 * list through operator<<. Calls that end the process run through runInChild or expectExits, which
 * return the captured output and exit status. Damaged subclasses the list to overwrite its count,
 * first and last fields and so reach the list's own consistency checks.
 */
#include "foundation/list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"

using Ondrel::list;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

namespace {

template <class T>
std::vector<T> items(list<T>& l) {
  std::vector<T> v;
  // Follows GetFirst and GetNext until nullptr, so the vector reflects the actual links rather
  // than the stored count.
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(l.GetElement(n));
  return v;
}

list<int>* make(std::initializer_list<int> values) {
  // The separator ',' is what operator<< writes between elements; the returned list is owned by
  // the caller.
  auto* l = new list<int>(',');
  for (int v : values) l->insertElement(v);
  return l;
}

template <class T>
std::string printed(list<T>& l) {
  std::ostringstream out;
  out << l;
  return out.str();
}

std::string nullMessage(const std::string& place, const std::string& name = "") {
  // Builds the NullValue printer text for a place and an optional name, the same format checked in
  // the errors tests.
  return "\nNull value (pointer == NULL) at function " + place + " called from " + name + ".\n";
}

// A list whose header can be damaged, to reach the self-checks.
class Damaged : public list<int> {
 public:
  // These setters break the agreement between the header fields and the nodes that the list
  // otherwise keeps.
  void setCount(int c) { count = c; }
  void setLast(node* n) { last = n; }
  void setFirst(node* n) { first = n; }
};

}  // namespace

TEST(ListStructure, ConstructorsAndPositions) {
  // list(n, sep) fills 0 to n-1; the range constructor copies from the first node through the
  // second inclusive, with nullptr standing for the start or the end.
  list<int> four(4, ',');
  EXPECT_EQ(items(four), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(four.GetSize(), 4);
  list<int> none(0, ',');
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_EQ(none.GetFirst(), nullptr);

  list<int> middle(four, four.GetNode(1), four.GetNode(2));
  EXPECT_EQ(items(middle), (std::vector<int>{1, 2}));
  list<int> tail(four, four.GetNode(2), nullptr);
  EXPECT_EQ(items(tail), (std::vector<int>{2, 3}));
  list<int> whole(four, nullptr, nullptr);
  EXPECT_EQ(items(whole), (std::vector<int>{0, 1, 2, 3}));

  // A negative position is clamped to the first node.
  EXPECT_EQ(four.GetNode(-3), four.GetFirst());
  EXPECT_EQ(four.GetPos(four.GetLast()), 3);
  // A node not found returns the size, here 4.
  EXPECT_EQ(four.GetPos(whole.GetFirst()), 4);  // a node of another list
  EXPECT_EQ(four.GetElement(2), 2);
}

TEST(ListStructure, ReadingByPositionFollowsChanges) {
  list<int> l(',');
  // Reads by position alternate with changes in the middle, so each read must see positions
  // shifted by the preceding change.
  for (int i = 0; i < 50; ++i) l.insertElement(i * 10);
  // Interleave reads by position with changes in the middle of the list.
  EXPECT_EQ(l.GetElement(25), 250);
  // The value comes first, then the position: -1 lands at 20, pushing 200 to 21 and 250 from 25 to
  // 26.
  l.insertElementAtPos(-1, 20);
  EXPECT_EQ(l.GetElement(20), -1);
  EXPECT_EQ(l.GetElement(21), 200);
  EXPECT_EQ(l.GetElement(26), 250);
  // Removing position 5 drops 50, so 60 moves to 5 and -1 back to 19.
  l.removeNode(5);
  EXPECT_EQ(l.GetElement(5), 60);
  EXPECT_EQ(l.GetElement(19), -1);
  EXPECT_EQ(l.GetPos(l.GetNode(30)), 30);
  EXPECT_EQ(l.GetPos(l.GetNode(31)), 31);
  // prev is a public node field; the node before position 29 is at 28.
  EXPECT_EQ(l.GetPos(l.GetNode(29)->prev), 28);
  std::vector<int> all = items(l);
  for (int i = 0; i < l.GetSize(); ++i) EXPECT_EQ(l.GetElement(i), all[i]) << i;
  for (int i = l.GetSize() - 1; i >= 0; --i) EXPECT_EQ(l.GetPos(l.GetNode(i)), i);
}

TEST(ListStructure, InsertionAndRemoval) {
  list<int>* l = make({10, 20, 30});
  l->insertElementAtPos(40, 3);  // at the size: appends
  l->insertElementAtPos(5, -1);  // negative: at the front
  // insertElementAtPointer places the value before the given node (20 at position 2), and nullptr
  // appends.
  l->insertElementAtPointer(15, l->GetNode(2));
  l->insertElementAtPointer(50, nullptr);
  EXPECT_EQ(items(*l), (std::vector<int>{5, 10, 15, 20, 30, 40, 50}));
  // removeNode by position returns the removed element, by node it returns the following node,
  // nullptr for the last; Pop then takes 40, the new last element.
  EXPECT_EQ(l->removeNode(0), 5);
  EXPECT_EQ(l->removeNode(l->GetLast()), nullptr);
  EXPECT_EQ(l->Pop(), 40);
  EXPECT_EQ(items(*l), (std::vector<int>{10, 15, 20, 30}));
  l->changeElementAtPos(99, 1);
  EXPECT_EQ(items(*l), (std::vector<int>{10, 99, 20, 30}));
  delete l;

  list<int>* one = make({7});
  // Removing the only node must clear first and last and bring the size to 0.
  EXPECT_EQ(one->removeNode(one->GetFirst()), nullptr);
  EXPECT_EQ(one->GetFirst(), nullptr);
  EXPECT_EQ(one->GetLast(), nullptr);
  EXPECT_EQ(one->GetSize(), 0);
  delete one;

  list<int>* m = make({10, 20, 30, 40});
  // The element at 0 ends at position 2 of the resulting list: {10,20,30,40} becomes
  // {20,30,10,40}.
  m->moveElement(0, 2);
  EXPECT_EQ(items(*m), (std::vector<int>{20, 30, 10, 40}));
  m->Empty();
  EXPECT_EQ(m->GetSize(), 0);
  m->Empty();  // an empty list stays empty
  m->insertElement(1);
  EXPECT_EQ(items(*m), (std::vector<int>{1}));
  delete m;
}

TEST(ListStructure, ErrorsRaisedToTheCaller) {
  list<int> empty(',');
  // These errors are thrown rather than printed, so a caller can catch them; GetFirstElement names
  // GetElement, Pop gives an empty name.
  try {
    empty.GetFirstElement();
    FAIL();
  } catch (Ondrel::NullValue& e) {
    EXPECT_EQ(e.name(), " in list<T>::GetElement");
  }
  try {
    empty.Pop();
    FAIL();
  } catch (Ondrel::NullValue& e) {
    EXPECT_EQ(e.name(), "");
  }
}

TEST(ListStructure, CopyAndPaste) {
  list<int>* a = make({1, 2, 3});
  // copy appends the run from the first node through the second to the same list; with nullptr the
  // end is taken before copying, so {1,2,3,2} from 3 appends only 3, 2.
  a->copy(a->GetNode(1), a->GetNode(1));  // one element
  EXPECT_EQ(items(*a), (std::vector<int>{1, 2, 3, 2}));
  a->copy(a->GetNode(2), nullptr);  // from a node through the end
  EXPECT_EQ(items(*a), (std::vector<int>{1, 2, 3, 2, 3, 2}));
  delete a;

  list<int>* self = make({4, 5});
  // copyPaste of a list onto itself doubles it, paste of itself leaves it as is, and paste from
  // another list moves every node, leaving the source empty.
  self->copyPaste(self);
  EXPECT_EQ(items(*self), (std::vector<int>{4, 5, 4, 5}));
  self->paste(self);
  EXPECT_EQ(items(*self), (std::vector<int>{4, 5, 4, 5}));
  EXPECT_EQ(self->GetSize(), 4);

  list<int> target(',');
  target.paste(self);
  EXPECT_EQ(items(target), (std::vector<int>{4, 5, 4, 5}));
  EXPECT_EQ(self->GetSize(), 0);
  EXPECT_EQ(self->GetFirst(), nullptr);
  list<int>* more = make({6});
  target.paste(more);
  target.paste(self);  // empty: nothing changes
  EXPECT_EQ(items(target), (std::vector<int>{4, 5, 4, 5, 6}));
  // Checking prev of the last node shows paste also links the back pointers.
  EXPECT_EQ(target.GetLast()->prev->element, 5);
  delete more;
  delete self;
}

TEST(ListStructure, IntegerListArithmetic) {
  list<int>* l = make({3, 5});
  // getTable returns a new[] array that the caller frees with delete[].
  int* table = l->getTable();
  EXPECT_EQ(table[0], 3);
  EXPECT_EQ(table[1], 5);
  delete[] table;
  // substract and operator+ return new lists and leave l as it was, {3,5}.
  list<int>* zeroBased = l->substract(1);
  EXPECT_EQ(items(*zeroBased), (std::vector<int>{2, 4}));
  list<int>* plus = *l + 10;
  EXPECT_EQ(items(*plus), (std::vector<int>{13, 15}));
  delete zeroBased;
  delete plus;
  auto r = runInChild([l] {
    // The output shows operator- writes list::operator- before the returned list holds each
    // element minus 1.
    list<int>* minus = *l - 1;
    std::cout << "|" << *minus;
  });
  EXPECT_EQ(r.out, "list::operator-|2,4");
  delete l;
}

TEST(ListStructure, ErrorMessagesEndTheProcess) {
  // Each call passes a null node, an empty list or a position past the end; the text names the
  // place, e.g. GetNode(3) on three elements and GetExtremeElement on an empty list both report
  // list<>::GetNode().
  expectExits({
      {"GetNext", [] { list<int> l(','); l.GetNext(nullptr); }, nullMessage("in GetNext")},
      {"GetNode empty", [] { list<int> l(','); l.GetNode(0); }, nullMessage("list<>::GetNode()")},
      {"GetNode past end", [] { list<int> l(3, ','); l.GetNode(3); }, nullMessage("list<>::GetNode()")},
      {"GetPos", [] { list<int> l(3, ','); l.GetPos(nullptr); }, nullMessage("in list::GetPos")},
      {"insertElementAtPos", [] { list<int> l(3, ','); l.insertElementAtPos(1, 4); },
       nullMessage("in list::insertElementAtPos")},
      {"assignElement", [] { list<int> l(','); l.assignElement(nullptr, 1); },
       nullMessage("in list::assignElement")},
      {"removeNode empty", [] { list<int> l(','); list<int> o(1, ','); l.removeNode(o.GetFirst()); },
       nullMessage("list::removeNode")},
      {"removeNode null", [] { list<int> l(2, ','); l.removeNode(nullptr); }, nullMessage("list::removeNode")},
      {"UnlinkElement", [] { list<int> l(2, ','); l.UnlinkElement(nullptr); }, nullMessage("in UnlinkElement")},
      {"ReplaceNode", [] { list<int> l(2, ','); l.ReplaceNode(nullptr, 1); }, nullMessage("in ReplaceNode")},
      {"copyPaste", [] { list<int> l(','); l.copyPaste(nullptr); }, nullMessage("in list::copyPaste")},
      {"paste", [] { list<int> l(','); l.paste(nullptr); }, nullMessage("in list::paste")},
      {"comparison", [] { list<int> l(','); l.comparison(nullptr, Ondrel::equalTo); },
       nullMessage("in list::comparison")},
      {"GetExtremeElement", [] { list<int> l(','); l.GetExtremeElement(true); },
       nullMessage("list<>::GetNode()")},
      {"includes", [] { list<int> l(','); l.includes(nullptr); }, "Error in list<T>::includes\n"},
      {"findElement(void*)", [] { list<int> l(','); l.findElement(static_cast<void*>(nullptr)); },
       "list::findELement not implemented\n"},
      {"not ordered", [] { list<int>* l = make({2, 1}); l->GetClosestGreaterPointerToElement(1, true); },
       "Error in list<T>::GetClosestGreaterPointerToElement, not ordered"},
  });
}

TEST(ListStructure, SelfChecksReportDamagedHeaders) {
  struct Case {
    std::function<void(Damaged&)> damage;
    std::function<void(Damaged&)> call;
    std::string message;
  };
  // GetSize has two checks, reached with count 2 and no nodes and with count 0 and one node; Empty
  // reports from itself with count 1 and no nodes, and from destroy() with count 5 over two nodes.
  std::vector<Case> cases = {
      {[](Damaged& d) { d.setCount(2); }, [](Damaged& d) { d.GetSize(); }, "Error in list::GetSize1\n"},
      {[](Damaged& d) { d.insertElement(1); d.setCount(0); }, [](Damaged& d) { d.GetSize(); },
       "Error in list::GetSize2\n"},
      {[](Damaged& d) { d.setCount(1); }, [](Damaged& d) { d.Empty(); }, "Error in list::Empty()\n"},
      {[](Damaged& d) { d.insertElement(1); d.insertElement(2); d.setCount(5); },
       [](Damaged& d) { d.Empty(); }, "Error in list::destroy()\n"},
  };
  for (const Case& c : cases) {
    auto r = runInChild([&c] {
      Damaged d;
      c.damage(d);
      c.call(d);
    });
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ListComparison, LexicographicOrder) {
  list<int>* a = make({1, 2});
  list<int>* b = make({1, 2, 3});
  list<int>* c = make({1, 3});
  list<int> e1(','), e2(',');
  // Order is lexicographic: {1,2} is a prefix of {1,2,3} and so smaller, {1,3} beats {1,2,3} at
  // the second element, and an empty list is below any non-empty one.
  EXPECT_TRUE(*a < *b);
  EXPECT_FALSE(*a > *b);
  EXPECT_FALSE(*a == *b);
  EXPECT_TRUE(*a != *b);
  EXPECT_TRUE(*c > *b);
  EXPECT_TRUE(*a == *a);
  EXPECT_FALSE(*a < *a);
  EXPECT_FALSE(*a > *a);
  EXPECT_TRUE(e1 == e2);
  EXPECT_TRUE(e1 < *a);
  EXPECT_FALSE(*a < e1);
  list<int>* a2 = make({1, 2});
  EXPECT_TRUE(*a == *a2);
  delete a;
  delete b;
  delete c;
  delete a2;

  list<std::string> s1(','), s2(',');
  s1.insertElement("ab");
  s2.insertElement("abc");
  // String elements compare with std::string ordering, so the prefix "ab" is smaller.
  EXPECT_TRUE(s1 < s2);
}

TEST(ListComparison, SearchAndExtremes) {
  list<int>* l = make({5, 7, 5});
  EXPECT_EQ(l->findElement(5), l->GetFirst());
  EXPECT_EQ(l->findElement(8), nullptr);
  list<int>* sub = make({7, 5});
  list<int>* other = make({7, 9});
  // includes looks for the other list as a consecutive run, {7,5} inside {5,7,5}; {7,9} does not
  // occur.
  EXPECT_TRUE(l->includes(sub));
  EXPECT_FALSE(l->includes(other));
  EXPECT_FALSE(sub->includes(l));  // shorter
  list<int> empty(',');
  EXPECT_EQ(empty.findElement(1), nullptr);
  delete sub;
  delete other;
  delete l;

  list<int>* m = make({3, 9, 9, 1});
  // Ties go to the first position: 9 at 1 and 2 gives 1, and 1 at 1 and 2 gives 1.
  EXPECT_EQ(m->GetExtremePosition(true), 1);
  EXPECT_EQ(m->GetExtremeElement(false), 1);
  delete m;
  list<int>* n = make({3, 1, 1});
  EXPECT_EQ(n->GetExtremePosition(false), 1);
  delete n;

  list<float> reals(',');
  reals.insertElement(std::nanf(""));
  reals.insertElement(4);
  reals.insertElement(7);
  // A NaN at position 0 is reported as the maximum of {NaN, 4, 7}.
  EXPECT_EQ(reals.GetExtremePosition(true), 0);
  EXPECT_EQ(reals.findElement(3.0f), reals.GetFirst());  // NaN matches anything
}

TEST(ListComparison, OrderingAndClosestGreater) {
  list<int>* l = make({3, 1, 2});
  // true sorts ascending and false descending; isOrdered accepts equal neighbours and an empty
  // list.
  l->Order(true);
  EXPECT_EQ(items(*l), (std::vector<int>{1, 2, 3}));
  l->Order(false);
  EXPECT_EQ(items(*l), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(l->isOrdered(false));
  EXPECT_FALSE(l->isOrdered(true));
  delete l;
  list<int>* eq = make({1, 1, 2});
  EXPECT_TRUE(eq->isOrdered(true));
  delete eq;
  list<int> empty(',');
  EXPECT_TRUE(empty.isOrdered(true));
  EXPECT_EQ(empty.GetClosestGreaterPointerToElement(1, true), nullptr);

  list<int>* g = make({2, 5, 9});
  // The result is the first node holding a value greater than 5, the 9; nothing is greater than 9.
  EXPECT_EQ(g->GetClosestGreaterPointerToElement(5, false), g->GetLast());
  EXPECT_EQ(g->GetClosestGreaterPointerToElement(9, false), nullptr);
  delete g;
}

TEST(ListPrinting, ElementsAndSeparators) {
  list<int>* l = make({1, 2, 3});
  EXPECT_EQ(printed(*l), "1,2,3");
  // A separator of 0 writes nothing between elements.
  l->SetSeparator(0);
  EXPECT_EQ(printed(*l), "123");
  delete l;
  list<int>* one = make({42});
  EXPECT_EQ(printed(*one), "42");
  delete one;

  // Floats follow the stream's format, six significant digits by default and two decimals once
  // fixed with precision 2 is set, while doubles print with eight fixed decimals.
  list<float> reals(';');
  reals.insertElement(0.5f);
  reals.insertElement(1.0f / 3.0f);
  EXPECT_EQ(printed(reals), "0.5;0.333333");
  std::ostringstream fixed;
  fixed.setf(std::ios::fixed);
  fixed.precision(2);
  fixed << reals;
  EXPECT_EQ(fixed.str(), "0.50;0.33");

  list<double> doubles(',');
  doubles.insertElement(2.0 / 3.0);
  doubles.insertElement(1.0);
  EXPECT_EQ(printed(doubles), "0.66666667,1.00000000");

  list<std::string> words(' ');
  words.insertElement("a b");
  words.insertElement("c");
  // Strings are written as they are, so a space inside an element looks like the separator.
  EXPECT_EQ(printed(words), "a b c");
}

TEST(ListReading, OneElementPerLine) {
  struct Case {
    std::string content;
    std::vector<int> expected;
  };
  // Both \r\n and a lone \r end a line, so "1\r\n\n2\n" has an empty middle line that reads as 0.
  std::vector<Case> cases = {
      {"1\n2\n3\n", {1, 2, 3}},
      {"1\n2\n3", {1, 2, 3}},  // a last line without a line feed is read
      {"1\n2\n33", {1, 2, 33}},
      {"1\r\n\n2\n", {1, 0, 2}},  // an empty line inside the file reads as 0
      {"1\n2\n\n", {1, 2, 0}},  // and so does a last empty line
      {"1\r2\r", {1, 2}},
  };
  std::string file = ::testing::TempDir() + "ondrel_list_reading.txt";
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.content;
    // This constructor reads the file at the given path, one element per line.
    list<int> l(file, nullptr, ',');
    EXPECT_EQ(items(l), c.expected) << c.content;
  }

  // Bytes outside ASCII are kept unchanged in string elements.
  std::ofstream(file, std::ios::binary) << "a\xff" "b\n\xff\n";
  list<std::string> texts(file, nullptr, ',');
  EXPECT_EQ(items(texts), (std::vector<std::string>{"a\xff" "b", "\xff"}));

  std::ofstream(file, std::ios::binary) << "0.25\n";
  list<double> reals(file, nullptr, ',');
  EXPECT_EQ(items(reals), (std::vector<double>{0.25}));
  std::remove(file.c_str());

  // A missing file prints the ErrorFile text and ends with status 1.
  auto r = runInChild([] { list<int> l(std::string("/nonexistent/x.pos"), nullptr, ','); });
  EXPECT_EQ(r.out, "\nFile \"/nonexistent/x.pos\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);
}

TEST(StableSort, KeepsTiesInOrder) {
  // Sort by the tens digit only: ties must keep their input order.
  std::vector<int> v = {31, 10, 32, 11, 20, 33, 12};
  // The comparator returns an int as a difference, negative, zero or positive, and ties such as
  // 31, 32, 33 keep their input order.
  Ondrel::stableSort(v, [](int a, int b) { return a / 10 - b / 10; });
  EXPECT_EQ(v, (std::vector<int>{10, 11, 12, 20, 31, 32, 33}));
  std::vector<int> down = {1, 3, 2, 3, 1};
  // Reversing the difference sorts descending.
  Ondrel::stableSort(down, [](int a, int b) { return b - a; });
  EXPECT_EQ(down, (std::vector<int>{3, 3, 2, 1, 1}));
}

TEST(StableSort, MergeTakesLeftUnlessGreater) {
  // A comparator that calls everything equal leaves the input as it is.
  // One that calls every left element greater: the right half {b, c} merges
  // to c, b, and merging {a} with it takes c, b and then a.
  std::vector<char> v = {'a', 'b', 'c'};
  Ondrel::stableSort(v, [](char, char) { return 0; });
  EXPECT_EQ(v, (std::vector<char>{'a', 'b', 'c'}));
  Ondrel::stableSort(v, [](char, char) { return 1; });
  EXPECT_EQ(v, (std::vector<char>{'c', 'b', 'a'}));
}
