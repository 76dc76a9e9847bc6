#!/usr/bin/env bash
# A private printer for the demo, without root's system printer and without fixed ports: a
# cupsd of its own (configuration, spool and socket under DIR) whose default queue prints to
# ippeveprinter on a free loopback port, which keeps every job in DIR/jobs.
# Usage: scripts/private-printer.sh start DIR   (prints CUPS_SERVER=<socket> for the clients)
#        scripts/private-printer.sh stop DIR
set -euo pipefail
action="$1"
dir="$(mkdir -p "$2" && cd "$2" && pwd)"

if [ "$action" = stop ]; then
  for name in cupsd ippeveprinter dbus; do
    [ -f "$dir/$name.pid" ] && kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
  done
  exit 0
fi

# cupsd runs its filters as "lp": every folder on the way must be readable.
mkdir -p "$dir"/{spool,cache,state,log,run,device,jobs}
chmod 0755 "$dir" "$dir"/*
bus="unix:path=$dir/run/bus.sock"
# A loopback port nobody answers on, picked now.
port=0
while [ "$port" -eq 0 ] || (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  port=$((20000 + RANDOM % 40000))
done

dbus-daemon --session --address="$bus" --nofork >"$dir/log/dbus.log" 2>&1 &
echo $! >"$dir/dbus.pid"
cat >"$dir/capture.sh" <<CAPTURE
#!/bin/sh
cp "\$1" "$dir/jobs/"
CAPTURE
chmod 0755 "$dir/capture.sh"
for _ in $(seq 100); do [ -S "$dir/run/bus.sock" ] && break; sleep 0.05; done
# -s 10,10: a colour printer, so that the test-mode banner prints red.
DBUS_SYSTEM_BUS_ADDRESS="$bus" ippeveprinter -k -r off -s 10,10 -f application/pdf -c "$dir/capture.sh" \
  -p "$port" -d "$dir/device" "zorpcot demo printer" >"$dir/log/ippeveprinter.log" 2>&1 &
echo $! >"$dir/ippeveprinter.pid"

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/run/cups.sock
LogLevel warn
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/run/printcap
CONF
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.log" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER="$dir/run/cups.sock"
for _ in $(seq 200); do
  lpstat -r 2>/dev/null | grep -q "is running" && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
lpadmin -p zorpcot-demo -E -v "ipp://127.0.0.1:$port/ipp/print" -m everywhere
lpadmin -d zorpcot-demo
echo "CUPS_SERVER=$CUPS_SERVER"
