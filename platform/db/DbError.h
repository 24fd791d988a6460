// The database layer's one error type: what was being done, the driver's
// message and SQLSTATE. Never carries a credential. A value the server
// refuses as too long for its column (1406 / SQLSTATE 22001) carries a Czech
// message naming the column and its limit instead, and a row that another
// session held locked past the lock wait (1205) one saying that another PC
// is changing the data; the driver's words stay in detail() only.
#pragma once

#include <QString>
#include <stdexcept>

namespace tv::db {

class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Driver,       // the driver or the server refused (see sqlState())
        Expression,   // a Filter, Sort or Find text that does not parse or names no field
        NoCurrentRow, // BOF/EOF or a deleted row where a current row is needed
        NoKey,        // a write-back on a recordset without a usable key column
        Value,        // a value the layer cannot convert (e.g. a text that is no date)
        Usage,        // a call that does not fit the object's state
        Changed,      // the row changed on another PC since it was read: nothing written
        Gone          // the row is no longer in its table (deleted on another PC): nothing written
    };

    DbError(Kind kind, QString context, QString message, QString sqlState = {},
            int nativeError = 0);

    Kind kind() const { return m_kind; }
    // What was being done, in Czech, e.g. "Otevření tabulky GrantyPlan".
    const QString &context() const { return m_context; }
    // The driver's (or the layer's) message; for a text too long for its
    // column and for a lock wait that ran out the Czech one.
    const QString &message() const { return m_message; }
    // The driver's own text where message() replaced it, else "".
    const QString &detail() const { return m_detail; }
    // The column of a text too long for it ("" for every other error).
    const QString &tooLongColumn() const { return m_column; }
    // This error with the table the refused statement wrote, so that a
    // too-long message names the limit of that table's column.
    DbError inTable(const QString &table) const;
    // Five-character SQLSTATE ("" for the layer's own errors).
    const QString &sqlState() const { return m_sqlState; }
    int nativeError() const { return m_native; }

    // "context: message (SQLSTATE xxxxx)" for a message box.
    QString text() const;

private:
    // What the user reads: the message and SQLSTATE shown, the driver's text
    // kept aside, the too-long column.
    struct Words {
        QString message;
        QString state;
        QString detail;
        QString column;
    };
    DbError(Kind kind, const QString &context, const Words &words, const QString &sqlState, int nativeError);
    static Words wordsOf(Kind kind, const QString &message, const QString &state, int native, const QString &table);

    Kind m_kind;
    QString m_context;
    QString m_message;
    QString m_sqlState;
    int m_native;
    QString m_detail;
    QString m_column;
};

// The message of a text too long for `column`, with the limit when it is
// known: Text pro sloupec „Nazev“ je delší, než databáze dovolí ...
QString tooLongForColumnMessage(const QString &column, const QString &table = {});

// The message of a lock wait that ran out (1205): another PC holds the rows.
QString rowsInUseMessage();
// A deadlock or a commit the cluster refused: the transaction was rolled back.
QString writeConflictMessage();
// The server's codes of such a conflict (1213, SQLSTATE 40001).
bool isConflictCode(int native, const QString &sqlState);

// The message of a lost connection (the server went away or ended it):
// Czech, with the driver's own text after it.
QString connectionLostMessage(const QString &detail);

} // namespace tv::db
