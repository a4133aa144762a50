#include "os/heap.h"

#include <malloc.h>

namespace tavelin {

void ReuseFreedMemory() {
    // The most glibc takes on a 64-bit system (a 32-bit one refuses it and keeps its own);
    // the heap keeps up to twice as much free.
    constexpr int kLargestHeapBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
}

}  // namespace tavelin
