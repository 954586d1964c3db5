#!/usr/bin/env bash
# scripts/run-lock.sh: one run at a time in a run folder. A second run is refused at once and names the
# holder's process, also when it starts together with the holder and when every file of the folder was
# removed; the lock goes on across exec (./run.sh execs scripts/run) and ends with the run, not with the
# servers it started; of runs started together exactly one goes on.
set -euo pipefail
ROOT=${1:?usage: run-lock.sh <source dir>}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
await() { for _ in $(seq 1 600); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

# A run as ./run.sh and scripts/run are: it takes the lock on the folder $RUN first, then
#   again ARG...        execs itself with ARG... (as ./run.sh execs scripts/run), taking the lock again
#   serve PIDS READY    starts a server without the lock's descriptor, writes its id to PIDS, READY, and waits
#   hold WON            appends its process id to WON and goes on holding the folder (as sleep)
#   (anything else)     ends at once
export RUN=$work/run
cat > "$work/a run" <<EOF
#!/usr/bin/env bash
set -euo pipefail
. '$ROOT/scripts/run-lock.sh'
take_run_lock "\$RUN" "\$0" "\$@"
case \${1:-} in
  again) shift; exec "\$0" "\$@" ;;
  serve) sleep 300 9<&- & echo \$! > "\$2"; echo kept > "\$3"; wait ;;
  hold) echo \$\$ >> "\$2"; exec sleep 300 ;;
esac
EOF
chmod +x "$work/a run"
run=$work/a\ run

# A run that takes the lock, execs, takes it again there and starts a server without the lock's descriptor.
"$run" again serve "$work/server" "$work/ready" &
holder=$!
pids+=("$holder")
if ! await "$work/ready"; then fail "the run did not keep its lock across exec"; fi
await "$work/server" && pids+=("$(cat "$work/server")")

# Every file of the folder removed (as a lock file would be): a second run is refused at once, naming the
# run's process and its command, escaped.
touch "$RUN/run.lock" "$RUN/ports"
rm -f "$RUN"/*
if "$run" > "$work/second" 2>&1; then
  fail "a second run went on once the folder's files were removed"
elif ! grep -qF "another run is using $RUN (process $holder: bash $(printf '%q' "$work/a run") serve " "$work/second"; then
  fail "the refusal does not name the run: $(cat "$work/second")"
else
  echo "ok   a second run is refused and names the run in progress, also with the folder's files removed"
fi

# The run ends while its server goes on: the folder is free again.
kill "$holder"; wait "$holder" 2>/dev/null || true
if "$run" > "$work/after" 2>&1; then
  echo "ok   the lock ends with the run, not with its server"
else
  fail "the lock outlived the run: $(cat "$work/after")"
fi

# Ten runs at once: one goes on (holding the folder until the others have ended), nine are refused.
: > "$work/won"
racers=()
for _ in $(seq 1 10); do
  "$run" hold "$work/won" 2>> "$work/refused" &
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

# Two runs started together, many times: the one refused names the other, which has only just taken the
# folder.
unnamed=0
for i in $(seq 1 100); do
  : > "$work/won"
  "$run" hold "$work/won" 2> "$work/pair-a" &
  a=$!
  "$run" hold "$work/won" 2> "$work/pair-b" &
  b=$!
  pids+=("$a" "$b")
  wait -n "$a" "$b" || true
  await "$work/won" || { fail "pair $i: neither run went on"; break; }
  winner=$(head -n 1 "$work/won")
  if ! grep -qE "\(process $winner[:,] " "$work/pair-a" "$work/pair-b"; then
    unnamed=$((unnamed + 1))
    [ "$unnamed" -gt 1 ] || echo "  pair $i: $(cat "$work/pair-a" "$work/pair-b")"
  fi
  kill "$a" "$b" 2>/dev/null || true
  wait "$a" "$b" 2>/dev/null || true
done
if [ "$unnamed" -eq 0 ]; then
  echo "ok   of two runs started together, the refused one names the other (100 pairs)"
else
  fail "in $unnamed of 100 pairs started together the refusal did not name the holder"
fi

# A holder whose command carries terminal controls is named with them escaped.
odd=$work/$'odd\e[2Jname'
ln -s "$(command -v sleep)" "$odd"
flock -F -n "$RUN" "$odd" 300 &
pids+=($!)
for _ in $(seq 1 600); do grep -q odd "/proc/$!/cmdline" 2>/dev/null && break; sleep 0.1; done
"$run" > "$work/odd" 2>&1 || true
if grep -q $'\e' "$work/odd" || ! grep -qF "(process $!: $(printf '%q' "$odd") 300)" "$work/odd"; then
  fail "the holder's command is not escaped: $(cat -v "$work/odd")"
else
  echo "ok   the holder's command is shown escaped"
fi

[ "$failures" -eq 0 ] || exit 1
