// Small protocol services of the working database: the saved-protocol
// template, the protocol menu items, value lists and four-digit numbers.
// Every call opens its own connection (ConnStrDb unless given) and throws
// db::DbError when the database fails.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::documents {

// N as decimal text, left-padded with "0" to four characters; longer
// numbers unchanged (7 -> "0007", 12345 -> "12345"). Negative numbers keep
// their sign in front of the padded digits.
QString ZeroPaddedText(qint64 n);

// Empties the template globals (Tpl* of core Globals), then fills them from
// the archiv_prot row with that key: TplDataFields = data_fields + "~" split
// at "~", TplKeyFields / TplBoldFields / TplFontFields split at "~",
// TplPoziceFields split at CR LF, TplTypeFields = "~" + type_fields split at
// "~", TplKorekce, TplCisloProt (null columns as ""). A missing row leaves the
// emptied globals.
void LoadProtocolTemplate(qint64 key);
void LoadProtocolTemplate(qint64 key, const QString &connectionString);

// One entry of the main window's protocol drop-down.
struct ProtocolMenuItem {
    QString key;  // "menu0", "menu1", ...
    QString text; // the document type's name
    QString tag;  // its id as text
};
// The entries from documents_prot in key order.
QList<ProtocolMenuItem> FillProtocolMenu();
QList<ProtocolMenuItem> FillProtocolMenu(const QString &connectionString);

// The lines (split at CR LF, empty ones kept) of the value list `listId`;
// nothing when there is no such row (a null text gives one empty line).
// "~" in an item becomes "-" (it separates a protocol's stored values).
std::optional<QStringList> valueListLines(int listId);
std::optional<QStringList> valueListLines(int listId, const QString &connectionString);

} // namespace tv::documents
