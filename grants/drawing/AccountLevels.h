// The account levels of the drawing window: the level-1 accounts of the
// grants (GrantTabl_Main) and the deeper levels (Grant_devize_1 to 3), each
// a whole table read once and then narrowed by client-side filters to the
// current grant (its whole number) and to the accounts that begin with the
// current account of the level above.
//
// Members are numbered as the window's level grids: 3 is level 1, 0, 1 and
// 2 are levels 2, 3 and 4 (and deeper); the parent of 0 is 3, of 1 is 0, of
// 2 is 1.
#pragma once

#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tv::grants {

class AccountLevels
{
public:
    static constexpr int LevelOne = 3;

    AccountLevels();
    ~AccountLevels();
    AccountLevels(const AccountLevels &) = delete;
    AccountLevels &operator=(const AccountLevels &) = delete;

    // Binds the members to their tables and reads them, level 1 sorted by
    // "Ucet", the deeper levels in the order of the account list they were
    // built from (memImport); may be called again (re-reads). Throws DbError.
    void open(const QString &connectionString);
    bool isOpen() const;
    // The recordset of member 0..3 (closed before open()).
    db::Recordset member(int index) const;

    // The grant key of the filters: the current grant's _grant, " " (one
    // blank, which is no grant number) when the list has no current row or
    // the number is NULL or empty.
    static QString grantKey(const db::Recordset &grants);

    // Level 1 narrowed to the accounts of the grant of the key; stands on
    // its first row. A step that fails is skipped; its error is kept for
    // takeErrors().
    void filterLevelOne(const QString &grantKey);

    // FilterAccountLevels: re-filters the members below `index` (3, 0, 1;
    // 2 has none below it; any other index, the group grid, starts at 0),
    // each by the current account of its parent. Each step that fails is
    // skipped (its error kept for takeErrors()) and the next one runs.
    // AccPath is " " afterwards.
    void filterLevels(int index, const QString &grantKey);

    // ShowAccountPath: the path captions Label 0..3 ("12 >> 501 >> 50101");
    // Label 3 only when index is 3 (nullopt: caption left as it is).
    std::array<std::optional<QString>, 4> accountPath(int index) const;

    // ShowLevelTotals: the totals boxes txtCelkem 0..3 (reads only; see
    // repairNullPlan for the stored "0,00").
    std::array<QString, 4> levelTotals(const db::Recordset &grants) const;

    // The database errors of the steps skipped since the last call.
    QStringList takeErrors();

    // Comma list of account prefixes handed from level to level; " "
    // between calls.
    QString AccPath = QStringLiteral(" ");
    // The grant number the last row change saw.
    QString CurGrant;

private:
    std::array<db::DataControl, 4> controls_;
    QStringList errors_;
};

// The filter of a level: one term per item of the comma list of account
// prefixes, " (Grant = 'K' and Ucet like 'P%') Or (...)", every value quoted.
QString levelFilter(const QString &grantKey, const QString &prefixList);

// txtCelkem 3, the drawn total of the current grant ("0,00" without one); a
// NULL plan counts as "0,00".
QString currentGrantDrawn(const db::Recordset &grants);

// Stores "0,00" as the plan of the current grant when it is NULL (in the row
// and in the database). True when it wrote; throws DbError when the write
// fails (the row's edit is cancelled).
bool repairNullPlan(db::Recordset &grants);

} // namespace tv::grants
