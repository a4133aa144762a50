#include "formats/xiph/xiph_check.h"

#include "formats/name_fields.h"

#include "formats/read_back.h"

namespace tavelin {

bool SamePictures(const TagLib::List<TagLib::FLAC::Picture*>& source,
                  const TagLib::List<TagLib::FLAC::Picture*>& copy) {
    if (source.size() != copy.size()) return false;
    for (auto i = source.begin(), j = copy.begin(); i != source.end(); ++i, ++j) {
        const TagLib::FLAC::Picture& a = **i;
        const TagLib::FLAC::Picture& b = **j;
        if (a.type() != b.type() || a.mimeType() != b.mimeType() ||
            a.description() != b.description() || a.width() != b.width() ||
            a.height() != b.height() || a.colorDepth() != b.colorDepth() ||
            a.numColors() != b.numColors() || a.data() != b.data()) {
            return false;
        }
    }
    return true;
}

std::string CompareXiph(TagLib::Ogg::XiphComment* source, TagLib::Ogg::XiphComment* copy,
                        const Romanizer& romanizer) {
    if (source == nullptr || copy == nullptr) return source == copy ? "" : "a comment block";
    if (source->vendorID() != copy->vendorID()) return "the vendor string";
    const TagLib::Ogg::FieldListMap& fields = source->fieldListMap();
    const TagLib::Ogg::FieldListMap& copied = copy->fieldListMap();
    if (fields.size() != copied.size()) return "the number of fields";
    for (const auto& [name, values] : fields) {
        const auto found = copied.find(name);
        if (found == copied.end() ||
            found->second != Romanized(values, FieldRomanizer(romanizer, name.to8Bit(false)))) {
            return "the field " + name.to8Bit(true);
        }
    }
    if (!SamePictures(source->pictureList(), copy->pictureList())) return "the pictures";
    return "";
}

}  // namespace tavelin
