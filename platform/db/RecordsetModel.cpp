// Table model over a recordset.
#include "platform/db/RecordsetModel.h"

#include "platform/db/DbError.h"

namespace tv::db {

// Presents a recordset as a Qt table model and passes the recordset's notifications on as model
// signals. Columns come from setColumns or, when none are set, from the recordset's own fields.
// resolveFields turns them into field indexes, which data, flags and setData look up through
// fieldOfColumn, so it has to run inside a model reset whenever the recordset, its fields or the
// column list change.
RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel()
{
    // Copies of a Recordset share their data, so it can outlive the model and must not keep a
    // pointer to it.
    m_recordset.removeListener(this);
}

void RecordsetModel::setRecordset(const Recordset &recordset)
{
    beginResetModel();
    // Detach before the assignment; afterwards the old recordset is no longer reachable from here
    // and would go on notifying this model.
    m_recordset.removeListener(this);
    m_recordset = recordset;
    m_recordset.addListener(this);
    resolveFields();
    endResetModel();
}

void RecordsetModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    resolveFields();
    endResetModel();
}

void RecordsetModel::setAllowUpdate(bool allow)
{
    m_allowUpdate = allow;
}

const std::vector<RecordsetModel::Column> &RecordsetModel::columns() const
{
    // An empty list means that no columns were chosen, not that the table has none.
    return m_columns.empty() ? m_allFields : m_columns;
}

void RecordsetModel::resolveFields()
{
    m_allFields.clear();
    m_fieldIndex.clear();
    if (!m_recordset.isOpen()) {
        // Keeps one entry per set column while the recordset is closed, so lookups stay in range
        // and give -1.
        m_fieldIndex.assign(m_columns.size(), -1);
        return;
    }
    // Must precede the loop below, which reads m_allFields through columns() when no columns are
    // set.
    if (m_columns.empty())
        for (const QString &name : m_recordset.fieldNames())
            m_allFields.push_back(Column{name, name, true, {}});
    for (const Column &c : columns())
        m_fieldIndex.push_back(m_recordset.fieldIndex(c.field));
}

int RecordsetModel::fieldOfColumn(int column) const
{
    if (column < 0 || column >= int(m_fieldIndex.size()))
        return -1;
    return m_fieldIndex[size_t(column)];
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a table have no child rows.
    if (parent.isValid() || !m_recordset.isOpen())
        return 0;
    return m_recordset.recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int field = fieldOfColumn(index.column());
    if (field < 0 || !m_recordset.isOpen())
        return {};
    const QVariant v = m_recordset.valueAt(index.row(), field);
    if (!v.isValid() || v.isNull())
        return QString();
    // Binary content shows as blank text, but the edit role still gets the raw value.
    if (m_recordset.fieldInfo(field).kind == FieldKind::Blob)
        return role == Qt::DisplayRole ? QVariant(QString()) : v;
    const Column &c = columns()[size_t(index.column())];
    // Formatting is for display only: a format may show 1234.5 as "1 234,50", while an editor
    // receives "1234.5".
    if (role == Qt::DisplayRole && c.format)
        return c.format(v);
    return v.toString();
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= int(columns().size()))
        return {};
    const Column &c = columns()[size_t(section)];
    return c.caption.isEmpty() ? c.field : c.caption;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int field = fieldOfColumn(index.column());
    // A column whose field was not found stays in the table but is read-only. Testing field first
    // also guarantees that the index into columns() is in range.
    if (m_allowUpdate && field >= 0 && columns()[size_t(index.column())].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking the flags again stops calls from code from writing to a read-only column.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // Model rows count from 0 and setAbsolutePosition from 1, so row 4 moves to position 5.
        // The move is inside the try because a DbError from it is also reported through
        // errorOccurred.
        if (m_recordset.currentPosition() != index.row())
            m_recordset.setAbsolutePosition(index.row() + 1);
        m_recordset.setValue(fieldOfColumn(index.column()), value);
        return true;
    } catch (const DbError &e) {
        emit errorOccurred(e.text());
        return false;
    }
}

void RecordsetModel::recordsetAboutToReset()
{
    beginResetModel();
}

void RecordsetModel::recordsetReset()
{
    // The new query may have other fields, so the map is rebuilt before views are let back in by
    // endResetModel.
    resolveFields();
    endResetModel();
}

void RecordsetModel::rowAboutToBeInserted(int position)
{
    // First and last are the same because rows are announced one at a time; rowInserted must
    // follow to close the insertion.
    beginInsertRows({}, position, position);
}

void RecordsetModel::rowInserted(int)
{
    endInsertRows();
}

void RecordsetModel::rowAboutToBeRemoved(int position)
{
    beginRemoveRows({}, position, position);
}

void RecordsetModel::rowRemoved(int)
{
    endRemoveRows();
}

void RecordsetModel::rowChanged(int position)
{
    // Without columns the last index would be column -1, which is no valid cell.
    if (columnCount() > 0)
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void RecordsetModel::currentRowChanged(int position)
{
    emit currentChanged(position);
}

} // namespace tv::db
