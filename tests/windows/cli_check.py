#!/usr/bin/env python3
"""tavelin-cli.exe under Wine: romanizes text, and converts an MP3 with a Korean name and
CP949 tags and a FLAC file as the Linux program does; the copies are read back byte by byte.
    cli_check.py WINE TAVELIN_CLI_EXE LINUX_TAVELIN_CLI"""
import os
import struct
import subprocess
import sys
import tempfile

wine, cli, linux_cli = sys.argv[1:4]
# Some runs start in a folder of their own.
cli, linux_cli = os.path.abspath(cli), os.path.abspath(linux_cli)
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: expected {expected!r}, got {got!r}")


def run(*arguments):
    done = subprocess.run([wine, cli, *arguments], capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def windows_path(path):
    # Wine's drive Z: is the root of the Linux file system.
    return "Z:" + path.replace("/", "\\")


def text_frame(frame_id, text):  # ID3v2.3, ISO-8859-1 as taggers on Korean Windows write CP949
    body = b"\x00" + text
    return frame_id.encode() + struct.pack(">I", len(body)) + b"\x00\x00" + body


def syncsafe(size):
    return bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])


def id3v1(title, artist):
    return (b"TAG" + title.ljust(30, b"\x00") + artist.ljust(30, b"\x00") + b"\x00" * 30 +
            b"2007" + b"\x00" * 28 + b"\x00\x01" + b"\x0c")


def frames_of(data):
    """The text frames of an ID3v2.3 tag at the start of data: {id: text bytes}."""
    if data[:3] != b"ID3":
        return None
    end = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    frames, pos = {}, 10
    while pos + 10 <= end and data[pos] != 0:
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        frames[data[pos:pos + 4].decode()] = data[pos + 10:pos + 10 + size]
        pos += 10 + size
    return frames, end


code, out = run("romanize", "한글")
check("romanize 한글", (code, out), (0, "HanGeul\n"))

# Names as names, and a dictionary file named by a Windows path.
with tempfile.TemporaryDirectory() as work:
    dictionary = os.path.join(work, "사전.txt")
    with open(dictionary, "w", encoding="utf-8") as file:
        file.write("# artists\n아이유\tIU\n")
    code, out = run("romanize", "--style", "33", "--dictionary", windows_path(dictionary),
                    "김광석, 아이유")
    check("romanize --style 33 --dictionary", (code, out), (0, "Kim Gwangseok, IU\n"))

# Text piped in: in the system's code page, CP949 on Korean Windows; UTF-8 after a byte-order
# mark.
korean = {**os.environ, "LC_ALL": "ko_KR.UTF-8"}
# Messages in English, code page 949 all the same.
english = {**korean, "LC_ALL": "", "LC_CTYPE": "ko_KR.UTF-8", "LC_MESSAGES": "C"}
for piped, expected in (("한글\n".encode("cp949"), b"HanGeul\r\n"),
                        (b"\xef\xbb\xbf" + "한글\n".encode(), b"\xef\xbb\xbfHanGeul\r\n")):
    done = subprocess.run([wine, cli, "romanize"], input=piped, capture_output=True, timeout=120,
                          env=korean)
    check(f"romanize < {piped!r}", (done.returncode, done.stdout), (0, expected))

# Lines piped in: CP949 (what cmd's pipes and Notepad's "ANSI" files hold on Korean Windows)
# and UTF-8 without a byte-order mark (what PowerShell 7 and most programs write) give the same
# lines; so do both one after the other; a line that is neither is said by its number.
lines = "한글 첫 줄\n두 번째 줄 김치\n大韓民國\n"
romanized = b"HanGeul Cheos Jul\r\nDu BeonJjae Jul GimChi\r\nDaeHanMinGuk\r\n"
for name, piped, expected in (
        ("CP949", lines.encode("cp949"), romanized),
        ("UTF-8", lines.encode(), romanized),
        ("UTF-8 then CP949", lines.encode() + lines.encode("cp949"), romanized * 2),
        ("CP949 then UTF-8", lines.encode("cp949") + lines.encode(), romanized * 2),
        ("CR LF", lines.replace("\n", "\r\n").encode("cp949"), romanized)):
    done = subprocess.run([wine, cli, "romanize"], input=piped, capture_output=True, timeout=120,
                          env=korean)
    check(f"romanize < {name} lines", (done.returncode, done.stdout), (0, expected))
done = subprocess.run([wine, cli, "romanize"], input=b"ok\n\xff\xfe\n", capture_output=True,
                      timeout=120, env=english)
check("romanize < a line that is neither", (done.returncode, done.stdout,
                                            done.stderr.decode("utf-8", "replace").strip()),
      (1, b"ok\r\n", "tavelin-cli: line 2 is neither UTF-8 nor text of code page 949"))

