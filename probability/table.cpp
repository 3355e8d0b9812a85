/*
 * Supplies the out-of-line parts of the table templates: cell counting with overflow checks, the
 * messages that end the process for oversized or out-of-range tables, and an estimate of the
 * memory the process may still take. The estimate comes from the address-space limit, the cgroup
 * files and /proc/meminfo. TablePlan records each item made, freed or released as a step, keeping
 * a running total and the step count at its first peak. checkTablePlan replays those steps up to
 * the peak to learn which tables are held then, and names the largest when the peak does not fit.
 * The last lines instantiate the templates the header declares extern.
 */
#include "probability/table.h"

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <iostream>

namespace Ondrel {

namespace detail {

// An empty size list gives 1. A zero size makes the product 0, but a negative size after it still
// gives -1, because the sign is tested before multiplying. Sizes {70000, 70000} give 4.9e9, above
// INT_MAX, so -1.
long long tableCellCount(const int* sizes, std::size_t dimensions) {
  long long n = 1;
  for (std::size_t k = 0; k < dimensions; k++) {
    const int s = sizes[k];
    // The INT_MAX test runs after every factor, so a long long overflow can only come from a
    // single step and is caught by the builtin.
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

namespace {

// The first number of the first line of the file, or -1 (also for "max").
long double readNumber(const std::string& file) {
  // A file that cannot be opened, or whose first token is not an unsigned number (cgroup v2 writes
  // "max" for no limit), yields -1.
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (f == nullptr) return -1;
  unsigned long long value = 0;
  const bool read = std::fscanf(f, "%llu", &value) == 1;
  std::fclose(f);
  return read ? static_cast<long double>(value) : -1;
}

// The number after `key` at the start of a line of the file (as in
// /proc/meminfo or memory.stat), or -1.
long double readKey(const std::string& file, const char* key) {
  // Only the first line starting with key is used; the loop stops there even if no number follows,
  // leaving -1. The key's trailing space or colon keeps it from matching a longer key that begins
  // the same way.
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (f == nullptr) return -1;
  char line[256];
  const std::size_t length = std::strlen(key);
  long double value = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, key, length) != 0) continue;
    unsigned long long v = 0;
    if (std::sscanf(line + length, "%llu", &v) == 1) value = static_cast<long double>(v);
    break;
  }
  std::fclose(f);
  return value;
}

// What the memory control group of this process leaves: its limit less
// what it holds beside inactive page cache; -1 without a limit.
long double cgroupHeadroom() {
  // The group's path for cgroup v2 ("0::<path>") and for the memory
  // controller of v1 ("<n>:...memory...:<path>").
  std::string v2, v1;
  // Lines read "hierarchy:controllers:path". "0::/user.slice" has empty controllers and hierarchy
  // 0, so it sets v2. "4:cpu,memory:/docker/x" sets v1.
  if (std::FILE* f = std::fopen("/proc/self/cgroup", "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      std::string l(line);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      const std::size_t first = l.find(':');
      const std::size_t second = first == std::string::npos ? first : l.find(':', first + 1);
      if (second == std::string::npos) continue;
      const std::string controllers = l.substr(first + 1, second - first - 1);
      const std::string path = l.substr(second + 1);
      if (controllers.empty() && l.compare(0, first, "0") == 0) v2 = path;
      std::size_t at = 0;
      // The `<=` lets an empty last field, after a trailing comma, be compared too. Each
      // comma-separated name is compared whole with "memory".
      while (at <= controllers.size()) {
        std::size_t comma = controllers.find(',', at);
        if (comma == std::string::npos) comma = controllers.size();
        if (controllers.compare(at, comma - at, "memory") == 0) v1 = path;
        at = comma + 1;
      }
    }
    std::fclose(f);
  }
  // Beside the group's own directory, the mount's root, which is the
  // group itself inside a container.
  const long double unlimited = 1e18L;
  // Limits of 1e18 or more count as none, as v1 reports a huge value when unlimited. Example:
  // limit 1000, usage 800, inactive file 300 give used 500 and headroom 500. Inactive pages are
  // subtracted only when fewer than usage.
  auto headroom = [unlimited](const std::string& dir, const char* limitFile,
                              const char* usageFile, const char* inactiveKey) -> long double {
    const long double limit = readNumber(dir + limitFile);
    if (limit < 0 || limit >= unlimited) return -1;
    long double used = readNumber(dir + usageFile);
    if (used < 0) return -1;
    const long double inactive = readKey(dir + "/memory.stat", inactiveKey);
    if (inactive > 0 && inactive < used) used -= inactive;
    return limit > used ? limit - used : 0;
  };
  long double best = -1;
  // Keeps the smallest non-negative headroom, so the tightest of the four directories wins; -1
  // from a missing file never replaces a found value.
  auto take = [&best](long double h) {
    if (h >= 0 && (best < 0 || h < best)) best = h;
  };
  if (!v2.empty()) {
    take(headroom("/sys/fs/cgroup" + (v2 == "/" ? std::string() : v2), "/memory.max",
                  "/memory.current", "inactive_file "));
  }
  take(headroom("/sys/fs/cgroup", "/memory.max", "/memory.current", "inactive_file "));
  if (!v1.empty()) {
    take(headroom("/sys/fs/cgroup/memory" + (v1 == "/" ? std::string() : v1),
                  "/memory.limit_in_bytes", "/memory.usage_in_bytes", "total_inactive_file "));
  }
  take(headroom("/sys/fs/cgroup/memory", "/memory.limit_in_bytes", "/memory.usage_in_bytes",
                "total_inactive_file "));
  return best;
}

}  // namespace

long double memoryHeadroom() {
  long double best = -1;
  auto take = [&best](long double h) {
    if (h >= 0 && (best < 0 || h < best)) best = h;
  };
  const long pageSize = sysconf(_SC_PAGESIZE);
  struct rlimit limit;
  // With no address-space limit, or no page size, this bound is skipped. Example: limit 8 GiB with
  // 1,000,000 mapped pages of 4096 bytes leaves about 4.49e9 bytes.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && pageSize > 0) {
    // The first figure of statm is the size of the address space in pages.
    const long double mapped = readNumber("/proc/self/statm");
    if (mapped >= 0) {
      const long double cap = static_cast<long double>(limit.rlim_cur);
      const long double used = mapped * pageSize;
      take(cap > used ? cap - used : 0);
    }
  }
  take(cgroupHeadroom());
  const long double available = readKey("/proc/meminfo", "MemAvailable:");
  // MemAvailable is given in kB.
  if (available >= 0) take(available * 1024);
  return best;
}

