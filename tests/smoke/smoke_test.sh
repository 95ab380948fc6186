#!/bin/bash
# Drives the real program in tmux at 80 x 25 to prove the terminal backend and the key decoding:
# the set-up of a new shop, then the register, Esc brings the quit page, F3 there brings the
# register back, Alt-H shows help, F2 as raw bytes no terminal type names brings the inventory
# lists and F5 the register again, and Alt-Q on the quit page ends the program with status 0
# and the terminal as it was. The last pass starts the program in another folder with
# --shop: the shop's files are made in the shop's folder and nothing in the folder it started in.
# Usage: smoke_test.sh PROGRAM. Exits 77 (skipped) when tmux is missing.
set -u

program=${1:?usage: smoke_test.sh PROGRAM}
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed, so the real-terminal smoke test cannot run"
  exit 77
fi

shop=$(mktemp -d "${TMPDIR:-/tmp}/qm-smoke-XXXXXX")
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/qm-smoke-elsewhere-XXXXXX")
socket="qm-smoke-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  rm -rf "$shop" "$elsewhere"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "---- screen ----"
  tmux_ capture-pane -p -t smoke 2>/dev/null
  echo "----------------"
  exit 1
}

# Waits up to 10 seconds for the text to appear on the screen.
wait_for() {
  local text=$1
  for _ in $(seq 100); do
    if tmux_ capture-pane -p -t smoke 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "\"$text\" did not appear"
}

# One pass in a fresh shop folder with the terminal type given (empty: tmux's own); with a second
# argument "--shop" the program starts in another folder and is given the shop's with --shop.
run_pass() {
  local term=$1
  local start_in=$shop command="\"$program\""
  if [ "${2:-}" = --shop ]; then
    start_in=$elsewhere
    command="\"$program\" --shop \"$shop\""
  fi
  rm -rf "$shop"/*
  tmux_ kill-server >/dev/null 2>&1
  local env_term=""
  [ -n "$term" ] && env_term="TERM=$term"
  echo "-- terminal type: ${term:-tmux default} ${2:-}"

  # The pane runs a shell that notes the terminal settings before and after the program, and
  # its exit status, then waits to be killed.
  cat >"$shop/run.sh" <<SCRIPT
stty -a >"$shop/stty.before"
$env_term $command
echo \$? >"$shop/status"
stty -a >"$shop/stty.after"
sleep 600
SCRIPT

  # The server of the previous pass may still be going away: try a few times.
  local started=""
  for _ in 1 2 3 4 5; do
    if tmux_ new-session -d -s smoke -x 80 -y 25 -c "$start_in" "bash $shop/run.sh" 2>/dev/null; then
      started=yes
      break
    fi
    sleep 0.5
  done
  [ -n "$started" ] || fail "tmux could not start"
  tmux_ set-option -g escape-time 10 >/dev/null

  # A new shop starts with the set-up of its particulars; Alt-S there leads to the register.
  wait_for "1. Business Name:"
  local particular
  for particular in "Quill Books" "12 Market Street" "Riverton" "OR" "97000" "503-555-0100" "0775"; do
    tmux_ send-keys -t smoke -l "$particular"
    tmux_ send-keys -t smoke Enter
  done
  tmux_ send-keys -t smoke y
  wait_for "Enter Line Number To Change"
  tmux_ send-keys -t smoke M-s
  wait_for "Enter Customers Name"

  tmux_ send-keys -t smoke Escape
  wait_for "Press  Alt Q  to Quit or F1-F9 to Continue"

  tmux_ send-keys -t smoke F3
  wait_for "Enter Customers Name"

  # Help from the register's customer prompt (a plain H there is a letter of the name).
  tmux_ send-keys -t smoke M-h
  wait_for "HELP  SCREEN"
  tmux_ send-keys -t smoke Space
  wait_for "Enter Customers Name"

  # F2 as PuTTY and rxvt send it (ESC [ 1 2 ~), which none of these terminal types names: the
  # inventory lists come up, and nothing of it is typed anywhere.
  tmux_ send-keys -t smoke -H 1b 5b 31 32 7e
  wait_for "Enter Option Desired"
  # tmux's F5 (ESC [ 1 5 ~), raw where the type names no F5 (vt100), brings the register.
  tmux_ send-keys -t smoke F5
  wait_for "Enter Customers Name"

  tmux_ send-keys -t smoke Escape
  wait_for "Press  Alt Q  to Quit or F1-F9 to Continue"
  tmux_ send-keys -t smoke M-q

  for _ in $(seq 100); do
    [ -s "$shop/stty.after" ] && break
    sleep 0.1
  done
  [ -s "$shop/status" ] || fail "the program did not end after Alt-Q"
  local status
  status=$(cat "$shop/status")
  [ "$status" = 0 ] || fail "exit status $status after Alt-Q, not 0"
  diff "$shop/stty.before" "$shop/stty.after" >/dev/null ||
    fail "terminal settings not restored: $(diff "$shop/stty.before" "$shop/stty.after")"
  for file in QMKCNFG.DAT QMKCUST.DAT QMKCUST.KEY QMKINVN.DAT QMKINVN1.KEY QMKINVN2.KEY; do
    [ -f "$shop/$file" ] || fail "$file was not created in the shop folder"
  done
  [ -z "$(ls -A "$elsewhere")" ] || fail "files made where the program started: $(ls -A "$elsewhere")"
}

for term in "" xterm-256color xterm vt100; do
  run_pass "$term"
done
run_pass linux --shop
echo "PASSED"
