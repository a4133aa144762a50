// libFuzzer: the MP3 tag step on any bytes.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tags/id3/id3_tags.h"
#include "fuzz/memory_file.h"

namespace {

class Quiet : public tavelin::LogSink {
    void AddLine(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd =
        tavelin::fuzz::MemoryFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (fd < 0) return 0;
    Quiet quiet;
    tavelin::ConversionLog log;
    log.SetSink(&quiet);
    // One converter for every input, as a run keeps one from file to file.
    static tavelin::Mp3Tags tags;
    tavelin::SourceFile source;
    if (source.Open(tavelin::fuzz::PathOf(fd)) && tags.Read(source)) {
        for (const bool unicode_tags : {false, true}) tags.Convert(3, log, unicode_tags);
    }
    close(fd);
    return 0;
}
