// Compact column copies of a sample of value codes.
//
// The dependence measures count the joint values of a few columns over every
// row, and some callers ask for thousands of such counts over the same rows
// (the pair weights of a tree of attributes, the class-association filters).
// Reading a column out of the rows touches one value per row object; these
// copies hold every column contiguously, one byte per value, so that a count
// reads a few short arrays instead.
//
// A column is held when every row has it and every value in it lies in
// 0 .. 255; the counts of the other columns are made from the rows as before.
// The copies are made once, when first asked for, and made again when rows
// have been added, removed or replaced since.  A value changed inside a row
// that is already in the sample is not seen: whoever does that must call
// forget() on the sample's copies (Sample<int>::forgetColumnCodes).
//
// The copies can also be made straight from rows of stored reals through a
// schema, giving the codes the discrete view of those rows would hold
// (ListOfAttributes::getDiscretePositions), without making that view.
#ifndef ONDREL_DATA_COLUMN_CODES_H
#define ONDREL_DATA_COLUMN_CODES_H

#include <cstdint>
#include <memory>
#include <vector>

#include "data/row.h"
#include "foundation/list.h"

namespace Ondrel {

class ListOfAttributes;

class ColumnCodes {
 public:
  // The copies of the columns of the rows, in row order.
  explicit ColumnCodes(list<Row<int>*>& rows);
  // The copies of the value codes of rows of reals under the schema, in row
  // order; each row is coded (and checked) as getDiscretePositions does.
  ColumnCodes(list<Row<float>*>& rows, ListOfAttributes& schema);
  // Copies of columns given as codes: `codes` holds rows x width codes,
  // column after column.  A column is held when its codes lie in 0 .. 255,
  // as in the copies of rows of reals coded through a schema.
  ColumnCodes(int rows, int width, const std::vector<int>& codes);
  // The copies of some rows of copies whose every column is held: the rows
  // at the positions (ascending), in that order.  Every column of the result
  // is held, and each byte is the one the rows themselves would give.
  ColumnCodes(const ColumnCodes& whole, const std::vector<int>& positions);
  // A view of some columns of other copies, every row: column c of the view
  // is column columns[c] of `whole`, read in place (nothing is copied).  The
  // copies viewed must outlive the view.
  struct ColumnsOf {};
  ColumnCodes(const ColumnCodes& whole, const std::vector<int>& columns, ColumnsOf);

  // The copies of rows of reals as the constructor above makes them, when
  // every attribute of the schema is categorical or ordinal, every row has
  // one value per attribute and every column is held; null otherwise (and
  // then nothing has been reported).  Copies of any part of these rows can
  // then be taken from them.
  static std::unique_ptr<ColumnCodes> ofPlainRows(list<Row<float>*>& rows,
                                                  ListOfAttributes& schema);

  int rows() const { return rows_; }
  // The number of columns that every row has.
  int width() const { return width_; }
  // Whether the column is held: every row has it and its values lie in
  // 0 .. 255.
  bool held(int column) const {
    return column >= 0 && column < width_ && held_[static_cast<std::size_t>(column)] != 0;
  }
  // Whether every column is held.
  bool allHeld() const;
  // The bytes these copies give back to the heap when they go: their own
  // block when it came from the heap (a large block is kept mapped for the
  // next copies), and their bookkeeping.
  std::size_t heapBytes() const;
  // The largest value of a held column.
  int largest(int column) const { return largest_[static_cast<std::size_t>(column)]; }
  // The values of a held column, one per row.
  const std::uint8_t* column(int c) const { return columnStart_[static_cast<std::size_t>(c)]; }

  // Bit masks of the codes, one per code of a held column of few values:
  // bit r % 64 of word r / 64 is set when row r has the code.  Counting
  // the rows that hold a pair of codes is then counting the bits of the
  // masks' intersection.  Made on demand, for copies that hold their own
  // bytes, when the processor counts bits in one instruction; a view of
  // columns reads the masks of the copies it views.
  void makeCodeMasks();
  bool hasCodeMasks(int column) const {
    return maskWords_ > 0 && maskStart_[static_cast<std::size_t>(column)] != nullptr;
  }
  int maskWords() const { return maskWords_; }
  // The mask of a code 0 .. largest(column) of a column that has masks.
  const std::uint64_t* codeMask(int column, int code) const {
    return maskStart_[static_cast<std::size_t>(column)] +
           static_cast<std::size_t>(code) * static_cast<std::size_t>(maskWords_);
  }
  // The number of rows whose bits are set in both masks of these copies.
  int countBoth(const std::uint64_t* a, const std::uint64_t* b) const;
  // Columns with at most this many codes get masks.
  static constexpr int kMaskedCodes = 16;

  // Scratch space for the counts made over these columns.
  mutable std::vector<std::uint32_t> cellOfRow;
  mutable std::vector<std::uint32_t> counts;

 private:
  int rows_ = 0;
  int width_ = 0;
  // A block of the bytes of the copies: from the heap, or mapped on its own
  // (`mapped` bytes) when large.
  struct Release {
    Release() : mapped(0) {}
    explicit Release(std::size_t bytes) : mapped(bytes) {}
    std::size_t mapped;
    void operator()(std::uint8_t* codes) const;
  };
  // A new block of the bytes of rows x width copies into codes_, and the
  // starts of its columns.
  void allocate(std::size_t bytes);
  void allocateBlock(std::size_t bytes);

  std::unique_ptr<std::uint8_t, Release> codes_;  // column-major, every byte written
  std::vector<const std::uint8_t*> columnStart_;  // in codes_, or in the copies viewed
  int maskWords_ = 0;                              // 0: no masks
  std::vector<std::uint64_t> masks_;
  std::vector<const std::uint64_t*> maskStart_;    // per column; null: none
  std::vector<std::uint8_t> held_;
  std::vector<int> largest_;
};

// The copies kept beside a list of rows, made again when the list's version
// moves.  Copying the holder copies nothing: a copy of a sample starts
// without column copies.
class ColumnCodesCache {
 public:
  ColumnCodesCache() = default;
  ColumnCodesCache(const ColumnCodesCache&) {}
  ColumnCodesCache& operator=(const ColumnCodesCache&) {
    forget();
    return *this;
  }

  // The copies of the columns of the rows, made now when there are none or
  // when the list has changed since they were made.
  const ColumnCodes& of(list<Row<int>*>& rows) {
    if (!codes_ || version_ != rows.GetVersion() || codes_->rows() != rows.GetSize()) {
      codes_.reset();
      codes_ = std::make_unique<ColumnCodes>(rows);
      version_ = rows.GetVersion();
    }
    return *codes_;
  }
  void forget() { codes_.reset(); }
  // The copies when they have been made and the rows have not changed
  // since; null otherwise (nothing is made here).
  const ColumnCodes* ifCurrent(list<Row<int>*>& rows) const {
    if (!codes_ || version_ != rows.GetVersion() || codes_->rows() != rows.GetSize()) return nullptr;
    return codes_.get();
  }

 private:
  std::unique_ptr<ColumnCodes> codes_;
  unsigned long version_ = 0;
};

}  // namespace Ondrel

#endif
