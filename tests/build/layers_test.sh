#!/bin/sh
# The layer check of the build: a clean tree passes and is stamped; an include that crosses the
# layers fails with the file, the line and the rule; the repository itself passes.
# Usage: layers_test.sh CMAKE CHECK_SCRIPT REPOSITORY
set -u
cmake=$1
check=$2
repository=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run_check() {  # folder -> output in $work/out, status in $status, the stamp in $work/stamp
  "$cmake" -DSOURCE_DIR="$1" -DSTAMP="$work/stamp" -P "$check" >"$work/out" 2>&1
  status=$?
}

tree=$work/tree
mkdir -p "$tree/src/platform" "$tree/src/store" "$tree/src/shell" "$tree/src/doubles" "$tree/tools"
printf '#pragma once\n' >"$tree/src/platform/file_system.h"
printf '#pragma once\n#include "platform/file_system.h"\n' >"$tree/src/store/data_file.h"
printf '#pragma once\n#include "store/data_file.h"\n#include "beside.h"\n' >"$tree/src/shell/program.h"
printf '#pragma once\n' >"$tree/src/shell/beside.h"
printf '#pragma once\n#include "platform/file_system.h"\n' >"$tree/src/doubles/doubles.h"
printf '#include "check/shop_check.h"\n#include "shop_check.h"\n' >"$tree/tools/shop_check.cpp"
printf '#pragma once\n' >"$tree/tools/shop_check.h"
mkdir -p "$tree/src/check"
printf '#pragma once\n#include "store/data_file.h"\n' >"$tree/src/check/shop_check.h"

run_check "$tree"
[ "$status" -eq 0 ] || fail "a clean tree is refused: $(cat "$work/out")"
[ -f "$work/stamp" ] || fail "a clean tree is not stamped"

# Each crossing: the file, its text, and what the message must say.
check_refused() {
  rm -f "$work/stamp"
  printf "$2" >"$tree/$1"
  run_check "$tree"
  [ "$status" -ne 0 ] || fail "$1: the crossing is accepted"
  grep -qF "$3" "$work/out" || fail "$1: no \"$3\" in: $(cat "$work/out")"
  [ ! -f "$work/stamp" ] || fail "$1: a refused tree is stamped"
  rm -f "$tree/$1"
}
check_refused src/store/up.cpp '// up\n#include "store/data_file.h"\n#include "shell/program.h"\n' \
  'src/store/up.cpp:3: error: layer store may not include "shell/program.h" (shell); store uses only platform.'
check_refused src/shell/double.cpp '#include "doubles/doubles.h"\n' \
  'src/shell/double.cpp:1: error: layer shell may not include "doubles/doubles.h" (doubles)'
check_refused src/platform/tool.cpp '\n\n#include "shop_check.h"\n' \
  'src/platform/tool.cpp:3: error: layer platform may not include "shop_check.h" (tools); platform uses only nothing else.'
check_refused src/shell/checks.cpp '#include "check/shop_check.h"\n' \
  'src/shell/checks.cpp:1: error: layer shell may not include "check/shop_check.h" (check)'
# The work behind the command-line tools, and the tools, stay off the screens.
check_refused src/check/screens.cpp '#include "shell/program.h"\n' \
  'src/check/screens.cpp:1: error: layer check may not include "shell/program.h" (shell)'
check_refused tools/screens.cpp '#include "check/shop_check.h"\n#include "shell/program.h"\n' \
  'tools/screens.cpp:2: error: layer tools may not include "shell/program.h" (shell)'
check_refused src/elsewhere.cpp '#include "platform/file_system.h"\n' \
  'src/elsewhere.cpp:1: error: the file is in no layer'

run_check "$repository"
[ "$status" -eq 0 ] || fail "the repository crosses its layers: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "layer check: all cases passed"
[ "$failures" -eq 0 ]
