/*
 * Tests selection, extraction, conversion and printing of containers against fixed inputs and
 * their exact expected outputs. Small helpers build heap containers with a ',' separator, and each
 * test frees them with zap. Calls that end the process, or write warnings, run in a child through
 * expectExits or runInChild, so their exit status and output can be checked. Results are read back
 * into vectors in node order, so each expectation fixes both the contents and their order.
 */
#include "foundation/container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/set.h"
#include "support/child.h"

using Ondrel::Container;
using Ondrel::Integer;
using Ondrel::intList;
using Ondrel::list;
using Ondrel::ListOfPointers;
using Ondrel::Set;
using Ondrel::zap;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

namespace {

using Texts = Container<std::string, list>;
using Integers = Container<Integer, ListOfPointers>;

// Walks the nodes from GetFirst through GetNext and copies each element, so the vector keeps the
// list's order.
template <class T>
std::vector<T> items(list<T>& l) {
  std::vector<T> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(l.GetElement(n));
  return v;
}

// For pointer lists: reads each value through its element pointer instead of copying the pointer.
std::vector<int> values(list<Integer*>& l) {
  std::vector<int> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(n->element->getValue());
  return v;
}

// Builds a heap intList in the given order; it serves both as a position list and as plain int
// data, and the caller frees it with zap.
intList* positions(std::initializer_list<int> ps) {
  auto* p = new intList(',');
  for (int v : ps) p->insertElement(v);
  return p;
}

Texts* texts(std::initializer_list<const char*> ts, char separator = ',') {
  auto* t = new Texts(separator);
  for (const char* s : ts) t->insertElement(s);
  return t;
}

// Each inserted Integer is a local that ends with its iteration, so the tests rely on the
// container keeping its own object; later reads of values would otherwise touch dead objects.
Integers* integers(std::initializer_list<int> vs) {
  auto* l = new Integers(',');
  for (int v : vs) {
    Integer x(v);
    l->insertElement(&x);
  }
  return l;
}

template <class C>
std::string printed(C& c) {
  std::ostringstream out;
  out << c;
  return out.str();
}

}  // namespace

// --- selection by positions ---------------------------------------------------

TEST(SelectByPositions, CopiesFollowModeAndKeep) {
  // The ';' separator lets each result be checked to carry the source's separator instead of the
  // default ','.
  Texts* abc = texts({"a", "b", "c"}, ';');
  // Mode 0 takes the listed positions and mode 1 takes the others; keep true follows the source
  // order, once each, while keep false follows the position list with its repeats. For example,
  // {2,0,2} gives a,c with keep and c,a,c without.
  struct Case {
    std::initializer_list<int> p;
    int mode;
    bool keep;
    std::vector<std::string> expected;
  } cases[] = {
      {{2, 0, 2}, 0, true, {"a", "c"}},
      {{2, 0, 2}, 0, false, {"c", "a", "c"}},
      {{1}, 1, true, {"a", "c"}},
      {{}, 0, true, {}},
      {{}, 1, true, {"a", "b", "c"}},
      {{5, -1, 1}, 0, true, {"b"}},        // positions outside are ignored
      {{5, -1, 1}, 1, true, {"a", "c"}},
      {{-4, 0}, 0, false, {"a", "a"}},     // a negative position reads the first
  };
  // Each result must be exactly a Texts, not a subclass, and is freed before the next case.
  for (const Case& c : cases) {
    intList* p = positions(c.p);
    Texts* r = abc->copyElementsByPositions(p, c.mode, c.keep);
    EXPECT_EQ(items(*r), c.expected) << printed(*p) << " mode " << c.mode << " keep " << c.keep;
    EXPECT_EQ(r->GetSeparator(), ';');
    EXPECT_EQ(typeid(*r), typeid(Texts));
    zap(r);
    zap(p);
  }
  // Copies never change the source.
  EXPECT_EQ(items(*abc), (std::vector<std::string>{"a", "b", "c"}));

  // These named forms match mode 1 and mode 0 with keep on the position {1}.
  intList* p = positions({1});
  Texts* r = abc->copyElementsWithoutPositionsIn(p);
  EXPECT_EQ(items(*r), (std::vector<std::string>{"a", "c"}));
  zap(r);
  r = abc->copyElementsWithPositionsIn(p, true);
  EXPECT_EQ(items(*r), (std::vector<std::string>{"b"}));
  zap(r);
  zap(p);
  zap(abc);
}

