#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (skipping what is there) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-machine.sh"
exec "$root/tools/run-tests.sh" "$@"
