-- Brings a system database made by an earlier tarvido_sys.sql up to the
-- current one. It only adds what is missing, so it may run again and on a
-- database that is already current. Run it in the system database (the
-- SYS_DB setting, tarvido_sys by default) with an account that may create
-- tables.

-- The guard rows of the rules that are checked by reading rows their
-- transaction does not write, as tarvido_sys.sql creates them.
CREATE TABLE IF NOT EXISTS sys_guard (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `rule` VARCHAR(64) NOT NULL,
  `n` BIGINT NOT NULL DEFAULT 0,
  UNIQUE KEY `ux_guard_rule` (`rule`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A rule's row that is there already keeps its count.
INSERT IGNORE INTO sys_guard (`rule`) VALUES ('administrators'), ('logins'), ('protocol_locks'), ('footers'), ('centre_list');
