// One row of a sample: the values of one instance, one per attribute, in
// column order, held contiguously.
//
// Row<T> offers the operations that the library calls on rows with the
// meaning they have on a Container<T, list> (GetSize, GetElement by 0-based
// position, insertion, removal, the copies by positions, comparison and
// printing), so a row behaves as a value container of its elements but costs
// sizeof(T) per value.  Rows of reals hold stored reals, rows of ints value
// codes, rows of texts the values as read.  Position lists stay intLists.
#ifndef ONDREL_DATA_ROW_H
#define ONDREL_DATA_ROW_H

#include <cstddef>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/list.h"

namespace Ondrel {

template <class T>
class Row {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  explicit Row(char separator = ',') : separator_(separator) {}
  Row(std::vector<T> values, char separator = ',')
      : values_(std::move(values)), separator_(separator) {}
  // The elements of a list, in order, with its separator.
  explicit Row(const list<T>& source) : separator_(source.GetSeparator()) {
    values_.reserve(static_cast<std::size_t>(source.GetSize()));
    for (auto* n = source.GetFirst(); n != nullptr; n = n->next) values_.push_back(n->element);
  }
  // Copies hold exactly their elements, without spare capacity.
  Row(const Row& other) : values_(other.values_), separator_(other.separator_) {}
  Row(Row&& other) noexcept = default;
  Row& operator=(const Row& other) = default;
  Row& operator=(Row&& other) noexcept = default;

  // --- size and access --------------------------------------------------

  int GetSize() const { return static_cast<int>(values_.size()); }
  bool isEmpty() const { return values_.empty(); }

  // The element at pos.  As on a list: a position at or past the end, or
  // any position of an empty row, is the null-value error of GetNode; a
  // negative position gives the first element.
  T GetElement(int pos) const { return values_[index(pos)]; }
  T GetFirstElement() const {
    if (values_.empty()) throw NullValue(" in list<T>::GetElement");
    return values_.front();
  }
  T GetLastElement() const {
    if (values_.empty()) throw NullValue(" in list<T>::GetElement");
    return values_.back();
  }

  // Unchecked access.
  T& operator[](int pos) { return values_[static_cast<std::size_t>(pos)]; }
  const T& operator[](int pos) const { return values_[static_cast<std::size_t>(pos)]; }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  iterator begin() { return values_.begin(); }
  iterator end() { return values_.end(); }
  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }
  const std::vector<T>& values() const { return values_; }
  std::vector<T>& values() { return values_; }

  char GetSeparator() const { return separator_; }
  void SetSeparator(char s) { separator_ = s; }

  // --- changes ----------------------------------------------------------

  // Appends e; returns the row.
  Row* insertElement(T e) {
    values_.push_back(std::move(e));
    return this;
  }
  // Inserts e before position pos; pos = size appends; pos > size is the
  // null-value error of insertElementAtPos.
  Row* insertElementAtPos(T e, int pos) {
    if (pos > GetSize()) NullValue().PrintMessage("in list::insertElementAtPos");
    if (pos < 0) pos = 0;
    values_.insert(values_.begin() + pos, std::move(e));
    return this;
  }
  void changeElementAtPos(T e, int pos) { values_[index(pos)] = std::move(e); }
  // Removes the element at pos and returns it.
  T removeNode(int pos) {
    std::size_t i = index(pos);
    T e = std::move(values_[i]);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
    return e;
  }
  T Pop() {
    if (values_.empty()) throw NullValue();
    T e = std::move(values_.back());
    values_.pop_back();
    return e;
  }
  void Empty() { values_.clear(); }
  void reserve(int n) { values_.reserve(static_cast<std::size_t>(n > 0 ? n : 0)); }
  // Appends a copy of every element of other.
  void copyPaste(const Row& other) {
    if (&other == this) {
      std::vector<T> copy(values_);
      values_.insert(values_.end(), copy.begin(), copy.end());
    } else {
      values_.insert(values_.end(), other.values_.begin(), other.values_.end());
    }
  }

