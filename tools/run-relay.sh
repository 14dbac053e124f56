#!/usr/bin/env bash
# Runs the relay (relay/nginx.conf.in) in the foreground until it is stopped.
#
#   run-relay.sh [--listen ADDRESS:PORT] [--web DIR] [--state DIR]
#                [--tls-cert FILE --tls-key FILE]
#
# --listen: where it listens (default 127.0.0.1:8080).
# --tls-cert, --tls-key: speak TLS there (https and wss) with this certificate
#          (PEM, the chain after the relay's own) and its key.
# --web: also serve this folder's files (the page) at /.
# --state: the folder for its pid, configuration and temp files (default: a
#          new temporary folder, removed when the relay ends).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
listen=127.0.0.1:8080
web=""
state=""
tls_cert=""
tls_key=""
while [ "$#" -gt 0 ]; do
  [ "$#" -ge 2 ] || { echo "run-relay.sh: $1 needs a value" >&2; exit 2; }
  case "$1" in
    --listen) listen=$2; shift 2 ;;
    --web) web=$(cd "$2" && pwd); shift 2 ;;
    --state) state=$2; shift 2 ;;
    --tls-cert) tls_cert=$2; shift 2 ;;
    --tls-key) tls_key=$2; shift 2 ;;
    *) echo "run-relay.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if [ -n "$tls_cert$tls_key" ]; then
  [ -n "$tls_cert" ] && [ -n "$tls_key" ] || { echo "run-relay.sh: --tls-cert and --tls-key go together" >&2; exit 2; }
  for file in "$tls_cert" "$tls_key"; do
    [ -r "$file" ] || { echo "run-relay.sh: cannot read '$file'" >&2; exit 1; }
  done
  tls_cert=$(cd "$(dirname "$tls_cert")" && pwd)/$(basename "$tls_cert")
  tls_key=$(cd "$(dirname "$tls_key")" && pwd)/$(basename "$tls_key")
fi
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "run-relay.sh: nginx is not installed (make deps)" >&2; exit 1; }
[ -f /usr/lib/nginx/modules/ngx_nchan_module.so ] || { echo "run-relay.sh: nchan is not installed (make deps)" >&2; exit 1; }

remove_state=""
if [ -z "$state" ]; then
  state=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-relay.XXXXXX")
  remove_state=1
  trap 'rm -rf "$state"' EXIT
fi
mkdir -p "$state"
state=$(cd "$state" && pwd)
mkdir -p "$state"/{body,proxy,fastcgi,uwsgi,scgi}
# Started as root, nginx's worker runs as nobody: its temp folders must be its
# own and the way to them open (a large message goes through a temp file).
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$state"/{body,proxy,fastcgi,uwsgi,scgi}
  chmod go+x "$state"
fi

web_block=""
if [ -n "$web" ]; then
  web_block="        location = / { root $web; try_files /index.html =404; }
        location ~ \"^/[A-Za-z0-9_.-]+\$\" { root $web; limit_except GET { deny all; } }"
fi
tls_block=""
scheme=ws
page=http
if [ -n "$tls_cert" ]; then
  # nginx's master reads the key before its worker gives up root.
  tls_block="        listen $listen ssl;
        ssl_certificate \"$tls_cert\";
        ssl_certificate_key \"$tls_key\";
        ssl_protocols TLSv1.2 TLSv1.3;"
  scheme=wss
  page=https
else
  tls_block="        listen $listen;"
fi
conf=$state/nginx.conf
awk -v state="$state" -v listen="$tls_block" -v web="$web_block" '
  { gsub(/@STATE@/, state) }
  /^@LISTEN@$/ { print listen; next }
  /^@WEB@$/ { if (web != "") print web; next }
  { print }' "$here/relay/nginx.conf.in" > "$conf"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
echo "relay: $scheme://$listen/room/<code>/host and /guest${web:+, the page at $page://$listen/}"
# exec would lose the trap that removes the state folder: wait for nginx instead,
# and pass a stop on to it.
"$nginx" -p "$state" -c "$conf" &
pid=$!
trap 'kill -TERM $pid 2>/dev/null; wait $pid; [ -z "$remove_state" ] || rm -rf "$state"' EXIT
trap 'exit 0' TERM INT
wait $pid
