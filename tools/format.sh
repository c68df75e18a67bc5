#!/usr/bin/env bash
# Formats every C++ file of the project in place with .clang-format (what tools/check-format.sh
# and ./test check). Format only what you changed with `clang-format -i FILES`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/cpp-files.sh | xargs -0 -r -n 40 -P "$(nproc)" clang-format -i
