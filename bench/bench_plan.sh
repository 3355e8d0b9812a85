#!/bin/sh
# The memory a network's plan asks for beside the memory the model then
# takes: for each run, the plan of the model's last check, the most the
# heap grew above what it held at that check (bench_plan), the most the
# resident memory grew, and the process's resident peak.
#
#   bench/bench_plan.sh BUILD_DIR [WORK_DIR]     (default /tmp/ondrel-plan)
#
# Runs (training-set protocol, -t=3, unless said):
#   nb-*        naive Bayes: SNP data (1,000 rows x 28,501), 20,000 x 16
#               whole numbers 0-15 with 26 classes under -d=7 and -d=1
#   tan-d7-*    tree-augmented naive Bayes, default discretisation: the
#               20,000 x 16 set, 1,000 SNPs
#   tan-d1-*    the same under -d=1 (rows/5 intervals): 1,000, 2,500 and
#               6,435 rows (the last is the 6,435 x 36 set of 6 classes,
#               which takes about half an hour and 16 GB: given as `sat` in
#               a third argument, else skipped)
#   mod-*       a structure file whose first attribute has the next k and
#               the class as parents, on 40 rows of categorical attributes
#   em-*        EM over 6, 8 and 10 categorical attributes
#   direct-*    naive Bayes with direct inference over 6 attributes
set -e
build=${1:?usage: bench_plan.sh BUILD_DIR [WORK_DIR [sat]]}
build=$(cd "$build" && pwd)
work=${2:-/tmp/ondrel-plan}
big=${3:-}
timer=/usr/bin/time
plan="$build/bench/bench_plan"
[ -x "$plan" ] || { echo "no $plan: build it first"; exit 1; }
mkdir -p "$work"
cd "$work"

[ -f snp.all ] || "$build/bench/gen_snp" snp 1000 28501 >/dev/null
[ -f snp1k.all ] || "$build/bench/gen_snp" snp1k 1000 1000 >/dev/null
[ -f letter.all ] || "$build/bench/gen_table" letter levels 20000 17 1 26 15 >/dev/null
for n in 1000 2500; do
  [ -f t$n.all ] || "$build/bench/gen_table" t$n levels $n 5 1 26 3000 >/dev/null
done
[ -f satellite.all ] || "$build/bench/gen_table" satellite levels 6435 37 1 6 160 >/dev/null
for k in 6 8 10; do
  [ -f m$k.all ] || { "$build/bench/gen_table" m$k categorical 40 13 >/dev/null
    parents=""; i=1; while [ $i -le $k ]; do parents="$parents $i"; i=$((i + 1)); done
    echo "0$parents 12" > m$k.mod; }
done
for c in 6 8 10; do
  [ -f em$c.all ] || "$build/bench/gen_table" em$c categorical 3000 $((c + 1)) >/dev/null
done
[ -f direct.all ] || "$build/bench/gen_table" direct categorical 500 7 >/dev/null

printf "%-14s %12s %12s %12s %10s %12s\n" run "plan MiB" "heap MiB" "resident MiB" plan/heap "peak MiB"
# run NAME ARGS...
run() {
  name=$1
  shift
  "$plan" "$@" -v=a >/dev/null 2>plan.err || true
  line=$(grep '^plan' plan.err | tail -1)
  peak=$(grep '^resident peak' plan.err | sed 's/.* \([0-9.]*\) MiB/\1/')
  if [ -z "$line" ]; then
    printf "%-14s %s\n" "$name" "$(grep -v '^resident' plan.err | head -1)"
    return
  fi
  echo "$line" | sed 's/[(),]/ /g' | awk -v n="$name" -v p="$peak" '{
    for (i = 1; i <= NF; i++) {
      if ($i == "planned") planned = $(i - 2);
      if ($i == "grew" && $(i - 1) == "heap") heap = $(i + 1);
      if ($i == "grew" && $(i - 1) == "resident") res = $(i + 1);
    }
    printf "%-14s %12.1f %12.1f %12.1f %10.3f %12s\n", n, planned / 1048576, heap / 1048576,
           res / 1048576, (heap > 0 ? planned / heap : 0), p }'
}

run nb-snp snp.all -a=0 -t=3
run nb-letter letter.all -a=0 -t=3
run nb-letter-d1 letter.all -a=0 -d=1 -t=3
run tan-d7-letter letter.all -a=1 -t=3
run tan-d7-snp snp1k.all -a=1 -t=3
run tan-d1-1000 t1000.all -a=1 -d=1 -t=3
run tan-d1-2500 t2500.all -a=1 -d=1 -t=3
run tan-d1-cv t1000.all -a=1 -d=1 -t=1
for k in 6 8 10; do run mod-$k m$k.all -a=8 0 -t=3; done
for c in 6 8 10; do run em-$c em$c.all -a=9 -t=3; done
run direct direct.all -a=0 1 -t=3
if [ "$big" = sat ]; then
  run tan-d1-sat satellite.all -a=1 -d=1 -t=3
fi
