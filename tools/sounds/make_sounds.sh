#!/usr/bin/env bash
# Synthesises every sound of the game with sox: UI blips and chimes, jingles, the two hall music
# loops and the per-gun shots and handling noises. Output: mono 22050 Hz Ogg Vorbis under
# resources/sounds/. Deterministic apart from sox's noise generator (seeded with -R).
# Usage: tools/sounds/make_sounds.sh [output-root]   (default: <repo>/resources/sounds)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../resources/sounds}"
command -v sox >/dev/null || { echo "sox is needed (apt-get install sox libsox-fmt-all)" >&2; exit 1; }
mkdir -p "$out/UI" "$out/Weapon"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

RATE=22050
SOX=(sox -R -q)
n=0
# tmpfile VAR: sets VAR to a fresh temporary wav path (no subshell, so the counter moves)
tmpfile() { n=$((n + 1)); printf -v "$1" "%s" "$tmp/t$n.wav"; }

# tone FILE SECONDS WAVE FREQ [effects...]: one note with a short attack and a decay to silence
tone() {
    local f="$1" len="$2" wave="$3" freq="$4"; shift 4
    "${SOX[@]}" -n -r $RATE -c 1 -b 16 "$f" synth "$len" "$wave" "$freq" fade q 0.004 "$len" "$(awk "BEGIN{print $len*0.7}")" "$@"
}
# silence FILE SECONDS
silence() { "${SOX[@]}" -n -r $RATE -c 1 -b 16 "$1" synth "$2" sine 0 vol 0; }
# cat_to OUT IN...: plays the inputs one after another
cat_to() { local o="$1"; shift; "${SOX[@]}" "$@" "$o"; }
# mix_to OUT IN...: plays the inputs together (levels summed)
mix_to() { local o="$1"; shift; "${SOX[@]}" -m "$@" "$o"; }
# finish IN OUT.ogg [quality]: normalise to -1 dBFS and encode
finish() { "${SOX[@]}" "$1" -r $RATE -c 1 -C "${3:-3}" "$2" gain -n -1; }

# notes OUT STEP LEN WAVE NOTE...: an arpeggio, one note every STEP seconds, each LEN long
notes() {
    local o="$1" step="$2" len="$3" wave="$4"; shift 4
    local parts=() note
    for note in "$@"; do
        local t; tmpfile t
        if [ "$note" = "-" ]; then silence "$t" "$step"; else
            tone "$t" "$len" "$wave" "$note"
            "${SOX[@]}" "$t" "$t.pad.wav" pad 0 "$(awk "BEGIN{d=$step-$len; print (d>0?d:0)}")" trim 0 "$step"
            mv "$t.pad.wav" "$t"
        fi
        parts+=("$t")
    done
    # the last note rings out
    local final="${*: -1}"
    if [ "$final" != "-" ]; then local last; tmpfile last; tone "$last" "$len" "$wave" "$final"; parts[-1]="$last"; fi
    cat_to "$o" "${parts[@]}"
}
# gain_in FILE DB: changes a file's level in place
gain_in() { "${SOX[@]}" "$1" "$1.g.wav" gain "$2"; mv "$1.g.wav" "$1"; }

ui() { echo "  sounds/UI/$1"; finish "$2" "$out/UI/$1.ogg"; }
wp() { echo "  sounds/Weapon/$1"; finish "$2" "$out/Weapon/$1.ogg"; }

