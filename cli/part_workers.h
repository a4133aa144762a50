#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tavelin::cli {

// Threads kept for the life of a command, each running one part of a job at a time while
// the calling thread runs the first part: a stream of large reads then costs no thread
// starts. Helpers start when a job first needs them.
class PartWorkers {
  public:
    explicit PartWorkers(std::size_t most_parts);
    ~PartWorkers();
    PartWorkers(const PartWorkers&) = delete;
    PartWorkers& operator=(const PartWorkers&) = delete;

    std::size_t most_parts() const { return most_parts_; }

    // Runs part(0) ... part(parts - 1), part(0) on this thread, and returns when all have
    // ended. Parts beyond most_parts(), which drops where the system gives no more threads,
    // run on this thread too.
    void Run(std::size_t parts, const std::function<void(std::size_t)>& part);

  private:
    struct Helper;
    std::size_t most_parts_;
    std::vector<std::unique_ptr<Helper>> helpers_;
};

}  // namespace tavelin::cli
