#!/usr/bin/env bash
# Compares CP949 as Windows decodes it (MultiByteToWideChar(949), here under Wine) with CP949
# as glibc's iconv decodes it on Linux, pair by pair; prints the differences.
#   scripts/windows_cp949_check.sh
source "$(dirname "$0")/common.sh"
ensure_packages g++ g++-mingw-w64-x86-64-posix wine64 >&2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dump="$TAVELIN_ROOT/tests/windows/cp949_pairs_dump.cpp"
g++ -std=c++20 -O1 -I"$TAVELIN_ROOT" "$dump" "$TAVELIN_ROOT/text/posix/cp949_pairs.cpp" \
    -o "$work/dump"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -I"$TAVELIN_ROOT" "$dump" \
    "$TAVELIN_ROOT/text/windows/cp949_pairs.cpp" -static -o "$work/dump.exe"
"$work/dump" >"$work/linux.txt"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
/usr/lib/wine/wine64 "$work/dump.exe" 2>/dev/null | tr -d '\r' >"$work/windows.txt"
echo "characters: $(wc -l <"$work/linux.txt") with iconv, $(wc -l <"$work/windows.txt") with code page 949"
diff "$work/linux.txt" "$work/windows.txt" && echo "the same table"
