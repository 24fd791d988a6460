// Items of one store table: reading an item's detail by key, adding an item
// with its starting values, saving the eight detail boxes, deleting by key,
// and the texts of the delete questions. Every change needs the store right.
#pragma once

#include "store/StoreCommon.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tv::store {

// The eight detail boxes of the store window, by column.
struct ItemDetail {
    QString firma;    // Text2
    QString datObj;   // Text3, "DD.MM.YYYY" or ""
    QString nazev;    // Text4
    QString katal;    // Text5
    QString poznam;   // Text6
    QString mira;     // Text7
    QString zkatalog; // Text8
    QString cena;     // Text9
    bool operator==(const ItemDetail &) const = default;
};

// The item with key `nom`, each value trimmed ("" for NULL); nothing when
// no row has that key. Throws db::DbError.
std::optional<ItemDetail> readItem(const QString &connStr, const QString &table, qint64 nom);

// The starting values of a new item in their order of assignment (column,
// value): the name, " " in the texts, "0,00" price, 0 counts, today's date.
QList<QPair<QString, QVariant>> newItemValues(const QString &name, QDate today);

struct AddedItem {
    Outcome outcome;
    qint64 nom = 0; // the server's key of the new row
};
// Adds an item named `name` with the starting values. Throws db::DbError.
AddedItem addItem(const QString &connStr, const QString &table, const QString &name, QDate today);

// Writes the boxes the user changed (trimmed, against `shown`, the boxes as
// filled from the item) into the item `nom`, each guarded by its shown value:
// texts as typed, the date box as a date ("" is NULL). Refused: "Špatný
// formát datumu." for a text that is no date, "Položka již neexistuje." when
// the row is gone, itemChangedMessage() when another PC changed one of those
// columns since the item was shown, db::rowsInUseMessage() when another PC
// holds the row for longer than a moment (nothing written). Boxes left as they were
// write nothing and never wait for the row. Throws db::DbError.
Outcome saveItem(const QString &connStr, const QString &table, qint64 nom, const ItemDetail &shown,
                 const ItemDetail &detail);
QString itemChangedMessage();

// Deletes the items with these keys in one statement; refused with
// db::rowsInUseMessage() when another PC holds one of them for
// longer than a moment (nothing deleted). Throws db::DbError.
Outcome deleteItems(const QString &connStr, const QString &table, const QList<qint64> &keys);

// "položku" (1), "položky" (2 to 4), " položek " (5 and more).
QString itemCountWord(int n);
// The question for the current item.
QString deleteItemQuestion(const QString &name);
// The question for the selected items, names numbered from 1, one a line.
QString deleteSelectedQuestion(const QStringList &names);

} // namespace tv::store
