// MPEG audio frames, as far as the tag step needs them: where the audio of an MP3 ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavelin {

// The length in bytes of the MPEG audio frame whose header the bytes start with; nothing when
// they start with none (or with a frame of free bitrate, whose length its header does not say).
std::optional<std::size_t> MpegFrameLength(std::string_view header);

// Whether audio that ends where `tail` ends closes with a whole frame: a frame header in the
// tail whose frame reaches exactly its end. (A cut file's last frame runs past it; a tag put
// after that would be decoded as the rest of the frame.) tail: the last bytes of the audio,
// some KB of them.
bool EndsWithAWholeFrame(std::string_view tail);

}  // namespace tavelin
