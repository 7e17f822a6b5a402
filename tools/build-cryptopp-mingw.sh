#!/usr/bin/env bash
# Builds Crypto++ for the Windows program (i686-w64-mingw32, static) from Debian's
# source package, the way its own cross makefile does by default: x86 assembly on,
# SSE2 chosen at run time. The result lands in a cache outside the work tree, keyed
# by version, flags and the edits below, and is reused when present.
#
# Built for size: -Os, and every function and object in a section of its own so that
# the program's link keeps only what it reaches. The big-number arithmetic of the RSA
# step (integer.cpp) and SHA-256 (sha.cpp, every file of a signed package) stay at -O2:
# they are the time of each block's decryption and of each file's check.
# The library's sources include <iostream> for stream operators and file classes only;
# with GCC 12 each such object carries a static std::ios_base::Init, which pulls the
# whole of the C++ runtime's standard streams and locales into Setup.exe (about a
# third of it) and sets them up at every start. They get <istream> and <ostream>
# instead (the library never writes to the standard streams), and the build checks
# that no object of the library is left with that initialiser.
#
# The library's headers declare about a hundred template instances `extern` for its
# FIPS DLL, and dll.cpp instantiates them all in one object: a program that uses one of
# them (Integer's AbstractRing) links that object, and with it every instance, the
# elliptic curves, DSA, AES modes and the rest (about 0.4 MB of Setup.exe). Here the
# headers declare nothing extern: each object instantiates the templates it uses, as
# any header-only template, and dll.o is left for no one to need. The two headers
# whose template bodies sit in a source file (algebra.h, strciphr.h) include it, as
# they do for dll.cpp, so that those bodies can be instantiated where they are used.
#
# Prints nothing on reuse; the cache folder is written to stdout with --print-dir.
set -euo pipefail

CROSS=i686-w64-mingw32
DEFINES="-DNDEBUG"
CXXFLAGS_LIB="-Os -pipe -ffunction-sections -fdata-sections"
CXXFLAGS_HOT="-O2 -pipe -ffunction-sections -fdata-sections"
HOT_OBJECTS="integer.o sha.o"
IOSTREAM_FREE="asn.cpp eccrypto.cpp files.cpp files.h fipstest.cpp gf2n.cpp integer.cpp polynomi.cpp"
# Stream functions of objects the program needs, which it never calls; linked, their
# code would bring the runtime's streams and locales along all the same (every function
# of a linked object stays, through its unwind information). Their bodies throw
# NotImplemented instead.
STREAM_FREE_FUNCTIONS=(
  "asn.cpp|std::ostream& OID::Print(std::ostream& out) const"
  "integer.cpp|std::istream& operator>>(std::istream& in, Integer &a)"
  "integer.cpp|std::ostream& operator<<(std::ostream& out, const Integer &a)"
  "gf2n.cpp|std::ostream& operator<<(std::ostream& out, const PolynomialMod2 &a)"
  "donna_32.cpp|UpdateFromStream(HashTransformation& hash, std::istream& stream)"
  "donna_32.cpp|ed25519_sign_CXX(std::istream& stream, const byte sk[32], const byte pk[32], byte RS[64])"
)
CACHE_ROOT="${SETUP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup}"

version=$(dpkg-query -W -f='${Version}' libcrypto++-dev 2>/dev/null || true)
[ -n "$version" ] || version=$(apt-cache policy libcrypto++-dev 2>/dev/null | sed -n 's/ *Candidate: //p')
[ -n "$version" ] || { echo "cannot tell the Crypto++ version" >&2; exit 1; }
# The key: the version and this script's text, which holds every flag and edit.
key=$( { printf '%s|' "$version"; cat "${BASH_SOURCE[0]}"; } | sha1sum | cut -c1-12)
dest="$CACHE_ROOT/cryptopp-${version//[^A-Za-z0-9.+-]/_}-$key"

