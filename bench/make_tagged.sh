#!/usr/bin/env bash
# Writes COUNT FLAC, M4A and Ogg files (half Vorbis, half Opus) of 3-4 MB into WORK/flac,
# WORK/m4a and WORK/ogg, tagged in Korean as the encoders and a tagger leave them, each with
# a 100 KB cover picture, under Korean names.
#   bench/make_tagged.sh WORK COUNT
set -euo pipefail
work=$1
count=$2
tags=(TITLE=봄날 ARTIST=가수 "ALBUM=韓國 노래" GENRE=발라드)

copies() {  # folder, one tagged file, count: the file under count Korean names
    mkdir -p "$1"
    for i in $(seq 1 "$3"); do cp "$2" "$1/노래 $i.${2##*.}"; done
}
noise() {  # seconds, file: stereo noise as WAV
    ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=d=$1:a=0.3" -ac 2 -fflags +bitexact "$2"
}
# A real JPEG (opusenc reads it) of about 100 KB: noise compresses little.
ffmpeg -loglevel error -y -f lavfi -i "color=c=gray:s=330x330,noise=alls=100:allf=t" \
    -frames:v 1 -q:v 3 "$work/cover.jpg"
noise 40 "$work/noise40.wav"
noise 110 "$work/noise110.wav"

flac -s --picture="3|image/jpeg||330x330x24|$work/cover.jpg" "${tags[@]/#/-T}" \
    -o "$work/tagged.flac" "$work/noise40.wav"
ffmpeg -loglevel error -y -i "$work/noise110.wav" -c:a aac -b:a 256k -metadata title=봄날 \
    -metadata artist=가수 -metadata album="韓國 노래" "$work/tagged.m4a"
oggenc -Q -b 256 "${tags[@]/#/-c}" -o "$work/tagged.ogg" "$work/noise110.wav"
opusenc --quiet --bitrate 256 --picture "3||||$work/cover.jpg" "${tags[@]/#/--comment=}" \
    "$work/noise110.wav" "$work/tagged.opus"
/usr/bin/python3 - "$work" <<'PY'
import base64, sys
from mutagen.flac import Picture
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis
work = sys.argv[1]
cover = open(f"{work}/cover.jpg", "rb").read()
m4a = MP4(f"{work}/tagged.m4a")
m4a["covr"] = [MP4Cover(cover)]
m4a.save()
picture = Picture()
picture.type, picture.mime, picture.data = 3, "image/jpeg", cover
vorbis = OggVorbis(f"{work}/tagged.ogg")
vorbis["METADATA_BLOCK_PICTURE"] = [base64.b64encode(picture.write()).decode()]
vorbis.save()
PY
copies "$work/flac" "$work/tagged.flac" "$count"
copies "$work/m4a" "$work/tagged.m4a" "$count"
copies "$work/ogg" "$work/tagged.ogg" $((count / 2))
mkdir -p "$work/ogg"
for i in $(seq 1 $((count - count / 2))); do cp "$work/tagged.opus" "$work/ogg/노래 $i.opus"; done
