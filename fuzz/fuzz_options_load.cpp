// libFuzzer: COptions::Load on any file keeps every value the file does not supply.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/options_invariant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        "/tmp/tavelin-fuzz-options-" + std::to_string(getpid()) + ".xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!tavelin::test::LoadKeepsWhatItDoesNotRead(path)) std::abort();
    return 0;
}
