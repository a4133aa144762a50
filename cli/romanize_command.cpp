#include "cli/romanize_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/part_workers.h"
#include "os/console.h"
#include "os/cores.h"
#include "romanize/romanizer.h"
#include "text/locale_codeset.h"
#include "text/locale_text.h"

namespace tavelin::cli {
namespace {

bool RomanizeAndPrint(std::string_view input, const Romanizer& romanizer, int argument) {
    std::optional<std::string> text = LocaleToCp949(input);
    if (!text) {
        PrintError(Said("argument %s is not valid text in the locale's encoding",
                        std::to_string(argument)));
        return false;
    }
    PrintLocaleLine(romanizer.Cp949(*text));
    return true;
}

// What a stream of blocks keeps from block to block, so that the heap neither grows nor
// shrinks for each.
struct BlockBuffers {
    std::string lines;  // the block with each line end as "\n"
    std::string text;   // CP949
    Romanizer::Room room;
    std::string converted;
};

// The block with each line end (CR LF, LF or a lone CR) as LF; the block itself when it has
// no CR. A CR that ends the input given is a line end of its own.
std::string_view WithLineFeeds(std::string_view block, std::string& lines) {
    if (block.find('\r') == std::string_view::npos) return block;
    lines.clear();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] != '\r') {
            lines += block[i];
        } else if (i + 1 == block.size() || block[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return lines;
}

// Eight bytes at a time: a byte of a word is a line feed where the word XOR line feeds is zero
// there.
long CountLines(std::string_view text) {
    constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0Au;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kLowBits = 0x0101010101010101u;
    long lines = 0;
    std::size_t pos = 0;
    for (std::uint64_t word; pos + 8 <= text.size(); pos += 8) {
        std::memcpy(&word, text.data() + pos, 8);
        const std::uint64_t x = word ^ kLineFeeds;
        // The low bit of each byte that is zero, the bytes then summed by a multiplication.
        const std::uint64_t zero = ~((((x & kLow7) + kLow7) | x) & ~kLow7) >> 7 & kLowBits;
        lines += static_cast<long>((zero * kLowBits) >> 56);
    }
    return lines + static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos),
                                                text.end(), '\n'));
}

// What romanizing lines gave: how many lines were done, and whether the line after them is
// no valid text.
struct LinesDone {
    long count = 0;
    bool stopped_at_bad_line = false;
};

// Romanizes text (whole lines, each ending in "\n", maybe followed by part of a line cut where
// a word ends) into out, in the locale's encoding, in blocks of kBlock bytes, so that the
// romanizer's buffers (the romanized text is about four times its input) stay small and are
// kept from block to block. A line end ends a word for the romanizer, as the end of a line of
// its own does, so blocks give what their lines give one by one. Stops at the first line that
// is no valid text.
LinesDone RomanizeLines(std::string_view lines, const Romanizer& romanizer, bool utf8,
                        BlockBuffers& buffers,
                        std::string& out) {
    constexpr std::size_t kBlock = 1 << 14;
    LinesDone done;
    while (!lines.empty()) {
        std::size_t end = lines.size();
        if (end > kBlock) {
            const std::size_t line_end = lines.rfind('\n', kBlock - 1);
            end = line_end != std::string_view::npos ? line_end + 1 : lines.find('\n') + 1;
            if (end == 0) end = lines.size();  // a part of a line longer than a block
        }
        const std::string_view block = lines.substr(0, end);
        lines.remove_prefix(end);
        // UTF-8 in and out, as most terminals and files are: romanized as it stands. Where
        // valid UTF-8 is read as such whatever the code page (Windows), a block that is valid
        // UTF-8 is UTF-8; another is read in the code page, line by line where the block as a
        // whole is neither (two files of each kind piped in one after the other).
        if ((utf8 || InputCodeset() == nullptr || InputUtf8WhereValid()) &&
            LocaleCodeset() == nullptr) {
            bool valid = false;
            const std::string_view romanized = romanizer.Utf8(block, buffers.room, &valid);
            if (valid) {
                out += romanized;
                done.count += CountLines(block);
                continue;
            }
        }
        if (!InputToCp949(block, buffers.text, utf8)) {
            // The lines one by one, to find the one at fault.
            for (std::size_t start = 0; start < block.size(); ++done.count) {
                const std::size_t line_end = std::min(block.find('\n', start), block.size());
                std::string text;
                if (!InputToCp949(block.substr(start, line_end - start), text, utf8)) {
                    done.stopped_at_bad_line = true;
                    return done;
                }
                out += Cp949ToLocale(romanizer.Cp949(text));
                if (line_end < block.size()) out += '\n';
                start = line_end + 1;
            }
            continue;
        }
        out += Cp949ToLocale(romanizer.Cp949(buffers.text, buffers.room), buffers.converted);
        done.count += CountLines(block);
    }
    return done;
}

