/*
 * Counts hardware threads, taking the library's 0 for "unknown" as 1.
 */
#include "os/cores.h"

#include <algorithm>
#include <thread>

namespace tavelin {

unsigned UsableCores() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace tavelin
