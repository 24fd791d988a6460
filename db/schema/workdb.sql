-- A cost centre's working database: orders, suppliers, store lists,
-- patients and protocols. The set-up creates it under the name that the
-- cost-centre list gives (sys_db_qel.mysql_db).

CREATE TABLE ArchObj (
  `nom` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Cis_obj` VARCHAR(50) NULL,
  `Dat_obj` DATETIME NULL,
  `Typ` VARCHAR(5) NULL,
  `Text` VARCHAR(100) NULL,
  `file_html_text` MEDIUMTEXT NULL,
  `Text1` TEXT NULL,
  `Cis_global` VARCHAR(50) NULL,
  `objWF` VARCHAR(50) NULL,
  `objZauct` VARCHAR(50) NULL,
  `Dat_vyriz` VARCHAR(20) NULL,
  `GRANT` VARCHAR(255) NULL,
  `Castka` VARCHAR(255) NULL,
  `Poc10` VARCHAR(30) NULL,
  `Prikazce` VARCHAR(255) NULL,
  `Firma` VARCHAR(255) NULL,
  `Pobocka` VARCHAR(255) NULL,
  `Adres` VARCHAR(255) NULL,
  `PSC` VARCHAR(20) NULL,
  `Mesto` VARCHAR(100) NULL,
  `Tel` VARCHAR(50) NULL,
  `Fax` VARCHAR(50) NULL,
  `LineRec1` VARCHAR(255) NULL, `Poc1` VARCHAR(50) NULL,
  `LineRec2` VARCHAR(255) NULL, `Poc2` VARCHAR(50) NULL,
  `LineRec3` VARCHAR(255) NULL, `Poc3` VARCHAR(50) NULL,
  `LineRec4` VARCHAR(255) NULL, `Poc4` VARCHAR(50) NULL,
  `LineRec5` VARCHAR(255) NULL, `Poc5` VARCHAR(50) NULL,
  `LineRec6` VARCHAR(255) NULL, `Poc6` VARCHAR(50) NULL,
  `LineRec7` VARCHAR(255) NULL, `Poc7` VARCHAR(50) NULL,
  `LineRec8` VARCHAR(255) NULL, `Poc8` VARCHAR(50) NULL,
  `LineRec9` VARCHAR(255) NULL, `Poc9` VARCHAR(255) NULL,
  `LineRec10` VARCHAR(255) NULL,
  `Autor` VARCHAR(100) NULL,
  `SpravceRozp` VARCHAR(100) NULL,
  `paticka` TEXT NULL,
  `file_paticka` MEDIUMTEXT NULL,
  `zkatalog` VARCHAR(100) NULL,
  `coml` INT NULL,
  -- The counter of a well-formed number (4 to 9 digits, "/", 8 digits), so
  -- that the next number is one look-up of its index.
  `cis_counter` INT UNSIGNED AS (IF(`Cis_obj` REGEXP '^[0-9]{4,9}/[0-9]{8}\\z',
    CAST(SUBSTRING_INDEX(`Cis_obj`, '/', 1) AS UNSIGNED), NULL)) VIRTUAL,
  -- What the archive's list reads of an order, kept by the server on every
  -- write of the row. The year of Dat_obj. The row colour as the index of
  -- the state that shows it (0 white, 1 yellow, 2 light green, 3 light red,
  -- 4 light grey); 1 when that state's own clause holds too (a state chosen
  -- with a year lists only those). The order's share of the two totals
  -- under the grid (0 when its GRANT lists grants or its Castka holds no
  -- "#"), NULL when a field is not a plain amount and the program reads it.
  `obj_year` SMALLINT AS (YEAR(`Dat_obj`)) PERSISTENT,
  `list_colour` TINYINT AS (CASE
    WHEN CHAR_LENGTH(TRIM(COALESCE(`Cis_global`, ''))) > 0
      AND COALESCE(`Castka`, '') REGEXP '^[^#]*#[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]' THEN 4
    WHEN COALESCE(`Castka`, '') REGEXP '^[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]' THEN
      IF(COALESCE(`Castka`, '') REGEXP '^[^#]*#[ \\t\\n]*([-+][ \\t\\n]*)?[0 \\t\\n]*([.,][0 \\t\\n]*)?[1-9]', 0, 3)
    WHEN CHAR_LENGTH(COALESCE(`Dat_vyriz`, '')) > 0 THEN 2
    WHEN CHAR_LENGTH(TRIM(COALESCE(`objWF`, ''))) > 0 THEN 1
    ELSE 0 END) PERSISTENT,
  `list_clause` TINYINT AS (CASE `list_colour`
    WHEN 1 THEN TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##') AND TRIM(COALESCE(`objWF`, '')) <> ''
      AND TRIM(COALESCE(`Dat_vyriz`, '')) = ''
    WHEN 2 THEN TRIM(COALESCE(`Dat_vyriz`, '')) <> '' AND TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##')
    WHEN 3 THEN TRIM(COALESCE(`Dat_vyriz`, '')) <> '' AND TRIM(COALESCE(`objWF`, '')) <> ''
      AND NOT TRIM(COALESCE(`Castka`, '')) IN ('', '0,00', '0,00##')
    WHEN 4 THEN TRIM(COALESCE(`objZauct`, '')) <> ''
    ELSE 0 END) PERSISTENT,
  `list_actual` DECIMAL(14, 2) AS (IF(LOCATE(',', COALESCE(`GRANT`, '')) > 0 OR LOCATE('#', TRIM(COALESCE(`Castka`, ''))) = 0, 0,
    IF(TRIM(COALESCE(`Castka`, '')) REGEXP '^ *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?# *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?(#|\\z)',
      IF(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 1) REGEXP '[0-9]', CAST(REPLACE(REPLACE(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 1), ' ', ''), ',', '.') AS DECIMAL(14, 2)), 0), NULL))) PERSISTENT,
  `list_booked` DECIMAL(14, 2) AS (IF(LOCATE(',', COALESCE(`GRANT`, '')) > 0 OR LOCATE('#', TRIM(COALESCE(`Castka`, ''))) = 0, 0,
    IF(TRIM(COALESCE(`Castka`, '')) REGEXP '^ *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?# *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?(#|\\z)',
      IF(SUBSTRING_INDEX(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 2), '#', -1) REGEXP '[0-9]', CAST(REPLACE(REPLACE(SUBSTRING_INDEX(SUBSTRING_INDEX(TRIM(COALESCE(`Castka`, '')), '#', 2), '#', -1), ' ', ''), ',', '.') AS DECIMAL(14, 2)), 0), NULL))) PERSISTENT,
  -- One row per order number: a reservation that meets a taken number
  -- reads the counter again.
  UNIQUE KEY `ux_cis_obj` (`Cis_obj`),
  KEY `ix_cis_counter` (`cis_counter`),
  KEY `ix_dat_obj` (`Dat_obj`, `Cis_obj`),
  -- A year's list and a state's list in the list's order, and a state's
  -- count and totals read from the index alone.
  KEY `ix_obj_year` (`obj_year`, `Cis_obj`),
  KEY `ix_list_page` (`list_colour`, `list_clause`, `obj_year`, `Cis_obj`),
  KEY `ix_list_totals` (`list_colour`, `list_clause`, `obj_year`, `coml`, `list_actual`, `list_booked`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE documents_prot (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL,
  `menu` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The footer of one order, added by its first save.
CREATE TABLE objedn_footer (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `cis_obj` VARCHAR(50) NOT NULL,
  `id_typ` INT NULL,
  `text` MEDIUMTEXT NULL,
  UNIQUE KEY `ux_cis_obj` (`cis_obj`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The supplier register.
CREATE TABLE adrfirm (
  `nom` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Firma` VARCHAR(100) NULL,
  `Pobocka` VARCHAR(100) NULL,
  `Adres_1` VARCHAR(100) NULL,
  `Adres_2` VARCHAR(100) NULL,
  `PSC` VARCHAR(20) NULL,
  `Mesto` VARCHAR(100) NULL,
  `Fax` VARCHAR(50) NULL,
  `Email` VARCHAR(50) NULL,
  `HTTP` VARCHAR(50) NULL,
  `Tel` VARCHAR(50) NULL,
  `Tel2` VARCHAR(50) NULL,
  `ICO` VARCHAR(50) NULL,
  `DIC` VARCHAR(50) NULL,
  `Bank` VARCHAR(50) NULL,
  `Ucet` VARCHAR(50) NULL,
  `DPH` VARCHAR(20) NULL,
  `Poznam` VARCHAR(50) NULL,
  `Jednat` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The store list: one row per store, naming the store's own table.
CREATE TABLE typ (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Typ` VARCHAR(255) NULL,
  `File` VARCHAR(64) NOT NULL,
  UNIQUE KEY `ux_typ_file` (`File`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The template of every store table (never written). A new store is a copy
-- of it with `nom` moved to the end, so `nom` must exist and `TypBal2` must
-- be the last column.
CREATE TABLE PLASTY (
  `nom` INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `Nazev` VARCHAR(255) NULL,
  `ZKATALOG` VARCHAR(255) NULL,
  `KATAL` VARCHAR(255) NULL,
  `PRIJEM` VARCHAR(255) NULL,
  `Mira` VARCHAR(255) NULL,
  `CENA` VARCHAR(30) NULL,
  `Mena` VARCHAR(255) NULL,
  `DPH` VARCHAR(255) NULL,
  `FIRMA` VARCHAR(255) NULL,
  `POZNAM` VARCHAR(255) NULL,
  `KUS_VY` INT NULL,
  `MNOZ_OBJ` INT NULL,
  `KUS_OBJ` INT NULL,
  `GRANT` VARCHAR(255) NULL,
  `DAT_OBJ` DATE NULL,
  `DAT_VYD` DATE NULL,
  `EXPIR` DATE NULL,
  `DAT_PRI` DATE NULL,
  `VYDEJ` INT NULL,
  `KUS_PR` VARCHAR(30) NULL,
  `TypBal1` VARCHAR(255) NULL,
  `TypBal2` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Issues from the stores; `sklad` is the store's table name.
CREATE TABLE CHEM_VYD (
  `NOM` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `NAM_CHIM` VARCHAR(255) NULL,
  `KATAL` VARCHAR(255) NULL,
  `KOMU` VARCHAR(255) NULL,
  `MIRA` VARCHAR(255) NULL,
  `DAT_VYD` DATE NULL,
  `KUS_VY` VARCHAR(255) NULL,
  `sklad` VARCHAR(64) NULL,
  KEY `ix_chem_vyd_sklad` (`sklad`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
