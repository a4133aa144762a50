#include "conversion/device_names.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/cp949.h"

namespace tavelin {
namespace {

bool IsPlain(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) ||
           std::string_view(" _-.()&").find(c) != std::string_view::npos;
}

// Where the extension starts (at its dot), or the name's end.
std::size_t ExtensionAt(std::string_view name, bool folder) {
    const std::size_t dot = folder ? std::string_view::npos : name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// base cut to at most length bytes, never within a character, without a space, dot or hyphen
// left at its end.
std::string Cut(std::string base, std::size_t length) {
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < base.size();) {
        const std::size_t next = pos + Cp949CharLength(base, pos);
        if (next > length) break;
        pos = end = next;
    }
    base.resize(end);
    while (!base.empty() && std::string_view(" .-").find(base.back()) != std::string_view::npos) {
        base.pop_back();
    }
    return base;
}

// base made to fit in length bytes: its hyphens and spaces out first, from the end, then cut.
std::string Fitted(std::string base, std::size_t length) {
    for (std::size_t pos = base.size(); base.size() > length && pos > 0;) {
        --pos;
        if (base[pos] == '-' || base[pos] == ' ') base.erase(pos, 1);
    }
    return base.size() > length ? Cut(std::move(base), length) : base;
}

constexpr std::size_t kShortBase = 8;

// A plain name in 8.3 form: capitals, digits, _ and - alone (spaces and the rest left out),
// eight of them and three of an extension.
std::string ShortName(std::string_view name, bool folder, bool& shortened) {
    const std::size_t extension_at = ExtensionAt(name, folder);
    const auto part = [](std::string_view text, std::size_t most, bool& cut) {
        std::string kept;
        for (const char c : text) {
            if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-') {
                kept += AsciiUpper(c);
            }
        }
        if (kept.size() > most) {
            kept.resize(most);
            cut = true;
        }
        return kept;
    };
    std::string base = part(name.substr(0, extension_at), kShortBase, shortened);
    if (base.empty()) base.assign(1, '_');
    if (extension_at == name.size()) return base;
    // An extension longer than three (.flac, .opus) stays whole: players know files by it.
    bool extension_cut = false;
    const std::string extension =
        part(name.substr(extension_at + 1), std::string_view::npos, extension_cut);
    return extension.empty() ? base : base + "." + extension;
}

}  // namespace

std::string DeviceName(std::string_view name, const DeviceProfile& device, bool folder,
                       bool& shortened) {
    shortened = false;
    std::string plain;
    if (device.plain_names) {
        for (std::size_t pos = 0; pos < name.size();) {
            const std::size_t length = Cp949CharLength(name, pos);
            plain += length == 1 && IsPlain(name[pos]) ? name[pos] : '_';
            pos += length;
        }
    } else {
        plain = name;
    }
    if (device.short_names) return ShortName(plain, folder, shortened);
    if (device.longest_name == 0 || plain.size() <= device.longest_name) return plain;
    shortened = true;
    const std::size_t extension_at = ExtensionAt(plain, folder);
    const std::string extension = plain.substr(extension_at);
    if (extension.size() >= device.longest_name) return Cut(plain, device.longest_name);
    return Fitted(plain.substr(0, extension_at), device.longest_name - extension.size()) +
           extension;
}

std::string Numbered(const std::string& name, int n, std::size_t longest, bool short_names,
                     bool folder) {
    if (short_names) {
        // NAME~2.EXT: the number within the eight of the name.
        std::string suffix(1, '~');
        suffix += std::to_string(n);
        return WithSuffix(name, suffix,
                          kShortBase + (ExtensionAt(name, folder) < name.size()
                                            ? name.size() - ExtensionAt(name, folder)
                                            : 0),
                          folder);
    }
    return WithSuffix(name, " (" + std::to_string(n) + ")", longest, folder);
}

std::string WithSuffix(const std::string& name, std::string_view suffix, std::size_t longest,
                       bool folder) {
    const std::size_t extension_at = ExtensionAt(name, folder);
    std::string base = name.substr(0, extension_at);
    const std::string extension = name.substr(extension_at);
    if (longest != 0 && base.size() + suffix.size() + extension.size() > longest &&
        suffix.size() + extension.size() < longest) {
        base = Fitted(std::move(base), longest - suffix.size() - extension.size());
    }
    return base + std::string(suffix) + extension;
}

bool PlayingOrderLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            // Numbers by their value: leading zeros aside, the longer is the larger.
            std::size_t a_end = i, b_end = j;
            while (a_end < a.size() && IsAsciiDigit(a[a_end])) ++a_end;
            while (b_end < b.size() && IsAsciiDigit(b[b_end])) ++b_end;
            std::size_t a_start = i, b_start = j;
            while (a_start + 1 < a_end && a[a_start] == '0') ++a_start;
            while (b_start + 1 < b_end && b[b_start] == '0') ++b_start;
            const std::string_view x = a.substr(a_start, a_end - a_start);
            const std::string_view y = b.substr(b_start, b_end - b_start);
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = a_end;
            j = b_end;
            continue;
        }
        if (AsciiLower(a[i]) != AsciiLower(b[j])) {
            return static_cast<unsigned char>(AsciiLower(a[i])) <
                   static_cast<unsigned char>(AsciiLower(b[j]));
        }
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // alike but for case or zeros: by their bytes, so that the order is total
}

}  // namespace tavelin
