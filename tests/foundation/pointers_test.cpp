/*
 * Checks the helpers that free and null pointers, the three-way comparators, the owning
 * ListOfPointers, and the non-owning SoftListOfPointers. An owning list stores a copy of each
 * object it is given and deletes the copies it holds. A soft list stores and reorders the pointers
 * themselves. Tracked counts live instances and copy generations, so each test takes a snapshot of
 * Tracked::live at its start and compares against it to catch leaks or double copies. Shape and
 * Square show deletion through a base pointer and what a copy stores. Paths that end the run are
 * executed in a child process, and the test checks the child's output and exit status.
 */
#include "foundation/pointers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/container.h"
#include "foundation/set.h"
#include "support/child.h"

using Ondrel::Integer;
using Ondrel::ListOfPointers;
using Ondrel::Set;
using Ondrel::SoftListOfPointers;
using OndrelTest::runInChild;

namespace {

// An object that counts the live instances and how many copies separate it
// from the object first built.  Ordered by weight; tag only tells objects
// apart.
struct Tracked {
  // Constructions minus destructions over the whole process, so tests compare against a snapshot
  // rather than against zero.
  static int live;
  float weight;
  int tag;
  // Zero for an object built from values; each copy adds one to the generation of its source, so
  // the value counts the copies since the first object.
  int generation = 0;
  Tracked(float w, int t) : weight(w), tag(t) { ++live; }
  Tracked(const Tracked& o) : weight(o.weight), tag(o.tag), generation(o.generation + 1) {
    ++live;
  }
  ~Tracked() { --live; }
  // Ordering uses weight while equality uses tag, so two objects can tie in order yet still be
  // unequal; the Order and Set tests rely on this.
  bool operator<(const Tracked& o) const { return weight < o.weight; }
  bool operator>(const Tracked& o) const { return weight > o.weight; }
  bool operator==(const Tracked& o) const { return tag == o.tag; }
};
int Tracked::live = 0;

// Counts live instances through both constructors and the virtual destructor; both comparisons
// always return false, so no Shape is smaller or greater than another.
struct Shape {
  Shape() { ++live; }
  Shape(const Shape&) { ++live; }
  virtual ~Shape() { --live; }
  bool operator<(const Shape&) const { return false; }
  bool operator>(const Shape&) const { return false; }
  static int live;
};
int Shape::live = 0;
struct Square : Shape {
  // Counts Square destructions separately, to show whether the derived destructor ran.
  ~Square() override { ++squaresGone; }
  static int squaresGone;
};
int Square::squaresGone = 0;

// Collects the tags from first node to last, using GetFirst and GetNext.
std::vector<int> tags(ListOfPointers<Tracked>& l) {
  std::vector<int> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(n->element->tag);
  return v;
}

std::vector<int> values(SoftListOfPointers<Integer>& l) {
  std::vector<int> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = l.GetNext(n)) v.push_back(n->element->getValue());
  return v;
}

// Expected output for a null argument: framed by line feeds, with the calling place left empty.
std::string nullMessage(const std::string& place) {
  return "\nNull value (pointer == NULL) at function " + place + " called from .\n";
}

}  // namespace

