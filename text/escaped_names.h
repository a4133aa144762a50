// Names as a field of a line of text: a path's bytes as the file system names it, with what
// would end a field or a line escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// Appends the path (CP949) with backslash, tab, line feed and carriage return escaped.
void AppendEscapedName(std::string_view cp949, std::string& out);
// The path (CP949) a field of AppendEscapedName holds; nothing for a broken escape.
std::optional<std::string> EscapedNameOf(std::string_view field);

}  // namespace tavelin
