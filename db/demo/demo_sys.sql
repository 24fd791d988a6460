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

-- A protocol document type with a few fields and a value list.
INSERT INTO lists (`id`, `name`, `text`) VALUES (1, 'Nálezy', 'negativní\r\npozitivní\r\nnejasný');
INSERT INTO documents (`key`, `id`, `name`, `form_param`) VALUES
  (1, 1, 'Biopsie', ' 0~ 0~ 10935~ 7000~ 0~ 0~ 5900~ 9500~ 5900~ 8175');
INSERT INTO formulars (`key`, `id`, `document`, `type_field`, `razeni`, `pac_field`, `param_field`) VALUES
  (1, 1, 1, 1, 1, 'PRIJMENI', '195~2000~300~300~12~1~1~0~Příjmení~0'),
  (2, 2, 1, 1, 2, 'CISLOPROT', '195~2000~300~6000~10~0~2~0~Číslo protokolu~0'),
  (3, 3, 1, 4, 3, '', '285~3000~900~300~10~0~3~1~Nález~1'),
  (4, 4, 1, 3, 4, '', '1500~9000~1500~300~10~0~4~0~Popis~1');
