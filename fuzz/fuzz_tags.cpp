// libFuzzer: the tag step on any bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "conversion/id3_tags.h"

namespace {

class Quiet : public tavelin::LogSink {
    void AddLine(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/tavelin-fuzz-tags-" + std::to_string(getpid()) + ".mp3";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    Quiet quiet;
    tavelin::ConversionLog log;
    log.SetSink(&quiet);
    tavelin::SourceFile source;
    if (!source.Open(path)) return 0;
    if (const auto tags = tavelin::ReadSourceTags(source)) {
        for (const bool unicode_tags : {false, true})
            tavelin::ConvertId3Tags(*tags, 3, log, unicode_tags);
    }
    return 0;
}
