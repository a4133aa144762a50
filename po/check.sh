#!/usr/bin/env bash
# Fails when a text marked for translation has no Korean in po/ko.po, or one still marked
# fuzzy: run after changing a text (po/extract.sh, then msgmerge po/ko.po into it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
template="$(mktemp --suffix=.pot)"
trap 'rm -f "$template"' EXIT
"$here/extract.sh" "$template"
msgcmp --use-untranslated "$here/ko.po" "$template"
untranslated="$(msgattrib --untranslated --no-obsolete "$here/ko.po")"
fuzzy="$(msgattrib --only-fuzzy --no-obsolete "$here/ko.po")"
if [ -n "$untranslated$fuzzy" ]; then
    echo "po/ko.po: texts without a translation, or fuzzy:" >&2
    printf '%s\n%s\n' "$untranslated" "$fuzzy" >&2
    exit 1
fi
echo "po/ko.po translates every text"
