// Ogg Vorbis and Opus: the comment header of every link of the stream romanized in new header
// pages; the identification and setup headers and every audio packet as they were.
//
// The header packets are laid out again over as many pages as they had where they fit, so that
// every page after them is copied as it was; where they need more pages (or fewer), each later
// page of their stream keeps its packets byte for byte and gets its new number and checksum, as
// other taggers write it. A link whose stream is of another codec, or that holds other streams
// among its headers, keeps the whole file as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/tag_format.h"

namespace tavelin {

class OggFormat : public TagFormat {
  public:
    // name: "ogg" or "opus", as the file's name says it, for the lines on a file as a whole.
    explicit OggFormat(std::string_view name) : name_(name) {}
    std::string_view name() const override { return name_; }
    NameTags TagsForName(SourceBytes& bytes) const override;
    Result<Difference> ReadBack(SourceBytes& source, SourceBytes& copy,
                                const TagSettings& settings) const override;

  protected:
    TagEdit EditTags(SourceBytes& bytes, const TagSettings& settings) const override;
    bool ReaderAccepts(SourceBytes& bytes) const override;

  private:
    std::string_view name_;
};

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, no
// inversion; over the page with its checksum field zero.
std::uint32_t OggCrc(std::string_view page);

}  // namespace tavelin
