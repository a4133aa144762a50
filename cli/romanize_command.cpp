#include "cli/romanize_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "engine/romanizer.h"
#include "platform/locale_text.h"

namespace tavelin::cli {
namespace {

constexpr const char* kNotText = " is not valid text in the locale's encoding";

bool RomanizeAndPrint(std::string_view input, unsigned style, std::string_view where) {
    std::optional<std::string> text = LocaleToCp949(input);
    if (!text) {
        PrintError(std::string(where) + kNotText);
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
    std::string converted;
};

// The block without the carriage return of each CR LF; the block itself when it has none.
std::string_view WithoutCarriageReturns(std::string_view block, std::string& lines) {
    if (block.find('\r') == std::string_view::npos) return block;
    lines.clear();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') continue;
        lines += block[i];
    }
    return lines;
}

long CountLines(std::string_view text) {
    long lines = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', end + 1)) {
        ++lines;
    }
    return lines;
}

// Romanizes whole lines, each ending in "\n", into out (in the locale's encoding), in blocks
// small enough that the romanizer's buffers (the romanized text is about four times its
// input) stay below glibc's mmap threshold of 128 KiB and are kept from block to block. A
// line end ends a word for the romanizer, as the end of a line of its own does, so blocks
// give what their lines give one by one. Stops at the first line that is no valid text and
// tells its number, counted from first_line.
std::optional<long> RomanizeLines(std::string_view lines, unsigned style, long first_line,
                                  BlockBuffers& buffers, std::string& out) {
    constexpr std::size_t kBlock = 1 << 14;
    long line_number = first_line;
    while (!lines.empty()) {
        std::size_t end = lines.size() <= kBlock ? lines.size() : lines.rfind('\n', kBlock - 1) + 1;
        if (end == 0) end = lines.find('\n') + 1;  // a line longer than a block
        const std::string_view block = lines.substr(0, end);
        lines.remove_prefix(end);
        if (!LocaleToCp949(WithoutCarriageReturns(block, buffers.lines), buffers.text)) {
            // The lines one by one, to find the one at fault.
            for (std::size_t start = 0; start < block.size(); ++line_number) {
                const std::size_t line_end = block.find('\n', start);
                std::string_view line = block.substr(start, line_end - start);
                if (line.ends_with('\r')) line.remove_suffix(1);
                std::optional<std::string> text = LocaleToCp949(line);
                if (!text) return line_number;
                out += Cp949ToLocale(RomanizeText(*text, style));
                out += '\n';
                start = line_end + 1;
            }
            continue;
        }
        out +=
            Cp949ToLocale(RomanizeText(buffers.text, style, buffers.romanized), buffers.converted);
        line_number += CountLines(block);
    }
    return std::nullopt;
}

// Standard input is romanized a chunk of whole lines at a time; a large chunk on both of the
// machine's cores, in two halves, each with its own buffers, written out in order.
class InputRomanizer {
  public:
    explicit InputRomanizer(unsigned style) : style_(style) {}

    bool Run() {
        constexpr std::size_t kChunk = 1 << 20;
        std::string pending;
        std::vector<char> buffer(kChunk);
        for (bool end_of_input = false; !end_of_input;) {
            while (pending.size() < kChunk && !end_of_input) {
                const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
                pending.append(buffer.data(), n);
                end_of_input = n == 0;
            }
            std::size_t lines_end = pending.rfind('\n');
            if (end_of_input && !pending.empty() && !pending.ends_with('\n')) {
                pending += '\n';  // the last line had no line end
                lines_end = pending.size() - 1;
            }
            if (lines_end == std::string::npos) continue;
            if (!RomanizeChunk(std::string_view(pending).substr(0, lines_end + 1))) return false;
            pending.erase(0, lines_end + 1);
        }
        return true;
    }

  private:
    bool RomanizeChunk(std::string_view chunk) {
        constexpr std::size_t kWorthASecondThread = 1 << 18;
        std::string_view second;
        if (chunk.size() >= kWorthASecondThread) {
            const std::size_t half = chunk.rfind('\n', chunk.size() / 2) + 1;
            second = chunk.substr(half);
            chunk = chunk.substr(0, half);
        }
        out_[0].clear();
        out_[1].clear();
        std::optional<long> bad_second;
        const long second_first_line = line_number_ + CountLines(chunk);
        std::thread helper;
        if (!second.empty()) {
            helper = std::thread([&] {
                bad_second = RomanizeLines(second, style_, second_first_line, buffers_[1], out_[1]);
            });
        }
        const std::optional<long> bad_first =
            RomanizeLines(chunk, style_, line_number_, buffers_[0], out_[0]);
        if (helper.joinable()) helper.join();
        std::fwrite(out_[0].data(), 1, out_[0].size(), stdout);
        if (bad_first) return Report(*bad_first);
        std::fwrite(out_[1].data(), 1, out_[1].size(), stdout);
        if (bad_second) return Report(*bad_second);
        line_number_ = second_first_line + CountLines(second);
        return true;
    }

    static bool Report(long line) {
        PrintError("line " + std::to_string(line) + kNotText);
        return false;
    }

    unsigned style_;
    long line_number_ = 1;
    BlockBuffers buffers_[2];
    std::string out_[2];
};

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
        ok = InputRomanizer(flags).Run();
    }
    std::fflush(stdout);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
