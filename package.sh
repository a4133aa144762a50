#!/usr/bin/env bash
# Installs what is missing, builds a Release tree for installing into the system
# (build-package/) and the Debian package, and prints the package's path.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" "${TAVELIN_PACKAGE_TOOLS[@]}" >&2
BUILD="$TAVELIN_ROOT/build-package"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_SYSTEM_INSTALL=ON \
    -DTAVELIN_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
rm -f "$BUILD"/tavelin_*.deb
(cd "$BUILD" && cpack -G DEB >&2)
ls "$BUILD"/tavelin_*.deb
