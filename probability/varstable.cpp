#include "probability/varstable.h"

#include <cstdint>
#include <iostream>
#include <new>
#include <type_traits>

namespace Ondrel {

namespace detail {

namespace {

// How a column tells a missing value.
enum class MissingTest : unsigned char {
  code,       // the value equals the attribute's number of values
  never,      // continuous: a code is never the missing real
  attribute,  // anything else: the attribute decides
};

// The working arrays of a count.
struct CountScratch {
  std::vector<int> sizes, column, missingCode, value, missing, copies, pairCells;
  std::vector<MissingTest> test;
  std::vector<const Attribute*> attribute;
  std::vector<long long> stride;
  std::vector<const std::uint8_t*> data;
};

// The count of rows of column copies into a table (or into kCopies copies
// of it, `step` cells apart, row r into copy r % kCopies), with the first
// complete row that points outside the table.
struct CodeCount {
  static constexpr int kCopies = 4;
  const std::uint8_t* const* columnOf;
  const int* missingOf;
  const long long* strideOf;
  int n;
  int rows;
  long long size;
  int* into;
  long long step;

  // Width is n when given as 0.  Returns the number of complete rows.
  template <int Width>
  int run(std::vector<int>* outside) const {
    if constexpr (Width == 0) {
      return runOver(n, columnOf, missingOf, strideOf, outside);
    } else {
      // Held in locals, which the increments of the cells cannot change.
      const std::uint8_t* column[Width];
      int missing[Width];
      long long stride[Width];
      for (int k = 0; k < Width; k++) {
        column[k] = columnOf[k];
        missing[k] = missingOf[k];
        stride[k] = strideOf[k];
      }
      return runOver(std::integral_constant<int, Width>(), column, missing, stride, outside);
    }
  }

