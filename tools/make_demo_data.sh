#!/usr/bin/env bash
# Builds the reference flow solver and remakes every data file of demo/: the result files that
# kestrel plots, and the slides P11..P78 and captions TT1..TT7 of the slide viewer.
# The key script demo/protokol.dem is not touched.
#
#   tools/make_demo_data.sh            (BUILD_DIR chooses the build folder, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target flow_solver >/dev/null
solver="$PWD/$build/tools/solver/flow_solver"
demo="$PWD/demo"
cd "$demo"

# All runs share the side-heated square vessel of air unless they say otherwise: Pr = 0.71,
# a 31 x 31 grid written (computed on the solver's default finer grid), the time step left to
# the stability limit.
common=(--grid 31 31 --pr 0.71 --dtaul 1)
# At most JOBS runs at a time (default: the number of processors); a failed run is noted.
jobs="${JOBS:-$(nproc)}"
failures="$(mktemp)"
trap 'rm -f "$failures"' EXIT
run() {
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  # Through a pipe, so that runs side by side print their summary lines, not progress.
  { "$solver" "${common[@]}" "$@" 2>&1 | cat >&2 || echo "$*" >>"$failures"; } &
}
# Isoline slides of the stream function (left) and of a second quantity (right) at one time.
pair() {  # TIME SECOND_QUANTITY LEFT_FILE RIGHT_FILE
  echo --slide "$1,psi,$3" --slide "$1,$2,$4"
}

# ---- result files for kestrel ------------------------------------------------------------
# Natural convection at Ra = 1e4 from rest to the steady state: 300 records.
run --title "NATURAL CONVECTION" --number 1 --grt 14084.507 --tlf 1 --tri 0 --t0 0.5 \
  --dtaug 0.002 --tauf 0.6 --fields-every 50 --out NATCONV.RES
# Heat and concentration: hot and salty left wall, solutal buoyancy opposing half the thermal.
run --title "HEAT + CONCENTRATION" --number 2 --grt 14084.507 --grc -7042.254 --pl 7.1 \
  --tlf 1 --tri 0 --clf 1 --cri 0 --t0 0.5 --c0 0.5 \
  --dtaug 0.004 --tauf 1.2 --fields-every 50 --out HEATCONC.RES
# Heated from below, gravity tilted 15 degrees and modulated: g = 1 + 0.8 sin(10 pi t).
run --title "VARIABLE GRAVITY" --number 3 --grt 28169.014 --angle 15 --omega 31.415927 \
  --amplitude 0.8 --tdn 1 --tup 0 --t0 0.5 --perturb 0.05 \
  --dtaug 0.004 --tauf 1.2 --fields-every 50 --out VARGRAV.RES
# A point heat source above the floor of a cold vessel: the plume rises and spreads.
run --title "POINT HEAT SOURCE" --number 4 --grt 200000 --source 0.5,0.15,20 \
  --tup 0 --tdn 0 --tlf 0 --tri 0 --dtaug 0.001 --tauf 0.3 --fields-every 60 --out PLUME.RES

# ---- slides ------------------------------------------------------------------------------
# 1: natural convection, steady, Ra = 1e3, 1e4, 1e5 and a vessel twice as wide at 1e4.
run --title "TOPIC 1 RA 1E3" --grt 1408.4507 --tlf 1 --tri 0 --t0 0.5 --dtaug 0.05 --tauf 1 \
  $(pair 1 t P11 P12)
run --title "TOPIC 1 RA 1E4" --grt 14084.507 --tlf 1 --tri 0 --t0 0.5 --dtaug 0.05 --tauf 1 \
  $(pair 1 t P13 P14)
run --title "TOPIC 1 RA 1E5" --grt 140845.07 --tlf 1 --tri 0 --t0 0.5 --dtaug 0.05 --tauf 1 \
  $(pair 1 t P15 P16)
run --title "TOPIC 1 WIDE" --grt 14084.507 --aspect 2 --tlf 1 --tri 0 --t0 0.5 --dtaug 0.05 \
  --tauf 1.5 $(pair 1.5 t P17 P18)

# 2: heat and concentration, both from the side walls (Le = 10), buoyancy ratio N = GRC/GRT.
for n in "0.5 P21 P22" "2 P23 P24" "-0.5 P25 P26" "-2 P27 P28"; do
  set -- $n
  run --title "TOPIC 2 N $1" --grt 14084.507 --grc "$(awk "BEGIN { print 14084.507 * $1 }")" \
    --pl 7.1 --tlf 1 --tri 0 --clf 1 --cri 0 --t0 0.5 --c0 0.5 --dtaug 0.05 --tauf 1.5 \
    $(pair 1.5 c "$2" "$3")
done

# 3: point heat source in a cold vessel at four times.
run --title "TOPIC 3 SOURCE" --grt 200000 --source 0.5,0.15,20 --tup 0 --tdn 0 --tlf 0 \
  --tri 0 --dtaug 0.001 --tauf 0.3 $(pair 0.002 t P31 P32) $(pair 0.005 t P33 P34) \
  $(pair 0.01 t P35 P36) $(pair 0.3 t P37 P38)

# 4: heated from below under tilted, modulated gravity: four phases of the fifth period.
run --title "TOPIC 4 VIBRATION" --grt 28169.014 --angle 15 --omega 31.415927 --amplitude 0.8 \
  --tdn 1 --tup 0 --t0 0.5 --perturb 0.05 --dtaug 0.01 --tauf 0.95 \
  $(pair 0.8 t P41 P42) $(pair 0.85 t P43 P44) $(pair 0.9 t P45 P46) $(pair 0.95 t P47 P48)

