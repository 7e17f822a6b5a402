#!/usr/bin/env bash
# Setup.exe against other installers, run by tools/bench.sh inside its Wine session:
#   tools/bench-peers.sh BUILD_DIR RUNS [PAYLOAD...]    (payloads: large small, the default)
# Two payloads: 20 files of 10 MiB ("large") and 2,000 files of 512 B to 64 KiB in 20
# folders ("small", an application's shape). Each payload is one package folder:
# Setup.exe with its Setup.eif, language file and screenshot, and the payload files.
# Every contender installs exactly the files of that folder into C:\bench\<name> (and its
# own extra: NSIS its uninstaller, Setup.exe its install record) and removes them again:
#   the floor     bench/copy_floor.exe: CopyFileW of the folder tree, then DeleteFileW
#   Setup.exe     -silent; the installed Setup.exe -uninstall -silent
#   the bundle    eifpack bundle of the package folder, stored and xz: -silent, then the
#                 installed Setup.exe as above
#   NSIS          makensis (Debian's nsis), stored and solid LZMA: /S /D=...; the
#                 uninstaller with /S _?=<folder>, which runs in place and so waits
#   MSI           wixl (Debian's wixl), one component per file as wixl-heat makes them:
#                 msiexec /i ... /qn INSTALLDIR=...; msiexec /x ... /qn INSTALLDIR=...
#                 (Wine's msi finds the installed files only through the folder again)
# bench/peer_bench.exe runs them in alternating rounds and reports medians.
# SETUP_BENCH_COMPARE_EXE=<another Setup.exe> adds it as one more contender, with the same
# package: a change of the program measured in the same run as the program before it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "$1")
runs="$2"
shift 2
kinds=("${@:-large small}")
: "${SETUP_WINEPREFIX:?run inside a Wine session (tools/bench.sh)}"

if ! command -v makensis >/dev/null || ! command -v wixl >/dev/null; then
  "$root/tools/setup-machine.sh" --bench
fi

work="$build/bench-peers"
mkdir -p "$work"
# The Z: drive of Wine maps the Linux root.
zpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

# write_payload KIND FOLDER: deterministic files, half of each pseudo-random and half
# repeated text, so that compression finds about what it finds in programs.
write_payload() {
  perl -e '
    use strict; my ($kind, $dir) = @ARGV; srand(7);
    sub content { my $size = shift; my $half = int($size / 2);
      my $random = pack("L*", map { int(rand(4294967296)) } 1 .. int($half / 4) + 1);
      my $text = "payload text of a benchmark, line after line\r\n" x (int(($size - $half) / 46) + 1);
      return substr($random, 0, $half) . substr($text, 0, $size - $half); }
    sub put { my ($path, $size) = @_; open(my $f, ">:raw", $path) or die "$path: $!";
      print $f content($size); close($f); }
    if ($kind eq "large") {
      put(sprintf("%s/payload-%02d.bin", $dir, $_), 10 * 1024 * 1024) for 1 .. 20;
    } else {
      for my $folder (1 .. 20) {
        my $sub = sprintf("%s/lib%02d", $dir, $folder); mkdir $sub;
        put(sprintf("%s/file%03d.dat", $sub, $_), 512 << (($folder + $_) % 8)) for 1 .. 100;
      }
    }' "$1" "$2"
}

