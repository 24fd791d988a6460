-- Demo grants and account groups.
INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, cislo, stredisko, agentura, zahajeni, ukonceni, archiv)
VALUES ('1001', '250 000,00', '250 000,00', '250 000,00', 'Metabolismus buněk', 'GA-1001', 'P000', 'GAČR', '01.01.2026', '31.12.2028', '0'),
       ('1002', '80 000,00', '60 000,00', '80 000,00', 'Imunologie', 'GA-1002', 'P000', 'AZV', '01.03.2025', '31.12.2026', '0');

INSERT INTO SkupUctu (Ucet, Nazev, Castka, Zustatek)
VALUES ('501', 'Spotřeba materiálu', '0,00', '0,00'),
       ('502,503', 'Energie', '0,00', '0,00'),
       ('518', 'Služby', '0,00', '0,00');
