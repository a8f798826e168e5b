#!/usr/bin/env bash
# Loads every core of the machine with busy loops, as other builds would, to
# see that the tests hold however slowly they run:
#
#     tools/busy-load.sh [-n LOOPS_PER_CORE] [COMMAND [ARG...]]
#
# Starts LOOPS_PER_CORE (default 3) loops for each core: half of them spin,
# the other half stream memory as compilers do, rewriting a 64 MB buffer
# over and over. Runs COMMAND beside them and stops them when it ends,
# with its exit status; without a command, loads until interrupted.
# A loop also stops by itself within a few seconds once this script is gone.
set -euo pipefail

per_core=3
if [[ "${1:-}" == "-n" ]]; then
    per_core="${2:?-n needs a number of loops per core}"
    shift 2
fi
if ! [[ "$per_core" =~ ^[0-9]+$ ]] || ((per_core < 1)); then
    echo "busy-load.sh: loops per core must be a whole number of at least 1, not '$per_core'" >&2
    exit 2
fi

owner=$$
loops=()

spin() {
    while kill -0 "$owner" 2>/dev/null; do
        for ((i = 0; i < 300000; ++i)); do :; done
    done
}

# dd reads /dev/zero into its 64 MB buffer: the kernel rewrites all of it at
# every block.
stream() {
    local dd=0
    trap 'kill "$dd" 2>/dev/null; exit 0' TERM
    while kill -0 "$owner" 2>/dev/null; do
        dd if=/dev/zero of=/dev/null bs=64M count=16 status=none &
        dd=$!
        wait "$dd" || true
    done
}

stop_loops() {
    trap - EXIT INT TERM
    if ((${#loops[@]} > 0)); then
        kill "${loops[@]}" 2>/dev/null || true
        wait "${loops[@]}" 2>/dev/null || true
    fi
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

count=$((per_core * $(nproc)))
for ((k = 0; k < count; ++k)); do
    if ((k % 2 == 0)); then spin & else stream & fi
    loops+=("$!")
done
echo "busy-load.sh: $count loops on $(nproc) cores ($(((count + 1) / 2)) spinning, $((count / 2)) streaming memory)" >&2

if (($# == 0)); then
    wait
else
    status=0
    "$@" || status=$?
    exit "$status"
fi
