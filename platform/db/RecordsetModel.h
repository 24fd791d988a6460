// A table model over a Recordset for bound grids: one model row per visible
// recordset row (in filter and sort order), columns bound to fields by name
// with captions, an editable flag per column and display formatting in
// data(). setData() moves the recordset to the row (saving a pending edit of
// another row, as leaving a row does) and assigns the field; the edit is
// written when the recordset moves on or update() is called.
#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace tv::db {

class RecordsetModel : public QAbstractTableModel, private RecordsetListener
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;   // field name (any case)
        QString caption; // header text, "" = the field name
        bool editable = true;
        // Display text of a non-NULL value; empty = QVariant::toString().
        std::function<QString(const QVariant &)> format;
    };

    explicit RecordsetModel(QObject *parent = nullptr);
    ~RecordsetModel() override;

    // Without setColumns, every field is a column captioned with its name.
    void setRecordset(const Recordset &recordset);
    Recordset recordset() const { return m_recordset; }
    void setColumns(std::vector<Column> columns);
    // False: nothing is editable (the grid's AllowUpdate).
    void setAllowUpdate(bool allow);

    // The recordset field index of a model column (-1 when unknown).
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The recordset's current row moved (also by code); -1 = none.
    void currentChanged(int row);
    // A write through setData failed; the text is the DbError's text.
    void errorOccurred(const QString &text);

private:
    void recordsetAboutToReset() override;
    void recordsetReset() override;
    void rowAboutToBeInserted(int position) override;
    void rowInserted(int position) override;
    void rowAboutToBeRemoved(int position) override;
    void rowRemoved(int position) override;
    void rowChanged(int position) override;
    void currentRowChanged(int position) override;

    void resolveFields();
    const std::vector<Column> &columns() const;

    Recordset m_recordset;
    std::vector<Column> m_columns;     // as set
    std::vector<Column> m_allFields;   // when none set
    std::vector<int> m_fieldIndex;     // per column
    bool m_allowUpdate = true;
};

} // namespace tv::db