// zap on a null pointer leaves it null; on a live object it deletes the object and nulls the
// pointer.
TEST(Zap, FreesAndNullsPointers) {
  Tracked* p = nullptr;
  Ondrel::zap(p);
  EXPECT_EQ(p, nullptr);
  int before = Tracked::live;
  p = new Tracked(1, 1);
  Ondrel::zap(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(Tracked::live, before);

  // An object deleted through its base goes as its own class.
  int squaresGone = Square::squaresGone;
  int shapes = Shape::live;
  // Deleting through Shape* still runs ~Square, because the destructor is virtual.
  Shape* s = new Square;
  Ondrel::zap(s);
  EXPECT_EQ(Square::squaresGone, squaresGone + 1);
  EXPECT_EQ(Shape::live, shapes);

  int* ints = new int[5];
  Ondrel::zaparr(ints);
  EXPECT_EQ(ints, nullptr);

  // zaparr(p, n): the n objects, then the array.
  Tracked** objects = new Tracked*[3]{new Tracked(1, 1), new Tracked(2, 2), new Tracked(3, 3)};
  Ondrel::zaparr(objects, 3);
  EXPECT_EQ(objects, nullptr);
  EXPECT_EQ(Tracked::live, before);
  Tracked** none = nullptr;
  // A null array with a nonzero count stays null and no element is touched.
  Ondrel::zaparr(none, 4);
  EXPECT_EQ(none, nullptr);

  // zaparr(p) on an array of pointers frees the array only.
  Tracked keep(5, 5);
  // keep lives on the stack, so zaparr(slots) must free only the array; keep still reads tag 5
  // afterwards.
  Tracked** slots = new Tracked*[1]{&keep};
  Ondrel::zaparr(slots);
  EXPECT_EQ(slots, nullptr);
  EXPECT_EQ(keep.tag, 5);
}

TEST(Comparators, ThreeWayResults) {
  struct Case {
    int a, b, compare, compareinv;
  } cases[] = {{1, 2, -1, 1}, {2, 1, 1, -1}, {3, 3, 0, 0}, {-5, 7, -1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ondrel::compare<int>(&c.a, &c.b), c.compare) << c.a << " " << c.b;
    EXPECT_EQ(Ondrel::compareinv<int>(&c.a, &c.b), c.compareinv) << c.a << " " << c.b;
    Integer x(c.a), y(c.b);
    Integer* px = &x;
    Integer* py = &y;
    // The pointer comparators take addresses of pointers and compare the pointed-to Integers, so
    // they agree with compare on the raw ints.
    EXPECT_EQ(Ondrel::comparePointer<Integer>(&px, &py), c.compare);
    EXPECT_EQ(Ondrel::compareinvPointer<Integer>(&px, &py), c.compareinv);
  }
  // Pairs that overlap are neither smaller nor greater.
  Ondrel::Pair<double> a(0.2, 0.6), b(0.3, 0.5);
  Ondrel::Pair<double>* pa = &a;
  Ondrel::Pair<double>* pb = &b;
  EXPECT_EQ(Ondrel::comparePointer<Ondrel::Pair<double>>(&pa, &pb), 0);
}

TEST(OwningList, StoresCopiesAndDeletesThem) {
  int before = Tracked::live;
  {
    // The constructor argument is the list's separator character.
    ListOfPointers<Tracked> l(',');
    Tracked mine(0.5f, 1);
    l.insertElement(&mine);
    // A different address shows insertElement stored a copy, not the caller's object.
    EXPECT_NE(l.GetFirstElement(), &mine);
    mine.tag = 99;  // the stored copy does not change
    EXPECT_EQ(l.GetFirstElement()->tag, 1);
    Tracked other(0.1f, 2);
    // Position 0 puts a copy in front; inserting at a null node pointer appends, giving tags 2, 1,
    // 2.
    l.insertElementAtPos(&other, 0);
    l.insertElementAtPointer(&other, nullptr);
    EXPECT_EQ(tags(l), (std::vector<int>{2, 1, 2}));
    // Two stack objects plus three stored copies.
    EXPECT_EQ(Tracked::live, before + 2 + 3);

    // Removal deletes; removeNode(int) gives a null pointer.
    l.removeNode(l.GetFirst());
    EXPECT_EQ(Tracked::live, before + 2 + 2);
    // Removing by position deletes the object and returns nullptr, as the count dropping by one
    // confirms.
    EXPECT_EQ(l.removeNode(0), nullptr);
    EXPECT_EQ(Tracked::live, before + 2 + 1);

    // Pop hands the object over.
    Tracked* popped = l.Pop();
    EXPECT_EQ(popped->tag, 2);
    EXPECT_EQ(l.GetSize(), 0);
    EXPECT_EQ(Tracked::live, before + 2 + 1);
    Ondrel::zap(popped);

    // UnlinkElement hands over too; Empty deletes.
    l.insertElement(&mine);
    l.insertElement(&other);
    Tracked* held = l.GetFirstElement();
    // UnlinkElement drops the node but leaves the object to the caller; it reads 99 because mine
    // was changed before this second insertion.
    l.UnlinkElement(l.GetFirst());
    EXPECT_EQ(held->tag, 99);
    delete held;
    l.insertElement(&mine);
    // Empty deletes every stored copy, leaving only the two stack objects.
    l.Empty();
    EXPECT_EQ(Tracked::live, before + 2);
    l.insertElement(&mine);
    l.insertElement(&other);
  }
  // The destructor deleted the last two.
  EXPECT_EQ(Tracked::live, before);
}

TEST(OwningList, AdoptTakesTheObjectItself) {
  int before = Tracked::live;
  {
    ListOfPointers<Tracked> l(',');
    auto* mine = new Tracked(0.5f, 1);
    // adopt stores the given pointer itself, and the list then owns it.
    l.adopt(mine);
    EXPECT_EQ(l.GetFirstElement(), mine);  // no copy
    EXPECT_EQ(Tracked::live, before + 1);
    l.insertElement(mine);  // plain insertion still copies
    EXPECT_NE(l.GetLastElement(), mine);
    EXPECT_EQ(Tracked::live, before + 2);

    // A set that refuses the adopted object deletes it.
    Set<Tracked, ListOfPointers> set;
    set.adopt(new Tracked(0.1f, 7));
    set.adopt(new Tracked(0.2f, 7));
    EXPECT_EQ(set.GetSize(), 1);
    EXPECT_EQ(set.GetFirstElement()->weight, 0.1f);
    EXPECT_EQ(Tracked::live, before + 3);
  }
  EXPECT_EQ(Tracked::live, before);
}

TEST(OwningList, CopiesOnlyTheBasePartOfDerivedObjects) {
  Square square;
  int squaresGone = Square::squaresGone;
  int shapes = Shape::live;
  {
    ListOfPointers<Shape> l(',');
    l.insertElement(&square);
    // Copies go through Shape's copy constructor, so the dynamic type of the stored object is
    // Shape, not Square.
    Shape& stored = *l.GetFirstElement();
    EXPECT_EQ(typeid(stored), typeid(Shape));
    EXPECT_EQ(Shape::live, shapes + 1);
  }
  EXPECT_EQ(Shape::live, shapes);
  // Only the sliced Shape copy was destroyed, so no Square destructor ran.
  EXPECT_EQ(Square::squaresGone, squaresGone);
}

TEST(OwningList, RangeCopyConstructor) {
  ListOfPointers<Integer> source(';');
  for (int v : {1, 2, 3, 4}) {
    Integer x(v);
    source.insertElement(&x);
  }
  auto* second = source.GetNext(source.GetFirst());
  // The range runs from one node to another, both included, and the elements are copied; the new
  // list uses ',' regardless of the source's ';'.
  ListOfPointers<Integer> one(source, second, second);
  EXPECT_EQ(values(one), (std::vector<int>{2}));
  EXPECT_NE(one.GetFirstElement(), second->element);
  EXPECT_EQ(one.GetSeparator(), ',');
  // A null end node means up to the end of the list; a null start too means the whole list.
  ListOfPointers<Integer> tail(source, second, nullptr);
  EXPECT_EQ(values(tail), (std::vector<int>{2, 3, 4}));
  ListOfPointers<Integer> all(source, nullptr, nullptr);
  EXPECT_EQ(values(all), (std::vector<int>{1, 2, 3, 4}));
}

TEST(OwningList, ComparesAndFindsByValue) {
  ListOfPointers<Integer> l(',');
  for (int v : {3, 5, 5}) {
    Integer x(v);
    l.insertElement(&x);
  }
  Integer five(5), four(4), three(3);
  // findElement compares by value and returns the first matching node, here position 1 of 3, 5, 5.
  EXPECT_EQ(l.findElement(&five), l.GetNode(1));
  EXPECT_EQ(l.findElement(&four), nullptr);
  EXPECT_EQ(l.findElement(static_cast<void*>(&five)), l.GetNode(1));
  EXPECT_EQ(l.compareElement(&three, &five), -1);
  EXPECT_EQ(l.compareElement(&five, &three), 1);
  EXPECT_EQ(l.compareElement(&five, &five), 0);
  // For 3, 5, 5 this returns position 1, the first of the two fives.
  EXPECT_EQ(l.GetExtremePosition(true), 1);
  EXPECT_EQ(l.print(true), "");

  ListOfPointers<Integer> other(',');
  for (int v : {3, 5, 6}) {
    Integer x(v);
    other.insertElement(&x);
  }
  // 3, 5, 5 compares less than 3, 5, 6 and is not equal to it.
  EXPECT_TRUE(l < other);
  EXPECT_FALSE(l == other);

  // A null void* argument ends the child with status 1, and the message names
  // SoftListOfPointers::findElement.
  auto r = runInChild([&] { l.findElement(static_cast<void*>(nullptr)); });
  EXPECT_EQ(r.out, nullMessage("in SoftListOfPointers::findElement"));
  EXPECT_EQ(r.status, 1);
}

TEST(OwningList, OrderIsStableAndStoresNewCopies) {
  int before = Tracked::live;
  {
    ListOfPointers<Tracked> l(',');
    // Ordering an empty list is allowed and leaves it empty.
    l.Order(true);
    EXPECT_EQ(l.GetSize(), 0);

    Tracked a(0.5f, 1);
    l.insertElement(&a);
    l.Order(true);
    ASSERT_EQ(l.GetSize(), 1);
    // The stored copy (1) is copied into the array (2), whose object the
    // list copies once more on insertion (3).
    EXPECT_EQ(l.GetFirstElement()->generation, 3);

    Tracked b(0.9f, 2), c(0.7f, 3), d(0.5f, 4), e(0.9f, 5);
    for (Tracked* t : {&b, &c, &d, &e}) l.insertElement(t);
    // weights 0.5 0.9 0.7 0.5 0.9, tags 1 2 3 4 5
    l.Order(false);
    // Descending by weight; equal weights keep their insertion order (tag 2 before 5, 1 before 4),
    // so the sort is stable.
    EXPECT_EQ(tags(l), (std::vector<int>{2, 5, 3, 1, 4}));
    l.Order(true);
    EXPECT_EQ(tags(l), (std::vector<int>{1, 4, 3, 2, 5}));
    // Five stack objects and five stored ones: Order replaced the copies without leaking any.
    EXPECT_EQ(Tracked::live, before + 5 + 5);
  }
  EXPECT_EQ(Tracked::live, before);
}

TEST(OwningList, OrderInASetKeepsEqualElements) {
  // Equality (tag) and ordering (weight) differ: Order must neither drop
  // equally weighted elements nor apply the set's duplicate test.
  Set<Tracked, Ondrel::ListOfPointers> s;
  // a and b tie on weight but differ by tag, so the set keeps both and Order must keep both.
  Tracked a(0.3f, 1), b(0.3f, 2), c(0.1f, 3);
  for (Tracked* t : {&a, &b, &c}) s.insertElement(t);
  s.Order(true);
  // The lightest element comes first; the tied a and b stay in insertion order.
  EXPECT_EQ(tags(s), (std::vector<int>{3, 1, 2}));
}

TEST(SoftList, OrderReordersPointersWithoutCopying) {
  Integer x(3), y(1), z(2);
  SoftListOfPointers<Integer> l(',');
  for (Integer* p : {&x, &y, &z}) l.insertElement(p);
  l.Order(true);
  EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3}));
  // The first element is y's own address, so the soft list moved pointers without copying.
  EXPECT_EQ(l.GetFirstElement(), &y);
  EXPECT_EQ(l.GetLastElement(), &x);
}

