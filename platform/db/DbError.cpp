// The database layer's error type.
#include "platform/db/DbError.h"

#include "platform/db/ColumnLimits.h"

#include <QRegularExpression>

namespace tv::db {

namespace {
QString compose(const QString &context, const QString &message, const QString &state)
{
    QString t = context.isEmpty() ? message : context + QStringLiteral(": ") + message;
    if (!state.isEmpty())
        t += QStringLiteral(" (SQLSTATE %1)").arg(state);
    return t;
}

// The driver's report of a value too long for its column; the layer's own
// messages built around one (a refused bulk row) are left as they are.
bool driverTooLong(DbError::Kind kind, const QString &message, const QString &state, int native)
{
    return kind == DbError::Kind::Driver && (native == 1406 || state == QLatin1String("22001"))
           && (message.startsWith(QLatin1Char('[')) || message.startsWith(QLatin1String("Data too long")));
}

// The driver's report of a lock wait that ran out; the layer's own messages
// that carry its code (a reservation's, a retried write's) are left as they are.
bool driverLockWait(DbError::Kind kind, const QString &message, int native)
{
    return kind == DbError::Kind::Driver && native == 1205
           && (message.startsWith(QLatin1Char('[')) || message.startsWith(QLatin1String("Lock wait timeout")));
}

// The driver's report of a deadlock or of a commit the cluster refused
// (both roll the transaction back); the layer's own messages are left as
// they are.
bool driverConflict(DbError::Kind kind, const QString &message, const QString &state, int native)
{
    return kind == DbError::Kind::Driver && isConflictCode(native, state)
           && (message.startsWith(QLatin1Char('[')) || message.startsWith(QLatin1String("Deadlock")));
}

QString columnOf(const QString &driverText)
{
    static const QRegularExpression re(QStringLiteral("too long for column '([^']+)'"));
    return re.match(driverText).captured(1);
}

} // namespace

// The words of an error: a too-long value, a lock wait that ran out and a
// write conflict in Czech, without the driver's words or its SQLSTATE.
DbError::Words DbError::wordsOf(Kind kind, const QString &message, const QString &state, int native,
                       const QString &table)
{
    if (driverLockWait(kind, message, native))
        return {rowsInUseMessage(), {}, message, {}};
    if (driverConflict(kind, message, state, native))
        return {writeConflictMessage(), {}, message, {}};
    if (!driverTooLong(kind, message, state, native))
        return {message, state, {}, {}};
    const QString column = columnOf(message);
    return {tooLongForColumnMessage(column, table), {}, message, column};
}

DbError::DbError(Kind kind, QString context, QString message, QString sqlState, int nativeError)
    : DbError(kind, context, wordsOf(kind, message, sqlState, nativeError, {}), sqlState, nativeError)
{
}

DbError::DbError(Kind kind, const QString &context, const Words &words, const QString &sqlState, int nativeError)
    : std::runtime_error(compose(context, words.message, words.state).toStdString()),
      m_kind(kind), m_context(context), m_message(words.message), m_sqlState(sqlState), m_native(nativeError),
      m_detail(words.detail), m_column(words.column)
{
}

DbError DbError::inTable(const QString &table) const
{
    if (m_detail.isEmpty())
        return *this;
    return DbError(m_kind, m_context, wordsOf(m_kind, m_detail, m_sqlState, m_native, table), m_sqlState, m_native);
}

QString DbError::text() const
{
    return compose(m_context, m_message, m_detail.isEmpty() ? m_sqlState : QString());
}

QString rowsInUseMessage()
{
    return QStringLiteral("Data, která se mají změnit, právě mění jiný počítač. Zkuste to prosím za chvíli znovu.");
}

bool isConflictCode(int native, const QString &sqlState)
{
    return native == 1213 || sqlState == QLatin1String("40001");
}

QString writeConflictMessage()
{
    return QStringLiteral("Zápis se střetl se současným zápisem z jiného počítače; nic nebylo uloženo. "
                          "Zkuste to prosím znovu.");
}

QString connectionLostMessage(const QString &detail)
{
    return QStringLiteral("Spojení s databázovým serverem se přerušilo. ") + detail;
}

QString tooLongForColumnMessage(const QString &column, const QString &table)
{
    // The limit where the names say it: the table's column, or a column
    // name that holds the same everywhere.
    QList<ColumnLimit> limits;
    if (!table.isEmpty())
        if (const auto l = limitOfTableColumn(table, column))
            limits.append(*l);
    if (limits.isEmpty() && !column.isEmpty())
        limits = limitsOfColumnName(column);
    QString text = column.isEmpty() ? QStringLiteral("Text je delší, než databáze dovolí")
                                    : QStringLiteral("Text pro sloupec „%1“ je delší, než databáze dovolí").arg(column);
    if (limits.size() == 1)
        text += QStringLiteral(" (nejvýše %1)").arg(limits.front().describe());
    return text + QStringLiteral(". Zkraťte jej a uložte znovu.");
}

} // namespace tv::db
