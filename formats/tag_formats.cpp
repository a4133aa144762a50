// Which tag step takes a file, by its name's extension: the one place where formats are listed.
#include <string>

#include "text/cp949.h"
#include "formats/id3/mp3_tag_step.h"
#include "formats/mp4/mp4_tags.h"
#include "formats/tag_step.h"
#include "formats/xiph/flac_tags.h"
#include "formats/xiph/ogg_tags.h"

namespace tavelin {

const TagStep* TagStepFor(std::string_view file_name) {
    static const Mp3TagStep mp3;
    static const FlacTagStep flac;
    static const OggTagStep ogg;
    static const Mp4TagStep mp4;
    struct Extension {
        std::string_view ending;
        const TagStep* step;
    };
    static const Extension kExtensions[] = {
        {".mp3", &mp3},  {".flac", &flac}, {".ogg", &ogg}, {".oga", &ogg},
        {".opus", &ogg}, {".m4a", &mp4},   {".m4b", &mp4}, {".mp4", &mp4},
    };
    const std::string name = Cp949AsciiLower(file_name);
    for (const Extension& extension : kExtensions) {
        if (name.ends_with(extension.ending)) return extension.step;
    }
    return nullptr;
}

}  // namespace tavelin
