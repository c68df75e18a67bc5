#!/usr/bin/env bash
# Fails when a C++ file of the project disagrees with .clang-format, printing each such file
# (clang-format's dry run with warnings as errors). tools/format.sh formats them all, or
# `clang-format -i FILES` the ones named.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (tools/install-deps.sh installs it)"
  exit 1
fi
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
# Batches in parallel, each with its own log; a violation reads "FILE:LINE:COL: error: ...".
tools/cpp-files.sh | xargs -0 -r -n 40 -P "$(nproc)" \
  bash -c 'clang-format --dry-run --Werror "$@" 2>"$0/$$.log"' "$logs"
status=$?
report="$logs/all"
cat "$logs"/*.log >"$report" 2>/dev/null
bad=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' "$report" | cut -d: -f1 | sort -u)
if [[ -n "$bad" ]]; then
  echo "these files disagree with .clang-format ($(clang-format --version | head -1)):"
  echo "$bad" | sed 's/^/  /'
  echo "format them with: clang-format -i FILES (or tools/format.sh for every file)"
  exit 1
fi
if [[ $status -ne 0 ]]; then
  # clang-format itself failed (a bad .clang-format, an unreadable file).
  cat "$report"
  exit 1
fi
echo "check-format: $(tools/cpp-files.sh | tr -cd '\0' | wc -c) files agree with .clang-format"
