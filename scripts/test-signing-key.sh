#!/usr/bin/env bash
# A throwaway code-signing certificate for the package checks, made afresh in FOLDER: a test
# CA (ca.pem), a code-signing certificate it issued with its key in signer.p12, and the
# password of signer.p12 (password). Nothing else trusts this CA.
# Usage: scripts/test-signing-key.sh FOLDER
set -euo pipefail
folder=$1
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
openssl rand -hex 16 >password
openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 7 \
  -subj "/CN=zorpcot test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:3072 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=zorpcot test signer" 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 7 \
  -extfile signer.ext -out signer.pem 2>/dev/null
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
  -passout file:password -out signer.p12
rm -f ca.key signer.key signer.csr signer.ext signer.pem ca.srl
