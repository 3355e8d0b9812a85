// Containers: the selection layer over value lists and owning lists.
//
// Container<T, list> is a list<T> of values; Container<T, ListOfPointers> is
// an owning list of T objects.  Both add the fourteen virtual selection
// operations, which copy, extract or remove elements chosen by a list of
// 0-based positions (an intList) or by the contents of another container of
// the same kind.  Every result is a new container of this container's kind
// (through the virtual clone) that the caller frees with zap.
//
// Also here: Integer (a boxed int; the graph node is one), Pair<T>, the
// conversions between value and object containers, the printer of owning
// lists and the small utilities empty and change.
#ifndef ONDREL_FOUNDATION_CONTAINER_H
#define ONDREL_FOUNDATION_CONTAINER_H

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "foundation/list.h"
#include "foundation/pointers.h"

namespace Ondrel {

// --- Integer ----------------------------------------------------------------

// One int.  Not polymorphic; the graph node derives from it.
class Integer {
 public:
  Integer() { set(0); }
  explicit Integer(int v) { set(v); }
  Integer(const Integer& other) { set(other.value); }
  Integer& operator=(const Integer& other) = default;
  ~Integer() {}

  void set(int v) { value = v; }
  int getValue() const { return value; }

  bool operator==(const Integer& other) const { return value == other.value; }
  bool operator<(const Integer& other) const { return value < other.value; }
  bool operator>(const Integer& other) const { return value > other.value; }

  // The value in decimal.
  std::string print() const { return std::to_string(value); }

  int value;
};

inline std::ostream& operator<<(std::ostream& out, const Integer& x) {
  return out << x.getValue();
}

// --- Pair -------------------------------------------------------------------

// Two values.  One pair is smaller than another only when both members are
// smaller, greater only when both are greater; pairs that overlap are
// neither, so an owning list compares them as equal.
template <class T>
class Pair {
 public:
  Pair() : first(), second() {}
  Pair(const T& f, const T& s) : first(f), second(s) {}
  Pair(const Pair& other) : first(other.first), second(other.second) {}
  Pair& operator=(const Pair& other) = default;

  T getFirst() const { return first; }
  T getSecond() const { return second; }

  bool operator<(Pair other) { return first < other.first && second < other.second; }
  bool operator>(Pair other) { return first > other.first && second > other.second; }

  T first;
  T second;
};

// --- Container --------------------------------------------------------------

template <class T, template <class> class L>
class Container;
template <class T, template <class> class L>
class Set;

namespace detail {

// The list a container is built on, and the type its nodes hold.
template <class T, template <class> class L>
struct ContainerBase;

template <class T>
struct ContainerBase<T, list> {
  using type = list<T>;
  using element = T;
  static constexpr bool owning = false;
};

template <class T>
struct ContainerBase<T, ListOfPointers> {
  using type = ListOfPointers<T>;
  using element = T*;
  static constexpr bool owning = true;
};

}  // namespace detail

template <class T, template <class> class L>
class Container : public detail::ContainerBase<T, L>::type {
 public:
  using Base = typename detail::ContainerBase<T, L>::type;
  using element_type = typename detail::ContainerBase<T, L>::element;
  using node = typename list<element_type>::node;
  using PositionList = Container<int, list>;
  static constexpr bool owning = detail::ContainerBase<T, L>::owning;

  // --- construction -------------------------------------------------------

  explicit Container(char separator = ',') : Base(separator) {}

  // A copy of source's elements from `from` (null: the first) through `to`
  // (null: the last).  A value container keeps source's separator; an
  // owning container stores copies of the objects and has the comma.
  Container(Container& source, node* from = nullptr, node* to = nullptr)
      : Base(source, from, to) {}

  // The positions 0 .. n - 1 (integer containers).
  template <class U = T, std::enable_if_t<std::is_same_v<U, int> && !owning, int> = 0>
  Container(int n, char separator) : Base(n, separator) {}

  // The values of a text file, one per line (value containers).
  template <class U = T, std::enable_if_t<!detail::ContainerBase<U, L>::owning, int> = 0>
  Container(const std::string& file, const char* separators, char separator)
      : Base(file, separators, separator) {}

  ~Container() override {}

  // --- the selection operations (virtual, in this order) ------------------

  // A new container holding copies of all elements.
  virtual Container* clone() { return new Container(*this, nullptr, nullptr); }

