// Records for options tests, and what a load must do with any file: what the file supplies, it
// supplies to every record; what it does not, each record keeps.
#pragma once

#include <string>

#include "settings/options.h"

namespace tavelin::test {

// A record whose every value differs from the defaults, to see what a load changes.
inline COptions ChangedOptions() {
    COptions options;
    options.file_name = options.id3 = options.word_cap = options.syllable_cap = false;
    options.syllable_strip = true;
    options.OutDir = u"/before";
    for (auto& e : options.sound_1) e = u"b1";
    for (auto& e : options.sound_2) e = u"b2";
    for (auto& e : options.sound_3) e = u"b3";
    return options;
}

// Loads path into two records that differ in every value and compares the results.
inline bool LoadKeepsWhatItDoesNotRead(const std::string& path) {
    COptions first;
    first.OutDir = u"/first";
    const COptions second = ChangedOptions();

    COptions a = first, b = second;
    if (a.Load(path) != b.Load(path)) return false;
    auto same_or_kept = [](const auto& got_a, const auto& got_b, const auto& start_a,
                           const auto& start_b) {
        return got_a == got_b || (got_a == start_a && got_b == start_b);
    };
    bool ok =
        same_or_kept(a.file_name, b.file_name, first.file_name, second.file_name) &&
        same_or_kept(a.id3, b.id3, first.id3, second.id3) &&
        same_or_kept(a.word_cap, b.word_cap, first.word_cap, second.word_cap) &&
        same_or_kept(a.syllable_cap, b.syllable_cap, first.syllable_cap, second.syllable_cap) &&
        same_or_kept(a.syllable_strip, b.syllable_strip, first.syllable_strip,
                     second.syllable_strip) &&
        same_or_kept(a.OutDir, b.OutDir, first.OutDir, second.OutDir);
    for (std::size_t i = 0; i < kInitialCount; ++i) {
        ok = ok && same_or_kept(a.sound_1[i], b.sound_1[i], first.sound_1[i], second.sound_1[i]);
    }
    for (std::size_t i = 0; i < kVowelCount; ++i) {
        ok = ok && same_or_kept(a.sound_2[i], b.sound_2[i], first.sound_2[i], second.sound_2[i]);
    }
    for (std::size_t i = 0; i < kFinalCount; ++i) {
        ok = ok && same_or_kept(a.sound_3[i], b.sound_3[i], first.sound_3[i], second.sound_3[i]);
    }
    return ok;
}

}  // namespace tavelin::test
