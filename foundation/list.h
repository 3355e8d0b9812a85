// The doubly linked list at the root of every container of the library.
//
// Callers walk a list with node handles (GetFirst, then GetNext until null)
// and name places in it by handles or by 0-based positions.  The element
// operations that derived containers change (storing, deleting, comparing,
// finding, reading) are virtual, so the generic algorithms here run
// unchanged on owning and non-owning lists.
//
// The element count is kept in the header, so GetSize is constant time, and
// the list remembers the last node it reached by position, so reading the
// elements by increasing position is linear overall.
#ifndef ONDREL_FOUNDATION_LIST_H
#define ONDREL_FOUNDATION_LIST_H

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/sort.h"
#include "foundation/variant.h"

namespace Ondrel {

// The mode of a list comparison.
enum ComparisonType { lessThan = -1, equalTo = 0, greaterThan = 1 };

namespace detail {

// Three-way comparison of two values: numbers numerically (a NaN on either
// side compares equal to everything), texts by their own ordering, pointers
// by address.
template <class T>
int compareValues(const T& a, const T& b) {
  if constexpr (std::is_pointer_v<T>) {
    if (std::less<T>()(a, b)) return -1;
    if (std::less<T>()(b, a)) return 1;
    return 0;
  } else {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
}

template <class T, class = void>
struct isNodeHandle : std::false_type {};
template <class T>
struct isNodeHandle<T*, std::void_t<decltype(std::declval<T&>().element),
                                   decltype(std::declval<T&>().next)>>
    : std::true_type {};

}  // namespace detail

template <class T>
class list {
 public:
  struct node {
    node() = default;
    explicit node(const T& e) : element(e) {}
    T element{};
    node* next = nullptr;
    node* prev = nullptr;
  };

  // --- construction -------------------------------------------------------

  explicit list(char separator = ',') { init(separator); }

  // The positions 0, 1, ..., n - 1 (integer lists).
  template <class U = T, std::enable_if_t<std::is_same_v<U, int>, int> = 0>
  list(int n, char separator) {
    init(separator);
    for (int i = 0; i < n; ++i) list<T>::insertElement(i);
  }

  // A copy of source's elements from `from` (null: the first node) through
  // `to` inclusive (null: the last), with source's separator.
  list(list& source, node* from, node* to) {
    init(source.separator);
    if (from == nullptr) from = source.GetFirst();
    copyRange(from, to);
  }

  // One element per line of a text file.
  list(const std::string& file, const char* separators, char separator) {
    init(separator);
    GetInfo(file, separators);
  }

  list(const list&) = delete;
  list& operator=(const list&) = delete;

  virtual ~list() {
    // The list's own removal: elements are not deleted at this level.
    if (first != nullptr) list<T>::destroy(first);
  }

  void init(char sep) {
    separator = sep;
    first = nullptr;
    last = nullptr;
    count = 0;
    forgetCursor();
    ++version_;
  }

  // --- virtual element operations -----------------------------------------

  // Appends, through the virtual insertElement, the elements of the nodes
  // from `from` through `to` inclusive; a null `to` copies through the end
  // of from's list.  The end is fixed before anything is appended, so a list
  // may copy its own nodes.
  virtual void copy(node* from, node* to) { copyRange(from, to); }

  // Removes `from` and every node after it, then checks the header.
  virtual void destroy(node* from) { destroyFrom(from); }

  virtual node* findElement(void*) {
    std::cout << "list::findELement not implemented";
    end();
  }

  // Reads one element from the next line of the stream.
  virtual T ReadElement(std::ifstream* in, const char* /*separators*/) {
    if constexpr (std::is_pointer_v<T>) {
      (void)in;
      std::cout << "list::ReadElement not implemented yet";
      stop();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return CaptureLine(in);
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(std::atof(CaptureLine(in).c_str()));
    } else {
      return static_cast<T>(std::atol(CaptureLine(in).c_str()));
    }
  }

