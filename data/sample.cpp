#include "data/sample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <cstdint>

#include "foundation/variant.h"

namespace Ondrel {

// --- splitting and reading lines ------------------------------------------------------

void requireDataFile(const std::string& dataFile) {
  if (existFile(dataFile)) return;
  std::cout << "Error, data file " << dataFile << " does not exist";
  end();
}

namespace {

// Codes the lines of a data file into rows of reals, one row per line that
// gives values.  Each line is split and coded in one pass; its errors are
// reported as if it had been split first and then coded: the count of
// values before any value.  Both name the file and the line.
class RowReader {
 public:
  RowReader(ListOfAttributes* schema, const char* separators, const std::string& file)
      : file_(file),
        coder_(schema),
        splitter_(separators),
        columns_(coder_.size()),
        scratch_(static_cast<std::size_t>(columns_) + 1),
        runs_(separatorRunsSplitOnce()),
        defaultSeparators_(separators == nullptr ||
                           std::strcmp(separators, kDefaultSeparators) == 0) {
    std::memset(isSeparator_, 0, sizeof isSeparator_);
    for (const char* s = separators == nullptr ? kDefaultSeparators : separators; *s != '\0'; ++s)
      isSeparator_[static_cast<unsigned char>(*s)] = true;
  }

  // The row of a line, or null when the line gives no value.  The line is
  // followed by at least kLinePadding readable bytes.  Every line of the
  // file is handed over, in order, so that messages can give its number.
  Row<float>* read(const char* begin, const char* end) {
    ++line_;
    if (runs_) return readSplit(begin, end);
    if (end == begin) return nullptr;
    values_ = 0;
    badColumn_ = -1;
    const char* start = begin;
    const char* p = begin;
#if defined(__SSE2__)
    if (defaultSeparators_) {
      const __m128i comma = _mm_set1_epi8(',');
      const __m128i blank = _mm_set1_epi8(' ');
      const __m128i tab = _mm_set1_epi8('\t');
      for (; p < end; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, blank)),
                                   _mm_cmpeq_epi8(v, tab));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        std::size_t left = static_cast<std::size_t>(end - p);
        if (left < 16) mask &= (1u << left) - 1;
        while (mask != 0) {
          const char* q = p + __builtin_ctz(mask);
          mask &= mask - 1;
          value(start, q);
          start = q + 1;
        }
      }
      p = end;
    }
#endif
    for (; p < end; ++p) {
      if (isSeparator_[static_cast<unsigned char>(*p)]) {
        value(start, p);
        start = p + 1;
      }
    }
    // A separator at the end of the line adds no value.
    if (start < end) value(start, end);
    return finish();
  }

 private:
  // The runs-of-separators split: split first, then code.
  Row<float>* readSplit(const char* begin, const char* end) {
    splitter_.split(std::string_view(begin, static_cast<std::size_t>(end - begin)), &texts_);
    if (texts_.empty()) return nullptr;
    const int n = static_cast<int>(texts_.size());
    if (n != columns_) wrongCount(n);
    std::vector<float> coded(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      if (!coder_.tryCode(i, texts_[at], &coded[at])) refuse(i, texts_[at]);
    }
    return new Row<float>(std::move(coded), ',');
  }

  // The size message of the schema's coding, then where and why.
  [[noreturn]] void wrongCount(int values) const {
    std::cout << "\nDifferent size in  ListOfAttributes::getPositions: " << columns_ << ":"
              << values << ". File " << file_ << ", line " << line_ << " has " << values
              << (values == 1 ? " value" : " values") << " where the metadata file declares "
              << columns_ << (columns_ == 1 ? " attribute" : " attributes");
    if (!runs_) {
      std::cout << "; every " << (defaultSeparators_ ? "tab, blank and comma" : "separator")
                << " ends a value, so two in a row (a comma and a blank too) enclose an empty "
                   "value";
    }
    std::cout << ".";
    end();
  }

  // The domain message of the attribute, with the file and the line.
  [[noreturn]] void refuse(int column, std::string_view text) const {
    coder_.attribute(column)->refuseValue(text, file_, line_);
  }

  void value(const char* from, const char* to) {
    if (values_ < columns_) {
      std::string_view text(from, static_cast<std::size_t>(to - from));
      if (!coder_.tryCodePadded(values_, text, &scratch_[static_cast<std::size_t>(values_)]) &&
          badColumn_ < 0) {
        badColumn_ = values_;
        badText_ = text;
      }
    }
    ++values_;
  }

  Row<float>* finish() {
    if (values_ != columns_) wrongCount(values_);
    if (badColumn_ >= 0) refuse(badColumn_, badText_);
    return new Row<float>(std::vector<float>(scratch_.begin(), scratch_.begin() + columns_), ',');
  }

  const std::string file_;
  int line_ = 0;
  const RowCoder coder_;
  const LineSplitter splitter_;
  const int columns_;
  std::vector<float> scratch_;
  std::vector<std::string_view> texts_;
  const bool runs_;
  const bool defaultSeparators_;
  bool isSeparator_[256];
  int values_ = 0;
  int badColumn_ = -1;
  std::string_view badText_;
};

