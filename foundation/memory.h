// Large blocks of fresh memory.
//
// The first touch of each page of a fresh block costs a trip through the
// kernel; for blocks of many megabytes filled at once that trip dominates
// the filling.  Offering such a block for huge pages before it is touched
// makes it a few trips instead of thousands.  Only the speed depends on it.
#ifndef ONDREL_FOUNDATION_MEMORY_H
#define ONDREL_FOUNDATION_MEMORY_H

#include <cstddef>

namespace Ondrel {

// Offers the whole huge pages inside [block, block + bytes) for huge pages;
// does nothing for small blocks or where the system has no such advice.
void offerHugePages(const void* block, std::size_t bytes);

}  // namespace Ondrel

#endif
