// MP4 (M4A, M4B): the iTunes items romanized in a new item list; only the text data atoms
// change, and every other item (numbers, flags, cover art, binary free-form items, items of
// names no tag library knows) and every other atom come through byte for byte.
//
// What the items grow or shrink by is taken up by a free atom after them that no chunk of
// media lies in, or by one inserted where they shrink, so that the media stays where it was;
// where there is none, the chunk offsets move with the media. A file whose media would move
// while its chunk offsets cannot all be found, or a fragmented one, is kept whole.
#pragma once

#include "formats/tag_format.h"

namespace tavelin {

class Mp4Format : public TagFormat {
  public:
    std::string_view name() const override { return "m4a"; }
    NameTags TagsForName(SourceBytes& bytes) const override;
    // TagLib's reading of the items and the audio, and each chunk's first bytes, found through
    // the copy's chunk offsets, against the source's.
    Result<Difference> ReadBack(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                const TagSettings& settings) const override;

  protected:
    TagEdit EditTags(SourceBytes& bytes, const TagSettings& settings) const override;
    bool ReaderAccepts(SourceBytes& bytes) const override;
};

}  // namespace tavelin
