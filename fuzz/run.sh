#!/usr/bin/env bash
# Runs fuzz programs on their corpora.
#
#   fuzz/run.sh TARGET SECONDS   one target (kelp5bit, kelp5bit_reference,
#                                klb_reader, image, html_page, charset,
#                                site_chain, or the full name *_fuzz)
#   fuzz/run.sh all SECONDS      every target, one after the other, SECONDS each
#   fuzz/run.sh ci               the short bounded run for CI: every target on
#                                its seeds, then a fixed number of inputs each
#                                from a fixed random seed (about 12 seconds)
#
# Builds first (fuzz/build.sh). New inputs go to build/fuzz/corpus/<target>
# (the seeds in fuzz/corpus/<target> are only read); crashes, leaks and
# timeouts to build/fuzz/findings/<target>/, and the run fails. Set
# KELP_FUZZ_JOBS to limit build parallelism and KELP_FUZZ_NICE (default 10)
# for the priority. Extra libFuzzer flags can be given in KELP_FUZZ_FLAGS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/fuzz"
targets=(kelp5bit_fuzz kelp5bit_reference_fuzz klb_reader_fuzz image_fuzz html_page_fuzz charset_fuzz site_chain_fuzz)
# Inputs each program tries in CI's run: about 12 seconds on the CI machine.
declare -A ci_runs=(
  [kelp5bit_fuzz]=80000
  [kelp5bit_reference_fuzz]=100000
  [klb_reader_fuzz]=250000
  [image_fuzz]=250000
  [html_page_fuzz]=25000
  [charset_fuzz]=150000
  [site_chain_fuzz]=2000
)

usage() {
  echo "usage: $0 TARGET SECONDS | all SECONDS | ci" >&2
  exit 2
}

resolve() {
  local t="$1"
  [[ $t == *_fuzz ]] || t="${t}_fuzz"
  for known in "${targets[@]}"; do
    [[ $known == "$t" ]] && { echo "$t"; return; }
  done
  echo "unknown fuzz target: $1 (known: ${targets[*]})" >&2
  exit 2
}

# run_one TARGET SECONDS [extra libFuzzer flags...]
# KELP_FUZZ_WORK names the folder of working corpora (default build/fuzz/corpus).
run_one() {
  local t="$1" seconds="$2"
  shift 2
  local work="${KELP_FUZZ_WORK:-$dir/corpus}/$t" findings="$dir/findings/$t"
  local dict=()
  mkdir -p "$work" "$findings"
  [[ -f "$root/fuzz/$t.dict" ]] && dict=(-dict="$root/fuzz/$t.dict")
  echo "== $t: ${seconds}s =="
  # -rss_limit_mb and -timeout make a hang or a memory blow-up a finding;
  # leaks are findings too (AddressSanitizer's LeakSanitizer).
  nice -n "${KELP_FUZZ_NICE:-10}" "$dir/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -detect_leaks=1 \
    -artifact_prefix="$findings/" "${dict[@]}" ${KELP_FUZZ_FLAGS:-} "$@" \
    "$work" "$root/fuzz/corpus/$t"
}

# Runs every seed once (no mutation): the seeds are the regression inputs.
replay_seeds() {
  local t="$1"
  echo "== $t: seeds =="
  nice -n "${KELP_FUZZ_NICE:-10}" "$dir/$t" -runs=0 -timeout=10 \
    -rss_limit_mb=2048 -detect_leaks=1 "$root/fuzz/corpus/$t"
}

(($# >= 1)) || usage
case "$1" in
  all)
    (($# == 2)) || usage
    "$root/fuzz/build.sh"
    for t in "${targets[@]}"; do run_one "$t" "$2"; done
    ;;
  ci)
    (($# == 1)) || usage
    "$root/fuzz/build.sh"
    for t in "${targets[@]}"; do replay_seeds "$t"; done
    # A fixed number of inputs from a fixed random seed, starting from the
    # seeds only (fresh working corpora of its own, so that the result does
    # not depend on earlier runs and longer runs' corpora are left alone):
    # the same commit always gets the same verdict. Finding new faults is
    # the work of longer runs (fuzz/run.sh all SECONDS); a fault they find
    # joins the seeds. The time limit only bounds a slow machine.
    # Each program's output goes to build/fuzz/logs/ci-<program>.log; the
    # summary is shown, and the end of the log when the program failed.
    rm -rf "$dir/ci-corpus"
    mkdir -p "$dir/logs"
    for t in "${targets[@]}"; do
      log="$dir/logs/ci-$t.log"
      if KELP_FUZZ_WORK="$dir/ci-corpus" run_one "$t" 60 -seed=1 -runs="${ci_runs[$t]}" >"$log" 2>&1; then
        grep -E "^== |DONE|^stat::(number_of_executed_units|new_units_added)" "$log"
      else
        tail -n 80 "$log"
        echo "fuzz: $t failed; input saved in $dir/findings/$t/" >&2
        exit 1
      fi
    done
    echo "fuzz: all programs ran clean"
    ;;
  *)
    (($# == 2)) || usage
    t="$(resolve "$1")"
    "$root/fuzz/build.sh" "$t"
    run_one "$t" "$2"
    ;;
esac
