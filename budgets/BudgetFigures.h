// Figures of the grant budgets by account group (SkupUctuGrant): a row's
// balance and percent, the window's totals, the plan sums per grant and the
// comparison of those sums with the grants' plans. An amount beyond the range
// the program sums throws core::AmountError (see core/Castka.h).
#pragma once

#include "core/Castka.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tv::budgets {

// Plan, balance and percent of one row, as CastkaText.
struct RowFigures {
    QString plan;
    QString zustatek;
    QString procent;
    // "plan/zustatek/procent"
    QString joined() const { return plan + u'/' + zustatek + u'/' + procent; }
};

// CalkulRowUctu: balance = plan - drawn (a missing amount counts 0); percent =
// balance * 100 / plan to one decimal, half to even; "0,00" when the plan is
// blank or exactly "0,00"; a plan that reads zero otherwise ("0") divides by
// 100. 1 000,00 / 250,00 -> 1 000,00 / 750,00 / 75,00.
RowFigures CalkulRowUctu(const std::optional<QString> &plan, const std::optional<QString> &cerpani);

// Totals of plan, drawn and balance; an amount beyond the range is left out
// of its total and counted there.
struct BudgetTotals {
    core::CastkaTotal plan;
    core::CastkaTotal cerpani;
    core::CastkaTotal zustatek;
    void add(const QString &p, const QString &c, const QString &z);
};

// The plan total after Enter on a plan cell: total - before + after.
QString planTotalAfterEdit(const QString &total, const QString &planBefore, const QString &planAfter);
// The balance total: plan total - drawn total.
QString balanceTotal(const QString &planTotal, const QString &drawnTotal);

// A grant number that the comparison counts: digits only, after trimming.
bool isWholeGrantNumber(const QString &grant);

// True when the user's grant list admits the grant: "0" and an empty list
// admit every grant; otherwise the trimmed grant equals a trimmed item.
bool grantAdmitted(const QString &grant, const QString &userList);
// The trimmed items of a user's grant list; empty when it admits all.
QStringList admittedGrants(const QString &userList);

// Sums of Castka_plan per trimmed whole-number grant.
using GrantPlanSums = QHash<QString, core::Castka>;
void addPlanSum(GrantPlanSums &sums, const QString &grant, const QString &plan);

// One GrantyPlan row for the comparison.
struct GrantPlanRow {
    QString grant;   // _Grant
    QString castka1; // as stored
};

// The comparison report: a heading and two CR, then per whole-number grant
// whose Castka1 and plan sum differ as amounts, or that has no group rows
// while its Castka1 is not blank (empty against empty is equal):
// "Grant g<TAB>Rozpočet  plan: <Castka1><TAB>fakt: <sum><CR>" (the sum as
// CastkaText, empty without group rows).
QString comparisonText(const QList<GrantPlanRow> &plans, const GrantPlanSums &sums);

} // namespace tv::budgets
