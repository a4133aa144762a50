#include "romanize/hanja_readings.h"
#include "romanize/romanizer.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelin {
namespace {

TEST(HanjaReadings, HanjaColumnIsTheWholeBlockInCodeOrder) {
    for (std::size_t k = 0; k < kHanjaCount; ++k) {
        const auto expected = static_cast<unsigned>((0xCA + k / 94) * 256 + (0xA1 + k % 94));
        ASSERT_EQ(HanjaReadings[k].hanja, expected) << "row " << k;
    }
}

TEST(HanjaReadings, ReadingsAreRunsOfHangulInOrder) {
    std::set<std::uint16_t> readings;
    for (std::size_t k = 0; k < kHanjaCount; ++k) {
        const std::uint16_t reading = HanjaReadings[k].reading;
        ASSERT_GE(reading, 0xB0A1);
        ASSERT_LE(reading, 0xC8FE);
        if (k > 0) {
            ASSERT_GE(reading, HanjaReadings[k - 1].reading) << "row " << k;
        }
        readings.insert(reading);
    }
    EXPECT_EQ(readings.size(), 473u);
}

// Each initial consonant's readings: first Hanja and its reading, last Hanja and its
// reading, and the number of rows, as the KS X 1001 chart gives them.
struct InitialGroup {
    std::uint16_t first_hanja, first_reading, last_hanja, last_reading;
    std::size_t rows;
};

TEST(HanjaReadings, EveryInitialGroupStartsAndEndsWhereTheChartSays) {
    const InitialGroup groups[] = {
        {0xCAA1, 0xB0A1, 0xD1D1, 0xB1E8, 707},  // ㄱ 가..김
        {0xD1D2, 0xB3A3, 0xD1D2, 0xB3A3, 1},    // ㄲ 끽
        {0xD1D3, 0xB3AA, 0xD2FC, 0xB4D0, 136},  // ㄴ 나..닉
        {0xD2FD, 0xB4D9, 0xD4F9, 0xB5EE, 185},  // ㄷ 다..등
        {0xD4FA, 0xB6F3, 0xD8A3, 0xB8B3, 290},  // ㄹ 라..립
        {0xD8A4, 0xB8B6, 0xDACD, 0xB9D0, 230},  // ㅁ 마..밀
        {0xDACE, 0xB9DA, 0xDEBE, 0xBAF9, 361},  // ㅂ 박..빙
        {0xDEBF, 0xBBE7, 0xE4A9, 0xBDCA, 543},  // ㅅ 사..십
        {0xE4AA, 0xBDD6, 0xE4AB, 0xBEBE, 2},    // ㅆ 쌍..씨
        {0xE4AC, 0xBEC6, 0xEDA7, 0xC0D7, 842},  // ㅇ 아..잉
        {0xEDA8, 0xC0DA, 0xF3A5, 0xC2A1, 562},  // ㅈ 자..징
        {0xF3A6, 0xC2F7, 0xF6E0, 0xC4AA, 341},  // ㅊ 차..칭
        {0xF6E1, 0xC4E8, 0xF6E1, 0xC4E8, 1},    // ㅋ 쾌
        {0xF6E2, 0xC5B8, 0xF7E6, 0xC6B4, 99},   // ㅌ 타..틈
        {0xF7E7, 0xC6C4, 0xF9BA, 0xC7CC, 144},  // ㅍ 파..핍
        {0xF9BB, 0xC7CF, 0xFDFE, 0xC8FA, 444},  // ㅎ 하..힐
    };
    std::size_t row = 0;
    for (const InitialGroup& g : groups) {
        EXPECT_EQ(HanjaReadings[row].hanja, g.first_hanja);
        EXPECT_EQ(HanjaReadings[row].reading, g.first_reading) << std::hex << g.first_hanja;
        row += g.rows;
        EXPECT_EQ(HanjaReadings[row - 1].hanja, g.last_hanja);
        EXPECT_EQ(HanjaReadings[row - 1].reading, g.last_reading) << std::hex << g.last_hanja;
    }
    EXPECT_EQ(row, kHanjaCount);
}

// KS X 1001 lists 贅 (F6 A1) under 췌; the next code begins 취.
TEST(HanjaReadings, ZhuiStandsUnderChwe) {
    EXPECT_EQ(HanjaReadingOf(0xF6, 0xA1), 0xC3E9);  // 췌
    EXPECT_EQ(HanjaReadingOf(0xF5, 0xFE), 0xC3E9);
    EXPECT_EQ(HanjaReadingOf(0xF6, 0xA2), 0xC3EB);  // 취
}

struct ConvertCase {
    const char* name;
    std::string input;
    std::string expected;
};

class ConvertHanja : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertHanja, ReadAsTheirSyllablesKeepingTheLength) {
    std::string read;
    Romanizer().Cp949(GetParam().input, read);
    EXPECT_EQ(read, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertHanja,
    testing::Values(ConvertCase{"Korea", "\xF9\xDB\xCF\xD0", "\xC7\xD1\xB1\xB9"},  // 韓國 -> 한국
                    ConvertCase{"FirstCode", "\xCA\xA1", "\xB0\xA1"},              // -> 가
                    ConvertCase{"LastCode", "\xFD\xFE", "\xC8\xFA"},               // -> 힐
                    ConvertCase{"LiReadsRi", "\xD7\xDD", "\xB8\xAE"},              // 李 -> 리
                    ConvertCase{"LiDuplicateReadsI", "\xEC\xB0", "\xC0\xCC"},      // 李 -> 이
                    ConvertCase{"GeumAndGim", "\xD0\xDD\xD1\xD1",
                                "\xB1\xDD\xB1\xE8"},  // 金金 -> 금김
                    ConvertCase{"SingleBytesStepByOne",
                                "a\xF9\xDB"
                                "b",
                                "a\xC7\xD1"
                                "b"},
                    ConvertCase{"ExtendedSyllableUntouched", "\x8C\x63", "\x8C\x63"},  // 똠
                    ConvertCase{"HangulUntouched", "\xC7\xD1\xB1\xDB", "\xC7\xD1\xB1\xDB"},
                    ConvertCase{"AsciiUntouched", "abc", "abc"}, ConvertCase{"Empty", "", ""},
                    ConvertCase{"LoneLeadAtEnd", "\xF9\xDB\xB0", "\xC7\xD1\xB0"},
                    // The trail byte CA of 개 is never read as the lead of the Hanja CA A1.
                    ConvertCase{"StaysInStep", "\xB0\xCA\xA1", "\xB0\xCA\xA1"},
                    // A7 FD is no character: A7 stands alone and FD C2 (喙) is read, as the
                    // decoder and the romanizer read them.
                    ConvertCase{"LoneByteBeforeHanja", "\xA7\xFD\xC2", "\xA7\xC8\xD1"}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace tavelin
