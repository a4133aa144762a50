// Processes, as a temporary file's name tells its writer: an id, which the system gives to
// another process once the first ends, and a start time, which with the id names a process for
// good.
#pragma once

#include <cstdint>

namespace tavelin {

// This process's id.
unsigned long CurrentProcess();

// When the process of this id started, in the system's own units; 0 when that cannot be told
// (no such process, or no way to ask).
std::uint64_t ProcessStart(unsigned long id);

// Whether no process has this id now.
bool NoProcessHas(unsigned long id);

// A write to a pipe whose reader is gone fails with EPIPE, for the program to say so, rather
// than end the process in silence (Windows has no such signal).
void FailWritesToClosedPipes();

}  // namespace tavelin
