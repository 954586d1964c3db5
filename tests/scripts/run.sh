#!/usr/bin/env bash
# scripts/run hands the application the settings file that this run's devserver wrote, whatever form
# BUILD_DIR takes: unset, relative to the source tree, absolute, or reached through "..", with its bin a link
# to another build's bin. Run in a copy of the tree whose servers and application are stand-ins.
set -euo pipefail
ROOT=${1:?usage: run.sh <source dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/tools/rtmp" "$work/bin"
cp "$ROOT/scripts/run" "$ROOT/scripts/run-lock.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' > "$tree/scripts/install-desktop-entry"
# The RTMP server: reports its ports, then serves until it is stopped.
cat > "$tree/tools/rtmp/start-nms" <<'EOF'
#!/usr/bin/env bash
mkdir -p "$1"
printf 'rtmp=1935\nhttp=8000\n' > "$1/ports.new" && mv "$1/ports.new" "$1/ports"
exec sleep 300
EOF
# The devserver: writes the application's settings where --write-config says, naming itself, then serves.
cat > "$work/bin/devserver" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do [ "$1" = --write-config ] && out=$2; shift; done
printf '{"http": {"productionHost": "127.0.0.1:%s"}}\n' "$$" > "$out.new" && mv "$out.new" "$out"
exec sleep 300
EOF
# The application: what it reads from the settings file that it is given.
cat > "$work/bin/app" <<'EOF'
#!/usr/bin/env bash
cat "$APP_CONFIG" > "$SEEN" 2>&1 || echo "cannot read $APP_CONFIG" > "$SEEN"
EOF
chmod +x "$tree/scripts/install-desktop-entry" "$tree/tools/rtmp/start-nms" "$work/bin/devserver" "$work/bin/app"

for form in unset relative absolute dotted; do
  case $form in
    unset) build=$tree/build; given= ;;
    relative) build=$tree/other; given=other ;;
    absolute) build=$work/abs; given=$work/abs ;;
    dotted) build=$work/bld; given=$tree/../bld ;;
  esac
  mkdir -p "$build"
  ln -s "$work/bin" "$build/bin"
  export SEEN=$work/seen-$form
  if ! (cd "$work" && env ${given:+BUILD_DIR="$given"} DISPLAY=:0 "$tree/scripts/run") > "$work/out-$form" 2>&1; then
    fail "BUILD_DIR $form: the run failed: $(cat "$work/out-$form")"
  elif ! cmp -s "$SEEN" "$build/run/app-config.json"; then
    fail "BUILD_DIR $form: the application did not read the devserver's settings: $(cat "$SEEN")"
  else
    echo "ok   BUILD_DIR $form: the application reads the settings of this run's devserver"
  fi
done

[ "$failures" -eq 0 ] || exit 1
