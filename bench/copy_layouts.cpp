// Ways of writing a copy whose head differs from its source's, timed as whole processes
// (bench/copy_layouts.sh): each copies every FILE into OUT with a new head of HEAD bytes in
// place of the source's first SOURCE_HEAD bytes.
//   copy_layouts METHOD HEAD SOURCE_HEAD OUT FILE...
// METHOD: whole (cp's copy: no head, one copy_file_range from offset 0), range (the head
// written, then copy_file_range of the rest), aligned (the head and the source's bytes up to
// the copy's next 4 KiB boundary written, then copy_file_range), sendfile (the head written,
// then sendfile), buffer and buffer-small (the head written, then the rest read and written
// through a buffer of 1 MiB or 128 KiB).
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kBuffer = 1 << 20;
constexpr std::size_t kSmallBuffer = 1 << 17;

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void WriteAt(int fd, const char* bytes, std::size_t length, off_t at) {
    for (std::size_t done = 0; done < length;) {
        const ssize_t n = pwrite(fd, bytes + done, length - done, at + static_cast<off_t>(done));
        if (n <= 0) Fail("pwrite");
        done += static_cast<std::size_t>(n);
    }
}

void CopyRest(int from, int to, off_t from_at, off_t to_at, std::size_t length) {
    while (length > 0) {
        const ssize_t n = copy_file_range(from, &from_at, to, &to_at, length, 0);
        if (n <= 0) Fail("copy_file_range");
        length -= static_cast<std::size_t>(n);
    }
}

void Copy(std::string_view method, int from, int to, std::size_t size, std::size_t head_size,
          std::size_t source_head, std::vector<char>& buffer) {
    if (method == "whole") return CopyRest(from, to, 0, 0, size);
    const std::string head(head_size, 'h');
    const std::size_t rest = size - source_head;
    if (method == "range") {
        WriteAt(to, head.data(), head.size(), 0);
        return CopyRest(from, to, static_cast<off_t>(source_head), static_cast<off_t>(head_size),
                        rest);
    }
    if (method == "aligned") {
        const std::size_t fill = (kPage - head_size % kPage) % kPage;
        std::string first = head;
        first.resize(head_size + fill);
        if (pread(from, first.data() + head_size, fill, static_cast<off_t>(source_head)) !=
            static_cast<ssize_t>(fill)) {
            Fail("pread");
        }
        WriteAt(to, first.data(), first.size(), 0);
        return CopyRest(from, to, static_cast<off_t>(source_head + fill),
                        static_cast<off_t>(first.size()), rest - fill);
    }
    if (method == "sendfile") {
        WriteAt(to, head.data(), head.size(), 0);
        if (lseek(to, static_cast<off_t>(head_size), SEEK_SET) < 0) Fail("lseek");
        off_t at = static_cast<off_t>(source_head);
        for (std::size_t left = rest; left > 0;) {
            const ssize_t n = sendfile(to, from, &at, left);
            if (n <= 0) Fail("sendfile");
            left -= static_cast<std::size_t>(n);
        }
        return;
    }
    if (method == "buffer" || method == "buffer-small") {
        const std::size_t chunk = method == "buffer" ? kBuffer : kSmallBuffer;
        WriteAt(to, head.data(), head.size(), 0);
        off_t in = static_cast<off_t>(source_head), out = static_cast<off_t>(head_size);
        for (std::size_t left = rest; left > 0;) {
            const ssize_t n = pread(from, buffer.data(), std::min(left, chunk), in);
            if (n <= 0) Fail("pread");
            WriteAt(to, buffer.data(), static_cast<std::size_t>(n), out);
            in += n;
            out += n;
            left -= static_cast<std::size_t>(n);
        }
        return;
    }
    std::fprintf(stderr, "unknown method %.*s\n", static_cast<int>(method.size()), method.data());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("copy_layouts METHOD HEAD SOURCE_HEAD OUT FILE...\n", stderr);
        return 2;
    }
    const std::string_view method = argv[1];
    const auto head = static_cast<std::size_t>(std::atol(argv[2]));
    const auto source_head = static_cast<std::size_t>(std::atol(argv[3]));
    const std::string out = argv[4];
    std::vector<char> buffer(method.starts_with("buffer") ? kBuffer : 0);
    for (int i = 5; i < argc; ++i) {
        const int from = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (from < 0 || fstat(from, &st) != 0) Fail(argv[i]);
        const std::string name = out + "/" + std::to_string(i);
        const int to = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (to < 0) Fail(name.c_str());
        Copy(method, from, to, static_cast<std::size_t>(st.st_size), head, source_head, buffer);
        close(to);
        close(from);
    }
    return 0;
}
