#pragma once

namespace tavelin {

// How many cores this process may run on: on Linux those its affinity mask allows (taskset,
// a container's cpuset), elsewhere all the machine has; at least 1.
unsigned UsableCores();

}  // namespace tavelin
