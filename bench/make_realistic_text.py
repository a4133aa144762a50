#!/usr/bin/env python3
"""Writes SIZE_MB megabytes of Korean text as names and tags hold it (UTF-8) to standard output.

Words of the Korean hunspell dictionary (hunspell-ko, composed to syllables), Hanja words of
libhangul's dictionary, English words, numbers and punctuation in lines of about 60
characters; one character in 200 (or RATE) is one that CP949 lacks (Latin letters with accents,
emoji, Chinese characters outside KS X 1001), or with --within one that it has (signs and
letters of KS X 1001) in the same places. The same seed gives the same text.

    make_realistic_text.py SIZE_MB [--rate=RATE] [--within] [KO_DIC] [HANJA_TXT]
"""
import random
import sys
import unicodedata

OUTSIDE_CP949 = "éüñçōßøåÉ🎵💿🎶🎸❤们锦这钢"
WITHIN_CP949 = "★☆※♪♬●◆□▶◀∞±×÷αβγδ"  # as many
ENGLISH = ["Live", "Remix", "feat.", "Acoustic", "Ver.", "Love", "Night", "Dream", "Track",
           "Intro", "Outro", "Inst.", "OST", "Part", "Vol.", "Remastered", "Edit", "Mix"]
PUNCTUATION = [" ", " ", " ", " ", " - ", "_", ". ", " (", ") ", ", ", "!", "~", " [", "] "]


def korean_words(path):
    words = []
    for line in open(path, encoding="utf-8"):
        word = unicodedata.normalize("NFC", line.split("/")[0].strip())
        if word and all("\uac00" <= c <= "\ud7a3" for c in word):
            words.append(word)
    return words


def hanja_words(path):
    words = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or line.count(":") < 2:
            continue
        hanja = line.split(":")[1]
        if 1 < len(hanja) < 5 and all("\u4e00" <= c <= "\u9fff" for c in hanja):
            words.append(hanja)
    return words


def main():
    options = [a for a in sys.argv[1:] if a.startswith("--")]
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rate = next((float(o.split("=")[1]) for o in options if o.startswith("--rate=")), 0.005)
    others = WITHIN_CP949 if "--within" in options else OUTSIDE_CP949
    size = int(float(args[0]) * 1_000_000) if args else 1_000_000
    korean = korean_words(args[1] if len(args) > 1 else "/usr/share/hunspell/ko.dic")
    hanja = hanja_words(args[2] if len(args) > 2 else "/usr/share/libhangul/hanja/hanja.txt")
    rng = random.Random(2007)
    out = []
    written = 0
    while written < size:
        parts = []
        length = 0
        while length < 60:
            kind = rng.random()
            if kind < 0.70:
                part = rng.choice(korean)
            elif kind < 0.75:
                part = rng.choice(hanja)
            elif kind < 0.90:
                part = rng.choice(ENGLISH)
            else:
                part = str(rng.randint(1, 2024))
            parts.append(part + rng.choice(PUNCTUATION))
            length += len(parts[-1])
        line = "".join(c if rng.random() >= rate else rng.choice(others)
                       for c in "".join(parts).strip()) + "\n"
        out.append(line)
        written += len(line.encode("utf-8"))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
