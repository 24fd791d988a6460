/*
 * Reads protocol templates, menu entries and value lists from the working database and pads
 * numbers with zeros. The overloads without a connection string pass on the default one. Each
 * query closes its connection before the rows are read, so it relies on the Recordset holding them
 * by itself.
 */
#include "documents/ProtocolServices.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "platform/db/Connection.h"

namespace tv::documents {

QString ZeroPaddedText(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    if (digits.size() < 4)
        digits = QString(4 - digits.size(), QLatin1Char('0')) + digits;
    // The sign is not counted in the four digits: -7 gives "-0007".
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

void LoadProtocolTemplate(qint64 key)
{
    LoadProtocolTemplate(key, core::ConnStrDb());
}

void LoadProtocolTemplate(qint64 key, const QString &connectionString)
{
    core::Globals &g = core::globals();
    // Emptied before the database is opened, so neither a missing row nor an error leaves an
    // earlier template behind. Each list keeps one empty item, as splitting an empty text would
    // give.
    g.TplDataFields = {QString()};
    g.TplKeyFields = {QString()};
    g.TplPoziceFields = {QString()};
    g.TplTypeFields = {QString()};
    g.TplBoldFields = {QString()};
    g.TplFontFields = {QString()};
    g.TplKorekce.clear();
    g.TplCisloProt.clear();

    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT * FROM archiv_prot WHERE `key` = ?"), {key});
    conn.close();
    if (rs.eof())
        return;
    const QChar tilde(QLatin1Char('~'));
    // The added "~" puts an empty item at the end: "a~b" gives "a", "b", "".
    g.TplDataFields = (rs.text(QStringLiteral("data_fields")) + tilde).split(tilde);
    g.TplKeyFields = rs.text(QStringLiteral("key_fields")).split(tilde);
    g.TplPoziceFields = rs.text(QStringLiteral("pozice_fields")).split(QStringLiteral("\r\n"));
    // Here the "~" goes in front and moves the types up by one: "1~2" gives "", "1", "2", so value
    // i has its type at i + 1.
    g.TplTypeFields = (tilde + rs.text(QStringLiteral("type_fields"))).split(tilde);
    g.TplBoldFields = rs.text(QStringLiteral("bold_fields")).split(tilde);
    g.TplFontFields = rs.text(QStringLiteral("font_fields")).split(tilde);
    g.TplKorekce = rs.text(QStringLiteral("korekce_fields"));
    g.TplCisloProt = rs.text(QStringLiteral("cislo_prot"));
}

QList<ProtocolMenuItem> FillProtocolMenu()
{
    return FillProtocolMenu(core::ConnStrDb());
}

QList<ProtocolMenuItem> FillProtocolMenu(const QString &connectionString)
{
    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `id`, `name` FROM documents_prot ORDER BY `key`"));
    conn.close();
    QList<ProtocolMenuItem> items;
    // The number is the count of entries so far, so the keys run from "menu0" without gaps.
    for (; !rs.eof(); rs.moveNext())
        items.append({QStringLiteral("menu%1").arg(items.size()), rs.text(QStringLiteral("name")),
                      rs.text(QStringLiteral("id"))});
    return items;
}

std::optional<QStringList> valueListLines(int listId)
{
    return valueListLines(listId, core::ConnStrDb());
}

std::optional<QStringList> valueListLines(int listId, const QString &connectionString)
{
    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `text` FROM lists WHERE `id` = ?"), {listId});
    conn.close();
    // No row and an empty list stay distinct: an empty text still gives one line.
    if (rs.eof())
        return std::nullopt;
    QStringList lines = rs.text(QStringLiteral("text")).split(QStringLiteral("\r\n"));
    for (QString &line : lines)
        line = core::recordItem(line);
    return lines;
}

} // namespace tv::documents
