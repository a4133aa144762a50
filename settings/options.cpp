#include "settings/options.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "i18n/messages.h"
#include "os/file_io.h"
#include "os/program_folders.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

constexpr const char* kDocumentName = "options.xml";
constexpr const char* kRoot = "Options";
constexpr const char* kDefault = "Default";
constexpr const char* kOutDir = "OutDir";
constexpr const char* kFirstRow = "s00";
constexpr const char* kTableNames[] = {"sound_1", "sound_2", "sound_3"};
// Lists added later, after the tables, each only where it differs from its default: entries
// of a Korean text and its spelling.
// The device's name, written only when it is not the default.
constexpr const char* kDevice = "device";
constexpr const char* kDefaultDevice = "modern";
constexpr const char* kSurnames = "Surnames";
constexpr const char* kDictionary = "Dictionary";
constexpr const char* kEntry = "entry";
constexpr const char* kKorean = "ko";
constexpr const char* kRoman = "ro";

// TinyXML parses nested elements recursively, so a document of many thousands of nested
// elements would overflow the stack. An options file nests four deep; a file nested deeper
// than this is not one and is treated as malformed.
constexpr int kDeepestNesting = 32;
// Options take a few KB, and a dictionary of ten thousand entries about a MB; a larger file is
// none (a device or a log given by mistake).
constexpr std::size_t kLargestOptionsFile = std::size_t{16} << 20;

struct Switch {
    const char* name;
    bool COptions::*field;
    bool default_value;
};

constexpr Switch kSwitches[] = {
    {"file_name", &COptions::file_name, true},
    {"id3", &COptions::id3, true},
    {"word_cap", &COptions::word_cap, true},
    {"syllable_cap", &COptions::syllable_cap, true},
    {"syllable_strip", &COptions::syllable_strip, false},
};

// Switches added later: off by default and written only when on, so that a default record
// keeps the file's documented layout and older files read as before.
struct LaterSwitch {
    const char* name;
    bool COptions::*field;
};

constexpr LaterSwitch kLaterSwitches[] = {
    {"pronunciation", &COptions::pronunciation},
    {"hanja_words", &COptions::hanja_words},
    {"names", &COptions::names},
    {"name_hyphens", &COptions::name_hyphens},
    {"unicode_tags", &COptions::unicode_tags},
    {"sync_copies", &COptions::sync_copies},
};

// Element text is CP949 taken byte for byte: the legacy encoding keeps TinyXML from reading
// it as UTF-8, where a lead byte E0-EF would swallow the "<" of the closing tag.
// How deep the document's elements nest, as its markup says: an opening tag one deeper, a
// closing or empty one not.
int Nesting(const std::string& xml) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const char next = at + 1 < xml.size() ? xml[at + 1] : '\0';
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            const std::size_t end = xml.find('>', at);
            if (end == std::string::npos) break;
            if (xml[end - 1] != '/') deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