// Positions 2,2,0 give 30,30,10; the pointer checks show the copy holds new objects, even for a
// repeated position, so deleting it leaves the source's values intact.
TEST(SelectByPositions, OwningCopiesAreNewObjects) {
  Integers* l = integers({10, 20, 30});
  intList* p = positions({2, 2, 0});
  Integers* r = l->copyElementsWithPositionsIn(p, false);
  EXPECT_EQ(values(*r), (std::vector<int>{30, 30, 10}));
  EXPECT_NE(r->GetFirstElement(), l->GetLastElement());
  EXPECT_NE(r->GetFirstElement(), r->GetElement(1));
  zap(r);
  EXPECT_EQ(values(*l), (std::vector<int>{10, 20, 30}));
  zap(p);
  zap(l);
}

// Position 3 in a three-element list is ignored when keep is true, but without keep it reaches
// GetNode and ends the process with the null-value message.
TEST(SelectByPositions, Errors) {
  Texts* abc = texts({"a", "b", "c"});
  intList* p = positions({0, 3});
  expectExits({
      {"copyElementsByPositions, mode 1 without keep",
       [&] { abc->copyElementsByPositions(p, 1, false); },
       "Error in list::processElementsByPositions\n"},
      {"copyElementsByPositions, no positions",
       [&] { abc->copyElementsByPositions(nullptr, 0, true); },
       "Error in list::processElementsByPositions\n"},
      {"extractElementsWithPositionsIn, no positions",
       [&] { abc->extractElementsWithPositionsIn(nullptr); },
       "Error in list::processElementsByPositions\n"},
      {"copyElementsWithPositionsIn, position past the end",
       [&] { abc->copyElementsWithPositionsIn(p, false); },
       "\nNull value (pointer == NULL) at function list<>::GetNode() called from .\n"},
      {"copyPositionsWithElementsIn, no list",
       [&] { abc->copyPositionsWithElementsIn(nullptr); },
       "Error in list::selectElementsByContents\n"},
      {"copyElementsIn, no list", [&] { abc->copyElementsIn(nullptr, true); },
       "Error in list::selectElementsByContents\n"},
      {"removeElementsIn, no list", [&] { abc->removeElementsIn(nullptr); },
       "Error in list::selectElementsByContents\n"},
  });
  zap(p);
  zap(abc);
}

namespace {
// The warning is written as these three pieces, with the printed positions after the first and the
// container's size after the second, and no line break before the result.
const char* kWarning1 = "Error in Container::extractElementsByPositionsSome positions of ";
const char* kWarning2 = "are beyond the size of the container, which has size ";
const char* kWarning3 = " or the position list has repeated positions";

// Runs an extraction in a child and reports what it wrote, then "|", the
// result, "|" and what is left.
std::string extraction(std::initializer_list<const char*> start,
                       std::initializer_list<int> ps, bool without) {
  // Runs in a child so the warning on stdout can be captured; a warning does not end the process,
  // hence status 0.
  auto r = runInChild([&] {
    Texts* t = texts(start);
    intList* p = positions(ps);
    Texts* out = without ? t->extractElementsWithoutPositionsIn(p)
                         : t->extractElementsWithPositionsIn(p);
    std::cout << "|" << *out << "|" << *t;
    zap(out);
    zap(p);
    zap(t);
  });
  EXPECT_EQ(r.status, 0);
  return r.out;
}
}  // namespace

// {0,0} on a,b warns about the repeat and extracts a once; {3} on three elements warns and
// extracts nothing; {2,0} gives a,c in source order without a warning; and with {-1,1} "without"
// still extracts a,c and leaves b.
TEST(ExtractByPositions, MovesElementsOutAndWarns) {
  std::string w1 = kWarning1, w2 = kWarning2, w3 = kWarning3;
  EXPECT_EQ(extraction({"a", "b"}, {0, 0}, false), w1 + "0,0" + w2 + "2" + w3 + "|a|b");
  EXPECT_EQ(extraction({"a", "b", "c"}, {0}, true), "|b,c|a");
  EXPECT_EQ(extraction({"a", "b", "c"}, {3}, false), w1 + "3" + w2 + "3" + w3 + "||a,b,c");
  EXPECT_EQ(extraction({"a", "b", "c"}, {2, 0}, false), "|a,c|b");
  EXPECT_EQ(extraction({"a", "b", "c"}, {-1, 1}, true), w1 + "-1,1" + w2 + "3" + w3 + "|a,c|b");
}

