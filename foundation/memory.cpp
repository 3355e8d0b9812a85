/*
 * Rounds the block's start up and its end down to 2 MiB boundaries, then, on Linux with
 * MADV_HUGEPAGE, advises huge pages for that span; elsewhere it does nothing.
 */
#include "foundation/memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Ondrel {

void offerHugePages(const void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  // For start 0x100000 and 4 MiB, from is 0x200000 and to 0x400000, so one huge page is offered;
  // blocks spanning no whole one give from >= to.
  const std::uintptr_t to = (start + bytes) & ~(kHuge - 1);
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace Ondrel
