// The ID3v1 tag a copy gets: the source's fields, romanized, with what the converted ID3v2
// tag gives in their place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

class Id3v1TagBuilder {
  public:
    enum Field { kTitle, kArtist, kAlbum, kYear, kComment, kTrack, kGenre, kFieldCount };

    // The field an ID3v2 frame fills (by its 2.3 id, TDRC for the 2.4 year), if any.
    static std::optional<Field> FieldOf(std::string_view id23);

    // A value of the source's own ID3v1 tag, as id3lib gives its frames: texts romanized,
    // the genre as "(17)".
    void SetFromSource(Field field, std::string text);

    // A value that an ID3v2 frame gives (8-bit text: CP949, or a Western text's own bytes).
    // For the artist, TPE1 comes before TPE2, TPE3 and TCOM; for the comment, the one
    // described "ID3v1 Comment", then one without a description, then any. Empty texts, years
    // without four digits and genres without a number give nothing.
    void SetFromId3v2(std::string_view id23, std::string text, std::string_view description = {});

    // The 128 bytes, rendered by id3lib: a field the ID3v2 tag gave holds its value (a year
    // four digits), any other the source's as it was ("95" too); the genre the number of the
    // genre named ("(24)", "24", "(24)Soundtrack" or "Soundtrack") or 255. at_words: a text
    // longer than its field is cut where a word ends (at its last space that fits), not
    // within a word.
    std::string Render(bool at_words = false) const;

  private:
    struct Value {
        std::string text;
        int rank = 0;  // the lower the better among frames that give the same field
    };
    std::array<std::optional<std::string>, kFieldCount> source_;
    std::array<std::optional<Value>, kFieldCount> id3v2_;
};

// The ID3v1 genre number of a TCON text, as above; nothing when it names no such genre.
std::optional<int> Id3v1GenreNumber(std::string_view tcon);

// The first four characters of a year or date when they are digits.
std::optional<std::string> FourDigitYear(std::string_view text);

// A CP949 text as plain CP949, which an ID3v1 field holds: each character CP949 lacks (a
// carrier) becomes its closest ASCII letter where it has one ("é" -> "e"), else "?".
std::string PlainId3v1Text(std::string_view cp949);

}  // namespace tavelin
