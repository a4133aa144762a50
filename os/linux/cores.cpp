/*
 * Counts the cores this process may run on by its affinity mask, giving at least 1.
 */
#include "os/cores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace tavelin {

unsigned UsableCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    }
    // hardware_concurrency gives 0 where it cannot tell.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tavelin
