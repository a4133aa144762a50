#!/usr/bin/env bash
# Installs what is missing, builds Tavelin and runs every test (the window tests under Xvfb).
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}"
build_tavelin
cd "$TAVELIN_BUILD"
xvfb-run -a -s "-screen 0 1280x900x24" ctest --output-on-failure -j "$(nproc)"
