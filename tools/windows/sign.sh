#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (osslsigncode, SHA-256), with the identity
# that the environment names:
#   KELVORA_SIGN_PKCS12 and KELVORA_SIGN_PASSWORD_FILE   a PKCS#12 file and a file holding its
#                                                        password
#   KELVORA_SIGN_PKCS11_MODULE, KELVORA_SIGN_PKCS11_KEY  a key on a token: the PKCS#11 module,
#   and KELVORA_SIGN_CERT                                the key's PKCS#11 URI, its certificate
#                                                        chain (PEM); KELVORA_SIGN_PASSWORD_FILE
#                                                        may hold the token's PIN
#   KELVORA_SIGN_TIMESTAMP_URL (optional)                an RFC 3161 time-stamp server
# The password is handed over as a file name, never on a command line.
#   tools/windows/sign.sh FILE...
set -euo pipefail

product="Kelvora Firmware Upgrade Tool"
product_url="https://kelvora.example/"

if [ -n "${KELVORA_SIGN_PKCS12:-}" ]; then
    identity=(-pkcs12 "$KELVORA_SIGN_PKCS12" -readpass "${KELVORA_SIGN_PASSWORD_FILE:?KELVORA_SIGN_PKCS12 needs KELVORA_SIGN_PASSWORD_FILE}")
elif [ -n "${KELVORA_SIGN_PKCS11_MODULE:-}" ]; then
    identity=(-pkcs11module "$KELVORA_SIGN_PKCS11_MODULE"
              -key "${KELVORA_SIGN_PKCS11_KEY:?KELVORA_SIGN_PKCS11_MODULE needs KELVORA_SIGN_PKCS11_KEY}"
              -certs "${KELVORA_SIGN_CERT:?KELVORA_SIGN_PKCS11_MODULE needs KELVORA_SIGN_CERT}")
    if [ -n "${KELVORA_SIGN_PASSWORD_FILE:-}" ]; then
        identity+=(-readpass "$KELVORA_SIGN_PASSWORD_FILE")
    fi
else
    echo "sign.sh: no signing identity in the environment" >&2
    exit 1
fi
timestamp=()
if [ -n "${KELVORA_SIGN_TIMESTAMP_URL:-}" ]; then
    timestamp=(-ts "$KELVORA_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    if ! osslsigncode sign "${identity[@]}" -h sha256 -n "$product" -i "$product_url" \
        "${timestamp[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        echo "Signing $file failed" >&2
        exit 1
    fi
    rm -f "$signed.log"
    mv "$signed" "$file"
done
