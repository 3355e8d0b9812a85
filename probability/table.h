// Multidimensional tables: the N-dimensional array under every count table,
// probability table, potential and confusion table.
//
// A table is a list of dimension sizes and one flat array of cells in
// row-major order (the last dimension varies fastest).  A coordinate equal
// to the size of its dimension (the missing code) means "any value":
// reading a cell with such coordinates gives the sum over those dimensions,
// added in the order a projection onto the present dimensions adds them
// (first summed cell, then each following one in row-major order of the
// summed dimensions), so float, double and Prob sums come out bit for bit
// the same however they are asked for.
//
// A table of exactly one cell is refused (ZeroValue); a dimension of size 0
// gives a table of no cells.  A table whose number of cells an int cannot
// count, or that would not fit in the memory the process may still take,
// ends the process with a message naming its dimensions before anything is
// allocated.
#ifndef ONDREL_PROBABILITY_TABLE_H
#define ONDREL_PROBABILITY_TABLE_H

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "foundation/variant.h"
#include "probability/quotient.h"

namespace Ondrel {

namespace detail {

// The number of cells of a table over the given sizes: their product, or -1
// when it lies outside 0 .. 2147483647 (an overflow or a negative size).
long long tableCellCount(const int* sizes, std::size_t dimensions);
inline long long tableCellCount(const std::vector<int>& sizes) {
  return tableCellCount(sizes.data(), sizes.size());
}

// Ends the process when a table over the given sizes (place names the
// operation) cannot be counted by an int: "Error in <place>, a table with
// dimensions (<sizes>) cannot be held: its number of cells is negative or
// larger than 2147483647".
[[noreturn]] void tableTooLarge(const char* place, const std::vector<int>& sizes);

// The bytes this process may still take now: the least of what its
// address-space limit leaves beside the space it maps, what its control
// group's memory limit leaves beside what the group holds (page cache that
// can be dropped not counted), and the memory the system has available.
// -1 when none of them can be read.
long double memoryHeadroom();

// Ends the process when a table over the given sizes, whose `cells` cells
// need `bytes` bytes in all, would not fit in memoryHeadroom(): "Error in
// <place>, a table with dimensions (<sizes>) cannot be held: its <cells>
// cells need <bytes> bytes, more than this process may use".  Tables under
// a few megabytes are not checked (the limits are read from files); their
// allocation failures end the process with the memory message.
void checkTableMemory(const char* place, const std::vector<int>& sizes, long long cells,
                      long double bytes);

// The tables a model makes and frees, in the order it does, sized before
// any of them is made: the most bytes they hold at once, and which tables
// they are then.  Sizes that an int cannot count are kept as given.
//
// A table counts its cells and the bookkeeping of the table object around
// them (its lists of sizes and variables); an array counts its cells only.
// Other memory the model holds beside its tables (its graphs, the nodes of
// its lists, the work of its queries) is held as a block of bytes.
class TablePlan {
 public:
  // A table object over the sizes, of cellBytes bytes a cell, made now; its
  // number in the plan, for free().
  int make(const int* sizes, std::size_t dimensions, std::size_t cellBytes);
  int make(const std::vector<int>& sizes, std::size_t cellBytes) {
    return make(sizes.data(), sizes.size(), cellBytes);
  }
  // A plain array of cellBytes bytes for every cell of a table over the
  // sizes, made now.
  int makeArray(const int* sizes, std::size_t dimensions, std::size_t cellBytes);
  int makeArray(const std::vector<int>& sizes, std::size_t cellBytes) {
    return makeArray(sizes.data(), sizes.size(), cellBytes);
  }
  // Other memory, `bytes` bytes, taken now.  A block with a name is named
  // in the refusal when it is the largest thing held ("Error in <name>
  // cannot be held: ..."; the name begins with the place, as "TAN::f, the
  // graph of ..."); one without is never named.
  int hold(long double bytes, const std::string& name = std::string());
  // The table, array or block of that number is freed now.
  void free(int item);
  // Room for this many more tables of `dimensions` sizes in all, made and
  // freed.
  void reserve(std::size_t tables, std::size_t dimensions);
  // Memory the process holds now, outside the plan, is freed now: the
  // tables made afterwards may take its place.
  void release(long double bytes);

  // The most bytes the plan holds at once, less what it has released by
  // then.
  long double peakBytes() const { return peak_; }
  // The bytes held now.
  long double heldBytes() const { return held_; }

