#include "data/column_codes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "data/schema.h"

namespace Ondrel {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {

constexpr std::size_t kHuge = std::size_t{1} << 21;

// The last large block given back, kept for the next copies of about its
// size: the folds of an evaluation make one after the other.
struct Spare {
  std::mutex lock;
  std::uint8_t* block = nullptr;
  std::size_t bytes = 0;
};

Spare& spare() {
  static Spare* kept = new Spare();  // never freed: blocks may be given back at exit
  return *kept;
}

}  // namespace
#endif

// Wide samples make copies of tens of megabytes, one per fold of an
// evaluation: in pages of 4 KB each of them costs thousands of page faults,
// more than the copying itself.  On Linux a large block is mapped on its
// own, aligned to 2 MB and asked to be backed by huge pages (the heap is
// left alone: huge pages there would be cleared whole for small blocks);
// the last one given back is used again by the next copies that fit it.
void ColumnCodes::allocate(std::size_t bytes) {
  allocateBlock(bytes);
  columnStart_.resize(static_cast<std::size_t>(width_));
  for (std::size_t c = 0; c < columnStart_.size(); c++)
    columnStart_[c] = codes_.get() + c * static_cast<std::size_t>(rows_);
}

void ColumnCodes::allocateBlock(std::size_t bytes) {
  codes_.reset();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= 2 * kHuge) {
    const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    {
      Spare& s = spare();
      std::lock_guard<std::mutex> hold(s.lock);
      if (s.block != nullptr && s.bytes >= rounded && s.bytes <= 2 * rounded) {
        codes_ = std::unique_ptr<std::uint8_t, Release>(s.block, Release(s.bytes));
        s.block = nullptr;
        s.bytes = 0;
        return;
      }
    }
    void* area = mmap(nullptr, rounded + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
    if (area != MAP_FAILED) {
      // The aligned stretch is kept, what lies before and after it unmapped.
      const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(area);
      const std::uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
      if (aligned > start) munmap(area, aligned - start);
      const std::size_t after = kHuge - (aligned - start);
      if (after > 0) munmap(reinterpret_cast<void*>(aligned + rounded), after);
      madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
      codes_ = std::unique_ptr<std::uint8_t, Release>(reinterpret_cast<std::uint8_t*>(aligned),
                                                      Release(rounded));
      return;
    }
  }
#endif
  codes_ = std::unique_ptr<std::uint8_t, Release>(new std::uint8_t[bytes == 0 ? 1 : bytes], Release());
}

std::size_t ColumnCodes::heapBytes() const {
  std::size_t bytes = columnStart_.capacity() * sizeof(const std::uint8_t*) +
                      masks_.capacity() * sizeof(std::uint64_t) +
                      maskStart_.capacity() * sizeof(const std::uint64_t*) + held_.capacity() +
                      largest_.capacity() * sizeof(int) +
                      (cellOfRow.capacity() + counts.capacity()) * sizeof(std::uint32_t);
  if (codes_ != nullptr && codes_.get_deleter().mapped == 0)
    bytes += static_cast<std::size_t>(rows_) * static_cast<std::size_t>(width_);
  return bytes;
}

void ColumnCodes::Release::operator()(std::uint8_t* codes) const {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (mapped > 0) {
    Spare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.block == nullptr) {
      s.block = codes;
      s.bytes = mapped;
    } else {
      munmap(codes, mapped);
    }
    return;
  }
#endif
  delete[] codes;
}

ColumnCodes::ColumnCodes(list<Row<int>*>& rows) {
  std::vector<const int*> values;
  values.reserve(static_cast<std::size_t>(rows.GetSize()));
  int width = INT_MAX;
  for (auto* n = rows.GetFirst(); n != nullptr; n = n->next) {
    values.push_back(n->element->data());
    width = std::min(width, n->element->GetSize());
  }
  rows_ = static_cast<int>(values.size());
  width_ = rows_ == 0 ? 0 : width;
  const std::size_t r = static_cast<std::size_t>(rows_);
  const std::size_t w = static_cast<std::size_t>(width_);
  allocate(r * w);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  // Blocks of rows, so that the bytes written to each column stay together.
  constexpr std::size_t kBlock = 256;
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t to = std::min(r, from + kBlock);
    for (std::size_t c = 0; c < w; c++) {
      std::uint8_t* out = codes_.get() + c * r;
      int largest = largest_[c];
      bool fits = held_[c] != 0;
      for (std::size_t i = from; i < to; i++) {
        const int v = values[i][c];
        if (v < 0 || v > 255) fits = false;
        largest = std::max(largest, v);
        out[i] = static_cast<std::uint8_t>(v);
      }
      largest_[c] = largest;
      held_[c] = fits ? 1 : 0;
    }
  }
}