  template <class Width>
  int runOver(Width width, const std::uint8_t* const* column, const int* missing,
              const long long* stride, std::vector<int>* outside) const {
    const int count = rows;
    const long long cells = size;
    const long long apart = step;
    int* const cell = into;
    int total = 0;
    for (int r = 0; r < count; r++) {
      bool complete = true;
      long long index = 0;
      for (int k = 0; k < width; k++) {
        const int v = column[k][r];
        if (v == missing[k]) {
          complete = false;
          break;
        }
        index += static_cast<long long>(v) * stride[k];
      }
      if (!complete) continue;
      total++;
      if (index < 0 || index >= cells) {
        if (outside->empty())
          for (int k = 0; k < width; k++) outside->push_back(column[k][r]);
        continue;
      }
      cell[(r % kCopies) * apart + index]++;
    }
    return total;
  }
};

[[noreturn]] void noCompleteRows(intList* variables) {
  std::cout << "Error when building probability table for vars " << *variables
            << ". There are not any complete individual";
  end();
}

}  // namespace

namespace {

// The count over the column copies when they hold every listed column,
// else over the rows of the sample.
int countOver(Sample<int>* sample, const ColumnCodes* codes, intList* variables,
              intList* dimensions, ListOfAttributes* schema, std::vector<int>* counts) {
  if (variables == nullptr) {
    std::cout << "Error in list::processElementsByPositions";
    end();
  }
  if (schema == nullptr) NullValue().PrintMessage("VarsTable::VarsTable");
  // A network's tables are counted one after the other by the thousand:
  // the working arrays are kept from one count to the next.
  static CountScratch scratch;
  std::vector<int>& sizes = scratch.sizes;
  sizes.clear();
  for (auto* n = dimensions->GetFirst(); n != nullptr; n = n->next) sizes.push_back(n->element);
  const int n = static_cast<int>(sizes.size());
  checkVariableCount(variables, n);

  // Per column: its position in the rows and its missing test.
  std::vector<int>& column = scratch.column;
  std::vector<MissingTest>& test = scratch.test;
  std::vector<int>& missingCode = scratch.missingCode;
  std::vector<const Attribute*>& attribute = scratch.attribute;
  column.clear();
  test.clear();
  missingCode.clear();
  attribute.clear();
  int widest = 0;
  for (auto* v = variables->GetFirst(); v != nullptr; v = v->next) {
    const Attribute* a = schema->getAttribute(v->element);
    const int c = v->element < 0 ? 0 : v->element;
    if (c > widest) widest = c;
    column.push_back(c);
    attribute.push_back(a);
    switch (a->GetTipoDistancia()) {
      case categorical:
      case ordinal:
        test.push_back(MissingTest::code);
        missingCode.push_back(a->GetTotalModalidades());
        break;
      case continuous:
        test.push_back(MissingTest::never);
        missingCode.push_back(0);
        break;
      default:
        test.push_back(MissingTest::attribute);
        missingCode.push_back(0);
        break;
    }
  }

  std::vector<long long>& stride = scratch.stride;
  stride.assign(static_cast<std::size_t>(n), 1);
  for (int k = n - 1; k > 0; k--)
    stride[static_cast<std::size_t>(k - 1)] =
        stride[static_cast<std::size_t>(k)] * sizes[static_cast<std::size_t>(k)];
  const long long size = tableCellCount(sizes);
  if (size < 0) tableTooLarge("MultidimensionalTable::setSize", sizes);
  checkTableMemory("MultidimensionalTable::setSize", sizes, size,
                   static_cast<long double>(size) * sizeof(int));
  try {
    counts->assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
  int* cell = counts->data();

  // The first complete row whose values point outside the table; reported
  // after the pass, as the count of the rows only starts once every row has
  // been read.
  std::vector<int> outside;

  int total = 0;
  std::vector<int>& value = scratch.value;
  value.assign(static_cast<std::size_t>(n), 0);
  // When there are column copies of every listed column, the same count
  // reads them instead of the rows.
  if (codes != nullptr) {
    for (int k = 0; k < n && codes != nullptr; k++)
      if (!codes->held(column[static_cast<std::size_t>(k)]) ||
          test[static_cast<std::size_t>(k)] == MissingTest::attribute)
        codes = nullptr;
  }
  if (codes != nullptr) {
    // Codes lie in 0 .. 255: a column that is never missing gets the
    // missing code -1, which no code equals.
    std::vector<const std::uint8_t*>& data = scratch.data;
    std::vector<int>& missing = scratch.missing;
    data.clear();
    missing.clear();
    for (int k = 0; k < n; k++) {
      const std::size_t kk = static_cast<std::size_t>(k);
      data.push_back(codes->column(column[kk]));
      missing.push_back(test[kk] == MissingTest::code ? missingCode[kk] : -1);
    }
    const std::uint8_t* const* columnOf = data.data();
    const int* missingOf = missing.data();
    const long long* strideOf = stride.data();
    const int rows = codes->rows();
    // Successive rows often fall into the same cell of a small table: rows
    // are counted in turn into four copies of it, added up at the end, so
    // that an increment does not wait for the one before.
    constexpr int kCopies = CodeCount::kCopies;
    // Two columns whose codes never pass their missing code, whose complete
    // pairs all fall inside the table: every pair of codes, the missing
    // ones too, is counted without a test into a small table one longer
    // each way, whose complete cells are then the counts.
    const int m0 = missingOf[0];
    const int m1 = n == 2 ? missingOf[1] : 0;
    const bool pairs = n == 2 && m0 > 0 && m1 > 0 && m0 <= 255 && m1 <= 255 &&
                       codes->largest(column[0]) <= m0 && codes->largest(column[1]) <= m1 &&
                       (m0 - 1) * stride[0] + (m1 - 1) * stride[1] < size;
    const bool split = !pairs && size <= 4096 && rows >= 64;
    std::vector<int>& copies = scratch.copies;
    if (split) copies.assign(static_cast<std::size_t>(size) * kCopies, 0);
    int* into = split ? copies.data() : cell;
    const long long step = split ? size : 0;
    const CodeCount count{columnOf, missingOf, strideOf, n, rows, size, into, step};
    if (pairs && codes->hasCodeMasks(column[0]) && codes->hasCodeMasks(column[1])) {
      // The rows of each pair of codes: the bits both masks set.
      const int last0 = std::min(m0 - 1, codes->largest(column[0]));
      const int last1 = std::min(m1 - 1, codes->largest(column[1]));
      for (int x = 0; x <= last0; x++) {
        const std::uint64_t* a = codes->codeMask(column[0], x);
        for (int y = 0; y <= last1; y++) {
          const int counted = codes->countBoth(a, codes->codeMask(column[1], y));
          cell[x * stride[0] + y * stride[1]] = counted;
          total += counted;
        }
      }
    } else if (pairs) {
      const int across = m1 + 1;
      const std::size_t extended = static_cast<std::size_t>((m0 + 1) * across);
      std::vector<int>& pairCells = scratch.pairCells;
      pairCells.assign(extended * kCopies, 0);
      const std::uint8_t* a = columnOf[0];
      const std::uint8_t* b = columnOf[1];
      int* c = pairCells.data();
      int r = 0;
      for (; r + kCopies <= rows; r += kCopies)
        for (int k = 0; k < kCopies; k++)
          c[static_cast<std::size_t>(k) * extended +
            static_cast<std::size_t>(a[r + k] * across + b[r + k])]++;
      for (; r < rows; r++) c[static_cast<std::size_t>(a[r] * across + b[r])]++;
      for (int x = 0; x < m0; x++)
        for (int y = 0; y < m1; y++) {
          const std::size_t e = static_cast<std::size_t>(x * across + y);
          const int counted = c[e] + c[extended + e] + c[2 * extended + e] + c[3 * extended + e];
          cell[x * stride[0] + y * stride[1]] = counted;
          total += counted;
        }
    } else {
    switch (n) {
      case 1:
        total = count.run<1>(&outside);
        break;
      case 2:
        total = count.run<2>(&outside);
        break;
      case 3:
        total = count.run<3>(&outside);
        break;
      default:
        total = count.run<0>(&outside);
        break;
    }
    if (split)
      for (long long i = 0; i < size; i++)
        cell[i] = copies[static_cast<std::size_t>(i)] + copies[static_cast<std::size_t>(size + i)] +
                  copies[static_cast<std::size_t>(2 * size + i)] +
                  copies[static_cast<std::size_t>(3 * size + i)];
    }
  } else if (sample != nullptr) {
    // Rows live apart from each other: the row objects some rows ahead and
    // the values a few rows ahead are fetched early so the memory waits of
    // successive rows overlap.
    constexpr int kRowAhead = 32, kValuesAhead = 16;
    using Node = Sample<int>::node;
    Node* rowAhead = sample->GetFirst();
    Node* valuesAhead = rowAhead;
    for (int a = 0; a < kRowAhead && rowAhead != nullptr; a++) {
      __builtin_prefetch(rowAhead->element);
      rowAhead = rowAhead->next;
    }
    for (int a = 0; a < kValuesAhead && valuesAhead != nullptr; a++) valuesAhead = valuesAhead->next;
    for (Node* node = sample->GetFirst(); node != nullptr; node = node->next) {
      if (rowAhead != nullptr) {
        __builtin_prefetch(rowAhead->element);
        rowAhead = rowAhead->next;
      }
      if (valuesAhead != nullptr) {
        const Row<int>* ahead = valuesAhead->element;
        if (ahead->GetSize() > widest)
          for (int c : column) __builtin_prefetch(ahead->data() + c);
        valuesAhead = valuesAhead->next;
      }
      const Row<int>& row = *node->element;
      if (row.GetSize() <= widest) NullValue().PrintMessage("list<>::GetNode()");
      const int* values = row.data();
      bool complete = true;
      long long index = 0;
      bool inside = true;
      for (int k = 0; k < n; k++) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const int v = values[column[kk]];
        value[kk] = v;
        switch (test[kk]) {
          case MissingTest::code:
            if (v == missingCode[kk]) complete = false;
            break;
          case MissingTest::never:
            break;
          case MissingTest::attribute:
            if (attribute[kk]->isMissing(static_cast<float>(v))) complete = false;
            break;
        }
        if (!complete) break;
        long long term;
        if (__builtin_mul_overflow(static_cast<long long>(v), stride[kk], &term) ||
            __builtin_add_overflow(index, term, &index))
          inside = false;
      }
      if (!complete) continue;
      total++;
      if (!inside || index < 0 || index >= size) {
        if (outside.empty()) outside = value;
        continue;
      }
      cell[index]++;
    }
  }
  if (total == 0) noCompleteRows(variables);
  if (!outside.empty()) {
    long long shown = 0;
    for (int k = 0; k < n; k++) {
      long long term;
      if (__builtin_mul_overflow(static_cast<long long>(outside[static_cast<std::size_t>(k)]),
                                 stride[static_cast<std::size_t>(k)], &term) ||
          __builtin_add_overflow(shown, term, &shown)) {
        shown = outside[static_cast<std::size_t>(k)] < 0 ? -9223372036854775807LL - 1
                                                         : 9223372036854775807LL;
        break;
      }
    }
    tableOutOfRange(*dimensions, size, shown, outside.data());
  }
  return total;
}

}  // namespace

int countCompleteRows(Sample<int>* sample, intList* variables, intList* dimensions,
                      ListOfAttributes* schema, std::vector<int>* counts) {
  const ColumnCodes* codes = sample != nullptr ? sample->currentColumnCodes() : nullptr;
  return countOver(sample, codes, variables, dimensions, schema, counts);
}

int countCompleteRows(const ColumnCodes& codes, intList* variables, intList* dimensions,
                      ListOfAttributes* schema, std::vector<int>* counts) {
  return countOver(nullptr, &codes, variables, dimensions, schema, counts);
}

void probProductNotImplemented() {
  std::cout << " VarsTable<Prob>::product not implemented yet";
  end();
}

void checkVariableCount(intList* variables, int dimension) {
  if (variables == nullptr || dimension == 0 || variables->GetSize() == dimension) return;
  std::cout << "Error in VarsTable, the variable list (" << *variables
            << ") does not give one variable for each of the " << dimension << " dimensions";
  end();
}

void checkMarginalList(intList* variables, intList* kept) {
  if (variables == nullptr || kept == nullptr) {
    std::cout << "Error 1 in VarsTable::marginalization";
    end();
  }
  for (auto* n = kept->GetFirst(); n != nullptr; n = n->next) {
    if (variables->findElement(n->element) == nullptr) {
      std::cout << "Error in VarsTable::marginalization, marginal list " << *kept
                << " is not included in current var list " << *variables;
      end();
    }
  }
}

void productWithoutVariables() {
  std::cout << "Error in VarsTable:product";
  end();
}

void tableOrderNotImplemented() {
  std::cout << "VarTable::operator< Not implemented yet";
  end();
}

}  // namespace detail

std::ostream& operator<<(std::ostream& out, VarsTable<Prob>& table) {
  return table.printCells(out, "\nProb (");
}

std::ostream& operator<<(std::ostream& out, VarsTable<double>& table) {
  return table.printCells(out, "\nPot (");
}

}  // namespace Ondrel