TEST(SoftList, FindFinalElementAsksEachContainer) {
  // An owning list of sets: insertElement stores copies of s1 and s2.
  ListOfPointers<Set<Integer, ListOfPointers>> groups(',');
  Set<Integer, ListOfPointers> s1, s2;
  for (int v : {1, 2}) {
    Integer x(v);
    s1.insertElement(&x);
  }
  for (int v : {3, 4}) {
    Integer x(v);
    s2.insertElement(&x);
  }
  groups.insertElement(&s1);
  groups.insertElement(&s2);
  Integer four(4), nine(9);
  // findFinalElement returns the node whose container holds an equal value; 4 is in the second
  // set, and 9 is in none, which gives null.
  EXPECT_EQ(groups.findFinalElement(&four), groups.GetLast());
  EXPECT_EQ(groups.findFinalElement(&nine), nullptr);
}

namespace {
// Reads one Integer per line; lines reading "-" give no element.
class IntegerReader : public ListOfPointers<Integer> {
 public:
  // Called by GetInfo once per element to read; returning nullptr adds nothing to the list.
  Integer* ReadElement(std::ifstream* in, const char*) override {
    std::string line = Ondrel::CaptureLine(in);
    if (line == "-") return nullptr;
    // atoi of the empty line is 0, which is where the 0 in the expected values comes from.
    return new Integer(std::atoi(line.c_str()));
  }
};
}  // namespace

TEST(OwningList, ReadInfoStoresCopiesAndSkipsNulls) {
  std::string path = ::testing::TempDir() + "owning_read.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "4\n-\n8\n\n15";  // the last line has no line feed
  }
  IntegerReader l;
  l.GetInfo(path, ",");
  // "-" is skipped, the empty line gives 0, and the last line is read even without a line feed.
  EXPECT_EQ(values(l), (std::vector<int>{4, 8, 0, 15}));
  std::remove(path.c_str());
}

TEST(OwningList, PointerListsCannotReadElements) {
  std::string path = ::testing::TempDir() + "owning_read2.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "4\n";
  }
  auto r = runInChild([&] {
    ListOfPointers<Integer> l(',');
    // The base ReadElement ends the child with status 1 and no line feed after the message.
    l.GetInfo(path, ",");
  });
  EXPECT_EQ(r.out, "list::ReadElement not implemented yet");
  EXPECT_EQ(r.status, 1);
  std::remove(path.c_str());
}
