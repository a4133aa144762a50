// The run's log lines on standard output, and, when standard error is a terminal, a
// progress line there that steps aside for each log line.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"

namespace tavelin::cli {

class TerminalProgress : public LogSink {
  public:
    // Whether standard error is a terminal, where the progress shows.
    static bool Shown();

    // files, bytes: what the run copies. stop: set when the log can no longer be written (a
    // full disk, a pipe whose reader is gone), for the run to end after the file in hand.
    TerminalProgress(std::size_t files, std::uint64_t bytes, std::atomic<bool>& stop);
    ~TerminalProgress() override;

    void AddLine(std::string_view line) override;
    void FileDone(std::uint64_t size);

    // The errno of the first write of the log that failed, or 0.
    int write_error() const { return write_error_; }

  private:
    void Draw();
    void Erase();

    bool enabled_;
    std::atomic<bool>& stop_;
    int write_error_ = 0;
    std::size_t total_files_ = 0;
    std::uint64_t total_bytes_ = 0;
    std::uint64_t done_bytes_ = 0;
    std::size_t done_files_ = 0;
};

// "1.5 MB", "300 B".
std::string HumanSize(std::uint64_t bytes);

}  // namespace tavelin::cli
