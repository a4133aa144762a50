#!/usr/bin/env bash
# Tavelin for Windows, cross-built here and tested under Wine: the core tests, the command
# line against the Linux one and in a console, Windows' code page 949 against glibc's, the
# window, the zip a user unpacks (zip_check.sh) and the installer (installer_check.sh).
#   tests/windows/run_tests.sh   (./test.sh runs it when TAVELIN_WINDOWS=1)
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" "${TAVELIN_WINDOWS_TOOLS[@]}" python3 >&2
build_tavelin
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
use_wine_prefix
(cd "$TAVELIN_WINDOWS_BUILD" && ctest --output-on-failure)
python3 "$TAVELIN_ROOT/tests/windows/cli_check.py" "$TAVELIN_WINE" \
    "$TAVELIN_WINDOWS_BUILD/bin/tavelin-cli.exe" "$TAVELIN_BUILD/bin/tavelin-cli"
"$TAVELIN_ROOT/tests/windows/console_check.sh"
"$TAVELIN_ROOT/scripts/windows_cp949_check.sh"
"$TAVELIN_ROOT/tests/windows/window_check.sh"
"$TAVELIN_ROOT/tests/windows/explorer_check.sh"

zip="$("$TAVELIN_ROOT/package-windows.sh")"
"$TAVELIN_ROOT/tests/windows/zip_check.sh" "$zip"
"$TAVELIN_ROOT/tests/windows/installer_check.sh" "${zip%.zip}-setup.exe" "$zip"
