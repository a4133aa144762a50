#!/usr/bin/env bash
# Writes into OUT the licence texts of the libraries Tavelin links (wxWidgets, id3lib,
# TinyXML, TagLib, libjpeg-turbo, libpng, zlib): each library's Debian copyright file, and the common licence texts
# those files name only by path.
#   packaging/third_party_licenses.sh OUT COPYRIGHT_FILE...
set -euo pipefail
out="$1"
shift
mkdir -p "$out"
for copyright in "$@"; do
    name="$(basename "$(dirname "$copyright")")"
    cp "$copyright" "$out/$name.copyright"
    { grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$copyright" || true; } |
        sort -u |
        while read -r common; do
            [ -f "$common" ] && cp "$common" "$out/$(basename "$common")"
        done
done
