// FLAC: the first Vorbis comment block romanized; every other metadata block and the audio
// frames as they were. A padding block takes up the change where it is large enough, so that
// the audio frames stay where they were.
#pragma once

#include "formats/tag_format.h"

namespace tavelin {

class FlacFormat : public TagFormat {
  public:
    std::string_view name() const override { return "flac"; }
    NameTags TagsForName(SourceBytes& bytes) const override;
    Result<Difference> ReadBack(SourceBytes& source, SourceBytes& copy,
                                const TagSettings& settings) const override;

  protected:
    TagEdit EditTags(SourceBytes& bytes, const TagSettings& settings) const override;
    bool ReaderAccepts(SourceBytes& bytes) const override;
};

}  // namespace tavelin
