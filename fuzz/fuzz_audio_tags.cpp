// libFuzzer: the FLAC, Ogg and MP4 tag steps on any bytes, and TagLib's reading back of the
// copy they make, as a run does before publishing it. The first byte picks the format.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tags/xiph/flac_tags.h"
#include "tags/mp4/mp4_tags.h"
#include "tags/xiph/ogg_tags.h"
#include "tags/tag_check.h"
#include "fuzz/memory_file.h"

namespace {

class Quiet : public tavelin::LogSink {
    void AddLine(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto format =
        static_cast<tavelin::TagFormat>(static_cast<int>(tavelin::TagFormat::kFlac) + data[0] % 3);
    Quiet quiet;
    tavelin::ConversionLog log;
    log.SetSink(&quiet);

    const int source_fd = tavelin::fuzz::MemoryFile(bytes);
    if (source_fd < 0) return 0;
    tavelin::SourceFile source;
    if (source.Open(tavelin::fuzz::PathOf(source_fd))) {
        static std::string buffer;  // kept from file to file, as a run keeps it
        std::optional<tavelin::TagEdit> edit;
        switch (format) {
            case tavelin::TagFormat::kFlac:
                edit = tavelin::EditFlacTags(source, buffer, 3, log);
                break;
            case tavelin::TagFormat::kOgg:
                edit = tavelin::EditOggTags(source, buffer, 3, log);
                break;
            default:
                edit = tavelin::EditMp4Tags(source, buffer, 3, log);
                break;
        }
        if (edit && edit->kind == tavelin::TagEdit::Kind::kChanged) {
            // The layout must lie within the source, as WriteCopy requires.
            if (edit->from > edit->to || edit->to > bytes.size()) __builtin_trap();
            const std::string copy = edit->head +
                                     std::string(bytes.substr(edit->from, edit->to - edit->from)) +
                                     edit->tail;
            const int copy_fd = tavelin::fuzz::MemoryFile(copy);
            std::string why;
            if (copy_fd >= 0) {
                tavelin::ReadsBackRomanized(source.fd(), copy_fd, format, 3, &why);
                close(copy_fd);
            }
        }
    }
    close(source_fd);
    return 0;
}
