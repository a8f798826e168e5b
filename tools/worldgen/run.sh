#!/bin/sh
# Installs the pinned packages and builds the world data files, maps and tables.
# Pass --preview to also draw 2x check pictures into tools/worldgen/preview/.
set -eu
cd "$(dirname "$0")"
npm ci --no-audit --no-fund
node src/main.js "$@"