// Positions {3,1} on 1,2,3,4 move out 2 and 4 in source order; the result's first node is not the
// one that held 2, so extraction builds new nodes.
TEST(ExtractByPositions, OwningContainerDeletesWhatLeaves) {
  Integers* l = integers({1, 2, 3, 4});
  intList* p = positions({3, 1});
  auto* second = l->GetNode(1);
  Integers* out = l->extractElementsWithPositionsIn(p);
  EXPECT_EQ(values(*out), (std::vector<int>{2, 4}));
  EXPECT_EQ(values(*l), (std::vector<int>{1, 3}));
  EXPECT_NE(out->GetFirst(), second);
  zap(out);
  zap(p);
  zap(l);  // the sanitizer build reports any object freed twice or lost
}

// --- selection by contents ----------------------------------------------------

namespace {
// An int container whose search finds nothing: selections must ask it.
class Blind : public intList {
 public:
  // Holds elements normally, but its search reports every value as absent.
  Blind() : intList(',') {}
  // The using declaration keeps the other findElement overloads visible next to this override.
  node* findElement(int) override { return nullptr; }
  using intList::findElement;
};
}  // namespace

// {5,7,5} against {5} gives positions 0,2, and the "without" form gives 1. With Blind the result
// is empty although it holds 5, which shows the lookup goes through the argument's findElement.
TEST(SelectByContents, PositionsOfFoundElements) {
  intList* ints = positions({5, 7, 5});
  intList* five = positions({5});
  intList* p = ints->copyPositionsWithElementsIn(five);
  EXPECT_EQ(items(*p), (std::vector<int>{0, 2}));
  zap(p);
  p = ints->copyPositionsWithoutElementsIn(five);
  EXPECT_EQ(items(*p), (std::vector<int>{1}));
  zap(p);

  Blind blind;
  blind.insertElement(5);
  p = ints->copyPositionsWithElementsIn(&blind);
  EXPECT_EQ(items(*p), (std::vector<int>{}));
  zap(p);

  Ondrel::floatList reals(',');
  for (float v : {5.0f, 7.0f, 5.0f}) reals.insertElement(v);
  Ondrel::floatList realFive(',');
  realFive.insertElement(5.0f);
  p = reals.copyPositionsWithoutElementsIn(&realFive);
  EXPECT_EQ(items(*p), (std::vector<int>{1}));
  zap(p);

  Integers* objects = integers({5, 7, 5});
  Integers* objectFive = integers({5});
  p = objects->copyPositionsWithElementsIn(objectFive);
  EXPECT_EQ(items(*p), (std::vector<int>{0, 2}));
  zap(p);
  zap(objectFive);
  zap(objects);
  zap(five);
  zap(ints);
}

// Matching elements keep their source order and repeats: x,y,x,z against x,z,w gives x,x,z; mode 0
// without keep gives the same here.
TEST(SelectByContents, CopiesElements) {
  Texts* t = texts({"x", "y", "x", "z"});
  Texts* a = texts({"x", "z", "w"});
  Texts* r = t->copyElementsIn(a, true);
  EXPECT_EQ(items(*r), (std::vector<std::string>{"x", "x", "z"}));
  zap(r);
  r = t->copyElementsNotIn(a, true);
  EXPECT_EQ(items(*r), (std::vector<std::string>{"y"}));
  zap(r);
  r = t->copyElementsByContents(a, 0, false);
  EXPECT_EQ(items(*r), (std::vector<std::string>{"x", "x", "z"}));
  zap(r);
  zap(a);
  zap(t);
}

