/*
 * Computes an MPEG audio frame's length from its four header bytes and uses it to tell whether
 * audio stops on a frame boundary. EndsWithAWholeFrame tries MpegFrameLength at one position after
 * another. Nothing is kept between calls.
 */
#include "formats/id3/mpeg_frames.h"

namespace tavelin {
namespace {

// kbit/s by bitrate index 1-14: MPEG-1 layers I, II, III, then MPEG-2 and 2.5 layer I, and
// layers II and III.
constexpr unsigned kBitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr unsigned kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

}  // namespace

std::optional<std::size_t> MpegFrameLength(std::string_view header) {
    if (header.size() < 4) return std::nullopt;
    const auto b1 = static_cast<unsigned char>(header[1]);
    const auto b2 = static_cast<unsigned char>(header[2]);
    if (static_cast<unsigned char>(header[0]) != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    const unsigned version = (b1 >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const unsigned layer = 4 - ((b1 >> 1) & 3);  // 1, 2, 3 (4: reserved)
    const unsigned bitrate_index = b2 >> 4;
    const unsigned rate_index = (b2 >> 2) & 3;
    // Must come before the lookups: bitrate index 0 or 15 would fall outside the 14 columns, and
    // rate index 3 outside the sample rates.
    if (version == 1 || layer == 4 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) {
        return std::nullopt;
    }
    const bool mpeg1 = version == 3;
    const unsigned table = mpeg1 ? layer - 1 : layer == 1 ? 3 : 4;
    const unsigned long bitrate = kBitrates[table][bitrate_index - 1] * 1000ul;
    const unsigned rate = kSampleRates[rate_index] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const unsigned padding = (b2 >> 1) & 1;
    if (layer == 1) return (12 * bitrate / rate + padding) * 4;
    const unsigned long per_frame = layer == 3 && !mpeg1 ? 72 : 144;
    // Bytes FF FB 90 00 give 144 * 128000 / 44100 = 417; the padding bit makes it 418.
    return per_frame * bitrate / rate + padding;
}

bool EndsWithAWholeFrame(std::string_view tail) {
    // Searches backwards from the last byte; an empty tail gives false.
    for (std::size_t pos = tail.size(); pos-- > 0;) {
        const std::optional<std::size_t> length = MpegFrameLength(tail.substr(pos));
        if (length && pos + *length == tail.size()) return true;
    }
    return false;
}

}  // namespace tavelin
