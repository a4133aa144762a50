#include "formats/name_fields.h"

#include <algorithm>
#include <array>

#include "text/cp949.h"

namespace tavelin {
namespace {

// The person half of TMCL and TIPL pairs is left out: their texts alternate a role and a
// name, which a field's romanizer does not tell apart.
constexpr std::array<std::string_view, 16> kId3Frames = {
    "TPE1", "TPE2", "TPE3", "TPE4", "TCOM", "TEXT", "TOLA", "TOPE",
    "TP1",  "TP2",  "TP3",  "TP4",  "TCM",  "TXT",  "TOA",  "TOL"};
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
    if (std::ranges::find(kId3Frames, field) != kId3Frames.end() ||
        std::ranges::find(kMp4Items, field) != kMp4Items.end()) {
        return true;
    }
    return std::ranges::any_of(kVorbisFields, [field](std::string_view name) {
        return field.size() == name.size() && EqualsIgnoringAsciiCase(field, name);
    });
}

Romanizer FieldRomanizer(const Romanizer& romanizer, std::string_view field) {
    return HoldsNames(field) ? romanizer.ForNames() : romanizer;
}

}  // namespace tavelin