  // Appends one element per line until the input ends.
  virtual void ReadInfo(std::ifstream* in, const char* separators) {
    while (anotherLineFollows(in)) insertElement(ReadElement(in, separators));
  }

  virtual void GetInfo(const std::string& file, const char* separators) {
    std::ifstream in;
    OpenInput(file, &in);
    ReadInfo(&in, separators);
    in.close();
  }

  virtual void deleteElement(T) {}

  virtual bool operator>(list& other) { return comparison(&other, greaterThan); }
  virtual bool operator<(list& other) { return comparison(&other, lessThan); }
  virtual bool operator==(list& other) { return comparison(&other, equalTo); }
  virtual bool operator!=(list& other) { return !comparison(&other, equalTo); }

  // Lexicographic comparison by compareElement; a proper prefix is less.
  virtual bool comparison(list* other, ComparisonType mode) {
    if (other == nullptr) NullValue().PrintMessage("in list::comparison");
    if (mode == equalTo) {
      if (count != other->count) return false;
      if (other == this) return true;
    } else if (other == this) {
      return false;
    }
    node* a = first;
    node* b = other->first;
    while (a != nullptr && b != nullptr) {
      int c = compareElement(GetElement(a), other->GetElement(b));
      if (mode == equalTo) {
        if (c != 0) return false;
      } else {
        int m = static_cast<int>(mode) * c;
        if (m == -1) return false;
        if (m == 1) return true;
      }
      a = a->next;
      b = b->next;
    }
    if (mode == equalTo) return count == other->count;
    if (mode == greaterThan) return other->count < count;
    return count < other->count;
  }

  virtual int compareElement(T a, T b) { return detail::compareValues(a, b); }

  // Appends a node holding e; returns the list itself.
  virtual list* insertElement(T e) {
    node* n = new node();
    assignElement(n, e);
    n->next = nullptr;
    n->prev = last;
    if (count > 0) {
      if (last == nullptr) NullValue().PrintMessage("in list::insertElement");
      last->next = n;
    } else {
      first = n;
    }
    last = n;
    ++count;
    ++version_;
    return this;
  }

  virtual T GetElement(node* n) {
    if (n == nullptr) throw NullValue(" in list<T>::GetElement");
    return n->element;
  }

  // The first node whose element compares equal to e; null when none does.
  virtual node* findElement(T e) {
    for (node* n = first; n != nullptr; n = n->next)
      if (compareElement(GetElement(n), e) == 0) return n;
    return nullptr;
  }

  virtual T GetExtremeElement(bool max) {
    return GetElement(GetExtremePosition(max));
  }

  // Unlinks n, deletes its element through deleteElement, frees the node
  // and returns the node that followed it.
  virtual node* removeNode(node* n) {
    if (count == 0 || n == nullptr) NullValue().PrintMessage("list::removeNode");
    node* q = n->next;
    unlink(n);
    deleteElement(n->element);
    delete n;
    --count;
    return q;
  }

  virtual T assignElement(node* n, T e) {
    if (n == nullptr) NullValue().PrintMessage("in list::assignElement");
    n->element = e;
    return e;
  }

  // --- walking and positions ----------------------------------------------

  node* GetFirst() const { return first; }
  node* GetLast() const { return last; }

  node* GetNext(node* n) const {
    if (n == nullptr) NullValue().PrintMessage("in GetNext");
    return n->next;
  }

  // The number of elements, after a check of the header.
  int GetSize() const {
    if (last == nullptr) {
      if (count != 0) {
        std::cout << "Error in list::GetSize1";
        end();
      }
    } else if (count <= 0 || first == nullptr || last->next != nullptr ||
               first->prev != nullptr) {
      std::cout << "Error in list::GetSize2";
      end();
    }
    return count;
  }

  // The node at pos; a position of 0 or less gives the first node.
  node* GetNode(int pos) const {
    if (count == 0 || pos >= count) NullValue().PrintMessage("list<>::GetNode()");
    if (pos <= 0) return first;
    return nodeAt(pos);
  }

