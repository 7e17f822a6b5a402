#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Each step is skipped when what it installs is already there.
set -euo pipefail

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "run as root (or through sudo)" >&2; exit 1; fi; }

packages=(
  cmake make g++ clang llvm git pkg-config
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  libcrypto++-dev liblzma-dev googletest libgtest-dev libgmock-dev libcli11-dev
  wine wine32 xvfb xauth x11-utils imagemagick
  dpkg-dev openssl osslsigncode
  python3-jsonschema python3-yaml
  nsis gcab zstd  # the bundle's benchmarks (tools/bench-bundle.sh)
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root
  dpkg --add-architecture i386
  missing=(update)
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source entries for apt-get source, derived from the machine's own binary entries.
add_source_entries() {
  local f out
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *-src.sources) continue ;; esac
    out="${f%.sources}-src.sources"
    [ -e "$out" ] && continue
    grep -q '^Types:.*deb-src' "$f" && continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$out"
    echo "added $out"
    missing+=(update)
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list \
     && ! grep -q '^deb-src ' /etc/apt/sources.list && [ ! -e /etc/apt/sources.list.d/derived-src.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/derived-src.list
    missing+=(update)
  fi
}
if ! ls /etc/apt/sources.list.d/*-src.sources /etc/apt/sources.list.d/derived-src.list >/dev/null 2>&1 \
   && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
  need_root
  add_source_entries
fi

if [ ${#missing[@]} -gt 0 ]; then
  need_root
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  pkgs=()
  for p in "${missing[@]}"; do [ "$p" = update ] || pkgs+=("$p"); done
  if [ ${#pkgs[@]} -gt 0 ]; then
    apt-get install -y -q --no-install-recommends "${pkgs[@]}"
  fi
fi

# Crypto++ for the Windows program, built from Debian's source package.
"$(dirname "$0")/build-cryptopp-mingw.sh"
# liblzma for the bundle's archive in the Windows program, from Debian's source package.
"$(dirname "$0")/build-xz-mingw.sh"