if [ "${1:-}" = "--print-dir" ]; then echo "$dest"; exit 0; fi
if [ -f "$dest/lib/libcryptopp.a" ] && [ -f "$dest/defines.txt" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building Crypto++ $version for $CROSS into $dest"
(cd "$work" && apt-get source -q "libcrypto++=$version" >/dev/null 2>&1 || apt-get source -q libcrypto++ >/dev/null)
src=$(find "$work" -maxdepth 1 -type d -name 'libcrypto++-*' | head -n 1)
[ -n "$src" ] || { echo "apt-get source libcrypto++ gave no source folder" >&2; exit 1; }

for file in $IOSTREAM_FREE; do
  grep -q $'^#include <iostream>\r\\?$' "$src/$file" || { echo "$file: no <iostream> to replace" >&2; exit 1; }
  sed -i 's/^#include <iostream>\(\r\?\)$/#include <istream>\1\n#include <ostream>\1/' "$src/$file"
done

for entry in "${STREAM_FREE_FUNCTIONS[@]}"; do
  SIGNATURE="${entry#*|}" perl -0777 -i -pe '
    my $sig = $ENV{SIGNATURE};
    my $at = index($_, $sig);
    die "signature not found: $sig\n" if $at < 0;
    my $open = index($_, "{", $at + length($sig));
    my ($depth, $i) = (0, $open);
    for (; $i < length($_); ++$i) {
      my $c = substr($_, $i, 1);
      ++$depth if $c eq "{";
      last if $c eq "}" && --$depth == 0;
    }
    substr($_, $open, $i - $open + 1) = "{ throw NotImplemented(\"built without standard streams\"); }";
  ' "$src/${entry%%|*}" || { echo "cannot take the streams out of ${entry%%|*}" >&2; exit 1; }
done

# edit FILE PERL-SUBSTITUTION: one edit of the source, which must match.
edit() {
  EDIT="$2" perl -0777 -i -pe 'BEGIN { $n = 0 } $n += eval $ENV{EDIT}; die $@ if $@;
    END { exit($n ? 0 : 1) }' "$src/$1" || { echo "$1: the edit does not apply: $2" >&2; exit 1; }
}
# Template instances that dll.cpp does not define (CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES)
# become a type alias with a name of its own: a declaration that instantiates nothing.
edit config_dll.h 's/(define CRYPTOPP_DLL_TEMPLATE_CLASS) CRYPTOPP_EXTERN_DLL_TEMPLATE_CLASS/$1 CRYPTOPP_IMPLICIT_TEMPLATE_CLASS/'
edit config_dll.h 's/(define CRYPTOPP_STATIC_TEMPLATE_CLASS) CRYPTOPP_EXTERN_STATIC_TEMPLATE_CLASS/$1 CRYPTOPP_IMPLICIT_TEMPLATE_CLASS/'
edit config_dll.h 's/(\r?\n)(#endif\s+\/\/ CRYPTOPP_DOXYGEN_PROCESSING)/$1#define CRYPTOPP_IMPLICIT_NAME2(n) CryptoPP_ImplicitInstance##n$1#define CRYPTOPP_IMPLICIT_NAME(n) CRYPTOPP_IMPLICIT_NAME2(n)$1#define CRYPTOPP_IMPLICIT_TEMPLATE_CLASS using CRYPTOPP_IMPLICIT_NAME(__COUNTER__) =$1$1$2/'
# The template bodies where their header is.
edit algebra.h 's/#ifdef CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES(\r?\n#include "algebra.cpp"\r?\n)#endif/$1/'
edit strciphr.h 's/#ifdef CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES(\r?\n# include "strciphr.cpp"\r?\n)#endif/$1/'
# strciphr.cpp, now included by its header, is read once per object, and leaves out the
# name it defines to give an otherwise empty object a symbol.
edit strciphr.cpp 's/(#include "pch.h"(\r?\n))/$1#ifndef CRYPTOPP_STRCIPHR_CPP$2#define CRYPTOPP_STRCIPHR_CPP$2/'
edit strciphr.cpp 's/(\r?\n)\s*$/$1#endif$1/'
edit strciphr.cpp 's/#ifndef CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES\r?\nextern const char STRCIPHER_FNAME\[\] = __FILE__;\r?\n#endif\r?\n//'

build() {  # build <CXXFLAGS> <make targets...>
  local flags=$1
  shift
  make -C "$src" -f GNUmakefile-cross -j"$(nproc)" "$@" \
    CXX="$CROSS-g++" AR="$CROSS-ar" RANLIB="$CROSS-ranlib" \
    CPPFLAGS="$DEFINES" CXXFLAGS="$flags" >>"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; exit 1; }
}
build "$CXXFLAGS_HOT" $HOT_OBJECTS
build "$CXXFLAGS_LIB" static
if "$CROSS-nm" -A "$src/libcryptopp.a" 2>/dev/null | grep -q ' U __ZNSt8ios_base4InitC1Ev$'; then
  echo "an object of libcryptopp.a still sets up the standard streams:" >&2
  "$CROSS-nm" -A "$src/libcryptopp.a" | grep ' U __ZNSt8ios_base4InitC1Ev$' >&2
  exit 1
fi

staging="$dest.tmp.$$"
rm -rf "$staging"
mkdir -p "$staging/lib" "$staging/include/cryptopp"
cp "$src/libcryptopp.a" "$staging/lib/"
cp "$src"/*.h "$src/algebra.cpp" "$src/strciphr.cpp" "$staging/include/cryptopp/"
printf '%s\n' $DEFINES >"$staging/defines.txt"
rm -rf "$dest"
mv "$staging" "$dest"
echo "Crypto++ ready in $dest"
