// Writing the order entry window's content into its reserved ArchObj row.
#pragma once

#include "core/commands/UserRights.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace tv::orders {

// Order kinds (ArchObj.Typ).
namespace kind {
constexpr int Store = 1;
constexpr int Text = 2;
constexpr int CzechLetter = 3;
constexpr int EnglishLetter = 4;
constexpr int Services = 5;
} // namespace kind

// One item line of a store order, as the grid shows it.
struct OrderItem {
    QString name;
    QString quantity;
    QString unit;
    QString price;
    bool operator==(const OrderItem &) const = default;
};

// The item's LineRec text: name, "#", unit price, "#", unit, each with "~"
// and "#" replaced by "-".
QString itemLineRecord(const OrderItem &item);
// "" when that text fits its column; else the Czech message naming the goods
// and the room their name has beside the price and the unit.
QString itemLineTooLong(const OrderItem &item);

// What the window shows.
struct OrderContent {
    int kind = kind::Store;
    QString cisObj;                  // the reserved number
    std::array<QString, 7> supplier; // firm, catalogue, street, postcode, town, phone, fax
    QString date;                    // "dd.mm.yyyy"
    QString stredisko;
    QString hrazeno;                 // source of payment
    QString note;
    QString price;                   // the price box's text
    QString grants;
    std::array<OrderItem, 8> items;
    QString html;                    // body of a text order
    QString servicesText;            // body of a services order
    bool operator==(const OrderContent &) const = default;
};

// The writing user and the settings a save stores.
struct OrderAuthor {
    QString name;        // given name, blank, surname
    QString phone;       // GetTelefon
    QString phoneEng;    // GetTelefonEng
    QString email;       // GetEmail
    QString extension;   // GetLinka
    QString footerType;  // GetSelectTypBottom
};

// The logged-in user and the current settings.
OrderAuthor currentOrderAuthor();

// "dd.mm.yyyy" of the date box and the time of the save as "yyyy-MM-dd
// hh:mm:ss"; "" when the box holds no valid date.
QString orderDateTime(const QString &dateText, const QTime &time);
// The same; a date that is not valid throws tv::db::DbError ("Špatný formát
// datumu.") with `context`.
QString requireOrderDateTime(const QString &dateText, const QTime &time, const QString &context);

// A services text for the HTML column: each line break (CR LF, CR or LF)
// becomes "<br>".
QString servicesHtml(const QString &text);

// Writes the content into the row `nom` of the working database at
// `connectionString`, in one transaction with the order's footer row
// (documents::SaveOrderFooter). Values are stored as typed, except that the
// parts joined into "#" columns (Prikazce, Text1, the item lines) have "~"
// and "#" replaced by "-". The archive's
// own placeholders (objWF, objZauct, zkatalog, coml) are set only while
// Null. `check` runs first in the transaction (the user's right read
// again; none for a tool run without a login). Throws tv::db::DbError (with
// the Czech reason when the row is gone, the date is not valid or the check
// refuses); the row then stays as it was.
void SaveOrder(const QString &connectionString, qint64 nom, const OrderContent &content, const OrderAuthor &author,
               const QTime &time = QTime::currentTime(), const core::WriteCheck &check = {});

// The message of a failed save: "Objednávku nelze uložit: " and the reason.
QString saveFailedMessage(const QString &what, const QString &reason);

} // namespace tv::orders
