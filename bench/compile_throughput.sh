#!/usr/bin/env bash
# Compile speed and memory of the Release vst_c on generated sources, against
# the speed limit of the job: hand_translator, a translator written by hand
# for exactly these sources, which writes the same bytes the same way
# (temporary file, fsync, rename). One run prints:
#   - per kind of source: both median wall times, their ratio (vst_c over
#     the translator), vst_c's peak memory against source + output + 16 MiB,
#     and what the destination's fsync costs the translator;
#   - the formatter: vst_c f against vst_c c on both sources, their ratio;
#   - depth: 10 MB of data inside 1,000 nested chunks against the same data
#     flat, and 1,000,000 nested chunks against a flat source of the same size;
#   - objects: object_bench's time per object for 1,000 and 1,000,000 objects,
#     as a chain and as a wide tree.
#
#   bench/compile_throughput.sh [SIZE_MB]
#
# Sources of at least SIZE_MB megabytes (default 64; 1 MB = 10^6 bytes):
#   core   - the built-in vocabulary only: CHUNK_SYNTAX and CPARAM chunks,
#            nested, with hexadecimal and decimal ids, quoted and unquoted
#            names, named and positional parameters, comments.
#   loaded - a syntax module compiled first (with an enumeration, a structure
#            and an array, written with the bundled vocabulary) and loaded with
#            !loadsyntax, then data chunks with int, float, double, byte,
#            short, str, LPData, enumeration, structure and array values,
#            nested in groups, with comments and !raw values.
#
# Environment:
#   BUILD_DIR  Release build directory (default: <source>/build/bench-release);
#              configured and built here if needed.
#   RUNS       runs of each program per source; medians are reported (default 5).
#   JOBS       at most this many compilers at a time for the build (default:
#              one per core).
#   GENERATE_ONLY=1  stop once the sources are generated (with KEEP=1 and
#              WORK_DIR, for another script to use them).
#   WORK_DIR   where the generated files go (default: a fresh temporary
#              directory, removed at the end unless KEEP=1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-64}
runs=${RUNS:-5}
build_dir=${BUILD_DIR:-$root/build/bench-release}
. "$root/scripts/jobs.sh"

if ! [[ $size_mb =~ ^[0-9]+$ ]] || [ "$size_mb" -lt 1 ]; then
    echo "usage: $0 [SIZE_MB]" >&2
    exit 2
fi

echo "== building the Release vst_c in $build_dir"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DVST_BUILD_TESTS=OFF -DVST_BUILD_BENCHMARKS=ON >/dev/null
targets="vst_c vst_vocab hand_translator"
# (grep reads it all: with -q it would stop early, and pipefail would see
# the build tool killed by SIGPIPE.)
if cmake --build "$build_dir" --target help 2>/dev/null | grep object_bench >/dev/null; then
    targets="$targets object_bench"
fi
# shellcheck disable=SC2086
cmake --build "$build_dir" --target $targets -j "$jobs" >/dev/null
vst_c=$build_dir/vst_c
translator=$build_dir/bench/hand_translator
object_bench=$build_dir/bench/object_bench

if [ -n "${WORK_DIR:-}" ]; then
    work=$WORK_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/vst_bench.XXXXXX")
    [ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
fi
target_bytes=$((size_mb * 1000000))

# Each generator writes blocks until the text reaches the target size.
generate_core() {
    awk -v target="$target_bytes" 'BEGIN {
        written = 0
        for (i = 0; written < target; i++) {
            id = i % 65536
            block = sprintf("<!-- entry %d: a chunk with its parameters -->\n", i) \
                sprintf("<CHUNK_SYNTAX Id=0x%04x Name=ENTITY_%d>\n", id, i) \
                "  <CPARAM Class=str Name=\"display name\"/>\n" \
                "  <CPARAM Class=int Name=Count/>\n" \
                sprintf("  <chunk_syntax id = %d name = \"nested \"\"quoted\"\" %d\">\n", (i * 7) % 65536, i) \
                "    <CPARAM =ushort =Flags/>\n" \
                "    <CPARAM Class=double Name=Weight>\n" \
                "      <CPARAM Class=float Name=Inner/>\n" \
                "    </CPARAM>\n" \
                "  </chunk_syntax>\n" \
                "</CHUNK_SYNTAX>\n"
            printf "%s", block
            written += length(block)
        }
    }'
}

generate_vocabulary() {
    cat "$root/bench/loaded_vocabulary.vst"
}

