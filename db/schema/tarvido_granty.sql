-- Grants database tarvido_granty: grant plans, account groups, imported
-- accounts and postings, budgets, attached documents.
-- Amounts are kept as text (decimal comma), as the program writes them.
-- The texts the accounting exports bring (document numbers, posting texts,
-- account names) are stored whole: an export line may hold 64 kB.
-- The tables an import empties and refills (the tree, the account list, the
-- postings, the budget lines) have BIGINT keys: emptying with DELETE keeps
-- the AUTO_INCREMENT counter, and on a cluster that counts in steps an INT
-- key would run out after some hundred imports of a large postings file.

CREATE TABLE GrantyPlan (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `_grant` VARCHAR(50) NOT NULL DEFAULT '',
  `Castka1` VARCHAR(30) NULL,
  `Poskytnute` VARCHAR(30) NULL,
  `Castka3` VARCHAR(30) NULL,
  `Castka2` VARCHAR(255) NULL,
  `cislo` VARCHAR(100) NULL,
  `stredisko` VARCHAR(100) NULL,
  `agentura` VARCHAR(255) NULL,
  `zahajeni` VARCHAR(20) NULL,
  `ukonceni` VARCHAR(20) NULL,
  `archiv` VARCHAR(5) NULL,
  UNIQUE KEY `ux_grant` (`_grant`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE documents (
  `id_grant` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `_grant` VARCHAR(50) NULL,
  `file` VARCHAR(500) NULL,
  `param1` VARCHAR(255) NULL,
  `param2` VARCHAR(50) NULL,
  `size` VARCHAR(20) NULL,
  `oleWord` LONGBLOB NULL,
  KEY `ix_grant` (`_grant`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE SkupUctu (
  `nom` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Ucet` VARCHAR(700) NULL,
  `Nazev` VARCHAR(255) NULL,
  `Castka` VARCHAR(30) NULL,
  `Zustatek` VARCHAR(30) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE SkupUctuGrant (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Grant` VARCHAR(50) NULL,
  `Ucet` VARCHAR(700) NULL,
  `Nazev` VARCHAR(255) NULL,
  `Castka_plan` VARCHAR(30) NULL,
  `Castka_cerpani` VARCHAR(30) NULL,
  `Zustatek` VARCHAR(30) NULL,
  `Procent` VARCHAR(30) NULL,
  `Rezerv1` VARCHAR(255) NULL,
  `Rezerv2` VARCHAR(255) NULL,
  -- One row per grant and account group: PCs that recalculate at once add
  -- a missing row once (upsert). The account lists fit the key's length.
  UNIQUE KEY `ux_grant_ucet` (`Grant`, `Ucet`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE GrantTabl_Main (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Grant` VARCHAR(50) NULL,
  `Ucet` VARCHAR(50) NULL,
  `Nazev` MEDIUMTEXT NULL,
  `Castka` VARCHAR(30) NULL,
  `Castka_import` VARCHAR(30) NULL,
  `Castka_zustatek` VARCHAR(30) NULL,
  `Procent` VARCHAR(30) NULL,
  KEY `ix_grant` (`Grant`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Grant_devize_1 (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Grant` VARCHAR(50) NULL,
  `Ucet` VARCHAR(50) NULL,
  `Nazev` MEDIUMTEXT NULL,
  `Castka` VARCHAR(30) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Grant_devize_2 LIKE Grant_devize_1;

CREATE TABLE Grant_devize_3 LIKE Grant_devize_1;

CREATE TABLE GrantySeznam (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Grant` VARCHAR(50) NULL,
  `Nazev` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE memImport (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Grant` VARCHAR(50) NULL,
  `Ucet` VARCHAR(50) NULL,
  `Nazev` MEDIUMTEXT NULL,
  `Castka` VARCHAR(30) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE ImportUctyCastky (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Datum` DATE NULL,
  `Doklad` MEDIUMTEXT NULL,
  `Text` MEDIUMTEXT NULL,
  `Castka` VARCHAR(30) NULL,
  `Ucet` VARCHAR(50) NULL,
  `Grant` VARCHAR(50) NULL,
  `NazevUctu` MEDIUMTEXT NULL,
  `MD/DAL` VARCHAR(5) NULL,
  KEY `ix_grant_ucet` (`Grant`, `Ucet`),
  KEY `ix_datum` (`Datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE RozpocetFakt (
  `id` BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Datum` DATE NULL,
  `Doklad` MEDIUMTEXT NULL,
  `Text` MEDIUMTEXT NULL,
  `Castka` VARCHAR(30) NULL,
  `Ucet` VARCHAR(50) NULL,
  `Grant` VARCHAR(50) NULL,
  `NazevUctu` MEDIUMTEXT NULL,
  `MD/DAL` VARCHAR(5) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per family of tables the import jobs write ('tree': the account
-- list, the postings and the grant tree; 'budget': the budget lines). Each
-- job locks its family's row first and adds 1 to it before it commits, so
-- that two jobs that write the same tables run one after the other, on a
-- cluster too. The program adds a missing row itself.
CREATE TABLE import_guard (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `rule` VARCHAR(64) NOT NULL,
  `n` BIGINT NOT NULL DEFAULT 0,
  UNIQUE KEY `ux_guard_rule` (`rule`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO import_guard (`rule`) VALUES ('tree'), ('budget');