// The rows of a large sample fill hundreds of megabytes of fresh heap.  While
// they are read the heap grows in large steps, and each new stretch is
// offered to the kernel for huge pages before it is first touched, which
// makes filling it several times cheaper.  Only the speed depends on it.
class HeapGrowth {
 public:
  HeapGrowth() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // Setting any malloc parameter ends glibc's adaptive choice of the
    // size above which blocks are mapped on their own; fix that size at the
    // adaptive scheme's own ceiling so large blocks keep coming from the heap.
    // It ends the adaptive choice of how much free memory at the top of the
    // heap is given back too: keep what the scheme keeps with that ceiling
    // (twice it), or the blocks that each fold of an evaluation makes and
    // frees are given back and faulted in again every time.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kMapThreshold);
    mallopt(M_TOP_PAD, kStep);
    top_ = reinterpret_cast<std::uintptr_t>(sbrk(0));
#endif
  }
  ~HeapGrowth() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    mallopt(M_TOP_PAD, kDefaultTopPad);
#endif
  }
  HeapGrowth(const HeapGrowth&) = delete;
  HeapGrowth& operator=(const HeapGrowth&) = delete;

  void check() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    std::uintptr_t now = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (now <= top_) return;
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    std::uintptr_t from = (top_ + kHuge - 1) & ~(kHuge - 1);
    if (from < now) madvise(reinterpret_cast<void*>(from), now - from, MADV_HUGEPAGE);
    top_ = now;
#endif
  }

 private:
  static constexpr int kStep = 64 << 20;
  static constexpr int kDefaultTopPad = 128 * 1024;
  static constexpr int kMapThreshold = 32 << 20;
  std::uintptr_t top_ = 0;
};

}  // namespace

// --- the learning sample of reals ------------------------------------------------------

template <>
MLSample<float>::MLSample(const std::string& dataFile, VerbosityClass verbosity,
                          const char* separators)
    : verbosity(verbosity) {
  positionsFileName = ChangeExtension(dataFile, "pos");
  bool described = verbosity.attributeDescription;
  ListOfAttributes* schema = nullptr;
  if (existFile(positionsFileName)) {
    schema = new ListOfOrderedAttributes(dataFile, described, 1);
  } else {
    schema = new ListOfAttributes(dataFile, described, 1);
  }
  set(dataFile, schema, separators);
}

template <>
void MLSample<float>::set(const std::string& dataFile, ListOfAttributes* schema,
                          const char* separators) {
  fileName = dataFile;
  if (listOfAttributes != schema) {
    zap(listOfAttributes);
    listOfAttributes = schema;
  }
  std::ifstream in;
  OpenInput(dataFile, &in);
  auto* rows = new Sample<float>();
  RowReader reader(schema, separators, dataFile);
  HeapGrowth growth;
  scanLines(&in, [&](const char* begin, const char* end) {
    Row<float>* row = reader.read(begin, end);
    if (row != nullptr) {
      rows->adopt(row);
      growth.check();
    }
    return true;
  });
  in.close();
  zap(sample);
  sample = rows;
}

