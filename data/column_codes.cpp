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
  // Blocks of rows are coded into a row-major buffer, then each column's
  // piece of the block is written out in one stretch.
  constexpr std::size_t kBlock = 64;
  std::vector<int> coded(w);
  std::vector<std::uint8_t> block(kBlock * w);
  auto* n = rows.GetFirst();
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t to = std::min(r, from + kBlock);
    for (std::size_t i = from; i < to; i++, n = n->next) {
      schema.getDiscretePositions(n->element, coded.data());
      std::uint8_t* out = block.data() + (i - from) * w;
      for (std::size_t c = 0; c < w; c++) {
        const int v = coded[c];
        if (v < 0 || v > 255) held_[c] = 0;
        if (v > largest_[c]) largest_[c] = v;
        out[c] = static_cast<std::uint8_t>(v);
      }
    }
    const std::size_t length = to - from;
    for (std::size_t c = 0; c < w; c++) {
      std::uint8_t* out = codes_.get() + c * r + from;
      const std::uint8_t* in = block.data() + c;
      for (std::size_t i = 0; i < length; i++) out[i] = in[i * w];
    }
  }
}

bool ColumnCodes::allHeld() const {
  for (std::uint8_t h : held_)
    if (h == 0) return false;
  return true;
}

}  // namespace Ondrel