  // The bytes a table object over that many dimensions takes beside its
  // cells.
  static long double tableObjectBytes(std::size_t dimensions);
  // The bytes the allocator takes for a block of `bytes` bytes.
  static long double allocationBytes(long double bytes);

 private:
  friend void checkTablePlan(const char* place, const TablePlan& plan);

  struct Table {
    std::size_t first = 0;  // its sizes in sizes_
    std::size_t dimensions = 0;
    long long cells = 0;    // -1 when an int cannot count them
    long double bytes = 0;  // its cells, as the refusal names them
    long double held = 0;   // what it takes in all
    int name = -1;          // a block's name in names_; -1 for none
    bool block = false;
  };
  struct Step {
    int table = -1;         // the item made or freed; -1 for a release
    bool made = false;
    long double released = 0;
  };
  int add(Table t);
  // Cells over the sizes, with `around` bytes of bookkeeping.
  int cells(const int* sizes, std::size_t dimensions, std::size_t cellBytes, long double around);

  std::vector<int> sizes_;
  std::vector<Table> tables_;
  std::vector<Step> steps_;
  std::vector<std::string> names_;
  long double held_ = 0;
  long double peak_ = 0;
  std::size_t peakSteps_ = 0;  // the steps that lead to the peak
};

// Ends the process when the tables of the plan cannot be held.  A table
// whose number of cells an int cannot count (the first one made) ends it
// with the message of tableTooLarge.  The plan needs the most bytes it holds
// at once, and beside them a megabyte and a 256th of them for what the
// allocator and the run take of their own.  When that would not fit in
// memoryHeadroom(), the largest table held at the peak (the
// first made among equals) is named as checkTableMemory names a table:
// "Error in <place>, a table with dimensions (<sizes>) cannot be held: its
// <cells> cells need <bytes> bytes, more than this process may use"; when
// that table alone would fit, the message goes on " with the <n> other
// table(s) held at the same time (<total> bytes in all)": the tables held
// then, and the bytes the plan needs.  A named block larger than
// every table held then is named in its place: "Error in <name> cannot be
// held: it needs <bytes> bytes, more than this process may use", going on
// " with what is held beside it (<total> bytes in all)" when it alone would
// fit.  A plan that never holds a few megabytes is not checked, however
// many tables it makes.
void checkTablePlan(const char* place, const TablePlan& plan);

// Called by checkTablePlan with the bytes the plan needs when it passes,
// when set: the benchmarks and tests that set a plan beside the memory
// really taken use it.  Null by default.
using TablePlanObserver = void (*)(long double peakBytes);
void setTablePlanObserver(TablePlanObserver observer);

// Writes the getPos out-of-range message for a table over `dimensions`
// (written as a list), with `size` cells, asked for position `index` by the
// coordinates coords[0 .. dimensions.size() - 1], and ends the process.
[[noreturn]] void tableOutOfRange(list<int>& dimensions, long long size,
                                  long long index, const int* coords);

}  // namespace detail

template <class T>
class MultidimensionalTable {
 public:
  // The empty table: no dimension, no cell, total 0 (0/0 for Prob).
  MultidimensionalTable() { set(); }
  // set(dimensionList).
  explicit MultidimensionalTable(intList* dimensionList) {
    set();
    set(dimensionList);
  }
  // A copy of the source's dimensions, cells and total; an empty table when
  // the source has no dimension list.
  MultidimensionalTable(const MultidimensionalTable& source);
  MultidimensionalTable& operator=(const MultidimensionalTable&) = delete;
  virtual ~MultidimensionalTable() { empty(); }

  // Frees everything and makes this the empty table.
  void set();
  // A table over a copy of the dimension list; the cells are 0 (0/0 for
  // Prob).  A null list throws NullValue("MultidimensionalTable::set(intList*):
  // NULL value"), an empty one NullValue("MultidimensionalTable::set(intList*):
  // 0 dimensions"), a list giving one cell ZeroValue (setSize).
  void set(intList* dimensionList);
  // size = product of the dimension sizes; exactly 1 throws
  // ZeroValue("MultidimensionalTable::setSize").
  void setSize();
  // Frees the cells and the dimension list.
  void empty();
  // Every cell becomes 0 (0/0 for Prob).
  void initialize();

