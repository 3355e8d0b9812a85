#!/usr/bin/env bash
# Installs what is missing, builds pravik and runs it on an example data set:
# naive Bayes, ten-fold cross-validation, the configuration and the accuracy.
# Any further arguments replace the default options.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target pravik >/dev/null
if [ $# -eq 0 ]; then
  set -- -a=0 -t=1 -v=cat
fi
exec ./build/pravik examples/garden.all "$@"
