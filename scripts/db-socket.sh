# Sourced by the database scripts: db_socket <folder> prints the Unix socket
# of the private server of that folder. It lives in the server's own folder;
# where that path is too long for a socket (107 bytes), in a private folder
# made by mktemp -d (mode 0700, name recorded in <folder>/sockdir), never
# under a name another account could guess and take first.
db_socket() {
  local dir="$1" sd=""
  if [ ${#dir} -le 90 ]; then
    echo "$dir/mariadbd.sock"
    return
  fi
  [ -f "$dir/sockdir" ] && sd="$(cat "$dir/sockdir")"
  if [ -z "$sd" ] || [ -L "$sd" ] || [ ! -d "$sd" ] || [ "$(stat -c '%u %a' "$sd")" != "$(id -u) 700" ]; then
    sd="$(mktemp -d "${TMPDIR:-/tmp}/tarvido-db-XXXXXXXX")"
    echo "$sd" > "$dir/sockdir"
  fi
  echo "$sd/mariadbd.sock"
}
