// Everything the user can set, and the options file "options.xml" that keeps it.
#pragma once

#include <string>

#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"

namespace tavelin {

class COptions {
  public:
    // Switches on but syllable_strip, OutDir in the home folder, and the built-in tables.
    COptions();

    // The style flag word of the seven style switches (STYLE_WORD_CAP and the rest).
    unsigned GetStyleFlags() const;
    // The seven style switches from STYLE_ flags.
    void SetStyleFlags(unsigned style);

    // Fills the record from the file at path (CP949). Whatever the file does not supply keeps
    // its value (an empty OutDir too). False when the file cannot be read or parsed, or lacks
    // Default, OutDir or a table; true otherwise, also for a file whose root is not Options
    // (nothing is read then). why, when given, says in a few words why a file that is there
    // gave no options ("it is damaged", the system's reason), UTF-8 in the user's language;
    // it stays empty for a file that is not there, whose defaults are no fault. read, when
    // given, says what was taken from a file that breaks off ("its switches and output
    // folder"), likewise; it stays empty when nothing was.
    bool Load(const std::string& path, std::string* why = nullptr, std::string* read = nullptr);

    // Writes the whole record to path, whole or not at all: a file that cannot be written keeps
    // its old content. False when it was not written; why, when given, then holds the reason:
    // the system's, or the parser's where the built-in document fails to parse.
    bool Save(const std::string& path, std::string* why = nullptr) const;

    bool operator==(const COptions&) const = default;

    bool file_name = true;
    bool id3 = true;
    bool word_cap = true;
    bool syllable_cap = true;
    bool syllable_strip = false;
    // Spell as pronounced (style flag 8). Off by default; the file holds it only when on.
    bool pronunciation = false;
    // Read Hanja as words (style flag 16). Off by default; the file holds it only when on.
    bool hanja_words = false;
    // Names as names in the fields that hold them (style flag 32). Off by default; the file
    // holds it only when on.
    bool names = false;
    // A hyphen between a given name's syllables (style flag 64). Likewise.
    bool name_hyphens = false;
    // Also romanize UTF-16 and UTF-8 tag texts and ID3v2.4 tags. Off by default; the file
    // holds it only when on.
    bool unicode_tags = false;
    // Wait for each copy to be on its device, on every file system (on FAT, exFAT and NTFS,
    // where sticks are pulled, it is always done). Off by default; in the file only when on.
    bool sync_copies = false;
    // The device the copies are for (see DeviceProfiles): "modern" by default, when the file
    // holds none.
    std::string device = "modern";
    std::u16string OutDir;
    InitialTable sound_1;
    VowelTable sound_2;
    FinalTable sound_3;
    // Surnames and their spellings; the file holds those that differ from DefaultSurnames()
    // (a spelling of the user's, a surname added), and loads them onto these.
    FixedSpellings surnames;
    // The user's own spellings of texts (아이유 -> IU); the file holds them only when there are.
    FixedSpellings dictionary;
};

// The built-in options document from which every save starts; its values are placeholders.
extern const char* const DEFAULT_OPTIONS_XML;

// The default output folder: "TAVELIN.FILES" in the user's home folder.
std::u16string DefaultOutDir();

// The romanizer of the options' tables, style, surnames and dictionary.
Romanizer RomanizerOf(const COptions& options);

}  // namespace tavelin