ColumnCodes::ColumnCodes(list<Row<float>*>& rows, ListOfAttributes& schema) {
  rows_ = rows.GetSize();
  width_ = rows_ == 0 ? 0 : schema.GetSize();
  const std::size_t r = static_cast<std::size_t>(rows_);
  const std::size_t w = static_cast<std::size_t>(width_);
  allocate(r * w);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  // When every attribute is categorical or ordinal, a code is the stored
  // real truncated.  Otherwise, and for a row of another length (to get its
  // message), the schema codes the row, and its codes are read instead.
  bool plain = true;
  for (int c = 0; c < width_; c++) {
    const distanceType kind = schema.getAttribute(c)->GetTipoDistancia();
    if (kind != categorical && kind != ordinal) plain = false;
  }
  // Blocks of rows: each column's piece of a block is written in one
  // stretch, reading one value of every row of the block, whose lines stay
  // in the cache from one column to the next.
  constexpr std::size_t kBlock = 64;
  const float* source[kBlock];
  std::vector<int> coded;
  std::vector<float> recoded;
  auto* n = rows.GetFirst();
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t length = std::min(r, from + kBlock) - from;
    for (std::size_t i = 0; i < length; i++, n = n->next) {
      const Row<float>& row = *n->element;
      if (plain && static_cast<std::size_t>(row.GetSize()) == w) {
        source[i] = row.data();
        continue;
      }
      if (recoded.empty()) {
        coded.resize(w);
        recoded.resize(kBlock * w);
      }
      schema.getDiscretePositions(&row, coded.data());
      // A code of 0 .. 255 reads back exactly; any other leaves its column
      // out, whatever its byte.
      float* out = recoded.data() + i * w;
      for (std::size_t c = 0; c < w; c++)
        out[c] = coded[c] < 0 ? -1.0f : coded[c] > 255 ? 256.0f : static_cast<float>(coded[c]);
      source[i] = out;
    }
    for (std::size_t c = 0; c < w; c++) {
      std::uint8_t* out = codes_.get() + c * r + from;
      bool fits = true;
      int largest = largest_[c];
      for (std::size_t i = 0; i < length; i++) {
        // A code of 0 .. 255 is the stored real truncated; a value outside
        // (a NaN too) leaves the column out.
        const float f = source[i][c];
        const bool inside = (f >= 0.0f) & (f < 256.0f);
        const int v = static_cast<int>(inside ? f : 0.0f);
        fits &= inside;
        largest = std::max(largest, v);
        out[i] = static_cast<std::uint8_t>(v);
      }
      largest_[c] = largest;
      if (!fits) held_[c] = 0;
    }
  }
}

ColumnCodes::ColumnCodes(int rows, int width, const std::vector<int>& codes) {
  rows_ = rows;
  width_ = rows_ == 0 ? 0 : width;
  const std::size_t r = static_cast<std::size_t>(rows_);
  const std::size_t w = static_cast<std::size_t>(width_);
  allocate(r * w);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  for (std::size_t c = 0; c < w; c++) {
    const int* in = codes.data() + c * r;
    std::uint8_t* out = codes_.get() + c * r;
    bool fits = true;
    int largest = 0;
    for (std::size_t i = 0; i < r; i++) {
      // A code outside 0 .. 255 leaves the column out, whatever its byte.
      const bool inside = in[i] >= 0 && in[i] <= 255;
      const int v = inside ? in[i] : 0;
      fits &= inside;
      largest = std::max(largest, v);
      out[i] = static_cast<std::uint8_t>(v);
    }
    largest_[c] = largest;
    held_[c] = fits ? 1 : 0;
  }
}

