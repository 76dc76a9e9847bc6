#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; skips what is installed.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # toolchain
  libssl-dev openssl                             # TLS client; test certificates
  libinih-dev                                    # installation settings file
  googletest libgtest-dev libgmock-dev           # unit and end-to-end tests
  poppler-utils                                  # reading the receipt PDF in tests and the demo
  libjpeg-dev                                    # tools/form-picture: the demo's background picture
  e2fsprogs                                      # chattr: undeletable files in tests
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