  int getSize() const { return size; }
  int getDimension() const { return dimension; }
  // The table's own dimension list (null for the empty table).
  intList* getDimensionList() const { return dimensionList.get(); }
  // The sizes of the dimensions, in dimension order.
  const std::vector<int>& getDimensionSizes() const { return sizes; }
  // The product of the sizes of the dimensions after k.
  int getSubtableSize(int k) const;
  // The coordinates of the cell at index.
  std::vector<int> getPositions(int index) const;
  // The index of the coordinates coords[0 .. dimension - 1]; an index
  // outside the table ends the process with the OutOfRange message.
  int getPos(const int* coords) const;
  // The coordinate of dimension k of the cell at index.
  int getIndexPositionOfIndexVar(int index, int k) const;

  // The cell at index.  (The non-const twin keeps getValue(0) from being
  // taken for a null coordinate array.)
  T getValue(int index) const {
    checkIndex(index, "MultidimensionalTable::getValue");
    return cells[static_cast<std::size_t>(index)];
  }
  T getValue(int index) {
    return static_cast<const MultidimensionalTable&>(*this).getValue(index);
  }
  // The value at the coordinates: the cell, or the sum over the dimensions
  // whose coordinate is missing.  Every coordinate missing throws
  // MissingValue("MultidimensionalTable::getValue"); a sum over a part of
  // one cell (present or summed) throws ZeroValue.  A sum first refreshes
  // the stored total when a cell has changed since it was last computed.
  // For Prob every sum of the projection onto the present dimensions is
  // formed, so a sum above one anywhere in it throws NonProb.  Brisel and
  // the early build write "HERE\n" before they take a sum.
  T getValue(const int* coords);
  void setValue(int index, T value) {
    checkIndex(index, "MultidimensionalTable::setValue");
    cells[static_cast<std::size_t>(index)] = value;
    cellsChanged();
  }
  void setValue(const int* coords, T value) { setValue(getPos(coords), value); }
  // cell = cell + value.
  virtual void addValue(int index, T value);
  // addValue(getPos(coords), value).
  virtual void addValue(const int* coords, T value) { addValue(getPos(coords), value); }

  // totalCounts = cell 0 + cell 1 + ...; nothing for a table of no cells.
  void setTotalCounts();
  T getTotalCounts() const { return totalCounts; }

  // Divides every cell by their sum (nothing for Prob tables).
  virtual void normalize();

  // A new table over the dimensions at the given ascending positions, each
  // cell the sum over the other dimensions; the caller frees it.
  MultidimensionalTable* project(intList* positions);

  // Adds the other table cell by cell; tables of different sizes throw
  // BadSize("MultidimensionalTable<T>operator+", this size, other size).
  void add(const MultidimensionalTable& other);

  // Sets to 0 every cell that contradicts the evidence (one value per
  // dimension; a value equal to its dimension size is no evidence).  A null
  // list writes "Error in MultidimensionalTable::removeInconsistenciesWithEvidence,
  // NULL pattern" and ends the process.
  void removeInconsistenciesWithEvidence(intList* evidence);

  // "\nFreq (var Pos 0= c0, var Pos 1= c1, ) = <value>" for every cell in
  // index order.
  virtual std::string print();

  // The cells, in index order.
  const T* getCells() const { return cells.data(); }

 private:
  void checkIndex(long long index, const char* place) const {
    if (index < 0 || index >= size) OutOfBounds(static_cast<int>(index), size).PrintMessage(place);
  }
  // Index of the coordinates, or -1 when it lies outside 0 .. limit - 1.
  static long long indexOf(const int* coords, const long long* strides, int n,
                           long long limit);
  // The sum over the dimensions `summed` of the cells at offset base plus
  // their summed coordinates, added in row-major order of those dimensions.
  T sumOver(long long base, const std::vector<int>& summed, long long count) const;
  void allocate();

 protected:
  // Takes the dimensions, cells and total of source as they are (what the
  // copy constructor would copy); source is left the empty table.
  void takeOver(MultidimensionalTable& source) {
    empty();
    size = source.size;
    cells.swap(source.cells);
    dimension = source.dimension;
    totalCounts = source.totalCounts;
    dimensionList = std::move(source.dimensionList);
    sizes.swap(source.sizes);
    strides.swap(source.strides);
    totalCurrent = source.totalCurrent;
    projections_.clear();
    source.set();
  }

