# Shared by scripts/test and scripts/fuzz: building the libFuzzer targets into build-fuzz/ and
# running them. Sourced after setup.sh, not run.

# Debian's clang 16: clang 14 cannot compile std::source_location with the system's C++
# library, and the fuzzer run-time comes with the matching compiler-rt.
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)
# Every fuzz/NAME_fuzz.cpp is the target fuzz_NAME (fuzz/CMakeLists.txt builds them the same way).
FUZZ_TARGETS=()
for source in "$ROOT"/fuzz/*_fuzz.cpp; do
    name=${source##*/}
    FUZZ_TARGETS+=("${name%_fuzz.cpp}")
done
unset source name

# The longest input each target is given; a target reads no further than this anyway.
fuzz_max_len() {
    case $1 in
        drawing) echo 512 ;;
        redirected_input) echo 301 ;;
        command_line) echo 1024 ;;
        *) echo 2048 ;;
    esac
}

build_fuzzers() {
    ensure_packages "${FUZZ_PACKAGES[@]}"
    CC=clang-16 CXX=clang++-16 configure_and_build "$ROOT/build-fuzz" -DVORNHAM_FUZZ=ON \
        -DVORNHAM_WINDOW=OFF -DVORNHAM_TESTS=OFF -DVORNHAM_BENCH=OFF
}

# run_fuzzer TARGET SECONDS WORK_DIR: runs one target for SECONDS on the committed corpus,
# writing the inputs it finds to WORK_DIR/TARGET (the committed corpus is only read) and any
# crash to WORK_DIR/TARGET-crash-*. Fails when the target finds a fault.
run_fuzzer() {
    local target=$1 seconds=$2 work=$3
    mkdir -p "$work/$target" "$ROOT/fuzz/corpus/$target"
    local log="$work/$target.log"
    local -a dict=()
    [ -f "$ROOT/fuzz/$target.dict" ] && dict=(-dict="$ROOT/fuzz/$target.dict")
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$ROOT/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=60 -max_len="$(fuzz_max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "${dict[@]}" "$work/$target" "$ROOT/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz_$target found a fault; the input is in $work/$target-crash-* (or -leak-, -timeout-, -oom-)" >&2
        return 1
    fi
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, no fault"
}

# run_all_fuzzers SECONDS WORK_DIR: every target at once, each for SECONDS. Fails when any
# target finds a fault.
run_all_fuzzers() {
    local seconds=$1 work=$2 target failed=0
    local -a pids=()
    for target in "${FUZZ_TARGETS[@]}"; do
        run_fuzzer "$target" "$seconds" "$work" &
        pids+=($!)
    done
    local pid
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    return "$failed"
}
