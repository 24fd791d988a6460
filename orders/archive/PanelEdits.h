// What the record panel's edits compose and decide: the order kind that lays
// the panel out, the HTML shown for a letter or text order, the composite
// columns rebuilt from one visible part, the starting colour of a repainted
// list cell, the save a login uses and the text marker of a stored HTML body.
#pragma once

#include "orders/archive/OrderStates.h"

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>

namespace tv::orders {

// Order kinds by Typ with leading blanks removed: "2" and "5" text orders,
// "3" and "4" letters, anything else (NULL, "3 ", "2 ") a store order.
enum class DocumentKind { Store, Text, Letter };
DocumentKind documentKind(const QVariant &typ);
// The status bar's first panel: "objednávka sklad", "objednávka text", "formulář".
QString documentStatusText(DocumentKind kind);
// lblZbor: "Zboží :", "T e x t", "Formulář".
QString documentCaption(DocumentKind kind);
// The warning for a letter or text order without a text.
QString missingTextMessage();
// The HTML the editor shows for a letter or text order `row` (columns by
// lower-case name): file_html_text when Text is set (NULL gives "" for a
// letter, " " for a text order); nullopt when Text is NULL or empty.
std::optional<QString> documentHtml(DocumentKind kind, const QVariantHash &row);

// The composites below have "~" and "#" inside a part replaced by "-".
// Castka: actual price "#" booked amount "#" recipient.
QString composeCastka(const QString &actual, const QString &booked, const QString &recipient);
// The composite with its "#"-field `index` replaced; the other fields stay
// (missing ones before it become empty).
QString replaceHashField(const QString &composite, int index, const QString &value);
// The note of Text1: the text less the one trailing "#" the panel adds.
QString noteOfText1(const QString &text1);
// Text1 of a note: the note followed by "#".
QString text1OfNote(const QString &note);
// The delivery date as saved: a day.month.year text with day and month
// padded to two digits; any other text as it stands.
QString deliveryDateForSave(const QString &text);
// The Text marker of a stored HTML body: "F", the order number with every
// "_" replaced by "/", ".txt".
QString textMarker(const QString &cisObj);

// A pharmacy login (type 3) saves the three state columns only.
inline bool savesStateColumnsOnly(int loginType) { return loginType == 3; }

// The starting colour of the list cell repainted after leaving a field.
enum class StateField { Text2, Text7, Text8, txtCastka, txtZauct };
RowColour startColour(StateField field, const QString &text);

} // namespace tv::orders