# The help names the code page piped text falls back to: without a console (a pipe here),
# the system's ANSI code page.
for env, expected in ((english, "else in code page 949\n(the system's ANSI code page)"),
                      (korean, "아니면 코드 페이지 949(시스템의\nANSI 코드 페이지)로")):
    done = subprocess.run([wine, cli, "--help"], capture_output=True, timeout=120, env=env,
                          stdin=subprocess.DEVNULL)
    help_text = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    check(f"the help names code page 949 ({expected[:20]}...)",
          (done.returncode, expected in help_text, "locale's encoding" in help_text), (0, True, False))

# Wildcards, which cmd and PowerShell leave to the program: a table of patterns, each run as
# a dry run in a folder of files, with the lines it gives.
with tempfile.TemporaryDirectory() as work:
    for name in ("노래1.mp3", "노래2.mp3", "노래10.mp3", "가.mp3", "노래A.MP3", "x.mp3x",
                 "봄.flac"):
        with open(os.path.join(work, name), "wb") as f:
            f.write(b"x")
    os.makedirs(os.path.join(work, "앨범"))
    with open(os.path.join(work, "앨범", "곡.txt"), "wb") as f:
        f.write(b"x")
    out_dir = windows_path(os.path.join(work, "출력"))
    table = [
        (["*.mp3"], 0, ["가.mp3 --> Ga.mp3", "노래1.mp3 --> NoRae1.mp3", "노래2.mp3 --> NoRae2.mp3",
                        "노래10.mp3 --> NoRae10.mp3", "노래A.MP3 --> NoRaeA.MP3"]),
        (["노래?.mp3"], 0, ["노래1.mp3 --> NoRae1.mp3", "노래2.mp3 --> NoRae2.mp3",
                          "노래A.MP3 --> NoRaeA.MP3"]),
        (["노래??.MP3"], 0, ["노래10.mp3 --> NoRae10.mp3"]),
        (["앨*"], 0, ["앨범 --> AelBeom", "곡.txt --> Gok.txt"]),
        ([windows_path(work) + "\\*.FLAC"], 0, ["봄.flac --> Bom.flac"]),
        (["*.wav", "가.mp3"], 1, ["*.wav: no file or folder matches it", "가.mp3 --> Ga.mp3"]),
        (["없는 폴더\\*.mp3"], 1, ["없는 폴더\\*.mp3: no file or folder matches it"]),
        (["가.mp3"], 0, ["가.mp3 --> Ga.mp3"]),
    ]
    for arguments, status, expected in table:
        done = subprocess.run([wine, cli, "convert", "--dry-run", "--out", out_dir, *arguments],
                              capture_output=True, timeout=120, cwd=work, env=english)
        got = [line for line in done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
               .splitlines() if not line.startswith("    ") and "not done" not in line]
        check(f"convert --dry-run {' '.join(arguments)}", (done.returncode, got), (status, expected))
    # A run: each file a pattern matches is copied, one that matches nothing is a failure
    # listed with the others, and the run goes on.
    done = subprocess.run([wine, cli, "convert", "--out", out_dir, "노래?.mp3", "*.ogg"],
                          capture_output=True, timeout=120, cwd=work, env=english)
    check("convert 노래?.mp3 *.ogg", (done.returncode, done.stdout.decode("utf-8", "replace")
                                       .replace("\r\n", "\n").splitlines()),
          (1, ["*.ogg: no file or folder matches it", "노래1.mp3 --> NoRae1.mp3",
               "노래2.mp3 --> NoRae2.mp3", "노래A.MP3 --> NoRaeA.MP3", "3 copied, 1 failed",
               "Failed: *.ogg — no file or folder matches it"]))
    check("the copies of 노래?.mp3",
          sorted(name for name in os.listdir(os.path.join(work, "출력")) if name[0] != "."),
          ["NoRae1.mp3", "NoRae2.mp3", "NoRaeA.MP3"])

