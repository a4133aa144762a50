#include "copy/copy.h"

#include <algorithm>
#include <cerrno>

#include "copy/file_copy.h"
#include "os/file_io.h"
#include "text/paths.h"
#include "copy/new_file.h"
#include "text/reused_buffer.h"
#include "os/unique_fd.h"

namespace tavelin {
namespace {

// Ranges shorter than this go through the program's own buffer with the bytes around them, so
// that a layout of many small pieces (Ogg pages renumbered) costs few writes; longer ones the
// kernel copies.
constexpr std::uint64_t kDirectCopy = 1 << 16;
// Buffered bytes are written once they reach this.
constexpr std::size_t kWriteBatch = 1 << 20;

// Writes a layout's pieces in order to a file, batching small ones.
class PieceWriter {
  public:
    PieceWriter(const SourceFile& source, int fd) : source_(source), fd_(fd) {}

    // Each writes or buffers; false on an error (errno set).
    bool Own(std::string_view bytes) {
        pending_.append(bytes);
        return pending_.size() < kWriteBatch || Flush();
    }
    // The source's bytes [from, to); false also when fewer arrived than asked (short set).
    bool Source(std::uint64_t from, std::uint64_t to, bool& short_read) {
        if (to != kToTheEnd && to - from < kDirectCopy) {
            const std::size_t length = static_cast<std::size_t>(to - from);
            const std::size_t at = pending_.size();
            pending_.resize(at + length);
            const auto done = ReadAt(source_.fd(), from, pending_.data() + at, length);
            if (!done) return false;
            pending_.resize(at + *done);
            short_read = *done < length;
            return !short_read && (pending_.size() < kWriteBatch || Flush());
        }
        if (!Flush()) return false;
        // To the end: whatever the source holds by then, so a file that grew comes whole.
        const std::uint64_t planned =
            to != kToTheEnd ? to - from : source_.size() > from ? source_.size() - from : 0;
        const std::uint64_t length = to == kToTheEnd ? kToTheEnd - from : planned;
        const std::optional<std::uint64_t> copied =
            CopyRange(source_.fd(), fd_, from, length, written_);
        if (!copied) return false;
        written_ += *copied;
        short_read = *copied < planned;
        return !short_read;
    }
    bool Flush() {
        const bool written = WriteAll(fd_, pending_);
        written_ += pending_.size();
        pending_.clear();
        return written;
    }

  private:
    const SourceFile& source_;
    int fd_;
    std::string pending_;
    std::uint64_t written_ = 0;  // where the file's position is
};

// Where a layout's pieces put the source's bytes: the copy's size, and how many of them land
// at the offset they have in the source.
struct Placement {
    std::uint64_t size = 0;
    std::uint64_t in_place = 0;
    bool end_moved = false;  // a range that runs to the source's end lands elsewhere
};
Placement PlacementOf(const CopyLayout& layout, std::uint64_t source_size) {
    Placement placement;
    for (const CopyLayout::Piece& piece : layout.pieces()) {
        placement.size += piece.own;
        if (piece.to == piece.from) continue;
        const std::uint64_t length =
            (piece.to == kToTheEnd ? std::max(source_size, piece.from) : piece.to) - piece.from;
        if (piece.from == placement.size) {
            placement.in_place += length;
        } else if (piece.to == kToTheEnd) {
            placement.end_moved = true;
        }
        placement.size += length;
    }
    return placement;
}

// Whether to write the copy as the source whole with the rest written over it: when it is as
// long as the source, most of it lies where it lay, and what runs to the source's end (which
// may have grown) is in place. The kernel copies a file from its start as fast as cp does; the
// same bytes copied from another offset, behind a head written first, cost a third more (ext4,
// measured), more than writing the few moved bytes twice.
bool WorthWritingOver(const Placement& placement, std::uint64_t source_size) {
    return placement.size == source_size && !placement.end_moved && placement.in_place > 0 &&
           placement.size - placement.in_place <= placement.size / 4;
}

// The source's bytes [from, from + length) written at `at` in fd, through a buffer.
bool CopyTo(const SourceFile& source, std::uint64_t from, std::uint64_t length, int fd,
            std::uint64_t at, bool& short_read) {
    std::string buffer;
    while (length > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, kWriteBatch));
        const std::optional<std::size_t> done =
            ReadAt(source.fd(), from, Room(buffer, chunk), chunk);
        if (!done) return false;
        short_read = *done < chunk;
        if (short_read || !WriteAt(fd, at, std::string_view(buffer.data(), chunk))) return false;
        from += chunk;
        at += chunk;
        length -= chunk;
    }
    return true;
}

// The copy as the source whole, then every piece that does not lie where the source has it
// written over it at its place.
bool WriteOver(const SourceFile& source, int fd, const CopyLayout& layout, std::uint64_t size,
               bool& short_read) {
    const bool to_the_end = layout.pieces().back().to == kToTheEnd;
    const std::optional<std::uint64_t> copied =
        CopyRange(source.fd(), fd, 0, to_the_end ? kToTheEnd : size, 0);
    if (!copied) return false;
    short_read = *copied < size;
    if (short_read) return false;
    std::uint64_t at = 0;
    std::size_t own_at = 0;
    for (const CopyLayout::Piece& piece : layout.pieces()) {
        const std::string_view own = std::string_view(layout.own_bytes()).substr(own_at, piece.own);
        if (!own.empty() && !WriteAt(fd, at, own)) return false;
        own_at += piece.own;
        at += piece.own;
        if (piece.to == piece.from) continue;
        const std::uint64_t length = (piece.to == kToTheEnd ? size : piece.to) - piece.from;
        if (piece.from != at && !CopyTo(source, piece.from, length, fd, at, short_read)) {
            return false;
        }
        at += length;
    }
    return true;
}

