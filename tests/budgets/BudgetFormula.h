// The figures of a group's budget row worked out in the tests, apart from the
// program's own arithmetic: amounts as whole hundredths; the balance is the
// plan less the drawn amount; the percent is the share of the plan left,
// balance x 100 / plan to one decimal with a half going to the even digit
// ("0,00" for a blank plan or one of exactly "0,00", a plan of "0" divides by
// 100); every figure written as the program writes amounts ("16 220,00").
#pragma once

#include <QString>
#include <QStringList>

namespace tv::test::budget {

// "60 780,00" -> 6078000, "1000,5" -> 100050, "" -> 0, "-0,50" -> -50.
inline qint64 hundredths(const QString &text)
{
    QString t = text;
    t.remove(u' ').remove(QChar(0xA0));
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const QStringList parts = t.split(u',');
    const qint64 whole = parts.value(0).toLongLong();
    const QString decimals = (parts.value(1) + QStringLiteral("00")).left(2);
    const qint64 h = whole * 100 + decimals.toLongLong();
    return negative ? -h : h;
}

// 1622000 -> "16 220,00", -50 -> "-0,50".
inline QString amountText(qint64 h)
{
    const bool negative = h < 0;
    const qint64 a = negative ? -h : h;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return (negative ? QStringLiteral("-") : QString()) + whole + u',' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// num / den rounded to a whole number, a half to the even one.
inline qint64 roundHalfEven(qint64 num, qint64 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return q;
}

struct Figures {
    QString plan, zustatek, procent;
    QString joined() const { return plan + u'/' + zustatek + u'/' + procent; }
};

// The row's figures for the plan as stored (`plan`) and the drawn amount.
inline Figures rowFigures(const QString &plan, const QString &drawn)
{
    const qint64 p = hundredths(plan);
    const qint64 balance = p - hundredths(drawn);
    QString percent = QStringLiteral("0,00");
    if (!plan.trimmed().isEmpty() && plan != u"0,00") {
        const qint64 divisor = p == 0 ? 10000 : p;
        percent = amountText(roundHalfEven(balance * 1000, divisor) * 10);
    }
    return {amountText(p), amountText(balance), percent};
}

} // namespace tv::test::budget