ColumnCodes::ColumnCodes(const ColumnCodes& whole, const std::vector<int>& positions) {
  rows_ = static_cast<int>(positions.size());
  width_ = rows_ == 0 ? 0 : whole.width_;
  const std::size_t r = static_cast<std::size_t>(rows_);
  const std::size_t w = static_cast<std::size_t>(width_);
  allocate(r * w);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  // Blocks of positions, read from the first cache level for every column.
  constexpr std::size_t kBlock = 2048;
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t to = std::min(r, from + kBlock);
    for (std::size_t c = 0; c < w; c++) {
      const std::uint8_t* in = whole.column(static_cast<int>(c));
      std::uint8_t* out = codes_.get() + c * r;
      int largest = largest_[c];
      for (std::size_t i = from; i < to; i++) {
        const std::uint8_t v = in[positions[i]];
        largest = std::max(largest, static_cast<int>(v));
        out[i] = v;
      }
      largest_[c] = largest;
    }
  }
}

ColumnCodes::ColumnCodes(const ColumnCodes& whole, const std::vector<int>& columns, ColumnsOf) {
  rows_ = whole.rows_;
  width_ = rows_ == 0 ? 0 : static_cast<int>(columns.size());
  for (int c = 0; c < width_; c++) {
    const int from = columns[static_cast<std::size_t>(c)];
    columnStart_.push_back(whole.column(from));
    if (whole.maskWords_ > 0) maskStart_.push_back(whole.maskStart_[static_cast<std::size_t>(from)]);
    held_.push_back(whole.held_[static_cast<std::size_t>(from)]);
    largest_.push_back(whole.largest_[static_cast<std::size_t>(from)]);
  }
  maskWords_ = whole.maskWords_;
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("popcnt"))) int countBothWords(const std::uint64_t* a,
                                                     const std::uint64_t* b, int words) {
  long long total = 0;
  for (int w = 0; w < words; w++) total += __builtin_popcountll(a[w] & b[w]);
  return static_cast<int>(total);
}
bool countsBitsAtOnce() { return __builtin_cpu_supports("popcnt"); }
#else
int countBothWords(const std::uint64_t* a, const std::uint64_t* b, int words) {
  long long total = 0;
  for (int w = 0; w < words; w++) total += __builtin_popcountll(a[w] & b[w]);
  return static_cast<int>(total);
}
bool countsBitsAtOnce() {
#if defined(__aarch64__)
  return true;
#else
  return false;
#endif
}
#endif

}  // namespace

int ColumnCodes::countBoth(const std::uint64_t* a, const std::uint64_t* b) const {
  return countBothWords(a, b, maskWords_);
}

void ColumnCodes::makeCodeMasks() {
  if (maskWords_ > 0 || codes_ == nullptr || rows_ == 0 || !countsBitsAtOnce()) return;
  const std::size_t words = (static_cast<std::size_t>(rows_) + 63) / 64;
  std::vector<std::size_t> start(static_cast<std::size_t>(width_), 0);
  std::size_t total = 0;
  for (int c = 0; c < width_; c++) {
    start[static_cast<std::size_t>(c)] = total;
    if (held(c) && largest(c) < kMaskedCodes)
      total += static_cast<std::size_t>(largest(c) + 1) * words;
  }
  masks_.assign(total, 0);
  maskStart_.assign(static_cast<std::size_t>(width_), nullptr);
  for (int c = 0; c < width_; c++) {
    if (!held(c) || largest(c) >= kMaskedCodes) continue;
    std::uint64_t* mask = masks_.data() + start[static_cast<std::size_t>(c)];
    maskStart_[static_cast<std::size_t>(c)] = mask;
    const std::uint8_t* in = column(c);
    for (int r = 0; r < rows_; r++)
      mask[static_cast<std::size_t>(in[r]) * words + static_cast<std::size_t>(r) / 64] |=
          std::uint64_t{1} << (r % 64);
  }
  maskWords_ = static_cast<int>(words);
}

std::unique_ptr<ColumnCodes> ColumnCodes::ofPlainRows(list<Row<float>*>& rows,
                                                      ListOfAttributes& schema) {
  const int width = schema.GetSize();
  for (int c = 0; c < width; c++) {
    const distanceType kind = schema.getAttribute(c)->GetTipoDistancia();
    if (kind != categorical && kind != ordinal) return nullptr;
  }
  for (auto* n = rows.GetFirst(); n != nullptr; n = n->next)
    if (n->element->GetSize() != width) return nullptr;
  auto codes = std::make_unique<ColumnCodes>(rows, schema);
  if (!codes->allHeld()) codes.reset();
  return codes;
}

bool ColumnCodes::allHeld() const {
  for (std::uint8_t h : held_)
    if (h == 0) return false;
  return true;
}

}  // namespace Ondrel
