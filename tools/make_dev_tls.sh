#!/usr/bin/env bash
# Creates the development server's TLS material in .dev-tls/ (ignored by git):
#   ca.pem                 a private CA that source builds trust besides the system CAs;
#                          it may only vouch for 127.0.0.1, ::1 and localhost (name
#                          constraints), and its key is deleted once the certificates
#                          below are issued, so it can never sign anything else
#   server.pem/server.key  the development server's certificate for 127.0.0.1, ::1, localhost
#   dns-only.pem/.key      common name 127.0.0.1 but only DNS:localhost as alternative
#                          name: refused for the host 127.0.0.1 (host name tests)
#   outside.pem/.key       also names game.example, outside what the CA may vouch for
#   untrusted.pem/.key     a certificate from a CA nobody trusts, for the negative TLS tests
#   expired.pem/.key       issued by ca.pem for 127.0.0.1 but already out of date
#   self-signed.pem/.key   names 127.0.0.1 and vouches for itself
# Existing material is kept while it is complete, so builds do not rebuild for a
# new CA each time; when a certificate is missing, everything is made anew.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=.dev-tls
complete=yes
for name in ca server dns-only outside untrusted expired self-signed; do
    [ -f "$DIR/$name.pem" ] || complete=no
done
[ -f "$DIR/ca.key" ] && complete=no
[ "$complete" = yes ] && exit 0
rm -rf "$DIR"
mkdir -p "$DIR"
chmod 700 "$DIR"
cd "$DIR"

make_ca() { # name subject [extra -addext arguments]
    local name=$1 subject=$2
    shift 2
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
        -keyout "$name.key" -out "$name.pem" -subj "$subject" \
        -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" "$@" 2>/dev/null
}

make_leaf() { # name ca-name subjectAltName [days]
    openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" \
        -subj "/CN=127.0.0.1" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" \
        > "$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
        -days "${4:-3650}" -sha256 -extfile "$1.ext" -out "$1.pem" 2>/dev/null
    rm -f "$1.csr" "$1.ext"
}

make_ca ca "/CN=Development CA for the local game server" \
    -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,permitted;DNS:localhost"
make_leaf server ca "IP:127.0.0.1,IP:::1,DNS:localhost"
make_leaf dns-only ca "DNS:localhost"
make_leaf outside ca "IP:127.0.0.1,DNS:game.example"
# A negative validity puts the end date before today: expired from the start.
make_leaf expired ca "IP:127.0.0.1,DNS:localhost" -1
make_ca stranger-ca "/CN=Unknown CA"
make_leaf untrusted stranger-ca "IP:127.0.0.1,DNS:localhost"
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
    -keyout self-signed.key -out self-signed.pem -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" 2>/dev/null
# Nothing may be signed by these CAs from now on.
rm -f ./*.srl ca.key stranger-ca.key
chmod 600 ./*.key
