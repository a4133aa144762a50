/*
 * Sorts a tag field by its identifier and picks the romanizer that suits its values: one for lists
 * of roles and names, one for plain names, or the given romanizer for other fields.
 */
#include "formats/name_fields.h"

#include <algorithm>
#include <array>

#include "text/cp949.h"

namespace tavelin {
namespace {

constexpr std::array<std::string_view, 16> kId3Frames = {
    "TPE1", "TPE2", "TPE3", "TPE4", "TCOM", "TEXT", "TOLY", "TOPE",
    "TP1",  "TP2",  "TP3",  "TP4",  "TCM",  "TXT",  "TOA",  "TOL"};
constexpr std::array<std::string_view, 4> kRoleAndNameFrames = {"TMCL", "TIPL", "IPLS", "IPL"};
// The literals are split after A9 because a hex escape takes in every hex digit that follows, and
// the A of ART is one.
constexpr std::array<std::string_view, 3> kMp4Items = {
    "\xA9"
    "ART",
    "aART",
    "\xA9"
    "wrt"};
// Vorbis field names are ASCII and of any case.
constexpr std::array<std::string_view, 10> kVorbisFields = {
    "ARTIST",    "ALBUMARTIST", "ALBUM ARTIST", "COMPOSER", "LYRICIST",
    "CONDUCTOR", "PERFORMER",   "ARRANGER",     "REMIXER",  "ORIGINALARTIST"};

}  // namespace

bool HoldsNames(std::string_view field) {
    // ID3v2 and MP4 identifiers match only in their exact case; the Vorbis names below are
    // compared at equal length, so ARTISTS does not pass for ARTIST.
    if (std::ranges::find(kId3Frames, field) != kId3Frames.end() ||
        std::ranges::find(kMp4Items, field) != kMp4Items.end()) {
        return true;
    }
    return std::ranges::any_of(kVorbisFields, [field](std::string_view name) {
        return field.size() == name.size() && EqualsIgnoringAsciiCase(field, name);
    });
}

bool HoldsRolesAndNames(std::string_view field) {
    return std::ranges::find(kRoleAndNameFrames, field) != kRoleAndNameFrames.end();
}

Romanizer FieldRomanizer(const Romanizer& romanizer, std::string_view field) {
    if (HoldsRolesAndNames(field)) return romanizer.ForRolesAndNames();
    return HoldsNames(field) ? romanizer.ForNames() : romanizer;
}

}  // namespace tavelin
