#!/usr/bin/env bash
# Writes self-signed certificates with chosen common and alternative names to
# the folder $1, for the host name tests (which read names, not trust).
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
make() { # name common-name [subjectAltName]
    local args=(-x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -keyout "$1.key" -out "$1.pem"
                -subj "/CN=$2")
    if [ $# -ge 3 ]; then
        args+=(-addext "subjectAltName=$3")
    fi
    openssl req "${args[@]}" 2>/dev/null
    rm -f "$1.key"
}
make san_dns_other_cn_match 127.0.0.1 "DNS:game.example"
make san_dns game.example "DNS:game.example,DNS:Other.Example"
make san_ip 127.0.0.1 "IP:127.0.0.1,IP:::1"
make san_dns_only_for_ip 127.0.0.1 "DNS:localhost"
make san_wildcard 127.0.0.1 "DNS:*.game.example"
make san_bad_wildcards 127.0.0.1 "DNS:*.example,DNS:a*.game.example,DNS:*.*.game.example"
make cn_only 127.0.0.1
touch done.stamp
