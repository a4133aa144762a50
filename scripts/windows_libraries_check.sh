#!/usr/bin/env bash
# Links the libraries scripts/windows_deps.sh cross-built into one Windows program
# (tests/windows/libraries_check.cpp) and runs it under Wine on a virtual display.
#   scripts/windows_libraries_check.sh [CACHE]
source "$(dirname "$0")/common.sh"
ensure_packages wine64 xvfb xauth >&2
prefix="$("$TAVELIN_ROOT/scripts/windows_deps.sh" "$@")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
CXX=x86_64-w64-mingw32-g++-posix
# shellcheck disable=SC2046  # wx-config's flags are words
"$CXX" -std=c++20 -O1 "$TAVELIN_ROOT/tests/windows/libraries_check.cpp" -o "$work/check.exe" \
    $("$prefix/bin/wx-config" --static --cxxflags core,base,propgrid) -I"$prefix/include" \
    -DTIXML_USE_STL -DID3LIB_LINKOPTION=1 -DTAGLIB_STATIC \
    $("$prefix/bin/wx-config" --static --libs core,base,propgrid) -L"$prefix/lib" \
    -lid3 -ltinyxml -ltag -lz -static -mconsole
# Debian's wine64 package leaves its loader off the PATH.
export WINEPREFIX="$work/wine" WINEDEBUG=-all
xvfb-run -a /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
output="$(xvfb-run -a /usr/lib/wine/wine64 "$work/check.exe" 2>/dev/null | tr -d '\r')"
echo "$output"
expected="id3lib 21 bytes, TinyXML parsed, TagLib 2 characters, grid 1 rows"
[ "$output" = "$expected" ] || { echo "FAILED: expected: $expected" >&2; exit 1; }
