#!/usr/bin/env bash
# Signs a copy of the example package's Setup.exe with a throw-away code-signing
# certificate (made here with openssl), checks the signature with osslsigncode, and
# installs the example end to end with the signed copy under Wine. No network: no
# time-stamp server. Then the same for the example bundle, signed as a whole.
#   tools/check-signed-install.sh WINDOWS_BUILD_DIR
# Runs in the Wine session of tools/run-tests.sh (SETUP_WINEPREFIX), or starts one.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
build="${1:?usage: check-signed-install.sh WINDOWS_BUILD_DIR}"
package="$build/example-package"
install_test="$build/tests/e2e/e2e_install_test.exe"
[ -f "$package/Setup.exe" ] && [ -f "$install_test" ] || {
  echo "build the example package and e2e_install_test in $build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/setup-signing.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A self-signed certificate for code signing, and the same key and certificate as a
# password-protected PKCS#12 file.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Throw-away Setup Test Signer" -addext "extendedKeyUsage=codeSigning" \
  -addext "keyUsage=critical,digitalSignature" 2>/dev/null
head -c 24 /dev/urandom | base64 >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
  -passout "file:$work/password"

"$root/tools/sign.sh" --key "$work/key.pem" --cert "$work/cert.pem" "$package/Setup.exe" "$work/from-pem.exe"
"$root/tools/sign.sh" --pkcs12 "$work/signer.p12" --password-file "$work/password" \
  --description "Example Viewer Setup" "$package/Setup.exe" "$work/Setup.exe"
for signed in "$work/from-pem.exe" "$work/Setup.exe"; do
  osslsigncode verify -in "$signed" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; echo "the signature of $signed does not verify" >&2; exit 1; }
  grep -q "Message digest algorithm *: SHA256" "$work/verify.log" ||
    { cat "$work/verify.log" >&2; echo "$signed is not signed with SHA-256" >&2; exit 1; }
done
# The check sees a change: one byte of the program altered after signing fails it.
cp "$work/Setup.exe" "$work/altered.exe"
printf 'X' | dd of="$work/altered.exe" bs=1 seek=1024 conv=notrunc status=none
if osslsigncode verify -in "$work/altered.exe" -CAfile "$work/cert.pem" >/dev/null 2>&1; then
  echo "an altered signed Setup.exe still verifies" >&2; exit 1
fi
# The signature is all that signing adds: without it the file is the built one again,
# so a signed Setup.exe can be compared with a rebuild of its source.
osslsigncode remove-signature -in "$work/Setup.exe" -out "$work/unsigned.exe" >/dev/null
cmp -s "$work/unsigned.exe" "$package/Setup.exe" ||
  { echo "the signed Setup.exe without its signature differs from the built one" >&2; exit 1; }
echo "signature verified: SHA-256, from PKCS#12 and from key and certificate"

# The example package with the signed program, installed as a user installs it.
cp -r "$package" "$work/signed-package"
cp "$work/Setup.exe" "$work/signed-package/Setup.exe"
if [ -z "${SETUP_WINEPREFIX:-}" ]; then
  # shellcheck source=tools/wine-session.sh
  source "$root/tools/wine-session.sh"
  wine_session_start "$build/../wineprefix-signing"
fi
SETUP_E2E_PACKAGE_DIR="$(windows_path "$work/signed-package")" \
  "$root/tools/wine-run.sh" "$install_test" \
  --gtest_filter=InstallTest.InstallsTheExampleApplicationAndStartsIt | tr -d '\r'

# The bundle, signed as a whole: the signature covers the archive (a changed byte of the
# payload fails it), and the signed bundle reads its archive and installs.
bundle="$build/example-bundle.exe"
bundle_test="$build/tests/e2e/e2e_bundle_test.exe"
if [ -f "$bundle" ] && [ -f "$bundle_test" ]; then
  "$root/tools/sign.sh" --key "$work/key.pem" --cert "$work/cert.pem" "$bundle" "$work/bundle.exe"
  osslsigncode verify -in "$work/bundle.exe" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; echo "the signed bundle does not verify" >&2; exit 1; }
  eifpack="$(dirname "$build")/native/tools/packer/eifpack"
  if [ -x "$eifpack" ]; then
    "$eifpack" bundle --list "$work/bundle.exe" | grep -q ', signed$' ||
      { echo "eifpack does not read the signed bundle" >&2; exit 1; }
  fi
  payload_byte=$(( $(stat -c %s "$bundle") - 4096 ))
  old=$(dd if="$work/bundle.exe" bs=1 skip="$payload_byte" count=1 status=none | od -An -tu1 | tr -d ' ')
  cp "$work/bundle.exe" "$work/bundle-altered.exe"
  # shellcheck disable=SC2059
  printf "$(printf '\\%03o' $(( (old + 1) % 256 )))" |
    dd of="$work/bundle-altered.exe" bs=1 seek="$payload_byte" conv=notrunc status=none
  if osslsigncode verify -in "$work/bundle-altered.exe" -CAfile "$work/cert.pem" >/dev/null 2>&1; then
    echo "a signed bundle with a changed payload byte still verifies" >&2; exit 1
  fi
  echo "signed bundle verified; a changed payload byte fails the signature"
  SETUP_E2E_BUNDLE="Z:$(printf '%s' "$work/bundle.exe" | tr / '\\')" \
    "$root/tools/wine-run.sh" "$bundle_test" \
    --gtest_filter=BundleTest.UnattendedInstallAndUninstallFromTheOneFile | tr -d '\r'
fi
