// libFuzzer: the FLAC, Ogg and MP4 tag steps on any bytes, and the second reading of the copy
// they make, as a run does before publishing it. The first byte picks the format, and which
// read fails (none for the seeds' bytes 0 to 2).
#include <unistd.h>

#include <cstdint>
#include <string>

#include "formats/tag_format.h"
#include "fuzz/failing_reads.h"
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr const char* kNames[] = {"a.flac", "a.ogg", "a.m4a"};
    const tavelin::TagFormat* step = tavelin::TagFormatFor(kNames[data[0] % 3]);
    tavelin::fuzz::FailRead(data[0] / 3);
    tavelin::fuzz::CheckEdit(*step, bytes, {tavelin::Romanizer().WithStyle(3), false, {}});
    // Covers made small for a car stereo.
    tavelin::fuzz::CheckEdit(*step, bytes,
                             {tavelin::Romanizer().WithStyle(35), true, {}, true, 500});
    tavelin::fuzz::FailRead(0);
    return 0;
}
