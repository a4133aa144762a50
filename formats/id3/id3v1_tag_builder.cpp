/*
 * Collects candidate values for the fields of an ID3v1 tag and has id3lib turn them into bytes.
 * The two setters fill separate arrays indexed by Field: source_ takes a text as given, while
 * id3v2_ takes one only after SetFromId3v2 has mapped its frame id, checked it and compared its
 * rank. Render joins them field by field, and an ID3v2 value hides the source's. The setters can
 * run in either order before Render, which leaves the builder unchanged. The free functions reduce
 * genres, years and CP949 texts to what such a field can hold.
 */
#include "formats/id3/id3v1_tag_builder.h"

#include <id3/globals.h>
#include <id3/tag.h>
#include <id3/writers.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "text/ascii.h"
#include "text/cp949.h"
#include "text/whole_number.h"

namespace tavelin {
namespace {

// Ranks are compared only between frames that fill the same field. The rank of COMM is worked out
// from its description instead.
struct FrameField {
    std::string_view id23;
    Id3v1TagBuilder::Field field;
    int rank;
};

// The frames id3lib fills ID3v1 fields from, in its order of preference.
constexpr FrameField kFrameFields[] = {
    {"TIT2", Id3v1TagBuilder::kTitle, 0},   {"TPE1", Id3v1TagBuilder::kArtist, 0},
    {"TPE2", Id3v1TagBuilder::kArtist, 1},  {"TPE3", Id3v1TagBuilder::kArtist, 2},
    {"TCOM", Id3v1TagBuilder::kArtist, 3},  {"TALB", Id3v1TagBuilder::kAlbum, 0},
    {"TYER", Id3v1TagBuilder::kYear, 0},    {"TDRC", Id3v1TagBuilder::kYear, 0},
    {"COMM", Id3v1TagBuilder::kComment, 0}, {"TRCK", Id3v1TagBuilder::kTrack, 0},
    {"TCON", Id3v1TagBuilder::kGenre, 0},
};

// The frames id3lib renders each field from.
constexpr ID3_FrameID kRenderedFrames[] = {ID3FID_TITLE,      ID3FID_LEADARTIST, ID3FID_ALBUM,
                                           ID3FID_YEAR,       ID3FID_COMMENT,    ID3FID_TRACKNUM,
                                           ID3FID_CONTENTTYPE};
// Render indexes kRenderedFrames by Field, so its order must follow the enum; the assertion checks
// only the count.
static_assert(std::size(kRenderedFrames) == Id3v1TagBuilder::kFieldCount);

constexpr std::string_view kId3v1CommentDescription = "ID3v1 Comment";
constexpr std::size_t kId3v1TextSize = 30;
constexpr std::size_t kId3v11CommentSize = 28;

// text's first bytes up to length, never half a character.
std::string CutWithinCharacters(const std::string& text, std::size_t length) {
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // A character that would cross the limit is left out whole: with length 30, a two-byte one
        // starting at 29 ends at 31, so the cut falls at 29.
        const std::size_t next = pos + Cp949CharLength(text, pos);
        if (next > length) break;
        end = pos = next;
    }
    std::string cut = text.substr(0, end);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut;
}
constexpr int kNoGenre = 255;

// Closest ASCII of U+00C0 to U+017F; empty where there is none (x, division sign).
constexpr const char* kLatinLetters[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "",  "O",  "U",  "U",  "U", "U", "Y", "TH", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "",  "o",  "u",  "u", "u", "u",  "y",  "th", "y", "A", "a", "A",  "a",  "A", "a", "C", "c",
    "C", "c", "C",  "c",  "C", "c", "D",  "d",  "D",  "d", "E", "e", "E",  "e",  "E", "e", "E", "e",
    "E", "e", "G",  "g",  "G", "g", "G",  "g",  "G",  "g", "H", "h", "H",  "h",  "I", "i", "I", "i",
    "I", "i", "I",  "i",  "I", "i", "IJ", "ij", "J",  "j", "K", "k", "k",  "L",  "l", "L", "l", "L",
    "l", "L", "l",  "L",  "l", "N", "n",  "N",  "n",  "N", "n", "n", "N",  "n",  "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R",  "r",  "R",  "r", "S", "s", "S",  "s",  "S", "s", "S", "s",
    "T", "t", "T",  "t",  "T", "t", "U",  "u",  "U",  "u", "U", "u", "U",  "u",  "U", "u", "U", "u",
    "W", "w", "Y",  "y",  "Y", "Z", "z",  "Z",  "z",  "Z", "z", "s"};
constexpr char32_t kFirstLatinLetter = 0xC0;
// The index is the code minus 0xC0, so U+00E9 reads entry 41, "e". The assertion catches a missing
// or extra entry, not two in the wrong order.
static_assert(std::size(kLatinLetters) == 0x180 - kFirstLatinLetter);

// Punctuation that has a plain form.
struct PlainPunctuation {
    char32_t code;
    const char* ascii;
};
constexpr PlainPunctuation kPunctuation[] = {
    {0x2018, "'"}, {0x2019, "'"}, {0x201C, "\""},  {0x201D, "\""},
    {0x2013, "-"}, {0x2014, "-"}, {0x2026, "..."}, {0x00A0, " "},
};

// Gives one to three characters, so a text can change length. An empty table entry falls through
// to the punctuation and, not being listed there, ends as "?".
std::string AsciiOf(char32_t code) {
    if (code >= kFirstLatinLetter && code < kFirstLatinLetter + std::size(kLatinLetters)) {
        const char* letters = kLatinLetters[code - kFirstLatinLetter];
        if (*letters != '\0') return letters;
    }
    for (const PlainPunctuation& p : kPunctuation) {
        if (p.code == code) return p.ascii;
    }
    return "?";
}

// The index in id3lib's table is the genre number; the whole name must match, apart from ASCII
// case.
std::optional<int> GenreByName(std::string_view name) {
    for (int genre = 0; genre < ID3_NR_OF_V1_GENRES; ++genre) {
        if (EqualsIgnoringAsciiCase(name, ID3_v1_genre_description[genre])) return genre;
    }
    return std::nullopt;
}

}  // namespace