  // The 0-based position of n; a node of another list gives the size.
  int GetPos(node* n) const {
    if (n == nullptr) NullValue().PrintMessage("in list::GetPos");
    if (n == first) return 0;
    if (n == last) return count - 1;
    if (cursor_ != nullptr) {
      if (n == cursor_) return cursorPos_;
      if (n == cursor_->next) return remember(n, cursorPos_ + 1);
      if (n == cursor_->prev) return remember(n, cursorPos_ - 1);
    }
    int i = 0;
    for (node* p = first; p != nullptr; p = p->next, ++i)
      if (p == n) return remember(n, i);
    return count;
  }

  T GetElement(int pos) { return GetElement(GetNode(pos)); }
  T GetFirstElement() { return GetElement(first); }
  T GetLastElement() { return GetElement(last); }

  // --- insertion ----------------------------------------------------------

  // Inserts e immediately before p; a null p appends.
  list* insertElementAtPointer(T e, node* p) {
    if (p == nullptr) return insertElement(e);
    node* n = new node();
    assignElement(n, e);
    n->next = p;
    if (p == first) {
      first = n;
      n->prev = nullptr;
    } else {
      n->prev = p->prev;
      p->prev->next = n;
    }
    p->prev = n;
    ++count;
    forgetCursor();
    ++version_;
    return this;
  }

  list* insertElementAtPos(T e, int pos) {
    int size = GetSize();
    if (pos > size) NullValue().PrintMessage("in list::insertElementAtPos");
    if (pos == size) return insertElement(e);
    return insertElementAtPointer(e, GetNode(pos));
  }

  // --- removal ------------------------------------------------------------

  // Removes the node at pos and returns its element; an owning list deletes
  // the element on removal, so it returns a null pointer.
  T removeNode(int pos) {
    node* n = GetNode(pos);
    T e = n->element;
    removeNode(n);
    if (ownsElements()) return T{};
    return e;
  }

  // Unlinks and frees n without deleting its element.
  void UnlinkElement(node* n) {
    if (count == 0 || n == nullptr) NullValue().PrintMessage("in UnlinkElement");
    unlink(n);
    delete n;
    --count;
  }

  // Hands the last element over to the caller.
  T Pop() {
    if (count == 0 || last == nullptr) throw NullValue();
    T e = last->element;
    UnlinkElement(last);
    return e;
  }

  // Removes every node; the list stays usable.
  void Empty() {
    if (first == nullptr && count != 0) {
      std::cout << "Error in list::Empty()";
      end();
    }
    if (first != nullptr) destroy(first);
    if (first != nullptr || count != 0) {
      std::cout << "Error in list::Empty2()";
      end();
    }
  }

  // --- overwriting in place -----------------------------------------------

  void ReplaceNode(node* n, T e) {
    if (n == nullptr) NullValue().PrintMessage("in ReplaceNode");
    n->element = e;
    ++version_;
  }
  void changeElementAtPointer(T e, node* n) { ReplaceNode(n, e); }
  void changeElementAtPos(T e, int pos) { changeElementAtPointer(e, GetNode(pos)); }

  // Moves the element at `from` to `to` (counted after the removal).
  void moveElement(int from, int to) { insertElementAtPos(removeNode(from), to); }

  // --- copying and joining ------------------------------------------------

  // Appends a copy of every element of other.  A list copied onto itself
  // gains one copy of each element it held before the call.
  void copyPaste(list* other) {
    if (other == nullptr) NullValue().PrintMessage("in list::copyPaste");
    if (other->first != nullptr) copy(other->first, nullptr);
  }

