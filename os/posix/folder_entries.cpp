#include "os/folder_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "text/utf8.h"

namespace tavelin {

EntryFacts LookAt(const std::string& path) {
    const std::string name = Cp949ToSystemName(path);
    struct stat link {
    }, st{};
    if (lstat(name.c_str(), &link) != 0)
        return {EntryFacts::Kind::kMissing, 0, false, std::nullopt, errno};
    const bool is_link = S_ISLNK(link.st_mode);
    if (!is_link) {
        st = link;
    } else if (stat(name.c_str(), &st) != 0) {
        return {EntryFacts::Kind::kDanglingLink, 0, true, std::nullopt, errno};
    }
    const FileId id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (S_ISDIR(st.st_mode)) {
        return {is_link ? EntryFacts::Kind::kLinkToFolder : EntryFacts::Kind::kFolder, 0, is_link,
                id, 0};
    }
    if (S_ISREG(st.st_mode)) {
        return {EntryFacts::Kind::kFile, static_cast<std::uint64_t>(st.st_size), is_link, id, 0};
    }
    return {EntryFacts::Kind::kOther, 0, is_link, id, 0};
}

Status FolderEntries(const std::string& folder, std::vector<std::string>& names) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(Cp949ToSystemName(folder).c_str()),
                                                  closedir);
    if (!dir) return SystemError(Error::Stage::kSource);
    std::vector<std::string> system_names;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") system_names.emplace_back(name);
    }
    if (errno != 0) return SystemError(Error::Stage::kSource);
    std::sort(system_names.begin(), system_names.end());
    for (const std::string& name : system_names) names.push_back(SystemNameToCp949(name));
    return {};
}

}  // namespace tavelin
