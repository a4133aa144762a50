#!/usr/bin/env bash
# The zip a user unpacks: the programs with their resources, the user's guide as Windows
# shows a text file, every library's licence and where the sources are, and a relink kit
# that links the very programs of the zip again from the libraries.
#   tests/windows/zip_check.sh ZIP   (after package-windows.sh)
source "$(dirname "$0")/../../scripts/common.sh"
use_wine_prefix
zip="$1"
prefix="$("$TAVELIN_ROOT/scripts/windows_deps.sh")"
sources="$(dirname "$prefix")/sources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

(cd "$work" && cmake -E tar xf "$zip")
folder="$(ls -d "$work"/Tavelin-*-win64)"
for file in tavelin.exe tavelin-cli.exe README.txt LICENSE.txt tavelin-portable.txt \
    locale/ko/LC_MESSAGES/tavelin.mo \
    licences/wxwidgets3.2.txt licences/id3lib3.8.3.txt licences/tinyxml.txt \
    licences/taglib.txt licences/zlib.txt licences/libjpeg-turbo.txt licences/libpng1.6.txt \
    licences/libhangul-data.txt licences/mingw-w64-runtime.txt licences/gcc-runtime.txt \
    licences/LGPL-2.txt licences/LGPL-2.1.txt licences/MPL-1.1.txt licences/SOURCES.txt \
    relink/README.txt relink/link.sh relink/tavelin-objects.a relink/tavelin-cli-objects.a \
    relink/scripts/windows_deps.sh relink/scripts/common.sh; do
    [ -f "$folder/$file" ] || fail "the zip lacks $file"
done
[ ! -e "$folder/README.md" ] || fail "the zip holds the developers' README"

python3 "$TAVELIN_ROOT/tests/windows/resources_check.py" "$TAVELIN_ROOT" \
    "$folder/tavelin.exe" "$folder/tavelin-cli.exe"

# The guide is docs/user-guide.md as Notepad reads it: a byte-order mark, CR LF ends.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$TAVELIN_ROOT/docs/user-guide.md"; } |
    cmp -s - "$folder/README.txt" ||
    fail "README.txt is not the user's guide in UTF-8 with a byte-order mark and CR LF"
for text in "$folder"/LICENSE.txt "$folder"/licences/*.txt "$folder"/relink/README.txt; do
    [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
        [ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] ||
        fail "$(basename "$text") is not UTF-8 with a byte-order mark and CR LF"
done

# Where the LGPL libraries' sources are: the packages and versions the build fetched, and
# those very sources in the kit, whole (dpkg-source checks every file's checksum) and the
# same trees as were built.
for package in id3lib3.8.3 taglib; do
    dsc="$(basename "$(ls "$sources/${package}"_*.dsc)")"
    version="$(sed -n 's/^Version: //p' "$sources/$dsc")"
    grep -q "^  $package  *$version  *https://snapshot.debian.org/package/$package/$version/" \
        "$folder/licences/SOURCES.txt" || fail "SOURCES.txt does not name $package $version"
    grep -qF "$package $version" "$folder/relink/README.txt" ||
        fail "relink/README.txt does not name $package $version"
    (cd "$work" && dpkg-source -q -x "$folder/relink/sources/$dsc" "unpacked-$package" \
        >/dev/null 2>&1) || fail "the kit's $dsc does not unpack"
    diff -rq -x .pc "$work/unpacked-$package" "$(ls -d "$sources/$package"-*/)" >/dev/null ||
        fail "the kit's $package is not the source the programs were built from"
done

# The kit links the zip's programs again: the same bytes, once stripped, but for the link's
# time stamp and checksum. It takes the libraries from the folder it is given: without
# TagLib there, no program.
sh "$folder/relink/link.sh" "$prefix" "$work/relinked" ||
    fail "relink/link.sh links no programs"
for program in tavelin tavelin-cli; do
    x86_64-w64-mingw32-strip "$work/relinked/$program.exe"
    python3 "$TAVELIN_ROOT/tests/windows/same_program.py" "$work/relinked/$program.exe" \
        "$folder/$program.exe" || fail "the relinked $program.exe is not the zip's"
done
[ "$("$TAVELIN_WINE" "$work/relinked/tavelin-cli.exe" romanize 한글 | tr -d '\r')" = HanGeul ] ||
    fail "the relinked tavelin-cli.exe"
mkdir -p "$work/no-taglib/lib"
for library in "$prefix"/lib/*; do
    [ "$(basename "$library")" = libtag.a ] || ln -s "$library" "$work/no-taglib/lib/"
done
! sh "$folder/relink/link.sh" "$work/no-taglib" "$work/relinked-without" 2>/dev/null ||
    fail "relink/link.sh linked without the TagLib it was given"

# Portable: the options file lives beside the programs.
help="$("$TAVELIN_WINE" "$folder/tavelin-cli.exe" --help | tr -d '\r' | tail -1)"
expected="The options file here: Z:${folder//\//\\}\\options.xml"
[ "$help" = "$expected" ] || fail "$help, not $expected"
# Under a Korean locale the programs speak Korean: they find the catalog in the zip.
help="$(LC_ALL=ko_KR.UTF-8 "$TAVELIN_WINE" "$folder/tavelin-cli.exe" --help | head -1)"
[[ "$help" != Usage:* ]] || fail "the zip's programs find no catalog"
"$TAVELIN_ROOT/tests/windows/imports_check.sh" "$folder/tavelin.exe" "$folder/tavelin-cli.exe"
echo "$(basename "$zip"): the programs with their version, icon and manifest; the user's" \
    "guide; the licences and the LGPL libraries' sources; a relink kit that links the same" \
    "programs; options.xml beside the programs; no DLL that Windows lacks"
