// A test of files that encoders make from a second of tone: made in made/, listed as sources
// that the test must leave untouched, converted into out/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/source_files.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

class EncodedFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        WriteFile(dir_ / "tone.wav", WavFile());
        std::filesystem::create_directories(dir_ / "made");
        std::filesystem::create_directory(dir_ / "out");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            EXPECT_TRUE(sources_.Untouched());
        }
    }

    std::filesystem::path Made(const std::string& name) const { return dir_ / "made" / name; }
    std::string Wav() const { return (dir_ / "tone.wav").string(); }

    TempDir dir_;
    SourceFiles sources_{dir_};
    CapturedLog captured_;
};

}  // namespace tavelin::test
