#include "conversion/id3_tags.h"

#include <id3/tag.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/id3v2_inspection.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

constexpr const char* kId3v1Line = "mp3 ID3V1 tag %s : %s --> %s";
constexpr const char* kId3v2Line = "mp3 ID3V2 tag %s : %s --> %s";

// The frames from which id3lib fills the ID3v1 fields.
constexpr ID3_FrameID kId3v1Sources[] = {
    ID3FID_TITLE, ID3FID_LEADARTIST, ID3FID_BAND,    ID3FID_CONDUCTOR, ID3FID_COMPOSER,
    ID3FID_ALBUM, ID3FID_YEAR,       ID3FID_COMMENT, ID3FID_TRACKNUM,  ID3FID_CONTENTTYPE};

// id3lib hands out iterators for the caller to delete, but their base classes have no virtual
// destructor, so a delete through them would free the wrong size. The concrete iterators hold
// two std::list iterators, which need no destruction: give the memory back as allocated.
struct ReleaseIterator {
    void operator()(void* iterator) const { ::operator delete(iterator); }
};
using FrameIterator = std::unique_ptr<ID3_Tag::Iterator, ReleaseIterator>;
using ConstFrameIterator = std::unique_ptr<ID3_Tag::ConstIterator, ReleaseIterator>;

// An 8-bit text in full, zero bytes (IPLS's separators) and all.
std::string Latin1Text(const ID3_Field& field) {
    std::string text(field.Size() + 1, '\0');
    const std::size_t copied = field.Size() > 0 ? field.Get(text.data(), field.Size()) : 0;
    text.resize(std::min(copied, field.Size()));
    return text;
}

// id3lib keeps UTF-16 texts as big-endian code units, whatever the file's byte order.
std::u16string Utf16Text(const ID3_Field& field) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(field.GetRawUnicodeText());
    std::u16string text;
    for (std::size_t i = 0; bytes != nullptr && i + 1 < field.Size(); i += 2) {
        text += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    if (!text.empty() && text.front() == u'\xFEFF') text.erase(0, 1);
    return text;
}

// Replaces the whole text, keeping zero-separated entries apart.
void SetLatin1Text(ID3_Field& field, const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.find('\0');
    field.Set(text.substr(0, end).c_str());
    while (end != std::string::npos) {
        start = end + 1;
        end = text.find('\0', start);
        field.Add(text.substr(start, end == std::string::npos ? end : end - start).c_str());
    }
}

// Zero bytes separate a text's entries; the log line shows them as "/".
std::string Printable(std::string text) {
    std::replace(text.begin(), text.end(), '\0', '/');
    return text;
}

void ConvertFrames(ID3_Tag& tag, unsigned style, const char* line_format, ConversionLog& log) {
    FrameIterator frames(tag.CreateIterator());
    while (ID3_Frame* frame = frames->GetNext()) {
        ID3_Field* field = frame->GetField(ID3FN_TEXT);
        if (field == nullptr) continue;
        const char* id = frame->GetTextID();
        if (field->GetEncoding() != ID3TE_ISO8859_1) continue;
        std::string text = Latin1Text(*field);
        const std::string converted = RomanizeText(text, style);
        log.LogLine(line_format, id, Printable(text).c_str(), Printable(converted).c_str());
        SetLatin1Text(*field, converted);
    }
}

// A frame that an ID3v1 field may be filled from, with its texts as 8-bit CP949.
struct Id3v1Source {
    ID3_FrameID id;
    std::string text;
    std::optional<std::string> description;  // COMM: the field goes by description
};

bool IsId3v1Source(ID3_FrameID id) {
    return std::ranges::find(kId3v1Sources, id) != std::end(kId3v1Sources);
}

// UTF-16 texts become CP949; the frame's text is romanized like any 8-bit text.
std::string Cp949Text(const ID3_Field& field, std::optional<unsigned> romanize_style) {
    if (field.GetEncoding() == ID3TE_ISO8859_1) return Latin1Text(field);
    std::string text = Utf16ToCp949(Utf16Text(field), kRomanizedDefaultChar);
    return romanize_style ? RomanizeText(text, *romanize_style) : text;
}

// id3lib fills an ID3v1 field from a UTF-16 frame with raw bytes of the UTF-16 text (and
// spoils that frame's text in memory on the way). When a source frame holds UTF-16, take
// the sources' texts now, before the update, to write the ID3v1 tag again afterwards.
std::vector<Id3v1Source> Utf16Id3v1Sources(const ID3_Tag& tag, unsigned style) {
    std::vector<Id3v1Source> sources;
    bool any_utf16 = false;
    ConstFrameIterator frames(tag.CreateIterator());
    while (const ID3_Frame* frame = frames->GetNext()) {
        const ID3_Field* text = frame->GetField(ID3FN_TEXT);
        if (text == nullptr || !IsId3v1Source(frame->GetID())) continue;
        any_utf16 = any_utf16 || text->GetEncoding() != ID3TE_ISO8859_1;
        Id3v1Source source{frame->GetID(), Cp949Text(*text, style), std::nullopt};
        if (const ID3_Field* description = frame->GetField(ID3FN_DESCRIPTION)) {
            source.description = Cp949Text(*description, std::nullopt);
        }
        sources.push_back(std::move(source));
    }
    if (!any_utf16) sources.clear();
    return sources;
}

// Writes the ID3v1 tag through id3lib from 8-bit frames, so that id3lib still chooses the
// fields and cuts them to their widths.
void WriteId3v1(const std::string& system_path, const std::vector<Id3v1Source>& sources) {
    ID3_Tag id3v1;
    id3v1.Link(system_path.c_str(), ID3TT_ID3V1);
    std::vector<ID3_Frame*> old_frames;
    {
        FrameIterator frames(id3v1.CreateIterator());
        while (ID3_Frame* frame = frames->GetNext()) old_frames.push_back(frame);
    }
    for (ID3_Frame* frame : old_frames) delete id3v1.RemoveFrame(frame);

    for (const Id3v1Source& source : sources) {
        auto frame = std::make_unique<ID3_Frame>(source.id);
        frame->GetField(ID3FN_TEXT)->Set(source.text.c_str());
        if (source.description)
            frame->GetField(ID3FN_DESCRIPTION)->Set(source.description->c_str());
        id3v1.AttachFrame(frame.release());
    }
    id3v1.Update(ID3TT_ID3V1);
}

}  // namespace

void ConvertId3Tags(const std::string& copy_path, unsigned style, ConversionLog& log) {
    const std::string system_path = Cp949ToSystemName(copy_path);
    {
        ID3_Tag tag;
        tag.Link(system_path.c_str(), ID3TT_ID3V1);
        ConvertFrames(tag, style, kId3v1Line, log);
        // With ID3TT_ALL, id3lib would write a second ID3v2 tag in front of the copy's own.
        tag.Update(InspectId3v2(system_path).version != 0 ? ID3TT_ID3V1 : ID3TT_ALL);
    }
    // A tag that id3lib cannot read, or could crash on, is kept byte for byte.
    if (!InspectId3v2(system_path).safe_for_id3lib) return;
    ID3_Tag tag;
    tag.Link(system_path.c_str(), ID3TT_ID3V2);
    ConvertFrames(tag, style, kId3v2Line, log);
    const std::vector<Id3v1Source> id3v1_sources = Utf16Id3v1Sources(tag, style);
    tag.Update(ID3TT_ALL);
    if (!id3v1_sources.empty()) WriteId3v1(system_path, id3v1_sources);
}

}  // namespace tavelin
