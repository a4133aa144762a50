/*
 * Turns a path into a field without raw tabs or line ends and back; the escapes apply to the
 * system's form of the name, so conversion comes before escaping and after unescaping.
 */
#include "text/escaped_names.h"

#include "text/utf8.h"

namespace tavelin {

void AppendEscapedName(std::string_view cp949, std::string& out) {
    for (const char c : Cp949ToSystemName(cp949)) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

std::optional<std::string> EscapedNameOf(std::string_view field) {
    std::string name;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            name += field[i];
            continue;
        }
        // Steps on before reading, so a backslash that ends the field is refused instead of read
        // past.
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\':
                name += '\\';
                break;
            case 't':
                name += '\t';
                break;
            case 'n':
                name += '\n';
                break;
            case 'r':
                name += '\r';
                break;
            default:
                // Only the four escapes written above are known; any other letter makes the whole
                // field invalid.
                return std::nullopt;
        }
    }
    return SystemNameToCp949(name);
}

}  // namespace tavelin
