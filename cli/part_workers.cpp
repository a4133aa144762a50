/*
 * Runs the parts of one job side by side. Run hands part i to helper i - 1, does part 0 and any
 * surplus itself, then waits for the helpers. Each helper sleeps on start and answers on done;
 * this pair of semaphores passes its plain fields between the two threads without a lock.
 */
#include "cli/part_workers.h"

#include <algorithm>
#include <semaphore>
#include <system_error>
#include <thread>

namespace tavelin::cli {

struct PartWorkers::Helper {
    std::binary_semaphore start{0};
    std::binary_semaphore done{0};
    const std::function<void(std::size_t)>* part = nullptr;  // nullptr: the helper ends
    std::size_t index = 0;
    std::thread thread;

    Helper() {
        thread = std::thread([this] {
            for (;;) {
                start.acquire();
                if (part == nullptr) return;
                (*part)(index);
                done.release();
            }
        });
    }
};

PartWorkers::PartWorkers(std::size_t most_parts) : most_parts_(most_parts < 1 ? 1 : most_parts) {}

PartWorkers::~PartWorkers() {
    for (const auto& helper : helpers_) {
        // Replaces the pointer left from the last job before the wake-up, so that the loop returns
        // and join can end.
        helper->part = nullptr;
        helper->start.release();
        helper->thread.join();
    }
}

void PartWorkers::Run(std::size_t parts, const std::function<void(std::size_t)>& part) {
    while (helpers_.size() + 1 < std::min(parts, most_parts_)) {
        try {
            helpers_.push_back(std::make_unique<Helper>());
        } catch (const std::system_error&) {  // no more threads: this one does the rest
            most_parts_ = helpers_.size() + 1;
            break;
        }
    }
    const std::size_t helped = std::min(parts, helpers_.size() + 1);
    for (std::size_t i = 1; i < helped; ++i) {
        Helper& helper = *helpers_[i - 1];
        helper.part = &part;
        helper.index = i;
        helper.start.release();
    }
    part(0);
    for (std::size_t i = helped; i < parts; ++i) part(i);
    // The helpers hold only a pointer to the caller's part, so it must outlive their calls. Taking
    // done also resets it for the next job.
    for (std::size_t i = 1; i < helped; ++i) helpers_[i - 1]->done.acquire();
}

}  // namespace tavelin::cli
