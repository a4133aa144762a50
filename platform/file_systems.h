// What the file system under a folder can hold.
#pragma once

#include <string>

namespace tavelin {

// Whether folder (CP949) lies on a FAT, exFAT or NTFS file system, in the kernel or through
// FUSE: those refuse names holding \ : * ? " < > | or control characters.
bool HasWindowsNameRules(const std::string& folder);

}  // namespace tavelin
