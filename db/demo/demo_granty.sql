-- Demo grants and account groups.
INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, cislo, stredisko, agentura, zahajeni, ukonceni, archiv)
VALUES ('1001', '250 000,00', '250 000,00', '250 000,00', 'Metabolismus buněk', 'GA-1001', 'P000', 'GAČR', '01.01.2026', '31.12.2028', '0'),
       ('1002', '80 000,00', '60 000,00', '80 000,00', 'Imunologie', 'GA-1002', 'P000', 'AZV', '01.03.2025', '31.12.2026', '0');

INSERT INTO SkupUctu (Ucet, Nazev, Castka, Zustatek)
VALUES ('501', 'Spotřeba materiálu', '0,00', '0,00'),
       ('502,503', 'Energie', '0,00', '0,00'),
       ('518', 'Služby', '0,00', '0,00');

-- The grants' budgets by account group; the demo set-up fills in what is
-- drawn, the balance and the percentage from the imported postings.
INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent)
VALUES ('1001', '501', 'Spotřeba materiálu', '100 000,00', '0,00', '100 000,00', '100,00'),
       ('1001', '502,503', 'Energie', '50 000,00', '0,00', '50 000,00', '100,00'),
       ('1001', '518', 'Služby', '100 000,00', '0,00', '100 000,00', '100,00'),
       ('1002', '501', 'Spotřeba materiálu', '40 000,00', '0,00', '40 000,00', '100,00'),
       ('1002', '502,503', 'Energie', '30 000,00', '0,00', '30 000,00', '100,00'),
       ('1002', '518', 'Služby', '10 000,00', '0,00', '10 000,00', '100,00');

-- Imported accounts (level 1) and postings of grant 1001.
INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent)
VALUES ('1001', '501100', 'Laboratorní materiál', '0,00', '12 500,00', '0,00', ''),
       ('1001', '502100', 'Elektřina', '0,00', '3 200,50', '0,00', ''),
       ('1001', '518200', 'Servis přístrojů', '0,00', '8 000,00', '0,00', '');

INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`)
VALUES ('2026-02-03', '  FP-0012', 'Pipety a špičky', '7 500,00', '501100', '1001', 'Laboratorní materiál', 'MD'),
       ('2026-03-15', '  FP-0031', 'Chemikálie', '5 000,00', '501100', '1001', 'Laboratorní materiál', 'MD'),
       ('2026-04-30', '  FP-0044', 'Elektřina – duben', '3 200,50', '502100', '1001', 'Elektřina', 'MD'),
       ('2026-05-20', '  FP-0057', 'Kalibrace centrifugy', '8 000,00', '518200', '1001', 'Servis přístrojů', 'MD');
