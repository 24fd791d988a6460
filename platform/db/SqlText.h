// Building SQL safely: bound parameters, back-quoted identifiers, checked
// table names, and quoting of literals inside Filter/Find expressions.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tv::db {

// Values bound to the "?" markers of a statement, in order. A null QVariant
// binds SQL NULL; QString binds UTF-8 text; QByteArray binds bytes; integers,
// doubles and bool bind as numbers; QDate/QDateTime bind as ISO date text.
using Params = QVariantList;

// `name` with every "`" doubled. For column and table names (reserved words
// such as GRANT, key, lock, and names holding blanks, "/" or "-").
QString quoteIdent(const QString &name);

// True when name matches ^[A-Za-z0-9_]+$ (table names that come from data).
bool isValidTableName(const QString &name);

// Throws DbError(Value) naming the table when isValidTableName is false;
// returns quoteIdent(name) otherwise.
QString checkTableName(const QString &name);

// A text literal for a Filter/Find expression: 'text' with every "'" doubled.
QString filterQuote(const QString &text);

// `text` as a literal of a statement's own text, read by the server as that
// UTF-8 text whatever its sql_mode (_utf8mb4 X'...'). For the program's own
// constants; values from outside are bound.
QString textLiteral(const QString &text);

// `text` for a bound LIKE pattern with ESCAPE '!': "!", "%" and "_" get a
// "!" before them, so they match themselves.
//   conn.openRecordset("... WHERE a LIKE ? ESCAPE '!'", {"%" + escapeLike(t) + "%"});
QString escapeLike(const QString &text);

} // namespace tv::db
