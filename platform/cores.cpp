/*
 * Counts the cores open to this process: its affinity mask on Linux, otherwise the hardware's
 * count, which may be unknown (0), hence the minimum.
 */
#include "platform/cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tavelin {

unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tavelin
