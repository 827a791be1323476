#!/usr/bin/env bash
# Runs one AT-SPI check in a session bus of its own on a virtual display of its own: the program
# under test and the client (atspi_client.py) meet on the accessibility bus that the session
# starts on demand. Exits 77 (skipped) only when the session bus itself cannot start.
#   run_atspi_test.sh CLIENT MODE PROGRAM [ARGS...]     (MODE demo takes DBTEST_SQLITE first)
set -uo pipefail
client=$1 mode=$2; shift 2
extra=()
if [ "$mode" = demo ]; then extra=("$1"); shift; fi

for tool in dbus-run-session Xvfb xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: install the packages ./run lists"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "python3-pyatspi is missing: install the packages ./run lists"; exit 1; }
if ! dbus-run-session -- true 2>/dev/null; then
  echo "SKIP: a session bus cannot start here (dbus-run-session failed)"
  exit 77
fi

export OX_ATSPI_CLIENT=$client OX_ATSPI_MODE=$mode OX_ATSPI_ARG=${extra[0]:-}
exec dbus-run-session -- bash -c '
  set -uo pipefail
  work=$(mktemp -d)
  trap "kill \$app \$xvfb 2>/dev/null; wait 2>/dev/null; rm -rf \"\$work\"" EXIT
  # A display number nobody else holds: Xvfb picks it and writes it to fd 3.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(cat "$work/display")
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  unset QT_ACCESSIBILITY
  # The accessibility bus and its registry up before the program: a program that comes up first
  # registers with nobody when the machine is busy and the registry starts late.
  /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount" >/dev/null 2>&1
  "$@" >"$work/app.log" 2>&1 &
  app=$!
  /usr/bin/python3 "$OX_ATSPI_CLIENT" "$OX_ATSPI_MODE" ${OX_ATSPI_ARG:+"$OX_ATSPI_ARG"}
  rc=$?
  [ $rc -ne 0 ] && { echo "--- program output"; cat "$work/app.log"; }
  exit $rc
' atspi "$@"