// Writes a layout's pieces in order.
bool WritePieces(const SourceFile& source, int fd, const CopyLayout& layout, bool& short_read) {
    PieceWriter writer(source, fd);
    std::size_t own_at = 0;
    for (const CopyLayout::Piece& piece : layout.pieces()) {
        const std::string_view own = std::string_view(layout.own_bytes()).substr(own_at, piece.own);
        own_at += piece.own;
        if (!writer.Own(own) || !writer.Source(piece.from, piece.to, short_read)) return false;
    }
    return writer.Flush();
}

// Whether copy's bytes from at are those of bytes.
Result<bool> BytesAt(const SourceFile& copy, std::uint64_t at, std::string_view bytes,
                     std::string& buffer) {
    const std::optional<std::string_view> read = copy.Read(at, bytes.size(), buffer);
    if (!read) return SystemError(Error::Stage::kCopy);
    return *read == bytes;
}

}  // namespace

Result<bool> LayoutEquals(const SourceFile& source, const CopyLayout& layout,
                          const SourceFile& copy) {
    const Placement placement = PlacementOf(layout, source.size());
    if (placement.size != copy.size()) return false;
    std::string source_buffer, copy_buffer;
    std::uint64_t at = 0;
    std::size_t own_at = 0;
    for (const CopyLayout::Piece& piece : layout.pieces()) {
        const std::string_view own = std::string_view(layout.own_bytes()).substr(own_at, piece.own);
        own_at += piece.own;
        const Result<bool> same_own = BytesAt(copy, at, own, copy_buffer);
        if (!same_own || !*same_own) return same_own;
        at += piece.own;
        const std::uint64_t to = piece.to == kToTheEnd ? source.size() : piece.to;
        for (std::uint64_t from = piece.from; from < to;) {
            const std::size_t chunk =
                static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kWriteBatch));
            const std::optional<std::string_view> bytes = source.Read(from, chunk, source_buffer);
            if (!bytes) return SystemError(Error::Stage::kSource);
            if (bytes->size() < chunk) return false;
            const Result<bool> same = BytesAt(copy, at, *bytes, copy_buffer);
            if (!same || !*same) return same;
            from += chunk;
            at += chunk;
        }
    }
    return true;
}

CopyLayout CopyLayout::WholeSource() {
    CopyLayout layout;
    layout.AddSource(0, kToTheEnd);
    return layout;
}

void CopyLayout::Add(std::string_view bytes) {
    if (bytes.empty()) return;
    if (pieces_.empty() || pieces_.back().to != pieces_.back().from) pieces_.push_back({});
    own_.append(bytes);
    pieces_.back().own += bytes.size();
}

void CopyLayout::AddSource(std::uint64_t from, std::uint64_t to) {
    if (to <= from) return;
    if (!pieces_.empty() && pieces_.back().to == from && from != pieces_.back().from) {
        pieces_.back().to = to;  // it goes on where the last range ends
    } else if (!pieces_.empty() && pieces_.back().to == pieces_.back().from) {
        pieces_.back().from = from;
        pieces_.back().to = to;
    } else {
        pieces_.push_back({0, from, to});
    }
}

Status WriteCopy(const SourceFile& source, const HeldFolder& folder, const std::string& name,
                 const CopyLayout& layout, const CopyOptions& options, const CopyCheck& check) {
    const auto failed = [] { return SystemError(Error::Stage::kCopy); };
    const auto at_copy = [](const Status& status) {
        Error error = status.error();
        error.stage = Error::Stage::kCopy;
        return error;
    };
    NewFile copy;
    if (!copy.Create(folder, CopyMode(source.status().st_mode))) return failed();
    bool short_read = false;
    const Placement placement = PlacementOf(layout, source.size());
    const bool written = WorthWritingOver(placement, source.size())
                             ? WriteOver(source, copy.fd(), layout, placement.size, short_read)
                             : WritePieces(source, copy.fd(), layout, short_read);
    if (!written)
        return short_read ? Error{kErrorSourceChanged, Error::Stage::kCopy, {}} : failed();
    if (check) {
        const UniqueFd reopened(options.reopen_to_check ? copy.OpenForReading() : -1);
        if (options.reopen_to_check && reopened.get() < 0) return failed();
        const int reader = options.reopen_to_check ? reopened.get() : copy.fd();
        if (const Status checked = check(reader, placement.size); !checked) {
            return at_copy(checked);
        }
    }
    // A source written meanwhile gives a copy of neither its old bytes nor its new ones.
    if (const Status unchanged = source.Unchanged(); !unchanged) return at_copy(unchanged);
    copy.KeepModeAndTimesOf(source);
    if (options.flush && !FlushFile(copy.fd())) return failed();
    // Last: the name goes into the folder that was opened, and only if its path still leads
    // there, so that no copy lands in a folder put in its place.
    if (!folder.InPlace()) return Error{kErrorFolderReplaced, Error::Stage::kCopy, {}};
    if (options.replacing) {
        const std::optional<FileStamp> there = folder.StampOf(name);
        if (!there || !SameStamp(*there, *options.replacing)) {
            return Error{kErrorCopyChangedSince, Error::Stage::kCopy, {}};
        }
    }
    if (!copy.Publish(name, options.replacing.has_value())) return failed();
    if (options.made != nullptr) *options.made = {placement.size, source.stamp().modified_ns};
    return {};
}

}  // namespace tavelin