echo "UI sounds"
tmpfile t; tone "$t" 0.07 sine 1320 gain -4; ui Button "$t"
tmpfile t; "${SOX[@]}" -n -r $RATE -c 1 "$t" synth 0.14 sine 900-380 fade q 0.003 0.14 0.1; ui CloseWindow "$t"
tmpfile t; notes "$t" 0.07 0.18 pluck C5 E5 G5 C6 E6; ui Supply "$t"
# coin: the classic two-step ping
tmpfile a; tmpfile b; tmpfile t
tone "$a" 0.07 square B5 gain -10; tone "$b" 0.35 square E6 gain -10; cat_to "$t" "$a" "$b"; ui GainGold "$t"
# gem: bright bell chord with a shimmer
tmpfile a; tmpfile b; tmpfile c; tmpfile t
tone "$a" 0.6 sine A6 tremolo 18 40; tone "$b" 0.6 sine E7 gain -6; notes "$c" 0.05 0.3 sine C#7 E7 A7
mix_to "$t" "$a" "$b" "$c"; ui GainGem "$t"
tmpfile t; notes "$t" 0.06 0.12 square E5 C5; gain_in "$t" -10; ui SpendGold "$t"
tmpfile a; tmpfile t; notes "$a" 0.06 0.2 sine E6 B5; "${SOX[@]}" "$a" "$t" tremolo 24 50; ui SpendGem "$t"
# lucky draw: a fast ticking run that climbs
tmpfile t; notes "$t" 0.05 0.05 square C5 D5 E5 F5 G5 A5 B5 C6 D6 E6 F6 G6; gain_in "$t" -8; ui LuckyDraw "$t"
# merge pop: a short upward pitch blip with a soft thump
tmpfile a; tmpfile b; tmpfile t
"${SOX[@]}" -n -r $RATE -c 1 "$a" synth 0.12 sine 300-1100 fade q 0.002 0.12 0.08
"${SOX[@]}" -n -r $RATE -c 1 "$b" synth 0.08 sine 110 fade q 0.002 0.08 0.06
mix_to "$t" "$a" "$b"; ui Merge "$t"
tmpfile t; notes "$t" 0.1 0.35 pluck G4 C5 E5 G5 C6; ui LevelUp "$t"
tmpfile a; tmpfile b; tmpfile t
notes "$a" 0.08 0.2 square C5 G5 C6; gain_in "$a" -8; "${SOX[@]}" -n -r $RATE -c 1 "$b" synth 0.25 whitenoise fade q 0.001 0.25 0.24 highpass 4000 gain -18
mix_to "$t" "$a" "$b"; ui Unlock "$t"
# victory fanfare and the falling lose motif
tmpfile a; tmpfile b; tmpfile t
notes "$a" 0.14 0.3 square G4 C5 E5 G5 - E5 G5; gain_in "$a" -8; notes "$b" 0.14 0.5 triangle C3 C3 C3 E3 - C3 G3
mix_to "$t" "$a" "$b"; ui Victory "$t"
tmpfile t; notes "$t" 0.22 0.4 triangle G4 F#4 F4 E4; ui Lose "$t"
tmpfile t; tone "$t" 0.12 square A5 gain -8; ui CountDownBeep "$t"
tmpfile t; notes "$t" 0.09 0.25 pluck E5 A5; ui SubLevel1 "$t"
tmpfile t; notes "$t" 0.09 0.25 pluck E5 A5 C#6 E6; ui SubLevel2 "$t"

# A hall music loop: BARS bars of SECONDS each, every bar a bass note and an arpeggio of its chord
# in eighths; the loop ends exactly on the bar line so it repeats without a gap.
music() {
    local name="$1" bar="$2" wave="$3"; shift 3
    local bars=() chord
    for chord in "$@"; do
        IFS=, read -r bass n1 n2 n3 <<<"$chord"
        local step; step="$(awk "BEGIN{print $bar/8}")"
        local arp bassf padf mixed
        tmpfile arp; tmpfile bassf; tmpfile padf; tmpfile mixed
        notes "$arp" "$step" "$(awk "BEGIN{print $step*1.6}")" "$wave" "$n1" "$n2" "$n3" "$n2" "$n1" "$n2" "$n3" "$n2"
        "${SOX[@]}" "$arp" "$arp.t.wav" trim 0 "$bar" gain -6; mv "$arp.t.wav" "$arp"
        "${SOX[@]}" -n -r $RATE -c 1 "$bassf" synth "$bar" triangle "$bass" fade q 0.01 "$bar" 0.3 gain -4
        "${SOX[@]}" -n -r $RATE -c 1 "$padf" synth "$bar" sine "$n1" sine "$n3" remix - fade q 0.2 "$bar" 0.3 gain -16
        mix_to "$mixed" "$arp" "$bassf" "$padf"
        bars+=("$mixed")
    done
    local t; tmpfile t; cat_to "$t" "${bars[@]}"
    echo "  sounds/UI/$name"; finish "$t" "$out/UI/$name.ogg" 0
}
echo "Music"
# calm hall theme, 8 bars of 2 s
music BGM0 2 pluck C2,C4,E4,G4 A1,A3,C4,E4 F1,F3,A3,C4 G1,G3,B3,D4 C2,C4,E4,G4 A1,A3,C4,E4 F1,F3,A3,C4 G1,G3,B3,D4
# gold-time theme: faster and brighter, 12 bars of 1.5 s
music BGM1 1.5 square D2,D5,F#5,A5 B1,B4,D5,F#5 G1,G4,B4,D5 A1,A4,C#5,E5 D2,D5,F#5,A5 B1,B4,D5,F#5 G1,G4,B4,D5 A1,A4,C#5,E5 G1,G4,B4,D5 A1,A4,C#5,E5 D2,D5,F#5,A5 A1,A4,C#5,E5

