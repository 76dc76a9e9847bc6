#!/usr/bin/env bash
# The pictures of the demo receipt in docs/, made on a private virtual display: the PDF receipt
# as written (docs/demo-receipt.png), the print preview (docs/preview.png) and the page the
# private test printer received when the preview's Print was pressed (docs/printed-receipt.png),
# all under es_AR.UTF-8 as a clerk would see them.
# Usage: scripts/docs-pictures.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
docs="$(pwd)/docs"
LANG=es_AR.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" scripts/demo.sh "$build" "$docs/preview.png"
pdftoppm -png -r 100 -singlefile "$build/demo/out/cot.pdf" "$docs/demo-receipt"
job="$(find "$build/demo/printer/jobs" -maxdepth 1 -type f ! -name '*.env' ! -name '.*' | head -n 1)"
[ -n "$job" ] || { echo "docs-pictures: the preview printed no job" >&2; exit 1; }
pdftoppm -png -r 100 -singlefile "$job" "$docs/printed-receipt"
echo "== docs/demo-receipt.png, docs/preview.png, docs/printed-receipt.png"
