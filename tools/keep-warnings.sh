#!/usr/bin/env bash
# Compiler launcher (the build's first one, before ccache): runs the compile and keeps the warnings
# it printed beside the object, as OBJECT.warnings. ./test fails on any such file of its normal
# build, so a warning counts even when a later build does not compile that object again. What the
# compiler printed still goes to the terminal as before.
out="" prev=""
for arg in "$@"; do
  [[ "$prev" == "-o" ]] && out="$arg"
  prev="$arg"
done
[[ -z "$out" ]] && exec "$@"
said="$out.warnings.$$"
"$@" 2>"$said"
status=$?
cat "$said" >&2
if grep -q "warning:" "$said"; then
  mv -f "$said" "$out.warnings"
else
  rm -f "$said" "$out.warnings"
fi
exit $status