// Where input held back may be romanized up to: after its last line end, or, for a part of a
// line longer than kLongestHeld, after its last byte below 0x41 (a space, a digit, a sign),
// where a word ends and no character of UTF-8 or CP949 is cut. A CR at the very end waits for
// what follows it (an LF makes it one line end); at the end of the input everything goes.
std::size_t RomanizableEnd(std::string_view held, bool end_of_input) {
    constexpr std::size_t kLongestHeld = 1 << 20;
    if (end_of_input) return held.size();
    const std::string_view settled = held.ends_with('\r') ? held.substr(0, held.size() - 1) : held;
    const std::size_t line_end = settled.find_last_of("\r\n");
    if (line_end != std::string_view::npos) return line_end + 1;
    if (settled.size() <= kLongestHeld) return 0;
    const auto word_end = std::find_if(settled.rbegin(), settled.rend(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x41; });
    return static_cast<std::size_t>(settled.rend() - word_end);
}

// Standard input romanized as it arrives: what a read gives is romanized up to its last line
// end and written out at once, so that slow input (a person typing, tail -f) shows each line
// when it is complete. A large read is romanized in parts on the cores the process may use,
// each part with its own buffers, and written out in order.
class InputRomanizer {
  public:
    explicit InputRomanizer(const Romanizer& romanizer)
        : romanizer_(romanizer), console_(InputIsConsole()), workers_(UsableCores()) {
        parts_.resize(workers_.most_parts());
        WidenInputPipe();
    }

    bool Run() {
        for (bool end_of_input = false; !end_of_input;) {
            const std::optional<bool> more = ReadMore();
            if (!more) return false;
            end_of_input = !*more;
            // A long last line romanized up to a word end before the input ended still gets
            // its line end.
            if (end_of_input && held_.empty() && line_open_) held_.push_back('\n');
            std::size_t end = RomanizableEnd(held_, end_of_input);
            if (end == 0) continue;
            if (!started_) utf8_ = console_ || held_.starts_with(kByteOrderMark);
            started_ = true;
            // The last line's end, added where the input has none.
            if (end_of_input && !held_.ends_with('\n') && !held_.ends_with('\r')) {
                held_ += '\n';
                ++end;
            }
            if (!RomanizeChunk(WithLineFeeds(std::string_view(held_).substr(0, end), lines_))) {
                return false;
            }
            line_open_ = held_[end - 1] != '\n' && held_[end - 1] != '\r';
            held_.erase(0, end);
        }
        return true;
    }

  private:
    // One part of a chunk, romanized by one thread.
    struct Part {
        std::string_view lines;
        BlockBuffers buffers;
        std::string out;
        LinesDone done;
    };

    // A pipe holds 64 KiB unless told otherwise, too little a read for the parts to be worth
    // their threads; one of 1 MiB (what Linux lets any process ask for) fills while the last
    // read is romanized. Where that cannot be, the pipe stays as it was.
    static void WidenInputPipe() {
#if defined(F_SETPIPE_SZ)
        fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    }

    // Reads what the input has into held_: false at its end, nothing on an error (said).
    std::optional<bool> ReadMore() {
        constexpr std::size_t kRead = 1 << 20;
        const std::size_t held = held_.size();
        held_.resize(held + kRead);
        const std::optional<std::size_t> n = ReadStandardInput(held_.data() + held, kRead);
        if (!n) {
            held_.resize(held);
            PrintError(Said("cannot read the input: %s", std::strerror(errno)));
            return std::nullopt;
        }
        held_.resize(held + *n);
        return *n > 0;
    }

