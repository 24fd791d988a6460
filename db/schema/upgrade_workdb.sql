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

-- What the archive's list reads of an order (its year, its state and its
-- share of the totals), as workdb.sql makes them: the server computes them
-- from the stored columns while it rebuilds the table, once, and then on
-- every write of a row.
ALTER TABLE ArchObj
  ADD COLUMN IF NOT EXISTS `obj_year` SMALLINT AS (YEAR(`Dat_obj`)) PERSISTENT AFTER `cis_counter`,
  ADD COLUMN IF NOT EXISTS `list_colour` TINYINT AS (CASE
    WHEN CHAR_LENGTH(TRIM(COALESCE(`Cis_global`, ''))) > 0
      AND COALESCE(`Castka`, '') REGEXP '^[^#]*#[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]' THEN 4
    WHEN COALESCE(`Castka`, '') REGEXP '^[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]' THEN
      IF(COALESCE(`Castka`, '') REGEXP '^[^#]*#[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]', 0, 3)
    WHEN CHAR_LENGTH(COALESCE(`Dat_vyriz`, '')) > 0 THEN 2
    WHEN CHAR_LENGTH(TRIM(COALESCE(`objWF`, ''))) > 0 THEN 1
    ELSE 0 END) PERSISTENT AFTER `obj_year`,
  ADD COLUMN IF NOT EXISTS `list_clause` TINYINT AS (CASE `list_colour`
    WHEN 1 THEN TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##') AND TRIM(COALESCE(`objWF`, '')) <> ''
      AND TRIM(COALESCE(`Dat_vyriz`, '')) = ''
    WHEN 2 THEN TRIM(COALESCE(`Dat_vyriz`, '')) <> '' AND TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##')
    WHEN 3 THEN TRIM(COALESCE(`Dat_vyriz`, '')) <> '' AND TRIM(COALESCE(`objWF`, '')) <> ''
      AND NOT TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##')
    WHEN 4 THEN TRIM(COALESCE(`objZauct`, '')) <> ''
    ELSE 0 END) PERSISTENT AFTER `list_colour`,
  ADD COLUMN IF NOT EXISTS `list_actual` DECIMAL(14, 2) AS (IF(LOCATE(',', COALESCE(`GRANT`, '')) > 0 OR LOCATE('#', TRIM(COALESCE(`Castka`, ''))) = 0, 0,
    IF(TRIM(COALESCE(`Castka`, '')) REGEXP '^ *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?# *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?(#|\\z)',
      IF(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 1) REGEXP '[0-9]', CAST(REPLACE(REPLACE(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 1), ' ', ''), ',', '.') AS DECIMAL(14, 2)), 0), NULL))) PERSISTENT AFTER `list_clause`,
  ADD COLUMN IF NOT EXISTS `list_booked` DECIMAL(14, 2) AS (IF(LOCATE(',', COALESCE(`GRANT`, '')) > 0 OR LOCATE('#', TRIM(COALESCE(`Castka`, ''))) = 0, 0,
    IF(TRIM(COALESCE(`Castka`, '')) REGEXP '^ *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?# *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?(#|\\z)',
      IF(SUBSTRING_INDEX(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 2), '#', -1) REGEXP '[0-9]', CAST(REPLACE(REPLACE(SUBSTRING_INDEX(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 2), '#', -1), ' ', ''), ',', '.') AS DECIMAL(14, 2)), 0), NULL))) PERSISTENT AFTER `list_actual`,
  ADD KEY IF NOT EXISTS `ix_obj_year` (`obj_year`, `Cis_obj`),
  ADD KEY IF NOT EXISTS `ix_list_page` (`list_colour`, `list_clause`, `obj_year`, `Cis_obj`),
  ADD KEY IF NOT EXISTS `ix_list_totals` (`list_colour`, `list_clause`, `obj_year`, `coml`, `list_actual`, `list_booked`);
