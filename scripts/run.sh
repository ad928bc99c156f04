#!/usr/bin/env bash
# Builds Zolvin and starts it, with the shipped e.db3 beside the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/zolvin
