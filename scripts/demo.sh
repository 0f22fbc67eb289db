#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo company database and prints a demo report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
rm -f build/demo.db
build/bin/vael-demo-db create build/demo.db
build/bin/vael-report run VaelORConferenciaPatrimonio --db build/demo.db --format pdf -o build/demo.pdf
build/bin/vael-report run VaelORConferenciaPatrimonio --db build/demo.db
echo "PDF written to build/demo.pdf"