with tempfile.TemporaryDirectory() as work:
    audio = (b"\xff\xfb\x90\x64" + bytes(413)) * 8
    frames = text_frame("TIT2", "사랑".encode("cp949")) + text_frame("TPE1", "김광석".encode("cp949"))
    tag = b"ID3\x03\x00\x00" + syncsafe(len(frames) + 64) + frames + bytes(64)
    source = os.path.join(work, "김광석 - 사랑.mp3")
    original = tag + audio + id3v1("사랑".encode("cp949"), "김광석".encode("cp949"))
    with open(source, "wb") as f:
        f.write(original)
    os.utime(source, (1_000_000_000, 1_000_000_000))
    out_dir = os.path.join(work, "출력")

    code, out = run("convert", "--out", windows_path(out_dir), windows_path(source))
    check("convert's exit status", code, 0)
    check("convert's lines", out.splitlines(), [
        "김광석 - 사랑.mp3 --> GimGwangSeok - SaRang.mp3",
        "mp3 ID3V1 tag TIT2 : 사랑 --> SaRang",
        "mp3 ID3V1 tag TPE1 : 김광석 --> GimGwangSeok",
        "mp3 ID3V1 tag TYER : 2007 --> 2007",
        "mp3 ID3V1 tag TRCK : 1 --> 1",
        "mp3 ID3V1 tag TCON : (12) --> (12)",
        "mp3 ID3V2 tag TIT2 : 사랑 --> SaRang",
        "mp3 ID3V2 tag TPE1 : 김광석 --> GimGwangSeok",
        "1 copied, 0 failed",
    ])
    linux_out = os.path.join(work, "linux")
    linux = subprocess.run([linux_cli, "convert", "--out", linux_out, source], capture_output=True,
                           timeout=120)
    check("the lines of the Linux program", linux.stdout.decode().splitlines(), out.splitlines())
    with open(source, "rb") as f:
        check("the source's bytes", f.read() == original, True)
    check("the source's time", os.stat(source).st_mtime, 1_000_000_000)
    copy_path = os.path.join(out_dir, "GimGwangSeok - SaRang.mp3")
    copy = open(copy_path, "rb").read() if os.path.exists(copy_path) else b""
    parsed = frames_of(copy)
    check("the copy has an ID3v2 tag", parsed is not None, True)
    if parsed:
        frames, end = parsed
        check("TIT2", frames.get("TIT2"), b"\x00SaRang")
        check("TPE1", frames.get("TPE1"), b"\x00GimGwangSeok")
        check("the audio", copy[end:len(copy) - 128], audio)
        check("ID3v1", copy[-128:], id3v1(b"SaRang", b"GimGwangSeok"))
    check("the copy's time", os.stat(copy_path).st_mtime if copy else None, 1_000_000_000)
    with open(os.path.join(linux_out, "GimGwangSeok - SaRang.mp3"), "rb") as f:
        check("the same copy as the Linux program's", f.read() == copy, True)

    code, out = run("convert", "--out", windows_path(out_dir), windows_path(source))
    check("a second run", (code, out.splitlines()[-1:]), (0, ["0 copied, 1 already there, 0 failed"]))

    # A FLAC file, whose tag step TagLib checks: the copy is the Linux program's, byte for byte.
    def block(kind, body, last=False):
        return bytes([(0x80 if last else 0) | kind]) + len(body).to_bytes(3, "big") + body

    def comment(text):
        return len(text).to_bytes(4, "little") + text

    stream_info = struct.pack(">HH", 4096, 4096) + bytes(6) + \
        ((44100 << 44) | (1 << 41) | (15 << 36)).to_bytes(8, "big") + bytes(16)
    comments = comment(b"Tavelin test") + (2).to_bytes(4, "little") + \
        comment("TITLE=봄날".encode()) + comment("ARTIST=방탄소년단".encode())
    flac = b"fLaC" + block(0, stream_info) + block(4, comments, last=True) + b"\xff\xf8" + bytes(64)
    flac_source = os.path.join(work, "봄날.flac")
    with open(flac_source, "wb") as f:
        f.write(flac)
    code, out = run("convert", "--out", windows_path(out_dir), windows_path(flac_source))
    check("the FLAC file's exit status", code, 0)
    linux = subprocess.run([linux_cli, "convert", "--out", linux_out, flac_source],
                           capture_output=True, timeout=120)
    check("the FLAC file's lines", out.splitlines(), linux.stdout.decode().splitlines())
    copies = [open(os.path.join(folder, "BomNal.flac"), "rb").read()
              if os.path.exists(os.path.join(folder, "BomNal.flac")) else None
              for folder in (out_dir, linux_out)]
    check("the FLAC copy is the Linux program's", copies[0] is not None and copies[0] == copies[1],
          True)
    check("the FLAC copy's title", copies[0] is not None and b"TITLE=BomNal" in copies[0], True)

    # A folder given relative to the current one with a separator at its end, as PowerShell's
    # Tab completion writes it: the folder itself.
    os.makedirs(os.path.join(work, "가요 모음"))
    with open(os.path.join(work, "가요 모음", "노래.txt"), "wb") as f:
        f.write(b"song")
    done = subprocess.run([wine, cli, "convert", "--out", windows_path(out_dir), ".\\가요 모음\\"],
                          capture_output=True, timeout=120, cwd=work)
    check(".\\가요 모음\\ converted", (done.returncode, done.stdout.decode().splitlines()[-1:]),
          (0, ["1 copied, 0 failed"]))
    song = os.path.join(out_dir, "GaYo MoEum", "NoRae.txt")
    check("its copy", open(song, "rb").read() if os.path.exists(song) else None, b"song")

for failure in failures:
    print("FAILED:", failure)
print("tavelin-cli.exe under Wine:", "failed" if failures else "romanize and convert as on Linux")
sys.exit(1 if failures else 0)
