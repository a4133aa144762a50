#!/usr/bin/env bash
# Installs what is missing, builds Tavelin and runs every test (the window tests under Xvfb),
# once as GCC builds it for use and once as Clang builds it with AddressSanitizer and
# UndefinedBehaviorSanitizer, each build failing on a warning; runs
# the fuzz targets over their seeds; then builds the Debian package and checks it. With
# TAVELIN_WINDOWS=1, Tavelin for Windows is cross-built and tested under Wine too.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" "${TAVELIN_PACKAGE_TOOLS[@]}" "${TAVELIN_TEST_TOOLS[@]}"
ensure_korean_locale
run_suite() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x900x24" ctest --output-on-failure -j "$(nproc)")
}
build_tavelin -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
run_suite "$TAVELIN_BUILD"
CC=clang CXX=clang++ TAVELIN_BUILD="$TAVELIN_SANITIZED_BUILD" \
    build_tavelin -DTAVELIN_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
run_suite "$TAVELIN_SANITIZED_BUILD"
"$TAVELIN_ROOT/fuzz/run.sh" --check
"$TAVELIN_ROOT/tests/package/check_package.sh" "$("$TAVELIN_ROOT/package.sh")"
if [ "${TAVELIN_WINDOWS:-0}" = 1 ]; then
    "$TAVELIN_ROOT/tests/windows/run_tests.sh"
fi
