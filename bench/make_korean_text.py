#!/usr/bin/env python3
"""Writes SIZE_MB megabytes of mixed Korean text (UTF-8) to standard output.

Hangul syllables, Hanja, ASCII words, digits and punctuation in lines of about 60
characters, as file names and tag texts are. The same seed gives the same text.
"""
import random
import sys

def main():
    size = int(float(sys.argv[1]) * 1_000_000) if len(sys.argv) > 1 else 1_000_000
    rng = random.Random(2007)
    hanja = [bytes([lead, trail]).decode("cp949")
             for lead in range(0xCA, 0xFE) for trail in range(0xA1, 0xFF)]
    common = "가나다라마바사아자차카타파하한글서울노래사랑우리나라음악가수앨범"
    words = ["mp3", "Track", "Live", "2007", "vol.2", "feat.", "Remix", "CD1"]
    punct = [" ", " ", " ", "-", "_", ".", "(", ")", ",", "!"]
    out = []
    written = 0
    while written < size:
        parts = []
        while sum(len(p) for p in parts) < 60:
            kind = rng.random()
            if kind < 0.55:
                n = rng.randint(1, 4)
                parts.append("".join(
                    rng.choice(common) if rng.random() < 0.5 else chr(rng.randint(0xAC00, 0xD7A3))
                    for _ in range(n)))
            elif kind < 0.65:
                parts.append("".join(rng.choice(hanja) for _ in range(rng.randint(1, 3))))
            elif kind < 0.85:
                parts.append(rng.choice(words))
            parts.append(rng.choice(punct))
        line = "".join(parts).strip() + "\n"
        out.append(line)
        written += len(line.encode("utf-8"))
    sys.stdout.write("".join(out))

if __name__ == "__main__":
    main()