namespace {

// The limits are read from files: tables under this size are left to their
// allocation.
constexpr long double kWorthAsking = 4.0L * 1024 * 1024;
// What a plan needs beyond its peak: see checkTablePlan.
constexpr long double kMargin = 1024.0L * 1024;

void writeDimensions(const int* sizes, std::size_t count) {
  for (std::size_t k = 0; k < count; k++) std::cout << (k > 0 ? "," : "") << sizes[k];
}

}  // namespace

// Tables under 4 MiB return before any file is read; an unknown headroom (-1) also passes.
void checkTableMemory(const char* place, const std::vector<int>& sizes, long long cells,
                      long double bytes) {
  if (bytes < kWorthAsking) return;
  const long double headroom = memoryHeadroom();
  if (headroom < 0 || bytes <= headroom) return;
  std::cout << "Error in " << place << ", a table with dimensions (";
  writeDimensions(sizes.data(), sizes.size());
  std::cout << ") cannot be held: its " << cells << " cells need "
            << static_cast<unsigned long long>(bytes) << " bytes, more than this process may use";
  end();
}

// Example: three dimensions give 400 + 204 = 604 bytes.
long double TablePlan::tableObjectBytes(std::size_t dimensions) {
  // The table object, its lists of sizes and of variables (a node a
  // dimension each) and its vectors of sizes and strides, as the allocator
  // takes them.
  return 400.0L + 68.0L * static_cast<long double>(dimensions);
}

long double TablePlan::allocationBytes(long double bytes) {
  // Small blocks come from the heap in chunks of 16 bytes with a header of
  // 8, at least 32; large ones are mapped whole pages with a header of 16.
  constexpr long double kMapped = 128.0L * 1024;
  // Examples: 100 bytes round to 112, 10 bytes to 32, and 200000 bytes take 49 pages, 200704
  // bytes.
  if (bytes >= kMapped) return std::ceil((bytes + 16) / 4096) * 4096;
  const long double chunk = std::ceil((bytes + 8) / 16) * 16;
  return chunk < 32 ? 32 : chunk;
}

// The returned number is the index in tables_. The peak moves only on a strictly larger total, so
// peakSteps_ marks the first time the maximum is reached.
int TablePlan::add(Table t) {
  tables_.push_back(t);
  const int number = static_cast<int>(tables_.size()) - 1;
  steps_.push_back(Step{number, true, 0});
  held_ += t.held;
  if (held_ > peak_) {
    peak_ = held_;
    peakSteps_ = steps_.size();
  }
  return number;
}

int TablePlan::make(const int* sizes, std::size_t dimensions, std::size_t cellBytes) {
  return cells(sizes, dimensions, cellBytes, tableObjectBytes(dimensions));
}

int TablePlan::makeArray(const int* sizes, std::size_t dimensions, std::size_t cellBytes) {
  return cells(sizes, dimensions, cellBytes, 0);
}

int TablePlan::cells(const int* sizes, std::size_t dimensions, std::size_t cellBytes,
                     long double around) {
  Table t;
  t.first = sizes_.size();
  t.dimensions = dimensions;
  sizes_.insert(sizes_.end(), sizes, sizes + dimensions);
  // An uncountable table (-1) keeps bytes 0 and holds only its bookkeeping; checkTablePlan reports
  // it on its own.
  t.cells = tableCellCount(sizes, dimensions);
  if (t.cells > 0) t.bytes = static_cast<long double>(t.cells) * cellBytes;
  t.held = (t.cells > 0 ? allocationBytes(t.bytes) : 0) + around;
  return add(t);
}