bool Parse(TiXmlDocument& document, const std::string& xml) {
    if (Nesting(xml) > kDeepestNesting) return false;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

std::u16string ElementText(const TiXmlElement& element) {
    const char* text = element.GetText();
    return Cp949ToUtf16(text ? text : "");
}

// Replaces the value of the element's first child, or appends a text node when it has none.
void SetElementText(TiXmlElement& element, const std::u16string& value) {
    const std::string text = Utf16ToCp949(value, kCarried);
    if (TiXmlNode* child = element.FirstChild()) {
        child->SetValue(text);
    } else {
        element.LinkEndChild(new TiXmlText(text));
    }
}

// Rows are taken by position from the first "s00" on, whatever the later ones are named.
template <std::size_t N>
void ReadRows(const TiXmlElement& table, std::array<std::u16string, N>& rows) {
    const TiXmlElement* row = table.FirstChildElement(kFirstRow);
    for (std::size_t i = 0; i < N && row != nullptr; ++i, row = row->NextSiblingElement()) {
        rows[i] = ElementText(*row);
    }
}

template <std::size_t N>
void WriteRows(TiXmlElement& table, const std::array<std::u16string, N>& rows) {
    TiXmlElement* row = table.FirstChildElement(kFirstRow);
    for (std::size_t i = 0; i < N && row != nullptr; ++i, row = row->NextSiblingElement()) {
        SetElementText(*row, rows[i]);
    }
}

FixedSpellings ReadSpellings(const TiXmlElement& list) {
    FixedSpellings spellings;
    for (const TiXmlElement* entry = list.FirstChildElement(kEntry); entry != nullptr;
         entry = entry->NextSiblingElement(kEntry)) {
        const TiXmlElement* korean = entry->FirstChildElement(kKorean);
        const TiXmlElement* roman = entry->FirstChildElement(kRoman);
        if (korean == nullptr || roman == nullptr) continue;
        spellings.push_back({Utf16ToUtf8(ElementText(*korean)), Utf16ToUtf8(ElementText(*roman))});
    }
    return spellings;
}

void AddSpellings(TiXmlElement& root, const char* name, const FixedSpellings& spellings) {
    auto* list = new TiXmlElement(name);
    for (const FixedSpelling& spelling : spellings) {
        auto* entry = new TiXmlElement(kEntry);
        for (const auto& [tag, text] :
             {std::pair{kKorean, &spelling.korean}, std::pair{kRoman, &spelling.roman}}) {
            auto* element = new TiXmlElement(tag);
            SetElementText(*element, Utf8ToUtf16(*text));
            entry->LinkEndChild(element);
        }
        list->LinkEndChild(entry);
    }
    root.LinkEndChild(list);
}

// The file's layout: four-space indents and CR LF line ends.
std::string PrintDocument(const TiXmlDocument& document) {
    // GCC 12 at -O3 takes TiXmlPrinter's inlined string copies for reads of uninitialized
    // memory; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    document.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

}  // namespace

std::u16string DefaultOutDir() {
    return Cp949ToUtf16(HomeFolder() + kPathSeparator + "TAVELIN.FILES");
}

COptions::COptions()
    : OutDir(DefaultOutDir()),
      sound_1(DefaultInitials()),
      sound_2(DefaultVowels()),
      sound_3(DefaultFinals()),
      surnames(DefaultSurnames()) {}

Romanizer RomanizerOf(const COptions& options) {
    return Romanizer(options.sound_1, options.sound_2, options.sound_3, options.GetStyleFlags())
        .WithNames(options.surnames, options.dictionary);
}

unsigned COptions::GetStyleFlags() const {
    return (word_cap ? STYLE_WORD_CAP : 0u) | (syllable_cap ? STYLE_SYLLABLE_CAP : 0u) |
           (syllable_strip ? STYLE_SYLLABLE_STRIP : 0u) |
           (pronunciation ? STYLE_PRONUNCIATION : 0u) | (hanja_words ? STYLE_HANJA_WORDS : 0u) |
           (names ? STYLE_NAMES : 0u) | (name_hyphens ? STYLE_NAME_HYPHENS : 0u);
}

void COptions::SetStyleFlags(unsigned style) {
    word_cap = style & STYLE_WORD_CAP;
    syllable_cap = style & STYLE_SYLLABLE_CAP;
    syllable_strip = style & STYLE_SYLLABLE_STRIP;
    pronunciation = style & STYLE_PRONUNCIATION;
    hanja_words = style & STYLE_HANJA_WORDS;
    names = style & STYLE_NAMES;
    name_hyphens = style & STYLE_NAME_HYPHENS;
}

bool COptions::Load(const std::string& path, std::string* why, std::string* read) {
    const auto damaged = [why](const char* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    // What a file that breaks off gave before it did.
    const auto broken_after = [&](const char* taken) {
        if (read != nullptr) *read = Tr(taken);
        return damaged(Tr("it is damaged"));
    };
    const Result<std::string> xml = ReadWholeFile(path, kLargestOptionsFile);
    if (!xml) {
        const int error = xml.error().code;
        if (why != nullptr && error != ENOENT) {
            *why = error == ENODEV  ? Tr("it is not a file")
                   : error == EFBIG ? Tr("it is too large to be options")
                                    : std::strerror(error);
        }
        return false;
    }
    TiXmlDocument document;
    if (xml->empty() || !Parse(document, *xml)) return damaged(Tr("it is damaged"));

    const TiXmlElement* root = document.FirstChildElement(kRoot);
    if (root == nullptr) return true;
    const TiXmlElement* defaults = root->FirstChildElement(kDefault);
    if (defaults == nullptr) return damaged(Tr("it is damaged"));

    for (const Switch& s : kSwitches) {
        const char* value = defaults->Attribute(s.name);
        this->*s.field = value != nullptr ? std::atoi(value) != 0 : s.default_value;
    }
    for (const LaterSwitch& s : kLaterSwitches) {
        const char* value = defaults->Attribute(s.name);
        this->*s.field = value != nullptr && std::atoi(value) != 0;
    }
    const char* device_name = defaults->Attribute(kDevice);
    device = device_name != nullptr ? device_name : kDefaultDevice;

    // Everything after Default is found among its following siblings only.
    const TiXmlElement* out_dir = defaults->NextSiblingElement(kOutDir);
    if (out_dir == nullptr) return broken_after(N_("its switches"));
    if (std::u16string text = ElementText(*out_dir); !text.empty()) OutDir = std::move(text);

    // A missing table stops the load; the tables before it stay read.
    auto read_table = [defaults](const char* name, auto& rows) {
        const TiXmlElement* table = defaults->NextSiblingElement(name);
        if (table != nullptr) ReadRows(*table, rows);
        return table != nullptr;
    };
    if (!read_table(kTableNames[0], sound_1)) {
        return broken_after(N_("its switches and output folder"));
    }
    if (!read_table(kTableNames[1], sound_2)) {
        return broken_after(N_("its switches, output folder and initial consonant table"));
    }
    if (!read_table(kTableNames[2], sound_3)) {
        return broken_after(
            N_("its switches, output folder, and initial consonant and vowel tables"));
    }
    // The surnames the file spells otherwise, or adds.
    if (const TiXmlElement* list = defaults->NextSiblingElement(kSurnames)) {
        for (FixedSpelling& spelling : ReadSpellings(*list)) {
            const auto known = std::ranges::find(surnames, spelling.korean, &FixedSpelling::korean);
            if (known != surnames.end()) {
                known->roman = std::move(spelling.roman);
            } else {
                surnames.push_back(std::move(spelling));
            }
        }
    }
    if (const TiXmlElement* list = defaults->NextSiblingElement(kDictionary)) {
        dictionary = ReadSpellings(*list);
    }
    return true;
}

bool COptions::Save(const std::string& path, std::string* why) const {
    TiXmlDocument document(kDocumentName);
    document.Parse(DEFAULT_OPTIONS_XML, nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error()) {
        if (why != nullptr) {
            *why = std::string("XML Error in ") + document.Value() + ": " + document.ErrorDesc();
        }
        return false;
    }

    TiXmlElement* defaults = document.FirstChildElement(kRoot)->FirstChildElement(kDefault);
    for (const Switch& s : kSwitches) defaults->SetAttribute(s.name, this->*s.field ? 1 : 0);
    for (const LaterSwitch& s : kLaterSwitches) {
        if (this->*s.field) defaults->SetAttribute(s.name, 1);
    }
    if (device != kDefaultDevice) defaults->SetAttribute(kDevice, device);
    SetElementText(*defaults->NextSiblingElement(kOutDir), OutDir);
    WriteRows(*defaults->NextSiblingElement(kTableNames[0]), sound_1);
    WriteRows(*defaults->NextSiblingElement(kTableNames[1]), sound_2);
    WriteRows(*defaults->NextSiblingElement(kTableNames[2]), sound_3);
    TiXmlElement* root = document.FirstChildElement(kRoot);
    // Only the surnames that differ from the built-in ones, which a newer program may add to.
    FixedSpellings own_surnames;
    for (const FixedSpelling& surname : surnames) {
        if (std::ranges::find(DefaultSurnames(), surname) == DefaultSurnames().end()) {
            own_surnames.push_back(surname);
        }
    }
    if (!own_surnames.empty()) AddSpellings(*root, kSurnames, own_surnames);
    if (!dictionary.empty()) AddSpellings(*root, kDictionary, dictionary);

    // The user's config folder may not be there before the first save.
    if (CreateParentFolders(path) && ReplaceFile(path, PrintDocument(document))) return true;
    if (why != nullptr) *why = std::strerror(errno);
    return false;
}

}  // namespace tavelin