// Each mentioned value removes one equal element, the first found: {5,7,5} minus {5} leaves {7,5},
// and {7,7} removes the only 7 and then finds nothing. The argument keeps its size.
TEST(RemoveElementsIn, RemovesOneEqualElementPerMention) {
  struct Case {
    std::initializer_list<int> start, removed;
    std::vector<int> left;
  } cases[] = {
      {{5, 7, 5}, {5, 5}, {7}},
      {{5, 7, 5}, {9}, {5, 7, 5}},
      {{5, 7, 5}, {5}, {7, 5}},
      {{5, 7, 5}, {7, 7}, {5, 5}},
  };
  for (const Case& c : cases) {
    intList* l = positions(c.start);
    intList* a = positions(c.removed);
    l->removeElementsIn(a);
    EXPECT_EQ(items(*l), c.left);
    EXPECT_EQ(a->GetSize(), static_cast<int>(c.removed.size()));
    zap(a);
    zap(l);
  }
  Integers* objects = integers({5, 7, 5});
  Integers* fives = integers({5, 5});
  objects->removeElementsIn(fives);
  EXPECT_EQ(values(*objects), (std::vector<int>{7}));
  EXPECT_EQ(values(*fives), (std::vector<int>{5, 5}));
  // Given itself, a container is emptied.
  fives->removeElementsIn(fives);
  EXPECT_EQ(fives->GetSize(), 0);
  zap(fives);
  zap(objects);
}

// --- the kind of the results ----------------------------------------------------

namespace {
// A container that keeps a label besides its elements and a set test, as
// schemas do: its clone and emptyClone keep the label.
class Labelled : public Set<Integer, ListOfPointers> {
 public:
  // The copy constructor copies the base elements and the label, so clone keeps both.
  explicit Labelled(std::string l) : label(std::move(l)) {}
  Labelled(Labelled& other) : Set<Integer, ListOfPointers>(other), label(other.label) {}
  Container* clone() override { return new Labelled(*this); }
  std::string label;

 protected:
  // Selections build their results from emptyClone, which is how results keep the label and the
  // set's duplicate test.
  Container* emptyClone() override { return new Labelled(label); }
};
}  // namespace

// Positions {1,0,1} on 4,6: a plain Set yields an Integers with the default ',' and the repeated
// 6, while Labelled yields its own kind and drops the second 6.
TEST(SelectionResults, KeepTheKindOfTheSource) {
  intList* p = positions({1, 0, 1});

  // A set copies into a plain container: repeated positions repeat.
  Set<Integer, ListOfPointers> s;
  for (int v : {4, 6}) {
    Integer x(v);
    s.insertElement(&x);
  }
  s.SetSeparator(';');
  Integers* r = s.copyElementsWithPositionsIn(p, false);
  EXPECT_EQ(typeid(*r), typeid(Integers));
  EXPECT_EQ(values(*r), (std::vector<int>{6, 4, 6}));
  EXPECT_EQ(r->GetSeparator(), ',');
  Integers* c = s.clone();
  EXPECT_EQ(typeid(*c), typeid(Integers));
  EXPECT_EQ(values(*c), (std::vector<int>{4, 6}));
  zap(c);
  zap(r);

  // A class with its own clone gets its kind back, with its test applied.
  Labelled lab("schema");
  for (int v : {4, 6}) {
    Integer x(v);
    lab.insertElement(&x);
  }
  r = lab.copyElementsWithPositionsIn(p, false);
  ASSERT_EQ(typeid(*r), typeid(Labelled));
  EXPECT_EQ(static_cast<Labelled*>(r)->label, "schema");
  EXPECT_EQ(values(*r), (std::vector<int>{6, 4}));
  zap(r);
  intList* both = positions({0, 1});
  // Excluding both positions extracts nothing, so the result is an empty Labelled and lab keeps
  // 4,6.
  r = lab.extractElementsWithoutPositionsIn(both);
  ASSERT_EQ(typeid(*r), typeid(Labelled));
  EXPECT_EQ(r->GetSize(), 0);
  EXPECT_EQ(values(lab), (std::vector<int>{4, 6}));
  zap(r);
  zap(both);
  zap(p);
}

// --- conversions ----------------------------------------------------------------

TEST(Conversions, BetweenValueAndObjectContainers) {
  // Conversion to int truncates toward zero, 1.9 to 1 and -1.9 to -1, and the result takes ','
  // whatever the source's separator.
  Ondrel::floatList reals(';');
  reals.insertElement(1.9f);
  reals.insertElement(-1.9f);
  intList* ints = reals.getIntList();
  EXPECT_EQ(items(*ints), (std::vector<int>{1, -1}));
  EXPECT_EQ(ints->GetSeparator(), ',');
  Ondrel::floatList* back = ints->getFloatList();
  EXPECT_EQ(items(*back), (std::vector<float>{1.0f, -1.0f}));
  zap(back);
  zap(ints);

  intList* l = positions({3, 1, 3, 2});
  Integers* objects = l->getIntegerList();
  EXPECT_EQ(values(*objects), (std::vector<int>{3, 1, 3, 2}));
  intList* again = objects->getIntListFromPointerList();
  EXPECT_EQ(items(*again), (std::vector<int>{3, 1, 3, 2}));
  // Set conversions keep the first of each value in order, so 3,1,3,2 becomes 3,1,2.
  Set<Integer, ListOfPointers>* fromList = objects->getIntegerSetFromIntegerList();
  EXPECT_EQ(values(*fromList), (std::vector<int>{3, 1, 2}));
  Set<Integer, ListOfPointers>* set = l->getIntegerSet();
  EXPECT_EQ(values(*set), (std::vector<int>{3, 1, 2}));
  zap(set);
  zap(fromList);
  zap(again);
  zap(objects);
  zap(l);
}

