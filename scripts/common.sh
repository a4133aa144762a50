# Shared by run.sh and test.sh: install what is missing, then build.
set -euo pipefail

TAVELIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVELIN_BUILD="${TAVELIN_BUILD:-$TAVELIN_ROOT/build}"
TAVELIN_SANITIZED_BUILD="${TAVELIN_SANITIZED_BUILD:-$TAVELIN_ROOT/build-asan}"

# Everything the build, the program and the tests need on Debian 12.
TAVELIN_PACKAGES=(
    g++ cmake make pkg-config
    libgtest-dev libgmock-dev zlib1g-dev
    libid3-3.8.3-dev libtinyxml-dev libtag1-dev libturbojpeg0-dev libpng-dev libwxgtk3.2-dev
    libgtk-3-dev libxtst-dev wx3.2-i18n locales
    xvfb xauth fonts-nanum xdg-utils
    python3 libhangul-data gettext
    dosfstools fusefat fuse3 strace python3-mutagen
    flac vorbis-tools opus-tools ffmpeg libjpeg-turbo-progs
)

# What the sanitized build and the fuzz targets need besides (clang for libFuzzer).
TAVELIN_TEST_TOOLS=(
    clang libclang-rt-14-dev
)

# What package.sh and the package's checks need besides.
TAVELIN_PACKAGE_TOOLS=(
    dpkg-dev file lintian desktop-file-utils appstream xdotool
)

# What package-windows.sh and the Windows package's checks need besides: the installer's
# compiler, its pictures drawn from the icon, and a reader of the programs' resources.
TAVELIN_WINDOWS_TOOLS=(
    nsis imagemagick icoutils
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The window tests check the stock texts under a Korean locale: make it where it is missing.
ensure_korean_locale() {
    locale -a 2>/dev/null | grep -qix 'ko_KR.utf8' && return 0
    as_root localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
}

# The Release tree the benchmarks time, built like the others once.
TAVELIN_BENCH_BUILD="$TAVELIN_ROOT/build-bench"
build_tavelin_bench() {
    TAVELIN_BUILD="$TAVELIN_BENCH_BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release \
        -DTAVELIN_BUILD_BENCH=ON -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null
}

build_tavelin() {
    cmake -S "$TAVELIN_ROOT" -B "$TAVELIN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$TAVELIN_BUILD" -j "$(nproc)"
}

# The Windows programs: cross-built with MinGW-w64 and run under Wine. Debian's wine64
# package leaves its loader off the PATH.
TAVELIN_WINDOWS_BUILD="${TAVELIN_WINDOWS_BUILD:-$TAVELIN_ROOT/build-windows/tavelin}"
TAVELIN_WINE=/usr/lib/wine/wine64

# Cross-builds the libraries once (scripts/windows_deps.sh keeps them), then Tavelin.
build_tavelin_windows() {
    local prefix
    prefix="$("$TAVELIN_ROOT/scripts/windows_deps.sh")"
    cmake -S "$TAVELIN_ROOT" -B "$TAVELIN_WINDOWS_BUILD" \
        -DCMAKE_TOOLCHAIN_FILE="$TAVELIN_ROOT/cmake/mingw-w64.cmake" \
        -DTAVELIN_WINDOWS_DEPS="$prefix" "$@" >/dev/null
    cmake --build "$TAVELIN_WINDOWS_BUILD" -j "$(nproc)"
}

# A Wine prefix of the project's own (build-windows/wine) whose dialog fonts hold Hangul,
# as a Korean Windows' do; exported as WINEPREFIX.
use_wine_prefix() {
    ensure_packages wine64 xvfb xauth fonts-nanum
    # No prompts for Wine's .NET and browser engines: nothing here uses them.
    export WINEPREFIX="${WINEPREFIX:-$TAVELIN_ROOT/build-windows/wine}" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/.tavelin-fonts" ] && return 0
    mkdir -p "$WINEPREFIX"
    "$TAVELIN_WINE" wineboot -i >/dev/null 2>&1
    cp /usr/share/fonts/truetype/nanum/NanumGothic.ttf \
        /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    local font
    for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "MS Sans Serif"; do
        "$TAVELIN_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" \
            /d NanumGothic /f >/dev/null 2>&1
    done
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.tavelin-fonts"
}
