// Figures of the grant budgets by account group.
#include "budgets/BudgetFigures.h"

#include "core/Percent.h"

namespace tv::budgets {

using core::Castka;

// An absent and an empty plan both show as 0,00. The drawn amount enters only through the balance,
// so drawing more than a positive plan makes balance and percent negative.
RowFigures CalkulRowUctu(const std::optional<QString> &plan, const std::optional<QString> &cerpani)
{
    const QString p = plan.value_or(QString());
    RowFigures r;
    r.plan = core::FormatCastka(p.isEmpty() ? QStringLiteral("0,00") : p);
    const Castka balance = Castka::parse(p) - Castka::parse(cerpani.value_or(QString()));
    r.zustatek = balance.text();
    if (p.trimmed().isEmpty() || p == u"0,00") {
        r.procent = QStringLiteral("0,00");
    } else {
        Castka divisor = Castka::parse(p);
        // A zero that got past the text test, such as "0", would divide by zero, so 100,00 takes
        // its place: with 25,00 drawn the balance -25,00 gives -25 percent.
        if (divisor.isZero())
            divisor = Castka::fromHundredths(10000);
        r.procent = core::percentOf(balance, divisor, 1).text();
    }
    return r;
}

// The three totals are independent: an amount that one of them leaves out does not hold back the
// other two of the same row.
void BudgetTotals::add(const QString &p, const QString &c, const QString &z)
{
    plan.add(p);
    cerpani.add(c);
    zustatek.add(z);
}

QString planTotalAfterEdit(const QString &total, const QString &planBefore, const QString &planAfter)
{
    // Works from the total in hand without rereading the rows: 1 000,00 with a cell changed from
    // 200,00 to 350,00 gives 1 150,00.
    return (Castka::parse(total) - Castka::parse(planBefore) + Castka::parse(planAfter)).text();
}

QString balanceTotal(const QString &planTotal, const QString &drawnTotal)
{
    return (Castka::parse(planTotal) - Castka::parse(drawnTotal)).text();
}

bool isWholeGrantNumber(const QString &grant)
{
    const QString g = grant.trimmed();
    if (g.isEmpty())
        return false;
    // Only ASCII 0 to 9 pass, where QChar::isDigit would take the digits of other scripts too.
    for (QChar ch : g)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

QStringList admittedGrants(const QString &userList)
{
    if (userList.isEmpty() || userList == u"0")
        return {};
    QStringList items;
    for (const QString &item : userList.split(u','))
        items << item.trimmed();
    return items;
}

bool grantAdmitted(const QString &grant, const QString &userList)
{
    const QStringList items = admittedGrants(userList);
    return items.isEmpty() || items.contains(grant.trimmed());
}

void addPlanSum(GrantPlanSums &sums, const QString &grant, const QString &plan)
{
    // The first plan of a grant creates its entry even when it is zero, and comparisonText takes a
    // missing entry to mean no group rows.
    if (isWholeGrantNumber(grant))
        sums[grant.trimmed()] += Castka::parse(plan);
}

QString comparisonText(const QList<GrantPlanRow> &plans, const GrantPlanSums &sums)
{
    const QChar cr(13);
    QString text = QStringLiteral("Seznam GRANTu v porovnání rožpočtových částek a částek v Skupinach účtů") + cr + cr;
    for (const GrantPlanRow &row : plans) {
        if (!isWholeGrantNumber(row.grant))
            continue;
        const auto it = sums.constFind(row.grant.trimmed());
        // Amounts are compared by value, so a stored 1000 equals a sum of 1 000,00 and gives no
        // line.
        if (it != sums.cend() ? Castka::parse(row.castka1) == *it : row.castka1.trimmed().isEmpty())
            continue; // equal amounts, or an empty plan against no group rows
        const QString sum = it == sums.cend() ? QString() : it->text();
        text += QStringLiteral("Grant ") + row.grant + u'\t' + QStringLiteral("Rozpočet  plan: ") + row.castka1
            + u'\t' + QStringLiteral("fakt: ") + sum + cr;
    }
    return text;
}

} // namespace tv::budgets
