#include "probability/table.h"

#include <unistd.h>

#include <climits>
#include <iostream>

namespace Ondrel {

namespace detail {

long long tableCellCount(const std::vector<int>& sizes) {
  long long n = 1;
  for (int s : sizes) {
    if (s < 0 || __builtin_mul_overflow(n, static_cast<long long>(s), &n) || n > INT_MAX)
      return -1;
  }
  return n;
}

void tableTooLarge(const char* place, const std::vector<int>& sizes) {
  std::cout << "Error in " << place << ", a table with dimensions (";
  for (std::size_t k = 0; k < sizes.size(); k++) std::cout << (k > 0 ? "," : "") << sizes[k];
  std::cout << ") cannot be held: its number of cells is negative or larger than " << INT_MAX;
  end();
}

void checkTableMemory(long long cells, std::size_t cellBytes) {
  // The machine's memory is asked for once: the query is a system call, and
  // models with thousands of tables check every one.
  static const long pages = sysconf(_SC_PHYS_PAGES);
  static const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return;
  const long double available = static_cast<long double>(pages) * pageSize;
  if (static_cast<long double>(cells) * cellBytes > available) outOfMemory();
}

void tableOutOfRange(list<int>& dimensions, long long size, long long index, const int* coords) {
  std::cout << "OutOfRange error in MultidimensionalTable::getPos, with (" << dimensions
            << ") dimensions, size is " << size << " and it is trying to access at pos "
            << index;
  int k = 0;
  for (auto* n = dimensions.GetFirst(); n != nullptr; n = n->next, k++)
    std::cout << "\nval at pos" << k << " is: " << coords[k];
  end();
}

int diagonalCellCount(int rows, int columns) {
  const long long n = static_cast<long long>(rows) * (static_cast<long long>(columns) - 1) / 2;
  if (rows < 0 || columns < 0 || n < 0 || n > INT_MAX) {
    std::cout << "Error in DiagonalTable, a table of " << rows << " rows and " << columns
              << " columns cannot be held: its number of cells is negative or larger than "
              << INT_MAX;
    end();
  }
  return static_cast<int>(n);
}

}  // namespace detail

template class MultidimensionalTable<Prob>;
template class MultidimensionalTable<double>;
template class MultidimensionalTable<float>;
template class MultidimensionalTable<int>;
template class BidimensionalTable<float>;
template class DiagonalTable<double>;

}  // namespace Ondrel