  // Moves the nodes of other to the end of this list; other is left empty.
  // A list pasted onto itself is left unchanged.
  void paste(list* other) {
    if (other == nullptr) NullValue().PrintMessage("in list::paste");
    if (other == this || other->count == 0) return;
    if (last == nullptr) {
      first = other->first;
    } else {
      last->next = other->first;
      other->first->prev = last;
    }
    last = other->last;
    count += other->count;
    other->first = nullptr;
    other->last = nullptr;
    other->count = 0;
    other->forgetCursor();
    ++other->version_;
    ++version_;
  }

  // --- integer-list operations --------------------------------------------

  // A new array holding the elements in order; the caller frees it.
  T* getTable() {
    T* table = new T[count > 0 ? count : 1];
    int i = 0;
    for (node* n = first; n != nullptr; n = n->next) table[i++] = n->element;
    return table;
  }

  // A new list holding every element minus c.
  list* substract(T c) {
    list* result = new list(',');
    for (node* n = first; n != nullptr; n = n->next)
      result->list<T>::insertElement(n->element - c);
    return result;
  }

  list* operator+(T c) {
    list* result = new list(',');
    for (node* n = first; n != nullptr; n = n->next)
      result->list<T>::insertElement(n->element + c);
    return result;
  }

  list* operator-(T c) {
    std::cout << "list::operator-";
    return substract(c);
  }

  // --- comparison, search, order ------------------------------------------

  // True when every element of other is found in this list.
  bool includes(list* other) {
    if (other == nullptr) {
      std::cout << "Error in list<T>::includes";
      end();
    }
    if (count < other->count) return false;
    for (node* n = other->first; n != nullptr; n = n->next)
      if (findElement(other->GetElement(n)) == nullptr) return false;
    return true;
  }

  // The position of the first largest (max) or first smallest element.
  int GetExtremePosition(bool max) {
    int result = 0;
    node* best = first;
    int i = 0;
    for (node* n = first; n != nullptr; n = n->next, ++i) {
      int c = compareElement(GetElement(n), GetElement(best));
      if ((c == 1 && max) || (c == -1 && !max)) {
        result = i;
        best = n;
      }
    }
    return result;
  }

  // Sorts the list in place, ascending or descending; equal elements keep
  // their order.
  void Order(bool ascending) {
    std::vector<T> values;
    values.reserve(static_cast<size_t>(count));
    for (node* n = first; n != nullptr; n = n->next) values.push_back(n->element);
    if (ascending) {
      stableSort(values, [this](const T& a, const T& b) { return compareElement(a, b); });
    } else {
      stableSort(values, [this](const T& a, const T& b) { return compareElement(b, a); });
    }
    Empty();
    for (const T& v : values) insertElement(v);
  }

  bool isOrdered(bool ascending) {
    if (first == nullptr) return true;
    T previous = GetElement(first);
    for (node* n = first->next; n != nullptr; n = n->next) {
      T e = GetElement(n);
      int c = compareElement(e, previous);
      if ((ascending && c == -1) || (!ascending && c == 1)) return false;
      previous = e;
    }
    return true;
  }

  // The first node whose element is greater than e; null when none is.
  node* GetClosestGreaterPointerToElement(T e, bool check) {
    if (check && !isOrdered(true)) {
      std::cout << "Error in list<T>::GetClosestGreaterPointerToElement, not ordered";
      stop();
    }
    for (node* n = first; n != nullptr; n = n->next)
      if (compareElement(GetElement(n), e) == 1) return n;
    return nullptr;
  }

  char GetSeparator() const { return separator; }

  // A number that changes whenever a node is added, removed or replaced, so
  // that an index kept beside the list can tell whether it is still valid.
  unsigned long GetVersion() const { return version_; }
  void SetSeparator(char s) { separator = s; }

 protected:
  // True for the lists that delete their elements on removal.
  virtual bool ownsElements() const { return false; }

  void copyRange(node* from, node* to) {
    if (from == nullptr) return;
    node* stop = from;
    while (stop != to && stop->next != nullptr) stop = stop->next;
    for (node* n = from;; n = n->next) {
      insertElement(n->element);
      if (n == stop) break;
    }
  }

