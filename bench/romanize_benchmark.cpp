// The romanizer's throughput on about 1 MB of mixed Korean text, in MB/s of input.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "romanize/romanizer.h"

namespace {

// Lines of about 60 bytes: KS X 1001 and extended Hangul, Hanja (a word in ten, where asked
// for), ASCII words, punctuation.
std::vector<std::string> MixedKoreanLines(std::size_t total_bytes, bool hanja = true) {
    // The fixed seed gives the same lines on each run with the same standard library, so timings
    // of two builds compare like with like.
    std::mt19937 rng(2007);
    auto pick = [&rng](unsigned lo, unsigned hi) {
        return std::uniform_int_distribution<unsigned>(lo, hi)(rng);
    };
    const char* words[] = {"mp3", "Track", "Live", "2007", "vol.2", "feat.", "Remix"};
    const char punct[] = " -_.(),!";
    std::vector<std::string> lines;
    std::size_t written = 0;
    while (written < total_bytes) {
        std::string line;
        // A group is added while the line is under 60 bytes, so lines end up 60 to 68 bytes long:
        // from 59, four two-byte characters and a punctuation mark give 68.
        while (line.size() < 60) {
            // One draw settles the whole group: its one to four characters share a kind. From 85
            // up, and from 55 to 64 without Hanja, the group is its punctuation mark alone.
            const unsigned kind = pick(0, 99);
            const unsigned count = pick(1, 4);
            for (unsigned i = 0; i < count; ++i) {
                if (kind < 45) {  // KS X 1001 Hangul
                    line += static_cast<char>(pick(0xB0, 0xC8));
                    line += static_cast<char>(pick(0xA1, 0xFE));
                } else if (kind < 55) {  // extended Hangul, trail bytes in the ASCII range
                    line += static_cast<char>(pick(0x81, 0xA0));
                    line += static_cast<char>(pick(0x41, 0x5A));
                } else if (kind < 65 && hanja) {
                    line += static_cast<char>(pick(0xCA, 0xFD));
                    line += static_cast<char>(pick(0xA1, 0xFE));
                }
            }
            // The upper bound 6 is the last index of the seven words and has to follow the array.
            if (kind >= 65 && kind < 85) line += words[pick(0, 6)];
            // sizeof counts the closing NUL, so 9 - 2 = 7 is the last of the eight marks. This
            // byte also makes each group lengthen the line, which is what ends the loop.
            line += punct[pick(0, sizeof punct - 2)];
        }
        written += line.size();
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_RomanizeFileNames(benchmark::State& state) {
    const std::vector<std::string> lines = MixedKoreanLines(1'000'000);
    const tavelin::Romanizer romanizer = tavelin::Romanizer().WithStyle(3);
    tavelin::Romanizer::Room room;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(romanizer.Cp949(line, room));
            // Counted inside the timed loop, so the sum already covers all iterations; the
            // benchmarks on one joined text multiply its size by the iteration count instead.
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RomanizeFileNames)->Unit(benchmark::kMillisecond);

void BM_RomanizeOneLongText(benchmark::State& state) {
    std::string whole;
    for (const std::string& line : MixedKoreanLines(1'000'000)) whole += line + '\n';
    const tavelin::Romanizer romanizer = tavelin::Romanizer().WithStyle(7);
    tavelin::Romanizer::Room room;
    for (auto _ : state) benchmark::DoNotOptimize(romanizer.Cp949(whole, room));
    state.SetBytesProcessed(static_cast<int64_t>(whole.size() * state.iterations()));
}
BENCHMARK(BM_RomanizeOneLongText)->Unit(benchmark::kMillisecond);

// Hanja alone and read as words (style 7 and 23), on text with Hanja and on Hangul alone.
void BM_RomanizeHanjaWords(benchmark::State& state) {
    const auto style = static_cast<unsigned>(state.range(0));
    std::string whole;
    // Leaving out Hanja also skips their draws, so the two texts differ from the first such group
    // on: compare their MB/s, not their output.
    for (const std::string& line : MixedKoreanLines(1'000'000, state.range(1) != 0)) {
        whole += line + '\n';
    }
    const tavelin::Romanizer romanizer = tavelin::Romanizer().WithStyle(style);
    tavelin::Romanizer::Room room;
    for (auto _ : state) benchmark::DoNotOptimize(romanizer.Cp949(whole, room));
    state.SetBytesProcessed(static_cast<int64_t>(whole.size() * state.iterations()));
}
BENCHMARK(BM_RomanizeHanjaWords)
    ->ArgNames({"style", "hanja"})
    ->ArgsProduct({{7, 23}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
