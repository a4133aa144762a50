// Which format takes a file, by its name's extension, as tag_formats.txt lists them.
#include <string>

#include "formats/id3/mp3_format.h"
#include "formats/mp4/mp4_tags.h"
#include "formats/tag_format.h"
#include "formats/xiph/flac_tags.h"
#include "formats/xiph/ogg_tags.h"
#include "text/cp949.h"

namespace tavelin {

namespace {

// Each extension with the name of the format that takes it.
struct Extension {
    std::string_view extension;
    std::string_view format;
};
constexpr Extension kExtensions[] = {
#include "tag_format_table.inc"
};

}  // namespace

const TagFormat* TagFormatFor(std::string_view file_name) {
    static const Mp3Format mp3;
    static const FlacFormat flac;
    static const OggFormat ogg("ogg");
    static const OggFormat opus("opus");
    static const Mp4Format mp4;
    static const TagFormat* const kFormats[] = {&mp3, &flac, &ogg, &opus, &mp4};
    const std::string name = Cp949AsciiLower(file_name);
    for (const Extension& known : kExtensions) {
        if (!name.ends_with(known.extension)) continue;
        for (const TagFormat* format : kFormats) {
            if (format->name() == known.format) return format;
        }
    }
    return nullptr;
}

std::vector<std::string_view> TagFormatExtensions() {
    std::vector<std::string_view> extensions;
    for (const Extension& known : kExtensions) extensions.push_back(known.extension);
    return extensions;
}

}  // namespace tavelin
