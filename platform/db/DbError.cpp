// The database layer's error type.
#include "platform/db/DbError.h"

namespace tv::db {

namespace {
QString compose(const QString &context, const QString &message, const QString &state)
{
    QString t = context.isEmpty() ? message : context + QStringLiteral(": ") + message;
    if (!state.isEmpty())
        t += QStringLiteral(" (SQLSTATE %1)").arg(state);
    return t;
}
} // namespace

DbError::DbError(Kind kind, QString context, QString message, QString sqlState, int nativeError)
    : std::runtime_error(compose(context, message, sqlState).toStdString()),
      m_kind(kind), m_context(std::move(context)), m_message(std::move(message)),
      m_sqlState(std::move(sqlState)), m_native(nativeError)
{
}

QString DbError::text() const
{
    return compose(m_context, m_message, m_sqlState);
}

QString connectionLostMessage(const QString &detail)
{
    return QStringLiteral("Spojení s databázovým serverem se přerušilo. ") + detail;
}

} // namespace tv::db
