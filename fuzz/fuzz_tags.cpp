// libFuzzer: the tag step on any bytes.
#include <cstdint>
#include <string>

#include "conversion/id3_tags.h"

namespace {

class Quiet : public tavelin::LogSink {
    void AddLine(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Quiet quiet;
    tavelin::ConversionLog log;
    log.SetSink(&quiet);
    // One converter for every input, as a run keeps one from file to file.
    static tavelin::Mp3Tags tags;
    for (const bool unicode_tags : {false, true}) {
        tags.Take(bytes, bytes.substr(size - std::min<std::size_t>(size, tavelin::kId3v1Size)),
                  size);
        tags.Convert(3, log, unicode_tags);
    }
    return 0;
}
