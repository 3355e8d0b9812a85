// Sets: owning containers that never hold two equal elements.
//
// Set<T, ListOfPointers> stores a copy of every element it accepts and
// refuses an element equal (T's operator==, asked of the held element with
// the offered one as argument) to one it holds.  Elements keep the order in
// which they were accepted.
//
// Finding an equal element is a walk over the set unless the element type
// gives a hash through SetKey<T>; then a set of 16 elements or more keeps a
// hash index beside the list, so that building or copying a large set is
// linear (small sets are walked and cost no index).  The index never
// changes what is accepted or refused.  It is rebuilt whenever the list has
// changed behind the set's back (GetVersion differs), e.g. after Pop,
// UnlinkElement, paste, ReplaceNode or insertion by position.
#ifndef ONDREL_FOUNDATION_SET_H
#define ONDREL_FOUNDATION_SET_H

#include "foundation/container.h"

#include <cstddef>
#include <functional>
#include <iostream>
#include <string>
#include <unordered_map>

namespace Ondrel {

// The hash behind indexed sets.  The primary template gives none: sets of
// such elements find equal elements by a walk.  An element type specialises
// it with
//   static constexpr bool indexed = true;
//   static std::size_t hash(const T& x);
// where hash must give equal values for any two objects that operator==
// calls equal, and must depend only on what stays unchanged while an object
// is held in a set (a held object whose key is changed in place needs
// Set::invalidateIndex()).
template <class T>
struct SetKey {
  static constexpr bool indexed = false;
};

template <>
struct SetKey<Integer> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Integer& x) { return std::hash<int>()(x.getValue()); }
};

template <class T>
class Set<T, ListOfPointers> : public Container<T, ListOfPointers> {
 public:
  using Base = Container<T, ListOfPointers>;
  using node = typename list<T*>::node;
  using Base::removeNode;

  Set() : Base(',') {}

  // Copies of other's elements, offered one by one to this set, so an
  // element equal to an earlier one of other is not copied twice.  The
  // separator is the comma whatever other has.
  Set(Set& other) : Base(',') {
    if constexpr (SetKey<T>::indexed) {
      // The index of a large copy is made at its full size at once.
      if (other.GetSize() >= kWalkedSize) {
        index_.reserve(static_cast<std::size_t>(other.GetSize()));
        indexVersion_ = this->GetVersion();
        built_ = true;
      }
    }
    for (node* n = other.GetFirst(); n != nullptr; n = n->next) insertElement(n->element);
  }

  ~Set() override {}

  // Appends a copy of *e unless an equal element is held; e is never kept.
  list<T*>* insertElement(T* e) override {
    if constexpr (SetKey<T>::indexed) {
      // Small sets (the nodes of a clique, of a separator) are searched by
      // a walk; the index is made once a set grows.
      if (!built_ && this->count < kWalkedSize) {
        for (node* n = this->first; n != nullptr; n = n->next)
          if (*n->element == *e) return this;
        list<T*>::insertElement(e);
        return this;
      }
      if (!inStep()) rebuildIndex();
      std::size_t h = SetKey<T>::hash(*e);
      auto range = index_.equal_range(h);
      for (auto it = range.first; it != range.second; ++it)
        if (*it->second->element == *e) return this;
      list<T*>::insertElement(e);
      index_.emplace(h, this->last);
      indexVersion_ = this->GetVersion();
    } else {
      bool found = false;
      for (node* n = this->first; n != nullptr; n = n->next)
        if (*n->element == *e) found = true;
      if (!found) list<T*>::insertElement(e);
    }
    return this;
  }

  // "Empty set" for an empty set; the owning list's text otherwise.
  std::string print(bool flag) override {
    if (this->GetSize() == 0) return "Empty set";
    return SoftListOfPointers<T>::print(flag);
  }

  // Removes n (its object deleted) and keeps the index in step.
  node* removeNode(node* n) override {
    if constexpr (SetKey<T>::indexed) {
      bool wasInStep = inStep();
      if (wasInStep && n != nullptr && this->count > 0) forget(n);
      node* q = Base::removeNode(n);
      if (wasInStep) indexVersion_ = this->GetVersion();
      return q;
    } else {
      return Base::removeNode(n);
    }
  }

  // Marks the index out of date; the next insertion rebuilds it.
  void invalidateIndex() {
    index_.clear();
    built_ = false;
  }

  // The elements held by both sets, as a new set in the order of the larger
  // one (of other when the sizes are equal).
  Set* getCommonNodes(Set* other) {
    if (other == nullptr) {
      std::cout << "Error in Set::getCommonNodes, argument is NULL";
      end();
    }
    Set* result = new Set();
    Set* walked;
    Set* searched;
    if (this->GetSize() > other->GetSize()) {
      walked = new Set(*this);
      searched = new Set(*other);
    } else {
      walked = new Set(*other);
      searched = new Set(*this);
    }
    for (node* n = walked->GetFirst(); n != nullptr; n = n->next) {
      T* e = n->element;
      if (e == nullptr) {
        std::cout << "EERRR";
        end();
      }
      node* found = searched->findElement(e);
      if (found != nullptr) {
        result->insertElement(e);
        searched->removeNode(found);
      }
    }
    zap(walked);
    zap(searched);
    return result;
  }

 private:
  static constexpr int kWalkedSize = 16;

  bool inStep() const { return built_ && indexVersion_ == this->GetVersion(); }

  void rebuildIndex() {
    index_.clear();
    index_.reserve(static_cast<std::size_t>(this->count));
    for (node* n = this->first; n != nullptr; n = n->next)
      index_.emplace(SetKey<T>::hash(*n->element), n);
    indexVersion_ = this->GetVersion();
    built_ = true;
  }

  void forget(node* n) {
    auto range = index_.equal_range(SetKey<T>::hash(*n->element));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == n) {
        index_.erase(it);
        return;
      }
    }
  }

  std::unordered_multimap<std::size_t, node*> index_;
  // Whether the index was built, and the list version it was last brought
  // up to date with; the first insertion builds it.
  bool built_ = false;
  unsigned long indexVersion_ = 0;
};

// --- conversions of containers that give sets ------------------------------

template <class T, template <class> class L>
Set<Integer, ListOfPointers>* Container<T, L>::getIntegerSet() {
  static_assert(std::is_same_v<T, int> && !owning, "getIntegerSet is for int containers");
  Container<Integer, ListOfPointers>* integers = getIntegerList();
  Set<Integer, ListOfPointers>* result = integers->getIntegerSetFromIntegerList();
  zap(integers);
  return result;
}

template <class T, template <class> class L>
Set<Integer, ListOfPointers>* Container<T, L>::getIntegerSetFromIntegerList() {
  static_assert(std::is_same_v<T, Integer> && owning,
                "getIntegerSetFromIntegerList is for Integer containers");
  auto* result = new Set<Integer, ListOfPointers>();
  for (node* n = this->first; n != nullptr; n = n->next) result->insertElement(n->element);
  return result;
}

}  // namespace Ondrel

#endif
