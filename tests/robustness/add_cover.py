"""Tags an encoder's file with a cover and the title 큰 노래 as mutagen writes them: the Vorbis
comments of Ogg Vorbis, Opus and FLAC, an M4A's items, or an MP3's ID3v2.3 tag in UTF-16.
mutagen lays an Ogg comment header out in pages of about 4 KiB: with a cover of 90 KB, one of
them straddles the end of the tag steps' 64 KiB read-ahead.

    add_cover.py FILE COVER"""
import base64
import sys

from mutagen.flac import FLAC, Picture

path, cover = sys.argv[1], open(sys.argv[2], "rb").read()
picture = Picture()
picture.type, picture.mime, picture.data = 3, "image/png", cover
if path.endswith((".ogg", ".opus")):
    from mutagen.oggopus import OggOpus
    from mutagen.oggvorbis import OggVorbis
    tagged = (OggOpus if path.endswith(".opus") else OggVorbis)(path)
    tagged["METADATA_BLOCK_PICTURE"] = [base64.b64encode(picture.write()).decode()]
    tagged["title"] = ["큰 노래"]
    tagged.save()
elif path.endswith(".flac"):
    tagged = FLAC(path)
    tagged.add_picture(picture)
    tagged["title"] = ["큰 노래"]
    tagged.save()
elif path.endswith(".m4a"):
    from mutagen.mp4 import MP4, MP4Cover
    tagged = MP4(path)
    tagged["covr"] = [MP4Cover(cover, MP4Cover.FORMAT_PNG)]
    tagged["\xa9nam"] = ["큰 노래"]
    tagged.save()
else:
    from mutagen.id3 import APIC, ID3, TIT2
    tag = ID3()
    tag.add(TIT2(encoding=1, text="큰 노래"))
    tag.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=cover))
    tag.save(path, v2_version=3)
