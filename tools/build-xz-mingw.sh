#!/usr/bin/env bash
# Builds liblzma (the decoder alone, small) for the Windows program
# (i686-w64-mingw32, static) from Debian's xz-utils source package. The result lands in
# a cache outside the work tree, keyed by version and flags, and is reused when present.
#
# Prints nothing on reuse; the cache folder is written to stdout with --print-dir.
set -euo pipefail

CROSS=i686-w64-mingw32
# Decoders only (the packer compresses with the native library), the small variant of
# the code, no threads: what a setup program needs to read its own archive.
CONFIGURE_FLAGS="--disable-encoders --disable-match-finders --enable-small --disable-threads
  --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links
  --disable-scripts --disable-doc --disable-nls --disable-shared --enable-static"
CFLAGS_LIB="-O2 -pipe"
CACHE_ROOT="${SETUP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup}"

version=$(dpkg-query -W -f='${Version}' liblzma-dev 2>/dev/null || true)
[ -n "$version" ] || version=$(apt-cache policy liblzma-dev 2>/dev/null | sed -n 's/ *Candidate: //p')
[ -n "$version" ] || { echo "cannot tell the xz-utils version" >&2; exit 1; }
key=$(printf '%s|%s|%s|%s' "$version" "$CROSS" "$CONFIGURE_FLAGS" "$CFLAGS_LIB" | sha1sum | cut -c1-12)
dest="$CACHE_ROOT/xz-${version//[^A-Za-z0-9.+-]/_}-$key"

if [ "${1:-}" = "--print-dir" ]; then echo "$dest"; exit 0; fi
if [ -f "$dest/lib/liblzma.a" ] && [ -f "$dest/include/lzma.h" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building liblzma $version for $CROSS into $dest"
(cd "$work" && apt-get source -q "xz-utils=$version" >/dev/null 2>&1 || apt-get source -q xz-utils >/dev/null)
src=$(find "$work" -maxdepth 1 -type d -name 'xz-utils-*' | head -n 1)
[ -n "$src" ] || { echo "apt-get source xz-utils gave no source folder" >&2; exit 1; }

staging="$dest.tmp.$$"
rm -rf "$staging"
# shellcheck disable=SC2086
(cd "$src" && ./configure --host="$CROSS" --prefix="$staging" $CONFIGURE_FLAGS \
   CFLAGS="$CFLAGS_LIB" >"$work/build.log" 2>&1 \
   && make -C src/liblzma -j"$(nproc)" >>"$work/build.log" 2>&1 \
   && make -C src/liblzma install >>"$work/build.log" 2>&1) \
  || { tail -n 40 "$work/build.log" >&2; rm -rf "$staging"; exit 1; }
rm -rf "$staging/lib/pkgconfig" "$staging/lib/liblzma.la" "$staging/share"
rm -rf "$dest"
mv "$staging" "$dest"
echo "liblzma ready in $dest"
