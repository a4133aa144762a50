// The Ogg checksum by carry-less multiplication gives what the tables give, at every length,
// from every start and after any checksum so far.
#include "formats/xiph/ogg_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavelin {
namespace {

TEST(OggCrc, FoldingGivesWhatTheTablesGive) {
    std::mt19937 rng(1234);
    std::string bytes(70'000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(rng());
    for (std::size_t size : {0u, 1u, 15u, 255u, 256u, 257u, 319u, 320u, 321u, 4096u, 65'307u}) {
        for (std::size_t start : {0u, 1u, 7u, 13u}) {
            for (std::uint32_t crc : {0u, 0xFFFFFFFFu, 0x12345678u}) {
                const std::string_view part = std::string_view(bytes).substr(start, size);
                EXPECT_EQ(OggCrcUpdate(crc, part), OggCrcByTables(crc, part))
                    << size << " from " << start << " after " << crc;
            }
        }
    }
    for (int round = 0; round < 2000; ++round) {
        const std::size_t start = rng() % 64;
        const std::size_t size = rng() % 5000;
        const auto crc = static_cast<std::uint32_t>(rng());
        const std::string_view part = std::string_view(bytes).substr(start, size);
        ASSERT_EQ(OggCrcUpdate(crc, part), OggCrcByTables(crc, part)) << size;
    }
}

// The check value of this CRC (polynomial 0x04C11DB7 from 0, no reflection, nothing XORed
// in at the end) over "123456789".
TEST(OggCrc, CheckValue) {
    EXPECT_EQ(OggCrcByTables(0, "123456789"), 0x89A1897Fu);
    const std::string long_text(1000, 'a');
    EXPECT_EQ(OggCrcUpdate(0, long_text), OggCrcByTables(0, long_text));
}

}  // namespace
}  // namespace tavelin
