# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server with one null sink ("aula", its monitor source
# "aula.monitor"), sourced by cmake/under_xvfb.sh and by tests that stop and
# start a server of their own.
#   start_sound_server DIR LOG   starts it with its socket in DIR (made, mode
#                                700), its output appended to LOG; sets
#                                SOUND_PID and SOUND_SERVER (for PULSE_SERVER)
#                                and returns once it answers (1 if it never does)
# No session bus and no X11 modules: only the socket and the null sink.
start_sound_server() {
    local dir=$1 log=$2
    mkdir -p "$dir" && chmod 700 "$dir"
    env -u DISPLAY HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir" \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        -L "module-null-sink sink_name=aula rate=44100" \
        >> "$log" 2>&1 &
    SOUND_PID=$!
    SOUND_SERVER="unix:$dir/native"
    for _ in $(seq 1 300); do
        PULSE_SERVER="$SOUND_SERVER" pactl info > /dev/null 2>&1 && return 0
        kill -0 "$SOUND_PID" 2>/dev/null || break
        sleep 0.1
    done
    PULSE_SERVER="$SOUND_SERVER" pactl info > /dev/null 2>&1
}
