#!/usr/bin/env bash
# Installs what is missing, cross-builds the libraries (once) and Tavelin for 64-bit Windows,
# and makes build-windows/Tavelin-<version>-win64.zip and, beside it, the installer
# Tavelin-<version>-win64-setup.exe (NSIS); prints the zip's path.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages cmake make nsis >&2
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release >&2
prefix="$("$TAVELIN_ROOT/scripts/windows_deps.sh")"
version="$(sed -n 's/^project(Tavelin VERSION \([0-9.]*\).*/\1/p' "$TAVELIN_ROOT/CMakeLists.txt")"
name="Tavelin-$version-win64"
stage="$TAVELIN_ROOT/build-windows/$name"
rm -rf "$stage" "$stage.zip" "$stage-setup.exe"
mkdir -p "$stage/licences"
for program in tavelin tavelin-cli; do
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" \
        "$TAVELIN_WINDOWS_BUILD/bin/$program.exe"
done
cp "$TAVELIN_ROOT/README.md" "$stage/README.md"
# The catalogs of the programs' texts, which they look for in "locale" beside them.
cp -r "$TAVELIN_WINDOWS_BUILD/share/locale" "$stage/locale"
cp "$TAVELIN_ROOT/LICENSE" "$stage/LICENSE.txt"
# The zip's copy is portable: it keeps options.xml beside the programs. The installer leaves
# the marker out, so an installed copy keeps its options in %APPDATA%.
printf 'While this file lies here, Tavelin keeps options.xml beside its programs.\r\n' \
    >"$stage/tavelin-portable.txt"
for licence in "$prefix"/licences/*.copyright; do
    cp "$licence" "$stage/licences/$(basename "$licence" .copyright).txt"
done
# The Hanja dictionary built into the programs.
cp /usr/share/doc/libhangul-data/copyright "$stage/licences/libhangul-data.txt"
(cd "$TAVELIN_ROOT/build-windows" && cmake -E tar cf "$name.zip" --format=zip "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" \
    -DOUTFILE="$TAVELIN_ROOT/build-windows/$name-setup.exe" \
    "$TAVELIN_ROOT/packaging/windows/tavelin.nsi" >&2
rm -rf "$stage"
echo "$TAVELIN_ROOT/build-windows/$name.zip"