// --- nearest patterns ------------------------------------------------------------------

template <class T>
Container<KElement, ListOfPointers>* MLSample<T>::getKClosestPatterns(
    const Row<T>* pattern, int k, DistanceMethodClass settings, int classPosition,
    int classValue) {
  if (sample == nullptr || listOfAttributes == nullptr || pattern == nullptr)
    throw NullValue("MLSample<T>::getKClosestPatterns");
  if (k < 1) k = 1;
  const int attributes = listOfAttributes->GetSize();
  // The copy of a row without its class value is not made: the distance
  // reads the row around the class position (a list's position rules: a
  // negative one is the first).
  const int hole = classPosition < 0 ? 0 : classPosition;
  std::unique_ptr<RowDistance<T>> distance;
  NeighbourList neighbours(k);

  // Rows are compared in batches; a batch is finished before any later row
  // is checked, so messages come in row order.
  constexpr int kBatch = 64;
  const T* rows[kBatch];
  int positions[kBatch];
  int classes[kBatch];
  float distances[kBatch];
  int pending = 0;
  auto flush = [&] {
    distance->distances(rows, pending, distances);
    for (int i = 0; i < pending; ++i) neighbours.offer(classes[i], positions[i], distances[i]);
    pending = 0;
  };

  int position = 0;
  for (node* n = sample->GetFirst(); n != nullptr; n = n->next, ++position) {
    const Row<T>& row = *n->element;
    // A class position outside the row ends the process; rows before it
    // are compared first.
    if ((row.GetSize() == 0 || classPosition >= row.GetSize()) && pending > 0) flush();
    const T clas = row.GetElement(classPosition);
    if (classValue != -1) {
      if constexpr (std::is_same_v<T, float>) {
        if (!(clas == static_cast<float>(classValue))) continue;
      } else {
        if (clas != classValue) continue;
      }
    }
    if (attributes != row.GetSize() || row.GetSize() - 1 != pattern->GetSize()) {
      if (pending > 0) flush();
      if (attributes != row.GetSize()) {
        std::cout << "\nerror 1 in ListOfAttributes::getDistance";
        stop();
      }
      Row<T> copy(row);
      copy.removeNode(classPosition);
      std::cout << "\nerror 2 in ListOfAttributes::getDistance"
                << "\npattern " << copy << " \nversus pattern\n"
                << *pattern;
      stop();
    }
    if (!distance)
      distance = std::make_unique<RowDistance<T>>(listOfAttributes, settings, true, classPosition,
                                                  pattern->data(), pattern->GetSize(), hole);
    rows[pending] = row.data();
    positions[pending] = position;
    if constexpr (std::is_same_v<T, float>) {
      classes[pending] = truncateCode(clas);
    } else {
      classes[pending] = clas;
    }
    if (++pending == kBatch) flush();
  }
  if (pending > 0) flush();
  return neighbours.result();
}

template <class T>
Container<KElement, ListOfPointers>* MLSample<T>::getKClosestPatterns(
    Container<T, list>* pattern, int k, DistanceMethodClass settings, int classPosition,
    int classValue) {
  if (pattern == nullptr) throw NullValue("MLSample<T>::getKClosestPatterns");
  Row<T> row(*pattern);
  return getKClosestPatterns(&row, k, settings, classPosition, classValue);
}

template Container<KElement, ListOfPointers>* MLSample<float>::getKClosestPatterns(
    const Row<float>*, int, DistanceMethodClass, int, int);
template Container<KElement, ListOfPointers>* MLSample<int>::getKClosestPatterns(
    const Row<int>*, int, DistanceMethodClass, int, int);
template Container<KElement, ListOfPointers>* MLSample<float>::getKClosestPatterns(
    Container<float, list>*, int, DistanceMethodClass, int, int);
template Container<KElement, ListOfPointers>* MLSample<int>::getKClosestPatterns(
    Container<int, list>*, int, DistanceMethodClass, int, int);

}  // namespace Ondrel
