// MP3 copies for a car stereo: an ID3v2.3 tag in ISO-8859-1 whatever the source's version and
// encodings, 2.4's dates in 2.3's frames, an ID3v1.1 tag cut where words end, the audio
// byte for byte; read back by TagLib and mutagen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/file_conversion.h"
#include "formats/id3/id3v2_frames.h"
#include "tests/support/audio_files.h"
#include "tests/support/captured_log.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Tags the file with mutagen: a 2.4 tag in UTF-8 or a 2.3 one in UTF-16, with a date, people
// lists, a frame 2.3 lacks, a described comment, a user text and a cover.
constexpr const char* kTagger = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TDRC, TDOR, TSOP, TMCL, TIPL, COMM, TXXX, APIC
path, version = sys.argv[1], int(sys.argv[2])
e = 3 if version == 4 else 1
t = ID3()
t.add(TIT2(encoding=e, text=['서른 즈음에 그리고 아주 긴 노래 제목']))
t.add(TPE1(encoding=e, text=['김광석']))
t.add(TALB(encoding=e, text=['다시 부르기']))
t.add(TRCK(encoding=e, text=['3/12']))
t.add(TDRC(encoding=e, text=['2020-05-17T12:30:45']))
t.add(TDOR(encoding=e, text=['1999']))
t.add(TSOP(encoding=e, text=['Kim']))
t.add(TMCL(encoding=e, people=[['기타', '김광석']]))
t.add(TIPL(encoding=e, people=[['편곡', '이선희']]))
t.add(COMM(encoding=e, lang='kor', desc='note', text=['좋은 노래 é']))
t.add(TXXX(encoding=e, desc='mood', text=['한글']))
t.add(APIC(encoding=e, mime='image/jpeg', type=3, desc='cover', data=b'\xff\xd8' + b'x' * 70000))
if version == 3:
    t.update_to_v23()
t.save(path, v2_version=version, v1=0)
)";

// What mutagen finds: the version, then each frame as id, encoding and text.
constexpr const char* kReader = R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False, load_v1=False)
print('.'.join(map(str, t.version)))
for f in sorted(t.values(), key=lambda f: f.HashKey):
    text = f.desc if f.FrameID == 'APIC' else (
        '|'.join('='.join(p) for p in f.people) if f.FrameID == 'IPLS' else f._pprint())
    print(f.FrameID, int(getattr(f, 'encoding', 0)), text.replace('\n', '|'))
)";

class DeviceId3Test : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        WriteFile(dir_ / "tone.wav", WavFile(1));
        source_ = dir_ / "노래.mp3";
        ASSERT_TRUE(
            RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", (dir_ / "tone.wav").string(),
                     "-c:a", "libmp3lame", "-id3v2_version", "0", source_.string()}));
        ASSERT_TRUE(RunTool(
            {"/usr/bin/python3", "-c", kTagger, source_.string(), std::to_string(GetParam())}));
    }

    std::vector<std::string> MutagenFrames(const fs::path& file) {
        const CliResult read = RunCliAt("/usr/bin/python3", {"-c", kReader, file.string()});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        return OutputLines(read.out);
    }

    TempDir dir_;
    fs::path source_;
};