    // The chunk cut at line ends into parts of at least kSmallestPart, as many as there are
    // workers, romanized side by side; their texts then written in order, up to a line that
    // is no valid text.
    bool RomanizeChunk(std::string_view chunk) {
        constexpr std::size_t kSmallestPart = 1 << 17;
        const std::size_t wanted =
            std::clamp<std::size_t>(chunk.size() / kSmallestPart, 1, parts_.size());
        std::size_t count = 0;
        for (std::size_t i = 0; i < wanted && !chunk.empty(); ++i) {
            std::size_t end = chunk.size();
            if (i + 1 < wanted) {
                const std::size_t line_end = chunk.rfind('\n', chunk.size() / (wanted - i));
                if (line_end != std::string_view::npos) end = line_end + 1;
            }
            parts_[count++].lines = chunk.substr(0, end);
            chunk.remove_prefix(end);
        }
        workers_.Run(count, [&](std::size_t i) {
            Part& part = parts_[i];
            part.out.clear();
            part.done = RomanizeLines(part.lines, romanizer_, utf8_, part.buffers, part.out);
        });
        for (std::size_t i = 0; i < count; ++i) {
            const Part& part = parts_[i];
            if (!Write(part.out)) return false;
            line_number_ += part.done.count;
            if (part.done.stopped_at_bad_line) return Report(line_number_);
        }
        return std::fflush(stdout) == 0 || WriteFailed();
    }

    static bool Write(const std::string& text) {
        return WriteLocaleText(stdout, text) || WriteFailed();
    }

    // A full disk or a closed pipe must not pass for a whole output.
    static bool WriteFailed() {
        PrintError(Said("cannot write the output: %s", std::strerror(errno)));
        return false;
    }

    bool Report(long line) const {
        // Read as UTF-8 where valid, else in the code page (Windows): neither read it.
        if (!utf8_ && InputUtf8WhereValid() && InputCodeset() != nullptr) {
            PrintError(Said("line %s is neither UTF-8 nor text of code page %s",
                            std::to_string(line), std::to_string(InputCodePage())));
        } else {
            PrintError(
                Said("line %s is not valid text in the locale's encoding", std::to_string(line)));
        }
        return false;
    }

    // A byte-order mark says the input is UTF-8, whatever the console's code page.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    Romanizer romanizer_;
    // Typed into a Windows console: UTF-8 as ReadStandardInput gives it.
    bool console_ = false;
    bool utf8_ = false;
    bool started_ = false;    // the input's first bytes were romanized
    bool line_open_ = false;  // what was romanized last ended inside a line
    long line_number_ = 1;    // of the first line not yet written
    std::string held_;        // input read but not yet romanized
    std::string lines_;       // a chunk with its line ends as LF
    PartWorkers workers_;
    std::vector<Part> parts_;
};

}  // namespace

int RunRomanize(int argc, char** argv) {
    std::optional<unsigned> style;
    std::string options_path = DefaultOptionsPath();
    std::optional<std::string> dictionary;
    const CliOption known_options[] = {StyleOption(style), OptionsFileOption(options_path),
                                       DictionaryOption(dictionary)};
    const std::optional<int> first_text = ParseOptions(argc, argv, known_options);
    if (!first_text) return kExitUsage;

    COptions options = LoadOptions(options_path);
    if (dictionary && !UseDictionary(*dictionary, options)) return kExitUsage;
    // With names as names, each text is read as the value of a field that holds names.
    const Romanizer romanizer =
        RomanizerOf(options).WithStyle(style.value_or(options.GetStyleFlags())).ForNames();

    bool ok = true;
    if (*first_text < argc) {
        for (int i = *first_text; i < argc && ok; ++i) {
            ok = RomanizeAndPrint(argv[i], romanizer, i - *first_text + 1);
        }
    } else {
        ok = InputRomanizer(romanizer).Run();
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(Said("cannot write the output: %s", std::strerror(errno)));
        ok = false;
    }
    return ok ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
