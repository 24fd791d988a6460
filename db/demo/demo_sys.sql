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