 private:
  int size = 0;
  std::vector<T> cells;
  int dimension = 0;
  T totalCounts{};
  std::unique_ptr<intList> dimensionList;
  std::vector<int> sizes;            // dimensionList as a vector
  std::vector<long long> strides;    // subtable size of each dimension
  bool totalCurrent = false;         // no cell changed since setTotalCounts
  // The projections that reads with missing coordinates of Prob tables
  // formed, by their present dimensions; dropped when a cell changes.
  std::vector<std::pair<std::vector<int>, std::unique_ptr<MultidimensionalTable>>> projections_;

  void cellsChanged() {
    totalCurrent = false;
    projections_.clear();
  }
};

// A table of rows by columns.
template <class T>
class BidimensionalTable : public MultidimensionalTable<T> {
 public:
  // A table of rows by columns whose cells are 0.
  BidimensionalTable(int rows, int columns) { set(rows, columns); }
  BidimensionalTable(const BidimensionalTable& source) = default;

  void set(int rows, int columns);
  // A null list writes "Error in BidimensionalTable::set(intList
  // *dimensionList), dimensionList is NULL", a list of another length than
  // two "Error in BidimensionalTable::set(intList*), <length> dimensions";
  // both end the process.
  void set(intList* dimensionList);

  int getRows() const { return this->getDimensionSizes()[0]; }
  int getColumns() const { return this->getDimensionSizes()[1]; }

  int getPos(int row, int column) const {
    int coords[2] = {row, column};
    return MultidimensionalTable<T>::getPos(coords);
  }
  // A row equal to the number of rows, or a column equal to the number of
  // columns, reads the sum over that dimension.
  T getValue(int row, int column) {
    int coords[2] = {row, column};
    return MultidimensionalTable<T>::getValue(coords);
  }
  void setValue(int row, int column, T value) {
    int coords[2] = {row, column};
    MultidimensionalTable<T>::setValue(coords, value);
  }
  using MultidimensionalTable<T>::getValue;
  using MultidimensionalTable<T>::setValue;
  using MultidimensionalTable<T>::getPos;
};

// The bordered form: a header line of column numbers, a rule of 21
// underscores per column, one line per row, and an empty line at the end.
template <class T>
std::ostream& operator<<(std::ostream& out, BidimensionalTable<T>& table);

// One value per unordered pair of distinct indices of a square table.
template <class T>
class DiagonalTable {
 public:
  // columns 0 means columns = rows; the cells are 0.
  DiagonalTable(int rows, int columns);
  DiagonalTable(const DiagonalTable&) = default;
  DiagonalTable& operator=(const DiagonalTable&) = default;

  // Every cell gets the value.
  void initialize(T value);
  // The index of the first cell of row r: r * columns - r(r+1)/2.
  int getFirstPosInSameRow(int r) const;
  // The index of the pair (i, j), the same as that of (j, i).  Indices
  // outside the table, or a pair of equal indices, end the process.
  int getPos(int i, int j) const;
  T getValue(int i, int j) const { return cells[static_cast<std::size_t>(getPos(i, j))]; }
  void setValue(int i, int j, T value) { cells[static_cast<std::size_t>(getPos(i, j))] = value; }

  int getRows() const { return rows; }
  int getColumns() const { return columns; }
  int getCount() const { return count; }

