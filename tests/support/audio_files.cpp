/*
 * Makes sample files for tests and digests of decoded audio. WAV and PNG bytes are put together in
 * memory, while encoders and ffmpeg run as child processes through RunCliAt, with just the
 * environment given here. Ask AudioToolsMissing first: a tool that cannot start shows up later
 * only as a failed run.
 */
#include "tests/support/audio_files.h"

#include <unistd.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "tests/support/cli_runner.h"

namespace tavelin::test {
namespace {

constexpr const char* kTools[] = {"/usr/bin/flac", "/usr/bin/oggenc", "/usr/bin/opusenc",
                                  "/usr/bin/ffmpeg", "/usr/bin/python3"};

// Lowest byte first: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00. No more than 4, as a 32-bit
// value cannot be shifted by 32.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<std::string> AudioToolsMissing() {
    for (const char* tool : kTools) {
        if (access(tool, X_OK) != 0) return std::string(tool) + " is missing";
    }
    return std::nullopt;
}

std::string WavFile(int seconds) {
    constexpr std::uint32_t kRate = 44100;
    const std::uint32_t kFrames = static_cast<std::uint32_t>(seconds) * kRate;
    std::string samples;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / kRate));
        for (int channel = 0; channel < 2; ++channel) {
            PutLittleEndian(samples, static_cast<std::uint16_t>(value), 2);
        }
    }
    std::string wav = "RIFF";
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
    // head, then the samples. Two seconds give 352800 sample bytes, so 352836.
    PutLittleEndian(wav, 36 + static_cast<std::uint32_t>(samples.size()), 4);
    wav += "WAVEfmt ";
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);  // PCM
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, kRate, 4);
    PutLittleEndian(wav, kRate * 4, 4);
    PutLittleEndian(wav, 4, 2);
    PutLittleEndian(wav, 16, 2);
    wav += "data";
    PutLittleEndian(wav, static_cast<std::uint32_t>(samples.size()), 4);
    return wav + samples;
}

bool RunTool(const std::vector<std::string>& args) {
    // args must not be empty; its first item is split off because RunCliAt adds the program as
    // argv[0] itself.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    return RunCliAt(args.front(), rest, "", {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"}).exit_code ==
           0;
}

std::string DecodedAudioDigest(const std::filesystem::path& file) {
    // Only audio streams are mapped, so an embedded cover does not change the digest.
    return RunCliAt("/usr/bin/ffmpeg",
                    {"-loglevel", "error", "-i", file.string(), "-map", "0:a", "-f", "md5", "-"},
                    "", {"LC_ALL=C.UTF-8"})
        .out;
}

std::string CoverPath() { return std::string(TAVELIN_FIXTURES) + "/cover.png"; }

std::string LargePng(std::size_t size) {
    // The length counts the data alone, but the CRC covers type and data; both go highest byte
    // first.
    const auto chunk = [](std::string_view type, const std::string& data) {
        std::string bytes;
        for (int i = 3; i >= 0; --i) bytes += static_cast<char>(data.size() >> (8 * i));
        const std::string body = std::string(type) + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        bytes += body;
        for (int i = 3; i >= 0; --i) bytes += static_cast<char>(crc >> (8 * i));
        return bytes;
    };
    // The length is given because the first zero byte would otherwise end the string.
    const std::string header("\0\0\x01\0\0\0\x01\0\x08\x02\0\0\0", 13);  // 256 x 256 RGB
    std::mt19937 noise(7);
    std::string data(size, '\0');
    for (char& byte : data) byte = static_cast<char>(noise());
    // Signature and chunk framing add 57 bytes: a size of 1000 gives 1057.
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
}

}  // namespace tavelin::test
