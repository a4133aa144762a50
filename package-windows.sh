#!/usr/bin/env bash
# Installs what is missing, cross-builds the libraries (once) and Tavelin for 64-bit Windows,
# and makes build-windows/Tavelin-<version>-win64.zip and, beside it, the installer
# Tavelin-<version>-win64-setup.exe (NSIS); prints the zip's path.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages cmake make "${TAVELIN_WINDOWS_TOOLS[@]}" >&2
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release >&2
prefix="$("$TAVELIN_ROOT/scripts/windows_deps.sh")"
sources="$(dirname "$prefix")/sources"
version="$(sed -n 's/^project(Tavelin VERSION \([0-9.]*\).*/\1/p' "$TAVELIN_ROOT/CMakeLists.txt")"
name="Tavelin-$version-win64"
stage="$TAVELIN_ROOT/build-windows/$name"
installer="$TAVELIN_ROOT/build-windows/installer"
rm -rf "$stage" "$stage.zip" "$stage-setup.exe" "$installer"
mkdir -p "$stage/licences" "$stage/relink/lib" "$stage/relink/sources" "$stage/relink/scripts" \
    "$installer"

# A text file as Windows' Notepad and older editors read it right: UTF-8 with a byte-order
# mark, CR LF line ends.
windows_text() {
    { printf '\xef\xbb\xbf'; sed 's/^\xef\xbb\xbf//; s/\r$//; s/$/\r/' "$1"; } >"$2"
}

for program in tavelin tavelin-cli; do
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" \
        "$TAVELIN_WINDOWS_BUILD/bin/$program.exe"
done
# The user's guide, not the developers' README.
windows_text "$TAVELIN_ROOT/docs/user-guide.md" "$stage/README.txt"
# The catalogs of the programs' texts, which they look for in "locale" beside them.
cp -r "$TAVELIN_WINDOWS_BUILD/share/locale" "$stage/locale"
windows_text "$TAVELIN_ROOT/LICENSE" "$stage/LICENSE.txt"
# The zip's copy is portable: it keeps options.xml beside the programs. The installer leaves
# the marker out, so an installed copy keeps its options in %APPDATA%.
printf 'While this file lies here, Tavelin keeps options.xml beside its programs.\r\n' \
    >"$stage/tavelin-portable.txt"

# The licences of everything linked into the programs, and the licences' own texts that
# Debian's copyright files name by their paths on a Debian system.
for licence in "$prefix"/licences/*.copyright; do
    windows_text "$licence" "$stage/licences/$(basename "$licence" .copyright).txt"
done
# The Hanja dictionary built into the programs.
windows_text /usr/share/doc/libhangul-data/copyright "$stage/licences/libhangul-data.txt"
for text in LGPL-2 LGPL-2.1 GPL-2 GPL-3 MPL-1.1 Apache-2.0; do
    windows_text "/usr/share/common-licenses/$text" "$stage/licences/$text.txt"
done

# The source packages the build fetched, by name and Debian version (from their .dsc).
package_version() {
    local dsc
    dsc="$(ls "$sources/$1"_*.dsc | head -1)"
    sed -n 's/^Version: //p' "$dsc"
}
compiler="$(x86_64-w64-mingw32-g++-posix --version | head -1)"
compiler_package="$(dpkg-query -W -f='${Package} ${Version}' g++-mingw-w64-x86-64-posix)"
zlib_package="$(dpkg-query -W -f='${Package} ${Version}' libz-mingw-w64-dev)"

# The LGPL asks that a user can change id3lib or TagLib and link Tavelin with the changed
# library: the zip carries those libraries' sources, Tavelin's own object code as built, and
# the link commands, so relink/link.sh makes both programs again from them.
for package in id3lib3.8.3 taglib; do
    package_version="$(package_version "$package")"
    package_version="${package_version#*:}"  # no epoch in the files' names
    cp "$sources/${package}_${package_version}.dsc" "$sources/${package}_${package_version%-*}.orig".tar.* \
        "$sources/${package}_${package_version}".debian.tar.* "$stage/relink/sources/"
done
cp "$TAVELIN_ROOT/scripts/windows_deps.sh" "$TAVELIN_ROOT/scripts/common.sh" \
    "$stage/relink/scripts/"
for library in "$TAVELIN_WINDOWS_BUILD"/*/libtavelin_*.a; do
    cp "$library" "$stage/relink/lib/"
