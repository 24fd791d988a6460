-- Demo data of the working database: one store with a few items and issues.
-- The store table is made as the program makes it: a copy of PLASTY with
-- `nom` moved to the end.
CREATE TABLE Skl01122026080000 AS SELECT * FROM PLASTY;
ALTER TABLE Skl01122026080000 DROP `nom`;
ALTER TABLE Skl01122026080000 ADD `nom` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2`, ADD PRIMARY KEY (`nom`);

INSERT INTO typ (Typ, File) VALUES ('Chemikálie', 'Skl01122026080000');

INSERT INTO Skl01122026080000 (Nazev, ZKATALOG, KATAL, PRIJEM, Mira, CENA, Mena, DPH, FIRMA, POZNAM,
  KUS_VY, MNOZ_OBJ, KUS_OBJ, `GRANT`, DAT_OBJ, DAT_VYD, EXPIR, DAT_PRI, VYDEJ, KUS_PR, TypBal1, TypBal2)
VALUES
  ('Aceton p.a.', 'Sigma', 'A-1', ' ', 'l', '245,00', ' ', ' ', 'Sigma-Aldrich s.r.o.', 'Hořlavina',
   0, 0, 0, ' ', '2026-11-02', '2026-11-02', '2026-11-02', '2026-11-02', 0, '12', ' ', ' '),
  ('Ethanol 96 %', 'Penta', 'E-96', ' ', 'l', '180,50', ' ', ' ', 'Penta s.r.o.', ' ',
   0, 0, 0, ' ', '2026-11-05', '2026-11-05', '2026-11-05', '2026-11-05', 0, '30', ' ', ' '),
  ('Kyselina chlorovodíková 35 %', 'Lach-Ner', 'K-35', ' ', 'l', '96,00', ' ', ' ', 'Lach-Ner s.r.o.', 'Žíravina',
   0, 0, 0, ' ', '2026-11-10', '2026-11-10', '2026-11-10', '2026-11-10', 0, '4.5', ' ', ' '),
  ('Rukavice nitrilové M', ' ', 'R-M', ' ', 'bal', '210,00', ' ', ' ', ' ', '100 ks v balení',
   0, 0, 0, ' ', '2026-11-12', '2026-11-12', '2026-11-12', '2026-11-12', 0, '800', ' ', ' ');

INSERT INTO CHEM_VYD (NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) VALUES
  ('Aceton p.a.', 'A-1', 'Laboratoř 2', 'l', '2026-11-20', '2 x 1', 'Skl01122026080000'),
  ('Rukavice nitrilové M', 'R-M', 'Novák', 'bal', '2026-11-21', '1 x 100', 'Skl01122026080000');
