// The orders marked with Space in the archive list: keyed by the order
// number as the list shows it (without regard to case), in marking order,
// each with its selection line of 39 "~"-terminated columns.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

namespace tv::orders {

class SelectedOrders {
public:
    bool contains(const QString &key) const;
    // Adds the line under the key; false (nothing added) when the key is there.
    bool add(const QString &key, const QString &line);
    bool remove(const QString &key);
    int count() const { return int(entries_.size()); }
    QString line(const QString &key) const;
    QStringList keys() const;
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString key;
        QString line;
    };
    int indexOf(const QString &key) const;
    QList<Entry> entries_;
};

// The selection line of an order row: Prikazce, Spravcerozp, CIS_OBJ,
// DAT_OBJ, GRANT, LineRec1, poc1 .. LineRec10, poc10, FIRMA, POBOCKA, ADRES,
// PSC, MESTO, TEL, FAX, Autor, Dat_Vyriz, Cis_global, Castka, Typ, Text,
// Text1; each followed by "~", NULL as "", a "~" inside a value as "-".
// `row` holds the columns by lower-case name.
QString selectionLine(const QVariantHash &row);

} // namespace tv::orders
