// The database layer's error type and the one wording of each kind of failure.
#include "platform/db/DbError.h"

#include "platform/db/ColumnLimits.h"

#include <QRegularExpression>

namespace tv::db {

namespace {

// Sorts database errors into kinds of failure and gives each kind one wording for the user. A
// driver error passes from the public constructor through wordsOf() and failureOf(), which tries
// the code tests in a fixed order; the private constructor then stores the result. For a
// recognised failure the fixed sentence becomes the message and the driver's own text moves to the
// detail. Errors are not changed afterwards: methods such as inTable() and whileReading() return a
// copy, reworded where the new knowledge matters.
QString compose(const QString &context, const QString &message, const QString &state)
{
    QString t = context.isEmpty() ? message : context + QStringLiteral(": ") + message;
    if (!state.isEmpty())
        t += QStringLiteral(" (SQLSTATE %1)").arg(state);
    return t;
}

// Depends on the English wording of the server's message. Without a match the result is empty, and
// tooLongForColumnMessage() then leaves the column out.
QString columnOf(const QString &driverText)
{
    static const QRegularExpression re(QStringLiteral("too long for column '([^']+)'"));
    return re.match(driverText).captured(1);
}

} // namespace

bool isConflictCode(int native, const QString &sqlState)
{
    return native == 1213 || sqlState == QLatin1String("40001");
}

// Kept apart from a conflict because isRetryable() repeats a lock wait only where the policy says
// so.
bool isLockWaitCode(int native)
{
    return native == 1205;
}

// Either the number or the SQLSTATE is enough, so a loss is still recognised when the driver fills
// in just one of them.
bool isConnectionLostCode(int native, const QString &sqlState)
{
    return native == 2006 || native == 2013 || native == 2055 || native == 1927 || native == 1053
        || native == 5013 || native == 5014
        || sqlState == QLatin1String("08S01") || sqlState == QLatin1String("08003")
        || sqlState == QLatin1String("08007");
}

// Tested apart from a lost connection because the wording differs: here no change can be in doubt,
// while after a loss the last change may or may not be stored.
bool isUnreachableCode(int native, const QString &sqlState)
{
    return native == 2002 || native == 2003 || native == 2005 || sqlState == QLatin1String("08001");
}

bool isTooLongCode(int native, const QString &sqlState)
{
    return native == 1406 || sqlState == QLatin1String("22001");
}

bool isNoMoreConnectionsCode(int native)
{
    return native == 1040 || native == 1203 || native == 1226;
}

bool isInterruptedCode(int native)
{
    return native == 1317 || native == 1969;
}

bool isDuplicateCode(int native)
{
    return native == 1062 || native == 1586 || native == 1022;
}

bool isDeniedCode(int native)
{
    return native == 1044 || native == 1045 || native == 1698 || native == 1142 || native == 1143 || native == 1370
        || native == 1227;
}

bool isReadOnlyCode(int native, const QString &driverText)
{
    // 1290 also names other options (e.g. --secure-file-priv).
    return native == 1792 || native == 1836
        || (native == 1290 && driverText.contains(QLatin1String("read-only"), Qt::CaseInsensitive));
}

// The numbers 3 and 1030 count only together with the "No space left on device" text; the other
// two are enough alone. This text match is case-sensitive, unlike the one for read-only.
bool isDiskFullCode(int native, const QString &driverText)
{
    return native == 1021 || native == 1114
        || ((native == 3 || native == 1030) && driverText.contains(QLatin1String("No space left on device")));
}

// The first match wins, so the order matters when number and SQLSTATE point to different kinds:
// 1062 with state 40001 is a WriteConflict, not a Duplicate. ReaderLost and StoredUnread do not
// come from here, since they depend on what the program was doing, which no code tells.
Failure failureOf(int native, const QString &sqlState, const QString &driverText)
{
    if (isConflictCode(native, sqlState))
        return Failure::WriteConflict;
    if (isLockWaitCode(native))
        return Failure::LockWait;
    if (isConnectionLostCode(native, sqlState))
        return Failure::ConnectionLost;
    if (isUnreachableCode(native, sqlState))
        return Failure::Unreachable;
    if (isTooLongCode(native, sqlState))
        return Failure::TooLong;
    if (isNoMoreConnectionsCode(native))
        return Failure::NoMoreConnections;
    if (isInterruptedCode(native))
        return Failure::Interrupted;
    if (isDuplicateCode(native))
        return Failure::Duplicate;
    if (isDeniedCode(native))
        return Failure::Denied;
    if (isReadOnlyCode(native, driverText))
        return Failure::ReadOnly;
    if (isDiskFullCode(native, driverText))
        return Failure::DiskFull;
    return Failure::Other;
}

// Only driver errors are classified. An error of another kind keeps its own message as Other, even
// if it carries a number that a test would match.
DbError::Words DbError::wordsOf(Kind kind, const QString &message, const QString &state, int native,
                                const QString &table)
{
    return wordsOf(kind == Kind::Driver ? failureOf(native, state, message) : Failure::Other, message, table);
}

// For Other the given text is itself the message and the detail stays empty. In the other cases it
// becomes the detail, from which inTable() can later word the error again.
DbError::Words DbError::wordsOf(Failure failure, const QString &message, const QString &table)
{
    switch (failure) {
    case Failure::Other: return {failure, message, {}, {}};
    case Failure::WriteConflict: return {failure, writeConflictMessage(), message, {}};
    case Failure::LockWait: return {failure, rowsInUseMessage(), message, {}};
    case Failure::ConnectionLost: return {failure, connectionLostMessage(), message, {}};
    case Failure::Unreachable: return {failure, serverUnreachableMessage(), message, {}};
    case Failure::NoMoreConnections: return {failure, noMoreConnectionsMessage(), message, {}};
    case Failure::Interrupted: return {failure, statementInterruptedMessage(), message, {}};
    case Failure::ReaderLost: return {failure, readerLostMessage(), message, {}};
    case Failure::Duplicate: return {failure, duplicateMessage(), message, {}};
    case Failure::Denied: return {failure, deniedMessage(), message, {}};
    case Failure::ReadOnly: return {failure, readOnlyMessage(), message, {}};
    case Failure::DiskFull: return {failure, diskFullMessage(), message, {}};
    case Failure::StoredUnread: return {failure, storedUnreadMessage(), message, {}};
    case Failure::TooLong: {
        // The column is read from the driver's text, while the table has to come from the caller
        // and may be empty.
        const QString column = columnOf(message);
        return {failure, tooLongForColumnMessage(column, table), message, column};
    }
    }
    // Reached only by a value outside the listed cases. The switch has no default, so a compiler
    // can warn when a new Failure is not handled.
    return {failure, message, {}, {}};
}

// The table is not known at this point, so a too-long text is first worded without it; inTable()
// adds it later.
DbError::DbError(Kind kind, QString context, QString message, QString sqlState, int nativeError)
    : DbError(kind, context, wordsOf(kind, message, sqlState, nativeError, {}), sqlState, nativeError)
{
}

// what() is fixed here, as UTF-8. For Other it joins context, message and SQLSTATE; for a
// recognised failure it is the user's sentence alone, and context, state and number remain in the
// members.
DbError::DbError(Kind kind, const QString &context, const Words &words, const QString &sqlState, int nativeError)
    : std::runtime_error(
          (words.failure == Failure::Other ? compose(context, words.message, sqlState) : words.message).toStdString()),
      m_kind(kind), m_failure(words.failure), m_context(context), m_message(words.message), m_sqlState(sqlState),
      m_native(nativeError), m_detail(words.detail), m_column(words.column)
{
}

// Only the too-long wording depends on the table. It is built again from m_detail, because
// m_message already holds the user's sentence and no longer the driver's text that names the
// column.
DbError DbError::inTable(const QString &table) const
{
    if (m_failure != Failure::TooLong)
        return *this;
    return DbError(m_kind, m_context, wordsOf(m_kind, m_detail, m_sqlState, m_native, table), m_sqlState, m_native);
}

// The words are carried over without classifying again, so a failure set by as() survives. The new
// context shows in the text only for Other.
DbError DbError::inContext(const QString &context) const
{
    return DbError(m_kind, context, Words{m_failure, m_message, m_detail, m_column}, m_sqlState, m_native);
}

// Changes the failure and its words but keeps SQLSTATE and number. Afterwards the two may differ:
// a ReaderLost error still carries the code of a lost connection.
DbError DbError::as(Failure failure) const
{
    return DbError(m_kind, m_context, wordsOf(failure, reported(), {}), m_sqlState, m_native);
}

// A lost connection normally warns that the last change may not be stored, which would mislead
// after a plain read.
DbError DbError::whileReading() const
{
    return m_failure == Failure::ConnectionLost ? as(Failure::ReaderLost) : *this;
}

// While connecting no statement has run yet, so a loss is reported as a server that cannot be
// reached.
DbError DbError::whileConnecting() const
{
    return m_failure == Failure::ConnectionLost ? as(Failure::Unreachable) : *this;
}

// For use once the write has succeeded and only reading the row back failed. The usual sentences
// would say that nothing was changed or that the change is in doubt, and the user might enter the
// record twice.
DbError DbError::afterStoredWrite() const
{
    return m_failure == Failure::Interrupted || m_failure == Failure::ConnectionLost ? as(Failure::StoredUnread)
                                                                                      : *this;
}

// Follows the same choice as the constructor, so it matches what() but comes as a QString.
QString DbError::text() const
{
    if (m_failure != Failure::Other)
        return m_message;
    return compose(m_context, m_message, m_sqlState);
}

QString writeConflictMessage()
{
    return QStringLiteral("Zápis se střetl se současným zápisem z jiného počítače; nic nebylo uloženo. "
                          "Zkuste to prosím znovu.");
}

QString rowsInUseMessage()
{
    return QStringLiteral("Data, která se mají změnit, právě mění jiný počítač; nic nebylo uloženo. "
                          "Zkuste to prosím za chvíli znovu.");
}

// Leaves the outcome open on purpose: the connection can break after the server has stored a
// change but before its answer arrives.
QString connectionLostMessage()
{
    return QStringLiteral("Spojení s databázovým serverem se přerušilo; poslední změna se nemusela uložit. "
                          "Zkontrolujte ji a zkuste to prosím znovu.");
}

QString readerLostMessage()
{
    return QStringLiteral("Spojení s databázovým serverem se při čtení dat přerušilo; čtení se nedokončilo a nic "
                          "nebylo uloženo. Zkuste to prosím znovu.");
}

QString serverUnreachableMessage()
{
    return QStringLiteral("Databázový server není dostupný. Zkontrolujte připojení k síti a zkuste to prosím znovu.");
}

QString noMoreConnectionsMessage()
{
    return QStringLiteral("Databázový server teď nepřijme další spojení: je otevřeno tolik spojení, kolik server "
                          "nebo tento uživatel smí mít. Zkuste to prosím za chvíli znovu; pokud to nepomůže, "
                          "požádejte správce databáze o vyšší limit spojení.");
}

QString statementInterruptedMessage()
{
    return QStringLiteral("Databázový server příkaz přerušil (ukončil jej správce databáze, nebo trval déle, než "
                          "server dovolí); příkaz nic nezměnil. Zkuste to prosím znovu.");
}

QString duplicateMessage()
{
    return QStringLiteral("Stejný záznam už v databázi je (mohl jej mezitím uložit jiný počítač); nic nebylo "
                          "uloženo. Načtěte data znovu a zkontrolujte je.");
}

QString deniedMessage()
{
    return QStringLiteral("Databázový server odmítl účet, pod kterým se program k databázi připojuje, nebo mu tuto "
                          "akci nedovolil (chybné heslo nebo chybějící oprávnění); nic nebylo uloženo. Požádejte "
                          "správce databáze o kontrolu účtu a jeho oprávnění.");
}

QString readOnlyMessage()
{
    return QStringLiteral("Databáze teď přijímá jen čtení (server nebo uzel clusteru je jen pro čtení); nic nebylo "
                          "uloženo. Zkuste to prosím později; pokud to trvá, obraťte se na správce databáze.");
}

QString diskFullMessage()
{
    return QStringLiteral("Databázovému serveru došlo místo na disku nebo v tabulce; nic nebylo uloženo. Obraťte se "
                          "prosím na správce databáze.");
}

// Asks for a reload rather than another try, since repeating the save could store the record
// again.
QString storedUnreadMessage()
{
    return QStringLiteral("Záznam byl uložen, ale nepodařilo se jej znovu načíst z databáze. Načtěte data znovu a "
                          "zkontrolujte je.");
}

QString tooLongForColumnMessage(const QString &column, const QString &table)
{
    // The limit where the names say it: the table's column, or a column
    // name that holds the same everywhere.
    QList<ColumnLimit> limits;
    // The limit of the exact table and column comes first; the column name alone is consulted only
    // if that finds nothing.
    if (!table.isEmpty())
        if (const auto l = limitOfTableColumn(table, column))
            limits.append(*l);
    if (limits.isEmpty() && !column.isEmpty())
        limits = limitsOfColumnName(column);
    QString text = column.isEmpty() ? QStringLiteral("Text je delší, než databáze dovolí")
                                    : QStringLiteral("Text pro sloupec „%1“ je delší, než databáze dovolí").arg(column);
    // A limit is named only when it is unambiguous. If the column name yields two different
    // limits, the message leaves the number out rather than show one that may belong to another
    // table.
    if (limits.size() == 1)
        text += QStringLiteral(" (nejvýše %1)").arg(limits.front().describe());
    return text + QStringLiteral(". Zkraťte jej a uložte znovu.");
}

} // namespace tv::db
