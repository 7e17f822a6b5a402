#!/usr/bin/env bash
# Signs Setup.exe (Authenticode, SHA-256) with osslsigncode, from a PKCS#12 file or a
# private key and certificate (chain) in PEM or DER, with an optional RFC 3161
# time-stamp server. The signed copy replaces IN unless OUT is given.
#   tools/sign.sh --pkcs12 FILE [--password-file FILE] [options] IN [OUT]
#   tools/sign.sh --key KEY --cert CERT [--password-file FILE] [options] IN [OUT]
# options:
#   --timestamp URL     time-stamp server (the signature stays valid after the
#                       certificate expires); none by default
#   --description TEXT  name shown in the system's prompt (default: the file name)
#   --url URL           the publisher's web page, shown with the signature
# The password of the PKCS#12 file or the key is read from the file named by
# --password-file, never from the command line.
set -euo pipefail

usage() { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

pkcs12="" key="" cert="" password_file="" timestamp="" description="" url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pkcs12) pkcs12="${2:?}"; shift 2 ;;
    --key) key="${2:?}"; shift 2 ;;
    --cert) cert="${2:?}"; shift 2 ;;
    --password-file) password_file="${2:?}"; shift 2 ;;
    --timestamp) timestamp="${2:?}"; shift 2 ;;
    --description) description="${2:?}"; shift 2 ;;
    --url) url="${2:?}"; shift 2 ;;
    -h | --help) usage ;;
    --) shift; break ;;
    -*) echo "sign.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] && [ $# -le 2 ] || usage
in="$1"
out="${2:-$1}"

command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is not installed" >&2; exit 1; }
[ -f "$in" ] || { echo "sign.sh: $in does not exist" >&2; exit 1; }
if [ -n "$pkcs12" ]; then
  [ -z "$key$cert" ] || { echo "sign.sh: give --pkcs12 or --key and --cert, not both" >&2; exit 2; }
  [ -f "$pkcs12" ] || { echo "sign.sh: $pkcs12 does not exist" >&2; exit 1; }
  credentials=(-pkcs12 "$pkcs12")
elif [ -n "$key" ] && [ -n "$cert" ]; then
  [ -f "$key" ] && [ -f "$cert" ] || { echo "sign.sh: $key or $cert does not exist" >&2; exit 1; }
  credentials=(-key "$key" -certs "$cert")
else
  echo "sign.sh: give --pkcs12 FILE, or --key KEY and --cert CERT" >&2
  exit 2
fi
if [ -n "$password_file" ]; then
  [ -f "$password_file" ] || { echo "sign.sh: $password_file does not exist" >&2; exit 1; }
  credentials+=(-readpass "$password_file")
fi

options=(-h sha256 -n "${description:-$(basename "$in")}")
[ -n "$url" ] && options+=(-i "$url")
[ -n "$timestamp" ] && options+=(-ts "$timestamp")

# osslsigncode writes a new file; the result replaces OUT only when signing succeeded.
tmp=$(mktemp "$(dirname "$out")/.signing.XXXXXX")
trap 'rm -f "$tmp"' EXIT
rm -f "$tmp"
osslsigncode sign "${credentials[@]}" "${options[@]}" -in "$in" -out "$tmp" >/dev/null
mv -f "$tmp" "$out"
echo "signed $out"
