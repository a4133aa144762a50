// What the window keeps from one start to the next: its place, its list and the folder its
// dialogs last took something from. A file of its own beside the options file, so that
// options.xml keeps its layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavelin {

struct Session {
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Place&) const = default;
    };
    std::optional<Place> window;
    bool maximized = false;
    std::vector<int> column_widths;  // pixels, from the first column
    int sort_column = -1;            // -1: the order the entries were added in
    bool sort_ascending = true;
    std::string last_folder;           // CP949
    std::vector<std::string> entries;  // CP949, in the list's order

    bool operator==(const Session&) const = default;
};

// The session file beside the options file at options_path.
std::string SessionFilePath(const std::string& options_path);

// The session the file holds; an empty one where there is no file or it is not a session
// file of this program. Lines it does not know (of a later version) are passed over.
Session LoadSession(const std::string& path);
// Writes the file whole, in one rename; false with errno's text in why where it fails.
bool SaveSession(const Session& session, const std::string& path, std::string* why = nullptr);

}  // namespace tavelin
