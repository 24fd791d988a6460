-- Brings a grants database made by an earlier tarvido_granty.sql up to the
-- current one: the texts of the accounting exports (account names, document
-- numbers, posting texts) become MEDIUMTEXT, as the import stores them
-- whole, and the keys of the tables an import empties and refills become
-- BIGINT, as emptying keeps their AUTO_INCREMENT counters; the import jobs'
-- guard table is added. Only widens columns (a key stays signed) and adds
-- what is missing, so no stored value can be refused; it may
-- run again and on a database that is already current. Run it in the grants database (the
-- GRANTY_DB setting, tarvido_granty by default) with an account that may
-- alter tables. A large table is copied once.

ALTER TABLE GrantTabl_Main
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

-- Grant_devize_2 and _3 are made LIKE Grant_devize_1.
ALTER TABLE Grant_devize_1
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE Grant_devize_2
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE Grant_devize_3
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE GrantySeznam
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT;

ALTER TABLE memImport
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE ImportUctyCastky
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Doklad` MEDIUMTEXT NULL,
  MODIFY COLUMN `Text` MEDIUMTEXT NULL,
  MODIFY COLUMN `NazevUctu` MEDIUMTEXT NULL;

ALTER TABLE RozpocetFakt
  MODIFY COLUMN `id` BIGINT NOT NULL AUTO_INCREMENT,
  MODIFY COLUMN `Doklad` MEDIUMTEXT NULL,
  MODIFY COLUMN `Text` MEDIUMTEXT NULL,
  MODIFY COLUMN `NazevUctu` MEDIUMTEXT NULL;

-- The import jobs' guard rows, as tarvido_granty.sql creates them; a row
-- that is there already keeps its count.
CREATE TABLE IF NOT EXISTS import_guard (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `rule` VARCHAR(64) NOT NULL,
  `n` BIGINT NOT NULL DEFAULT 0,
  UNIQUE KEY `ux_guard_rule` (`rule`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO import_guard (`rule`) VALUES ('tree'), ('budget');
