/*
 * Expands a run-length list of readings at compile time into one row per Hanja in code order, so
 * that a reading is found by index arithmetic alone, without a search.
 */
#include "romanize/hanja_readings.h"

#include "text/ascii_run.h"
#include "text/cp949.h"

namespace tavelin {
namespace {

struct ReadingRun {
    std::uint16_t reading;
    std::uint16_t count;
};

constexpr ReadingRun kRuns[] = {
#include "romanize/hanja_runs.inc"
};

constexpr std::array<HanjaReading, kHanjaCount> ExpandRuns() {
    std::array<HanjaReading, kHanjaCount> rows{};
    std::size_t row = 0;
    for (const ReadingRun& run : kRuns) {
        for (std::uint16_t i = 0; i < run.count; ++i, ++row) {
            // The trail byte turns fastest: row 94 is 94 / 94 = 1 lead on with trail offset 0, the
            // code 0xCBA1. HanjaReadingOf inverts this, so both must change together.
            const auto lead = kHanjaFirstLead + row / kHanjaPerLead;
            const auto trail = kHanjaFirstTrail + row % kHanjaPerLead;
            rows[row] = {static_cast<std::uint16_t>(lead << 8 | trail), run.reading};
        }
    }
    return rows;
}

constexpr std::size_t CountRows() {
    std::size_t rows = 0;
    for (const ReadingRun& run : kRuns) rows += run.count;
    return rows;
}
// Fewer rows would leave zeros at the table's end, which callers would take for no Hanja.
static_assert(CountRows() == kHanjaCount, "the runs must cover the Hanja block exactly");

}  // namespace

constinit const std::array<HanjaReading, kHanjaCount> HanjaReadings = ExpandRuns();

std::uint16_t HanjaReadingOf(unsigned char lead, unsigned char trail) {
    if (lead < kHanjaFirstLead || lead > kHanjaLastLead || trail < kHanjaFirstTrail ||
        trail > kHanjaLastTrail) {
        return 0;
    }
    return HanjaReadings[(lead - kHanjaFirstLead) * kHanjaPerLead + (trail - kHanjaFirstTrail)]
        .reading;
}

}  // namespace tavelin
