#include "conversion/copy_names.h"

#include <utility>

#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// The capital of a letter, as FAT, exFAT and NTFS compare names: Latin, Greek, Cyrillic and
// full-width letters; any other character is its own.
char16_t Capital(char16_t c) {
    const auto lower_of_pair = [c](char16_t first, char16_t last, bool even_capital) {
        return c >= first && c <= last && ((c % 2 == 0) != even_capital);
    };
    if (c >= u'a' && c <= u'z') return c - 32;
    if (c < 0x80) return c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F)) {
        return c - 32;
    }
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    if (lower_of_pair(0x100, 0x137, true) || lower_of_pair(0x14A, 0x177, true) ||
        lower_of_pair(0x139, 0x148, false) || lower_of_pair(0x179, 0x17E, false)) {
        return c - 1;
    }
    return c;
}

// A copy's path as the output folder's file system tells names apart.
std::string Key(const std::string& out_dir, const std::string& name, bool windows_names) {
    const std::string path = out_dir + kPathSeparator + name;
    if (!windows_names) return path;
    std::u16string folded = Cp949ToUtf16(path);
    for (char16_t& c : folded) c = Capital(c);
    return Utf16ToUtf8(folded);
}

// The name with " (n)" before its extension (a folder's whole name has none).
std::string Numbered(const std::string& name, int n, bool folder) {
    const std::size_t dot = folder ? std::string::npos : name.rfind('.');
    const std::size_t at = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, at) + " (" + std::to_string(n) + ")" + name.substr(at);
}

bool SameSource(const CopyNames::Source& a, const CopyNames::Source& b) {
    if (a.id && b.id) return *a.id == *b.id;
    return a.path == b.path;
}

}  // namespace

CopyNames::Claim CopyNames::Name(TargetPlan& plan, const Source& source, bool windows_names) {
    const std::string name = plan.target_name;
    for (int n = 1;; ++n) {
        if (n > 1) Rename(plan, Numbered(name, n, source.folder), windows_names);
        const auto [held, free] =
            taken_.try_emplace(Key(plan.out_dir, plan.target_name, windows_names), source);
        if (!free && SameSource(held->second, source)) return Claim::kListedAgain;
        if (free || (source.folder && held->second.folder)) {
            if (n > 1) {
                plan.taken_name = name;
                plan.taken_by = taken_.at(Key(plan.out_dir, name, windows_names)).path;
            }
            return Claim::kNamed;
        }
    }
}

}  // namespace tavelin
