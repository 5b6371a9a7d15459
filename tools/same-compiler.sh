#!/usr/bin/env bash
# same-compiler.sh CACHED WANTED: succeeds when both commands are the same
# compiler, by what each says it is (the first line of --version: "Debian
# clang version 14.0.6", "g++ (Debian 12.2.0-14) 12.2.0").  Their paths say
# nothing: Debian's ccache links (/usr/lib/ccache/clang++, .../g++) all lead
# to the one ccache program, which runs the compiler its link is named after.
set -u
Identity() {
  [ -n "$1" ] || return 1
  local Line
  Line=$("$1" --version 2>/dev/null | head -n 1) || true
  [ -n "$Line" ] || return 1
  printf '%s\n' "$Line"
}
CACHED=$(Identity "${1:-}") || exit 1
WANTED=$(Identity "${2:-}") || exit 1
[ "$CACHED" = "$WANTED" ]
