/*
 * Keeps the connection's session in causal-read mode from construction to destruction; a closed
 * connection throws before that begins, so no end is owed.
 */
#include "platform/db/CausalReads.h"

#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"

namespace tv::db {

CausalReads::CausalReads(Connection &connection)
{
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Čtení dat"),
                      QStringLiteral("Připojení k databázi není otevřené."));
    m_session = connection.session();
    m_session->beginCausalReads();
}

CausalReads::~CausalReads()
{
    m_session->endCausalReads();
}

} // namespace tv::db