# make_package KIND: the package folder, rebuilt where Setup.exe or the description changed.
make_package() {
  local kind=$1 pkg="$work/$1/package" example="$build/windows/example-package"
  if [ ! -e "$work/$kind/payload-written" ]; then
    rm -rf "$work/$kind" && mkdir -p "$pkg"
    write_payload "$kind" "$pkg"
    touch "$work/$kind/payload-written"
  fi
  local f
  for f in Setup.exe ExampleViewer.exe "Text - English.csv" screenshot.bmp; do
    cmp -s "$example/$f" "$pkg/$f" || cp "$example/$f" "$pkg/$f"
  done
  # The example's description with the payload's folder and entries.
  local entries="Setup.exe"$'\n'"ExampleViewer.exe"$'\n'"Setup.eif"$'\n'"Text - English.csv"$'\n'"screenshot.bmp"
  if [ "$kind" = large ]; then
    entries+=$'\n'$(cd "$pkg" && ls payload-*.bin)
  else
    entries+=$'\n'$(cd "$pkg" && for d in lib*; do printf '%s\\\n' "$d"; done)
  fi
  ENTRIES="$entries" FOLDER="C:\\bench\\setup" awk '
    BEGIN { values["[Install Folder]"] = ENVIRON["FOLDER"]
            values["[Application files]"] = ENVIRON["ENTRIES"]; values["[Data files]"] = "" }
    skip && ($0 == "" || /^\[/ || /^\/\//) { skip = 0 }
    skip { next }
    ($0 in values) { print; if (values[$0] != "") print values[$0]; skip = 1; next }
    { print }' "$root/example/description.txt" >"$work/$kind/description.new"
  if ! cmp -s "$work/$kind/description.new" "$work/$kind/description.txt" || [ ! -e "$pkg/Setup.eif" ]; then
    mv "$work/$kind/description.new" "$work/$kind/description.txt"
    "$build/native/tools/packer/eifpack" pack --public-key "$root/keys/public-key.hex" \
      "$work/$kind/description.txt" "$pkg/Setup.eif" >/dev/null
  fi
}

# make_nsis KIND NAME COMPRESSION: an NSIS installer of the package folder.
make_nsis() {
  local kind=$1 name=$2 compression=$3 out="$work/$1/$2.exe"
  [ -e "$out" ] && [ -z "$(find "$work/$kind/package" -newer "$out" -print -quit)" ] && return
  local key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench $name"
  cat >"$work/$kind/$name.nsi" <<EOF
Unicode true
$compression
Name "Bench $name"
OutFile "$out"
InstallDir "C:\\bench\\$name"
RequestExecutionLevel admin
Section
  SetOutPath "\$INSTDIR"
  File /r "$work/$kind/package/*"
  WriteUninstaller "\$INSTDIR\\uninstall.exe"
  WriteRegStr HKCU "$key" "DisplayName" "Bench $name"
  WriteRegStr HKCU "$key" "UninstallString" '"\$INSTDIR\\uninstall.exe"'
SectionEnd
Section "Uninstall"
  RMDir /r "\$INSTDIR"
  DeleteRegKey HKCU "$key"
SectionEnd
EOF
  nice -n 19 makensis -V1 "$work/$kind/$name.nsi" >/dev/null
}

# make_bundle KIND FORM: the one-file Setup.exe of the package folder, "stored" or "xz".
make_bundle() {
  local kind=$1 form=$2 out="$work/$1/bundle-$2.exe"
  [ -e "$out" ] && [ -z "$(find "$work/$kind/package" -newer "$out" -print -quit)" ] && return
  local store=()
  [ "$form" = stored ] && store=(--store)
  nice -n 19 "$build/native/tools/packer/eifpack" bundle "$work/$kind/package" -o "$out" \
    "${store[@]}" --private-key "$root/keys/private-key.hex" >/dev/null
}

# make_msi KIND: a Windows Installer package of the package folder.
make_msi() {
  local kind=$1 out="$work/$1/payload.msi"
  [ -e "$out" ] && [ -z "$(find "$work/$kind/package" -newer "$out" -print -quit)" ] && return
  (cd "$work/$kind" && find package -type f | sort |
     wixl-heat -p package/ --var var.SourceDir --directory-ref INSTALLDIR \
       --component-group Payload >"$work/$kind/payload-files.wxs")
  cat >"$work/$kind/payload.wxs" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Bench MSI" Language="1033" Version="1.0.0" Manufacturer="Bench"
           UpgradeCode="6f1d2c3b-4a5e-4f60-8a7b-9c0d1e2f3a4b">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="payload.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="INSTALLDIR" Name="Bench MSI"/>
      </Directory>
    </Directory>
    <Feature Id="Payload" Level="1">
      <ComponentGroupRef Id="Payload"/>
    </Feature>
  </Product>
</Wix>
EOF
  (cd "$work/$kind" && nice -n 19 wixl -D SourceDir=package -o "$out" payload.wxs payload-files.wxs)
}

for kind in ${kinds[*]}; do
  echo "== Install and uninstall against other installers: $kind payload"
  make_package "$kind"
  make_nsis "$kind" nsis-stored "SetCompress off"
  make_nsis "$kind" nsis-lzma "SetCompressor /SOLID lzma"
  make_msi "$kind"
  make_bundle "$kind" stored
  make_bundle "$kind" xz
  pkg="$work/$kind/package"
  files=$(find "$pkg" -type f | wc -l)
  bytes=$(du -sb "$pkg" | cut -f1)
  echo "payload: $files files, $((bytes / 1024 / 1024)) MiB (installers: stored NSIS $(($(stat -c %s "$work/$kind/nsis-stored.exe") / 1024 / 1024)) MiB, LZMA NSIS $(($(stat -c %s "$work/$kind/nsis-lzma.exe") / 1024 / 1024)) MiB, MSI $(($(stat -c %s "$work/$kind/payload.msi") / 1024 / 1024)) MiB, xz bundle $(($(stat -c %s "$work/$kind/bundle-xz.exe") / 1024 / 1024)) MiB)"
  floor=$(zpath "$build/windows/bench/copy_floor.exe")
  {
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' \
      "CopyFileW floor" 'C:\bench\floor' "$files" 0 \
      "\"$floor\" copy \"$(zpath "$pkg")\" C:\\bench\\floor" "\"$floor\" delete C:\\bench\\floor" \
      "Setup.exe -silent" 'C:\bench\setup' "$((files + 1))" 0 \
      "\"$(zpath "$pkg/Setup.exe")\" -silent" '"C:\bench\setup\Setup.exe" -uninstall -silent'
    for n in nsis-stored nsis-lzma; do
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "NSIS ${n#nsis-}" "C:\\bench\\$n" "$((files + 1))" 1 \
        "\"$(zpath "$work/$kind/$n.exe")\" /S /D=C:\\bench\\$n" \
        "\"C:\\bench\\$n\\uninstall.exe\" /S _?=C:\\bench\\$n"
    done
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "MSI (wixl, msiexec)" 'C:\bench\msi' "$files" 0 \
      "msiexec /i \"$(zpath "$work/$kind/payload.msi")\" /qn INSTALLDIR=C:\\bench\\msi" \
      "msiexec /x \"$(zpath "$work/$kind/payload.msi")\" /qn INSTALLDIR=C:\\bench\\msi"
    if [ -n "${SETUP_BENCH_COMPARE_EXE:-}" ]; then
      rm -rf "$work/$kind/compared" && cp -al "$pkg" "$work/$kind/compared"
      rm "$work/$kind/compared/Setup.exe" && cp "$SETUP_BENCH_COMPARE_EXE" "$work/$kind/compared/Setup.exe"
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "Setup.exe compared" 'C:\bench\setup' "$((files + 1))" 0 \
        "\"$(zpath "$work/$kind/compared/Setup.exe")\" -silent" '"C:\bench\setup\Setup.exe" -uninstall -silent'
    fi
    for form in stored xz; do
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "Setup.exe bundle, $form" 'C:\bench\setup' "$((files + 1))" 0 \
        "\"$(zpath "$work/$kind/bundle-$form.exe")\" -silent" '"C:\bench\setup\Setup.exe" -uninstall -silent'
    done
  } >"$work/$kind/plan.txt"
  nice -n 19 "$root/tools/wine-run.sh" "$build/windows/bench/peer_bench.exe" \
    "$(zpath "$work/$kind/plan.txt")" "$runs" "Setup.exe -silent" | tr -d '\r'
done
