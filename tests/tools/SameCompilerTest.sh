#!/usr/bin/env bash
# tools/same-compiler.sh tells compilers apart by what they say they are:
# two links to one launcher (as Debian's ccache links are) that stand for
# different compilers differ; two paths to one compiler do not.
set -u
CHECK="$(cd "$(dirname "$0")/../.." && pwd)/tools/same-compiler.sh"
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
# The launcher answers as the compiler its link is named after.
cat >"$DIR/launcher" <<'SCRIPT'
#!/bin/sh
case "$(basename "$0")" in
  clang++) echo "Debian clang version 14.0.6"; echo "Target: x86_64-pc-linux-gnu" ;;
  g++) echo "g++ (Debian 12.2.0-14) 12.2.0" ;;
  *) exit 1 ;;
esac
SCRIPT
chmod +x "$DIR/launcher"
mkdir "$DIR/links" "$DIR/other"
ln -s ../launcher "$DIR/links/clang++"
ln -s ../launcher "$DIR/links/g++"
ln -s ../launcher "$DIR/other/clang++"
Failures=0
Expect() {  # Expect same|differ CACHED WANTED
  local Got=differ
  "$CHECK" "$2" "$3" && Got=same
  if [ "$Got" != "$1" ]; then
    echo "FAIL: $2 and $3: $Got, expected $1"
    Failures=$((Failures + 1))
  fi
}
Expect differ "$DIR/links/g++" "$DIR/links/clang++"
Expect differ "$DIR/links/clang++" "$DIR/links/g++"
Expect same "$DIR/links/clang++" "$DIR/other/clang++"
Expect same "$DIR/links/clang++" "$DIR/links/clang++"
Expect differ "" "$DIR/links/clang++"
Expect differ "$DIR/links/clang++" ""
Expect differ "$DIR/gone/clang++" "$DIR/links/clang++"
Expect differ "$DIR/launcher" "$DIR/launcher"
[ "$Failures" -eq 0 ] && echo "all cases hold"
exit "$Failures"