  // The ascending positions of this container's elements that `a` finds
  // (mode 0) or does not find (mode 1).
  virtual PositionList* copyPositionsByContents(Container* a, int mode) {
    if (a == nullptr) {
      std::cout << "Error in list::selectElementsByContents";
      end();
    }
    auto* positions = new PositionList(',');
    bool wanted = (mode == 0);
    if constexpr (!owning && (std::is_same_v<T, int> || std::is_same_v<T, std::string>)) {
      // Equality of ints and texts is plain ==, so a hash set finds exactly
      // what the argument's own search finds.
      if (typeid(*a) == typeid(Container)) {
        std::unordered_set<T> held;
        held.reserve(static_cast<std::size_t>(a->count));
        for (node* n = a->first; n != nullptr; n = n->next) held.insert(n->element);
        int i = 0;
        for (node* n = this->first; n != nullptr; n = n->next, ++i)
          if ((held.count(this->GetElement(n)) != 0) == wanted)
            positions->list<int>::insertElement(i);
        return positions;
      }
    }
    int i = 0;
    for (node* n = this->first; n != nullptr; n = n->next, ++i)
      if ((a->findElement(this->GetElement(n)) != nullptr) == wanted)
        positions->list<int>::insertElement(i);
    return positions;
  }

  virtual Container* copyElementsByContents(Container* a, int mode, bool keep) {
    PositionList* positions = copyPositionsByContents(a, mode);
    Container* result = copyElementsWithPositionsIn(positions, keep);
    zap(positions);
    return result;
  }

  virtual Container* copyElementsIn(Container* a, bool keep) {
    return copyElementsByContents(a, 0, keep);
  }

  virtual Container* copyElementsNotIn(Container* a, bool keep) {
    return copyElementsByContents(a, 1, keep);
  }

  virtual PositionList* copyPositionsWithElementsIn(Container* a) {
    return copyPositionsByContents(a, 0);
  }

  virtual PositionList* copyPositionsWithoutElementsIn(Container* a) {
    return copyPositionsByContents(a, 1);
  }

  virtual Container* copyElementsWithoutPositionsIn(PositionList* p) {
    return copyElementsByPositions(p, 1, true);
  }

  virtual Container* copyElementsWithPositionsIn(PositionList* p, bool keep) {
    return copyElementsByPositions(p, 0, keep);
  }

  virtual Container* extractElementsWithoutPositionsIn(PositionList* p) {
    return extractElementsByPositions(p, 1, true);
  }

  virtual Container* extractElementsWithPositionsIn(PositionList* p) {
    return extractElementsByPositions(p, 0, true);
  }

  // Mode 0 takes the elements at the positions p holds, mode 1 the others.
  // With keep they come in this container's order, each once; without keep
  // (mode 0 only) in p's order, once per mention, a position outside the
  // container being read as the access by position reads it.
  virtual Container* copyElementsByPositions(PositionList* p, int mode, bool keep) {
    if (p == nullptr || (!keep && mode != 0)) processError();
    Container* result = emptyClone();
    if (keep) {
      std::vector<char> marked = markPositions(p);
      char wanted = (mode == 0) ? 1 : 0;
      int i = 0;
      for (node* n = this->first; n != nullptr; n = n->next, ++i)
        if (marked[static_cast<std::size_t>(i)] == wanted)
          result->insertElement(this->GetElement(n));
    } else {
      std::vector<node*> nodes;
      nodes.reserve(static_cast<std::size_t>(this->count));
      for (node* n = this->first; n != nullptr; n = n->next) nodes.push_back(n);
      for (auto* q = p->GetFirst(); q != nullptr; q = q->next) {
        int pos = p->GetElement(q);
        node* n = (pos > 0 && pos < this->count) ? nodes[static_cast<std::size_t>(pos)]
                                                 : this->GetNode(pos);
        result->insertElement(this->GetElement(n));
      }
    }
    return result;
  }

  // Moves out the elements copyElementsByPositions(p, mode, true) would
  // take.  A position list naming a position outside the container, or one
  // position twice, gets a warning; the extraction goes on.
  virtual Container* extractElementsByPositions(PositionList* p, int mode, bool keep) {
    if (p == nullptr) processError();
    std::vector<char> marked = markPositions(p);
    char wanted = (mode == 0) ? 1 : 0;
    std::vector<node*> taken;
    int distinct = 0;
    int i = 0;
    for (node* n = this->first; n != nullptr; n = n->next, ++i) {
      char m = marked[static_cast<std::size_t>(i)];
      distinct += m;
      if (m == wanted) taken.push_back(n);
    }
    if (distinct != p->GetSize()) {
      std::cout << "Error in Container::extractElementsByPositions"
                << "Some positions of " << static_cast<list<int>&>(*p)
                << "are beyond the size of the container, which has size "
                << this->GetSize() << " or the position list has repeated positions";
    }
    Container* result = copyElementsByPositions(p, mode, keep);
    for (node* n : taken) this->removeNode(n);
    return result;
  }

