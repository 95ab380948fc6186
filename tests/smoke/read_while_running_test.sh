#!/bin/bash
# The real program in tmux holds a shop (set up, at the register) while the reading tools run on
# it: quillmark-check checks a view of the files and says so, quillmark-export writes the
# customers, quillmark-backup takes a backup that checks; quillmark-import still refuses with
# status 4 and changes nothing.
# Usage: read_while_running_test.sh PROGRAM CHECK EXPORT IMPORT BACKUP. Exits 77 (skipped) when
# tmux is missing.
set -u

program=${1:?usage: read_while_running_test.sh PROGRAM CHECK EXPORT IMPORT BACKUP}
check=${2:?} export=${3:?} import=${4:?} backup=${5:?}
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed, so the real program cannot run beside the tools"
  exit 77
fi

shop=$(mktemp -d "${TMPDIR:-/tmp}/qm-beside-XXXXXX")
out=$(mktemp -d "${TMPDIR:-/tmp}/qm-beside-out-XXXXXX")
socket="qm-beside-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  rm -rf "$shop" "$out"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "---- screen ----"
  tmux_ capture-pane -p -t beside 2>/dev/null
  echo "----------------"
  exit 1
}

wait_for() {
  local text=$1
  for _ in $(seq 100); do
    if tmux_ capture-pane -p -t beside 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "\"$text\" did not appear"
}

tmux_ new-session -d -s beside -x 80 -y 25 -c "$shop" "\"$program\"; sleep 600" ||
  fail "tmux could not start"
tmux_ set-option -g escape-time 10 >/dev/null
wait_for "1. Business Name:"
for particular in "Quill Books" "12 Market Street" "Riverton" "OR" "97000" "503-555-0100" "0775"; do
  tmux_ send-keys -t beside -l "$particular"
  tmux_ send-keys -t beside Enter
done
tmux_ send-keys -t beside y
wait_for "Enter Line Number To Change"
tmux_ send-keys -t beside M-s
wait_for "Enter Customers Name"

before=$(cd "$shop" && ls -l --time-style=full-iso QMK* && md5sum QMK*)
said=$(cd "$shop" && "$check" 2>&1)
status=$?
[ "$status" = 0 ] || fail "quillmark-check: status $status: $said"
grep -qF "The program runs on the shop" <<<"$said" || fail "quillmark-check said: $said"
(cd "$shop" && "$export" customers --out "$out/customers.csv") ||
  fail "quillmark-export: status $?"
head -c 4 "$out/customers.csv" | grep -q "Name" || fail "customers.csv: $(head -2 "$out/customers.csv")"
said=$(cd "$shop" && "$backup" --to "$out/backups" 2>&1) || fail "quillmark-backup: $said"
"$check" "$said" >/dev/null || fail "the backup $said does not check"
printf 'ISBN,Title\n0306406152,NEVER IMPORTED\n' >"$out/in.csv"
(cd "$shop" && "$import" inventory "$out/in.csv" >/dev/null 2>&1)
status=$?
[ "$status" = 4 ] || fail "quillmark-import: status $status, not 4"
after=$(cd "$shop" && ls -l --time-style=full-iso QMK* && md5sum QMK*)
[ "$before" = "$after" ] || fail "the shop's files changed while the tools read them"
echo "PASSED"
