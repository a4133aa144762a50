#include "cli/romanize_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "engine/romanizer.h"
#include "platform/locale_text.h"

namespace tavelin::cli {
namespace {

bool RomanizeAndPrint(std::string_view input, unsigned style, std::string_view where) {
    std::optional<std::string> text = LocaleToCp949(input);
    if (!text) {
        PrintError(std::string(where) + " is not valid text in the locale's encoding");
        return false;
    }
    PrintLocaleLine(RomanizeText(*text, style));
    return true;
}

// What a stream of blocks keeps from block to block, so that the heap neither grows nor
// shrinks for each.
struct BlockBuffers {
    std::string lines;  // the block without carriage returns
    std::string text;   // CP949
    std::string romanized;
    std::string out;
};

void RemoveCarriageReturns(std::string_view block, std::string& lines) {
    lines.clear();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') continue;
        lines += block[i];
    }
}

// Whole lines, each ending in "\n". A line end ends a word for the romanizer, as the end of a
// line of its own does, so a block of lines romanized at once gives what its lines give one
// by one; on bad input the lines go one by one to find it.
bool RomanizeLines(std::string_view block, unsigned style, long& line_number,
                   BlockBuffers& buffers) {
    RemoveCarriageReturns(block, buffers.lines);
    if (!LocaleToCp949(buffers.lines, buffers.text)) {
        for (std::size_t start = 0; start < block.size(); ++line_number) {
            const std::size_t end = block.find('\n', start);
            std::string_view line = block.substr(start, end - start);
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (!RomanizeAndPrint(line, style, "line " + std::to_string(line_number))) return false;
            start = end + 1;
        }
        return true;
    }
    const std::string_view out =
        Cp949ToLocale(RomanizeText(buffers.text, style, buffers.romanized), buffers.out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    line_number += std::count(block.begin(), block.end(), '\n');
    return true;
}

bool RomanizeStandardInput(unsigned style) {
    // Small enough that the buffers of a block (the romanized text is about four times the
    // input) stay below glibc's mmap threshold of 128 KiB, so they come from the heap and
    // stay there from block to block.
    constexpr std::size_t kBlock = 1 << 14;
    std::string pending;
    long line_number = 1;
    std::vector<char> buffer(kBlock);
    BlockBuffers buffers;
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
        pending.append(buffer.data(), n);
        if (n == 0) {
            if (pending.empty()) return true;
            pending += '\n';  // the last line had no line end
            return RomanizeLines(pending, style, line_number, buffers);
        }
        const std::size_t lines_end = pending.rfind('\n');
        if (lines_end == std::string::npos) continue;
        if (!RomanizeLines(std::string_view(pending).substr(0, lines_end + 1), style, line_number,
                           buffers)) {
            return false;
        }
        pending.erase(0, lines_end + 1);
    }
}

}  // namespace

int RunRomanize(int argc, char** argv) {
    std::optional<unsigned> style;
    std::string options_path = DefaultOptionsPath();
    const CliOption known_options[] = {StyleOption(style), OptionsFileOption(options_path)};
    const std::optional<int> first_text = ParseOptions(argc, argv, known_options);
    if (!first_text) return kExitUsage;

    const COptions options = LoadOptions(options_path);
    const unsigned flags = style.value_or(options.GetStyleFlags());

    bool ok = true;
    if (*first_text < argc) {
        for (int i = *first_text; i < argc && ok; ++i) {
            ok =
                RomanizeAndPrint(argv[i], flags, "argument " + std::to_string(i - *first_text + 1));
        }
    } else {
        ok = RomanizeStandardInput(flags);
    }
    std::fflush(stdout);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