// A block is taken as given, with no allocator rounding.
int TablePlan::hold(long double bytes, const std::string& name) {
  Table t;
  t.block = true;
  t.bytes = bytes;
  t.held = bytes;
  if (!name.empty()) {
    t.name = static_cast<int>(names_.size());
    names_.push_back(name);
  }
  return add(t);
}

// Only held_ drops; peak_ and peakSteps_ keep what was reached before.
void TablePlan::free(int table) {
  steps_.push_back(Step{table, false, 0});
  held_ -= tables_[static_cast<std::size_t>(table)].held;
}

void TablePlan::reserve(std::size_t tables, std::size_t dimensions) {
  tables_.reserve(tables_.size() + tables);
  // Two steps per table: its make and its free.
  steps_.reserve(steps_.size() + 2 * tables);
  sizes_.reserve(sizes_.size() + dimensions);
}

void TablePlan::release(long double bytes) {
  // Table -1 marks the step so the replay in checkTablePlan skips it; lowering held_ lets later
  // makes rise further before a new peak.
  steps_.push_back(Step{-1, false, bytes});
  held_ -= bytes;
}

namespace {
TablePlanObserver planObserver = nullptr;
}  // namespace

void setTablePlanObserver(TablePlanObserver observer) { planObserver = observer; }

void checkTablePlan(const char* place, const TablePlan& plan) {
  // tableTooLarge ends the process, so only the first uncountable table in made order is reported.
  for (const TablePlan::Table& t : plan.tables_) {
    if (t.block || t.cells >= 0) continue;
    const auto first = plan.sizes_.begin() + static_cast<std::ptrdiff_t>(t.first);
    tableTooLarge(place, std::vector<int>(first, first + static_cast<std::ptrdiff_t>(t.dimensions)));
  }
  // Beside the blocks the plan counts, the allocator keeps its own
  // bookkeeping and the run touches pages of its own.
  const long double needed = plan.peak_ + kMargin + plan.peak_ / 256;
  // Below 4 MiB the files are not read and the plan passes.
  const long double headroom = plan.peak_ < kWorthAsking ? -1 : memoryHeadroom();
  if (headroom < 0 || needed <= headroom) {
    if (planObserver != nullptr) planObserver(needed);
    return;
  }
  // What is held at the peak.
  std::vector<char> held(plan.tables_.size(), 0);
  // The last step touching each item before the peak decides whether it is held then.
  for (std::size_t s = 0; s < plan.peakSteps_; s++) {
    const TablePlan::Step& step = plan.steps_[s];
    if (step.table >= 0) held[static_cast<std::size_t>(step.table)] = step.made;
  }
  const TablePlan::Table* largest = nullptr;
  const TablePlan::Table* largestBlock = nullptr;
  int count = 0;
  for (std::size_t k = 0; k < plan.tables_.size(); k++) {
    if (!held[k]) continue;
    const TablePlan::Table& t = plan.tables_[k];
    if (t.block) {
      // Strict comparisons keep the first made among equals. Unnamed blocks are never chosen, and
      // no block is counted in count.
      if (t.name >= 0 && (largestBlock == nullptr || t.bytes > largestBlock->bytes))
        largestBlock = &t;
      continue;
    }
    if (largest == nullptr || t.bytes > largest->bytes) largest = &t;
    count++;
  }
  const unsigned long long total = static_cast<unsigned long long>(needed);
  // A block wins only when strictly larger than the largest table's cell bytes, not its held
  // bytes.
  if (largestBlock != nullptr && (largest == nullptr || largestBlock->bytes > largest->bytes)) {
    std::cout << "Error in " << plan.names_[static_cast<std::size_t>(largestBlock->name)]
              << " cannot be held: it needs "
              << static_cast<unsigned long long>(largestBlock->bytes)
              << " bytes, more than this process may use";
    // The total is added only when the item alone would fit, since then it is the company that
    // fails.
    if (largestBlock->bytes <= headroom)
      std::cout << " with what is held beside it (" << total << " bytes in all)";
    end();
  }
  if (largest == nullptr) {
    std::cout << "Error in " << place << ", the model cannot be held: it needs " << total
              << " bytes, more than this process may use";
    end();
  }
  std::cout << "Error in " << place << ", a table with dimensions (";
  writeDimensions(plan.sizes_.data() + largest->first, largest->dimensions);
  std::cout << ") cannot be held: its " << largest->cells << " cells need "
            << static_cast<unsigned long long>(largest->bytes)
            << " bytes, more than this process may use";
  if (largest->bytes <= headroom)
    std::cout << " with the " << count - 1 << " other table" << (count == 2 ? "" : "s")
              << " held at the same time (" << total << " bytes in all)";
  end();
}

// coords needs one entry for each node of the list, read in the same order.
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
  // Example: 5 rows by 5 columns give 5 * 4 / 2 = 10 pairs.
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

// These instantiations pair with the extern declarations in the header, so other files do not
// instantiate these types themselves.
template class MultidimensionalTable<Prob>;
template class MultidimensionalTable<double>;
template class MultidimensionalTable<float>;
template class MultidimensionalTable<int>;
template class BidimensionalTable<float>;
template class DiagonalTable<double>;

}  // namespace Ondrel