  // Removes, for each element of `a` in a's order, the first equal element
  // of this container.  A container given itself is emptied.
  virtual void removeElementsIn(Container* a) {
    if (a == nullptr) {
      std::cout << "Error in list::selectElementsByContents";
      end();
    }
    if (a == this) {
      this->Empty();
      return;
    }
    for (node* n = a->first; n != nullptr; n = n->next) {
      node* found = this->findElement(a->GetElement(n));
      if (found != nullptr) this->removeNode(found);
    }
  }

  // --- conversions --------------------------------------------------------

  // float containers: each value truncated toward zero.
  Container<int, list>* getIntList() {
    static_assert(std::is_same_v<T, float> && !owning, "getIntList is for float containers");
    auto* result = new Container<int, list>(',');
    for (node* n = this->first; n != nullptr; n = n->next)
      result->list<int>::insertElement(static_cast<int>(this->GetElement(n)));
    return result;
  }

  // int containers: each value as a single-precision real.
  Container<float, list>* getFloatList() {
    static_assert(std::is_same_v<T, int> && !owning, "getFloatList is for int containers");
    auto* result = new Container<float, list>(',');
    for (node* n = this->first; n != nullptr; n = n->next)
      result->list<float>::insertElement(static_cast<float>(this->GetElement(n)));
    return result;
  }

  // int containers: an Integer for each value, in order.
  Container<Integer, ListOfPointers>* getIntegerList() {
    static_assert(std::is_same_v<T, int> && !owning, "getIntegerList is for int containers");
    auto* result = new Container<Integer, ListOfPointers>(',');
    for (node* n = this->first; n != nullptr; n = n->next) {
      Integer x(this->GetElement(n));
      result->insertElement(&x);
    }
    return result;
  }

  // int containers: the distinct values in the order of first appearance.
  Set<Integer, ListOfPointers>* getIntegerSet();

  // Integer containers: a set of copies of the objects, equal values after
  // the first skipped.
  Set<Integer, ListOfPointers>* getIntegerSetFromIntegerList();

  // Containers of Integer objects (or of a class derived from Integer): the
  // int of each object, in order.
  Container<int, list>* getIntListFromPointerList() {
    static_assert(owning && std::is_base_of_v<Integer, T>,
                  "getIntListFromPointerList is for containers of Integer objects");
    auto* result = new Container<int, list>(',');
    for (node* n = this->first; n != nullptr; n = n->next)
      result->list<int>::insertElement(this->GetElement(n)->getValue());
    return result;
  }

 protected:
  // A new container of this container's kind holding no element: what
  // clone() followed by Empty() gives, without copying the elements first.
  // A class that overrides clone must override this too, so that the result
  // keeps what its clone copies besides the elements.
  virtual Container* emptyClone() { return new Container(owning ? ',' : this->separator); }

 private:
  [[noreturn]] static void processError() {
    std::cout << "Error in list::processElementsByPositions";
    end();
  }

  // One mark per element of this container: 1 when p holds its position.
  std::vector<char> markPositions(PositionList* p) const {
    std::vector<char> marked(static_cast<std::size_t>(this->count > 0 ? this->count : 0), 0);
    for (auto* q = p->GetFirst(); q != nullptr; q = q->next) {
      int pos = q->element;
      if (pos >= 0 && pos < this->count) marked[static_cast<std::size_t>(pos)] = 1;
    }
    return marked;
  }
};

typedef Container<int, list> intList;
typedef Container<float, list> floatList;

// --- printing owning lists --------------------------------------------------

// "(", the objects separated by ",", then ")"; a list of one object prints
// the object alone and an empty list prints nothing.  The list's separator
// is not used.
template <class T>
std::ostream& operator<<(std::ostream& out, ListOfPointers<T>& l) {
  int size = l.GetSize();
  if (size > 1) out << "(";
  for (auto* n = l.GetFirst(); n != nullptr; n = n->next) {
    out << *l.GetElement(n);
    if (size > 1) out << (n->next != nullptr ? "," : ")");
  }
  return out;
}

// --- utilities --------------------------------------------------------------

// True when l is null or holds no element.
template <class T>
bool empty(list<T>* l) {
  return l == nullptr || l->GetSize() == 0;
}

// Exchanges the two values.
template <class T>
void change(T& a, T& b) {
  T c = a;
  a = b;
  b = c;
}

}  // namespace Ondrel

// Sets build on containers, and two conversions above return sets.
#include "foundation/set.h"

#endif
