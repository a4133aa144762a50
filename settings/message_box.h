// The system's one message box. Code outside the user interface reaches it through a handler
// that the window program installs; without one the message goes to standard error.
#pragma once

#include <functional>
#include <string_view>

namespace tavelin {

// caption and text are CP949.
using MessageBoxHandler = std::function<void(std::string_view caption, std::string_view text)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessageBox(std::string_view caption, std::string_view text);

}  // namespace tavelin
