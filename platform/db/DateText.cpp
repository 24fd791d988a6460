// Date text reading and writing.
#include "platform/db/DateText.h"



namespace tv::db {

namespace {

// Reads up to maxDigits digits at pos; false when there are none.
bool readNumber(QStringView t, qsizetype &pos, int maxDigits, int &out)
{
    // The check below 128 matters because isDigit() also accepts digits of other scripts, for
    // which subtracting '0' gives a wrong value. Callers ask for at most nine digits, which fits
    // an int.
    int digits = 0;
    int value = 0;
    while (pos < t.size() && digits < maxDigits && t[pos].isDigit() && t[pos].unicode() < 128) {
        value = value * 10 + (t[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    out = value;
    return digits > 0;
}

// Moves pos only on a match, so after a failed try the caller can test another separator at the
// same place.
bool expect(QStringView t, qsizetype &pos, QChar c)
{
    if (pos < t.size() && t[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

qint64 DateValue::key() const
{
    const QDate d = moment.date();
    const QTime tm = moment.time();
    // One day counts 86400, so 01:00:00 adds 3600 to the day's start; milliseconds are cut off. A
    // date without a time has the same key as its midnight.
    return d.toJulianDay() * 86400 + tm.msecsSinceStartOfDay() / 1000;
}

QString DateValue::sqlText() const
{
    if (hasTime)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<DateValue> parseDateText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype pos = 0;
    int a = 0, b = 0, c = 0;
    int y = 0, m = 0, d = 0;
    if (!readNumber(t, pos, 4, a))
        return std::nullopt;
    // The length of the first number and the separator after it choose the form: "2024-" starts
    // with the year, "1." with the day and "1/" with the month. A three-digit start fits none of
    // them.
    if (pos == 4 && expect(t, pos, QLatin1Char('-'))) { // YYYY-MM-DD
        if (!readNumber(t, pos, 2, b) || !expect(t, pos, QLatin1Char('-')) || !readNumber(t, pos, 2, c))
            return std::nullopt;
        y = a, m = b, d = c;
    } else if (pos <= 2 && expect(t, pos, QLatin1Char('.'))) { // D.M.YYYY
        if (!readNumber(t, pos, 2, b) || !expect(t, pos, QLatin1Char('.')) || !readNumber(t, pos, 4, c))
            return std::nullopt;
        d = a, m = b, y = c;
    } else if (pos <= 2 && expect(t, pos, QLatin1Char('/'))) { // M/D/YYYY
        if (!readNumber(t, pos, 2, b) || !expect(t, pos, QLatin1Char('/')) || !readNumber(t, pos, 4, c))
            return std::nullopt;
        m = a, d = b, y = c;
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    // The year limit refuses short years: "1.5.24" would otherwise be a valid date in the year 24.
    if (!date.isValid() || y < 1000)
        return std::nullopt;
    DateValue v;
    QTime time(0, 0, 0);
    if (pos < t.size()) {
        if (t[pos] != QLatin1Char(' ') && t[pos] != QLatin1Char('T'))
            return std::nullopt;
        while (pos < t.size() && (t[pos] == QLatin1Char(' ') || t[pos] == QLatin1Char('T')))
            ++pos;
        int h = 0, mi = 0, s = 0;
        if (!readNumber(t, pos, 2, h) || !expect(t, pos, QLatin1Char(':')) || !readNumber(t, pos, 2, mi))
            return std::nullopt;
        // A second colon commits the text to seconds, so "10:30:" is refused while "10:30" leaves
        // s at 0.
        if (expect(t, pos, QLatin1Char(':')) && !readNumber(t, pos, 2, s))
            return std::nullopt;
        if (expect(t, pos, QLatin1Char('.'))) { // fractions of a second are dropped
            int frac = 0;
            readNumber(t, pos, 9, frac);
        }
        // Whatever is left makes the whole text invalid, as in "10:30 x" or a fraction of more
        // than nine digits.
        if (pos != t.size())
            return std::nullopt;
        time = QTime(h, mi, s);
        if (!time.isValid())
            return std::nullopt;
        v.hasTime = true;
    }
    // UTC has no daylight-saving gaps, so each valid date and time is kept exactly as written.
    v.moment = QDateTime(date, time, Qt::UTC);
    return v;
}

QString dateToText(QDate date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString dateTimeToText(const QDateTime &moment)
{
    // A midnight that the text spelled out is shortened too; the moment alone does not tell the
    // two cases apart.
    if (moment.time() == QTime(0, 0, 0))
        return dateToText(moment.date());
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString serverDateToText(const QString &serverText, bool dateOnly)
{
    const auto v = parseDateText(serverText);
    // "0000-00-00" is not a valid date, for example, and reaches the caller as it stands.
    if (!v)
        return serverText;
    if (dateOnly || !v->hasTime)
        return dateToText(v->moment.date());
    return dateTimeToText(v->moment);
}

} // namespace tv::db
