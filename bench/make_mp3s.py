#!/usr/bin/env python3
"""Writes COUNT MP3 files of about SIZE_MB each into FOLDER, with ID3v2.3 and ID3v1 tags
holding CP949 Korean texts and Korean file names (UTF-8 on disk).

    make_mp3s.py FOLDER COUNT [SIZE_MB] [PADDING]
    make_mp3s.py FOLDER COUNT library

PADDING: zero bytes after the ID3v2 frames (default 0). "library" makes a music library's
files instead: 3 to 4 MB each, half of them with a 100 KB cover picture (APIC), every third
picture with long runs of zero bytes, as uncompressed image data has. The same arguments
give the same files.
"""
import os
import random
import struct
import sys

WORDS = ["봄날", "서울", "노래", "사랑", "하늘", "바다", "우리", "가을", "겨울", "달빛", "꿈", "별"]
ARTISTS = ["김민수", "이영희", "박지성", "최유리", "정하나"]


def frame(frame_id, body):
    return frame_id.encode() + struct.pack(">I", len(body)) + b"\0\0" + body


def text(value):
    return b"\0" + value.encode("cp949")


def syncsafe(size):
    return bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])


def picture(rng, zero_runs):
    data = bytearray(rng.getrandbits(8) for _ in range(100_000))
    if zero_runs:
        for start in range(0, len(data), 10_000):
            data[start:start + 6_000] = bytes(6_000)
    return frame("APIC", b"\0image/jpeg\0\x03\0" + bytes(data))


def id3v2(title, artist, album, track, padding, cover=b""):
    body = b"".join([
        frame("TIT2", text(title)),
        frame("TPE1", text(artist)),
        frame("TALB", text(album)),
        frame("TYER", text("2007")),
        frame("TRCK", text(str(track))),
        frame("COMM", b"\0kor\0" + ("%s의 노래" % artist).encode("cp949")),
        cover,
    ]) + b"\0" * padding
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def field(value, width):
    data = value.encode("cp949")[:width]
    return data + b"\0" * (width - len(data))


def id3v1(title, artist, album, track):
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + b"2007" +
            field("", 28) + b"\0" + bytes([track % 256]) + bytes([12]))


def audio(size):
    one = b"\xFF\xFB\x90\x00" + b"\x55" * 413  # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
    return one * (size // len(one) + 1)


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    library = len(sys.argv) > 3 and sys.argv[3] == "library"
    size = int(float(sys.argv[3]) * 1_000_000) if len(sys.argv) > 3 and not library else 1_000_000
    padding = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1003)
    sound = audio(4_000_000 if library else size)
    covers = [picture(rng, False), picture(rng, True)] if library else []
    for i in range(count):
        cover = covers[i % 3 == 0] if library and i % 2 == 0 else b""
        length = 3_000_000 + rng.randrange(1_000_000) if library else size
        title = " ".join(rng.sample(WORDS, 2))
        artist = rng.choice(ARTISTS)
        album = rng.choice(WORDS) + " 모음"
        name = "%04d %s - %s.mp3" % (i + 1, artist, title)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(id3v2(title, artist, album, i % 20 + 1, padding, cover))
            out.write(sound[:length])
            out.write(id3v1(title, artist, album, i % 20 + 1))


if __name__ == "__main__":
    main()
