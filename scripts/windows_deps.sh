#!/usr/bin/env bash
# Cross-builds the libraries Tavelin links for 64-bit Windows (MinGW-w64, static) from
# Debian's source packages: wxWidgets 3.2 (base, core, adv, propgrid), id3lib 3.8.3 with
# Debian's patches, TinyXML 2.6, TagLib 1.13, libjpeg-turbo 2.1 (its TurboJPEG API) and
# libpng 1.6; zlib comes from libz-mingw-w64-dev.
# Everything lands in one cache folder, and a run whose cache holds a library skips it.
#   scripts/windows_deps.sh [CACHE]     (default build-windows/deps, or $TAVELIN_WINDOWS_DEPS)
# Prints the prefix (CACHE/prefix) that holds include/, lib/ and bin/wx-config.
source "$(dirname "$0")/common.sh"
set -euo pipefail
ensure_packages gcc g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libutfcpp-dev dpkg-dev cmake make \
    xz-utils >&2

HOST=x86_64-w64-mingw32
cache="$(realpath -m "${1:-${TAVELIN_WINDOWS_DEPS:-$TAVELIN_ROOT/build-windows/deps}}")"
prefix="$cache/prefix"
sources="$cache/sources"
mkdir -p "$prefix/include" "$prefix/lib" "$sources"
jobs="$(nproc)"
export CC="$HOST-gcc-posix" CXX="$HOST-g++-posix" AR="$HOST-ar" RANLIB="$HOST-ranlib"

# Debian's source packages, fetched through a sources list of our own so that /etc/apt
# stays as it is.
fetch_sources() {
    local apt="$cache/apt" missing=()
    for package in "$@"; do
        ls -d "$sources/$package"-*/ >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    mkdir -p "$apt/lists/partial" "$apt/parts"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
    local options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "APT::Get::List-Cleanup=0"
        -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq >&2
    (cd "$sources" && apt-get "${options[@]}" source -qq "${missing[@]}" >&2)
}

# The source folder of a fetched package.
source_dir() { ls -d "$sources/$1"-*/ | head -1; }

# Sets the caller's src to a package's source folder and build to an empty folder of its own.
start_build() {
    src="$(source_dir "$1")"
    build="$cache/build-$2"
    rm -rf "$build" && mkdir -p "$build"
}

build_wx() {
    [ -x "$prefix/bin/wx-config" ] && return 0
    local src build
    start_build wxwidgets3.2 wx
    # Only what the window uses: Debian's tarball lacks the bundled png, jpeg, tiff and
    # expat, and the SVG and XRC parts would want them.
    (cd "$build" && "$src/configure" --host=$HOST --build="$(gcc -dumpmachine)" \
        --prefix="$prefix" --disable-shared --enable-unicode --with-msw --with-zlib=sys \
        --without-libpng --without-libjpeg --without-libtiff --without-expat --without-regex \
        --without-liblzma --without-libcurl --without-opengl --disable-xrc --disable-svg \
        --disable-html --disable-webview --disable-mediactrl --disable-stc --disable-ribbon \
        --disable-richtext --disable-aui --disable-sound --disable-webrequest \
        --disable-sockets --disable-protocols --disable-url --disable-fs_inet \
        --disable-precomp-headers --disable-debug_info \
        CPPFLAGS="-I/usr/$HOST/include" LDFLAGS="-L/usr/$HOST/lib" >&2 &&
        make -j "$jobs" >&2 && make install >&2)
}

build_id3lib() {
    [ -f "$prefix/lib/libid3.a" ] && return 0
    local src build
    start_build id3lib3.8.3 id3lib
    cp "$src/config.h.win32" "$build/config.h"
    local objects=()
    for file in "$src"/src/*.cpp; do
        local object="$build/$(basename "$file" .cpp).o"
        "$CXX" -O2 -std=gnu++98 -w -DHAVE_CONFIG_H -DID3LIB_LINKOPTION=1 -I"$build" \
            -I"$src/include" -I"$src/include/id3" -I"$src/zlib/include" -c "$file" -o "$object"
        objects+=("$object")
    done
    "$AR" rcs "$prefix/lib/libid3.a" "${objects[@]}"
    cp -r "$src/include/id3" "$src/include/id3.h" "$prefix/include/"
}

build_tinyxml() {
    [ -f "$prefix/lib/libtinyxml.a" ] && return 0
    local src build objects=()
    start_build tinyxml tinyxml
    for file in tinyxml tinystr tinyxmlerror tinyxmlparser; do
        "$CXX" -O2 -DTIXML_USE_STL -c "$src/$file.cpp" -o "$build/$file.o"
        objects+=("$build/$file.o")
    done
    "$AR" rcs "$prefix/lib/libtinyxml.a" "${objects[@]}"
    cp "$src/tinyxml.h" "$src/tinystr.h" "$prefix/include/"
}

build_taglib() {
    [ -f "$prefix/lib/libtag.a" ] && return 0
    local src
    src="$(source_dir taglib)"
    # Debian's TagLib takes the UTF-8 helpers from libutfcpp-dev, headers only.
    cmake -S "$src" -B "$cache/build-taglib" -DCMAKE_SYSTEM_NAME=Windows \
        -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_RC_COMPILER="$HOST-windres" \
        -DCMAKE_FIND_ROOT_PATH="/usr/$HOST;$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS="-isystem /usr/include/utf8cpp" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" >&2
    cmake --build "$cache/build-taglib" -j "$jobs" >&2
    cmake --install "$cache/build-taglib" >&2
}

# A library's CMake build, static, for Windows, installed into the prefix.
cmake_windows() {
    local src="$1" name="$2"
    shift 2
    cmake -S "$src" -B "$cache/build-$name" -DCMAKE_SYSTEM_NAME=Windows \
        -DCMAKE_SYSTEM_PROCESSOR=AMD64 -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
        -DCMAKE_RC_COMPILER="$HOST-windres" -DCMAKE_FIND_ROOT_PATH="/usr/$HOST;$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
    cmake --build "$cache/build-$name" -j "$jobs" >&2
    cmake --install "$cache/build-$name" >&2
}

build_jpeg() {
    [ -f "$prefix/lib/libturbojpeg.a" ] && return 0
    # Without its SIMD code, which wants nasm: covers are small.
    cmake_windows "$(source_dir libjpeg-turbo)" jpeg -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=ON -DWITH_SIMD=OFF -DWITH_JAVA=OFF
}

build_png() {
    [ -f "$prefix/lib/libpng16.a" ] && return 0
    cmake_windows "$(source_dir libpng1.6)" png -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DZLIB_ROOT="/usr/$HOST"
}

# The licence texts of the libraries, as their Debian source packages state them.
collect_licences() {
    mkdir -p "$prefix/licences"
    for package in wxwidgets3.2 id3lib3.8.3 tinyxml taglib libjpeg-turbo libpng1.6; do
        cp "$(source_dir "$package")/debian/copyright" "$prefix/licences/$package.copyright"
    done
    cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.copyright"
    # What every MinGW program links in: the C runtime, winpthreads, and GCC's runtime
    # libraries (under GCC's runtime library exception).
    cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$prefix/licences/mingw-w64-runtime.copyright"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$prefix/licences/gcc-runtime.copyright"
}

fetch_sources wxwidgets3.2 id3lib3.8.3 tinyxml taglib libjpeg-turbo libpng1.6
build_id3lib
build_tinyxml
build_taglib
build_jpeg
build_png
build_wx
collect_licences
echo "$prefix"
