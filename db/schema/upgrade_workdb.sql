-- Brings a cost centre's working database made by an earlier workdb.sql up
-- to the current one. It only adds what is missing, so it may run again and
-- on a database that is already current. Run it in every working database
-- that the cost-centre list names (sys_db_qel.mysql_db) with an account
-- that may alter tables.

-- The order counter column and its index, as workdb.sql makes them. The
-- column is computed, so every existing order gets its counter (NULL for a
-- number of another form), and a plain index cannot be refused by any
-- stored value. Order numbers were unique already (ux_cis_obj).
ALTER TABLE ArchObj
  ADD COLUMN IF NOT EXISTS `cis_counter` INT UNSIGNED AS (IF(`Cis_obj` REGEXP '^[0-9]{4,9}/[0-9]{8}\\z',
    CAST(SUBSTRING_INDEX(`Cis_obj`, '/', 1) AS UNSIGNED), NULL)) VIRTUAL AFTER `coml`,
  ADD KEY IF NOT EXISTS `ix_cis_counter` (`cis_counter`);