 private:
  int rows;
  int columns;
  std::vector<T> cells;
  int count;
};

// ===========================================================================
// MultidimensionalTable

template <class T>
MultidimensionalTable<T>::MultidimensionalTable(const MultidimensionalTable& source) {
  set();
  if (source.dimensionList == nullptr) return;
  set(source.dimensionList.get());
  totalCounts = source.totalCounts;
  for (int i = 0; i < size; i++) setValue(i, source.getValue(i));
  totalCurrent = source.totalCurrent;
}

template <class T>
void MultidimensionalTable<T>::set() {
  empty();
  size = 0;
  dimension = 0;
  totalCounts = T();
  cellsChanged();
}

template <class T>
void MultidimensionalTable<T>::set(intList* list) {
  if (list == nullptr) throw NullValue("MultidimensionalTable::set(intList*): NULL value");
  if (list->GetSize() == 0)
    throw NullValue("MultidimensionalTable::set(intList*): 0 dimensions");
  empty();
  dimensionList.reset(new intList(*list, nullptr, nullptr));
  dimension = dimensionList->GetSize();
  sizes.clear();
  for (auto* n = dimensionList->GetFirst(); n != nullptr; n = n->next) sizes.push_back(n->element);
  totalCounts = T();
  cellsChanged();
  setSize();
  allocate();
}

template <class T>
void MultidimensionalTable<T>::setSize() {
  long long n = detail::tableCellCount(sizes);
  if (n == 1) throw ZeroValue("MultidimensionalTable::setSize");
  if (n < 0) detail::tableTooLarge("MultidimensionalTable::setSize", sizes);
  size = static_cast<int>(n);
  strides.assign(sizes.size(), 1);
  for (int k = dimension - 2; k >= 0; k--)
    strides[static_cast<std::size_t>(k)] =
        strides[static_cast<std::size_t>(k + 1)] * sizes[static_cast<std::size_t>(k + 1)];
}

template <class T>
void MultidimensionalTable<T>::allocate() {
  detail::checkTableMemory("MultidimensionalTable::setSize", sizes, size,
                           static_cast<long double>(size) * sizeof(T));
  try {
    cells.assign(static_cast<std::size_t>(size), T());
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
}

template <class T>
void MultidimensionalTable<T>::empty() {
  std::vector<T>().swap(cells);
  dimensionList.reset();
  sizes.clear();
  strides.clear();
}

template <class T>
void MultidimensionalTable<T>::initialize() {
  for (T& c : cells) c = T();
  cellsChanged();
}

template <class T>
int MultidimensionalTable<T>::getSubtableSize(int k) const {
  long long p = 1;
  for (int j = (k + 1 > 0 ? k + 1 : 0); j < dimension; j++) p *= sizes[static_cast<std::size_t>(j)];
  return static_cast<int>(p);
}

template <class T>
std::vector<int> MultidimensionalTable<T>::getPositions(int index) const {
  checkIndex(index, "MultidimensionalTable::getPositions");
  std::vector<int> coords(static_cast<std::size_t>(dimension));
  long long rest = index;
  for (int k = 0; k < dimension; k++) {
    long long c = rest / strides[static_cast<std::size_t>(k)];
    coords[static_cast<std::size_t>(k)] = static_cast<int>(c);
    rest -= c * strides[static_cast<std::size_t>(k)];
  }
  return coords;
}

template <class T>
long long MultidimensionalTable<T>::indexOf(const int* coords, const long long* strideOf,
                                            int n, long long limit) {
  long long index = 0;
  for (int k = 0; k < n; k++) {
    long long term;
    if (__builtin_mul_overflow(static_cast<long long>(coords[k]), strideOf[k], &term) ||
        __builtin_add_overflow(index, term, &index))
      return -1;
  }
  return (index >= 0 && index < limit) ? index : -1;
}

template <class T>
int MultidimensionalTable<T>::getPos(const int* coords) const {
  long long index = indexOf(coords, strides.data(), dimension, size);
  if (index < 0) {
    // Recompute the index as written for the message (saturated when it
    // overflows even 64 bits).
    long long shown = 0;
    for (int k = 0; k < dimension; k++) {
      long long term;
      if (__builtin_mul_overflow(static_cast<long long>(coords[k]),
                                 strides[static_cast<std::size_t>(k)], &term) ||
          __builtin_add_overflow(shown, term, &shown)) {
        shown = coords[k] < 0 ? -9223372036854775807LL - 1 : 9223372036854775807LL;
        break;
      }
    }
    detail::tableOutOfRange(*dimensionList, size, shown, coords);
  }
  return static_cast<int>(index);
}

template <class T>
int MultidimensionalTable<T>::getIndexPositionOfIndexVar(int index, int k) const {
  if (k < 0 || k >= dimension)
    OutOfBounds(k, dimension).PrintMessage("MultidimensionalTable::getIndexPositionOfIndexVar");
  return getPositions(index)[static_cast<std::size_t>(k)];
}

template <class T>
T MultidimensionalTable<T>::sumOver(long long base, const std::vector<int>& summed,
                                    long long count) const {
  if (count == 0) return T();
  const std::size_t m = summed.size();
  std::vector<int> at(m, 0);
  long long offset = base;
  T total = cells[static_cast<std::size_t>(offset)];
  for (long long e = 1; e < count; e++) {
    // Next coordinates of the summed dimensions, the last one fastest.
    for (std::size_t j = m; j-- > 0;) {
      const std::size_t d = static_cast<std::size_t>(summed[j]);
      offset += strides[d];
      if (++at[j] < sizes[d]) break;
      offset -= strides[d] * sizes[d];
      at[j] = 0;
    }
    total = total + cells[static_cast<std::size_t>(offset)];
  }
  return total;
}

template <class T>
T MultidimensionalTable<T>::getValue(const int* coords) {
  int missing = 0;
  for (int k = 0; k < dimension; k++)
    if (coords[k] == sizes[static_cast<std::size_t>(k)]) missing++;
  if (missing == 0) return cells[static_cast<std::size_t>(getPos(coords))];
  if (missing == dimension) throw MissingValue("MultidimensionalTable::getValue");
  if (partialMissingReadsSayHere()) std::cout << "HERE\n";

  if (!totalCurrent) setTotalCounts();
  if constexpr (std::is_same_v<T, Prob>) {
    // A Prob sum can fail (above one) or be absorbed by a 0/0 cell, so the
    // read forms every sum of the projection onto the present dimensions,
    // in index order, before it reads the one asked for: a failing sum of
    // another cell fails the read as well.
    // The projection is formed once and kept until a cell changes.
    std::vector<int> presentDims;
    std::vector<int> presentCoords;
    for (int k = 0; k < dimension; k++)
      if (coords[k] != sizes[static_cast<std::size_t>(k)]) {
        presentDims.push_back(k);
        presentCoords.push_back(coords[k]);
      }
    MultidimensionalTable* projected = nullptr;
    for (auto& kept : projections_)
      if (kept.first == presentDims) projected = kept.second.get();
    if (projected == nullptr) {
      intList present(',');
      for (int k : presentDims) present.insertElement(k);
      projections_.emplace_back(presentDims, std::unique_ptr<MultidimensionalTable>(project(&present)));
      projected = projections_.back().second.get();
    }
    return projected->getValue(presentCoords.data());
  }
  // The sum over the missing dimensions, as the projection onto the present
  // ones gives it, without building that projection.
  std::vector<int> kept, summed, keptSizes, summedSizes, keptCoords;
  std::vector<long long> keptStrides;
  for (int k = 0; k < dimension; k++) {
    const int s = sizes[static_cast<std::size_t>(k)];
    if (coords[k] == s) {
      summed.push_back(k);
      summedSizes.push_back(s);
    } else {
      kept.push_back(k);
      keptSizes.push_back(s);
      keptCoords.push_back(coords[k]);
    }
  }
  const long long keptCount = detail::tableCellCount(keptSizes);
  if (keptCount == 1) throw ZeroValue("MultidimensionalTable::setSize");
  if (keptCount < 0) detail::tableTooLarge("MultidimensionalTable::setSize", keptSizes);
  const long long summedCount = detail::tableCellCount(summedSizes);
  if (summedCount == 1) throw ZeroValue("MultidimensionalTable::setSize");
  if (summedCount < 0) detail::tableTooLarge("MultidimensionalTable::setSize", summedSizes);

  // The index in the projected table, then its coordinates there (a
  // coordinate past its dimension reaches another cell, as in any table).
  const int nk = static_cast<int>(kept.size());
  keptStrides.assign(kept.size(), 1);
  for (int j = nk - 2; j >= 0; j--)
    keptStrides[static_cast<std::size_t>(j)] =
        keptStrides[static_cast<std::size_t>(j + 1)] * keptSizes[static_cast<std::size_t>(j + 1)];
  long long index = indexOf(keptCoords.data(), keptStrides.data(), nk, keptCount);
  if (index < 0) {
    intList projected(',');
    for (int s : keptSizes) projected.insertElement(s);
    long long shown = 0;
    for (int j = 0; j < nk; j++)
      shown += static_cast<long long>(keptCoords[static_cast<std::size_t>(j)]) *
               keptStrides[static_cast<std::size_t>(j)];
    detail::tableOutOfRange(projected, keptCount, shown, keptCoords.data());
  }
  long long base = 0;
  for (int j = 0; j < nk; j++) {
    const long long c = index / keptStrides[static_cast<std::size_t>(j)];
    index -= c * keptStrides[static_cast<std::size_t>(j)];
    base += c * strides[static_cast<std::size_t>(kept[static_cast<std::size_t>(j)])];
  }
  return sumOver(base, summed, summedCount);
}

template <class T>
void MultidimensionalTable<T>::addValue(int index, T value) {
  checkIndex(index, "MultidimensionalTable::addValue");
  T& c = cells[static_cast<std::size_t>(index)];
  c = c + value;
  cellsChanged();
}

template <class T>
void MultidimensionalTable<T>::setTotalCounts() {
  if (size == 0) {
    totalCurrent = true;
    return;
  }
  T total = cells[0];
  for (int i = 1; i < size; i++) total = total + cells[static_cast<std::size_t>(i)];
  totalCounts = total;
  totalCurrent = true;
}

template <class T>
void MultidimensionalTable<T>::normalize() {
  if constexpr (!std::is_same_v<T, Prob>) {
    Ondrel::normalize<T>(cells.data(), size);
    cellsChanged();
  }
}

template <class T>
MultidimensionalTable<T>* MultidimensionalTable<T>::project(intList* positions) {
  if (positions == nullptr) {
    std::cout << "Error in MultidimensionalTable::project, NULL position list";
    end();
  }
  std::vector<char> isKept(static_cast<std::size_t>(dimension), 0);
  std::vector<int> kept, summed;
  {
    int previous = -1;
    bool ordered = true;
    for (auto* n = positions->GetFirst(); n != nullptr; n = n->next) {
      const int p = n->element;
      if (p <= previous || p >= dimension) ordered = false;
      previous = p;
      if (ordered) {
        isKept[static_cast<std::size_t>(p)] = 1;
        kept.push_back(p);
      }
    }
    if (!ordered) {
      std::cout << "Error in MultidimensionalTable::project, the positions (" << *positions
                << ") are not distinct positions of the " << dimension
                << " dimensions in ascending order";
      end();
    }
  }
  if (!totalCurrent) setTotalCounts();
  intList keptList(','), summedList(',');
  std::vector<int> summedSizes;
  for (int k = 0; k < dimension; k++) {
    const int s = sizes[static_cast<std::size_t>(k)];
    if (isKept[static_cast<std::size_t>(k)]) {
      keptList.insertElement(s);
    } else {
      summed.push_back(k);
      summedList.insertElement(s);
      summedSizes.push_back(s);
    }
  }
  std::unique_ptr<MultidimensionalTable> result(new MultidimensionalTable(&keptList));
  // The sums run over a table of the summed dimensions, refused like any
  // other table when it has no dimension or one cell.
  if (summedList.GetSize() == 0)
    throw NullValue("MultidimensionalTable::set(intList*): 0 dimensions");
  const long long summedCount = detail::tableCellCount(summedSizes);
  if (summedCount == 1) throw ZeroValue("MultidimensionalTable::setSize");
  if (summedCount < 0) detail::tableTooLarge("MultidimensionalTable::setSize", summedSizes);

  const int nk = static_cast<int>(kept.size());
  std::vector<int> at(kept.size(), 0);
  long long base = 0;
  for (int r = 0; r < result->size; r++) {
    result->cells[static_cast<std::size_t>(r)] = sumOver(base, summed, summedCount);
    for (int j = nk; j-- > 0;) {
      const std::size_t d = static_cast<std::size_t>(kept[static_cast<std::size_t>(j)]);
      base += strides[d];
      if (++at[static_cast<std::size_t>(j)] < sizes[d]) break;
      base -= strides[d] * sizes[d];
      at[static_cast<std::size_t>(j)] = 0;
    }
  }
  return result.release();
}

template <class T>
void MultidimensionalTable<T>::add(const MultidimensionalTable& other) {
  if (size != other.size) throw BadSize("MultidimensionalTable<T>operator+", size, other.size);
  for (int i = 0; i < size; i++)
    cells[static_cast<std::size_t>(i)] =
        cells[static_cast<std::size_t>(i)] + other.cells[static_cast<std::size_t>(i)];
  cellsChanged();
}

template <class T>
void MultidimensionalTable<T>::removeInconsistenciesWithEvidence(intList* evidence) {
  if (evidence == nullptr) {
    std::cout << "Error in MultidimensionalTable::removeInconsistenciesWithEvidence, NULL pattern";
    end();
  }
  std::vector<int> value(static_cast<std::size_t>(dimension));
  for (int k = 0; k < dimension; k++) value[static_cast<std::size_t>(k)] = evidence->GetElement(k);
  std::vector<int> at(static_cast<std::size_t>(dimension), 0);
  for (int i = 0; i < size; i++) {
    for (int k = 0; k < dimension; k++) {
      const std::size_t d = static_cast<std::size_t>(k);
      if (value[d] != sizes[d] && at[d] != value[d]) {
        cells[static_cast<std::size_t>(i)] = T();
        break;
      }
    }
    for (int k = dimension; k-- > 0;) {
      const std::size_t d = static_cast<std::size_t>(k);
      if (++at[d] < sizes[d]) break;
      at[d] = 0;
    }
  }
  cellsChanged();
}

template <class T>
std::string MultidimensionalTable<T>::print() {
  std::string text;
  char buffer[64];
  for (int i = 0; i < size; i++) {
    std::vector<int> coords = getPositions(i);
    text += "\nFreq (";
    for (int k = 0; k < dimension; k++) {
      std::snprintf(buffer, sizeof buffer, "Pos %d= %d, ", k, coords[static_cast<std::size_t>(k)]);
      text += "var ";
      text += buffer;
    }
    text += ") = ";
    text += tos<T>(getValue(coords.data()));
  }
  return text;
}

// ===========================================================================
// BidimensionalTable

template <class T>
void BidimensionalTable<T>::set(int rows, int columns) {
  intList dims(',');
  dims.insertElement(rows);
  dims.insertElement(columns);
  set(&dims);
}

template <class T>
void BidimensionalTable<T>::set(intList* dimensionList) {
  if (dimensionList == nullptr) {
    std::cout << "Error in BidimensionalTable::set(intList *dimensionList), dimensionList is NULL";
    end();
  }
  if (dimensionList->GetSize() != 2) {
    std::cout << "Error in BidimensionalTable::set(intList*), " << dimensionList->GetSize()
              << " dimensions";
    end();
  }
  MultidimensionalTable<T>::set(dimensionList);
}

template <class T>
std::ostream& operator<<(std::ostream& out, BidimensionalTable<T>& table) {
  const int rows = table.getRows();
  const int columns = table.getColumns();
  out << "\t\t|\t";
  for (int c = 0; c < columns; c++) out << c << "\t|\t";
  out << "\n";
  for (int c = 0; c < columns; c++) out << "_____________________";
  out << "\n";
  for (int r = 0; r < rows; r++) {
    out << "\t" << r << "\t|\t";
    for (int c = 0; c < columns; c++) out << table.getValue(r, c) << "\t|\t";
    out << "\n";
  }
  out << "\n";
  return out;
}

// ===========================================================================
// DiagonalTable

namespace detail {
// The number of cells of a rows-by-columns diagonal table, rows *
// (columns - 1) / 2; ends the process when an int cannot count them.
int diagonalCellCount(int rows, int columns);
}  // namespace detail

template <class T>
DiagonalTable<T>::DiagonalTable(int rows, int columns)
    : rows(rows), columns(columns == 0 ? rows : columns) {
  count = detail::diagonalCellCount(this->rows, this->columns);
  detail::checkTableMemory("DiagonalTable", {this->rows, this->columns}, count,
                           static_cast<long double>(count) * sizeof(T));
  try {
    cells.assign(static_cast<std::size_t>(count), T());
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
}

template <class T>
void DiagonalTable<T>::initialize(T value) {
  for (T& c : cells) c = value;
}

template <class T>
int DiagonalTable<T>::getFirstPosInSameRow(int r) const {
  if (r == 0) return 0;
  const long long x = r;
  return static_cast<int>(x * columns - x * (x + 1) / 2);
}

template <class T>
int DiagonalTable<T>::getPos(int i, int j) const {
  if (i < 0 || i >= rows) OutOfBounds(i, rows).PrintMessage("DiagonalTable::getPos");
  if (j < 0 || j >= rows) OutOfBounds(j, rows).PrintMessage("DiagonalTable::getPos");
  if (i == j) {
    std::cout << "Error in DiagonalTable::getPos, (" << i << ", " << j
              << ") is not a pair of different positions";
    end();
  }
  const int r = i < j ? i : j;
  const int s = i < j ? j : i;
  const long long index = static_cast<long long>(getFirstPosInSameRow(r)) + (s - r - 1);
  if (index < 0 || index >= count)
    OutOfBounds(static_cast<int>(index), count).PrintMessage("DiagonalTable::getPos");
  return static_cast<int>(index);
}

extern template class MultidimensionalTable<Prob>;
extern template class MultidimensionalTable<double>;
extern template class MultidimensionalTable<float>;
extern template class MultidimensionalTable<int>;
extern template class BidimensionalTable<float>;
extern template class DiagonalTable<double>;

}  // namespace Ondrel

#endif
