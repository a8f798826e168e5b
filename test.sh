#!/usr/bin/env bash
# Installs what is missing, builds the tests (with sanitizers) and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests
# Clang compiles the sanitized build in less than half of GCC's time. CXX is
# read only when build/test is first configured; an existing build keeps its
# compiler.
export CXX="${CXX:-clang++}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DZARVANIA_TESTS=ON -DZARVANIA_SANITIZE=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
