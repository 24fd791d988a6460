// The data control.
#include "platform/db/DataControl.h"

#include "platform/db/DbError.h"
#include "platform/db/RecordsetData.h"

namespace tv::db {

// Keeps one recordset data object for the control's whole life and reloads it in place, so handles
// given out earlier see the new rows. The setters only store values; refresh() builds the SQL,
// reconnects if needed and reloads.
DataControl::DataControl()
    : m_data(std::make_shared<Recordset::Data>()), m_recordset(m_data)
{
}

DataControl::~DataControl() = default; // a pending edit is not written here

void DataControl::setConnectionString(const QString &text)
{
    m_connectionString = text;
}

void DataControl::setRecordSource(const QString &source)
{
    m_recordSource = source;
}

void DataControl::refresh()
{
    QString sql;
    if (m_commandType == CommandType::Table)
        sql = QStringLiteral("SELECT * FROM ") + checkTableName(m_recordSource.trimmed());
    else
        sql = m_recordSource;
    if (!m_connection.isOpen() || m_openedWith != m_connectionString) {
        // The pending edit is saved before open() replaces the connection it was read through.
        if (m_recordset.isOpen())
            m_recordset.update();
        m_connection.open(m_connectionString);
        m_openedWith = m_connectionString;
    }
    reloadRecordset(*m_data, m_connection.session(), sql, {},
                    m_commandType == CommandType::Table ? m_recordSource : sql.simplified().left(80));
}

void DataControl::close()
{
    // The recordset closes first because saving its pending edit needs the connection.
    m_recordset.close();
    m_connection.close();
    m_openedWith.clear();
}

} // namespace tv::db
