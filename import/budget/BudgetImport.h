// The budget import: the budget export read into RozpocetFakt, then the
// granted amount Poskytnute of the grant plans the user sees recomputed from
// their CZK lines on the accounts of the budget account filter. Runs as an
// import job (ImportGuard::Budget): in the caller's, or in one of its own.
#pragma once

#include "import/ImportEngine.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::import {

// The budget account filter, e.g. "6*,801*,123000": items split at ",",
// "*" removed, trimmed. Only an empty filter or an empty item (",," or a
// final ",") admits every account; an item of blanks only (" ", "6*, ")
// admits none, as in the import's account groups.
struct BudgetAccountFilter {
    bool all = true;
    QStringList prefixes;
    static BudgetAccountFilter parse(const QString &text);
    bool admits(const QString &account) const;
};

// The grants a user's grant filter (GetFiltrGrant) admits: nothing for "0"
// or "" (all grants), else exactly the listed grants, trimmed.
std::optional<QSet<QString>> visibleGrants(const QString &grantFilter);

// SumBudgetToPlan: for every plan in `grants` (all plans when nothing), the
// sum of the lines of RozpocetFakt whose Grant equals the plan's (without
// regard to case), whose currency is "CZK" (trimmed, any case), whose amount
// is a number and whose account the filter admits, written as Poskytnute
// where it changes (a plan without such lines gets "0,00"). False, with
// nothing changed, when there is no plan or no line. The plans are locked
// (core::lockPlans) before the lines are read, as an import job
// (ImportGuard::Budget): in the caller's, or in one of its own.
bool SumBudgetToPlan(db::Connection &conn, const BudgetAccountFilter &filter,
                     const std::optional<QSet<QString>> &grants);

// Empties RozpocetFakt, reads the export and computes the granted amounts.
// importResult receives the engine's result. Throws as ImportTextFile.
bool importBudget(db::Connection &conn, const ImportRequest &request, const BudgetAccountFilter &filter,
                  const std::optional<QSet<QString>> &grants, ImportProgress &progress,
                  ImportResult *importResult = nullptr);

} // namespace tv::import