  void destroyFrom(node* from) {
    bool fromFirst = (from == first);
    for (node* n = from; n != nullptr;) n = removeNode(n);
    if (count == 0 && (first != nullptr || last != nullptr)) {
      std::cout << "Error 1 in list::destroy";
      end();
    }
    if (fromFirst && count != 0) {
      std::cout << "Error in list::destroy()";
      end();
    }
  }

  // Whether another line is to be read (foundation/lines.h).
  static bool anotherLineFollows(std::ifstream* in) { return Ondrel::anotherLineFollows(in); }

  char separator;
  node* first;
  node* last;
  int count;

 private:
  // Relinks the neighbours of n; count is left to the caller.
  void unlink(node* n) {
    node* p = n->prev;
    node* q = n->next;
    if (p != nullptr) {
      p->next = q;
    } else {
      first = q;
      if (q != nullptr) q->prev = nullptr;
    }
    if (q != nullptr) {
      q->prev = p;
    } else {
      last = p;
      if (p != nullptr) p->next = nullptr;
    }
    if (count == 1) {
      first = nullptr;
      last = nullptr;
    }
    forgetCursor();
    ++version_;
  }

  // Walks to pos (0 < pos < count) from the nearest known node.
  node* nodeAt(int pos) const {
    node* n = first;
    int at = 0;
    if (count - 1 - pos < pos) {
      n = last;
      at = count - 1;
    }
    if (cursor_ != nullptr && std::abs(cursorPos_ - pos) < std::abs(at - pos)) {
      n = cursor_;
      at = cursorPos_;
    }
    while (at < pos) {
      n = n->next;
      ++at;
    }
    while (at > pos) {
      n = n->prev;
      --at;
    }
    remember(n, pos);
    return n;
  }

  int remember(node* n, int pos) const {
    cursor_ = n;
    cursorPos_ = pos;
    return pos;
  }

  void forgetCursor() const {
    cursor_ = nullptr;
    cursorPos_ = 0;
  }

  // The last node reached by position, to make walks by position cheap.
  mutable node* cursor_ = nullptr;
  mutable int cursorPos_ = 0;
  unsigned long version_ = 0;
};

// --- printing ---------------------------------------------------------------

// The character written between two elements of a list whose own
// separator is `own` (0: none).  The early build's lists carry no separator
// of their own: it always writes ",".
inline char printedSeparator(char own) { return earlyBuild() ? ',' : own; }

// Writes the elements with the list's separator between them: integers in
// decimal, single-precision reals in the stream's current format, doubles
// with eight decimals (the early build: the stream's current format) and
// texts unchanged.  A list of node handles writes the value each handle's
// node holds, as an address, between parentheses.
template <class T>
std::ostream& operator<<(std::ostream& out, list<T>& l) {
  using node = typename list<T>::node;
  int size = l.GetSize();
  char separator = printedSeparator(l.GetSeparator());
  if constexpr (detail::isNodeHandle<T>::value) {
    if (size > 1) out << "(";
    for (node* n = l.GetFirst(); n != nullptr; n = n->next) {
      auto held = n->element->element;
      if constexpr (std::is_pointer_v<decltype(held)>) {
        out << static_cast<const void*>(held);
      } else {
        out << held;
      }
      if (size > 1 && n->next != nullptr && separator != 0) out << separator;
    }
    if (size > 0) out << ")";
  } else {
    const bool doublesAsStreamed = std::is_same_v<T, double> && earlyBuild();
    for (node* n = l.GetFirst(); n != nullptr; n = n->next) {
      if constexpr (std::is_same_v<T, double>) {
        if (doublesAsStreamed) {
          out << l.GetElement(n);
        } else {
          out << printa(l.GetElement(n));
        }
      } else {
        out << l.GetElement(n);
      }
      if (size > 1 && n->next != nullptr && separator != 0) out << separator;
    }
  }
  return out;
}

}  // namespace Ondrel

#endif
