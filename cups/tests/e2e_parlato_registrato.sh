#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle's voice through a real sound server, recorded: texts are said through
# the program's speaker and sound output (brolle_parla, driven on its standard
# input as the windows drive the character: each text stops the one before),
# while parec records the null sink's monitor.  Each text makes sound for about
# as long as it is heard (from its first word, as the mouth moves, to its
# end); a text cut by the next stops early.  Then a server of
# the test's own is stopped in the middle of a text and stays away for 20 s
# while texts go on being said: the speaker goes on, silent, and the voice is
# heard again from the first text after the server answers again.  At rest,
# after the speech, the program has no stream open on the server.  Last,
# beside four busy loops per core, texts are still heard whole: each one
# stretch of sound, as long as it is heard.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
source "$(dirname "$0")/../../cmake/busy_loops.inc.sh"
parla_exe="$build/cups/brolle_parla"
[ -x "$parla_exe" ] || fail "no $parla_exe"
rec=
papid=
parla_pid=
cleanup() {
  busy_loops_end
  [ -n "$rec" ] && kill "$rec" 2>/dev/null
  [ -n "$papid" ] && kill "$papid" 2>/dev/null
  [ -n "$parla_pid" ] && kill "$parla_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- the driver ------------------------------------------------------------------
# Bash forgets a coprocess (its PID and its pipes' variables) as soon as it
# has ended and been reaped, which may come before the script looks: the
# driver's PID and pipes are kept in variables of the script's own.
parla_in=
parla_out=
parla_start() {
  coproc PARLA { exec "$parla_exe" 2>>"$work/log"; }
  parla_pid=$PARLA_PID
  exec {parla_in}<&"${PARLA[0]}" {parla_out}>&"${PARLA[1]}"
}
# Ends the driver with "quit" and gives back its exit status.
parla_quit() {
  say quit
  exec {parla_out}>&- {parla_in}<&-
  parla_in= parla_out=
  local rc=0
  wait "$parla_pid" || rc=$?
  parla_pid=
  return $rc
}
say() { echo "$*" >&"$parla_out"; }
# Reads the driver's lines until one starts with $1 (within $2 seconds, 20);
# the line is in $line, its time (ms) in $ms.
wait_for() {
  local limit=${2:-20} words
  while IFS= read -r -t "$limit" line <&"$parla_in"; do
    echo "  parla: $line" >>"$work/parla.log"
    read -r -a words <<<"$line"
    if [ "${words[0]}" = "$1" ]; then ms=${words[1]:-0}; return 0; fi
  done
  fail "the driver never said '$1' (last: ${line:-nothing})"
}
# Says text $1 to its end; how long it was heard (ms, from its first word
# to its end) goes to $len.
say_whole() {
  say "say $1"
  wait_for started
  wait_for word; local t0=$ms
  wait_for finished; len=$((ms - t0))
}

# The server has no playback stream.
no_streams() { [ -z "$(pactl list short sink-inputs 2>/dev/null)" ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# --- the recording ------------------------------------------------------------------
# Records until stop_recording, from the moment the server has the recording
# stream (the start of what is said after it is not lost).
recording() { [ -n "$(pactl list short source-outputs 2>/dev/null)" ]; }
record() {
  parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$1" 2>>"$work/log" &
  rec=$!
  eventually -t 20 recording || fail "parec never recorded"
}
stop_recording() { sleep 3; kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=; }
# The stretches of sound in a recording, one line each: start and length in
# ms (20 ms frames louder than silence; pauses under 400 ms inside one).
segments() {
  python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], 'rb').read()
a = array.array('h'); a.frombytes(data[:len(data) // 2 * 2])
frame = 160
loud = []
for i in range(0, len(a) - frame + 1, frame):
    s = sum(x * x for x in a[i:i + frame]) / frame
    loud.append(s ** 0.5 > 150)
segs = []
for i, on in enumerate(loud):
    if not on:
        continue
    if segs and i - segs[-1][1] <= 20:
        segs[-1][1] = i + 1
    else:
        segs.append([i, i + 1])
for b, e in segs:
    if e - b >= 3:
        print(b * 20, (e - b) * 20)
PY
}

# --- 1. texts said whole, and one cut by the next ------------------------------------
parla_start
record "$work/uno.raw"
say_whole "La brolla rossa ha il manico e un cucchiaino."; lenA=$len
sleep 3
say_whole "Sì."; lenB=$len
sleep 3
say "say Nella brolla blu non c'è latte, ma vicino alla brolla c'è un biscotto e sulla brolla sono disegnate stelline."
wait_for started
wait_for word
sleep 0.7
say_whole "Vero."; lenD=$len
wait_for idle
# At rest: still connected, the stream closed (the server has none of ours).
eventually -t 3 no_streams || fail "a stream is left open after the speech: $(pactl list sink-inputs)"
say "state"; wait_for state; [ "$line" = "state 1 0 1" ] || fail "after the speech: $line"
sleep 3
say_whole "Il disegno è diverso."; lenE=$len
stop_recording
mapfile -t segs < <(segments "$work/uno.raw")
echo "texts: A $lenA ms, B $lenB ms, D $lenD ms, E $lenE ms; sound: ${segs[*]/%/;}"
[ "${#segs[@]}" -eq 4 ] || fail "${#segs[@]} stretches of sound for four texts: ${segs[*]}"
sound() { echo "${segs[$1]}" | cut -d' ' -f2; }
# Each whole text: sound for at least half its length, and not much longer.
for pair in "0 $lenA" "1 $lenB" "3 $lenE"; do
  read -r i l <<<"$pair"
  s=$(sound "$i")
  [ "$s" -ge $((l / 2)) ] && [ "$s" -le $((l + 400)) ] || fail "text $i: $s ms of sound for $l ms of speech"
done
# The cut text: 0.7 s of it once heard, at most a fifth of a second more,
# then "Vero."
s=$(sound 2)
[ "$s" -le $((700 + 250 + lenD + 400)) ] || fail "the cut text went on: $s ms of sound (cut after 700 ms, then $lenD ms)"
[ "$s" -ge $((lenD / 2 + 300)) ] || fail "the cut text and the next made only $s ms of sound"
parla_quit || true

# --- 2. the sound server stops in the middle of a text, and comes back ------------------
start_sound_server "$work/pa" "$work/pa.log" || fail "no sound server of the test's own"
papid=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"
parla_start
say "say La brolla verde ha il piattino, il cucchiaino, il latte e il biscotto."
wait_for started
sleep 0.3
kill "$papid"; wait "$papid" 2>/dev/null || true; papid=
# The text goes on to its end, silent ...
wait_for finished
kill -0 "$parla_pid" || fail "the speaker ended when the server stopped"
# ... and so does every text said in the next 20 s, as the windows say them.
away=$(now_ms)
n=0
while [ $(($(now_ms) - away)) -lt 20000 ]; do
  n=$((n + 1))
  say "say Risposta numero $n."
  wait_for started
  sleep 1
done
say "state"; wait_for state
read -r _ c s tries <<<"$line"
[ "$c$s" = "00" ] || fail "with the server away: $line"
# Looked for at most once a second, and only when there was something to say.
[ "$tries" -le $((n + 2)) ] || fail "$tries connection attempts for $n texts in 20 s"
sleep 2.5
say "state"; wait_for state
[ "$line" = "state 0 0 $tries" ] || fail "looked for the server at rest: $line (before: $tries)"
kill -0 "$parla_pid" || fail "the speaker ended while the server was away"
# Texts go on, one every half second; meanwhile the server starts again on the
# same socket, and the first text after it answers is heard.
exec {to_parla}>&"$parla_out"
( for n in $(seq 1 12); do echo "say Di nuovo, $n." >&"$to_parla"; sleep 0.5; done ) &
sender=$!
sleep 1.2
start_sound_server "$work/pa" "$work/pa.log" || fail "the sound server did not come back"
papid=$SOUND_PID
back=$(now_ms)
parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$work/tre.raw" 2>>"$work/log" & rec=$!
rec_start=$(now_ms)
wait "$sender"
exec {to_parla}>&-
# The last of them said to its end, every line of the driver read so far,
# then a second and a half of silence that parts its sound from the next
# text's: segments() joins stretches less than 400 ms apart, and half a
# second between two texts measures barely more than that.
until wait_for started 30 && [[ "$line" == *"Di nuovo, 12." ]]; do :; done
wait_for finished 30
sleep 1.5
say "state"; wait_for state
say_whole "Il suono è tornato e si sente bene."; lenF=$len
stop_recording
mapfile -t segs < <(segments "$work/tre.raw")
echo "after the server came back: ${segs[*]/%/;}"
[ "${#segs[@]}" -ge 2 ] || fail "no sound once the server was back: ${segs[*]}"
first=$(echo "${segs[0]}" | cut -d' ' -f1)
delay=$((rec_start + first - back))
echo "voice back ${delay} ms after the server answered"
[ "$delay" -le 2000 ] || fail "the voice came back ${delay} ms after the server answered"
s=$(echo "${segs[-1]}" | cut -d' ' -f2)
[ "$s" -ge $((lenF / 2)) ] || fail "the last text made $s ms of sound for $lenF ms"
# At rest again: no stream of ours on the server (the fault is one that
# stays: the server's drain of a text may take a while on a busy machine).
eventually -t 10 no_streams || fail "a stream is left open after the speech: $(pactl list sink-inputs)"
say "state"; wait_for state
read -r _ c s _ <<<"$line"
[ "$c$s" = "10" ] || fail "after the speech: $line"

# --- 3. beside four busy loops per core, texts heard whole ------------------------------
busy_loops $((4 * $(nproc))) || fail "no busy loops"
record "$work/quattro.raw"
carico=("La brolla verde ha il piattino, il cucchiaino, il latte e il biscotto."
  "Sulla brolla gialla sono disegnati pallini, e la brolla non ha il manico."
  "Vicino alla brolla rossa c'è un biscotto, e nella brolla c'è del latte.")
lens=()
for t in "${carico[@]}"; do
  say_whole "$t"; lens+=("$len")
  sleep 1.5
done
busy_loops_end
stop_recording
mapfile -t segs < <(segments "$work/quattro.raw")
echo "beside ${#carico[@]} texts heard for ${lens[*]} ms and $(nproc)x4 busy loops: ${segs[*]/%/;}"
[ "${#segs[@]}" -eq "${#carico[@]}" ] || fail "${#segs[@]} stretches of sound for ${#carico[@]} texts: ${segs[*]}"
for i in "${!carico[@]}"; do
  s=$(echo "${segs[$i]}" | cut -d' ' -f2)
  [ "$s" -ge $((lens[i] / 2)) ] && [ "$s" -le $((lens[i] + 600)) ] \
    || fail "text $i beside the busy loops: $s ms of sound for ${lens[i]} ms heard"
done
eventually -t 10 no_streams || fail "a stream is left open after the speech: $(pactl list sink-inputs)"
rc=0
parla_quit || rc=$?
[ "$rc" -eq 0 ] || fail "the driver ended with status $rc"
echo "ok"
