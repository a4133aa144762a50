#include "conversion/copy_names.h"

#include <utility>

#include "conversion/device_names.h"
#include "os/folder_entries.h"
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

// A name or path as the output folder's file system tells them apart.
std::string Key(std::string_view text, bool windows_names) {
    if (!windows_names) return std::string(text);
    std::u16string folded = Cp949ToUtf16(text);
    for (char16_t& c : folded) c = Capital(c);
    return Utf16ToUtf8(folded);
}

}  // namespace

std::string CopyNames::PathOf(const TakenNames::Taker& taker) const {
    return source_folders_[taker.folder] + std::string(taker.name);
}

std::uint32_t CopyNames::FolderOf(std::string_view path) {
    const std::string folder(path.substr(0, FileNameStart(path)));
    const auto [known, added] = source_folder_numbers_.try_emplace(
        folder, static_cast<std::uint32_t>(source_folders_.size()));
    if (added) source_folders_.push_back(folder);
    return known->second;
}

void CopyNames::Expect(const std::string& out_dir, std::size_t names, std::size_t bytes,
                       bool windows_names) {
    // A name is held with its source's: room for both, a little more for romanizing.
    folders_[Key(out_dir, windows_names)].Reserve(names, 2 * bytes + 4 * names);
}

CopyNames::Claim CopyNames::Name(TargetPlan& plan, const Source& source, bool windows_names) {
    TakenNames& taken = folders_[Key(plan.out_dir, windows_names)];
    const std::string name = plan.target_name;
    for (int n = 1;; ++n) {
        if (n > 1) {
            Rename(plan, Numbered(name, n, plan.longest, plan.short_names, source.folder),
                   windows_names);
        }
        const std::string key = Key(plan.target_name, windows_names);
        const std::optional<TakenNames::Taker> held = taken.Find(key);
        if (!held) {
            const std::string_view path = source.path;
            taken.Add(key, FolderOf(path), path.substr(FileNameStart(path)), source.folder);
            if (n > 1) {
                plan.taken_name = name;
                plan.taken_by = PathOf(*taken.Find(Key(name, windows_names)));
            }
            return Claim::kNamed;
        }
        // The same file, by what the system says it is where it tells (looked at here, as a
        // name is taken twice only where names collide), else by its path.
        const std::string held_path = PathOf(*held);
        const std::optional<FileId> id = source.id ? source.id : LookAt(source.path).id;
        const std::optional<FileId> held_id = id ? LookAt(held_path).id : std::nullopt;
        if (id && held_id ? *id == *held_id : held_path == source.path) {
            return Claim::kListedAgain;
        }
        // Folders of one name merge, as they would on the file system; folders that a
        // device's names only shortened alike are numbered.
        if (source.folder && held->is_folder && !plan.shortened && !plan.short_names) {
            return Claim::kNamed;
        }
    }
}

}  // namespace tavelin
