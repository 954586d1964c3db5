# Sourced by ./run.sh and scripts/run: one run at a time in a build's run folder.
#
# take_run_lock DIR SCRIPT [ARG...], called by SCRIPT (its absolute path) with its own arguments before the run
# touches anything in DIR, makes this process hold an exclusive lock on the folder DIR itself for as long as it
# lives: a lock on a descriptor of the folder (descriptor 9), so that no file removed from the folder frees it.
#
# A second run learns who holds the folder from the kernel's list of locks, which names the process that took
# the lock. A shell cannot take a lock in its own name (the flock program would take it in its own, and end),
# so the script hands itself to perl, which locks the folder and execs SCRIPT ARG... again in the same process
# with the lock's descriptor kept as 9; the script then finds the lock held and goes on. ./run.sh takes it
# before it builds, and the scripts/run that it execs finds it held. A second run stops at once and names the
# process that holds the folder. What the run starts (the build, the servers, the application) starts without
# descriptor 9, so the lock ends with the run.

# The processes that hold a lock on the folder $1, from the kernel's list of locks: "1: FLOCK  ADVISORY  WRITE
# 1234 fe:00:10952720 0 EOF" is the holder's process id, then the file as device major and minor (hexadecimal)
# and inode. A lock waited for has "->" before its type, and so is not matched.
run_lock_holders() {
  local major minor inode
  read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 0
  awk -v file="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
    '$2 == "FLOCK" && $6 == file { print $5 }' /proc/locks 2>/dev/null || true
}

# "process PID: COMMAND": the process's command line (its first words, cut short; else its program's name),
# each word escaped so that no byte of it reaches the terminal as it is.
run_lock_describe() {
  local pid=$1 words=() shown="" word
  mapfile -d "" -t words 2>/dev/null < "/proc/$pid/cmdline" || true
  # The command line reads empty while the process execs: its program's name then.
  if [ ${#words[@]} -eq 0 ]; then
    word=$(cat "/proc/$pid/comm" 2>/dev/null || true)
    [ -z "$word" ] || words=("$word")
  fi
  for word in "${words[@]:0:4}"; do
    shown+="${shown:+ }$(printf '%q' "$word")"
  done
  [ ${#words[@]} -le 4 ] || shown+=" ..."
  [ ${#shown} -le 160 ] || shown="${shown:0:160}..."
  printf 'process %s%s' "$pid" "${shown:+: $shown}"
}

take_run_lock() {
  local dir=$1 script=$2 folder pid
  shift 2
  mkdir -p "$dir"
  folder=$(cd "$dir" && pwd -P)
  # Held: perl took it in this very process (the variable names this process) and descriptor 9 is the folder.
  if [ "${RUN_LOCK_HELD:-}" = "$$:$folder" ] && [ "$(readlink "/proc/$$/fd/9" 2>/dev/null)" = "$folder" ]; then
    unset RUN_LOCK_TRIES
    return 0
  fi
  if [ "${RUN_LOCK_REFUSED:-}" = "$folder" ]; then
    for pid in $(run_lock_holders "$folder"); do
      echo "run: another run is using $dir ($(run_lock_describe "$pid")): stop that run first" >&2
      exit 1
    done
    # The holder ended between the refusal and the look at the list: the folder may be free, try again.
    if [ "${RUN_LOCK_TRIES:-0}" -ge 5 ]; then
      echo "run: another run is using $dir: stop that run first" >&2
      exit 1
    fi
    export RUN_LOCK_TRIES=$((${RUN_LOCK_TRIES:-0} + 1))
  fi
  exec perl -MFcntl=:flock,O_RDONLY,O_DIRECTORY,F_SETFD -MPOSIX=dup2 -e '
    my ($folder, @command) = @ARGV;
    sysopen(my $dir, $folder, O_RDONLY | O_DIRECTORY) or die "run: cannot open $folder: $!\n";
    delete $ENV{RUN_LOCK_REFUSED};
    delete $ENV{RUN_LOCK_HELD};
    if (flock($dir, LOCK_EX | LOCK_NB)) {
      # Descriptor 9 keeps the lock across exec (perl opens its files closed on exec).
      if (fileno($dir) == 9) {
        fcntl($dir, F_SETFD, 0) or die "run: cannot keep the lock on $folder: $!\n";
      } else {
        defined(dup2(fileno($dir), 9)) or die "run: cannot keep the lock on $folder: $!\n";
      }
      $ENV{RUN_LOCK_HELD} = "$$:$folder";
    } elsif ($!{EWOULDBLOCK}) {
      $ENV{RUN_LOCK_REFUSED} = $folder;
    } else {
      die "run: cannot lock $folder: $!\n";
    }
    exec { $command[0] } @command or die "run: cannot run $command[0]: $!\n";
  ' "$folder" "$script" "$@"
}
