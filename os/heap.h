// How the process's heap treats the blocks a run allocates and frees file after file.
#pragma once

namespace tavelin {

// Lets freed blocks of up to 32 MiB (a cover picture, a whole tag) stay in the heap for the
// next file, rather than going back to the system and coming again as fresh pages, each one
// a page fault. Called once, at the start of a program; does nothing where the allocator has
// no such switches.
void ReuseFreedMemory();

}  // namespace tavelin