done
# One program's link command as CMake ran it, its libraries inlined, with the build's paths
# made the kit's: $kit (this folder), $prefix (the libraries) and $out (the programs).
link_command() {
    local program="$1" folder="$2" directory command libraries
    directory="$TAVELIN_WINDOWS_BUILD/$folder/CMakeFiles/$program.dir"
    cp "$directory/objects.a" "$stage/relink/$program-objects.a"
    command="$(tail -1 "$directory/link.txt")"
    libraries="$(cat "$directory/linkLibs.rsp")"
    command="${command/@CMakeFiles\/$program.dir\/linkLibs.rsp/$libraries}"
    # shellcheck disable=SC2016  # $kit, $prefix and $out are link.sh's, not expanded here
    sed -e "s|^[^ ]*x86_64-w64-mingw32-g++-posix |\"\$CXX\" |" \
        -e "s|CMakeFiles/$program.dir/objects.a|\"\$kit/$program-objects.a\"|" \
        -e "s|-o \.\./bin/$program.exe|-o \"\$out/$program.exe\"|" \
        -e "s| -Wl,--out-implib,[^ ]*||" \
        -e "s|\"$prefix/|\"\$prefix/|g; s|-L$prefix/\([^ ]*\)|-L\"\$prefix/\1\"|g" \
        -e "s|\(\.\./[a-z0-9_]*/\)\?\(libtavelin_[a-z0-9_]*\.a\)|\"\$kit/lib/\2\"|g" <<<"$command"
}
{
    cat <<'EOF'
#!/bin/sh
# Links tavelin.exe and tavelin-cli.exe again from Tavelin's object code in this folder and
# the libraries in PREFIX/lib (built by scripts/windows_deps.sh, with your own id3lib or
# TagLib put in its place), with the commands the release was linked with.
#   relink/link.sh PREFIX [OUTPUT FOLDER]    (CXX: the compiler, by default MinGW-w64's)
set -eu
kit="$(cd "$(dirname "$0")" && pwd)"
prefix="$(cd "$1" && pwd)"
out="${2:-.}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
CXX="${CXX:-x86_64-w64-mingw32-g++-posix}"
EOF
    link_command tavelin ui
    link_command tavelin-cli cli
} >"$stage/relink/link.sh"
chmod +x "$stage/relink/link.sh"
{
    cat <<EOF
Relinking Tavelin $version with a changed library
===============================================

id3lib and TagLib are under the GNU Lesser General Public License (licences\\LGPL-2.txt,
licences\\LGPL-2.1.txt), which lets you change them and use your version in Tavelin. The
programs link every library statically, so this folder holds what that takes:

- sources\\: the Debian source packages of the two libraries the programs were built from,
  with Debian's patches:
    id3lib3.8.3 $(package_version id3lib3.8.3)
    taglib $(package_version taglib)
  (also at https://snapshot.debian.org/package/id3lib3.8.3/$(package_version id3lib3.8.3)/ and
  https://snapshot.debian.org/package/taglib/$(package_version taglib)/; unpack one with
  "dpkg-source -x FILE.dsc").
- lib\\libtavelin_*.a, tavelin-objects.a, tavelin-cli-objects.a: Tavelin's own object code,
  exactly as built for this release (Tavelin's sources are under the MIT licence).
- link.sh: the two link commands the release was made with.
- scripts\\windows_deps.sh (with common.sh): how every library was cross-built, from
  Debian's source packages of wxWidgets, id3lib, TinyXML, TagLib, libjpeg-turbo and libpng.

To relink, on Debian 12 (or anywhere with the same MinGW-w64 compiler), with a folder DEPS
for the libraries:

1. Unpack the two libraries' sources where scripts/windows_deps.sh looks for them:
     mkdir -p DEPS/sources && cd DEPS/sources
     dpkg-source -x .../relink/sources/id3lib3.8.3_*.dsc
     dpkg-source -x .../relink/sources/taglib_*.dsc
2. Change id3lib (DEPS/sources/id3lib3.8.3-*) or TagLib (DEPS/sources/taglib-*) as you wish.
3. relink/scripts/windows_deps.sh DEPS   cross-builds every library into DEPS/prefix (it
   fetches the other libraries' sources with apt-get source).
4. relink/link.sh DEPS/prefix OUT   links OUT/tavelin.exe and OUT/tavelin-cli.exe with them.
   zlib comes from MinGW's own package (libz-mingw-w64-dev); the programs come out with
   their symbols, which x86_64-w64-mingw32-strip takes out.

The release was built with:
  $compiler ($compiler_package)
  $zlib_package
EOF
} >"$installer/relink-readme.txt"
windows_text "$installer/relink-readme.txt" "$stage/relink/README.txt"
{
    cat <<EOF
Where the sources are
=====================

Tavelin's own sources are under the MIT licence (LICENSE.txt). The libraries built into
tavelin.exe and tavelin-cli.exe come from these Debian source packages (Debian 12,
"bookworm"), each under the licence in the file of its name here:

EOF
    for package in wxwidgets3.2 id3lib3.8.3 taglib tinyxml libjpeg-turbo libpng1.6; do
        printf '  %-14s %-16s https://snapshot.debian.org/package/%s/%s/\n' "$package" \
            "$(package_version "$package")" "$package" "$(package_version "$package")"
    done
    cat <<EOF
  zlib: MinGW-w64's own, $zlib_package
  MinGW-w64's runtime and GCC's runtime libraries: $compiler_package
  The Hanja dictionary: libhangul-data (libhangul-data.txt)

id3lib and TagLib are under the GNU Lesser General Public License: their sources as built
are in relink\\sources\\ of the zip, and relink\\README.txt says how to link Tavelin with a
version of them you changed. Where a Debian copyright file names a licence's text as
/usr/share/common-licenses/NAME, that text is NAME.txt here.
EOF
} >"$installer/sources.txt"
windows_text "$installer/sources.txt" "$stage/licences/SOURCES.txt"

(cd "$TAVELIN_ROOT/build-windows" && cmake -E tar cf "$name.zip" --format=zip "$name")

# The installer's pictures, drawn from the program's icon: the header's (150x57) and the
# welcome and finish pages' (164x314), as the 24-bit BMPs NSIS takes.
convert -size 150x57 xc:white "$TAVELIN_ROOT/res/icons/48/tavelin.png" -gravity east \
    -geometry +8+0 -composite -type TrueColor BMP3:"$installer/header.bmp"
convert -size 164x314 gradient:'#1f4e99-#0f2a57' \
    "$TAVELIN_ROOT/res/icons/128/tavelin.png" -gravity north -geometry +0+56 -composite \
    -font /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf -pointsize 24 -fill white \
    -gravity north -annotate +0+200 Tavelin -type TrueColor BMP3:"$installer/wizard.bmp"
# The licence page: Tavelin's licence, then what each library is under (the whole texts are
# installed into "licences").
{
    cat "$TAVELIN_ROOT/LICENSE"
    cat <<EOF

--------------------------------------------------------------------------------

Tavelin에는 아래 라이브러리가 들어 있으며, 각각 그 라이선스를
따릅니다. 라이선스 전문은 설치 폴더의 licences 폴더에 있습니다.
Tavelin includes these libraries, each under its own licence; the
whole texts are installed into the "licences" folder.

  wxWidgets $(package_version wxwidgets3.2): wxWindows Library Licence
  id3lib $(package_version id3lib3.8.3): GNU LGPL 2 or later
  TagLib $(package_version taglib): GNU LGPL 2.1 or MPL 1.1
  TinyXML $(package_version tinyxml): zlib licence
  libjpeg-turbo $(package_version libjpeg-turbo): IJG, BSD 3-clause, zlib
  libpng $(package_version libpng1.6): libpng licence
  zlib: zlib licence
  libhangul-data (the Hanja dictionary): BSD 3-clause
  MinGW-w64's runtime: ZPL 2.1, MIT and others
  GCC's runtime: GPL 3 with the GCC Runtime Library Exception

id3lib과 TagLib의 소스와 다시 링크하는 방법:
The sources of id3lib and TagLib, and how to relink Tavelin with
them: licences\\SOURCES.txt, and the relink folder of the zip
$name.zip.
EOF
} >"$installer/licence-page.txt"
windows_text "$installer/licence-page.txt" "$installer/licence.txt"
# The four numbers of the setup program's own version.
version_numbers="$(cut -d. -f1-4 <<<"$version.0.0.0")"
makensis -V2 -DVERSION="$version" -DVERSION_NUMBERS="$version_numbers" \
    -DCOPYRIGHT="$(grep -m1 '^Copyright' "$TAVELIN_ROOT/LICENSE")" -DSTAGE="$stage" -DIMAGES="$installer" \
    -DOUTFILE="$TAVELIN_ROOT/build-windows/$name-setup.exe" \
    "$TAVELIN_ROOT/packaging/windows/tavelin.nsi" >&2
rm -rf "$stage" "$installer"
echo "$TAVELIN_ROOT/build-windows/$name.zip"
