// Date texts of the database layer. DATE columns read as "DD.MM.YYYY";
// DATETIME/TIMESTAMP columns read as "DD.MM.YYYY HH:MM:SS", or "DD.MM.YYYY"
// alone when the stored time of day is midnight (the general date form).
// Texts written into date columns are parsed with parseDateText.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace tv::db {

// A parsed date text: the moment and whether the text named a time of day.
struct DateValue
{
    QDateTime moment; // local-less (Qt::UTC spec used only as a neutral carrier)
    bool hasTime = false;

    // Seconds since the Julian epoch: an ordering key for comparisons.
    qint64 key() const;
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", for binding to the server.
    QString sqlText() const;
};

// Reads "D.M.YYYY", "DD.MM.YYYY", "YYYY-MM-DD", "M/D/YYYY" (ADO #literal#
// order), each optionally followed by a blank (or "T") and "H:MM" or "H:MM:SS".
// Leading and trailing blanks are ignored. nullopt when it is not a valid date.
std::optional<DateValue> parseDateText(QStringView text);

// "DD.MM.YYYY".
QString dateToText(QDate date);
// "DD.MM.YYYY HH:MM:SS", or "DD.MM.YYYY" when the time is 00:00:00.
QString dateTimeToText(const QDateTime &moment);

// The server's "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" as the layer's text.
// dateOnly: the column is a DATE column. Unreadable input is returned unchanged.
QString serverDateToText(const QString &serverText, bool dateOnly);

} // namespace tv::db
