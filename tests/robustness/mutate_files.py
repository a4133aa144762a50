#!/usr/bin/env python3
"""Mutation: tagged MP3, FLAC, Ogg, Opus and M4A files made by the encoders, changed at random
(bytes flipped, runs inserted, deleted or zeroed, files cut short), each converted by
tavelin-cli (the sanitized build when it is there). Every run must end with its summary and
exit 0 or 1, never by a signal; every copy must be its source byte for byte or decode to the
same samples as its source (ffmpeg), where ffmpeg decodes the source.

    tests/robustness/mutate_files.py [MUTANTS] [SEED]     (default 1000, 1)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLI = os.path.join(ROOT, "build-asan/bin/tavelin-cli")
if not os.access(CLI, os.X_OK):
    CLI = os.path.join(ROOT, "build/bin/tavelin-cli")


def run(args, **kwargs):
    return subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, **kwargs)


def decoded(path):
    result = run(["ffmpeg", "-nostdin", "-loglevel", "quiet", "-i", path, "-map", "0:a",
                  "-f", "md5", "-"])
    return result.stdout if result.returncode == 0 and result.stdout else None


def make_seeds(folder):
    tone = os.path.join(folder, "tone.wav")
    run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=0.5", "-ac", "2", tone],
        check=True)
    seeds = {
        "a.flac": ["flac", "-s", "-T", "TITLE=봄날", "-T", "ARTIST=가수", "-o", None, tone],
        "a.ogg": ["oggenc", "-Q", "-t", "봄날", "-a", "가수", "-o", None, tone],
        "a.opus": ["opusenc", "--quiet", "--title", "봄날", tone, None],
        "a.m4a": ["ffmpeg", "-loglevel", "error", "-i", tone, "-c:a", "aac", "-metadata",
                  "title=봄날", None],
        "a.mp3": ["ffmpeg", "-loglevel", "error", "-i", tone, "-c:a", "libmp3lame",
                  "-id3v2_version", "3", "-metadata", "title=봄날", None],
    }
    made = []
    for name, command in seeds.items():
        path = os.path.join(folder, name)
        result = run([path if part is None else part for part in command])
        if result.returncode == 0:
            made.append(path)
    return made


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(5)
        at = rng.randrange(max(1, len(data)))
        if kind == 0:
            data[at] = rng.randrange(256)
        elif kind == 1:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        elif kind == 2:
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3:
            data[at:at + rng.randint(1, 64)] = bytes(rng.randint(1, 64))
        else:
            del data[at:]
    return bytes(data)


def main():
    mutants = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    work = tempfile.mkdtemp()
    try:
        seeds = make_seeds(work)
        counts = {"copied": 0, "kept": 0, "no copy": 0, "broken": 0}
        for i in range(mutants):
            seed = seeds[i % len(seeds)]
            source = os.path.join(work, "m" + os.path.splitext(seed)[1])
            with open(seed, "rb") as f:
                content = mutate(f.read(), rng)
            with open(source, "wb") as f:
                f.write(content)
            out = os.path.join(work, "out")
            shutil.rmtree(out, ignore_errors=True)
            result = run([CLI, "convert", "--out", out, source])
            text = result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
            copy = os.path.join(out, os.path.basename(source))
            problem = None
            if result.returncode not in (0, 1) or " copied, " not in text:
                problem = "exit status %d" % result.returncode
            elif os.path.exists(copy):
                with open(copy, "rb") as f:
                    same = f.read() == content
                if same:
                    counts["kept"] += 1
                else:
                    # A source that no decoder takes may give a copy that one does (a header
                    # page written anew with its checksum right): no harm.
                    before = decoded(source)
                    if before is not None and before != decoded(copy):
                        problem = "the copy decodes otherwise"
                    else:
                        counts["copied"] += 1
            else:
                counts["no copy"] += 1
            if problem:
                counts["broken"] += 1
                keep = os.path.join(ROOT, "fuzz/findings/mutant-%d%s" % (i, os.path.splitext(seed)[1]))
                os.makedirs(os.path.dirname(keep), exist_ok=True)
                shutil.copy(source, keep)
                print("BROKEN (%s): mutant %d, kept as %s" % (problem, i, keep))
                print("    " + text.strip().replace("\n", "\n    ")[-600:])
        print("%d mutants: %d copies with tags changed, %d copies as they were, %d without a copy, "
              "%d broken" % (mutants, counts["copied"], counts["kept"], counts["no copy"],
                             counts["broken"]))
        return 1 if counts["broken"] else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
