#!/usr/bin/env python3
"""Turns libhangul's hanja.txt ("reading:hanja:gloss" lines) into the tables the engine reads
words from, as C++ source.

    make_hanja_words.py HANJA_TXT OUTPUT_INC

Kept: entries whose key is ideographs alone and whose reading is one Hangul syllable per
ideograph. Each ideograph gets an id; compatibility ideographs (KS X 1001 codes its
duplicates as such) share the id of the character they stand for. Words are grouped by
length; a record is the word's ids, then its reading as syllable indices (0 = 가), every
listed reading of a word a record of its own, in the order the file lists them.
"""

import sys
import unicodedata

FIRST_SYLLABLE = 0xAC00
LAST_SYLLABLE = 0xD7A3
COMPATIBILITY_BLOCKS = ((0xF900, 0xFAFF), (0x2F800, 0x2FA1F))


def is_ideograph(char):
    code = ord(char)
    return (0x3400 <= code <= 0x4DBF or 0x4E00 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or 0x20000 <= code <= 0x3FFFF)


def is_syllable(char):
    return FIRST_SYLLABLE <= ord(char) <= LAST_SYLLABLE


def read_entries(path):
    entries = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or ":" not in line:
                continue
            reading, key = line.split(":")[:2]
            key = unicodedata.normalize("NFC", key)
            if (len(key) == len(reading) and all(map(is_ideograph, key))
                    and all(map(is_syllable, reading))):
                entries.append((key, reading))
    return entries


def as_bytes(values):
    return b"".join(value.to_bytes(2, "little") for value in values)


def c_string(data):
    """A C string literal of the bytes, in lines; three-digit octal escapes never run on."""
    out, line = [], []
    for byte in data:
        char = chr(byte)
        line.append(char if 0x20 <= byte < 0x7F and char not in '"\\?' else "\\%03o" % byte)
        if len(line) == 100:
            out.append('"' + "".join(line) + '"')
            line = []
    if line:
        out.append('"' + "".join(line) + '"')
    return "\n".join(out) if out else '""'


def main(source, target):
    entries = read_entries(source)
    chars = sorted({char for key, _ in entries for char in key})
    ids = {char: index for index, char in enumerate(chars)}

    # Every code point the text may hold for an ideograph: the character, and each
    # compatibility ideograph that stands for it.
    codes = {ord(char): ids[char] for char in chars}
    for first, last in COMPATIBILITY_BLOCKS:
        for code in range(first, last + 1):
            if unicodedata.name(chr(code), None) is None:
                continue
            canonical = unicodedata.normalize("NFC", chr(code))
            if len(canonical) == 1 and canonical in ids:
                codes[code] = ids[canonical]

    readings = [0xFFFF] * len(chars)
    words = {}
    for key, reading in entries:
        syllables = [ord(char) - FIRST_SYLLABLE for char in reading]
        if len(key) == 1:
            if readings[ids[key]] == 0xFFFF:
                readings[ids[key]] = syllables[0]
            continue
        record = tuple(ids[char] for char in key) + tuple(syllables)
        group = words.setdefault(len(key), {})
        group.setdefault(record[:len(key)], [])
        if record not in group[record[:len(key)]]:
            group[record[:len(key)]].append(record)

    longest = max(words)
    with open(target, "w", encoding="ascii") as out:
        out.write("// Made by romanize/make_hanja_words.py from libhangul's hanja.txt.\n")
        out.write("constexpr std::size_t kCharCount = %d;\n" % len(chars))
        out.write("constexpr std::size_t kCodeCount = %d;\n" % len(codes))
        out.write("constexpr std::size_t kLongestWord = %d;\n" % longest)
        out.write("constexpr std::uint32_t kCodes[kCodeCount] = {\n")
        ordered = sorted(codes)
        for start in range(0, len(ordered), 8):
            out.write(" ".join("0x%X," % code for code in ordered[start:start + 8]) + "\n")
        out.write("};\n")
        out.write("constexpr char kCodeIds[] =\n%s;\n" %
                  c_string(as_bytes(codes[code] for code in sorted(codes))))
        out.write("constexpr char kCharReadings[] =\n%s;\n" % c_string(as_bytes(readings)))
        counts = []
        for length in range(2, longest + 1):
            group = words.get(length, {})
            records = [value for key in sorted(group) for record in group[key]
                       for value in record]
            counts.append(len(records) // (2 * length))
            out.write("constexpr char kWords%d[] =\n%s;\n" % (length, c_string(as_bytes(records))))
        out.write("constexpr WordGroup kWordGroups[] = {\n")
        for length, count in zip(range(2, longest + 1), counts):
            out.write("    {kWords%d, %d},\n" % (length, count))
        out.write("};\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