TEST_P(DeviceId3Test, CarCopiesHoldId3v23InLatin1) {
    const CliResult run = RunCli({"convert", "--device", "car", "--style", "33", "--out",
                                  (dir_ / "out").string(), source_.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
    const fs::path copy = dir_ / "out" / "Norae.mp3";
    std::vector<std::string> expected = {
        "2.3.0",
        "APIC 0 cover",
        "COMM 0 note=kor=Joheun Norae \xC3\xA9",
        "IPLS 0 Pyeongok=Lee Seonhui|Gita=Kim Gwangseok",
        "TALB 0 Dasi Bureugi",
        "TDAT 0 1705",
        "TIME 0 1230",
        "TIT2 0 Seoreun Jeueume Geurigo Aju Gin Norae Jemok",
        "TORY 0 1999",
        "TPE1 0 Kim Gwangseok",
        "TRCK 0 3/12",
        "TXXX 0 mood=Hangeul",
        "TYER 0 2020",
    };
    EXPECT_EQ(MutagenFrames(copy), expected);

    // The ID3v1.1 tag: the title cut where a word ends, the track in the comment's last byte.
    const std::string bytes = ReadFile(copy);
    const std::string id3v1 = bytes.substr(bytes.size() - 128);
    ASSERT_TRUE(id3v1.starts_with("TAG"));
    EXPECT_EQ(std::string(id3v1.c_str() + 3), "Seoreun Jeueume Geurigo Aju");
    EXPECT_EQ(std::string(id3v1.c_str() + 33), "Kim Gwangseok");
    EXPECT_EQ(id3v1.substr(93, 4), "2020");
    EXPECT_EQ(id3v1[125], '\0');
    EXPECT_EQ(id3v1[126], '\x03');

    // The audio byte for byte: what follows each tag up to the ID3v1 tag.
    const std::string source = ReadFile(source_);
    const std::size_t source_audio = Id3v2TagLength(source);
    const std::size_t copy_audio = Id3v2TagLength(bytes);
    EXPECT_TRUE(source.substr(source_audio) ==
                bytes.substr(copy_audio, bytes.size() - 128 - copy_audio));
    // 2.4's frame that 2.3 lacks is said to be left out.
    if (GetParam() == 4) {
        EXPECT_THAT(run.out,
                    HasSubstr("left out for the device, which has no place for them: TSOP"));
    }
}

// An old player's copy: the ID3v1 tag alone, an 8.3 name led by the track number.
TEST_P(DeviceId3Test, BasicCopiesHoldId3v1Alone) {
    const CliResult run = RunCli({"convert", "--device", "basic", "--style", "33", "--out",
                                  (dir_ / "out").string(), source_.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
    const std::string bytes = ReadFile(dir_ / "out" / "03NORAE.MP3");
    ASSERT_GT(bytes.size(), 128u);
    EXPECT_FALSE(bytes.starts_with("ID3"));
    EXPECT_EQ(std::string(bytes.c_str() + bytes.size() - 125), "Seoreun Jeueume Geurigo Aju");
    const std::string source = ReadFile(source_);
    EXPECT_TRUE(source.substr(Id3v2TagLength(source)) == bytes.substr(0, bytes.size() - 128));
}

// Frames a car's copy converts or leaves out with a line, read back as TagLib reads 2.3: a
// user link, chapters, an object in a text encoding 2.3 lacks.
TEST_P(DeviceId3Test, OtherFramesConvertOrAreLeftOutWithALine) {
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", R"(
import sys
from mutagen.id3 import ID3, WXXX, CHAP, TIT2, GEOB
t = ID3(sys.argv[1])
e = 3 if sys.argv[2] == '4' else 1
t.add(WXXX(encoding=e, desc='home', url='https://example.org/'))
if sys.argv[2] == '4':
    t.add(CHAP(element_id='c1', start_time=0, end_time=500, sub_frames=[TIT2(encoding=3, text=['하나'])]))
    t.add(GEOB(encoding=3, mime='text/plain', filename='노트.txt', desc='메모', data=b'x'))
t.save(sys.argv[1], v2_version=int(sys.argv[2]), v1=0)
)",
                         source_.string(), std::to_string(GetParam())}));
    const CliResult run = RunCli({"convert", "--device", "car", "--style", "33", "--out",
                                  (dir_ / "out").string(), source_.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
    EXPECT_THAT(MutagenFrames(dir_ / "out" / "Norae.mp3"),
                testing::Contains("WXXX 0 https://example.org/"));
    if (GetParam() == 4) {
        EXPECT_THAT(run.out, HasSubstr("which has no place for them: TSOP, GEOB, CHAP"));
    }
}

// An old player's copy keeps its ID3v2 tag where no ID3v1 tag can follow the audio (it ends
// in a frame cut short), rather than lose every text.
TEST_P(DeviceId3Test, BasicCopiesKeepTheirTextsWhereNoId3v1CanFollow) {
    std::string cut = ReadFile(source_);
    cut.resize(cut.size() - 100);
    WriteFile(source_, cut);
    const CliResult run = RunCli({"convert", "--device", "basic", "--style", "33", "--out",
                                  (dir_ / "out").string(), source_.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("kept for the device, as no ID3v1 tag can follow the audio"));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
    const std::string bytes = ReadFile(dir_ / "out" / "03NORAE.MP3");
    EXPECT_TRUE(bytes.starts_with("ID3"));
    EXPECT_THAT(MutagenFrames(dir_ / "out" / "03NORAE.MP3"),
                testing::Contains("TPE1 0 Kim Gwangseok"));
}

INSTANTIATE_TEST_SUITE_P(Versions, DeviceId3Test, testing::Values(4, 3));

// Gives the file a cover from a picture file, as taggers add one.
constexpr const char* kCoverTagger = R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3(sys.argv[1])
t.delall('APIC')
t.add(APIC(encoding=0, mime=sys.argv[3], type=3, desc='cover', data=open(sys.argv[2], 'rb').read()))
t.save(sys.argv[1], v2_version=3)
)";

// What ffprobe finds of the copy's cover: its codec, size and, for JPEG, whether progressive.
std::string CoverAsFfprobeSees(const fs::path& file) {
    const CliResult probe =
        RunCliAt("/usr/bin/ffprobe",
                 {"-v", "error", "-select_streams", "v", "-show_entries",
                  "stream=codec_name,width,height,profile", "-of", "csv=p=0", file.string()});
    return probe.out;
}

// A picture drawn by ffmpeg: a PNG, or a JPEG by cjpeg (progressive where asked).
void DrawPicture(const fs::path& picture, const char* size, bool progressive = false) {
    const bool png = picture.extension() == ".png";
    const fs::path drawn = png ? picture : fs::path(picture.string() + ".ppm");
    ASSERT_TRUE(RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         std::string("testsrc2=size=") + size, "-frames:v", "1", drawn.string()}));
    if (png) return;
    std::vector<std::string> encode = {"/usr/bin/cjpeg"};
    if (progressive) encode.emplace_back("-progressive");
    encode.insert(encode.end(), {"-outfile", picture.string(), drawn.string()});
    ASSERT_TRUE(RunTool(encode));
}

// A cover too large, progressive, or PNG becomes a small baseline JPEG; one that fits stays.
TEST_P(DeviceId3Test, CoversBecomeSmallBaselineJpegs) {
    struct Case {
        const char* size;
        const char* file;  // .png by ffmpeg; .jpg by cjpeg, progressive where the name says so
        const char* mime;
        const char* ffprobe;  // of the copy's cover
        bool kept;
    };
    const Case cases[] = {
        {"1500x1500", "progressive.jpg", "image/jpeg", "mjpeg,Baseline,500,500\n", false},
        {"800x400", "wide.png", "image/png", "mjpeg,Baseline,500,250\n", false},
        {"300x200", "small.jpg", "image/jpeg", "mjpeg,Baseline,300,200\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path picture = dir_ / c.file;
        DrawPicture(picture, c.size, std::string_view(c.file).starts_with("progressive"));
        const fs::path source = dir_ / (std::string(c.file) + ".mp3");
        fs::copy_file(source_, source, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(RunTool(
            {"/usr/bin/python3", "-c", kCoverTagger, source.string(), picture.string(), c.mime}));
        if (std::string_view(c.file).starts_with("progressive")) {
            ASSERT_EQ(CoverAsFfprobeSees(source), "mjpeg,Progressive,1500,1500\n");
        }
        const fs::path out = dir_ / ("out-" + std::string(c.file));
        const CliResult run =
            RunCli({"convert", "--device", "car", "--out", out.string(), source.string()});
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
        const fs::path copy = out / source.filename();
        EXPECT_EQ(CoverAsFfprobeSees(copy), c.ffprobe);
        EXPECT_EQ(run.out.find("made a baseline JPEG") == std::string::npos, c.kept) << run.out;
        if (c.kept) {
            EXPECT_THAT(ReadFile(copy), HasSubstr(ReadFile(picture)));
        }
    }
}

// A file of a family made from a second of tone by its encoder, then tagged by mutagen's
// script (its arguments: the file, then the picture); a run for a car stereo over it, which
// must keep every tag romanized; the line it says of the cover, and what mutagen reads back.
class DeviceCoverTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto missing = AudioToolsMissing()) GTEST_SKIP() << *missing;
        WriteFile(dir_ / "tone.wav", WavFile(1));
    }

    void Make(const fs::path& source, std::vector<std::string> encode, const char* tagger,
              const fs::path& picture) {
        for (std::string& arg : encode) {
            if (arg == "IN") arg = (dir_ / "tone.wav").string();
            if (arg == "OUT") arg = source.string();
        }
        ASSERT_TRUE(RunTool(encode));
        ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", tagger, source.string(), picture.string()}));
    }

    void ConvertForACar(const fs::path& source, const std::string& cover_line) {
        const CliResult run = RunCli({"convert", "--device", "car", "--style", "1", "--out",
                                      (dir_ / "out").string(), source.string()});
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_THAT(run.out, testing::Not(HasSubstr("kept as they were")));
        EXPECT_THAT(run.out, HasSubstr(cover_line));
    }

    std::string ReadBack(const char* reader, const fs::path& copy) {
        const CliResult read = RunCliAt("/usr/bin/python3", {"-c", reader, copy.string()});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        return read.out;
    }

    TempDir dir_;
};

