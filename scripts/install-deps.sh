#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; skips what is installed.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # toolchain
  libssl-dev openssl                             # TLS client; test certificates
  googletest libgtest-dev libgmock-dev           # unit and end-to-end tests
  poppler-utils                                  # reading the receipt PDF in tests and the demo
  libjpeg-dev                                    # tools/form-picture: the demo's background picture
  e2fsprogs                                      # chattr: undeletable files in tests
  qt6-base-dev qt6-qpa-plugins libgl-dev         # the desktop module: notices, printing, preview
  qt6-translations-l10n                          # the toolkit's own texts in the user's language
  libxcb1-dev                                    # window tests: looking windows up on the display
  fonts-liberation                               # Liberation Mono stands in for "Courier New"
  cups cups-client cups-ipp-utils                # the private test printer (cupsd, lpadmin, ippeveprinter)
  dbus                                           # a private bus for ippeveprinter
  xvfb xauth xdotool x11-utils                   # window tests on a virtual display
  x11-apps netpbm xclip                          # screenshots of the preview; a message box's copied text
  locales                                        # the es_AR.UTF-8 locale the window tests run under
  nginx-light tinyproxy                          # real server software before the stand-in in e2e tests
  python3-jsonschema                             # checking the results file against its schema
  debhelper dpkg-dev lintian                     # the Debian packages (make package) and their check
  nsis zip                                       # the Windows installer and zip (make windows-package)
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The window tests run under es_AR.UTF-8, whose decimal comma Qt would otherwise leak into numbers.
if ! locale -a 2>/dev/null | grep -qx 'es_AR.utf8'; then
  echo "es_AR.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
