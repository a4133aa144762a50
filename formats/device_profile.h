// What a device that plays the copies can read, as a table of rules: a new device is a new
// table. The default, "modern", changes nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tavelin {

struct DeviceProfile {
    std::string_view name;  // as options.xml and --device name it
    // Every tag text romanized whatever its encoding, as the Unicode-tags switch does.
    bool every_tag_text = false;
    // MP3: an ID3v2.3 tag, its texts in ISO-8859-1 where they fit (see RenderDeviceId3v23),
    // and the ID3v1 tag's fields cut where a word ends.
    bool id3v23_latin1 = false;
    // MP3: a cover larger than cover_side on an edge, progressive JPEG or PNG, made a
    // baseline JPEG within cover_side × cover_side (0: covers as they are).
    int cover_side = 0;
    // Names: at most this many bytes (0: the file system's limit), and only letters, digits,
    // space and _ - . ( ) & where plain_names (anything else becomes _).
    std::size_t longest_name = 0;
    bool plain_names = false;
    // A folder's copies made in the order of their names, numbers read as numbers, its
    // sub-folders after its files: units that play in the order the entries were written
    // play them as a unit that sorts by name shows them.
    bool playing_order = false;
    // The track number in front of a name that starts with none ("03 Bomnal.mp3" of TRCK
    // 3/12), for units that sort by name and read no tags.
    bool track_numbers = false;
    // MP3: an ID3v1 tag alone, no ID3v2 tag.
    bool id3v1_only = false;
    // Names in 8.3 form: at most eight capitals, digits, _ or - and an extension of three,
    // "~2" and so on where names would meet.
    bool short_names = false;
};

// Every profile, the default first.
std::span<const DeviceProfile> DeviceProfiles();
const DeviceProfile& DefaultDeviceProfile();
// The profile of that name, or nothing.
const DeviceProfile* DeviceProfileNamed(std::string_view name);

}  // namespace tavelin
