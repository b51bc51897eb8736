#!/usr/bin/env bash
# Drives the real program on its own virtual X display with real mouse and key
# input, as the host and a user would: Cancel, an edit followed by Complete,
# the close box, and a second instance on a file that is already open; the
# window whole on the screen under the window manager, and a display that
# cannot be opened.
#
# Usage: smoke.sh PROGRAM EXAMPLE
#   PROGRAM  the built quorvanel executable
#   EXAMPLE  a parameter file in SpecifiedLayout (examples/specified-2layers.dat)
set -euo pipefail
trap 'echo "smoke: FAIL: command at line $LINENO failed" >&2' ERR

program=$1
example=$2

fail()
{
    echo "smoke: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool xprop xwininfo evilwm; do
    command -v "$tool" >/dev/null \
        || fail "'$tool' is not installed; the smoke test needs xvfb, xdotool, x11-utils and evilwm (scripts/test installs them)"
done
[ -x "$program" ] || fail "no program at $program"
[ -f "$example" ] || fail "no example file at $example"

# Client-area points to click, in the twips of the layout (wizard/layouttable.h),
# near the left end of the fields, which nothing moves as the layout grows to
# the font. The display runs at 96 dots per inch, so 15 twips make a pixel at
# the layout's own scale; the program keeps the scale it uses in its cache.
readonly TwipsPerPixel=15
# HeaderDepthNTB on page 1: frame at 75, 60; field at 2475, 1035, 645 x 285.
readonly HeaderDepthField=(2650 1237)
readonly HeaderDepthLine=21           # 1-based line of HeaderDepth in SpecifiedLayout
# BoreDepthNTB: field at 2475, 495; NumBoreNTB at 2475, 225, where the note
# about a refused borehole depth lies for a few seconds while the focus is
# on the field below it.
readonly BoreDepthField=(2650 697)
readonly BoreDepthLine=20
readonly NumBoreField=(2650 427)
readonly NumBoreLine=22
# The design's client area at 96 dots per inch: the least the window shows.
readonly LeastWidth=570
readonly LeastHeight=353
readonly RunSeconds=20                # a run takes about a second

tmp=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
second_pid=""
cleanup()
{
    for pid in "$second_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$second_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

# Runs the command until it succeeds, for at most $1 seconds.
wait_for()
{
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Settings and runtime files stay inside the test's own folder.
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export QT_FONT_DPI=96
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY

# A display of our own: the first free number whose lock file our server then
# holds. (Xvfb -displayfd takes no lock, so servers started at the same time
# could share a socket path.)
display_up()
{
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$xvfb_pid" ] \
        && DISPLAY=":$1" xprop -root >/dev/null 2>&1
}
start_display()
{
    local n tries
    for n in $(seq $((20 + $$ % 60)) 99) $(seq 20 99); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
        Xvfb ":$n" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for tries in $(seq 100); do
            if display_up "$n"; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        # Taken meanwhile by another server, or too slow: try the next number.
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    return 1
}
start_display || fail "Xvfb did not start: $(cat "$tmp/xvfb.log" 2>/dev/null)"

# The window manager gives the focus to the window under the pointer and turns
# its close key into the close box's request. Xvfb has only built-in fonts.
evilwm -fn fixed >"$tmp/wm.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 10 wm_ready || fail "the window manager did not start: $(cat "$tmp/wm.log")"

# The host's parameter file, in a folder whose name holds a blank.
mkdir -p "$tmp/host project"
file="$tmp/host project/store.dat"
backup="${file%???}bak"
cp "$example" "$file"

window=""
# The window bears the file's name; its message boxes the program's.
find_window()
{
    local found
    found=$(xdotool search --onlyvisible --name '^store\.dat — Quorvanel$' 2>/dev/null || true)
    [ -n "$found" ] || return 1
    [ "$(wc -l <<<"$found")" -eq 1 ] || return 1
    window=$found
}

# Pixels per twip at the layout's scale.
scale=""
read_scale()
{
    local cache
    cache=$(find "$HOME/.cache" -name layout-scale 2>/dev/null | head -n 1)
    [ -n "$cache" ] || fail "the program kept no layout scale in its cache"
    scale=$(head -n 1 "$cache" | cut -f 2)
    awk -v s="$scale" 'BEGIN { exit !(s >= 1 && s <= 8) }' || fail "the cache holds the scale '$scale'"
}

geometry()
{
    xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)='
}

# The window manager may still move the window just after it is mapped.
settled()
{
    local before
    before=$(geometry)
    sleep 0.2
    [ "$before" = "$(geometry)" ]
}

# start_program NAME [any]: "any" accepts a window of any size on the screen.
start_program()
{
    echo "smoke: run $1"
    # One argument: the path inside double quotes, as the host passes it.
    timeout "$RunSeconds" "$program" "\"$file\"" >"$tmp/program.log" 2>&1 &
    app_pid=$!
    wait_for 10 find_window || fail "no window titled Quorvanel appeared: $(cat "$tmp/program.log")"
    wait_for 5 settled || fail "the window did not settle"
    local X Y WIDTH HEIGHT
    eval "$(geometry)" || fail "no geometry for the window"
    # Whole on the screen, frame and all, and never smaller than the pages.
    local frame
    frame=$(xwininfo -id "$(frame_of "$window")" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }')
    read -r fx fy fw fh <<<"$frame"
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le 1024 ] && [ $((fy + fh)) -le 768 ] \
        || fail "the window's frame at ${fx},${fy}, ${fw}x${fh} pixels, is not within the 1024x768 screen"
    [ "$WIDTH" -ge "$LeastWidth" ] && [ "$HEIGHT" -ge "$LeastHeight" ] \
        || fail "the window is ${WIDTH}x${HEIGHT} pixels, smaller than its pages"
    read_scale
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }

# The window manager's frame around a client window: its ancestor that is a
# child of the root window.
frame_of()
{
    local id=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ { print $4 }') \
        && [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        id=$parent
    done
    echo "$id"
}

# Moves the pointer to a point of the client area given in twips.
point_at()
{
    local x y
    x=$(awk -v t="$1" -v s="$scale" -v p="$TwipsPerPixel" 'BEGIN { printf "%d", t * s / p }')
    y=$(awk -v t="$2" -v s="$scale" -v p="$TwipsPerPixel" 'BEGIN { printf "%d", t * s / p }')
    xdotool mousemove --window "$window" "$x" "$y" || fail "could not move the pointer into the window"
}

# Presses a button by its access key, with the window in focus.
press()
{
    point_at 100 100
    wait_for 5 has_focus || fail "the window did not get the focus"
    xdotool key "$1" || fail "could not press $1"
}
readonly Complete=alt+o
readonly Cancel=alt+c

click_at()
{
    point_at "$1" "$2"
    wait_for 5 has_focus || fail "the window did not get the focus"
    xdotool click 1 || fail "could not click"
}

wait_for_exit()
{
    local rc=0
    wait "$app_pid" || rc=$?
    app_pid=""
    [ "$rc" -ne 124 ] || fail "the program did not end within $RunSeconds s: $(cat "$tmp/program.log")"
    [ "$rc" -eq 0 ] || fail "the program ended with exit code $rc: $(cat "$tmp/program.log")"
}

# Every line of the file ends with CR LF.
all_lines_crlf() { ! LC_ALL=C grep -q -v $'\r$' "$1"; }

# Prints the 1-based numbers of the lines in which two files differ, and
# "lines" when their line counts differ.
differing_lines()
{
    awk 'NR == FNR { old[FNR] = $0; count = FNR; next }
         $0 != old[FNR] { print FNR }
         END { if (FNR != count) print "lines" }' "$1" "$2"
}

# Run 1: Cancel writes back the values as read. Value lines take the written
# form (a space or minus, the number, padded to the 10 characters of the value
# field; a positive number that needs all 10 starts in the first column), and
# the description after the field stays; every other line is copied.
cp "$file" "$tmp/original"
start_program "1: Cancel"
press "$Cancel"
wait_for_exit
[ ! -e "$backup" ] || fail "Cancel left the backup file"
all_lines_crlf "$file" || fail "Cancel wrote a line without CR LF"
LC_ALL=C awk '
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    { sub(/\r$/, "") }
    NR == FNR { old[FNR] = $0; count = FNR; next }
    $0 == old[FNR] { next }
    {
        was = trim(substr(old[FNR], 1, 10))
        now = substr($0, 1, 10)
        if (was !~ /^-?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ || now !~ /^[ -]?[0-9.][0-9.E+-]* *$/ || now + 0 != was + 0 \
            || substr($0, 11) != substr(old[FNR], 11)) {
            printf "line %d: \"%s\" became \"%s\"\n", FNR, old[FNR], $0
            bad = 1
        }
    }
    END {
        if (FNR != count) { print "the line count changed"; bad = 1 }
        exit bad
    }' "$tmp/original" "$file" >"$tmp/cancel.diff" \
    || fail "Cancel changed values: $(cat "$tmp/cancel.diff")"
grep -q '^MainWidth=' "$XDG_CONFIG_HOME/Quorvanel/Quorvanel.conf" 2>/dev/null \
    || fail "closing did not store the window geometry in the test's settings"

# Run 2: a new header depth typed into its field on page 1, then Complete. The
# Complete button takes the focus first, so the field has taken the number.
cp "$file" "$tmp/before-complete"
start_program "2: edit and Complete"
click_at "${HeaderDepthField[@]}"
xdotool key Home shift+End
xdotool type --delay 20 "2.75"
press "$Complete"
wait_for_exit
[ ! -e "$backup" ] || fail "Complete left the backup file"
changed=$(differing_lines "$tmp/before-complete" "$file")
[ "$changed" = "$HeaderDepthLine" ] || fail "Complete changed lines '${changed//$'\n'/ }', expected $HeaderDepthLine"
line=$(sed -n "${HeaderDepthLine}p" "$file")
[ "$line" = $' 2.75     ! Header depth (m)\r' ] || fail "the header depth line reads '$line', expected ' 2.75' and its description"

# Run 3: the close box writes nothing and leaves the backup beside the file.
# The window manager's close key asks the window to close, as its close box does.
cp "$file" "$tmp/before-close"
start_program "3: close box"
point_at 2000 2000
wait_for 5 has_focus || fail "the window did not get the focus"
xdotool key ctrl+alt+Escape
wait_for_exit
cmp -s "$tmp/before-close" "$file" || fail "closing by the close box changed the file"
[ -e "$backup" ] || fail "closing by the close box removed the backup file"
cmp -s "$file" "$backup" || fail "the backup file is not a copy of the parameter file"

# Run 4: a second instance on the same file refuses with error 70 before it
# writes anything, and the first one goes on to Cancel as usual.
cp "$file" "$tmp/before-second"
start_program "4: a second instance on the same file"
cp "$backup" "$tmp/first-backup"
timeout "$RunSeconds" "$program" "\"$file\"" >"$tmp/second.log" 2>&1 &
second_pid=$!
box=""
# Its message box bears the title too; $second_pid is that of timeout, not of the program.
second_message()
{
    box=$(xdotool search --onlyvisible --name '^Quorvanel$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ]
}
wait_for 10 second_message || fail "the second instance showed no message: $(cat "$tmp/second.log")"
grep -q "Run-time error '70'" "$tmp/second.log" \
    || fail "the second instance did not report error 70: $(cat "$tmp/second.log")"
xdotool mousemove --window "$box" 20 20 || fail "could not move the pointer onto the message"
box_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
wait_for 5 box_focused || fail "the message did not get the focus"
xdotool key Return
rc=0
wait "$second_pid" || rc=$?
second_pid=""
[ "$rc" -eq 70 ] || fail "the second instance ended with exit code $rc, not 70: $(cat "$tmp/second.log")"
cmp -s "$tmp/before-second" "$file" || fail "the second instance changed the parameter file"
cmp -s "$tmp/first-backup" "$backup" || fail "the second instance changed the first one's backup"
kill -0 "$app_pid" 2>/dev/null || fail "the first instance ended with the second"
press "$Cancel"
wait_for_exit
[ ! -e "$backup" ] || fail "Cancel after the refused second instance left the backup file"
[ ! -e "$backup.lock" ] || fail "the lock file stayed after Cancel"


# Runs 5 to 7: opened and closed three times without being moved, the window
# keeps the geometry stored, under a window manager that adds a frame.
settings="$XDG_CONFIG_HOME/Quorvanel/Quorvanel.conf"
stored() { grep -E '^Main(Left|Top|Width|Height)=' "$settings" | sort; }
before=$(stored)
[ "$(wc -l <<<"$before")" -eq 4 ] || fail "the settings hold '$before', not the four geometry values"
for cycle in 5 6 7; do
    rm -f "$backup"
    start_program "$cycle: open and close"
    point_at 2000 2000
    wait_for 5 has_focus || fail "the window did not get the focus"
    xdotool key ctrl+alt+Escape
    wait_for_exit
    [ "$(stored)" = "$before" ] \
        || { cat "$tmp/program.log" >&2; false; } || fail "run $cycle changed the stored geometry from '${before//$'\n'/ }' to '$(stored | tr '\n' ' ')'"
done

# Runs 8 to 10: stored values that no screen can show, or far outside int. The
# window opens on the screen, and its Cancel button takes a click.
for value in 99999999 -99999999 1e30; do
    rm -f "$backup"
    printf '[Settings]\nMainLeft=%s\nMainTop=%s\nMainWidth=%s\nMainHeight=%s\n' \
        "$value" "$value" "$value" "$value" >"$settings"
    start_program "stored geometry $value" any
    press "$Cancel"
    wait_for_exit
    [ ! -e "$backup" ] || fail "Cancel with the stored geometry $value left the backup file"
done

# Run 11: a borehole depth out of range reverts with a note beside the field.
# The note takes no focus, keeps clear of the field that has it, and the field
# it lies over still takes a click.
rm -f "$backup" "$settings"
cp "$file" "$tmp/before-refused"
start_program "11: a refused value and its note"
click_at "${BoreDepthField[@]}"
xdotool key Home shift+End
xdotool type --delay 20 "150000"
xdotool key Tab
sleep 0.3
has_focus || fail "the note about the refused value took the focus"
click_at "${NumBoreField[@]}"
xdotool key Home shift+End
xdotool type --delay 20 "60"
press "$Complete"
wait_for_exit
line=$(sed -n "${BoreDepthLine}p" "$file")
was=$(sed -n "${BoreDepthLine}p" "$tmp/before-refused" | cut -c1-10 | tr -d ' ')
awk -v now="$line" -v was="$was" 'BEGIN { exit !(now + 0 == was + 0) }' \
    || fail "the refused borehole depth $was became '$line'"
line=$(sed -n "${NumBoreLine}p" "$file")
[ "$(cut -c1-10 <<<"$line" | tr -d ' ')" = 60 ] \
    || fail "the click on the field under the note did not reach it: boreholes line '$line'"

# Run 12: a display that cannot be opened: one line that says so, exit 1,
# nothing read or written.
cp "$file" "$tmp/before-no-display"
rm -f "$backup"
rc=0
DISPLAY=:999 timeout "$RunSeconds" "$program" "\"$file\"" >"$tmp/no-display.out" 2>"$tmp/no-display.err" || rc=$?
[ "$rc" -eq 1 ] || fail "with DISPLAY=:999 the program ended with $rc, not 1: $(cat "$tmp/no-display.err")"
[ "$(wc -l <"$tmp/no-display.err")" -eq 1 ] || fail "with DISPLAY=:999 the program said: $(cat "$tmp/no-display.err")"
grep -q ':999' "$tmp/no-display.err" || fail "the message does not name the display: $(cat "$tmp/no-display.err")"
[ ! -s "$tmp/no-display.out" ] || fail "the program wrote to standard output"
cmp -s "$tmp/before-no-display" "$file" && [ ! -e "$backup" ] || fail "without its display the program touched the file"

echo "smoke: 12 passed, 0 failed"