// An old player's FLAC copy: its tags romanized though its name's extension is kept whole.
TEST_F(DeviceCoverTest, BasicFlacIsStillFlac) {
    DrawPicture(dir_ / "cover.png", "100x100");
    Make(dir_ / "노래.flac", {"/usr/bin/flac", "-s", "-o", "OUT", "IN"}, R"(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
f['title'] = ['봄날']
f.save()
)",
         dir_ / "cover.png");
    const CliResult run = RunCli({"convert", "--device", "basic", "--style", "1", "--out",
                                  (dir_ / "out").string(), (dir_ / "노래.flac").string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(ReadBack(R"(
import sys
from mutagen.flac import FLAC
print(FLAC(sys.argv[1])['title'][0])
)",
                       dir_ / "out" / "NORAE.FLAC"),
              "Bomnal\n");
}

// FLAC's picture blocks: a progressive cover made a small baseline JPEG, its block's MIME
// type and size written anew, the texts romanized beside it.
TEST_F(DeviceCoverTest, FlacPicturesToo) {
    DrawPicture(dir_ / "cover.jpg", "1500x1000", true);
    Make(dir_ / "노래.flac", {"/usr/bin/flac", "-s", "-o", "OUT", "IN"}, R"(
import sys
from mutagen.flac import FLAC, Picture
f = FLAC(sys.argv[1])
f['title'] = ['봄날']
p = Picture()
p.type, p.mime, p.desc, p.width, p.height, p.depth = 3, 'image/jpeg', 'cover', 1500, 1000, 24
p.data = open(sys.argv[2], 'rb').read()
f.add_picture(p)
f.save()
)",
         dir_ / "cover.jpg");
    ConvertForACar(dir_ / "노래.flac",
                   "flac picture: the cover, a 1500x1000 progressive JPEG, made a baseline JPEG "
                   "of 500x333");
    EXPECT_EQ(ReadBack(R"(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
p = f.pictures[0]
print(f['title'][0], p.type, p.mime, p.desc, p.width, p.height, p.depth, p.data[:2].hex())
)",
                       dir_ / "out" / "Norae.flac"),
              "Bomnal 3 image/jpeg cover 500 333 24 ffd8\n");
    EXPECT_EQ(CoverAsFfprobeSees(dir_ / "out" / "Norae.flac"), "mjpeg,Baseline,500,333\n");
}

