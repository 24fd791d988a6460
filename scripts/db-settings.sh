# Sourced by the database scripts: db_server_settings <folder> <data folder>
# <port> <socket> [<account>] prints the [mariadbd] settings of a private
# server (lower_case_table_names=1, utf8mb4, strict mode; TCP on 127.0.0.1)
# and makes <folder>/tmp, the server's folder of temporary tables: what other
# programs on a shared machine clear from /tmp does not take them
# mid-statement (or mid-install). <account> is the system account the server
# runs as ("" for the caller's), which must write <folder>.
db_server_settings() {
  local dir="$1" data="$2" port="$3" sock="$4" account="${5:-}"
  mkdir -p "$dir/tmp"
  cat <<CNF
[mariadbd]
$( [ -n "$account" ] && echo "user=$account" )
datadir=$data
port=$port
bind-address=127.0.0.1
socket=$sock
pid-file=$dir/mariadbd.pid
log-error=$dir/error.log
tmpdir=$dir/tmp
lower_case_table_names=1
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
sql_mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION
skip-name-resolve
skip-log-bin
innodb_buffer_pool_size=512M
innodb_flush_log_at_trx_commit=2
innodb_doublewrite=0
max_allowed_packet=256M
auto_increment_increment=${TARVIDO_DB_KEY_STEP:-1}
auto_increment_offset=$( [ "${TARVIDO_DB_KEY_STEP:-1}" -gt 1 ] && echo 2 || echo 1 )
CNF
}

# db_new_password: a random password for the program's account.
db_new_password() {
  head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24
}

# db_program_account_sql <password>: the SQL that creates the program's
# account "tarvido" (or gives it the new password).
db_program_account_sql() {
  local pw="$1"
  cat <<SQL
CREATE USER IF NOT EXISTS 'tarvido'@'127.0.0.1' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'tarvido'@'localhost' IDENTIFIED BY '$pw';
ALTER USER 'tarvido'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER 'tarvido'@'localhost' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'tarvido'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'tarvido'@'localhost' WITH GRANT OPTION;
SQL
}

# db_write_data_source <folder> <port> <password>: <folder>/odbc.ini with
# the data source "127.0.0.1" of the program's account, and beside it the
# installation's key of the contact passwords (where the program looks for
# it by default) when it is missing; both readable by their owner only.
db_write_data_source() {
  local dir="$1" port="$2" pw="$3" driver="MariaDB Unicode"
  odbcinst -q -d -n "$driver" >/dev/null 2>&1 || driver="$(find /usr/lib -name libmaodbc.so 2>/dev/null | head -n1)"
  ( umask 077
    cat > "$dir/odbc.ini" <<INI
[127.0.0.1]
Driver=$driver
SERVER=127.0.0.1
PORT=$port
UID=tarvido
PWD=$pw
INI
    [ -f "$dir/tarvido-hesla.key" ] || head -c 32 /dev/urandom > "$dir/tarvido-hesla.key"
  )
}
