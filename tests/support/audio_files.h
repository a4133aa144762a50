// FLAC, Ogg Vorbis, Opus and M4A files made with the real encoders, tagged in Korean, and what
// a test needs to compare a copy with its source.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::test {

// Why these files cannot be made here (an encoder is missing), or nothing.
std::optional<std::string> AudioToolsMissing();

// Seconds of a tone as 16-bit stereo PCM in a WAV file, byte by byte.
std::string WavFile(int seconds = 2);

// Runs a program (an absolute path) and returns whether it exited with 0.
bool RunTool(const std::vector<std::string>& args);

// The MD5 of the samples a file decodes to (ffmpeg), to tell that the audio is the same.
std::string DecodedAudioDigest(const std::filesystem::path& file);

// A picture to tag files with.
std::string CoverPath();

// A PNG of about `size` bytes, whose header encoders read (its image data is noise).
std::string LargePng(std::size_t size);

}  // namespace tavelin::test
