// MP3: the texts of the ID3v1 and ID3v2 tags romanized (see EditMp3).
#pragma once

#include "formats/tag_format.h"

namespace tavelin {

class Mp3Format : public TagFormat {
  public:
    std::string_view name() const override { return "mp3"; }
    NameTags TagsForName(SourceBytes& bytes) const override;
    // TagLib's reading of the ID3v2 frames, in order, and of the audio: each frame as it was
    // stored, or its text romanized as its encoding has it.
    Result<Difference> ReadBack(SourceBytes& source, SourceBytes& copy,
                                const TagSettings& settings) const override;

  protected:
    TagEdit EditTags(SourceBytes& bytes, const TagSettings& settings) const override;
    // Tags are kept byte for byte where they cannot be taken apart: no MP3 is damaged.
    bool ReaderAccepts(SourceBytes&) const override { return true; }
};

}  // namespace tavelin
