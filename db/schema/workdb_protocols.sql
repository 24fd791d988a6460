-- The protocol tables of the system database as seen from a working
-- database: views of the same names, so that both connections reach the same
-- rows, and the *_prot views that the register reads. Run after workdb.sql
-- with @SYS_DB@ replaced by the system database's name (SYS_DB setting).

DROP TABLE IF EXISTS documents_prot;

CREATE OR REPLACE VIEW documents AS SELECT * FROM `@SYS_DB@`.documents;

CREATE OR REPLACE VIEW formulars AS SELECT * FROM `@SYS_DB@`.formulars;

CREATE OR REPLACE VIEW typefields AS SELECT * FROM `@SYS_DB@`.typefields;

CREATE OR REPLACE VIEW lists AS SELECT * FROM `@SYS_DB@`.lists;

CREATE OR REPLACE VIEW archiv AS SELECT * FROM `@SYS_DB@`.archiv;

CREATE OR REPLACE VIEW pacients AS SELECT * FROM `@SYS_DB@`.pacients;

CREATE OR REPLACE VIEW documents_prot AS
  SELECT `key`, `id`, `name`, `form_param`, CAST(NULL AS CHAR(255)) AS `menu` FROM `@SYS_DB@`.documents;

CREATE OR REPLACE VIEW pacients_prot AS SELECT * FROM `@SYS_DB@`.pacients;

CREATE OR REPLACE VIEW archiv_prot AS SELECT * FROM `@SYS_DB@`.archiv;
