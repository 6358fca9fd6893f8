#!/usr/bin/env bash
# Creates the development server's TLS material in .dev-tls/ (ignored by git):
#   ca.pem                 a private CA that debug builds trust in addition to the system CAs
#   server.pem/server.key  the development server's certificate for 127.0.0.1 and localhost
#   untrusted.pem/.key     a certificate from a CA nobody trusts, for the negative TLS tests
# Existing material is kept, so builds do not rebuild for a new CA each time.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=.dev-tls
[ -f "$DIR/server.pem" ] && [ -f "$DIR/untrusted.pem" ] && exit 0
mkdir -p "$DIR"
chmod 700 "$DIR"
cd "$DIR"

san="subjectAltName=IP:127.0.0.1,DNS:localhost"

make_ca() { # name subject
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
        -keyout "$1.key" -out "$1.pem" -subj "$2" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

make_leaf() { # name ca-name
    openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" \
        -subj "/CN=127.0.0.1" 2>/dev/null
    printf '%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$san" > "$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
        -days 3650 -sha256 -extfile "$1.ext" -out "$1.pem" 2>/dev/null
    rm -f "$1.csr" "$1.ext"
}

make_ca ca "/CN=Development CA for the local game server"
make_leaf server ca
make_ca stranger-ca "/CN=Unknown CA"
make_leaf untrusted stranger-ca
rm -f ./*.srl stranger-ca.key
chmod 600 ./*.key
