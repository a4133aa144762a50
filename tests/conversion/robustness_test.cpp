// Random input at scale, with fixed seeds: nothing crashes, and what must hold holds.
#include <gtest/gtest.h>

#include <random>

#include "conversion/file_conversion.h"
#include "romanize/hanja_readings.h"
#include "romanize/jamo_tables.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "settings/options.h"
#include "tests/support/convert_file.h"
#include "tests/support/captured_log.h"
#include "tests/support/id3_reader.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/options_invariant.h"
#include "tests/support/romanize_model.h"
#include "tests/support/source_files.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;

// Joins up to three pieces, any of which may be empty, so an entry can be empty too. The pieces
// include a surrogate pair, a lone low surrogate, Hangul and the path characters / and ., none of
// which a plain romanization table would hold.
std::u16string RandomEntry(std::mt19937& rng) {
    static const std::u16string pieces[] = {u"",       u"a",  u"k", u"ng",  u"yae",        u"'",
                                            u"-",      u"한", u"Ä", u"x y", u"\U0001F600", u"Z",
                                            u"\xDC99", u"아", u"/", u"."};
    std::u16string entry;
    const int count = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int i = 0; i < count; ++i) entry += pieces[rng() % std::size(pieces)];
    if (rng() % 50 == 0) entry += std::u16string(rng() % 40, u'w');  // now and then a long one
    return entry;
}

// Draws a length from 0 to 64 and appends pieces until it is reached. A piece adds one, two or,
// for the three syllables, six bytes, so the text can overshoot: at 63 bytes, a syllable piece
// makes it 69.
std::string RandomText(std::mt19937& rng) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(0, 64)(rng);
    while (static_cast<int>(text.size()) < length) {
        switch (rng() % 6) {
            case 0:
                text += static_cast<char>(rng() % 128);
                break;  // ASCII
            case 1:
                text += static_cast<char>(0x80 + rng() % 128);
                break;  // stray high
            case 2:
                text += Cp949("한글똠");
                break;  // syllables
            case 3:
                // Lead bytes 0xCA to 0xFD with trail bytes 0xA1 to 0xFE are the Hanja block of KS
                // X 1001, which CP949 contains, so this piece is what exercises the Hanja
                // readings.
                text +=
                    {static_cast<char>(0xCA + rng() % 52), static_cast<char>(0xA1 + rng() % 94)};
                break;
            // Takes draws 4 and 5, a third of them all: two arbitrary bytes, where a lead byte may
            // end up pairing with the first byte of the next piece.
            default:
                text += {static_cast<char>(rng()), static_cast<char>(rng())};
                break;
        }
    }
    return text;
}