generate_loaded() {
    printf '<!loadsyntax file=vocab.cvsb/>\n'
    awk -v target="$target_bytes" 'BEGIN {
        written = 0
        for (i = 0; written < target; i++) {
            block = sprintf("<GROUP Name=\"group %d\">\n", i) \
                sprintf("  <ITEM Name=item_%d Count=%d Scale=1.5 Mass=-2.25e-3 Flags=0x%02x Delta=-%d Shade=green Span={%d, %d} At={1.5, -2, %d.25} Data=00ff10ab/>\n", i, i, i % 256, i % 30000, i, i + 1, i % 100) \
                "  <!-- a comment among the children -->\n" \
                sprintf("  <ITEM =\"second item\" =-%d =0.125 =%d.5 =$7f =12 =Blue ={-1,%d} ={0,0,0} =deadbeef0102/>\n", i, i % 1000, i) \
                "  <!raw <int>42 <str>tail>\n" \
                sprintf("  <item name=x count=%d scale=3 mass=1e-3 flags=1 delta=0 shade=RED span={ 0 , 0 } at={.5,1e-3,-0.5} data=/>\n", i * 3) \
                "</GROUP>\n"
            printf "%s", block
            written += length(block)
        }
    }'
}

# Flat data of at least $1 bytes: one chunk per line.
generate_flat_data() {
    awk -v target="$1" 'BEGIN {
        for (i = 0; written < target; i++) {
            line = sprintf("<CPARAM Class=str Name=\"value number %07d of the flat data\"/>\n", i)
            printf "%s", line
            written += length(line)
        }
    }'
}

# The data of file $2 inside $1 chunks nested in each other.
generate_nested() {
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "<CHUNK_SYNTAX Id=%d Name=level>\n", i % 65536 }'
    cat "$2"
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "</>\n" }'
}

echo "== generating sources of at least $size_mb MB in $work"
cp "$build_dir/vocab/module.cvsb" "$work/module.cvsb"
generate_core >"$work/core.vst"
generate_vocabulary >"$work/vocab.vst"
(cd "$work" && "$vst_c" c vocab.vst vocab.cvsb)
generate_loaded >"$work/loaded.vst"
# GENERATE_ONLY=1: the sources are all that is wanted (parallel_throughput.sh).
[ "${GENERATE_ONLY:-0}" = 1 ] && exit 0

have_time=0
[ -x /usr/bin/time ] && have_time=1

# Runs a command in the work directory; sets ran_ns (wall time) and ran_kb
# (peak resident memory, 0 without /usr/bin/time).
timed() {
    local start end status=0
    ran_kb=0
    start=$(date +%s%N)
    if [ "$have_time" = 1 ]; then
        (cd "$work" && /usr/bin/time -f "%M" -o "$work/time.txt" "$@") || status=$?
    else
        (cd "$work" && "$@") || status=$?
    fi
    end=$(date +%s%N)
    if [ "$status" != 0 ]; then
        echo "failed with exit code $status: $*" >&2
        exit 1
    fi
    [ "$have_time" = 1 ] && ran_kb=$(tail -n 1 "$work/time.txt")
    ran_ns=$((end - start))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# vst_c against the translator on one source, the runs interleaved so that
# both see the same machine; the translator also without its fsync.
compare() {
    local name=$1 bytes out_bytes peak=0 vst_times="" hand_times="" nosync_times=""
    bytes=$(wc -c <"$work/$name.vst")
    for ((run = 1; run <= runs; run++)); do
        timed "$vst_c" c "$name.vst" "$name.cvsb"
        vst_times+="$ran_ns"$'\n'
        [ "$ran_kb" -gt "$peak" ] && peak=$ran_kb
        timed "$translator" "$name.vst" "$name.hand.cvsb"
        hand_times+="$ran_ns"$'\n'
        timed "$translator" --no-fsync "$name.vst" "$name.nosync.cvsb"
        nosync_times+="$ran_ns"$'\n'
    done
    if ! cmp -s "$work/$name.cvsb" "$work/$name.hand.cvsb"; then
        echo "$name: vst_c and the translator wrote different bytes" >&2
        exit 1
    fi
    out_bytes=$(wc -c <"$work/$name.cvsb")
    local vst_ns hand_ns nosync_ns
    vst_ns=$(printf '%s' "$vst_times" | median)
    hand_ns=$(printf '%s' "$hand_times" | median)
    nosync_ns=$(printf '%s' "$nosync_times" | median)
    awk -v name="$name" -v b="$bytes" -v o="$out_bytes" -v v="$vst_ns" -v h="$hand_ns" \
        -v n="$nosync_ns" -v kb="$peak" -v have="$have_time" 'BEGIN {
        limit = (b + o) / 1048576 + 16
        peak = have == 1 ? sprintf("%.1f MiB (limit %.1f)", kb / 1024, limit) : "n/a"
        printf "%-7s %6.1f MB -> %5.1f MB  vst_c %6.3f s  translator %6.3f s  ratio %4.2f  peak %s  fsync %.3f s\n",
               name, b / 1e6, o / 1e6, v / 1e9, h / 1e9, v / h, peak, (h - n) / 1e9
    }'
}

# vst_c on a nested source against a flat one.
depth() {
    local label=$1 nested=$2 flat=$3 nested_times="" flat_times=""
    for ((run = 1; run <= runs; run++)); do
        timed "$vst_c" c "$nested" out.cvsb
        nested_times+="$ran_ns"$'\n'
        timed "$vst_c" c "$flat" out.cvsb
        flat_times+="$ran_ns"$'\n'
    done
    local n f
    n=$(printf '%s' "$nested_times" | median)
    f=$(printf '%s' "$flat_times" | median)
    awk -v label="$label" -v n="$n" -v f="$f" 'BEGIN {
        printf "%-42s nested %6.3f s  flat %6.3f s  ratio %4.2f\n", label, n / 1e9, f / 1e9, n / f
    }'
}

echo "== vst_c against the hand-written translator (medians of $runs runs)"
compare core
compare loaded

# vst_c f (which compiles the text twice, before and after, to prove that
# the layout changed no byte) against vst_c c on the same source: f --check
# formats and proves without writing, f formats a fresh copy in place (and
# writes the longer text, fsync and all). The formatted copy must compile to
# the same bytes and be left as it is by --check.
format_ratio() {
    local name=$1 check_times="" format_times="" compile_times=""
    for ((run = 1; run <= runs; run++)); do
        cp "$work/$name.vst" "$work/$name.formatted.vst"
        timed "$vst_c" f "$name.formatted.vst"
        format_times+="$ran_ns"$'\n'
        timed bash -c "\"$vst_c\" f --check $name.vst >/dev/null; [ \$? = 1 ]"
        check_times+="$ran_ns"$'\n'
        timed "$vst_c" c "$name.vst" "$name.cvsb"
        compile_times+="$ran_ns"$'\n'
    done
    (cd "$work" && "$vst_c" c "$name.formatted.vst" "$name.formatted.cvsb")
    if ! cmp -s "$work/$name.cvsb" "$work/$name.formatted.cvsb"; then
        echo "$name: the formatted text compiles to other bytes" >&2
        exit 1
    fi
    if ! (cd "$work" && "$vst_c" f --check "$name.formatted.vst" >/dev/null); then
        echo "$name: formatting the formatted text changes it" >&2
        exit 1
    fi
    local k f c formatted_bytes
    k=$(printf '%s' "$check_times" | median)
    f=$(printf '%s' "$format_times" | median)
    c=$(printf '%s' "$compile_times" | median)
    formatted_bytes=$(wc -c <"$work/$name.formatted.vst")
    awk -v name="$name" -v k="$k" -v f="$f" -v c="$c" -v b="$formatted_bytes" 'BEGIN {
        printf "%-7s c %6.3f s  f --check %6.3f s  ratio %4.2f (limit 3)  f in place %6.3f s  ratio %4.2f  (formatted %.1f MB)\n",
               name, c / 1e9, k / 1e9, k / c, f / 1e9, f / c, b / 1e6
    }'
}

echo "== the formatter against the compiler (medians of $runs runs)"
format_ratio core
format_ratio loaded

echo "== depth (vst_c, medians of $runs runs)"
generate_flat_data 10000000 >"$work/data10.vst"
generate_nested 1000 "$work/data10.vst" >"$work/nested1000.vst"
depth "10 MB inside 1,000 nested chunks" nested1000.vst data10.vst
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "<CHUNK_SYNTAX Id=1 Name=a>"
             for (i = 0; i < 1000000; i++) printf "</>" }' >"$work/nested1m.vst"
nested_bytes=$(wc -c <"$work/nested1m.vst")
awk -v target="$nested_bytes" 'BEGIN { for (w = 0; w + 27 <= target; w += 27) printf "<CHUNK_SYNTAX Id=1 Name=a/>" }' \
    >"$work/flat1m.vst"
depth "1,000,000 nested chunks, same size flat" nested1m.vst flat1m.vst

echo "== objects (object_bench, time per object)"
if [ -x "$object_bench" ]; then
    "$object_bench" --benchmark_filter='BM_Write(Chain|WideTree)/(1000|1000000)$' \
        --benchmark_format=csv 2>/dev/null | awk -F, '
        /^"BM_Write[A-Za-z]*\/[0-9]+"/ {
            gsub(/"/, "", $1)
            split($1, part, "/")
            ns = 1e9 / $7
            per[part[1] "/" part[2]] = ns
            printf "%-18s %8s objects  %7.1f ns per object\n", part[1], part[2], ns
        }
        END {
            split("BM_WriteChain BM_WriteWideTree", kinds, " ")
            for (k = 1; k <= 2; k++)
                if ((kinds[k] "/1000") in per)
                    printf "%-18s 1,000,000 objects against 1,000: %.2f\n", kinds[k],
                           per[kinds[k] "/1000000"] / per[kinds[k] "/1000"]
        }'
else
    echo "object_bench was not built (Google Benchmark missing)"
fi
