#!/usr/bin/env bash
# Makes the client's own sound effects and match music from nothing but
# synthesis: tones and noise from sox, voices from espeak-ng (Mandarin), mp3
# encoding by lame. The results are committed, so a fresh machine needs none
# of these tools; run this only to change the sounds, then run the sound table
# generator (build/tools/generate_sound_preloads/generate_sound_preloads).
#
#   tools/make_sound_assets.sh            # effects and music
#
# Effects are mono 22.05 kHz and stay under a second; the music is a 16 s
# loop (four bars at 120 beats a minute, repeated) in mono 44.1 kHz.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in sox espeak-ng lame; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

audio=assets/audio
music=assets/music
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -R keeps noise and dither repeatable, so running the script twice gives the
# same files. Clipping notes from the synthesis are expected (every effect is
# normalised at the end), so only failures are shown.
sox() { command sox -V1 -R "$@"; }

RATE=22050
MAX_EFFECT_SEC=0.9

# encode <wav> <mp3>: trims silence at the start, caps the length, adds a short
# fade so nothing clicks, normalises and encodes.
encode() {
    sox "$1" -r "$RATE" -c 1 "$work/trimmed.wav" silence 1 0.01 0.5%
    local length
    length=$(soxi -D "$work/trimmed.wav")
    if awk -v l="$length" -v m="$MAX_EFFECT_SEC" 'BEGIN { exit !(l > m) }'; then
        sox "$work/trimmed.wav" "$work/capped.wav" trim 0 "$MAX_EFFECT_SEC"
    else
        cp "$work/trimmed.wav" "$work/capped.wav"
    fi
    # Fade out the last 40 ms (reversed fade-in) and in the first 5 ms.
    sox "$work/capped.wav" "$work/ready.wav" reverse fade t 0.04 reverse fade t 0.005 norm -1
    lame --quiet --noreplaygain -b 48 -m m "$work/ready.wav" "$2"
}

# voice <out.mp3> <text> <speed> <pitch> [sox effects...]: a spoken cue.
voice() {
    local out=$1 text=$2 speed=$3 pitch=$4
    shift 4
    espeak-ng -v cmn -s "$speed" -p "$pitch" -w "$work/voice.wav" "$text"
    sox "$work/voice.wav" "$work/voice2.wav" "$@"
    encode "$work/voice2.wav" "$out"
}

# tone <out.mp3> <sox synth arguments...>: a synthesised cue.
tone() {
    local out=$1
    shift
    sox -n -r "$RATE" -c 1 "$work/tone.wav" "$@"
    encode "$work/tone.wav" "$out"
}

# Files are overwritten one by one; sounds added by hand stay.
for category in bomb-found defused disaster-death disaster-warning explosion oath punished \
    set-bomb suspicion; do
    mkdir -p "$audio/$category"
done

# A bomb on the player is exposed: three sharp alarm beeps.
sox -n -r "$RATE" -c 1 "$work/beep.wav" synth 0.12 square 1760 vol 0.5 pad 0 0.06
sox "$work/beep.wav" "$work/beep.wav" "$work/beep.wav" "$work/alarm.wav"
encode "$work/alarm.wav" "$audio/bomb-found/bomb-found-1.mp3"

# Defusing: a snip and a rising chirp, three pitches.
for i in 1 2 3; do
    low=$((600 + i * 150))
    tone "$audio/defused/defused-$i.mp3" synth 0.35 sine "$low-$((low * 3))" \
        synth 0.35 sine amod 30 40 fade q 0.01 0.35 0.15
done

# Killed by the hazard: a falling wail over a rumble.
tone "$audio/disaster-death/disaster-death-1.mp3" synth 0.8 sawtooth 500-90 \
    synth 0.8 brownnoise mix fade q 0.01 0.8 0.3 lowpass 2000
tone "$audio/disaster-death/disaster-death-2.mp3" synth 0.7 triangle 700-120 \
    synth 0.7 pinknoise mix tremolo 12 60 fade q 0.01 0.7 0.25 lowpass 1800

