#!/usr/bin/env bash
# scripts/setup and the machine's nginx: the system service is stopped and disabled through the service
# manager only when the run has just installed nginx, and no process is ever killed by name. The package
# tools, the service manager and the process killers are stand-ins on PATH that log their calls.
set -euo pipefail
ROOT=${1:?usage: setup-nginx.sh <source dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for tool in apt-get systemctl service update-rc.d invoke-rc.d pkill killall kill npm; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
done
# dpkg-query: every package is installed but those named in $MISSING.
cat > "$work/bin/dpkg-query" <<'SH'
#!/bin/sh
for p in $MISSING; do [ "$p" = "$3" ] && exit 1; done
printf 'install ok installed'
SH
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*
printf '{"pay": {"alipay": {"merchantPrivateKey": "test"}}}\n' > "$work/private.json"

failures=0
check() { # name, missing packages, expected calls (a grep pattern or "none"), forbidden pattern
  local name=$1 missing=$2 expected=$3 forbidden=$4
  : > "$work/calls"
  if ! MISSING="$missing" PATH="$work/bin:$PATH" APP_PRIVATE_CONFIG="$work/private.json" \
      bash "$ROOT/scripts/setup" > "$work/out" 2>&1; then
    echo "FAIL $name: setup failed"; cat "$work/out"; failures=$((failures + 1)); return
  fi
  if grep -Eq "$forbidden" "$work/calls"; then
    echo "FAIL $name: unexpected call"; cat "$work/calls"; failures=$((failures + 1)); return
  fi
  if [ "$expected" != none ] && ! grep -Eq "$expected" "$work/calls"; then
    echo "FAIL $name: expected $expected"; cat "$work/calls"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

never='^(pkill|killall|kill) '
service='^(systemctl|service|update-rc.d|invoke-rc.d) '
check "nothing missing: the machine's nginx is left alone" "" none "$never|$service"
check "another package missing: the machine's nginx is left alone" "ffmpeg" "^apt-get install" "$never|$service"
if [ -d /run/systemd/system ]; then
  stop='^systemctl disable --now nginx'
elif [ -x /etc/init.d/nginx ]; then
  stop='^service nginx stop'
else
  stop=none
fi
check "nginx just installed: its service is stopped through the service manager" "nginx ffmpeg" "$stop" "$never"
exit $failures
