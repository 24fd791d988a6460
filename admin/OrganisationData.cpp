/*
 * Reads and edits the organisation's letterhead and looks up the contact data of a handling
 * person. The letterhead is the row with the lowest id, and both reading and writing pick it that
 * way. A field is addressed by its position in letterheadColumns(), and a write goes through only
 * while the field still holds the value the window showed.
 */
#include "admin/OrganisationData.h"

#include "core/commands/CommandTable.h"
#include "platform/db/RowChanges.h"
#include "platform/db/SqlText.h"

namespace tv::admin {

QStringList letterheadColumns()
{
    // The order is the index that WriteLetterheadField() takes, and LoadLetterhead() returns its
    // values in the same order; moving an entry would make a caller's index write to another
    // column.
    return {QStringLiteral("Firma"), QStringLiteral("Adresa"),      QStringLiteral("PSC"),
            QStringLiteral("Mesto"), QStringLiteral("ICO"),         QStringLiteral("DIC"),
            QStringLiteral("Cislo uctu"), QStringLiteral("Nazev banky"), QStringLiteral("Cislo uctu_2")};
}

std::optional<QStringList> LoadLetterhead(db::Connection &conn)
{
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT * FROM sys_nastaveni ORDER BY `id` LIMIT 1"));
    if (rs.eof())
        return std::nullopt;
    QStringList values;
    for (const QString &c : letterheadColumns())
        values << rs.text(c);
    return values;
}

QString letterheadChangedMessage()
{
    return QStringLiteral("Údaje organizace mezitím změnil jiný uživatel. Změna nebyla uložena, údaje jsou "
                          "načteny znovu.");
}

QString WriteLetterheadField(db::Connection &conn, int index, const QString &shown, const QString &value,
                             const core::Actor &actor)
{
    const QStringList columns = letterheadColumns();
    if (index < 0 || index >= columns.size())
        return core::commands::rightsRefusedMessage();
    db::RowChanges changes;
    changes.columns.push_back({columns[index], shown, value, db::Shown::Text});
    return db::inTransaction(conn, [&]() -> QString {
        // Read inside the transaction, so a right withdrawn since `actor` was filled stops the
        // write.
        const QString refusal = core::recheckRight(conn, actor, [](int type) { return type == 2; });
        if (!refusal.isEmpty())
            return refusal;
        // The id is looked up again here because the row shown may be gone by now; with no row
        // left, the user gets the message about a change.
        const QVariant id = conn.scalar(QStringLiteral("SELECT `id` FROM sys_nastaveni ORDER BY `id` LIMIT 1"));
        if (id.isNull())
            return letterheadChangedMessage();
        const db::RowSave saved =
            db::writeRowChanges(conn, {QStringLiteral("sys_nastaveni"), QStringLiteral("id"), id}, changes);
        // A vanished row and a changed field get the same message, as either way the window has to
        // load the data again.
        return saved == db::RowSave::Saved ? QString() : letterheadChangedMessage();
    });
}

std::optional<HandlingPerson> FindHandlingPerson(db::Connection &conn, const QString &name)
{
    // Every text starts with the empty string, so an empty name would otherwise match the first
    // row, whoever it is.
    const QString prefix = name.isEmpty() ? QStringLiteral(" ") : name;
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT * FROM sys_nastaveniobj ORDER BY `id`"));
    for (; !rs.eof(); rs.moveNext()) {
        // Matching is done here rather than in SQL, so characters such as "%" in the name have no
        // special meaning. "nov" finds "Novák", and of several matches the lowest id wins.
        if (rs.text(QStringLiteral("Vyrizuje")).startsWith(prefix, Qt::CaseInsensitive))
            return HandlingPerson{rs.text(QStringLiteral("Telefon")), rs.text(QStringLiteral("Linka")),
                                  rs.text(QStringLiteral("email"))};
    }
    return std::nullopt;
}

} // namespace tv::admin
