# Sourced by scripts/deploy-test.sh and scripts/bench-leaderboard.sh: nginx
# run by hand in a folder of its own, on loopback, with the deployment's
# site file (deploy/nginx) pointed at this machine.

# A certificate for 127.0.0.1 in DIR/cert.pem and DIR/key.pem.
local_certificate() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$1/key.pem" -out "$1/cert.pem" 2>/dev/null
}

# A free port of 127.0.0.1 (free when asked).
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# local_nginx DIR TLS_PORT CERT_DIR "PORT ..." [SED_ARGS ...]: writes
# DIR/site.conf, the deployment's file with its instances' ports replaced
# by the ones given (the ones left over dropped), TLS on TLS_PORT with the
# certificate of CERT_DIR, IPv6 dropped, and the further sed expressions
# applied; and DIR/nginx.conf around it. Prints nothing.
local_nginx() {
  local dir=$1 tls=$2 certs=$3 ports=($4)
  shift 4
  mkdir -p "$dir"
  local edits=(-e "s|listen 443 ssl http2;|listen 127.0.0.1:$tls ssl http2;|" -e '/listen \[::\]/d'
    -e "s|/etc/ssl/cindral-leaderboard/fullchain.pem|$certs/cert.pem|"
    -e "s|/etc/ssl/cindral-leaderboard/privkey.pem|$certs/key.pem|")
  local i
  for i in 1 2 3; do
    if [ -n "${ports[$((i - 1))]:-}" ]; then
      edits+=(-e "s|127.0.0.1:870$i|127.0.0.1:${ports[$((i - 1))]}|")
    else
      edits+=(-e "/127.0.0.1:870$i/d")
    fi
  done
  sed "${edits[@]}" "$@" deploy/nginx/cindral-leaderboard.conf >"$dir/site.conf"
  cat >"$dir/nginx.conf" <<CONF
$( [ "$(id -u)" -eq 0 ] && echo "user root;" )
worker_processes 2;
worker_rlimit_nofile 65536;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $dir/body;
  proxy_temp_path $dir/proxy;
  fastcgi_temp_path $dir/fastcgi;
  uwsgi_temp_path $dir/uwsgi;
  scgi_temp_path $dir/scgi;
  include $dir/site.conf;
}
CONF
}
