-- Demo data of the system database: one cost centre and the organisation header.
INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db, ip_server, ip_pc)
VALUES ('P000', 'Demo středisko – výzkumná laboratoř', 'tarvido_p000', '127.0.0.1', '127.0.0.1');

INSERT INTO sys_nastaveni (id, Firma, Adresa, PSC, Mesto, ICO, DIC, `Cislo uctu`, `Nazev banky`, `Cislo uctu_2`, newdate_ucet, `Kod-filtr`)
VALUES (1, 'Ústav výzkumu, v. v. i.', 'Lesní 12', '612 00', 'Brno', '12345678', 'CZ12345678',
        '123456789/0100', 'Komerční banka, a.s.', '99999-999/0100', '0', ''),
       (2, 'Research Institute', 'Lesni 12', '612 00', 'Brno', '12345678', 'CZ12345678',
        '123456789/0100', 'Komercni banka', '99999-999/0100', '0', '');

INSERT INTO sys_users_print (login, param_1, param_2, param_3, param_4, param_5)
VALUES ('admin', '4', '24', '0', '0', '1');

INSERT INTO sys_MIRA (Nazev) VALUES ('ks'), ('bal'), ('g'), ('kg'), ('ml'), ('l');

-- What an order is paid from.
INSERT INTO sys_hrazeno (Typ) VALUES ('GRANTU'), ('VVZ'), ('NS');

-- A protocol document type with a few fields and a value list.
INSERT INTO lists (`id`, `name`, `text`) VALUES (1, 'Nálezy', 'negativní\r\npozitivní\r\nnejasný');
INSERT INTO documents (`key`, `id`, `name`, `form_param`) VALUES
  (1, 1, 'Biopsie', ' 0~ 0~ 10935~ 7000~ 0~ 0~ 5900~ 9500~ 5900~ 8175');
INSERT INTO formulars (`key`, `id`, `document`, `type_field`, `razeni`, `pac_field`, `param_field`) VALUES
  (1, 1, 1, 1, 1, 'PRIJMENI', '195~2000~300~300~12~1~1~0~Příjmení~0'),
  (2, 2, 1, 1, 2, 'CISLOPROT', '195~2000~300~6000~10~0~2~0~Číslo protokolu~0'),
  (3, 3, 1, 4, 3, '', '285~3000~900~300~10~0~3~1~Nález~1'),
  (4, 4, 1, 3, 4, '', '1500~9000~1500~300~10~0~4~0~Popis~1');

-- A second document type, patients registered over two years and their
-- protocols, open and locked (one with a correction). Every patient's id is
-- its key.
INSERT INTO documents (`key`, `id`, `name`, `form_param`) VALUES
  (2, 2, 'Protokol Cytologie', ' 0~ 0~ 10935~ 5000~ 0~ 0~ 3900~ 9500~ 3900~ 8175');
INSERT INTO formulars (`key`, `id`, `document`, `type_field`, `razeni`, `pac_field`, `param_field`) VALUES
  (5, 5, 2, 1, 1, 'PRIJMENI', '195~2000~300~300~12~1~1~0~Příjmení~0'),
  (6, 6, 2, 2, 2, '', '285~3000~900~300~10~0~2~0~Vzorek~1'),
  (7, 7, 2, 3, 3, '', '1200~9000~1500~300~10~0~3~0~Závěr~1');
INSERT INTO pacients (`key`, `id`, `prijmeni`, `jmeno`, `rc`, `prijmcislo`, `registraci`, `poznamka`, `datapacient`) VALUES
  (1, 1, 'Novák', 'Jan', '800101/1234', 'B12/2024', '2024-03-05', 'alergie na penicilin',
   'Ing.~Dlouhá 12~Brno~~777 111 222~alergie na penicilin~~~'),
  (2, 2, 'Svobodová', 'Eva', '755512/0001', ' ', '2023-11-20', '', '~~~~~~~~'),
  (3, 3, 'Dvořák', 'Petr', '900101/0002', 'C7/2025', '2025-01-15', '', '~~~~~~~~'),
  (4, 4, 'O''Brien', 'Anna', '010101/0003', ' ', NULL, '', '~~~~~~~~');
INSERT INTO archiv (`key`, `id`, `id_pac`, `cislo_prot`, `date_create`, `data_fields`, `key_fields`, `pozice_fields`,
                    `type_fields`, `font_fields`, `bold_fields`, `kursiv_fields`, `color_fields`, `lock`, `korekce_fields`) VALUES
  (1, 1, 1, 'B12/2024', '06.03.2024 10:15', 'Novák~B12/2024~negativní~Vzorek bez patologických změn.~',
   '1~2~3~4~', '300~300~195~2000\r\n300~6000~195~2000\r\n900~300~285~3000\r\n1500~300~1500~9000\r\n',
   '1~1~4~3~', '12~10~10~10~', '1~0~0~0~', '0', '0', 1,
   '\r\nDne: 08.03.2024 09:30:00, Správce Demo:\r\n- Doplněno číslo bloku.'),
  (2, 1, 1, 'B13/2024', '12.04.2024 08:40', 'Novák~B13/2024~nejasný~Kontrola za 3 měsíce.~',
   '1~2~3~4~', '300~300~195~2000\r\n300~6000~195~2000\r\n900~300~285~3000\r\n1500~300~1500~9000\r\n',
   '1~1~4~3~', '12~10~10~10~', '1~0~0~0~', '0', '0', 0, NULL),
  (3, 2, 2, 'C1/2023', '21.11.2023 13:05', 'Svobodová~stěr~Bez nálezu.~',
   '5~6~7~', '300~300~195~2000\r\n900~300~285~3000\r\n1500~300~1200~9000\r\n',
   '1~2~3~', '12~10~10~', '1~0~0~', '0', '0', 0, NULL);
