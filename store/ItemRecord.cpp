/*
 * Turns store rows into texts joined by "~" and prepares the name, price and unit that an order
 * receives. itemRecordAt walks the kFields table, which fixes both the order of the fields and the
 * way each is written. Texts pass through core::recordItem before joining, so that a "~" inside a
 * value cannot be taken for a separator.
 */
#include "store/ItemRecord.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "platform/db/Recordset.h"
#include "store/Quantity.h"

#include <QStringList>

namespace tv::store {

namespace {

// How a column is written: Text gives " " for NULL and TextOrEmpty gives "", Number goes through
// numberForm, and Key is a plain integer without the leading blank.
enum class Kind { Text, TextOrEmpty, Number, Key };

struct RecordField {
    const char *column;
    Kind kind;
};

// The record has no field names, so moving or inserting an entry shifts the position of all fields
// after it.
constexpr RecordField kFields[] = {
    {"Nazev", Kind::TextOrEmpty}, {"Katal", Kind::Text},          {"Prijem", Kind::Text},
    {"Mira", Kind::Text},         {"CENA", Kind::Text},           {"Mena", Kind::Text},
    {"DPH", Kind::Text},          {"Firma", Kind::Text},          {"Poznam", Kind::Text},
    {"Kus_vy", Kind::Number},     {"Mnoz_obj", Kind::Number},     {"Kus_obj", Kind::Number},
    {"GRANT", Kind::TextOrEmpty}, {"Dat_obj", Kind::TextOrEmpty}, {"Dat_vyd", Kind::TextOrEmpty},
    {"Expir", Kind::TextOrEmpty}, {"Dat_pri", Kind::TextOrEmpty}, {"Vydej", Kind::Number},
    {"Kus_pr", Kind::Number},     {"TypBal1", Kind::Text},        {"TypBal2", Kind::Text},
    {"ZKATALOG", Kind::Text},     {"nom", Kind::Key},
};

QString nameWith(const QString &name, const QString &katal)
{
    return name + QStringLiteral(", (") + katal + QLatin1Char(')');
}

} // namespace

// Also serves plain counts in messages: the integer 3 is read through its text and comes back as "
// 3".
QString numberForm(const QVariant &value)
{
    const Quantity q = readBalance(value);
    return q.isNegative() ? q.text() : QLatin1Char(' ') + q.text();
}

QString itemRecordAt(const db::Recordset &rs, int position)
{
    QStringList fields;
    fields.reserve(int(std::size(kFields)));
    for (const RecordField &f : kFields) {
        // Columns are looked up by name, so their order in the query does not matter.
        const QVariant v = rs.valueAt(position, rs.fieldIndex(QString::fromLatin1(f.column)));
        switch (f.kind) {
        case Kind::Number:
            fields << numberForm(v);
            break;
        case Kind::Key:
            fields << QString::number(v.toLongLong());
            break;
        default: {
            const QString blank = f.kind == Kind::Text ? QStringLiteral(" ") : QString();
            fields << (v.isNull() ? blank : core::recordItem(v.toString()));
        }
        }
    }
    return fields.join(QLatin1Char('~'));
}

PickTexts pickTexts(const QString &name, const QString &katal, const QString &cena, const QString &mira)
{
    PickTexts p;
    // "Aceton" with "A12" gives "Aceton, (A12)"; with a katal of one blank the result is "Aceton
    // ", the blank kept.
    p.nazev = core::trimBlanks(katal).isEmpty() ? name + katal : nameWith(name, katal);
    p.cena = cena;
    p.baleni = mira;
    p.lineInput = core::recordItem(p.nazev) + QLatin1Char('~') + core::recordItem(cena) + QLatin1Char('~')
                  + core::recordItem(mira);
    return p;
}

PickTexts takeOverTexts(const QString &name, const QString &katal, const QString &cena, const QString &mira)
{
    // Filled by position as nazev, cena, baleni and lineInput, so the fields of PickTexts must
    // keep that order. The brackets come even with an empty katal: "Aceton, ()".
    return {nameWith(name, katal), core::FormatCastka(cena, 0), mira, {}};
}

} // namespace tv::store
