-- System database tarvido_sys: users, cost centres, organisation settings,
-- print parameters, footers and logos.
-- Plain statements, each ending with ";" at the end of a line.

CREATE TABLE sys_users (
  `_key` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `login` VARCHAR(64) NOT NULL DEFAULT '',
  `password` VARCHAR(255) NOT NULL DEFAULT '',
  `prijmeni` VARCHAR(100) NOT NULL DEFAULT '',
  `jmeno` VARCHAR(100) NOT NULL DEFAULT '',
  `titul` VARCHAR(50) NOT NULL DEFAULT '',
  `typ` INT NOT NULL DEFAULT 0,
  `filtr_grant` TEXT NULL,
  `code_stredisko` VARCHAR(50) NOT NULL DEFAULT '',
  `screen` VARCHAR(20) NULL,
  `os` VARCHAR(100) NULL,
  `version` VARCHAR(20) NULL,
  `last_login` VARCHAR(40) NULL,
  KEY `ix_login` (`login`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_db_qel (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code_stredisko` VARCHAR(50) NOT NULL DEFAULT '',
  `name_stredisko` VARCHAR(200) NOT NULL DEFAULT '',
  `mysql_db` VARCHAR(64) NOT NULL DEFAULT '',
  `ip_server` VARCHAR(64) NULL,
  `ip_pc` VARCHAR(64) NULL,
  `cesta` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_nastaveni (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Firma` VARCHAR(255) NULL,
  `Adresa` VARCHAR(255) NULL,
  `PSC` VARCHAR(20) NULL,
  `Mesto` VARCHAR(100) NULL,
  `ICO` VARCHAR(20) NULL,
  `DIC` VARCHAR(20) NULL,
  `Cislo uctu` VARCHAR(50) NULL,
  `Nazev banky` VARCHAR(255) NULL,
  `Cislo uctu_2` VARCHAR(50) NULL,
  `newdate_ucet` VARCHAR(20) NULL,
  `Kod-filtr` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_users_print (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `login` VARCHAR(64) NOT NULL,
  `param_1` VARCHAR(10) NULL,
  `param_2` VARCHAR(10) NULL,
  `param_3` VARCHAR(10) NULL,
  `param_4` VARCHAR(10) NULL,
  `param_5` VARCHAR(10) NULL,
  UNIQUE KEY `ux_login` (`login`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Paid-from choices of the orders; the archive seeds the three defaults
-- when the table is empty (the unique key keeps one set).
CREATE TABLE sys_hrazeno (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Typ` VARCHAR(50) NOT NULL DEFAULT '',
  UNIQUE KEY `ux_hrazeno_typ` (`Typ`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_nastaveniobj (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Vyrizuje` VARCHAR(100) NULL,
  `Telefon` VARCHAR(50) NULL,
  `Linka` VARCHAR(20) NULL,
  `email` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_prikazce (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `jmeno` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_spravcerozp (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `jmeno` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE SYS_PRAVA (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `GRANT` VARCHAR(50) NULL,
  `Jmeno` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_paticky_html (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `typ` SMALLINT NULL,
  `login` VARCHAR(64) NULL,
  `filename` VARCHAR(255) NULL,
  `html` MEDIUMBLOB NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_paticky_obrazky (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `typ` SMALLINT NULL,
  `login` VARCHAR(64) NULL,
  `filename` VARCHAR(255) NULL,
  `oleObrazek` LONGBLOB NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_logo_qel (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `typ` SMALLINT NULL,
  `filename` VARCHAR(255) NULL,
  `oleObrazek` LONGBLOB NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_kontakty (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Email` VARCHAR(100) NULL,
  `User` VARCHAR(100) NULL,
  `Param1` VARCHAR(255) NULL,
  `Param2` VARCHAR(255) NULL,
  `Heslo` VARCHAR(512) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Patient protocols. The form studio works on these tables here; each working
-- database sees them through the views of workdb_protocols.sql.
CREATE TABLE documents (
  `key` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id` INT NULL,
  `name` VARCHAR(255) NULL,
  `form_param` VARCHAR(255) NULL,
  KEY `ix_documents_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE formulars (
  `key` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id` INT NULL,
  `document` INT NULL,
  `type_field` INT NULL,
  `razeni` INT NULL,
  `pac_field` VARCHAR(64) NULL,
  `param_field` TEXT NULL,
  KEY `ix_formulars_document` (`document`, `razeni`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE typefields (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `type` INT NULL,
  `name` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO typefields (`type`, `name`) VALUES (1, 'LABEL'), (2, 'TEXT'), (3, 'MEMO'), (4, 'COMBO');

CREATE TABLE lists (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL,
  `text` TEXT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE archiv (
  `key` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id` INT NULL,
  `id_pac` INT NULL,
  `cislo_prot` VARCHAR(255) NULL,
  `date_create` VARCHAR(20) NULL,
  `data_fields` MEDIUMTEXT NULL,
  `key_fields` TEXT NULL,
  `pozice_fields` MEDIUMTEXT NULL,
  `type_fields` TEXT NULL,
  `font_fields` TEXT NULL,
  `bold_fields` TEXT NULL,
  `kursiv_fields` TEXT NULL,
  `color_fields` TEXT NULL,
  `lock` TINYINT(1) NULL,
  `korekce_fields` MEDIUMTEXT NULL,
  KEY `ix_archiv_pac` (`id_pac`, `id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE pacients (
  `key` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id` INT NULL,
  `prijmeni` VARCHAR(100) NULL,
  `jmeno` VARCHAR(100) NULL,
  `rc` VARCHAR(20) NULL,
  `prijmcislo` VARCHAR(50) NULL,
  `registraci` DATE NULL,
  `poznamka` TEXT NULL,
  `datapacient` TEXT NULL,
  KEY `ix_pacients_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Units of measure offered for store items.
CREATE TABLE sys_MIRA (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Nazev` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- VAT rates offered by the supplier register.
CREATE TABLE sys_DPH (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Nazev` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per rule that is checked by reading rows its transaction does not
-- write: each such transaction also adds 1 to its rule's row, so that two
-- conflicting changes on two cluster nodes conflict at commit and one runs
-- again. The program adds a missing row itself.
CREATE TABLE sys_guard (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `rule` VARCHAR(64) NOT NULL,
  `n` BIGINT NOT NULL DEFAULT 0,
  UNIQUE KEY `ux_guard_rule` (`rule`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO sys_guard (`rule`) VALUES ('administrators'), ('logins'), ('protocol_locks'), ('footers'), ('centre_list');
