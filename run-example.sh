#!/usr/bin/env bash
# Installs what is missing, builds the solvers in build/ and runs the bundled examples, each in
# its own folder under examples/, where the solver writes its results and the whole log of each
# run (<step>.log). The console gets one line per run and the figures it produced.
set -euo pipefail
cd "$(dirname "$0")"

./install-deps.sh
export OMPI_MCA_ess_singleton_isolated=1
mkdir -p build
echo "== Building the solvers (log: build/build.log)"
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j "$(nproc)" --target kestrum kestrum-real; } > build/build.log 2>&1; then
  tail -40 build/build.log
  echo "The build failed (whole log: build/build.log)."
  exit 1
fi

top=$(pwd)
failed=0

# summarize LOG: the figures of one run: unknowns, iterations, time steps, printed values,
# files written, and every warning and error, indented under the run's line.
summarize() {
  awk '
    /^Info    : N: [0-9]+/ && !n { n = $4 }
    /IterativeLoop (converged|did not converge)/ { loop = substr($0, 11) }
    /^Info    : Available / { values[++v] = substr($0, 11) ":" }
    /Number of Newton iterations/ { newton = $NF }
    /\(TimeStep [0-9]+\)/ { steps = $0; sub(/.*\(TimeStep /, "", steps); sub(/\).*/, "", steps)
                            t = $0; sub(/.*Time = /, "", t); sub(/ s .*/, "", t) }
    /^Info    : +> / { f = $0; sub(/.*> /, "", f); gsub(/'\''/, "", f); files = files " " f }
    /^(Warning|Error   |Fatal  ) : / { notes[++k] = $0 }
    # what the problem printed: not the messages, the phase banners or a solver object view
    !/^(Info|Warning|Error|Fatal|Debug) / && !/^[A-Z] [a-z] / && !/^ / && !/Object: / && NF {
      values[++v] = $0 }
    END {
      line = ""
      if(n) line = line sprintf("%s unknowns", n)
      if(loop) line = line sprintf("%s%s", line ? "; " : "", loop)
      if(newton != "") line = line sprintf("%sSNES: %s Newton iterations", line ? "; " : "", newton)
      if(steps) line = line sprintf("%s%s time steps to t = %s s", line ? "; " : "", steps, t)
      if(files) line = line sprintf("%swrote%s", line ? "; " : "", files)
      if(line) print "     " line
      for(i = 1; i <= v && i <= 12; i++) print "     | " values[i]
      if(v > 12) print "     | ... (" v - 12 " more lines in the log)"
      for(i = 1; i <= k; i++) print "     " notes[i]
    }' "$1"
}

# run_step LOG TITLE ARGS...: one solver run in the example's folder, its output in LOG; a
# failure is reported, and the remaining steps still run.
run_step() {
  local log=$1 title=$2 status=0
  shift 2
  "$top/build/kestrum" "$@" > "$log" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    printf 'ok   %s\n' "$title"
  else
    printf 'FAIL %s (status %d)\n' "$title" "$status"
    failed=1
  fi
  summarize "$log"
}

echo "== Running the examples (whole logs: examples/<example>/<step>.log)"

cd "$top/examples/constants-and-loops"
run_step turns.log "constants-and-loops: constants, lists, loops and printing" turns

cd "$top/examples/magnetostatic-core-coil"
run_step offer.log "magnetostatic-core-coil: what the problem offers" core-coil
run_step solve.log "magnetostatic-core-coil: solve MagSta_a, maps of a and b, b along a line, the energy (Map_a)" \
  core-coil -solve MagSta_a -pos Map_a

cd "$top/examples/layered-capacitor"
run_step solve.log "layered-capacitor: electrostatics of two dielectric layers (EleSta_v, v.pos)" \
  capacitor -solve EleSta_v -pos Map_v

cd "$top/examples/eddy-current-slab"
run_step solve.log "eddy-current-slab: eddy currents in a slab at 50 Hz (Eddy_h, h.pos)" \
  slab -solve Eddy_h -pos Map_h

cd "$top/examples/transient-slab-diffusion"
run_step solve.log "transient-slab-diffusion: a field step diffusing into a slab (TimeLoopTheta, h.pos)" \
  diffusion -solve Diffusion_h -pos Map_h

cd "$top/examples/adaptive-slab-diffusion"
run_step solve.log "adaptive-slab-diffusion: the same field step by an adaptive BDF_2 loop with breakpoints (TimeLoopAdaptive, centre field, then its series value)" \
  diffusion -solve Adaptive_h -pos Centre_h

cd "$top/examples/saturated-core-coil"
run_step newton.log "saturated-core-coil: a saturable core by Newton iterations (IterativeLoop, b.pos)" \
  saturated -solve Newton_a -pos Map_b
run_step snes.log "saturated-core-coil: the same field with SolveNL (PETSc SNES)" saturated -solve Snes_a

cd "$top/examples/coil-circuit"
run_step solve.log "coil-circuit: a coil fed by a source through a resistor at 50 Hz (circuit equations, az.pos)" \
  coil-circuit -solve CoilCircuit -pos Circuit

cd "$top/examples/hysteresis-ring"
run_step solve.log "hysteresis-ring: a Jiles-Atherton iron ring around a wire over two periods (TimeLoopTheta, Newton, bh.txt, b.pos)" \
  ring -solve Hysteresis -pos Loop

cd "$top/examples/square-plate-capacitance"
run_step solve.log "square-plate-capacitance: a plate at 1 V in free space, closed-form Laplace integrals (Capacitance, C / (4 pi eps0 a) in c.txt)" \
  plate -solve Capacitance -pos Map_C

cd "$top/examples/acoustic-cylinder-abc"
run_step solve.log "acoustic-cylinder-abc: a sound-soft cylinder in a plane wave, Helmholtz with an absorbing boundary (Scattering; relative L2 error against the exact series in error.txt)" \
  cylinder -solve Scattering -pos Error

cd "$top/examples"
echo
if [ $failed -ne 0 ]; then
  echo "Not every run ran to its end (see the lines marked FAIL and their logs)."
fi
echo "Results (.pre, .res, the .pos views that gmsh opens, and the logs) are in the example"
echo "folders under $(pwd)."
exit $failed