# gun KIND LEN LOWPASS THUMP TAIL: a shot is a noise crack through a low-pass, a pitched-down
# thump for the body, and for the heavier guns a short echo tail.
gun() {
    local kind="$1" len="$2" lp="$3" thump="$4" tail="$5"
    local crack body t
    tmpfile crack; tmpfile body; tmpfile t
    "${SOX[@]}" -n -r $RATE -c 1 "$crack" synth "$len" whitenoise fade q 0.001 "$len" "$(awk "BEGIN{print $len*0.95}")" lowpass "$lp" gain -2
    "${SOX[@]}" -n -r $RATE -c 1 "$body" synth "$len" sine "$thump-$(awk "BEGIN{print $thump/3}")" fade q 0.001 "$len" "$(awk "BEGIN{print $len*0.9}")"
    if [ "$tail" = 1 ]; then
        mix_to "$t" "$crack" "$body"; "${SOX[@]}" "$t" "$t.e.wav" pad 0 0.25 echo 0.8 0.6 60 0.4 140 0.25; mv "$t.e.wav" "$t"
    else
        mix_to "$t" "$crack" "$body"
    fi
    wp "${kind}_fire" "$t"
}
# click FILE FREQ: one metallic click
click() { "${SOX[@]}" -n -r $RATE -c 1 "$1" synth 0.03 square "$2" fade q 0.001 0.03 0.028 highpass 800; }
handling() {
    local kind="$1" pitch="$2" a b c t
    tmpfile a; tmpfile b; tmpfile c; tmpfile t
    # ready: slide back, slide forward
    click "$a" "$pitch"; silence "$b" 0.09; click "$c" "$(awk "BEGIN{print $pitch*1.5}")"; cat_to "$t" "$a" "$b" "$c"; wp "${kind}_ready" "$t"
    # shell: a brass case ringing on the floor
    tmpfile a; tmpfile b; tmpfile t
    tone "$a" 0.08 sine "$(awk "BEGIN{print 3200+$pitch}")" gain -6; silence "$b" 0.05
    tone "$c" 0.06 sine "$(awk "BEGIN{print 3600+$pitch}")" gain -12; cat_to "$t" "$a" "$b" "$c"; wp "${kind}_shell" "$t"
    # magazine in: a scrape and a firm click; out: a click and a release
    tmpfile a; tmpfile b; tmpfile t
    "${SOX[@]}" -n -r $RATE -c 1 "$a" synth 0.08 pinknoise fade q 0.01 0.08 0.03 bandpass 2500 1000 gain -8
    click "$b" "$(awk "BEGIN{print $pitch*0.8}")"; cat_to "$t" "$a" "$b"; wp "${kind}_mag_in" "$t"
    tmpfile a; tmpfile b; tmpfile t
    click "$a" "$pitch"; "${SOX[@]}" -n -r $RATE -c 1 "$b" synth 0.1 pinknoise fade q 0.005 0.1 0.08 bandpass 1800 900 gain -10
    cat_to "$t" "$a" "$b"; wp "${kind}_mag_out" "$t"
}
echo "Weapons"
#   kind     length lowpass thump tail
gun pistol   0.22   4500    140   0
gun revolver 0.35   3500    110   1
gun smg      0.14   5000    160   0
gun shotgun  0.5    2200    80    1
gun rifle    0.25   4000    120   0
gun sniper   0.6    3000    70    1
gun mg       0.2    3800    100   0
handling pistol 1600; handling revolver 1300; handling smg 1800; handling shotgun 900
handling rifle 1400; handling sniper 1100; handling mg 1000
# Battle world: target, obstacle, chest and fail-target sounds (sounds/battle/...).
bt() { echo "  sounds/battle/$1"; mkdir -p "$out/battle"; finish "$2" "$out/battle/$1.ogg"; }
# crunch FILE SECONDS LOWPASS: a burst of noise that dies away, the body of every break
crunch() { "${SOX[@]}" -n -r $RATE -c 1 "$1" synth "$2" pinknoise fade q 0.002 "$2" "$(awk "BEGIN{print $2*0.9}")" lowpass "$3"; }
echo "Battle world"
for k in 1 2 3; do
    pitch=$((500 + k * 160)); tmpfile a; tmpfile b; tmpfile t
    crunch "$a" 0.22 $((2600 + k * 600)); tone "$b" 0.2 sine "$pitch-$((pitch / 3))" gain -4
    mix_to "$t" "$a" "$b"; bt "target_break_$k" "$t"
done
tmpfile a; tmpfile b; tmpfile c; tmpfile t
crunch "$a" 0.7 1500; tone "$b" 0.7 sine 110-40; notes "$c" 0.08 0.25 triangle 523 659 784 1047
mix_to "$t" "$a" "$b" "$c"; bt boss_break "$t"
tmpfile a; tmpfile b; tmpfile t
crunch "$a" 0.15 5000; notes "$b" 0.06 0.2 sine 1568 2093 2637; mix_to "$t" "$a" "$b"; bt coin_break "$t"
tmpfile a; tmpfile b; tmpfile t
crunch "$a" 0.35 900; tone "$b" 0.25 square 90-50 gain -14; mix_to "$t" "$a" "$b"; bt obstacle_break "$t"
tmpfile a; tmpfile b; tmpfile t
tone "$a" 0.12 square 740 gain -8; tone "$b" 0.18 square 520 gain -8; cat_to "$t" "$a" "$b"; bt fail_hit "$t"
tmpfile a; tmpfile b; tmpfile t
crunch "$a" 0.3 1800; notes "$b" 0.07 0.3 triangle 784 988 1175 1568; mix_to "$t" "$a" "$b"; bt chest_break "$t"
echo "done: $out"