TEST(Robustness, RandomTextAndTablesRomanizeAsTheModelSays) {
    // Tables, texts and styles all come from this one generator, so an added or removed draw
    // changes every later round. The engine's output is fixed by the standard, but that of
    // uniform_int_distribution is not, so another standard library may give other inputs for the
    // same seed.
    std::mt19937 rng(20070613);
    int mismatches = 0;
    InitialTable initials;
    VowelTable vowels;
    FinalTable finals;
    for (int round = 0; round < 100'000; ++round) {
        // Each set of tables serves 1000 rounds, which makes 100 sets in all. Round 0 fills them
        // before their first use.
        if (round % 1000 == 0) {
            for (auto& e : initials) e = RandomEntry(rng);
            for (auto& e : vowels) e = RandomEntry(rng);
            for (auto& e : finals) e = RandomEntry(rng);
        }
        const std::string input = RandomText(rng);
        // The model spells as written and reads each Hanja alone; bits above the style flags
        // are ignored.
        const unsigned style = (rng() % 64) & ~(STYLE_PRONUNCIATION | STYLE_HANJA_WORDS);
        const std::string result = Romanizer(initials, vowels, finals, style).Cp949(input);
        if (result != ModelRomanize(input, style, initials, vowels, finals)) {
            // Only the first three mismatches are described, but all are counted, so a broken
            // table does not flood the output and the final check still shows the extent.
            if (++mismatches <= 3) ADD_FAILURE() << "round " << round << " style " << style;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Robustness, MutatedOptionsFilesKeepWhatWasNotRead) {
    TempDir dir;
    COptions written;
    written.OutDir = u"/written/음악";
    written.sound_3[0] = u"x";
    written.Save(Cp949Path(dir / "valid.xml"));
    const std::string valid = ReadFile(dir / "valid.xml");

    std::mt19937 rng(129);
    const std::string noise = "<>/=\"& \r\nsS0Options";
    for (int round = 0; round < 3000; ++round) {
        // Each round damages a new copy of the valid file, so edits never pile up beyond the one
        // to four of that round.
        std::string mutated = valid;
        for (int edits = 1 + rng() % 4; edits > 0; --edits) {
            // The remainder needs a non-empty text. At most three erasures of 30 bytes come before
            // the last edit, so a saved file of more than 90 bytes cannot run out.
            const std::size_t at = rng() % mutated.size();
            switch (rng() % 3) {
                case 0:
                    mutated[at] = noise[rng() % noise.size()];
                    break;
                case 1:
                    // Near the end, erase takes just what is left, so the count needs no check
                    // against the size.
                    mutated.erase(at, 1 + rng() % 30);
                    break;
                default:
                    // Inserts up to 59 bytes of the valid file, which can repeat or nest its
                    // elements. The two draws are function arguments, whose order of evaluation
                    // the compiler chooses, so a round may differ between compilers.
                    mutated.insert(at, valid.substr(rng() % valid.size(), rng() % 60));
                    break;
            }
        }
        WriteFile(dir / "options.xml", mutated);
        // Stops at the first failure and prints the mutated text, which is enough to reproduce it.
        ASSERT_TRUE(LoadKeepsWhatItDoesNotRead(Cp949Path(dir / "options.xml"))) << mutated;
    }
}

TEST(Robustness, MutatedMp3sGoThroughTheTagStepAndTheSourceStays) {
    TempDir dir;
    SourceFiles sources(dir);
    Id3v1Fields v1{Cp949("제목"), Cp949("가수"), Cp949("앨범"), "2007", Cp949("설명"), 3, 12};
    // Both versions carry the same frames, audio and ID3v1 tag, so that they differ only in how
    // the ID3v2 tag is written.
    auto tagged_with = [&](int version) {
        return Id3v2Tag(version,
                        {{"TIT2", Latin1Text(Cp949("봄날"))},
                         {"TPE1", Utf16Text(u"가수")},
                         {"COMM", Latin1Comment("kor", Cp949("설명"), Cp949("긴 설명"))},
                         {"APIC", Picture("image/png", "", std::string(200, '\x42'))},
                         {"IPLS", Latin1Text(Cp949("작곡") + '\0' + Cp949("홍길동"))},
                         {"TXXX", Latin1Described("a", "b")}},
                        64) +
               MpegAudio(2) + Id3v1Tag(v1);
    };
    const std::string tagged[] = {tagged_with(3), tagged_with(4)};

    std::mt19937 rng(102);
    CapturedLog captured;
    for (int round = 0; round < 400; ++round) {
        std::string mutated = tagged[round % 2];
        for (auto edits = 1 + rng() % 6; edits > 0; --edits) {
            // Edits stay within the first 400 bytes, where the ID3v2 tag begins, instead of being
            // spent on audio. The size is taken anew for each edit because an earlier one may have
            // cut the file short.
            const std::size_t at = rng() % std::min<std::size_t>(mutated.size(), 400);
            if (rng() % 4 == 0) {
                // Position 0 would empty the file and make the next edit's remainder divide by
                // zero, so one byte is kept.
                mutated.resize(std::max<std::size_t>(at, 1));  // a truncated file
            } else {
                mutated[at] = static_cast<char>(rng());
            }
        }
        const std::string name = "m" + std::to_string(round) + ".mp3";
        const std::string source = sources.Add(name, mutated);
        // The versions alternate by round and the last argument, Unicode tags, by pairs of rounds:
        // 0 and 1 have it on, 2 and 3 off. Four rounds thus cover each version with each setting.
        // What the conversion makes of a damaged tag is not checked here.
        ConvertFile(source, Cp949Path(dir.path()), false, true, 3, captured.log, round % 4 < 2);
    }
    EXPECT_TRUE(sources.Untouched());
}

// A tag of version 2, 3 or 4 as taggers write them, with frame flags and, in 2.4, perhaps
// plain frame sizes (as iTunes did) and an extended header.
std::string TaggersTag(int version, const std::vector<Id3v2Frame>& frames,
                       const std::vector<std::string>& flags, bool plain_sizes,
                       const std::string& extended_header, std::size_t padding) {
    std::string body = extended_header;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(frames[i].data.size());
        // A 2.2 frame header is six bytes: a three-letter id and a three-byte size, with no flags,
        // so flags[i] is not used for it.
        if (version == 2) {
            body +=
                frames[i].id + std::string{static_cast<char>(size >> 16),
                                           static_cast<char>(size >> 8), static_cast<char>(size)};
        } else {
            body += frames[i].id;
            // Sync-safe sizes hold seven bits a byte: 300 is 00 00 02 2C that way and 00 00 01 2C
            // plain. Below 128 the two are the same, so only longer frames, such as the picture,
            // tell them apart.
            body += version == 4 && !plain_sizes
                        ? SyncSafe(size)
                        : std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                                      static_cast<char>(size >> 8), static_cast<char>(size)};
            // flags runs parallel to frames and must hold two bytes for each, or the frames after
            // it would be read from the wrong place.
            body += flags[i];
        }
        body += frames[i].data;
    }
    body += std::string(padding, '\0');
    const char tag_flags = extended_header.empty() ? '\0' : '\x40';
    // The size in the header covers the extended header, frames and padding, but not the ten
    // header bytes themselves.
    return "ID3" + std::string{static_cast<char>(version), '\0', tag_flags} +
           SyncSafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Whatever frames a tag holds, in whatever order and with whatever flags, the copy holds the
// same ones in the same order: texts romanized (read-only flags cleared), every other frame
// byte for byte.
TEST(Robustness, CopiesKeepEveryFrameOfRandomTags) {
    using namespace std::string_literals;
    // One sort of frame, with its id in 2.2 and in later versions, and the conditions under which
    // its text is expected to be romanized. With all three flags false, the data must come through
    // unchanged.
    struct Kind {
        std::string id22, id23, data;
        bool converted;
        bool unicode = false;  // converted with Unicode tags on
        bool text24 = false;   // a text frame of 2.4
    };
    const Kind kinds[] = {
        {"TT2", "TIT2", Latin1Text(Cp949("봄날")), true},
        {"TP1", "TPE1", Latin1Text(Cp949("가수\0"s)), true},
        {"TAL", "TALB", Utf16Text(u"앨범"), false, true},
        {"TCM", "TCOM", Utf16Comment("kor", u"설명", u"작곡"), false, true},
        {"COM", "COMM", Latin1Comment("kor", Cp949("설명"), Cp949("긴 설명")), true},
        {"ULT", "USLT", Latin1Comment("kor", "", Cp949("가사")), true},
        {"TXX", "TXXX", Latin1Described(Cp949("분위기"), Cp949("밝음")), true},
        {"IPL", "IPLS", Latin1Text(Cp949("작곡") + '\0' + Cp949("홍길동")), true},
        {"PIC", "APIC", "\0PNG\x03\0"s + std::string(300, '\xFF'), false},
        {"POP", "POPM", "me@example.com\0\x80"s, false},
        {"TCP", "TCMP", Latin1Text("1"), false},
        {"TST", "TSOT", Latin1Text(Cp949("봄날")), false, false, true},
        {"WXX", "WXXX", Latin1Described("", "http://example.com"), false},
        {"RVA", "RVAD", "\x03\x10\0\x01\0\x02"s, false},
        {"TE2", "TPE2", Latin1Text("Die \xC4rzte"), false},  // Western: never changed
    };
    TempDir dir;
    SourceFiles sources(dir);
    std::filesystem::create_directory(dir / "out");
    std::mt19937 rng(11);
    CapturedLog captured;
    for (int round = 0; round < 400; ++round) {
        const int version = 2 + static_cast<int>(rng() % 3);
        const bool unicode_tags = version == 4 || rng() % 2 == 0;
        const bool plain_sizes = version == 4 && rng() % 3 == 0;
        std::vector<Id3v2Frame> frames;
        std::vector<std::string> flags;
        std::vector<bool> converted;
        // Plain sizes are written anew only when the tag changes: it gets one text to change.
        if (plain_sizes) {
            frames.push_back({"TIT2", kinds[0].data});
            flags.push_back("\0\0"s);
            converted.push_back(true);
        }
        // Draws 0 to 11 frames, so without plain sizes a tag may hold none at all, and the same
        // kind may occur more than once.
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
            const Kind& kind = kinds[rng() % std::size(kinds)];
            frames.push_back({version == 2 ? kind.id22 : kind.id23, kind.data});
            // The read-only bit of the first flag byte lies at 0x10 in 2.4 but at 0x20 in 2.3. For
            // 2.2 the value is drawn too, but TaggersTag leaves it out.
            const char read_only = version == 4 ? '\x10' : '\x20';
            flags.push_back(std::string{rng() % 4 == 0 ? read_only : '\0', '\0'});
            converted.push_back(kind.converted || (unicode_tags && kind.unicode) ||
                                (version == 4 && kind.text24));
        }
        // The smallest extended header of 2.4: a sync-safe size of 6 that counts its own four
        // bytes, then one flag byte, which is zero.
        const std::string extended = version == 4 && rng() % 3 == 0 ? SyncSafe(6) + "\x01\0"s : ""s;
        std::string tag =
            TaggersTag(version, frames, flags, plain_sizes, extended, rng() % 2 ? 0 : 100);
        // Unsynchronised, with nothing to undo (in 2.3; in 2.4 the flag would say every frame
        // is, and the test's reader does not undo it).
        if (version < 4 && rng() % 4 == 0) tag[5] = static_cast<char>(tag[5] | 0x80);
        const std::string name = "r" + std::to_string(round) + ".mp3";
        ConvertFile(sources.Add(name, tag + MpegAudio(1)), Cp949Path(dir / "out"), false, true, 3,
                    captured.log, unicode_tags);
        const std::string copy_bytes = ReadFile(dir / "out" / name);
        const auto copy = ReadId3v2(copy_bytes);
        ASSERT_TRUE(copy) << round;
        EXPECT_EQ(copy->version, version);
        // Must stop the test when it fails, because the loop below indexes the copy's frames by
        // the source's count.
        ASSERT_EQ(copy->frames.size(), frames.size()) << round;
        const std::size_t flags_at = version == 2 ? 0 : 8;
        // Walks the raw copy alongside the parsed frames, since the flags are compared as written.
        // It starts after the ten-byte header, and after the extended header if the copy still
        // announces one.
        std::size_t at = 10 + (copy->flags & 0x40 ? extended.size() : 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(copy->frames[i].id, frames[i].id) << round;
            if (!converted[i]) {
                EXPECT_EQ(copy->frames[i].data, frames[i].data) << round;
            }
            // In a tag still marked unsynchronised, the stored bytes can be longer than the data
            // read from them, so the offset could not be relied on.
            if (version > 2 && !(copy->flags & 0x80)) {
                const std::string written_flags = copy_bytes.substr(at + flags_at, 2);
                // A frame due for conversion whose data came out the same is expected to keep its
                // flags, as one never due does.
                if (!converted[i] || copy->frames[i].data == frames[i].data) {
                    EXPECT_EQ(written_flags, flags[i]) << round;
                } else {
                    EXPECT_EQ(written_flags, "\0\0"s) << round;
                }
            }
            // Moves on by the frame header and its data, even where flags were not compared: in
            // 2.3, five bytes of data take the offset from 10 to 25.
            at += (version == 2 ? 6 : 10) + copy->frames[i].data.size();
        }
    }
    EXPECT_TRUE(sources.Untouched());
}

}  // namespace
}  // namespace tavelin
