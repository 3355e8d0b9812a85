// The memory a model's plan asks for beside the memory the model really
// takes.  Runs the comparison program in this process with the given
// arguments (its output goes to standard output as usual) and writes to
// standard error, for every plan that passes its check, the bytes it needs
// and the most the heap then grew above what it held when the model began
// (the first allocation after the check: what the check itself freed is
// not the model's), until the next check or the end of the run, with the
// resident growth of the same stretch:
//
//   bench_plan DATAFILE [OPTIONS...]
//
//   plan 1: 939409... bytes planned (895.9 MiB), heap grew ... (..., plan/heap 1.005), ...
//
// The heap is counted through operator new and delete, which every table
// goes through, as the allocator takes it (each block with its header).
// The resident figure is the high-water mark of the process, reset when
// the stretch begins (/proc/self/clear_refs).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/variant.h"
#include "probability/table.h"
#include "programs/pravik/pravik.h"

namespace {

long long live = 0;
long long peak = 0;
// Set at a check: what the check and its plan freed since is not the
// model's, so the stretch starts at the next allocation.
bool armed = false;
void startStretch();

void* take(std::size_t n) {
  if (armed) startStretch();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  live += static_cast<long long>(malloc_usable_size(p)) + 8;
  if (live > peak) peak = live;
  return p;
}

void give(void* p) {
  if (p == nullptr) return;
  live -= static_cast<long long>(malloc_usable_size(p)) + 8;
  std::free(p);
}

// A line of /proc/self/status in bytes.
long long statusBytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb * 1024;
}

void resetResidentPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

struct Check {
  long double plan = 0;
  long long heapAtCheck = 0;
  long long heapPeak = 0;
  long long residentAtCheck = 0;
  long long residentPeak = 0;
  long long sizeAtCheck = 0;
};
std::vector<Check>* checks = nullptr;

void closeStretch() {
  if (checks == nullptr || checks->empty()) return;
  Check& c = checks->back();
  c.heapPeak = peak;
  c.residentPeak = statusBytes("VmHWM");
}

void observe(long double planned) {
  closeStretch();
  Check c;
  c.plan = planned;
  c.sizeAtCheck = statusBytes("VmSize");
  checks->push_back(c);
  armed = true;
}

void startStretch() {
  armed = false;
  Check& c = checks->back();
  c.heapAtCheck = live;
  resetResidentPeak();
  c.residentAtCheck = statusBytes("VmRSS");
  peak = live;
}

void report() {
  closeStretch();
  if (checks == nullptr) return;
  int k = 0;
  for (const Check& c : *checks) {
    const long long heap = c.heapPeak - c.heapAtCheck;
    const long long resident = c.residentPeak - c.residentAtCheck;
    std::fprintf(stderr,
                 "plan %d: %.0Lf bytes planned (%.1Lf MiB), heap grew %lld (%.1f MiB, plan/heap %.3Lf), "
                 "resident grew %lld (%.1f MiB), address space at the check %.1f MiB\n",
                 ++k, c.plan, c.plan / 1048576, heap, heap / 1048576.0,
                 heap > 0 ? c.plan / heap : 0.0L, resident, resident / 1048576.0,
                 c.sizeAtCheck / 1048576.0);
  }
  std::fprintf(stderr, "resident peak of the process %.1f MiB\n",
               statusBytes("VmHWM") / 1048576.0);
}

int run(int argc, char** argv) {
  Ondrel::Pravik pravik(argc, argv);
  return 0;
}

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

int main(int argc, char** argv) {
  checks = new std::vector<Check>();
  checks->reserve(1 << 16);
  Ondrel::detail::setTablePlanObserver(observe);
  std::atexit(report);
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::Pravik);
  Ondrel::holdOpenLines();
  return Ondrel::runGuarded(run, argc, argv);
}
