-- Brings a grants database made by an earlier tarvido_granty.sql up to the
-- current one: the texts of the accounting exports (account names, document
-- numbers, posting texts) become MEDIUMTEXT, as the import stores them
-- whole. Only widens columns, so no stored value can be refused; it may run
-- again and on a database that is already current. Run it in the grants
-- database (the GRANTY_DB setting, tarvido_granty by default) with an
-- account that may alter tables. A large table is copied once.

ALTER TABLE GrantTabl_Main MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

-- Grant_devize_2 and _3 are made LIKE Grant_devize_1.
ALTER TABLE Grant_devize_1 MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE Grant_devize_2 MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE Grant_devize_3 MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE memImport MODIFY COLUMN `Nazev` MEDIUMTEXT NULL;

ALTER TABLE ImportUctyCastky
  MODIFY COLUMN `Doklad` MEDIUMTEXT NULL,
  MODIFY COLUMN `Text` MEDIUMTEXT NULL,
  MODIFY COLUMN `NazevUctu` MEDIUMTEXT NULL;

ALTER TABLE RozpocetFakt
  MODIFY COLUMN `Doklad` MEDIUMTEXT NULL,
  MODIFY COLUMN `Text` MEDIUMTEXT NULL,
  MODIFY COLUMN `NazevUctu` MEDIUMTEXT NULL;
