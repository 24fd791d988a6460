# Sourced by the database scripts: db_server_settings <folder> <data folder>
# <port> <socket> [<account>] prints the [mariadbd] settings of a private
# server (lower_case_table_names=1, utf8mb4, strict mode; TCP on 127.0.0.1).
# <account> is the system account the server runs as ("" for the caller's).
db_server_settings() {
  local dir="$1" data="$2" port="$3" sock="$4" account="${5:-}"
  cat <<CNF
[mariadbd]
$( [ -n "$account" ] && echo "user=$account" )
datadir=$data
port=$port
bind-address=127.0.0.1
socket=$sock
pid-file=$dir/mariadbd.pid
log-error=$dir/error.log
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
