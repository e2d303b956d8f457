#!/usr/bin/env bash
# Runs every fuzz target built in <build folder>/fuzz on a scratch copy of its seeds
# (fuzz/corpus/<reader>/), with the libFuzzer options given, as many targets side by side as there
# are cores; reports every target that finds a fault (its input is kept as crash-* in the scratch
# folder) and fails then.
#   fuzz/run.sh build-fuzz -max_total_time=10            what CI runs
#   fuzz/run.sh build-fuzz -runs=1000000 -jobs=4 -workers=4   a long run by hand
# Only targets named on FUZZ_TARGETS (space-separated, e.g. "fuzz_jpeg fuzz_ogg") run, when it is set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh <build folder> [libFuzzer options]}" && pwd)"
shift
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zarn-fuzz-run-XXXXXX")"
echo "Fuzz scratch folder: $scratch"

# One target on its own corpus; its exit status is left in <name>.status.
run_target() {
  local target="$1" name reader corpus
  shift
  name="$(basename "$target")"
  reader="${name#fuzz_}"
  corpus="$scratch/$reader"
  mkdir -p "$corpus"
  [ -d "$here/corpus/$reader" ] && cp -r "$here/corpus/$reader/." "$corpus/"
  local status=0
  (cd "$scratch" && ZARN_HEADLESS=1 "$target" "$@" -artifact_prefix="$scratch/$name-" "$corpus" \
     > "$scratch/$name.log" 2>&1) || status=$?
  echo "$status" > "$scratch/$name.status"
}

names=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run_target "$target" "$@" &
  names+=("$name")
done
wait

status=0
for name in "${names[@]}"; do
  echo "== $name"
  if [ "$(cat "$scratch/$name.status")" != 0 ]; then
    echo "$name found a fault; its log: $scratch/$name.log"
    tail -n 40 "$scratch/$name.log"
    status=1
  else
    grep -E "^(Done|#[0-9]+ *DONE)" "$scratch/$name.log" | tail -n 1 || true
  fi
done
exit $status
