#include "data/column_codes.h"

#include <algorithm>
#include <climits>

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
  codes_.assign(r * w, 0);
  held_.assign(w, 1);
  largest_.assign(w, 0);
  // Blocks of rows, so that the bytes written to each column stay together.
  constexpr std::size_t kBlock = 256;
  for (std::size_t from = 0; from < r; from += kBlock) {
    const std::size_t to = std::min(r, from + kBlock);
    for (std::size_t c = 0; c < w; c++) {
      std::uint8_t* out = codes_.data() + c * r;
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

}  // namespace Ondrel
