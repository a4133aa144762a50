#include "os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/files.h"
#include "os/unique_fd.h"
#include "text/utf8.h"

namespace tavelin {

bool ReplaceFile(const std::string& path, std::string_view content) {
    const std::string target = Cp949ToSystemName(path);
    std::string temp_name = target + ".XXXXXX";
    UniqueFd temp(mkostemp(temp_name.data(), O_CLOEXEC));
    if (temp.get() < 0) return false;

    struct stat old {};
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~ProcessUmask();
    }
    const bool written = WriteAll(temp.get(), content) && fchmod(temp.get(), mode) == 0 &&
                         fsync(temp.get()) == 0 && temp.Close();
    if (!written || rename(temp_name.c_str(), target.c_str()) != 0) {
        unlink(temp_name.c_str());
        return false;
    }
    return true;
}

bool CreateParentFolders(const std::string& path) {
    const std::string name = Cp949ToSystemName(path);
    for (std::size_t slash = name.find('/', 1); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
        if (mkdir(name.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace tavelin
