// Tests that convert one MP3 of given bytes, names and tags on, and read its copy.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

class SongConversionTest : public testing::Test {
  protected:
    // The bytes of the copy of song.mp3 holding content, converted in style 3 (tags only).
    std::string ConvertSong(const std::string& content, bool unicode_tags) {
        WriteFile(dir_ / "song.mp3", content);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directory(dir_ / "out");
        captured_.lines.clear();
        EXPECT_TRUE(ConvertFile(Cp949Path(dir_ / "song.mp3"), Cp949Path(dir_ / "out"), false, true,
                                STYLE_WORD_CAP | STYLE_SYLLABLE_CAP, captured_.log, unicode_tags));
        return ReadFile(dir_ / "out" / "song.mp3");
    }

    TempDir dir_;
    CapturedLog captured_;
};

}  // namespace tavelin::test
