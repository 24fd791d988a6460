# Sourced by the database scripts.

# db_private_dir <record file> <prefix> prints a private folder (mode 0700,
# this account's own, no link) made by mktemp -d and named in the record
# file, so that later calls find it again; a missing or doubtful one is
# made anew. Never under a name another account could guess and take first.
# It lies in $TMPDIR when that path is plain (see db_server_dir), else /tmp.
db_private_dir() {
  local record="$1" prefix="$2" d="" tmp="${TMPDIR:-/tmp}"
  [[ "$tmp" =~ ^[A-Za-z0-9/._+-]+$ ]] || tmp=/tmp
  [ -f "$record" ] && d="$(cat "$record")"
  if [ -z "$d" ] || [ -L "$d" ] || [ ! -d "$d" ] || [ "$(stat -c '%u %a' "$d")" != "$(id -u) 700" ]; then
    d="$(mktemp -d "$tmp/$prefix-XXXXXXXX")"
    echo "$d" > "$record"
  fi
  echo "$d"
}

# db_server_dir <folder> prints the path the server's files are reached by.
# The server's install script splits paths at blanks, so a folder whose path
# holds anything but plain characters is reached through a link in a private
# folder (recorded in <folder>/linkdir).
db_server_dir() {
  local dir="$1" ld
  if [[ "$dir" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    echo "$dir"
    return
  fi
  ld="$(db_private_dir "$dir/linkdir" tarvido-dir)"
  [ "$(readlink "$ld/d")" = "$dir" ] || ln -sfn "$dir" "$ld/d"
  echo "$ld/d"
}

# db_socket <folder> prints the Unix socket of the private server of that
# folder. It lives in the server's own folder; where that path is too long
# for a socket (107 bytes), in a private folder (recorded in <folder>/sockdir).
db_socket() {
  local dir
  dir="$(db_server_dir "$1")"
  if [ ${#dir} -le 90 ]; then
    echo "$dir/mariadbd.sock"
    return
  fi
  echo "$(db_private_dir "$dir/sockdir" tarvido-db)/mariadbd.sock"
}
