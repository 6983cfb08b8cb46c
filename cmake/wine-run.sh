#!/bin/sh
# Runs a Windows program under Wine; CTest's emulator for the cross build.
#
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGUMENT...]
#
# STATE_DIR, in the build folder, holds the Wine prefix (created on first use) and what the run
# shares. The first call of a run starts one Xvfb and one wineserver, which every later call
# reuses: the wineserver stays for a minute after its last program has ended, and the Xvfb ends
# with it. Wine runs in a Japanese locale, so that its ANSI code page is 932.
set -eu

state=$1
shift
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer in the prefix
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset LANGUAGE

first_of() {
    for candidate in "$@"; do
        if command -v "$candidate" >/dev/null 2>&1; then
            command -v "$candidate"
            return 0
        fi
    done
    echo "wine-run.sh: none of $* found" >&2
    exit 127
}
wine=$(first_of /usr/lib/wine/wine64 wine64 wine)
wineserver=$(first_of /usr/lib/wine/wineserver64 wineserver /usr/lib/wine/wineserver)

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\{0,1\}8'; then
    echo "wine-run.sh: the locale ja_JP.UTF-8 is missing (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)" >&2
    exit 1
fi

# Processes that outlive this script hold neither the caller's output, for which CTest would wait,
# nor the lock (descriptor 9), which would stay taken if this script ended early.
detach() {
    setsid "$@" </dev/null >/dev/null 2>&1 9>&- &
}

xvfb_running() {
    [ -s "$state/xvfb.pid" ] && [ -s "$state/display" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

# The display takes only clients with this run's cookie. The server loads every cookie of its
# file, whatever display an entry names; the clients look for their display's entry, added once
# the number is known.
start_xvfb() {
    rm -f "$state/display"
    cookie=$(mcookie)
    : >"$state/Xauthority"
    xauth -q -f "$state/Xauthority" add :0 . "$cookie"
    # Xvfb writes its display number to the descriptor of -displayfd once it accepts clients.
    setsid Xvfb -displayfd 3 -auth "$state/Xauthority" -nolisten tcp -screen 0 1280x1024x24 \
        3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 9>&- &
    echo $! >"$state/xvfb.pid"
    tries=0
    while [ ! -s "$state/display" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
            echo "wine-run.sh: Xvfb did not start:" >&2
            cat "$state/xvfb.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    xauth -q -f "$state/Xauthority" add ":$(tr -d '[:space:]' <"$state/display")" . "$cookie"
}

# One caller at a time sets up what the run shares; the others wait and then reuse it.
exec 9>"$state/lock"
flock 9
started_xvfb=no
if ! xvfb_running; then
    start_xvfb
    started_xvfb=yes
fi
DISPLAY=":$(tr -d '[:space:]' <"$state/display")"
XAUTHORITY="$state/Xauthority"
export DISPLAY XAUTHORITY
if [ ! -f "$state/prefix-ready" ]; then
    "$wine" wineboot --init </dev/null >"$state/wineboot.log" 2>&1 9>&-
    # No window manager runs on the Xvfb: Wine places and frames the windows itself, instead of
    # waiting for a window manager to confirm each change.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        </dev/null >>"$state/wineboot.log" 2>&1 9>&-
    "$wineserver" -w  # the prefix is complete once the server of its creation has ended
    touch "$state/prefix-ready"
fi
if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    # A new server: Wine's own processes (services, the desktop) start now, apart from the
    # caller's output.
    "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
fi
if [ "$started_xvfb" = yes ]; then
    detach sh -c '"$0" -w; kill "$1"' "$wineserver" "$(cat "$state/xvfb.pid")"
fi
flock -u 9
exec 9>&-

exec "$wine" "$@"
