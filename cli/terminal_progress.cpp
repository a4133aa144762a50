#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <numeric>

#include "text/locale_text.h"
#include "i18n/messages.h"

namespace tavelin::cli {

std::string HumanSize(std::uint64_t bytes) {
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1000 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

TerminalProgress::TerminalProgress(std::vector<std::uint64_t> file_sizes, std::atomic<bool>& stop)
    : enabled_(isatty(STDERR_FILENO) == 1),
      stop_(stop),
      sizes_(std::move(file_sizes)),
      total_bytes_(std::accumulate(sizes_.begin(), sizes_.end(), std::uint64_t{0})) {
    Draw();
}

TerminalProgress::~TerminalProgress() {
    if (enabled_) std::fputc('\n', stderr);
}

void TerminalProgress::AddLine(std::string_view line) {
    Erase();
    PrintLocaleLine(line);
    // Between the progress lines on the terminal the log must stand whole; elsewhere the
    // standard output's own buffering saves a write per line.
    if (enabled_) std::fflush(stdout);
    // A log that cannot be written ends the run: a script that reads it would miss steps.
    if (std::ferror(stdout) && write_error_ == 0) {
        write_error_ = errno != 0 ? errno : EIO;
        stop_.store(true);
    }
    Draw();
}

void TerminalProgress::FileDone(std::size_t index) {
    ++done_files_;
    if (index < sizes_.size()) done_bytes_ += sizes_[index];
    Draw();
}

void TerminalProgress::Draw() {
    if (!enabled_) return;
    static const std::string format = Utf8ToLocale(Tr("%zu of %zu files, %s of %s"));
    const std::string line = Formatted(format.c_str(), done_files_, sizes_.size(),
                                       HumanSize(done_bytes_).c_str(), HumanSize(total_bytes_).c_str());
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
}

void TerminalProgress::Erase() {
    if (!enabled_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace tavelin::cli
