#include "data/column_codes.h"

#include <algorithm>
#include <climits>

#include "data/schema.h"

namespace Ondrel {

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
  codes_.reset(new std::uint8_t[r * w]);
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
  codes_.reset(new std::uint8_t[r * w]);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  // When every attribute is categorical or ordinal, a code is the stored
  // real truncated; otherwise (and for a row of another length, to get its
  // message) the schema codes the row.
  bool plain = true;
  for (int c = 0; c < width_; c++) {
    const distanceType kind = schema.getAttribute(c)->GetTipoDistancia();
    if (kind != categorical && kind != ordinal) plain = false;
  }
  // Blocks of rows are coded into a row-major buffer, then each column's
  // piece of the block is written out in one stretch.
  constexpr std::size_t kBlock = 64;
  std::vector<int> coded(w);
  std::vector<std::uint8_t> block(kBlock * w);
  std::vector<std::uint8_t> fits(w, 1);
  int* largest = largest_.data();
  std::uint8_t* fit = fits.data();
  auto* n = rows.GetFirst();
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t to = std::min(r, from + kBlock);
    for (std::size_t i = from; i < to; i++, n = n->next) {
      const Row<float>& row = *n->element;
      std::uint8_t* out = block.data() + (i - from) * w;
      if (plain && static_cast<std::size_t>(row.GetSize()) == w) {
        // A code of 0 .. 255 is the stored real truncated; what lies
        // outside (a NaN too) leaves the column out, whatever its byte.
        const float* values = row.data();
        for (std::size_t c = 0; c < w; c++) {
          const float f = values[c];
          const bool inside = (f >= 0.0f) & (f < 256.0f);
          const int v = static_cast<int>(inside ? f : 0.0f);
          fit[c] &= static_cast<std::uint8_t>(inside);
          largest[c] = std::max(largest[c], v);
          out[c] = static_cast<std::uint8_t>(v);
        }
        continue;
      }
      schema.getDiscretePositions(&row, coded.data());
      for (std::size_t c = 0; c < w; c++) {
        const int v = coded[c];
        fit[c] &= static_cast<std::uint8_t>(v >= 0 && v <= 255);
        largest[c] = std::max(largest[c], v);
        out[c] = static_cast<std::uint8_t>(v);
      }
    }
    // Neighbouring columns read the same few lines of the block.
    const std::size_t length = to - from;
    for (std::size_t c = 0; c < w; c++) {
      std::uint8_t* out = codes_.get() + c * r + from;
      const std::uint8_t* in = block.data() + c;
      for (std::size_t i = 0; i < length; i++) out[i] = in[i * w];
    }
  }
  held_ = std::move(fits);
}

bool ColumnCodes::allHeld() const {
  for (std::uint8_t h : held_)
    if (h == 0) return false;
  return true;
}

}  // namespace Ondrel
