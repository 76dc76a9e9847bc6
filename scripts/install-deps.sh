#!/usr/bin/env bash
# Installs the Debian packages a target needs; skips what is installed. Without arguments: what
# building zorpcot and its demo need. Each GROUP adds the packages of one kind of work; any other
# argument is a package name.
# Usage: scripts/install-deps.sh [GROUP|package ...]
#   GROUP: preview, translations, tests, package, windows, windows-package, reproducibility
set -euo pipefail

# Building zorpcot, its desktop module and cot-sandbox, and the demo without a display.
packages=(
  build-essential cmake ninja-build pkg-config   # toolchain
  libssl-dev                                     # TLS client
  qt6-base-dev libgl-dev                         # the desktop module: notices, printing, preview
)

# The demo's print preview under a display, printing to a private test printer.
preview=(
  qt6-qpa-plugins                                # the window system's plug-ins
  qt6-translations-l10n                          # the toolkit's own texts in the user's language
  fonts-liberation                               # Liberation Mono stands in for "Courier New"
  cups cups-client cups-ipp-utils                # the private test printer (cupsd, lpadmin, ippeveprinter)
  dbus                                           # a private bus for ippeveprinter
  xdotool x11-apps netpbm                        # finding the preview; its screenshot
)

# The help's message catalogues (msgfmt) and the translated manual pages (po4a).
translations=(
  gettext po4a
)

tests=(
  "${preview[@]}"
  openssl                                        # test certificates
  googletest libgtest-dev libgmock-dev           # unit and end-to-end tests
  poppler-utils                                  # reading the receipt PDF in tests
  libjpeg-dev                                    # tools/form-picture: the receipt's form pictures
  e2fsprogs                                      # chattr: undeletable files in tests
  libxcb1-dev                                    # window tests: looking windows up on the display
  xvfb xauth x11-utils xclip                     # window tests on a virtual display; copied text
  locales                                        # the es_AR.UTF-8 locale the window tests run under
  nginx-light tinyproxy                          # real server software before the stand-in in e2e tests
  python3-jsonschema                             # checking the results file against its schema
  "${translations[@]}"
)

package=(
  debhelper dpkg-dev lintian                     # the Debian packages (make package) and their check
  "${translations[@]}"
)

# The native Windows build: MinGW-w64 cross compiler; Wine and Xvfb run its tests.
windows=(
  g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool
  gettext                                        # the help's catalogues beside zorpcot.exe
)

windows_package=(
  g++-mingw-w64-x86-64-posix                     # zorpcot.exe
  gettext                                        # the help's catalogues
  nsis zip                                       # the installer and the zip
  wixl msitools faketime                         # the MSI, made at a fixed clock
  osslsigncode                                   # Authenticode signatures
)

# Naming what differs between two builds that should be the same.
reproducibility=(
  diffoscope-minimal
)

wanted=()
for argument in "$@"; do
  case "$argument" in
    preview) wanted+=("${preview[@]}") ;;
    translations) wanted+=("${translations[@]}") ;;
    tests) wanted+=("${tests[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    windows-package) wanted+=("${windows_package[@]}") ;;
    reproducibility) wanted+=("${reproducibility[@]}") ;;
    *) wanted+=("$argument") ;;
  esac
done
packages+=("${wanted[@]}")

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
if [[ " $* " == *" tests "* ]] && ! locale -a 2>/dev/null | grep -qx 'es_AR.utf8'; then
  echo "es_AR.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
