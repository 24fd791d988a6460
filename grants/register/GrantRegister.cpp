// The budget plan register's state and commands.
#include "grants/register/GrantRegister.h"

#include "core/Collection.h"
#include "core/PlanRepair.h"
#include "platform/db/Connection.h"

namespace tv::grants {

// Keeps the register's rows, known numbers and sort between commands, and turns store results into
// outcomes with messages. load comes first, since save looks up its row in rows_. A command checks
// the user's rights, then for an empty number, before it touches the database; the store reads the
// right again when it writes. newGrant, save and remove then read the rows anew, while a
// successful renumber patches rows_ and numbers_ in place.
QString grantChangedMessage()
{
    return QStringLiteral("GRANT mezitím změnil jiný uživatel. Změna nebyla uložena, seznam je načten znovu.");
}

QString grantGoneMessage(const QString &number)
{
    return QStringLiteral("GRANT %1 mezitím smazal jiný uživatel. Seznam je načten znovu.")
        .arg(number.trimmed());
}

// Members are initialised in the order the class declares them: mode_ needs grantActiv_ already
// moved in, and rights_ needs mode_. Swapping the declarations would break this.
GrantRegister::GrantRegister(QString grantActiv, tv::core::Actor actor, QString userFilter)
    : grantActiv_(std::move(grantActiv))
    , actor_(actor)
    , userFilter_(std::move(userFilter))
    , mode_(registerModeFor(grantActiv_))
    , rights_(registerRights(mode_, actor.type))
{
}

void GrantRegister::readRows(tv::db::Connection &conn)
{
    rows_ = readGrantRows(conn, {mode_, grantActiv_, userFilter_});
}

void GrantRegister::load(tv::db::Connection &conn)
{
    // Runs before the read so that rows_ holds the repaired amounts. reload leaves this step out.
    tv::core::repairPlans(conn, tv::core::PlanRepair::Poskytnute);
    readRows(conn);
    numbers_.clear();
    for (const GrantRow &r : rows_)
        numbers_.append(r.grant);
    // The user's filter leaves the table's own order; otherwise by number.
    const bool filtered = mode_ == RegisterMode::ArchiveView && userFilter_ != QLatin1String("0");
    sort_ = GrantSort{filtered ? -1 : int(ColGrant), SortDirection::None};
}

void GrantRegister::reload(tv::db::Connection &conn)
{
    // numbers_ stays as it is; newGrant, renumber and remove update it themselves.
    readRows(conn);
    sort_ = GrantSort{};
}

QList<GrantRow> GrantRegister::shownRows() const
{
    // Works on a copy: rows_ keeps all rows in the order read, so changing a hide option or the
    // sort needs no new query.
    QList<GrantRow> rows = visibleGrantRows(rows_, hideArchived_, hideEnded_);
    sortGrantRows(rows, sort_);
    return rows;
}

bool GrantRegister::clickCaption(int column)
{
    const auto next = sortAfterCaptionClick(sort_, column);
    if (!next)
        return false;
    sort_ = *next;
    return true;
}

CommandOutcome GrantRegister::refuseWithoutRights() const
{
    return {CommandOutcome::NoRights, noRightsMessage()};
}

bool GrantRegister::listed(const QString &number) const
{
    // Covers just the numbers in numbers_, which load takes from the rows it read. A filtered or
    // single-grant register can lack stored grants, so insertGrant and renumberGrant also ask the
    // table.
    tv::core::Collection c;
    for (const QString &n : numbers_)
        c.add(n);
    return tv::core::collectionContains(c, number);
}

CommandOutcome GrantRegister::newGrant(tv::db::Connection &conn, const QString &answer)
{
    if (!rights_.editGrants)
        return refuseWithoutRights();
    if (answer.trimmed().isEmpty())
        return {CommandOutcome::Ignored, {}};
    // The insert runs only when the number is not listed; a listed one is refused without a
    // database call.
    if (listed(answer) || insertGrant(conn, actor_, answer) == GrantChange::Duplicate)
        return {CommandOutcome::Duplicate, tv::core::CheckDuplicateMessage(answer)};
    numbers_.append(answer.trimmed());
    newGrantPending_ = true;
    // If the grant is already gone again, this row has id 0 and a later save reports NotFound.
    newGrantRow_ = readGrantRow(conn, answer);
    reload(conn);
    return {};
}

CommandOutcome GrantRegister::renumber(tv::db::Connection &conn, const QString &oldNumber,
                                       const QString &answer)
{
    if (!rights_.editGrants)
        return refuseWithoutRights();
    if (answer.trimmed().isEmpty())
        return {CommandOutcome::Ignored, {}};
    // The grant's own listed number counts too: renumbering 123 to 123 ends here as a duplicate.
    if (listed(answer))
        return {CommandOutcome::Duplicate, tv::core::CheckDuplicateMessage(answer)};
    switch (renumberGrant(conn, actor_, oldNumber, answer)) {
    case GrantChange::Duplicate:
        return {CommandOutcome::Duplicate, tv::core::CheckDuplicateMessage(answer)};
    case GrantChange::NotFound:
    case GrantChange::Changed:
        reload(conn);
        return {CommandOutcome::NotFound, grantGoneMessage(oldNumber)};
    case GrantChange::Done:
        break;
    }
    const QString newNumber = answer.trimmed();
    // Both sides are trimmed because load stores the numbers as read, blanks included.
    for (QString &n : numbers_)
        if (n.trimmed() == oldNumber.trimmed())
            n = newNumber;
    // The list keeps its sort; only the number changes.
    for (GrantRow &r : rows_)
        if (r.grant.trimmed() == oldNumber.trimmed())
            r.grant = newNumber;
    return {};
}

CommandOutcome GrantRegister::save(tv::db::Connection &conn, const GrantValues &values)
{
    if (!rights_.editGrants)
        return refuseWithoutRights();
    if (values.grant.trimmed().isEmpty())
        return {CommandOutcome::Ignored, {}};
    // The row the boxes were filled from: a listed one, or the new grant as
    // read after its insert (the archive view's filter may not list it).
    GrantRow shown;
    for (const GrantRow &r : std::as_const(rows_))
        if (r.grant.trimmed() == values.grant.trimmed())
            shown = r;
    if (shown.id == 0 && newGrantPending_ && newGrantRow_.grant.trimmed() == values.grant.trimmed())
        shown = newGrantRow_;
    // id 0 means neither the list nor the pending new grant matched, so there are no values to
    // guard the save with.
    if (shown.id == 0) {
        reload(conn);
        return {CommandOutcome::NotFound, grantGoneMessage(values.grant)};
    }
    const GrantChange change = saveGrant(conn, actor_, shown, values);
    // Reloads whatever the result, so after a refusal the user sees the stored values. If
    // saveGrant throws, the new grant stays pending.
    reload(conn);
    newGrantPending_ = false;
    newGrantRow_ = {};
    if (change == GrantChange::NotFound)
        return {CommandOutcome::NotFound, grantGoneMessage(values.grant)};
    if (change == GrantChange::Changed)
        return {CommandOutcome::Changed, grantChangedMessage()};
    return {};
}

CommandOutcome GrantRegister::remove(tv::db::Connection &conn, const QString &number)
{
    if (!rights_.editGrants)
        return refuseWithoutRights();
    if (number.trimmed().isEmpty())
        return {CommandOutcome::Ignored, {}};
    const GrantChange change = deleteGrant(conn, actor_, number);
    // The number is dropped on NotFound as well, since the grant is gone either way.
    numbers_.removeIf([&](const QString &n) { return n.trimmed() == number.trimmed(); });
    reload(conn);
    return change == GrantChange::NotFound ? CommandOutcome{CommandOutcome::NotFound, grantGoneMessage(number)}
                                           : CommandOutcome{};
}

} // namespace tv::grants
