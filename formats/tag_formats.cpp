// Which tag step takes a file, by its name's extension, as tag_formats.txt lists them.
#include <string>

#include "formats/id3/mp3_format.h"
#include "formats/mp4/mp4_tags.h"
#include "formats/tag_format.h"
#include "formats/xiph/flac_tags.h"
#include "formats/xiph/ogg_tags.h"
#include "text/cp949.h"

namespace tavelin {

namespace {

// Each extension with the name of the step that takes it.
struct TagFormat {
    std::string_view extension;
    std::string_view step;
};
constexpr TagFormat kTagFormats[] = {
#include "tag_format_table.inc"
};

}  // namespace

const TagFormat* TagFormatFor(std::string_view file_name) {
    static const Mp3Format mp3;
    static const FlacFormat flac;
    static const OggFormat ogg("ogg");
    static const OggFormat opus("opus");
    static const Mp4Format mp4;
    static const TagFormat* const kSteps[] = {&mp3, &flac, &ogg, &opus, &mp4};
    const std::string name = Cp949AsciiLower(file_name);
    for (const TagFormat& format : kTagFormats) {
        if (!name.ends_with(format.extension)) continue;
        for (const TagFormat* step : kSteps) {
            if (step->name() == format.step) return step;
        }
    }
    return nullptr;
}

std::vector<std::string_view> TagFormatExtensions() {
    std::vector<std::string_view> extensions;
    for (const TagFormat& format : kTagFormats) extensions.push_back(format.extension);
    return extensions;
}

}  // namespace tavelin
