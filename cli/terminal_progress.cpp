#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "i18n/messages.h"
#include "text/locale_codeset.h"
#include "text/locale_text.h"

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

bool TerminalProgress::Shown() { return isatty(STDERR_FILENO) == 1; }

TerminalProgress::TerminalProgress(std::size_t files, std::uint64_t bytes, std::atomic<bool>& stop)
    : enabled_(Shown()), stop_(stop), total_files_(files), total_bytes_(bytes) {
    Draw();
}

TerminalProgress::~TerminalProgress() {
    if (enabled_) WriteLocaleText(stderr, "\n");
}

void TerminalProgress::AddLine(std::string_view line) {
    Erase();
    const bool written = PrintLocaleLine(line);
    // Between the progress lines on the terminal the log must stand whole; elsewhere the
    // standard output's own buffering saves a write per line.
    if (enabled_) std::fflush(stdout);
    // A log that cannot be written ends the run: a script that reads it would miss steps.
    if ((!written || std::ferror(stdout)) && write_error_ == 0) {
        write_error_ = errno != 0 ? errno : EIO;
        stop_.store(true);
    }
    Draw();
}

void TerminalProgress::FileDone(std::uint64_t size) {
    ++done_files_;
    done_bytes_ += size;
    Draw();
}

void TerminalProgress::Draw() {
    if (!enabled_) return;
    static const std::string format = Utf8ToLocale(Tr("%zu of %zu files, %s of %s"));
    const std::string line =
        Formatted(format.c_str(), done_files_, total_files_, HumanSize(done_bytes_).c_str(),
                  HumanSize(total_bytes_).c_str());
    WriteLocaleText(stderr, "\r" + line + "\033[K");
    std::fflush(stderr);
}

void TerminalProgress::Erase() {
    if (!enabled_) return;
    WriteLocaleText(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace tavelin::cli
