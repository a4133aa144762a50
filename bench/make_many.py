#!/usr/bin/env python3
"""Writes many small files under Korean names: COUNT files of a few bytes into FOLDER, either
in one folder or in a tree of folders of PER_FOLDER files each.

    make_many.py FOLDER COUNT [PER_FOLDER]
"""
import os
import sys

WORDS = ["봄날", "서울", "노래", "사랑", "하늘", "바다", "우리", "가을"]


def main():
    root, count = sys.argv[1], int(sys.argv[2])
    per_folder = int(sys.argv[3]) if len(sys.argv) > 3 else count
    for i in range(count):
        folder = root if per_folder >= count else os.path.join(
            root, f"{WORDS[(i // per_folder) % len(WORDS)]} {i // per_folder:04d}")
        if i % per_folder == 0:
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{WORDS[i % len(WORDS)]} {i:06d}.txt"), "w") as out:
            out.write("x" * (i % 100))


if __name__ == "__main__":
    main()
