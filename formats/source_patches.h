// A copy described as its source with some ranges replaced: everything else is copied from the
// source as a range, never read into memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "os/files.h"
#include "copy/copy.h"

namespace tavelin {

class SourcePatches {
  public:
    // The source's bytes [from, to) give way to bytes (of any length). Ranges given must not
    // overlap.
    void Replace(std::uint64_t from, std::uint64_t to, std::string bytes);

    // The copy of a source of this size.
    CopyLayout Layout(std::uint64_t source_size) const;

  private:
    struct Patch {
        std::uint64_t to;
        std::string bytes;
    };
    std::map<std::uint64_t, Patch> patches_;  // by where they start
};

}  // namespace tavelin
