#!/usr/bin/env bash
# The translations' templates made again from the sources and every translation brought up to
# date with them: po/zorpcot.pot (the help's texts, marked translatable() in src/) with
# po/<language>.po, and po/man/zorpcot.1.pot (the manual page, docs/zorpcot.1.in) with
# po/man/<language>.po. A text that is new or changed is then untranslated or fuzzy in the .po
# files: translate it there; the catalogue check (make test) fails until every one is.
# Usage: scripts/update-catalogues.sh
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/install-deps.sh" translations
# Sorted by file, without line numbers, so that the templates change only with the texts.
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=translatable \
  --add-location=file --sort-by-file --package-name=zorpcot --msgid-bugs-address=zorpcot@example.org \
  -o po/zorpcot.pot $(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --add-location=file "$po" po/zorpcot.pot
done
for po in po/man/zorpcot.1.pot po/man/*.po; do
  po4a-updatepo --format man --master docs/zorpcot.1.in --master-charset UTF-8 --porefs file \
    --msgmerge-opt --backup=none --po "$po"
done
