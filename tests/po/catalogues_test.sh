#!/usr/bin/env bash
# The translations are whole and current: the templates hold every text of the sources as
# scripts/update-catalogues.sh extracts them now, and each translation (po/*.po for the help,
# po/man/*.po for the manual page) has every text of its template translated, none fuzzy, none
# missing, and compiles without a warning.
# Usage: tests/po/catalogues_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$source_dir"
failed=0
check() {  # what is checked, then the command that must succeed without output on stderr
  local what=$1
  shift
  if ! "$@" 2>"$work/errors" || [ -s "$work/errors" ]; then
    echo "FAILED: $what"
    cat "$work/errors"
    failed=1
  fi
}
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=translatable \
  --add-location=file --sort-by-file --package-name=zorpcot \
  --msgid-bugs-address=zorpcot@example.org -o "$work/zorpcot.pot" \
  $(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
po4a-updatepo --format man --master docs/zorpcot.1.in --master-charset UTF-8 --porefs file \
  --po "$work/zorpcot.1.pot" >/dev/null 2>&1
# msgcmp A B: every text of B is in A (translated unless --use-untranslated, never fuzzy).
check "po/zorpcot.pot holds the sources' texts" msgcmp --use-untranslated po/zorpcot.pot "$work/zorpcot.pot"
check "po/zorpcot.pot holds only the sources' texts" msgcmp --use-untranslated "$work/zorpcot.pot" po/zorpcot.pot
check "po/man/zorpcot.1.pot holds the manual page's texts" \
  msgcmp --use-untranslated po/man/zorpcot.1.pot "$work/zorpcot.1.pot"
for po in po/*.po; do
  check "$po translates every text of the help" msgcmp "$po" "$work/zorpcot.pot"
  check "$po compiles" msgfmt --check -o /dev/null "$po"
done
for po in po/man/*.po; do
  check "$po translates every text of the manual page" msgcmp "$po" "$work/zorpcot.1.pot"
  check "$po compiles" msgfmt --check -o /dev/null "$po"
done
exit $failed