TEST(Containers, Constructors) {
  // The size constructor fills 0 to n-1; the range constructor copies nodes 1 through 2 inclusive
  // and keeps the separator.
  intList four(4, ';');
  EXPECT_EQ(items(four), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(four.GetSeparator(), ';');
  intList middle(four, four.GetNode(1), four.GetNode(2));
  EXPECT_EQ(items(middle), (std::vector<int>{1, 2}));
  EXPECT_EQ(middle.GetSeparator(), ';');

  std::string path = ::testing::TempDir() + "container_reals.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "1.5\n2.25\n-3\n";
  }
  // Reads one double per line from the file.
  Container<double, list> reals(path, nullptr, ',');
  EXPECT_EQ(items(reals), (std::vector<double>{1.5, 2.25, -3.0}));
  std::remove(path.c_str());
}

// --- Integer, Pair, printers, utilities ---------------------------------------------

TEST(Integer, ValueComparisonAndText) {
  // The copy compares equal until set changes its value; then -7 < 3 holds in both operator forms.
  Integer x(-7);
  EXPECT_EQ(x.print(), "-7");
  EXPECT_EQ(printed(x), "-7");
  Integer y(x);
  EXPECT_TRUE(x == y);
  y.set(3);
  EXPECT_EQ(y.getValue(), 3);
  EXPECT_TRUE(x < y);
  EXPECT_FALSE(x > y);
  EXPECT_TRUE(y > x);
  EXPECT_FALSE(x == y);
}

// Comparisons hold only when both members agree: c against b has 0.2 < 0.3 but 0.6 > 0.5, so
// neither < nor > holds, and compareElement gives 0 there and -1 for a before b.
TEST(Pair, SmallerOnlyWhenBothMembersAre) {
  Ondrel::Pair<double> a(0.2, 0.4), b(0.3, 0.5), c(0.2, 0.6);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_FALSE(c < b);
  EXPECT_FALSE(c > b);
  EXPECT_EQ(c.getFirst(), 0.2);
  EXPECT_EQ(c.getSecond(), 0.6);
  ListOfPointers<Ondrel::Pair<double>> l(',');
  EXPECT_EQ(l.compareElement(&c, &b), 0);
  EXPECT_EQ(l.compareElement(&a, &b), -1);
}

// The printer joins with ',' although the separator is ';', brackets only for more than one
// element, and prints nothing for an empty list.
TEST(OwningListPrinter, BracketsOnlyForMoreThanOne) {
  Integers* three = integers({1, 2, 3});
  three->SetSeparator(';');
  EXPECT_EQ(printed(*three), "(1,2,3)");
  Integers* one = integers({7});
  EXPECT_EQ(printed(*one), "7");
  Integers* none = integers({});
  EXPECT_EQ(printed(*none), "");
  zap(none);
  zap(one);
  zap(three);
}

TEST(Utilities, EmptyAndChange) {
  intList* none = nullptr;
  // A null pointer counts as empty, as does a list without elements.
  EXPECT_TRUE(Ondrel::empty(none));
  intList l(',');
  EXPECT_TRUE(Ondrel::empty(&l));
  l.insertElement(1);
  EXPECT_FALSE(Ondrel::empty(&l));
  ListOfPointers<Set<Integer, ListOfPointers>> sets(',');
  EXPECT_TRUE(Ondrel::empty(&sets));

  // change swaps the two node pointers themselves; the list's own order is untouched.
  intList a(3, ',');
  auto* x = a.GetFirst();
  auto* y = a.GetLast();
  Ondrel::change(x, y);
  EXPECT_EQ(x, a.GetLast());
  EXPECT_EQ(y, a.GetFirst());
}
