// Figures of the grant drawing window worked out from amount texts: the
// summary line of the current grant, the grant and group panels, the plan,
// balance and percent of a group row, and the totals of lists.
#pragma once

#include "core/Castka.h"
#include "core/Percent.h"

#include <QString>

#include <optional>

namespace tv::grants {

// The amount text read as an amount; a NULL (nullopt) or blank text reads 0.
core::Castka amountOf(const std::optional<QString> &text);

using core::percentOf;

// The GrantyPlan columns that the summary line and panels read.
struct GrantAmounts {
    QString grant;                      // _grant
    std::optional<QString> castka1;     // planned budget
    std::optional<QString> poskytnute;  // granted
    std::optional<QString> castka3;     // balance
    std::optional<QString> castka2;     // name / investigator
};

// The summary line of the current grant (MSFlexGrid1 row 1).
struct GrantLine {
    QString grant;
    QString cerpani = QStringLiteral("0,00");  // CurCerpani
    QString zustatek = QStringLiteral("0,00"); // CurZustatek
    QString procent = QStringLiteral("0,00");  // CurProcent
    bool grantRed = false;   // drawn amount below 0
    bool balanceRed = false; // balance below 0 (else blue)
};
// No grant: empty grant text and "0,00" everywhere. A stored amount beyond
// the range leaves the drawn amount and the percent empty.
GrantLine grantLine(const std::optional<GrantAmounts> &grant);

// Granted less planned with an explicit sign (Label34): "- 500,00" when less
// was granted than planned, "+ 500,00" when more, "0,00" when equal.
QString grantDifferenceText(const QString &plan, const QString &granted);

// The drawn total of the list row (txtCelkem 3): "0,00" when the balance is
// NULL or "0,00", otherwise plan less balance; an empty balance gives the plan;
// "" for an amount beyond the range.
QString grantDrawnText(const GrantAmounts &grant);

// Plan, balance and percent of a group row (the three parts joined by "/"):
// balance = plan - drawn; percent = balance * 100 / plan to one decimal, and
// "0,00" when the plan reads zero.
struct GroupRowFigures {
    QString plan;
    QString zustatek;
    QString procent;
    QString joined() const { return plan + u'/' + zustatek + u'/' + procent; }
};
GroupRowFigures groupRowFigures(const std::optional<QString> &plan,
                                const std::optional<QString> &cerpani);

// Sums of plan, drawn and balance over group rows, and the grant's actual
// balance: granted less the drawn sum.
// An amount beyond the range is left out of its total and counted there.
struct GroupTotals {
    core::CastkaTotal plan;
    core::CastkaTotal cerpani;
    core::CastkaTotal zustatek;
    void add(const std::optional<QString> &p, const std::optional<QString> &c,
             const std::optional<QString> &z);
    QString actualBalance(const std::optional<QString> &poskytnute) const;
};

} // namespace tv::grants
