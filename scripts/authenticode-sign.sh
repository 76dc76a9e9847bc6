#!/usr/bin/env bash
# Signs the Windows file FILE (a program or an MSI) in place with Authenticode, with the
# certificate and key of the PKCS#12 file SIGN_PKCS12, whose password is the first line of
# SIGN_PASSWORD_FILE. The signing time is SOURCE_DATE_EPOCH, so that the same key signs the
# same file into the same bytes. No time stamp: see the README for stamping a release.
# Usage: SIGN_PKCS12=... SIGN_PASSWORD_FILE=... SOURCE_DATE_EPOCH=... \
#          scripts/authenticode-sign.sh FILE
set -euo pipefail
file=$1
osslsigncode sign -pkcs12 "$SIGN_PKCS12" -readpass "$SIGN_PASSWORD_FILE" -h sha256 \
  -n zorpcot -time "$SOURCE_DATE_EPOCH" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