// Ogg's pictures, base64 in a comment: the same made small, its field base64 again.
TEST_F(DeviceCoverTest, OggPicturesToo) {
    DrawPicture(dir_ / "cover.png", "800x800");
    Make(dir_ / "노래.ogg", {"/usr/bin/oggenc", "-Q", "-o", "OUT", "IN"}, R"(
import sys, base64
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
f = OggVorbis(sys.argv[1])
f['title'] = ['봄날']
p = Picture()
p.type, p.mime, p.desc, p.width, p.height, p.depth = 3, 'image/png', 'cover', 800, 800, 24
p.data = open(sys.argv[2], 'rb').read()
f['metadata_block_picture'] = [base64.b64encode(p.write()).decode('ascii')]
f.save()
)",
         dir_ / "cover.png");
    ConvertForACar(dir_ / "노래.ogg",
                   "ogg picture: the cover, a 800x800 PNG, made a baseline JPEG of 500x500");
    EXPECT_EQ(ReadBack(R"(
import sys, base64
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
f = OggVorbis(sys.argv[1])
p = Picture(base64.b64decode(f['metadata_block_picture'][0]))
print(f['title'][0], p.type, p.mime, p.desc, p.width, p.height, p.data[:2].hex())
)",
                       dir_ / "out" / "Norae.ogg"),
              "Bomnal 3 image/jpeg cover 500 500 ffd8\n");
}

// M4A's covr: a PNG cover made a small JPEG data atom, the texts romanized beside it.
TEST_F(DeviceCoverTest, M4aCoversToo) {
    DrawPicture(dir_ / "cover.png", "600x900");
    Make(dir_ / "노래.m4a",
         {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "aac", "OUT"}, R"(
import sys
from mutagen.mp4 import MP4, MP4Cover
f = MP4(sys.argv[1])
f['\xa9nam'] = ['봄날']
f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), imageformat=MP4Cover.FORMAT_PNG)]
f.save()
)",
         dir_ / "cover.png");
    ConvertForACar(dir_ / "노래.m4a",
                   "m4a cover: the cover, a 600x900 PNG, made a baseline JPEG of 333x500");
    EXPECT_EQ(ReadBack(R"(
import sys
from mutagen.mp4 import MP4, MP4Cover
f = MP4(sys.argv[1])
c = f['covr'][0]
print(f['\xa9nam'][0], c.imageformat == MP4Cover.FORMAT_JPEG, bytes(c)[:2].hex())
)",
                       dir_ / "out" / "Norae.m4a"),
              "Bomnal True ffd8\n");
    EXPECT_EQ(CoverAsFfprobeSees(dir_ / "out" / "Norae.m4a"), "mjpeg,Baseline,333,500\n");
}

}  // namespace
}  // namespace tavelin
