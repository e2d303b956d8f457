#!/usr/bin/env bash
# Runs every fuzz target built in <build folder>/fuzz on a scratch copy of its seeds
# (fuzz/corpus/<reader>/), with the libFuzzer options given, one target after the other; stops at the
# first target that finds a fault (its input is kept as crash-* in the scratch folder).
#   fuzz/run.sh build-fuzz -max_total_time=10            what CI runs
#   fuzz/run.sh build-fuzz -runs=1000000 -jobs=4 -workers=4   a long run by hand
# Only targets named on FUZZ_TARGETS (space-separated, e.g. "fuzz_jpeg fuzz_ogg") run, when it is set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh <build folder> [libFuzzer options]}" && pwd)"
shift
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zarn-fuzz-run-XXXXXX")"
echo "Fuzz scratch folder: $scratch"
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  reader="${name#fuzz_}"
  corpus="$scratch/$reader"
  mkdir -p "$corpus"
  [ -d "$here/corpus/$reader" ] && cp -r "$here/corpus/$reader/." "$corpus/"
  echo "== $name"
  if ! (cd "$scratch" && ZARN_HEADLESS=1 "$target" "$@" -artifact_prefix="$scratch/$name-" "$corpus" \
        > "$scratch/$name.log" 2>&1); then
    echo "$name found a fault; its log: $scratch/$name.log"
    tail -n 40 "$scratch/$name.log"
    status=1
    break
  fi
  grep -E "^(Done|#[0-9]+ *DONE)" "$scratch/$name.log" | tail -n 1 || true
done
exit $status
