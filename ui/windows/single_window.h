// Windows only: one window for every start of the program. Explorer starts the program once
// for each item a menu command was chosen on; each later start hands its entries to the
// window open already and ends, so that they come into one list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavelin {

class SingleWindow {
  public:
    // Called on the window's thread with what a later start handed over (full paths).
    using Receive = std::function<void(std::vector<std::wstring> entries)>;

    SingleWindow();
    ~SingleWindow();
    SingleWindow(const SingleWindow&) = delete;
    SingleWindow& operator=(const SingleWindow&) = delete;

    // Hands entries (none: it only comes to the front) to the window of this program's copy
    // that is open already: true when it took them, and this start is to end. false when this
    // start is the window, and also when the one that is starting did not get ready to take
    // them in half a minute, so that they are not lost.
    bool HandOver(const std::vector<std::wstring>& entries);

    // After a HandOver that gave false: from now on, until this ends, later starts hand their
    // entries to receive; window (an HWND) comes to the front then.
    void Listen(void* window, Receive receive);

  private:
    struct Listener;
    std::wstring name_;  // of the mutex and of the listening window's class
    void* mutex_ = nullptr;
    std::unique_ptr<Listener> listener_;
};

}  // namespace tavelin
