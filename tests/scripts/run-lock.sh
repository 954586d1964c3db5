#!/usr/bin/env bash
# scripts/run-lock.sh: one run at a time in a run folder. A second run is refused at once and names the
# holder; the lock goes on across exec (./run.sh execs scripts/run) and ends with the run, not with the
# servers it started; of runs started together exactly one goes on.
set -euo pipefail
ROOT=${1:?usage: run-lock.sh <source dir>}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
lock=". '$ROOT/scripts/run-lock.sh'; take_run_lock '$work/run'"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
await() { for _ in $(seq 1 600); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

# A run that takes the lock, execs (as ./run.sh execs scripts/run), takes it again there and starts a server
# without the lock's descriptor.
bash -c "$lock; exec bash -c \"$lock && { sleep 300 9>&- & echo \\\$! > '$work/server'; echo kept > '$work/ready'; wait; }\"" &
holder=$!
pids+=("$holder")
if ! await "$work/ready"; then fail "the run did not keep its lock across exec"; fi
await "$work/server" && pids+=("$(cat "$work/server")")

# A second run is refused at once, naming the holder's process.
if bash -c "$lock" > "$work/second" 2>&1; then
  fail "a second run went on"
elif ! grep -q "another run is using $work/run (process $holder, started " "$work/second"; then
  fail "the refusal does not name the run: $(cat "$work/second")"
else
  echo "ok   a second run is refused and names the run in progress"
fi

# The run ends while its server goes on: the folder is free again.
kill "$holder"; wait "$holder" 2>/dev/null || true
if bash -c "$lock" > "$work/after" 2>&1; then
  echo "ok   the lock ends with the run, not with its server"
else
  fail "the lock outlived the run: $(cat "$work/after")"
fi

# Ten runs at once: one goes on (holding the folder until the others have ended), nine are refused.
: > "$work/won"
racers=()
for _ in $(seq 1 10); do
  bash -c "$lock && { echo won >> '$work/won'; exec sleep 300; }" 2>> "$work/refused" &
  racers+=($!)
  pids+=($!)
done
for _ in $(seq 1 600); do
  [ "$(grep -c "another run is using" "$work/refused" || true)" -ge 9 ] && break
  sleep 0.1
done
for p in "${racers[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
won=$(wc -l < "$work/won")
refused=$(grep -c "another run is using" "$work/refused" || true)
if [ "$won" -eq 1 ] && [ "$refused" -eq 9 ]; then
  echo "ok   of ten runs started together one goes on"
else
  fail "ten runs at once: $won went on, $refused refused"
fi

[ "$failures" -eq 0 ] || exit 1
