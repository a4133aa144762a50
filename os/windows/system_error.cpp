#include "os/system_error.h"

#include <cerrno>
#include <cstring>

#include "text/cp949.h"
#include "os/windows/windows_api.h"

namespace tavelin {
namespace {

// Windows' text of an error, in the user's display language where Windows has it; without
// its line end and final full stop, as it stands inside a log line.
std::string WindowsErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = 0;
    for (const LANGID language : {GetUserDefaultUILanguage(), LANGID{0}}) {
        length = FormatMessageW(flags, nullptr, error, language, reinterpret_cast<wchar_t*>(&text),
                                0, nullptr);
        if (length != 0) break;
    }
    if (length == 0) return {};
    std::u16string wide(text, text + length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == u'\r' || wide.back() == u'\n' || wide.back() == u' ' ||
                             wide.back() == u'.')) {
        wide.pop_back();
    }
    return Utf16ToCp949(wide, kCarried);
}

}  // namespace

Error SystemError(Error::Stage stage) {
    const int code = errno;
    return {code, stage, {}, LastWindowsErrorFor(code)};
}

std::string SystemErrorText(int code, std::uint32_t system_code) {
    if (const DWORD error = system_code != 0 ? system_code : LastWindowsErrorFor(code)) {
        const std::string text = WindowsErrorText(error);
        if (!text.empty()) return text;
    }
    const char* text = std::strerror(code);
    return text != nullptr && *text != '\0' ? text : "unknown error";
}

}  // namespace tavelin
