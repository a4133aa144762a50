"""The title, artist and album of an audio file of any tag format, through mutagen's easy
interface: set (an MP3's as an ID3v2.3 tag) or printed, one a line, values joined by U+001F.

    tag_file.py FILE TITLE ARTIST ALBUM
    tag_file.py FILE"""
import sys

import mutagen
from mutagen.mp3 import EasyMP3

KEYS = ("title", "artist", "album")

tagged = mutagen.File(sys.argv[1], easy=True)
if tagged is None:
    sys.exit("not a file mutagen reads: " + sys.argv[1])
if len(sys.argv) == 2 + len(KEYS):
    if tagged.tags is None:
        tagged.add_tags()
    for key, value in zip(KEYS, sys.argv[2:]):
        tagged[key] = [value]
    if isinstance(tagged, EasyMP3):
        tagged.save(v2_version=3)
    else:
        tagged.save()
else:
    for key in KEYS:
        print("\x1f".join(tagged.get(key, [])))