# 5: a heavy suspension settling out of the side-heated vessel (ws = 2) at four times.
run --title "TOPIC 5 SETTLING" --grt 14084.507 --grc -7042.254 --pl 7.1 --settling 2 \
  --tlf 1 --tri 0 --cup 0 --cdn 0 --t0 0.5 --c0 1 --dtaug 0.01 --tauf 0.5 \
  $(pair 0.05 c P51 P52) $(pair 0.15 c P53 P54) $(pair 0.3 c P55 P56) $(pair 0.5 c P57 P58)

# 6: side heating at Ra = 5e4 in four vessels with insulated solid parts.
geometry6=("0.6,0,1,0.35 P61 P62" "0.467,0.5,0.533,1 P63 P64" "0.467,0,0.533,0.5 P65 P66"
  "0.5,0.5,1,1 P67 P68")
for g in "${geometry6[@]}"; do
  set -- $g
  run --title "TOPIC 6 $2" --grt 70422.535 --tlf 1 --tri 0 --t0 0.5 --obstacle "$1" \
    --dtaug 0.05 --tauf 1 $(pair 1 t "$2" "$3")
done

# 7: a body at a fixed temperature in a vessel with walls at another.
run --title "TOPIC 7 HOT BODY" --grt 140845.07 --obstacle 0.4,0.4,0.6,0.6,1 \
  --tup 0 --tdn 0 --tlf 0 --tri 0 --dtaug 0.005 --tauf 0.6 $(pair 0.005 t P71 P72) \
  $(pair 0.6 t P73 P74)
run --title "TOPIC 7 LOW BODY" --grt 140845.07 --obstacle 0.4,0.15,0.6,0.35,1 \
  --tup 0 --tdn 0 --tlf 0 --tri 0 --dtaug 0.05 --tauf 0.6 $(pair 0.6 t P75 P76)
run --title "TOPIC 7 COLD BODY" --grt 140845.07 --obstacle 0.4,0.4,0.6,0.6,0 \
  --tup 1 --tdn 1 --tlf 1 --tri 1 --t0 1 --dtaug 0.05 --tauf 0.6 $(pair 0.6 t P77 P78)

wait
if [ -s "$failures" ]; then
  echo "make_demo_data: a solver run failed:" >&2
  cat "$failures" >&2
  exit 1
fi

# ---- captions ----------------------------------------------------------------------------
# The viewer draws them at size 2 (16 pixels a character): 38 characters fit the screen.
caption() {  # FILE LINE...
  local file=$1 line
  shift
  : >"$file"
  for line in "$@"; do
    if [ ${#line} -gt 38 ]; then
      echo "make_demo_data: caption line too long in $file: $line" >&2
      exit 1
    fi
    printf '%s\r\n' "$line" >>"$file"
  done
}
caption TT1 "Side-heated vessel, Pr = 0.71" \
  "Left: streamlines  Right: isotherms" \
  "Pair 1: Ra = 1E3, square vessel" \
  "Pair 2: Ra = 1E4, square vessel" \
  "Pair 3: Ra = 1E5, square vessel" \
  "Pair 4: Ra = 1E4, vessel width 2" \
  "Hot wall left, cold wall right" \
  "Dashed streamlines: clockwise flow"
caption TT2 "Heat and salt from the side walls" \
  "Left: streamlines  Right: isohalines" \
  "Ra = 1E4, Lewis number 10" \
  "Pair 1: N = +0.5, the two aiding" \
  "Pair 2: N = +2, salt dominates" \
  "Pair 3: N = -0.5, salt opposing" \
  "Pair 4: N = -2, reversed flow" \
  "N = GRC / GRT, buoyancy ratio"
caption TT3 "Point heat source in a cold vessel" \
  "Left: streamlines  Right: isotherms" \
  "Source above the floor, mid-width" \
  "Pair 1: t = 0.002, a warm bubble" \
  "Pair 2: t = 0.005, the plume rises" \
  "Pair 3: t = 0.01, it meets the top" \
  "Pair 4: t = 0.3, steady plume"
caption TT4 "Heated from below, Ra = 2E4" \
  "Left: streamlines  Right: isotherms" \
  "Gravity tilted 15 degrees and" \
  "modulated: g = 1 + 0.8 sin(wt)" \
  "Pair 1: phase 0,    g = 1.0" \
  "Pair 2: phase 90,   g = 1.8" \
  "Pair 3: phase 180,  g = 1.0" \
  "Pair 4: phase 270,  g = 0.2"
caption TT5 "Heavy suspension settling out" \
  "Left: streamlines" \
  "Right: particle concentration" \
  "Side heating Ra = 1E4, settling 2" \
  "Pair 1: t = 0.05    Pair 2: t = 0.15" \
  "Pair 3: t = 0.30    Pair 4: t = 0.50" \
  "The vortex holds the suspension" \
  "Isolines: tenths of each range"
caption TT6 "Side heating in shaped vessels" \
  "Left: streamlines  Right: isotherms" \
  "Ra = 5E4, solid parts insulated" \
  "Pair 1: a step on the floor" \
  "Pair 2: a baffle from the ceiling" \
  "Pair 3: a baffle from the floor" \
  "Pair 4: an L-shaped vessel"
caption TT7 "A body held at a fixed temperature" \
  "Left: streamlines  Right: isotherms" \
  "Ra = 1E5 by the temperature gap" \
  "Pair 1: hot body, t = 0.005" \
  "Pair 2: hot body, steady" \
  "Pair 3: hot body near the floor" \
  "Pair 4: cold body in a warm vessel"

echo "make_demo_data: demo files written to $demo"
