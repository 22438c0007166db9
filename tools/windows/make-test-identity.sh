#!/usr/bin/env bash
# Makes a throwaway Authenticode identity for the signing test, valid for two days: a CA
# (ca.pem), a code-signing certificate it issued, and both with the key in signing.p12,
# whose password is in the file password.
#   tools/windows/make-test-identity.sh FOLDER
set -euo pipefail

folder=$1
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
umask 077

openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Kelvora throwaway test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:3072 -nodes -keyout signing.key -out signing.csr \
    -subj "/CN=Kelvora throwaway code signing" 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=codeSigning" >signing.ext
openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile signing.ext -out signing.pem 2>/dev/null
openssl rand -hex 16 >password
openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem \
    -out signing.p12 -passout file:password
