// One store row as a "~" record of its 23 columns (the selection's records
// that copying and deleting show), and the texts a pick or a take-over of
// the current row hands back to an order.
#pragma once

#include <QString>
#include <QVariant>

namespace tv::db {
class Recordset;
}

namespace tv::store {

// A number as a record writes it: a blank before a value that is not
// negative, "-" before a negative one; NULL is " 0". Text columns are read
// by their leading number ("12.5 l" gives " 12.5").
QString numberForm(const QVariant &value);

// The record of the row at `position` of `rs` (its view order): Nazev,
// Katal, Prijem, Mira, CENA, Mena, DPH, Firma, Poznam, Kus_vy, Mnoz_obj,
// Kus_obj, GRANT, Dat_obj, Dat_vyd, Expir, Dat_pri, Vydej, Kus_pr, TypBal1,
// TypBal2, ZKATALOG, nom, joined by "~". NULL is "" in Nazev, GRANT and the
// dates, " " in the other texts; values are not trimmed, a "~" in one becomes "-".
QString itemRecordAt(const db::Recordset &rs, int position);

// What a pick or a take-over hands back.
struct PickTexts {
    QString nazev;     // ChangeNazev
    QString cena;      // ChangeCena
    QString baleni;    // ChangeBaleni
    QString lineInput; // mLineInput: name part "~" price "~" unit (a "~" inside each as "-")
};

// A pick: "name, (katal)" when katal holds more than blanks, else name and
// katal as they are; the price as shown.
PickTexts pickTexts(const QString &name, const QString &katal, const QString &cena, const QString &mira);

// A take-over: always "name, (katal)"; the price in its money form.
// lineInput stays empty (a take-over leaves mLineInput alone).
PickTexts takeOverTexts(const QString &name, const QString &katal, const QString &cena, const QString &mira);

} // namespace tv::store
