#!/bin/sh
# Imputation benchmark: generates a categorical data set (default 10000
# rows x 50 attributes of three values, 5% "?") and times brisel on it with
# a method (default 1, naive Bayes with the description-length selection),
# with its peak memory.  CLASS 1 adds a two-valued class attribute after the
# others (the shape of a case-control SNP set).
#
#   bench/bench_brisel.sh BUILD_DIR [WORK_DIR [ROWS [COLS [METHOD [CLASS]]]]]
#
# ROWS "targets" runs the shapes the imputation is measured on, one after
# the other: SNP shape (three values and a two-valued class) of 1,000 rows
# by 1,000 and by 3,000 columns with method 1, and 10,000 rows by 50
# columns with methods 3 and 4 (the decision tree).
#
#   bench/bench_brisel.sh BUILD_DIR WORK_DIR targets
set -e
build=${1:?usage: bench_brisel.sh BUILD_DIR [WORK_DIR [ROWS [COLS [METHOD [CLASS]]]]]}
work=${2:-/tmp/ondrel-bench}
if [ "${3:-}" = targets ]; then
  for run in "1000 1000 1 1" "1000 3000 1 1" "10000 50 3 0" "10000 50 4 0"; do
    # shellcheck disable=SC2086
    sh "$0" "$build" "$work" $run
    echo
  done
  exit 0
fi
rows=${3:-10000}
cols=${4:-50}
method=${5:-1}
class=${6:-0}
timer=/usr/bin/time
[ -x "$timer" ] || { echo "needs /usr/bin/time (apt-get install time)"; exit 1; }
mkdir -p "$work"
base="$work/impute-$rows-$cols-$class"
"$build/bench/gen_brisel" "$base" "$rows" "$cols" 5 1 "$class"
echo "data file: $(wc -c < "$base.all") bytes, $rows rows x $cols attributes," \
  "$(tr -cd '?' < "$base.all" | wc -c) missing values"
$timer -f "brisel method $method: %e s elapsed, %M KB peak" \
  "$build/brisel" "$base.all" "$method" > "$work/brisel.out"
tail -c 200 "$work/brisel.out"
echo "completed values still missing: $(tr -cd '3' < "$base.allCompleted" | wc -c)"
