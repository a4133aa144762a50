/*
 * Keeps the window's session as a text file: a header line, then one line per item, made of a key
 * and its values with tabs between. SaveSession builds the whole text in memory before it replaces
 * the file. LoadSession starts from a default Session and hands each finished line to ReadLine,
 * which sets what the line supplies. A name must reach the file without a raw tab or newline, as
 * lines and fields are split at these.
 */
#include "settings/session.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "os/file_io.h"
#include "text/escaped_names.h"
#include "text/paths.h"

namespace tavelin {
namespace {

constexpr std::string_view kHeader = "# tavelin session 1\n";
constexpr const char* kFileName = "session.txt";
// A session file larger than this is none of ours.
constexpr std::size_t kLargestSession = std::size_t{64} << 20;

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is huge and substr stops at the end of the line. Even an
        // empty line thus gives one field, which ReadLine's front() relies on.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<int> NumberOf(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the field: an empty one, "12x" or a value too large for int gives
    // nullopt.
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

// Skips the key in field 0. One bad field empties the whole list, so no value moves into another's
// place.
std::vector<int> NumbersOf(const std::vector<std::string_view>& fields) {
    std::vector<int> numbers;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::optional<int> number = NumberOf(fields[i]);
        if (!number) return {};
        numbers.push_back(*number);
    }
    return numbers;
}

void ReadLine(std::string_view line, Session& session) {
    const std::vector<std::string_view> fields = Fields(line);
    const std::string_view key = fields.front();
    if (key == "entry" || key == "folder") {
        if (fields.size() != 2) return;
        std::optional<std::string> name = EscapedNameOf(fields[1]);
        if (!name || name->empty()) return;
        // Entries add up in file order, duplicates included, while a later folder line replaces an
        // earlier one.
        if (key == "entry") {
            session.entries.push_back(std::move(*name));
        } else {
            session.last_folder = std::move(*name);
        }
        return;
    }
    const std::vector<int> numbers = NumbersOf(fields);
    // Only the size must be positive; x and y may be negative. The values -8, 0, 800, 600, 1 give
    // a maximized window of 800 by 600 at x -8.
    if (key == "window" && numbers.size() == 5 && numbers[2] > 0 && numbers[3] > 0) {
        session.window = Session::Place{numbers[0], numbers[1], numbers[2], numbers[3]};
        session.maximized = numbers[4] != 0;
    } else if (key == "columns") {
        session.column_widths = numbers;
    } else if (key == "sort" && numbers.size() == 2) {
        session.sort_column = numbers[0];
        session.sort_ascending = numbers[1] != 0;
    }
}

void PutNumbers(std::string& out, std::string_view key, const std::vector<int>& numbers) {
    out += key;
    for (const int number : numbers) out += '\t' + std::to_string(number);
    out += '\n';
}

void PutName(std::string& out, std::string_view key, const std::string& name) {
    out += key;
    out += '\t';
    AppendEscapedName(name, out);
    out += '\n';
}

}  // namespace

std::string SessionFilePath(const std::string& options_path) {
    return FolderOfPath(options_path) + kPathSeparator + kFileName;
}

Session LoadSession(const std::string& path) {
    Session session;
    const Result<std::string> read = ReadWholeFile(path, kLargestSession);
    // The header includes its newline, so a first line that merely begins alike is refused.
    if (!read || !read->starts_with(kHeader)) return session;
    std::string_view rest = std::string_view(*read).substr(kHeader.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A line without its end was cut short.
        if (end == std::string_view::npos) break;
        ReadLine(rest.substr(0, end), session);
        rest.remove_prefix(end + 1);
    }
    return session;
}

bool SaveSession(const Session& session, const std::string& path, std::string* why) {
    std::string text(kHeader);
    // The maximized flag is the fifth number of the window line, so it is written only along with
    // a place.
    if (session.window) {
        const Session::Place& place = *session.window;
        PutNumbers(text, "window",
                   {place.x, place.y, place.width, place.height, session.maximized ? 1 : 0});
    }
    if (!session.column_widths.empty()) PutNumbers(text, "columns", session.column_widths);
    if (session.sort_column >= 0) {
        PutNumbers(text, "sort", {session.sort_column, session.sort_ascending ? 1 : 0});
    }
    if (!session.last_folder.empty()) PutName(text, "folder", session.last_folder);
    for (const std::string& entry : session.entries) PutName(text, "entry", entry);
    // The folder must exist before the file can be put there. errno is read straight after the
    // failure, before another call can change it.
    if (CreateParentFolders(path) && ReplaceFile(path, text, false)) return true;
    if (why != nullptr) *why = std::strerror(errno);
    return false;
}

}  // namespace tavelin
