/*
 * Hands each message to one handler shared by the whole process, or prints it while none is
 * installed.
 */
#include "settings/message_box.h"

#include <cstdio>
#include <string>

#include "text/locale_text.h"

namespace tavelin {
namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

}  // namespace

// An empty handler brings back standard error.
void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

void ShowMessageBox(std::string_view caption, std::string_view text) {
    if (Handler()) {
        Handler()(caption, text);
        return;
    }
    const std::string line = Cp949ToLocale(caption) + ": " + Cp949ToLocale(text);
    std::fputs(line.c_str(), stderr);
    // A text that ends its own line gets no second newline.
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace tavelin
