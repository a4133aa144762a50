// libFuzzer: the MP3 tag step on any bytes, with and without Unicode tags and for devices,
// and the second reading of the copy it makes.
#include <cstdint>
#include <string>

#include "formats/tag_format.h"
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tavelin::TagFormat* step = tavelin::TagFormatFor("a.mp3");
    for (const bool unicode_tags : {false, true}) {
        tavelin::fuzz::CheckEdit(*step, bytes, {tavelin::Romanizer().WithStyle(3), unicode_tags, {}});
    }
    // As a car stereo's copy (ID3v2.3, covers made small) and an old player's (ID3v1 alone).
    const tavelin::Romanizer names = tavelin::Romanizer().WithStyle(35);
    tavelin::fuzz::CheckEdit(*step, bytes, {names, true, {}, true, 500, false});
    tavelin::fuzz::CheckEdit(*step, bytes, {names, true, {}, true, 500, true});
    return 0;
}
