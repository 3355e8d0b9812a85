#!/bin/sh
# Benchmark of the comparison program run as a user runs it: builds the data
# sets with the generators, then times each run several times and prints
# every elapsed time, the median, the processor time of the median run and
# the peak memory (resident set) of the process.
#
#   bench/bench_pravik.sh BUILD_DIR [WORK_DIR [RUNS]]     (defaults /tmp/ondrel-pravik, 3)
#
# Runs (10-fold cross-validation, accuracies on):
#   nb-categorical   naive Bayes, 100,000 rows x 50 categorical attributes
#   nb-snp           naive Bayes, 1,000 rows x 28,501 SNP attributes
#   tan-snp          tree-augmented naive Bayes, 1,000 rows x 1,000 SNPs
#   tree-categorical decision tree (code 4), 100,000 rows x 50 categorical
#   knn-mixed        5 nearest neighbours, 5,000 rows x 200 attributes
#                    (categorical and continuous, no discretisation)
#   knn-snp          5 nearest neighbours, 1,000 rows x 1,000 SNPs
#   knn-continuous   5 nearest neighbours, 58,000 rows x 9 continuous
#                    attributes of whole numbers (many ties), 7 classes
#   knn-ind-10cv     5 nearest neighbours, 3,186 rows x 180 two-valued
#                    indicators, 3 classes
#   knn-ind-loo      the same under leave-one-out (-t=0)
#
# Continuous data under the discretisation of each training part (the
# default -d=7 unless given):
#   nb-satellite     naive Bayes, 6,435 rows x 36 attributes of whole
#                    numbers 0-160, 6 classes
#   tan-satellite    tree-augmented naive Bayes on the same set
#   nb-letter        naive Bayes, 20,000 rows x 16 attributes of whole
#                    numbers 0-15, 26 classes
#   nb-shuttle       naive Bayes, the 58,000 x 9 set of knn-continuous
#   nb-shuttle-d1    the same with equal-width intervals (-d=1: rows/5 of
#                    them, so interval look-ups are many)
set -e
build=${1:?usage: bench_pravik.sh BUILD_DIR [WORK_DIR [RUNS]]}
build=$(cd "$build" && pwd)
work=${2:-/tmp/ondrel-pravik}
runs=${3:-3}
timer=/usr/bin/time
[ -x "$timer" ] || { echo "needs /usr/bin/time (apt-get install time)"; exit 1; }
pravik="$build/pravik"
[ -x "$pravik" ] || { echo "no $pravik: build it first"; exit 1; }
mkdir -p "$work"
cd "$work"

# Each data set is made once and kept for later runs of the script.
[ -f categorical.all ] || "$build/bench/gen_table" categorical categorical 100000 50
[ -f mixed.all ] || "$build/bench/gen_table" mixed mixed 5000 200
[ -f snp28501.all ] || "$build/bench/gen_snp" snp28501 1000 28501
[ -f snp1000.all ] || "$build/bench/gen_snp" snp1000 1000 1000
[ -f continuous.all ] || "$build/bench/gen_table" continuous continuous 58000 10
[ -f satellite.all ] || "$build/bench/gen_table" satellite levels 6435 37 1 6 160
[ -f letter.all ] || "$build/bench/gen_table" letter levels 20000 17 1 26 15
[ -f indicators.all ] || "$build/bench/gen_table" indicators indicators 3186 181

# run NAME TARGET ARGS...: RUNS runs of pravik with ARGS.
run() {
  name=$1
  target=$2
  shift 2
  times=""
  users=""
  peak=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$timer" -o time.txt -f "%e %M %U" "$pravik" "$@" > output.txt
    read -r elapsed kilobytes user < time.txt
    times="$times $elapsed"
    users="$users $elapsed:$user"
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
    i=$((i + 1))
  done
  median=$(printf '%s\n' $times | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  user=$(printf '%s\n' $users | awk -F: -v m="$median" '$1 == m { print $2; exit }')
  accuracy=$(tail -n 1 output.txt)
  printf '%-17s median %6.2f s (%s s user; runs:%s), peak %4d MB, target %s; %s\n' \
    "$name" "$median" "$user" "$times" $((peak / 1024)) "$target" "$accuracy"
}

run nb-categorical "0.12 s" categorical.all -a=0 -t=1 10 -v=a
run nb-snp "0.9 s" snp28501.all -a=0 -t=1 10 -v=a
run tan-snp "18 s" snp1000.all -a=1 -t=1 10 -v=a
run tree-categorical "0.7 s" categorical.all -a=4 -t=1 10 -v=a
run knn-mixed "3 s" mixed.all -a=7 5 -d=0 -t=1 10 -v=a
run knn-snp "1.2 s" snp1000.all -a=7 5 -t=1 10 -v=a
run knn-continuous "30 s" continuous.all -a=7 5 -d=0 -t=1 10 -v=a

# Nearest neighbours on data shaped like a sequence data set (3,186 rows x
# 180 two-valued indicators, a class of 3 values, no missing values):
# ten-fold cross-validation and leave-one-out, which should take at most
# three times as long.
run knn-ind-10cv "0.6 s" indicators.all -a=7 5 -t=1 10 -v=a
run knn-ind-loo "1.8 s" indicators.all -a=7 5 -t=0 -v=a

# Continuous data, discretised per training part.
run nb-satellite "0.4 s" satellite.all -a=0 -t=1 10 -v=a
run tan-satellite "2 s" satellite.all -a=1 -t=1 10 -v=a
run nb-letter "0.5 s" letter.all -a=0 -t=1 10 -v=a
run nb-shuttle "1.0 s" continuous.all -a=0 -t=1 10 -v=a
run nb-shuttle-d1 "15 s" continuous.all -a=0 -d=1 -t=1 10 -v=a