  // --- copies -----------------------------------------------------------

  Row* clone() const { return new Row(*this); }

  // The elements at the positions p holds (mode 0) or the others (mode 1).
  // With keep: in this row's order, each once; without keep (mode 0 only):
  // in p's order, once per mention, a position outside the row being the
  // GetNode error.  A null p, or mode 1 without keep, ends the process as the
  // containers do.
  Row* copyElementsByPositions(list<int>* p, int mode, bool keep) const {
    if (p == nullptr || (!keep && mode != 0)) {
      std::cout << "Error in list::processElementsByPositions";
      Ondrel::end();
    }
    Row* result = new Row(separator_);
    if (keep) {
      std::vector<char> marked(values_.size(), 0);
      int held = 0;
      for (auto* q = p->GetFirst(); q != nullptr; q = q->next) {
        int pos = q->element;
        if (pos >= 0 && pos < GetSize() && !marked[static_cast<std::size_t>(pos)]) {
          marked[static_cast<std::size_t>(pos)] = 1;
          ++held;
        }
      }
      char wanted = (mode == 0) ? 1 : 0;
      result->values_.reserve(static_cast<std::size_t>(mode == 0 ? held : GetSize() - held));
      for (std::size_t i = 0; i < values_.size(); ++i)
        if (marked[i] == wanted) result->values_.push_back(values_[i]);
    } else {
      result->values_.reserve(static_cast<std::size_t>(p->GetSize()));
      for (auto* q = p->GetFirst(); q != nullptr; q = q->next)
        result->values_.push_back(values_[index(q->element)]);
    }
    return result;
  }
  Row* copyElementsWithPositionsIn(list<int>* p, bool keep) const {
    return copyElementsByPositions(p, 0, keep);
  }
  Row* copyElementsWithoutPositionsIn(list<int>* p) const {
    return copyElementsByPositions(p, 1, true);
  }

  // A new value container holding the elements, for code written against
  // lists; the caller frees it.
  Container<T, list>* toContainer() const {
    auto* result = new Container<T, list>(separator_);
    for (const T& v : values_) result->list<T>::insertElement(v);
    return result;
  }

  // --- comparison -------------------------------------------------------

  // Lexicographic, as lists compare: numbers numerically (a NaN equal to
  // everything), texts by their ordering; a proper prefix is less.
  int compare(const Row& other) const {
    std::size_t n = values_.size() < other.values_.size() ? values_.size() : other.values_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (values_[i] < other.values_[i]) return -1;
      if (other.values_[i] < values_[i]) return 1;
    }
    if (values_.size() < other.values_.size()) return -1;
    if (other.values_.size() < values_.size()) return 1;
    return 0;
  }
  bool operator<(const Row& other) const { return compare(other) < 0; }
  bool operator>(const Row& other) const { return compare(other) > 0; }
  bool operator==(const Row& other) const { return compare(other) == 0; }
  bool operator!=(const Row& other) const { return compare(other) != 0; }

 private:
  // The index of pos, with the list's rules for positions.
  std::size_t index(int pos) const {
    if (values_.empty() || pos >= GetSize()) NullValue().PrintMessage("list<>::GetNode()");
    return pos <= 0 ? 0 : static_cast<std::size_t>(pos);
  }

  std::vector<T> values_;
  char separator_;
};

// The elements with the row's separator between them (as a list prints
// it: printedSeparator), integers in decimal, reals in the stream's current
// format, texts unchanged.
template <class T>
std::ostream& operator<<(std::ostream& out, const Row<T>& row) {
  int size = row.GetSize();
  char separator = printedSeparator(row.GetSeparator());
  for (int i = 0; i < size; ++i) {
    out << row[i];
    if (i + 1 < size && separator != 0) out << separator;
  }
  return out;
}

}  // namespace Ondrel

#endif
