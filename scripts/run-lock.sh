# Sourced by ./run.sh and scripts/run: one run at a time in a build's run folder.
#
# take_run_lock DIR takes an exclusive lock on DIR/run.lock through descriptor 9 before the run touches
# anything of DIR, and holds it for as long as this process (and what it execs) lives: ./run.sh takes it
# before it builds, and the scripts/run it execs keeps that same lock. A second run stops at once, saying
# which process holds the folder. The run's servers and the application are started without descriptor 9,
# so the lock ends with the run script.
take_run_lock() {
  local dir=$1 file holder
  mkdir -p "$dir"
  file=$(cd "$dir" && pwd -P)/run.lock
  # Already held through the descriptor that this process inherited across exec.
  if [ "$(readlink "/proc/$$/fd/9" 2>/dev/null)" = "$file" ] && flock -n 9; then
    return 0
  fi
  exec 9<>"$file"
  if ! flock -n 9; then
    holder=$(cat "$file" 2>/dev/null || true)
    echo "run: another run is using $dir${holder:+ (${holder})}: stop that run first" >&2
    exit 1
  fi
  echo "process $$, started $(date '+%Y-%m-%d %H:%M:%S')" > "$file"
}
