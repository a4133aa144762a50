#include "os/heap.h"

namespace tavelin {

// Windows' heap keeps freed blocks for reuse by itself.
void ReuseFreedMemory() {}

}  // namespace tavelin