// A number wins over a name: "(24)Soundtrack" gives 24 from the brackets, and the name after them
// is tried only when they hold no number. An opening bracket that is never closed gives nothing.
std::optional<int> Id3v1GenreNumber(std::string_view tcon) {
    tcon = tcon.substr(0, tcon.find('\0'));  // the first of several values
    std::optional<int> genre;
    if (tcon.starts_with('(')) {
        const std::size_t close = tcon.find(')');
        if (close != std::string_view::npos) genre = WholeNumber<int>(tcon.substr(1, close - 1));
        if (!genre && close != std::string_view::npos) genre = GenreByName(tcon.substr(close + 1));
    } else {
        genre = WholeNumber<int>(tcon);
        if (!genre) genre = GenreByName(tcon);
    }
    // 255 stands for no genre in the tag, so it is refused here as a value along with anything
    // above it.
    if (!genre || *genre < 0 || *genre >= kNoGenre) return std::nullopt;
    return genre;
}

// What follows the four digits is not looked at: "2004-05-01" gives "2004".
std::optional<std::string> FourDigitYear(std::string_view text) {
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, IsAsciiDigit)) {
        return std::nullopt;
    }
    return std::string(text.substr(0, 4));
}

std::string PlainId3v1Text(std::string_view cp949) {
    std::string plain;
    plain.reserve(cp949.size());
    for (std::size_t pos = 0; pos < cp949.size();) {
        const char32_t carried = CarriedCharAt(cp949, pos);
        if (carried != 0) {
            plain += AsciiOf(carried);
            pos += kCarrierSize;
        } else {
            plain += cp949[pos++];
        }
    }
    return plain;
}

// Goes by the id alone; SetFromId3v2 may still turn down the text of a frame that has a field
// here.
std::optional<Id3v1TagBuilder::Field> Id3v1TagBuilder::FieldOf(std::string_view id23) {
    const auto it = std::ranges::find(kFrameFields, id23, &FrameField::id23);
    if (it == std::end(kFrameFields)) return std::nullopt;
    return it->field;
}

void Id3v1TagBuilder::SetFromSource(Field field, std::string text) {
    source_[field] = std::move(text);
}

void Id3v1TagBuilder::SetFromId3v2(std::string_view id23, std::string text,
                                   std::string_view description) {
    const auto it = std::ranges::find(kFrameFields, id23, &FrameField::id23);
    if (it == std::end(kFrameFields) || text.empty()) return;
    int rank = it->rank;
    if (it->field == kComment) {
        rank = description == kId3v1CommentDescription ? 0 : description.empty() ? 1 : 2;
    } else if (it->field == kYear) {
        const std::optional<std::string> year = FourDigitYear(text);
        // Returning before id3v2_ is touched leaves the source's year in place; the genre below
        // works the same way.
        if (!year) return;
        text = *year;
    } else if (it->field == kGenre) {
        const std::optional<int> genre = Id3v1GenreNumber(text);
        if (!genre) return;
        // Stored in the bracketed form the source's genre has, so Render treats both alike:
        // "Soundtrack" becomes "(24)".
        text.assign(1, '(').append(std::to_string(*genre)).append(1, ')');
    }
    std::optional<Value>& value = id3v2_[it->field];
    // Only a strictly lower rank replaces a value, so the first of equals stays. TPE1 (0)
    // displaces an earlier TPE2 (1), and a later TPE2 changes nothing.
    if (!value || rank < value->rank) value = Value{std::move(text), rank};
}

std::string Id3v1TagBuilder::Render(bool at_words) const {
    ID3_Tag tag;
    // Must choose between the two arrays as the loop below does, since the room for the comment
    // depends on whether a track will be written.
    const auto has = [&](std::size_t field) {
        return (id3v2_[field] && !id3v2_[field]->text.empty()) ||
               (!id3v2_[field] && source_[field] && !source_[field]->empty());
    };
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        std::string text = id3v2_[field] ? id3v2_[field]->text : source_[field].value_or("");
        if (text.empty()) continue;
        // ID3v1.1: a comment gives its last two bytes to the track number.
        const std::size_t room =
            field == kComment && has(kTrack) ? kId3v11CommentSize : kId3v1TextSize;
        if (at_words && field != kYear && field != kTrack && field != kGenre &&
            text.size() > room) {
            // The search starts at index room itself: a space there means that exactly room bytes
            // before it fit. Without a space, or with one only at index 0, the cut falls at the
            // last whole character.
            const std::size_t space = text.rfind(' ', room);
            text =
                CutWithinCharacters(text, space != std::string::npos && space > 0 ? space : room);
        }
        auto frame = std::make_unique<ID3_Frame>(kRenderedFrames[field]);
        frame->GetField(ID3FN_TEXT)->Set(text.c_str());
        if (field == kComment) {
            frame->GetField(ID3FN_DESCRIPTION)->Set(std::string(kId3v1CommentDescription).c_str());
        }
        // The tag takes over the frame and deletes it; until then the unique_ptr frees it if a
        // step above throws.
        tag.AttachFrame(frame.release());
    }
    std::ostringstream bytes;
    ID3_OStreamWriter writer(bytes);
    tag.Render(writer, ID3TT_ID3V1);
    return std::move(bytes).str();
}

}  // namespace tavelin
