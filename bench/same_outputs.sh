#!/usr/bin/env bash
# Runs two zorpcot binaries (say, before and after a change) on the same batches against
# cot-sandbox on loopback and compares what they leave byte for byte: the request copy, the
# answer, the output file, the error file, the notices and the PDF receipt. The wall clock
# stands still during the runs (libfixed_clock.so), so both runs draw the same document numbers.
# Both run in the same folder, one after the other, so that paths in the texts agree.
# Batches: the demo batch of examples/, a generated one of 99 shipments x ITEMS items (cot-sandbox
# takes uploads up to 32 MB: about 400,000 items), and the same with the shipments' items
# interleaved.
# Usage: bench/same_outputs.sh OLD_ZORPCOT NEW_ZORPCOT BUILD_DIR [ITEMS]   (default 300000)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
old="$(realpath "$1")"
new="$(realpath "$2")"
build="$(realpath "$3")"
items="${4:-300000}"
work="$(mktemp -d)"
sandbox=""
cleanup() {
  [ -n "$sandbox" ] && kill "$sandbox" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work folder: $work"

# run BINARY FOLDER INPUT_DIR: one run in FOLDER with a fresh cot-sandbox.
run() {
  local binary="$1" dir="$2" input="$3"
  mkdir -p "$dir/in" "$dir/out" "$dir/tmp"
  cp "$input/zorpcotcabe.csv" "$input/zorpcotarti.csv" "$dir/in/"
  cp "$root/examples/COTARBA.JPG" "$dir/"
  COT_SANDBOX_PASSWORD=123456 "$build/cot-sandbox" --port 0 --port-file "$dir/sandbox.port" \
    --reject "092R:5:DOMICILIO DE DESTINO INVALIDO" --reject "091R1002:12:CUIT INVALIDO" \
    --reprocess 093R --reprocess 091R1003 > /dev/null 2>&1 &
  sandbox=$!
  for _ in $(seq 200); do [ -s "$dir/sandbox.port" ] && break; sleep 0.05; done
  cat > "$dir/zorpcot.conf" <<CONF
[installation]
company_cuit     = 20111111112
origin_cuit      = 30000000000
default_password = 123456
test_host        = 127.0.0.1:$(cat "$dir/sandbox.port")
CONF
  (cd "$dir" && env TZ=UTC LD_PRELOAD="$build/bench/libfixed_clock.so" \
    ZORPCOT_CONFIG="$dir/zorpcot.conf" ZORPCOT_NOTICES="file:$dir/out/notices.jsonl" \
    TMPDIR="$dir/tmp" "$binary" "0,B,,,N,in,out,S,N,N,S,$dir/out/cot")
  kill "$sandbox"
  wait "$sandbox" 2>/dev/null || true
  sandbox=""
}

# Whether the two files hold the same bytes; a notice log's lines may differ in their process
# ids only (the clock stands still, so their times agree).
same() {
  if [ "$1" = notices.jsonl ]; then
    cmp -s <(sed -E 's/"pid":[0-9]+/"pid":0/' "$2") <(sed -E 's/"pid":[0-9]+/"pid":0/' "$3")
  else
    cmp -s "$2" "$3"
  fi
}

status=0
compare() {
  local name="$1" input="$2"
  run "$old" "$work/$name/run" "$input"
  mv "$work/$name/run" "$work/$name/old"
  run "$new" "$work/$name/run" "$input"
  mv "$work/$name/run" "$work/$name/new"
  for file in cotpedido.txt cotrespuesta.xml zorpcot.csv zorpcoterro.txt notices.jsonl cot.pdf; do
    local a="$work/$name/old/out/$file" b="$work/$name/new/out/$file"
    if [ ! -e "$a" ] && [ ! -e "$b" ]; then
      echo "$name: $file absent in both"
    elif same "$file" "$a" "$b"; then
      echo "$name: $file identical ($(stat -c %s "$a") bytes)"
    else
      echo "$name: $file DIFFERS"
      status=1
    fi
  done
}

compare demo "$root/examples"
mkdir -p "$work/large-input"
"$build/bench/large_batch" "$work/large-input" 99 "$items" > /dev/null
compare large "$work/large-input"
# The same items with the shipments' rows among one another's.
mkdir -p "$work/interleaved-input"
cp "$work/large-input/zorpcotcabe.csv" "$work/interleaved-input/"
awk '{ printf "%d\t%s\n", NR % 97, $0 }' "$work/large-input/zorpcotarti.csv" |
  sort -s -n -k1,1 | cut -f2- > "$work/interleaved-input/zorpcotarti.csv"
compare interleaved "$work/interleaved-input"
exit $status
