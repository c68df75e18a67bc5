#!/usr/bin/env bash
# Prints the project's C++ files (NUL-separated, relative to the top folder): the tracked ones
# in a git checkout, else every one outside .git and the top build folders (a copy without git).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc'
else
  find . \( -path ./.git -o -path './build*' \) -prune -o \
       -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -printf '%P\0' | sort -z
fi
