/*
 * Checks a copy's tags against its source after TagLib has parsed both. CompareXiph goes through
 * vendor string, field count, each field and at last the pictures, and returns the name of the
 * first difference it meets, so an empty string means that every step passed. SamePictures does
 * the picture step on plain lists. Nothing here changes either side.
 */
#include "formats/xiph/xiph_check.h"

#include "formats/name_fields.h"

#include "formats/cover_image.h"
#include "formats/read_back.h"

namespace tavelin {

bool SamePictures(const TagLib::List<TagLib::FLAC::Picture*>& source,
                  const TagLib::List<TagLib::FLAC::Picture*>& copy, int cover_side) {
    // Equal lengths let the loop below advance both iterators while testing only the first.
    if (source.size() != copy.size()) return false;
    for (auto i = source.begin(), j = copy.begin(); i != source.end(); ++i, ++j) {
        const TagLib::FLAC::Picture& a = **i;
        const TagLib::FLAC::Picture& b = **j;
        if (a.type() != b.type() || a.description() != b.description()) return false;
        const bool same = a.mimeType() == b.mimeType() && a.width() == b.width() &&
                          a.height() == b.height() && a.colorDepth() == b.colorDepth() &&
                          a.numColors() == b.numColors() && a.data() == b.data();
        // Past this point the stored pictures differ, which is accepted only for a shrunken cover:
        // cover_side is not 0 and the copy is a JPEG whose own size matches the width and height
        // its block states.
        if (same) continue;
        const TagLib::ByteVector source_data = a.data();
        const TagLib::ByteVector copied = b.data();
        const std::optional<ImageSize> size = BaselineJpegSize(BytesOf(copied));
        if (cover_side == 0 || b.mimeType() != "image/jpeg" || !size || b.width() != size->width ||
            b.height() != size->height ||
            !IsSmallCoverOf(BytesOf(source_data), BytesOf(copied), cover_side)) {
            return false;
        }
    }
    return true;
}

std::string CompareXiph(TagLib::Ogg::XiphComment* source, TagLib::Ogg::XiphComment* copy,
                        const Romanizer& romanizer, int cover_side) {
    // Two absent blocks count as equal; one absent is a difference.
    if (source == nullptr || copy == nullptr) return source == copy ? "" : "a comment block";
    if (source->vendorID() != copy->vendorID()) return "the vendor string";
    const TagLib::Ogg::FieldListMap& fields = source->fieldListMap();
    const TagLib::Ogg::FieldListMap& copied = copy->fieldListMap();
    // With equal counts and every source name found below, the copy can't hold an extra field.
    if (fields.size() != copied.size()) return "the number of fields";
    for (const auto& [name, values] : fields) {
        const auto found = copied.find(name);
        if (found == copied.end() ||
            found->second != Romanized(values, FieldRomanizer(romanizer, name.to8Bit(false)))) {
            return "the field " + name.to8Bit(true);
        }
    }
    if (!SamePictures(source->pictureList(), copy->pictureList(), cover_side)) {
        return "the pictures";
    }
    return "";
}

}  // namespace tavelin
