// Names as a device takes them (see DeviceProfile), and the order it plays them in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/device_profile.h"

namespace tavelin {

// name (CP949) with what the device cannot show as _ (a character each), and at most its
// longest bytes: shortened before its extension (a folder's name has none), its hyphens and
// spaces taken out first, from the end; shortened tells whether it was. The same name where
// the device takes any.
std::string DeviceName(std::string_view name, const DeviceProfile& device, bool folder,
                       bool& shortened);

// The same made to hold suffix (" (2)") before its extension within longest bytes.
std::string WithSuffix(const std::string& name, std::string_view suffix, std::size_t longest,
                       bool folder);

// name with the number n that tells it apart from a name taken already, as the device takes
// names: " (2)" before the extension within longest bytes (0: any), "~2" in 8.3 names.
std::string Numbered(const std::string& name, int n, std::size_t longest, bool short_names,
                     bool folder);

// Whether a comes before b as names are listed by players and file managers: runs of digits
// as numbers ("2" before "10"), letters of either case alike.
bool PlayingOrderLess(std::string_view a, std::string_view b);

}  // namespace tavelin
