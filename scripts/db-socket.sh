# Sourced by the database scripts.

# db_server_dir <folder> prints the path the server's files are reached by.
# The server's install script splits paths at blanks, so a folder whose path
# holds anything but plain characters is reached through a link in a private
# folder made by mktemp -d (mode 0700, name recorded in <folder>/linkdir).
db_server_dir() {
  local dir="$1" ld="" tmp="${TMPDIR:-/tmp}"
  if [[ "$dir" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    echo "$dir"
    return
  fi
  [[ "$tmp" =~ ^[A-Za-z0-9/._+-]+$ ]] || tmp=/tmp
  [ -f "$dir/linkdir" ] && ld="$(cat "$dir/linkdir")"
  if [ -z "$ld" ] || [ -L "$ld" ] || [ ! -d "$ld" ] || [ "$(stat -c '%u %a' "$ld")" != "$(id -u) 700" ] \
     || [ "$(readlink "$ld/d")" != "$dir" ]; then
    ld="$(mktemp -d "$tmp/tarvido-dir-XXXXXXXX")"
    ln -s "$dir" "$ld/d"
    echo "$ld" > "$dir/linkdir"
  fi
  echo "$ld/d"
}

# db_socket <folder> prints the Unix socket
# of the private server of that folder. It lives in the server's own folder;
# where that path is too long for a socket (107 bytes), in a private folder
# made by mktemp -d (mode 0700, name recorded in <folder>/sockdir), never
# under a name another account could guess and take first.
db_socket() {
  local dir sd=""
  dir="$(db_server_dir "$1")"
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
