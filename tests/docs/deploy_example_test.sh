#!/usr/bin/env bash
# The deployment example of the README is the installer manifest in docs/deploy, and
# every manifest there passes winget's schema check.
#   deploy_example_test.sh SOURCE_FOLDER
set -euo pipefail
root=$1
readme="$root/README.md"
manifest="$root/docs/deploy/Varore.ExampleViewer.installer.yaml"
shown=$(mktemp)
trap 'rm -f "$shown"' EXIT
# The first yaml block after the "Deployment example" heading.
awk '/^### Deployment example/ {section = 1}
     section && /^```yaml/ {inside = 1; next}
     inside && /^```/ {exit}
     inside {print}' "$readme" >"$shown"
if [ ! -s "$shown" ]; then
  echo "README.md: no yaml block under \"### Deployment example\"" >&2
  exit 1
fi
diff -u "$manifest" "$shown"
"$root/tools/winget/check-winget-manifest" "$root"/docs/deploy/*.yaml
# The folder form, a zip archive with Setup.exe inside.
"$root/tools/winget/check-winget-manifest" "$root"/docs/deploy/zip/*.yaml
