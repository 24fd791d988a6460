// The database layer's one error type: what was being done, the driver's
// message and SQLSTATE. Never carries a credential.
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
        Changed       // the row changed on another PC since it was read: nothing written
    };

    DbError(Kind kind, QString context, QString message, QString sqlState = {},
            int nativeError = 0);

    Kind kind() const { return m_kind; }
    // What was being done, in Czech, e.g. "Otevření tabulky GrantyPlan".
    const QString &context() const { return m_context; }
    // The driver's (or the layer's) message.
    const QString &message() const { return m_message; }
    // Five-character SQLSTATE ("" for the layer's own errors).
    const QString &sqlState() const { return m_sqlState; }
    int nativeError() const { return m_native; }

    // "context: message (SQLSTATE xxxxx)" for a message box.
    QString text() const;

private:
    Kind m_kind;
    QString m_context;
    QString m_message;
    QString m_sqlState;
    int m_native;
};

// The message of a lost connection (the server went away or ended it):
// Czech, with the driver's own text after it.
QString connectionLostMessage(const QString &detail);

} // namespace tv::db
