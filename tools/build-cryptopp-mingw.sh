#!/usr/bin/env bash
# Builds Crypto++ for the Windows program (i686-w64-mingw32, static) from Debian's
# source package, the way its own cross makefile does by default: x86 assembly on,
# SSE2 chosen at run time. The result lands in a cache outside the work tree, keyed
# by version and flags, and is reused when present.
#
# Prints nothing on reuse; the cache folder is written to stdout with --print-dir.
set -euo pipefail

CROSS=i686-w64-mingw32
DEFINES="-DNDEBUG"
CXXFLAGS_LIB="-O2 -pipe"
CACHE_ROOT="${SETUP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup}"

version=$(dpkg-query -W -f='${Version}' libcrypto++-dev 2>/dev/null || true)
[ -n "$version" ] || version=$(apt-cache policy libcrypto++-dev 2>/dev/null | sed -n 's/ *Candidate: //p')
[ -n "$version" ] || { echo "cannot tell the Crypto++ version" >&2; exit 1; }
key=$(printf '%s|%s|%s|%s' "$version" "$CROSS" "$DEFINES" "$CXXFLAGS_LIB" | sha1sum | cut -c1-12)
dest="$CACHE_ROOT/cryptopp-${version//[^A-Za-z0-9.+-]/_}-$key"

if [ "${1:-}" = "--print-dir" ]; then echo "$dest"; exit 0; fi
if [ -f "$dest/lib/libcryptopp.a" ] && [ -f "$dest/defines.txt" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building Crypto++ $version for $CROSS into $dest"
(cd "$work" && apt-get source -q "libcrypto++=$version" >/dev/null 2>&1 || apt-get source -q libcrypto++ >/dev/null)
src=$(find "$work" -maxdepth 1 -type d -name 'libcrypto++-*' | head -n 1)
[ -n "$src" ] || { echo "apt-get source libcrypto++ gave no source folder" >&2; exit 1; }

make -C "$src" -f GNUmakefile-cross -j"$(nproc)" static \
  CXX="$CROSS-g++" AR="$CROSS-ar" RANLIB="$CROSS-ranlib" \
  CPPFLAGS="$DEFINES" CXXFLAGS="$CXXFLAGS_LIB" >"$work/build.log" 2>&1 \
  || { tail -n 40 "$work/build.log" >&2; exit 1; }

staging="$dest.tmp.$$"
rm -rf "$staging"
mkdir -p "$staging/lib" "$staging/include/cryptopp"
cp "$src/libcryptopp.a" "$staging/lib/"
cp "$src"/*.h "$staging/include/cryptopp/"
printf '%s\n' $DEFINES >"$staging/defines.txt"
rm -rf "$dest"
mv "$staging" "$dest"
echo "Crypto++ ready in $dest"
