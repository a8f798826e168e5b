#!/bin/sh
# Installs the pinned packages and writes every picture, sound and tune.
# Extra arguments go to the generator (for example --countries FILE).
set -eu
cd "$(dirname "$0")"
npm ci --no-audit --no-fund
node src/main.js "$@"
