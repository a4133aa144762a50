#!/usr/bin/env bash
# Installs what is missing, builds Tavelin and starts it.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}"
build_tavelin
exec "$TAVELIN_BUILD/bin/tavelin"
