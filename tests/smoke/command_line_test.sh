#!/bin/bash
# The command-line habits of every built command, run as a user would in an empty folder with no
# terminal: --help prints the usage on stdout and exits 0, --version prints "NAME VERSION" and
# exits 0, an unknown option is named on stderr with exit 2, and a shop folder that does not
# exist is refused with a non-zero status and not created. Nothing is written in the folder.
# Usage: command_line_test.sh VERSION COMMAND...
set -u

version=${1:?usage: command_line_test.sh VERSION COMMAND...}
shift
commands=()
for command in "$@"; do commands+=("$(realpath "$command")"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Runs the command with the arguments, no terminal and no input; sets status, out and err.
run() {
  "$@" </dev/null >"$work.out" 2>"$work.err"
  status=$?
  out=$(cat "$work.out")
  err=$(cat "$work.err")
  rm -f "$work.out" "$work.err"
}

for command in "${commands[@]}"; do
  name=$(basename "$command")
  # The words a command needs before its options (what to export or import, and from where).
  case $name in
    quillmark-export) words=(inventory) ;;
    quillmark-import) words=(inventory "$work/catalogue.csv") ;;
    quillmark-restore) words=("$work/a-backup") ;;
    *) words=() ;;
  esac

  # Each case: the arguments, the status expected, and what stdout and stderr must hold ("" for
  # empty); the output is matched as a glob.
  while IFS='|' read -r args want_status want_out want_err; do
    read -r -a argv <<<"$args"
    run env -u TERM "$command" "${words[@]}" "${argv[@]}"
    what="$name $args"
    [ "$status" = "$want_status" ] || fail "$what: exit status $status, not $want_status"
    # shellcheck disable=SC2053
    [[ "$out" == $want_out ]] || fail "$what: stdout was: $out"
    # shellcheck disable=SC2053
    [[ "$err" == $want_err ]] || fail "$what: stderr was: $err"
  done <<CASES
--help|0|usage: $name *|
-h|0|usage: $name *|
--version|0|$name $version*|
--help --no-such-option|0|usage: $name *|
--no-such-option|2||$name: unknown option '--no-such-option'*Try '$name --help'*
--shop|2||$name: --shop needs the shop's folder*
--shop $work/no-such-shop|2||$name: $work/no-such-shop: there is no such folder; nothing was done.
--shop=$work/no-such-shop|2||$name: $work/no-such-shop: there is no such folder*
--shop $work $work|2||$name: one shop folder only*
CASES
  [ ! -e "$work/no-such-shop" ] || fail "$name created the folder it was told does not exist"
  [ -z "$(ls -A "$work")" ] || fail "$name wrote in the folder it ran in: $(ls -A "$work")"
done

[ "$failures" = 0 ] || exit 1
echo "PASSED"
