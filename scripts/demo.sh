#!/usr/bin/env bash
# The demo: zorpcot obtains COTs for the sample batch in examples/ from cot-sandbox on loopback,
# prints the result files and writes the receipt as a PDF.
# Under a display it then shows the same receipt in the print preview, printing to a private
# test printer (scripts/private-printer.sh); given SCREENSHOT, it saves the preview as a PNG
# picture there and prints from it (Ctrl+P), so that the test printer keeps the printed page.
# Usage: scripts/demo.sh BUILD_DIR [SCREENSHOT]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/in" "$demo/out" "$demo/tmp"
cp "$root/examples/zorpcotcabe.csv" "$root/examples/zorpcotarti.csv" "$demo/in/"
cp "$root/examples/COTARBA.JPG" "$demo/"   # the receipt's background, looked up in the working directory

# The sandbox answers the second shipment (092R...) with an error and the third (093R...) as
# already processed; the first is accepted.
COT_SANDBOX_PASSWORD=123456 "$build/cot-sandbox" \
  --port 0 --port-file "$demo/sandbox.port" \
  --reject "092R:5:DOMICILIO DE DESTINO INVALIDO" --reprocess 093R \
  > "$demo/sandbox.log" 2>&1 &
sandbox=$!
trap 'kill "$sandbox" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$demo/sandbox.port" ] && break; sleep 0.05; done
port="$(cat "$demo/sandbox.port")"

cat > "$demo/zorpcot.conf" <<CONF
[installation]
company_cuit     = 20111111112
origin_cuit      = 30000000000
default_password = 123456
test_host        = 127.0.0.1:$port
production_host  = 127.0.0.1:$port
CONF

echo "== zorpcot \"0,B,,,N,in,out,S,N,N,S,$demo/out/cot\"  (notices follow)"
status=0
(cd "$demo" && env ZORPCOT_CONFIG="$demo/zorpcot.conf" ZORPCOT_NOTICES=console TMPDIR="$demo/tmp" \
  "$build/zorpcot" "0,B,,,N,in,out,S,N,N,S,$demo/out/cot") || status=$?
echo "== exit status: $status"
for file in zorpcot.csv zorpcoterro.txt zorpcot.jsonl; do
  echo "== out/$file"
  cat "$demo/out/$file" 2>/dev/null || echo "(none)"
done
echo "== request copy: $demo/out/cotpedido.txt"
echo "== answer:       $demo/out/cotrespuesta.xml"
echo "== receipt:      $demo/out/cot.pdf"
echo "== sandbox log:"
cat "$demo/sandbox.log"

[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || exit 0

# The preview: a second run in its own folder, printing to the private test printer.
preview="$demo/preview"
mkdir -p "$preview/in" "$preview/out" "$preview/tmp"
cp "$demo/in/"*.csv "$preview/in/"
cp "$demo/COTARBA.JPG" "$preview/"
printer="$(cd "$demo" && pwd)/printer"
trap 'kill "$sandbox" 2>/dev/null || true; "$root/scripts/private-printer.sh" stop "$printer"' EXIT
export "$("$root/scripts/private-printer.sh" start "$printer" | tail -n 1)"
echo "== zorpcot \"0,B,,,S,in,out,S,N,S,N,cot\"  (the preview: Print sends it to the test printer)"
(cd "$preview" && env ZORPCOT_CONFIG="$demo/zorpcot.conf" ZORPCOT_NOTICES=console TMPDIR="$preview/tmp" \
  "$build/zorpcot" "0,B,,,S,in,out,S,N,S,N,cot") &
run=$!
if [ -n "${2:-}" ]; then
  for _ in $(seq 200); do xdotool search --onlyvisible --name '^Print preview$' >/dev/null && break; sleep 0.1; done
  sleep 1  # the page is laid out
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
  echo "== preview saved as $2"
  xdotool key ctrl+p
fi
wait "$run" || true
echo "== jobs printed from the preview: $(ls "$printer/jobs" | wc -l) (in $printer/jobs)"
