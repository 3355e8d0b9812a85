// Lists of object pointers and the functions that free memory.
//
// SoftListOfPointers<T> is a list<T*> whose comparison, search and sort look
// through the pointers at the objects, with T's own operator< and operator>.
// ListOfPointers<T> is the owning list built on it: every insertion stores a
// new copy of the object offered (T's copy constructor), every removal
// deletes the stored object, and the destructor deletes them all.  Pop and
// UnlinkElement hand the object over to their caller.
//
// zap frees one object, zaparr an array; both leave the pointer null.
#ifndef ONDREL_FOUNDATION_POINTERS_H
#define ONDREL_FOUNDATION_POINTERS_H

#include <cstddef>
#include <fstream>
#include <string>

#include "foundation/errors.h"
#include "foundation/list.h"
#include "foundation/sort.h"

namespace Ondrel {

// --- freeing ----------------------------------------------------------------

// Destroys the single object p points to (as its dynamic type when T has a
// virtual destructor) and sets p to null.  A null p stays null.
template <class T>
void zap(T*& p) {
  delete p;
  p = nullptr;
}

// Releases the array p points to, running the element destructors; for an
// array of pointers only the array goes, never the objects.  p becomes null.
template <class T>
void zaparr(T*& p) {
  delete[] p;
  p = nullptr;
}

// Zaps the objects p[0] .. p[n - 1], then releases the array of pointers.
template <class T>
void zaparr(T**& p, int n) {
  if (p != nullptr) {
    for (int i = 0; i < n; ++i) zap(p[i]);
    delete[] p;
  }
  p = nullptr;
}

// --- three-way comparators with the signature qsort expects -----------------

template <class T>
int compare(const void* a, const void* b) {
  const T& x = *static_cast<const T*>(a);
  const T& y = *static_cast<const T*>(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

template <class T>
int compareinv(const void* a, const void* b) {
  const T& x = *static_cast<const T*>(a);
  const T& y = *static_cast<const T*>(b);
  if (x > y) return -1;
  if (x < y) return 1;
  return 0;
}

// The arguments point to array slots holding T*.
template <class T>
int comparePointer(const void* a, const void* b) {
  T* x = *static_cast<T* const*>(a);
  T* y = *static_cast<T* const*>(b);
  if (*x < *y) return -1;
  if (*x > *y) return 1;
  return 0;
}

template <class T>
int compareinvPointer(const void* a, const void* b) {
  T* x = *static_cast<T* const*>(a);
  T* y = *static_cast<T* const*>(b);
  if (*x > *y) return -1;
  if (*x < *y) return 1;
  return 0;
}

// --- SoftListOfPointers -----------------------------------------------------

template <class T>
class SoftListOfPointers : public list<T*> {
 public:
  using node = typename list<T*>::node;

  explicit SoftListOfPointers(char separator = ',') : list<T*>(separator) {}
  ~SoftListOfPointers() override {}

  // A null e ends the process; otherwise the typed search.
  node* findElement(void* e) override {
    if (e == nullptr) NullValue().PrintMessage("in SoftListOfPointers::findElement");
    return findElement(static_cast<T*>(e));
  }

  // -1 when *a < *b; otherwise 1 when *a > *b; otherwise 0.
  int compareElement(T* a, T* b) override {
    if (*a < *b) return -1;
    if (*a > *b) return 1;
    return 0;
  }

  // The first node whose object compares neither smaller nor greater than
  // *e; null when there is none.
  node* findElement(T* e) override {
    for (node* n = this->first; n != nullptr; n = n->next)
      if (compareElement(this->GetElement(n), e) == 0) return n;
    return nullptr;
  }

  // Sorts by the objects, ascending or descending; objects that compare
  // equal keep their order.  An owning list ends up holding new copies of
  // its objects (the old ones are deleted), stored through the base
  // appending insertion, so overrides of insertElement do not run.  A list
  // that does not own its objects just reorders its pointers.
  virtual void Order(bool ascending) {
    int n = this->count;
    int (*cmp)(const void*, const void*) =
        ascending ? comparePointer<T> : compareinvPointer<T>;
    auto slotCompare = [cmp](T* const& a, T* const& b) { return cmp(&a, &b); };
    T** array = new T*[n > 0 ? n : 1];
    int i = 0;
    bool owning = this->ownsElements();
    for (node* p = this->first; p != nullptr; p = p->next)
      array[i++] = owning ? new T(*p->element) : p->element;
    stableSort(array, static_cast<std::size_t>(n), slotCompare);
    this->Empty();
    for (i = 0; i < n; ++i) list<T*>::insertElement(array[i]);
    if (owning) {
      zaparr(array, n);
    } else {
      zaparr(array);
    }
  }

  // The text form of the list: empty.  Sets give their own.
  virtual std::string print(bool) { return ""; }

  // The first node whose object (itself a container) finds x through its own
  // untyped findElement; null when none does.
  node* findFinalElement(void* x) {
    for (node* n = this->first; n != nullptr; n = n->next)
      if (n->element->findElement(x) != nullptr) return n;
    return nullptr;
  }
};

// --- ListOfPointers ---------------------------------------------------------

template <class T>
class ListOfPointers : public SoftListOfPointers<T> {
 public:
  using node = typename list<T*>::node;

  explicit ListOfPointers(char separator = ',') : SoftListOfPointers<T>(separator) {}

  // Copies of source's objects from `from` (null: the first node) through
  // `to` inclusive (null: the last).  The separator is the comma.
  ListOfPointers(ListOfPointers& source, node* from, node* to)
      : SoftListOfPointers<T>(',') {
    if (from == nullptr) from = source.GetFirst();
    this->copy(from, to);
  }

  // Deletes every object, first to last, then the nodes.
  ~ListOfPointers() override {
    while (this->first != nullptr) ListOfPointers<T>::removeNodeHere(this->first);
  }

  // Reads one element per line; each element read is stored as a copy and
  // then deleted; a null element is skipped.
  void ReadInfo(std::ifstream* in, const char* separators) override {
    while (list<T*>::anotherLineFollows(in)) {
      T* e = this->ReadElement(in, separators);
      if (e != nullptr) {
        this->insertElement(e);
        zap(e);
      }
    }
  }

  void deleteElement(T* e) override { zap(e); }

  // Stores in n a new copy of *e (e itself while adopting).  A null e is
  // refused like a null node.
  T* assignElement(node* n, T* e) override {
    if (n == nullptr || e == nullptr) NullValue().PrintMessage("in list::assignElement");
    n->element = adopting_ ? e : new T(*e);
    return n->element;
  }

  // Appends e itself through the list's insertion, without a copy: the list
  // owns it from then on.  An object the insertion refuses (a set holding an
  // equal one) is deleted.
  void adopt(T* e) {
    adopting_ = true;
    this->insertElement(e);
    adopting_ = false;
    if (this->last == nullptr || this->last->element != e) zap(e);
  }

 protected:
  bool ownsElements() const override { return true; }

 private:
  void removeNodeHere(node* n) { list<T*>::removeNode(n); }

  bool adopting_ = false;
};

}  // namespace Ondrel

#endif
