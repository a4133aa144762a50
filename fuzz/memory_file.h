// Fuzz inputs as files, for the code that reads sources through SourceFile, and the check
// every tag fuzzer makes of an edit.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "copy/copy.h"
#include "formats/tag_format.h"
#include "os/files.h"

namespace tavelin::fuzz {

// A file in memory holding bytes, or -1.
inline int MemoryFile(std::string_view bytes) {
    const int fd = memfd_create("fuzz", 0);
    if (fd < 0) return -1;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// The path that opens the file behind fd.
inline std::string PathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The copy a layout describes, made in memory; traps on a layout that reaches outside the
// source, which WriteCopy would take for a source that changed size.
inline std::string CopyOf(std::string_view source, const CopyLayout& layout) {
    std::string copy;
    std::size_t own_at = 0;
    for (const CopyLayout::Piece& piece : layout.pieces()) {
        copy.append(layout.own_bytes(), own_at, piece.own);
        own_at += piece.own;
        const std::uint64_t to = piece.to == kToTheEnd ? source.size() : piece.to;
        if (piece.from > to || to > source.size()) __builtin_trap();
        copy.append(source.substr(piece.from, to - piece.from));
    }
    return copy;
}

// The tag step on bytes as a source, and for a changed copy its second reading.
inline void CheckEdit(const TagFormat& step, std::string_view bytes, const TagSettings& settings) {
    const int source_fd = MemoryFile(bytes);
    if (source_fd < 0) return;
    SourceFile source;
    if (source.Open(PathOf(source_fd))) {
        SourceBytes source_bytes(source);
        const Result<TagEdit> edit = step.Edit(source_bytes, settings);
        if (edit && edit->kind == TagEdit::Kind::kChanged) {
            const std::string copy = CopyOf(bytes, edit->layout);
            const int copy_fd = MemoryFile(copy);
            if (copy_fd >= 0) {
                SourceBytes copy_bytes(copy_fd, copy.size());
                static_cast<void>(step.ReadBack(source_bytes, copy_bytes, settings));
                close(copy_fd);
            }
        }
    }
    close(source_fd);
}

}  // namespace tavelin::fuzz
