// The data control: a connection string and a record source (a table name,
// or a query text) whose refresh() reads a recordset that stays open, with
// its connection, as long as the control lives. Grids and bound fields share
// recordset(); the handle stays the same across refresh().
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

namespace tv::db {

class DataControl
{
public:
    enum class CommandType { Table, Text };

    DataControl();
    ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    void setConnectionString(const QString &text);
    QString connectionString() const { return m_connectionString; }
    // A table name (checked with checkTableName) for CommandType::Table.
    void setRecordSource(const QString &source);
    QString recordSource() const { return m_recordSource; }
    void setCommandType(CommandType type) { m_commandType = type; }
    CommandType commandType() const { return m_commandType; }

    // (Re)reads the record source: a pending edit is saved first, filter and
    // sort are dropped, the first row becomes current. Throws DbError.
    void refresh();

    // The shared recordset (closed until the first refresh()).
    Recordset recordset() const { return m_recordset; }

    // Saves a pending edit and closes recordset and connection.
    void close();

private:
    QString m_connectionString;
    QString m_recordSource;
    CommandType m_commandType = CommandType::Table;
    Connection m_connection;
    QString m_openedWith;
    std::shared_ptr<Recordset::Data> m_data;
    Recordset m_recordset;
};

} // namespace tv::db
