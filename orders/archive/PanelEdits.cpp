/*
 * Holds the small stateless rules behind the record panel: each function maps a stored value to
 * what is shown, or an edited text to the form that is stored. One group sorts an order into a
 * kind by its type column and derives captions and HTML from that kind. Another rebuilds
 * "#"-separated columns, cleaning each inserted part so that it cannot split into two. The rest
 * deal with dates, the text marker and cell colours.
 */
#include "orders/archive/PanelEdits.h"

#include "core/TextHelpers.h"
#include "platform/db/RowChanges.h"

#include <QRegularExpression>

namespace tv::orders {

DocumentKind documentKind(const QVariant &typ)
{
    if (typ.isNull())
        return DocumentKind::Store;
    // Only leading blanks go, so " 2" is a text order while "2 " falls through to Store.
    const QString t = core::trimLeading(typ.toString(), u' ');
    if (t == u"2" || t == u"5")
        return DocumentKind::Text;
    if (t == u"3" || t == u"4")
        return DocumentKind::Letter;
    return DocumentKind::Store;
}

QString documentStatusText(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Text:
        return QStringLiteral("objednávka text");
    case DocumentKind::Letter:
        return QStringLiteral("formulář");
    case DocumentKind::Store:
        break;
    }
    return QStringLiteral("objednávka sklad");
}

QString documentCaption(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Text:
        return QStringLiteral("T e x t");
    case DocumentKind::Letter:
        return QStringLiteral("Formulář");
    case DocumentKind::Store:
        break;
    }
    return QStringLiteral("Zboží :");
}

QString missingTextMessage()
{
    return QStringLiteral("Nemužu zobrazit text dokladu, možna je smazan nebo poškožen: \r\n ");
}

std::optional<QString> documentHtml(DocumentKind kind, const QVariantHash &row)
{
    const QVariant text = row.value(QStringLiteral("text"));
    // The text column decides whether there is a document at all; the HTML column is not looked at
    // when the text is empty.
    if (text.isNull() || text.toString().isEmpty())
        return std::nullopt;
    const QVariant html = row.value(QStringLiteral("file_html_text"));
    if (html.isNull())
        return kind == DocumentKind::Text ? QStringLiteral(" ") : QString();
    return html.toString();
}

QString composeCastka(const QString &actual, const QString &booked, const QString &recipient)
{
    // Two "#" are written even when parts are empty, so the three parts keep their positions.
    return core::subFieldItem(actual) + QLatin1Char('#') + core::subFieldItem(booked) + QLatin1Char('#')
           + core::subFieldItem(recipient);
}

QString replaceHashField(const QString &composite, int index, const QString &value)
{
    return db::withPart(composite, index, core::subFieldItem(value));
}

QString noteOfText1(const QString &text1)
{
    // Takes off one "#" only, so "abc##" gives "abc#"; a text without a closing "#" comes back
    // unchanged.
    return text1.endsWith(QLatin1Char('#')) ? text1.chopped(1) : text1;
}

QString text1OfNote(const QString &note)
{
    return core::subFieldItem(note) + QLatin1Char('#');
}

QString deliveryDateForSave(const QString &text)
{
    // Checks the shape only, not the calendar: 45.13.1 matches as well. Blanks around the date are
    // allowed and trimmed before normalising.
    static const QRegularExpression dmy(QStringLiteral("^\\s*\\d{1,2}\\.\\d{1,2}\\.\\d{1,4}\\s*$"));
    if (dmy.match(text).hasMatch())
        return core::NormalizeDate(text.trimmed());
    return text;
}

QString textMarker(const QString &cisObj)
{
    // Works on a copy, as replace changes the string in place; 12_2024 gives F12/2024.txt.
    return QLatin1Char('F') + QString(cisObj).replace(QLatin1Char('_'), QLatin1Char('/')) + QStringLiteral(".txt");
}

RowColour startColour(StateField field, const QString &text)
{
    const QString t = core::trimBlanks(text);
    // Compares text, not value: only an empty text or exactly "0,00" counts as unpriced, so "0" is
    // priced.
    const bool priced = !t.isEmpty() && t != u"0,00";
    switch (field) {
    case StateField::Text2:
        return t.isEmpty() ? RowColour::None : RowColour::WindowBackground;
    case StateField::Text7:
        return t.isEmpty() ? RowColour::White : RowColour::LightGreen;
    case StateField::Text8:
        return t.isEmpty() ? RowColour::White : RowColour::Yellow;
    case StateField::txtCastka:
        return priced ? RowColour::LightRed : RowColour::None;
    case StateField::txtZauct:
        return priced ? RowColour::Silver : RowColour::None;
    }
    return RowColour::None;
}

} // namespace tv::orders