# The hazard is coming: a two-tone siren.
tone "$audio/disaster-warning/disaster-warning-1.mp3" synth 0.85 sine 660-990 \
    tremolo 4 40 fade q 0.02 0.85 0.1

# Bombs going off: filtered noise bursts with a long decay.
tone "$audio/explosion/explosion-1.mp3" synth 0.85 brownnoise fade q 0.002 0.85 0.8 \
    lowpass 900 overdrive 12
tone "$audio/explosion/explosion-2.mp3" synth 0.8 pinknoise fade q 0.002 0.8 0.75 \
    lowpass 600 overdrive 18 reverb 30

# The oath, spoken: eight voices of "我宣誓".
speeds=(260 280 300 270 290 310 250 320)
pitches=(30 45 60 75 20 55 85 40)
for i in $(seq 1 8); do
    voice "$audio/oath/oath-$i.mp3" "我宣誓" "${speeds[i - 1]}" "${pitches[i - 1]}" tempo 1.25
done

# Punished for killing a robot: a falling buzzer, five shapes.
waves=(square sawtooth square triangle sawtooth)
for i in $(seq 1 5); do
    high=$((300 + i * 60))
    tone "$audio/punished/punished-$i.mp3" synth 0.5 "${waves[i - 1]}" "$high-$((high / 3))" \
        vol 0.6 fade q 0.01 0.5 0.1
done

# A bomb set: a mechanical click and tick.
sox -n -r "$RATE" -c 1 "$work/click.wav" synth 0.03 whitenoise highpass 2000 pad 0 0.08
sox -n -r "$RATE" -c 1 "$work/tick.wav" synth 0.08 square 1200 fade q 0.002 0.08 0.06
sox "$work/click.wav" "$work/tick.wav" "$work/setbomb.wav"
encode "$work/setbomb.wav" "$audio/set-bomb/set-bomb-1.mp3"

# Suspicion, spoken: six short doubting words.
words=("嗯？" "可疑" "是你吗" "不对劲" "哼？" "有问题")
for i in $(seq 1 6); do
    voice "$audio/suspicion/suspicion-$i.mp3" "${words[i - 1]}" 300 $((30 + i * 9)) tempo 1.2
done

# The match music: a bass line and an arpeggio in A minor, four bars of four
# beats at 120 a minute (8 s), twice, so it loops seamlessly at 16 s.
mkdir -p "$music"
beat=0.5
bass=(A2 A2 F2 F2 C3 C3 G2 G2 A2 A2 F2 F2 C3 C3 E2 E2)
arp=(A4 C5 E5 C5 A4 C5 F5 C5 G4 C5 E5 C5 G4 B4 D5 B4
     A4 C5 E5 C5 A4 C5 F5 C5 G4 C5 E5 G5 E5 B4 G4 E4)
parts=()
for i in "${!bass[@]}"; do
    n="$work/bass-$i.wav"
    sox -n -r 44100 -c 1 "$n" synth "$beat" triangle "${bass[i]}" fade q 0.005 "$beat" 0.05 vol 0.7
    parts+=("$n")
done
sox "${parts[@]}" "$work/bass.wav"
parts=()
half=0.25
for i in "${!arp[@]}"; do
    n="$work/arp-$i.wav"
    sox -n -r 44100 -c 1 "$n" synth "$half" square "${arp[i]}" fade q 0.003 "$half" 0.08 vol 0.18
    parts+=("$n")
done
sox "${parts[@]}" "$work/arp.wav"
sox -m "$work/bass.wav" "$work/arp.wav" "$work/bar4.wav"
sox "$work/bar4.wav" "$work/bar4.wav" "$work/loop.wav" norm -3
lame --quiet --noreplaygain -b 64 -m m "$work/loop.wav" "$music/match-loop.mp3"

echo "made the effects under $audio/ and $music/match-loop.mp3"
