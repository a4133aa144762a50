#!/usr/bin/env bash
# Writes the catalog template: every text of the programs marked for translation.
#   po/extract.sh [OUTPUT]   (po/tavelin.pot by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
git ls-files -- 'cli/*.cpp' 'cli/*.h' 'conversion/*.cpp' 'conversion/*.h' 'os/*.cpp' 'os/*.h' \
    'i18n/*.cpp' 'i18n/*.h' 'text/*.cpp' 'text/*.h' 'copy/*.cpp' 'copy/*.h' 'settings/*.cpp' \
    'settings/*.h' 'formats/*.cpp' 'ui/*.cpp' 'ui/*.h' 'res/*.h' |
    xgettext --files-from=- --output="${1:-po/tavelin.pot}" --from-code=UTF-8 --language=C++ \
        --keyword=Tr --keyword=TrPlural:1,2 --keyword=N_ --keyword=_ --keyword=wxTRANSLATE \
        --keyword=wxPLURAL:1,2 --keyword=LogText:2 --keyword=Said \
        --flag=Said:1:c-format --flag=LogText:2:c-format \
        --package-name=Tavelin --msgid-bugs-address=tavelin@tavelin.org --sort-by-file \
        --add-comments=TRANSLATORS:
