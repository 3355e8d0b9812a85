#!/bin/sh
# Reading benchmark: generates a SNP data set (default 100000 rows x 1000
# attributes, values AA/AB/BB with about 1% "?", some 300 MB), then times
# `wc -l` on it and reading it into a learning sample of reals, with the
# peak memory of the reader.  Also reads a schema of 30000 attributes.
#
#   bench/bench_read.sh BUILD_DIR [WORK_DIR [ROWS [COLS]]]
set -e
build=${1:?usage: bench_read.sh BUILD_DIR [WORK_DIR [ROWS [COLS]]]}
work=${2:-/tmp/ondrel-bench}
rows=${3:-100000}
cols=${4:-1000}
timer=/usr/bin/time
[ -x "$timer" ] || { echo "needs /usr/bin/time (apt-get install time)"; exit 1; }
mkdir -p "$work"
base="$work/snp"
if [ ! -f "$base.all" ] || [ "$(wc -l < "$base.all")" -ne "$rows" ]; then
  "$build/bench/gen_snp" "$base" "$rows" "$cols"
fi
echo "data file: $(wc -c < "$base.all") bytes, $rows rows x $cols attributes"
cat "$base.all" > /dev/null  # the page cache is warm for both readers
$timer -f "wc -l: %e s elapsed, %M KB peak" wc -l "$base.all" > /dev/null
$timer -f "bench_read: %e s elapsed, %M KB peak" "$build/bench/bench_read" "$base.all"
"$build/bench/gen_snp" "$work/wide" 10 30000
$timer -f "bench_read (30000 attributes): %e s elapsed, %M KB peak" \
  "$build/bench/bench_read" "$work/wide.all"
