#!/usr/bin/env python3
"""Writes COUNT files of each kind into WORK/flac-varied, WORK/m4a-varied and WORK/ogg-varied
(half Vorbis, half Opus), each file of its own: 20 to 90 seconds of noise, its own Korean title,
artist and album, and a JPEG cover of 200 to 500 KB, under Korean names. Made by flac, ffmpeg,
oggenc and opusenc, the covers of M4A and Vorbis files added by mutagen as taggers add them.
The same arguments give the same files.

    make_varied.py WORK COUNT
"""
import base64
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from mutagen.flac import Picture
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis

WORDS = ["봄날", "서울", "노래", "사랑", "하늘", "바다", "우리", "가을", "겨울", "달빛", "꿈", "별",
         "大韓", "韓國", "아리랑", "그대", "눈물", "바람"]
QUIET = ["-loglevel", "error", "-y"]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def texts(rng):
    pick = lambda n: " ".join(rng.choice(WORDS) for _ in range(n))
    return pick(rng.randint(1, 3)), pick(rng.randint(1, 2)), pick(rng.randint(1, 3))


def make(work, kind, i):
    rng = random.Random(f"{kind}{i}")
    scratch = os.path.join(work, "scratch", f"{kind}{i}")
    os.makedirs(scratch, exist_ok=True)
    wav, cover = os.path.join(scratch, "a.wav"), os.path.join(scratch, "cover.jpg")
    run("ffmpeg", *QUIET, "-f", "lavfi", "-i",
        f"anoisesrc=d={rng.randint(20, 90)}:a=0.3:s={i + 1}", "-ac", "2", wav)
    side = rng.randint(440, 700)  # 200 to 500 KB of noise as JPEG
    run("ffmpeg", *QUIET, "-f", "lavfi", "-i",
        f"color=c=gray:s={side}x{side},noise=alls=100:allf=t", "-frames:v", "1", "-q:v", "2",
        cover)
    title, artist, album = texts(rng)
    name = f"{i:03d} {title}"
    if kind == "flac":
        out = os.path.join(work, "flac-varied", name + ".flac")
        run("flac", "-s", "-f", f"--picture=3|image/jpeg|||{cover}", f"-TTITLE={title}",
            f"-TARTIST={artist}", f"-TALBUM={album}", "-o", out, wav)
    elif kind == "m4a":
        out = os.path.join(work, "m4a-varied", name + ".m4a")
        run("ffmpeg", *QUIET, "-i", wav, "-c:a", "aac", "-b:a", "192k", "-metadata",
            f"title={title}", "-metadata", f"artist={artist}", "-metadata", f"album={album}", out)
        tagged = MP4(out)
        tagged["covr"] = [MP4Cover(open(cover, "rb").read())]
        tagged.save()
    elif i % 2 == 0:
        out = os.path.join(work, "ogg-varied", name + ".opus")
        run("opusenc", "--quiet", "--bitrate", "160", "--picture", f"3||||{cover}",
            "--title", title, "--artist", artist, "--album", album, wav, out)
    else:
        out = os.path.join(work, "ogg-varied", name + ".ogg")
        run("oggenc", "-Q", "-b", "160", "-t", title, "-a", artist, "-l", album, "-o", out, wav)
        picture = Picture()
        picture.type, picture.mime, picture.data = 3, "image/jpeg", open(cover, "rb").read()
        tagged = OggVorbis(out)
        tagged["METADATA_BLOCK_PICTURE"] = [base64.b64encode(picture.write()).decode()]
        tagged.save()
    for scratch_file in (wav, cover):
        os.remove(scratch_file)


def main():
    work, count = sys.argv[1], int(sys.argv[2])
    for folder in ("flac-varied", "m4a-varied", "ogg-varied"):
        os.makedirs(os.path.join(work, folder), exist_ok=True)
    jobs = [(kind, i) for kind in ("flac", "m4a", "ogg") for i in range(count)]
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for done in pool.map(lambda job: make(work, *job), jobs):
            pass


if __name__ == "__main__":
    main()
