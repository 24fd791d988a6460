/*
 * Turns stored amount texts into the texts and red flags of the drawing window: each text is
 * parsed to a Castka, calculated with as an amount and formatted again. The grant-level figures
 * catch AmountError themselves, so one amount beyond the range empties a figure and the others
 * still show. amountOf and groupRowFigures let the error through to their caller.
 */
#include "grants/drawing/GrantFigures.h"

namespace tv::grants {

using core::Castka;

Castka amountOf(const std::optional<QString> &text)
{
    return text ? Castka::parse(*text) : Castka();
}

static bool blank(const std::optional<QString> &t)
{
    return !t || t->trimmed().isEmpty();
}

// A figure worked out from stored amounts; "" when one of them is beyond the
// range, so that the window still shows the rest.
template <typename F>
static QString figure(F f)
{
    // Only AmountError becomes an empty text; other exceptions pass on.
    try {
        return f();
    } catch (const core::AmountError &) {
        return {};
    }
}

GrantLine grantLine(const std::optional<GrantAmounts> &grant)
{
    GrantLine line;
    if (!grant)
        return line;
    line.grant = grant->grant;
    const QString planText = blank(grant->castka1) ? QStringLiteral("0,00") : *grant->castka1;
    line.zustatek = blank(grant->castka3) ? QStringLiteral("0,00") : grant->castka3->trimmed();
    try {
        const Castka plan = Castka::parse(planText);
        const Castka balance = Castka::parse(line.zustatek);
        const Castka drawn = plan - balance;
        line.cerpani = drawn.text();
        // The percent is the drawn share, found as 100 less the balance's share: plan 1000 and
        // balance 250 give 75. A zero plan skips the division and keeps the default "0,00".
        if (!plan.isZero())
            line.procent = (Castka::fromHundredths(10000) - percentOf(balance, plan)).text();
        line.grantRed = drawn.hundredths() < 0;
        line.balanceRed = balance.hundredths() < 0;
    } catch (const core::AmountError &) {
        // Both are cleared because cerpani may already be set when the percent fails; the red
        // flags are assigned last and so stay false.
        line.cerpani = line.procent = QString(); // the stored balance is shown, nothing worked out
    }
    return line;
}

QString grantDifferenceText(const QString &plan, const QString &granted)
{
    return figure([&] {
        const Castka d = Castka::parse(plan.trimmed()) - Castka::parse(granted.trimmed());
        QString text = d.text();
        if (d.hundredths() > 0)
            return QStringLiteral("- ") + text;
        // The difference is plan less granted, so its sign is the reverse of the one shown: plan
        // 1000 and granted 1500 give -500, shown as "+ 500,00".
        text.remove(u'-');
        return text.trimmed() == QLatin1String("0,00") ? text : QStringLiteral("+ ") + text;
    });
}

QString grantDrawnText(const GrantAmounts &grant)
{
    if (!grant.castka3 || grant.castka3->trimmed() == QLatin1String("0,00"))
        return QStringLiteral("0,00");
    return figure([&] { return (amountOf(grant.castka1) - Castka::parse(*grant.castka3)).text(); });
}

GroupRowFigures groupRowFigures(const std::optional<QString> &plan,
                                const std::optional<QString> &cerpani)
{
    const Castka p = amountOf(plan);
    const Castka balance = p - amountOf(cerpani);
    GroupRowFigures f;
    f.plan = p.text();
    f.zustatek = balance.text();
    // Here the percent is the share still left, unlike the drawn share in grantLine: plan 200 with
    // 50 drawn gives 75.
    f.procent = p.isZero() ? QStringLiteral("0,00") : percentOf(balance, p).text();
    return f;
}

void GroupTotals::add(const std::optional<QString> &p, const std::optional<QString> &c,
                      const std::optional<QString> &z)
{
    plan.add(p.value_or(QString()));
    cerpani.add(c.value_or(QString()));
    zustatek.add(z.value_or(QString()));
}

QString GroupTotals::actualBalance(const std::optional<QString> &poskytnute) const
{
    return figure([&] { return (amountOf(poskytnute) - cerpani.sum()).text(); });
}

} // namespace tv::grants
