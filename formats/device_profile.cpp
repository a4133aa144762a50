#include "formats/device_profile.h"

#include <algorithm>
#include <array>

namespace tavelin {
namespace {

// Car head units: ID3v2.3 in ISO-8859-1 and ID3v1 (Kenwood, Subaru, Eclipse), names of 64
// bytes (Honda, Chevrolet) of plain characters, files played in the order they were written
// (Pioneer, Honda, Kenwood).
constexpr DeviceProfile kCar = {
    .name = "car",
    .every_tag_text = true,
    .id3v23_latin1 = true,
    .cover_side = 500,
    .longest_name = 64,
    .plain_names = true,
    .playing_order = true,
};

// Old MP3 players and the simplest units: ID3v1 alone, 8.3 names sorted by their numbers.
constexpr DeviceProfile kBasic = {
    .name = "basic",
    .every_tag_text = true,
    .id3v23_latin1 = true,
    .cover_side = 500,
    .longest_name = 12,
    .plain_names = true,
    .playing_order = true,
    .track_numbers = true,
    .id3v1_only = true,
    .short_names = true,
};

constexpr std::array<DeviceProfile, 3> kProfiles = {DeviceProfile{.name = "modern"}, kCar, kBasic};

}  // namespace

std::span<const DeviceProfile> DeviceProfiles() { return kProfiles; }

const DeviceProfile& DefaultDeviceProfile() { return kProfiles.front(); }

const DeviceProfile* DeviceProfileNamed(std::string_view name) {
    const auto found = std::ranges::find(kProfiles, name, &DeviceProfile::name);
    return found != kProfiles.end() ? &*found : nullptr;
}

}  // namespace tavelin
