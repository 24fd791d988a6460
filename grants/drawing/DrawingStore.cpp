#include "grants/drawing/DrawingStore.h"

#include "core/GrantBalances.h"
#include "core/GrantFilter.h"
#include "core/JobSteps.h"
#include "core/PlanRepair.h"
#include "grants/drawing/HeldGroupRows.h"
#include "import/BatchQueue.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/CausalReads.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/WritesByKey.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace tv::grants {

using db::Connection;
using db::Params;
using db::Recordset;

namespace {

QVariant nullable(const std::optional<QString> &t)
{
    return t ? QVariant(*t) : QVariant();
}

const QString GroupColumns = QStringLiteral(
    "SELECT `id`, `Grant`, `Ucet`, `Nazev`, `Castka_plan`, `Castka_cerpani`, `Zustatek`, "
    "`Procent` FROM `SkupUctuGrant`");


QStringList columnList(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

// Writes group rows in batches of bound values through the bulk inserter, so
// that rewriting all grants costs a few round trips instead of one per row:
// - missing rows as an upsert on the unique key (Grant, Ucet): when another
//   PC added the row meanwhile, only the computed columns are written;
// - changed rows as an upsert on the key `id` that writes the computed
//   columns (drawing, balance, percent) and the plan only where the
//   recalculation moved it. The caller has read these rows FOR UPDATE in its
//   transaction, so each of them exists until it commits.
// flush() sends what is left; call it before the transaction commits.
class GroupRowWriter {
public:
    explicit GroupRowWriter(Connection &conn)
        : conn_(conn),
          inserts_(conn, QStringLiteral("SkupUctuGrant"),
                   columnList({"Grant", "Ucet", "Nazev", "Castka_plan", "Castka_cerpani", "Zustatek",
                               "Procent", "Rezerv1", "Rezerv2"}),
                   {.suffix = QStringLiteral(
                        "ON DUPLICATE KEY UPDATE `Castka_cerpani` = VALUES(`Castka_cerpani`), "
                        "`Zustatek` = VALUES(`Zustatek`), `Procent` = VALUES(`Procent`)"),
                    .maxRows = Batch}),
          updates_(conn, QStringLiteral("SkupUctuGrant"),
                   columnList({"id", "Castka_plan", "Castka_cerpani", "Zustatek", "Procent"}),
                   {.suffix = QStringLiteral(
                        "ON DUPLICATE KEY UPDATE "
                        "`Castka_plan` = COALESCE(VALUES(`Castka_plan`), `Castka_plan`), "
                        "`Castka_cerpani` = VALUES(`Castka_cerpani`), `Zustatek` = VALUES(`Zustatek`), "
                        "`Procent` = VALUES(`Procent`)"),
                    .maxRows = Batch})
    {
    }

    int write(const GroupRecalcResult &result)
    {
        int n = 0;
        for (qint64 id : result.deleted) {
            deletes_.append(id);
            ++n;
        }
        // Deleted rows go before new ones: a new row may take an old one's key.
        if (!deletes_.isEmpty() && std::any_of(result.rows.cbegin(), result.rows.cend(),
                                                [](const GroupRow &r) { return r.id == 0; }))
            sendDeletes();
        for (const GroupRow &r : result.rows) {
            if (r.id == 0) {
                inserts_.add({r.grant, r.ucet, r.nazev, nullable(r.plan), nullable(r.cerpani),
                              nullable(r.zustatek), nullable(r.procent), Blank, Blank});
                ++n;
            } else if (result.changed.contains(r.id)) {
                // A NULL plan leaves the stored plan as it is.
                updates_.add({r.id, result.planChanged.contains(r.id) ? nullable(r.plan) : QVariant(),
                              nullable(r.cerpani), nullable(r.zustatek), nullable(r.procent)});
                ++n;
            }
        }
        if (deletes_.size() >= Batch)
            sendDeletes();
        return n;
    }

    void flush()
    {
        sendDeletes();
        inserts_.flush();
        updates_.flush();
    }

private:
    // Rows a statement: each a round trip (the markers' and the packet
    // limit may send fewer).
    static constexpr int Batch = 1000;
    inline static const QString Blank = QStringLiteral(" ");

    void sendDeletes()
    {
        db::runOnKeys(conn_, QStringLiteral("DELETE FROM `SkupUctuGrant`"), {}, deletes_);
        deletes_.clear();
    }

    Connection &conn_;
    db::BulkInserter inserts_;
    db::BulkInserter updates_;
    QList<qint64> deletes_;
};

// A GroupRowWriter on a thread of its own: write() hands it a grant's rows
// and returns, finish() writes what is left and waits. The caller does not
// use the connection in between. Going out of scope without finish() drops
// what is not written yet (the transaction rolls back).
class GroupRowWriterThread {
public:
    explicit GroupRowWriterThread(Connection &conn)
        : writer_(conn), thread_([this] { run(); })
    {
    }
    ~GroupRowWriterThread()
    {
        if (!thread_.joinable())
            return;
        cancelled_ = true;
        Batch end;
        queue_.push(end);
        thread_.join();
    }
    GroupRowWriterThread(const GroupRowWriterThread &) = delete;
    GroupRowWriterThread &operator=(const GroupRowWriterThread &) = delete;

    // Rethrows the failure of an earlier write.
    void write(GroupRecalcResult result)
    {
        filling_.push_back(std::move(result));
        if (filling_.size() >= BatchGrants)
            push();
    }

    // The rows written; rethrows a failure.
    int finish()
    {
        if (!filling_.empty())
            push();
        Batch end;
        queue_.push(end);
        thread_.join();
        if (failure_)
            std::rethrow_exception(failure_);
        return rows_;
    }

private:
    using Batch = std::vector<GroupRecalcResult>; // empty: the end
    static constexpr size_t BatchGrants = 25;

    void push()
    {
        if (!queue_.push(filling_)) {
            thread_.join();
            std::rethrow_exception(failure_);
        }
    }

    void run()
    {
        try {
            for (;;) {
                const Batch batch = queue_.next();
                if (batch.empty())
                    break;
                if (cancelled_)
                    continue; // to the end, which the caller is sending
                for (const GroupRecalcResult &r : batch)
                    rows_ += writer_.write(r);
            }
            if (!cancelled_)
                writer_.flush();
        } catch (...) {
            failure_ = std::current_exception();
            queue_.stop();
        }
    }

    GroupRowWriter writer_;
    import::BatchQueue<Batch> queue_{8};
    Batch filling_;
    int rows_ = 0;
    std::atomic<bool> cancelled_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: it starts when the members above are ready
};

// The drawing of a grant's groups; account lists are parsed once per text.
class DrawingOf {
public:
    explicit DrawingOf(const import::PostingsScan &postings) : postings_(postings) {}

    std::function<core::Castka(const QString &)> forGrant(const QString &grant)
    {
        return [this, grant](const QString &ucet) {
            auto it = filters_.constFind(ucet);
            if (it == filters_.cend())
                it = filters_.insert(ucet, import::AccountGroupFilter::parse(ucet));
            return import::drawingOf(postings_, grant, *it);
        };
    }

private:
    const import::PostingsScan &postings_;
    QHash<QString, import::AccountGroupFilter> filters_;
};

} // namespace

GrantSources OpenGrantSources(Connection &conn)
{
    core::repairPlans(conn, core::PlanRepair::PoskytnuteAndArchiv);
    GrantSources out;
    out.grants = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `GrantyPlan`")).toLongLong();
    const Recordset period = conn.openRecordset(
        QStringLiteral("SELECT MIN(`Datum`) AS `od`, MAX(`Datum`) AS `do_` FROM `ImportUctyCastky`"));
    out.from = period.text(QStringLiteral("od"));
    out.to = period.text(QStringLiteral("do_"));
    return out;
}

import::PostingsScan loadPostings(Connection &conn, const std::optional<QString> &grant, import::PostingsHeld held)
{
    return import::sumPostings(conn, grant, held);
}

Recordset openGrantList(Connection &conn, const QString &filtrGrant, const QString &orderBy)
{
    // "0": every grant that is not archived; "" no filter at all.
    core::SqlCondition cond = core::GrantEqCondition(filtrGrant);
    if (filtrGrant == QLatin1String("0"))
        cond.sql = QStringLiteral("(`archiv` IS NULL OR `archiv` = '' OR `archiv` = '0')");
    const Params params = cond.params();
    const QString where = cond.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.sql;
    return conn.openRecordset(QStringLiteral("SELECT * FROM `GrantyPlan`") + where
                                  + QStringLiteral(" ORDER BY ") + orderBy,
                              params);
}

QList<GroupDefinition> loadDefinitions(Connection &conn)
{
    QList<GroupDefinition> defs;
    Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `Ucet`, `Nazev` FROM `SkupUctu` ORDER BY `Ucet`"));
    for (; !rs.eof(); rs.moveNext())
        defs.append({rs.text(QStringLiteral("Ucet")), rs.text(QStringLiteral("Nazev"))});
    return defs;
}

namespace {

// Calls f(stream) with the stream on every SkupUctuGrant row of the grants
// (all for an empty list; the columns of GroupColumns), by grant and Ucet.
// Locked rows are locked in that order through the unique key (Grant,
// Ucet), the one order of every job that locks them.
template <class F>
void readGroupRows(Connection &conn, const QStringList &grants, RowLock lock, F &&f)
{
    QString sql = GroupColumns;
    if (lock == RowLock::ForUpdate)
        sql += QStringLiteral(" FORCE INDEX (`ux_grant_ucet`)");
    Params params;
    if (!grants.isEmpty()) {
        sql += QStringLiteral(" WHERE `Grant` IN (?") + QStringLiteral(", ?").repeated(grants.size() - 1) + u')';
        for (const QString &g : grants)
            params.append(g);
    }
    sql += QStringLiteral(" ORDER BY `Grant`, `Ucet`");
    if (lock == RowLock::ForUpdate)
        sql += QStringLiteral(" FOR UPDATE");
    db::RowStream rs(conn, sql, params);
    while (rs.next())
        f(rs);
}

// The held grant texts that differ from a plan's grant only as the server
// compares them (letter case, trailing blanks), by that plan's grant: the
// refresh of one grant takes their rows as the grant's. Their rows and the
// plans are locked, so the pairs stay as read.
QHash<QString, QStringList> sameGrantTexts(Connection &conn, const QStringList &planGrants,
                                           const HeldGroupRows &rows)
{
    QHash<QString, QStringList> out;
    const QSet<QString> plans(planGrants.cbegin(), planGrants.cend());
    QSet<QString> others;
    for (const QString &text : rows.grantTexts())
        if (!plans.contains(text))
            others.insert(text);
    if (others.isEmpty())
        return out;
    db::RowStream rs(conn, QStringLiteral(
        "SELECT DISTINCT p.`_grant`, CAST(g.`Grant` AS BINARY) FROM `GrantyPlan` p JOIN `SkupUctuGrant` g ON g.`Grant` = p.`_grant` "
        "WHERE CAST(g.`Grant` AS BINARY) <> CAST(p.`_grant` AS BINARY)"));
    while (rs.next()) {
        const QString plan = rs.text(0);
        const QString text = rs.text(1);
        if (plans.contains(plan) && others.contains(text))
            out[plan] << text;
    }
    return out;
}

} // namespace

QList<GroupRow> loadGroupRows(Connection &conn, const std::optional<QString> &grant, RowLock lock)
{
    QList<GroupRow> rows;
    readGroupRows(conn, grant ? QStringList{*grant} : QStringList(), lock, [&](const db::RowStream &rs) {
        rows.append(GroupRow{rs.value(0).toLongLong(), rs.text(1), rs.text(2), rs.text(3), rs.optionalText(4),
                             rs.optionalText(5), rs.optionalText(6), rs.optionalText(7)});
    });
    return rows;
}

void storeGroupRows(Connection &conn, const GroupRecalcResult &result)
{
    GroupRowWriter writer(conn);
    writer.write(result);
    writer.flush();
}

std::optional<QString> storeGrantBalance(Connection &conn, const QString &grant)
{
    const core::BalancesStored stored = core::storeGrantBalances(conn, core::PlanSelection::one(grant));
    if (stored.plans.isEmpty())
        return std::nullopt;
    return stored.plans.first().balance;
}

GroupRecalcResult refreshGrantGroups(Connection &conn, const QString &grant, const core::WriteCheck &check)
{
    // Every input read after the first lock, the grant's group rows: their
    // other writers lock them first too, so the postings and definitions read
    // here are at least those any earlier writer of these rows read.
    db::ReadCommitted level(conn);
    const db::CausalReads causal(conn);
    return db::inTransaction(conn, [&] {
        if (check)
            check(conn);
        core::jobStep(core::JobStep::Begun);
        const QList<GroupRow> rows = loadGroupRows(conn, grant, RowLock::ForUpdate);
        core::jobStep(core::JobStep::GroupsLocked);
        const import::PostingsScan postings = loadPostings(conn, grant, import::PostingsHeld::No);
        DrawingOf drawing(postings);
        const GroupRecalcResult result = recalcGroupRows(grant, loadDefinitions(conn), rows, drawing.forGrant(grant));
        storeGroupRows(conn, result);
        return result;
    });
}

RecalcAllStats recalcAllGrants(Connection &conn, const QString &filtrGrant, const core::WriteCheck &check)
{
    // Everything is read inside the transaction after the locks, taken in the
    // one lock order (plans, group rows); a deadlock or a conflicting commit
    // runs it again, reading again. On a cluster node it reads what other
    // nodes committed before it began (its postings' snapshot too).
    db::ReadCommitted level(conn);
    const db::CausalReads causal(conn);
    return db::inTransaction(conn, [&] {
        if (check)
            check(conn);
        core::jobStep(core::JobStep::Begun);
        // The first lock: the plans. Every job that changes the postings takes
        // them before its commit (an import in its tree build and balances,
        // the deletion of the postings before it deletes), so no such job
        // commits until this one ends: the postings and the tree are here
        // whole or not at all.
        const QList<core::LockedPlan> plans = core::lockPlans(conn, core::PlanSelection::filtered(filtrGrant));

        // The postings as one committed state begun now, after the plans, on a
        // connection of their own: nobody changes them until this job ends, so
        // they are read while the group rows are locked and the balances written.
        std::optional<import::PostingsScan> index;
        std::future<import::PostingsScan> reading;
        if (conn.connectionString().isEmpty())
            index = loadPostings(conn, std::nullopt, import::PostingsHeld::ByCaller);
        else
            reading = std::async(std::launch::async, [cs = conn.connectionString()] {
                Connection other(cs);
                return loadPostings(other, std::nullopt, import::PostingsHeld::ByCaller);
            });

        QStringList grants;
        for (const core::LockedPlan &p : plans)
            if (!p.grant.trimmed().isEmpty())
                grants << p.grant;
        const bool everyPlan = core::GrantEqCondition(filtrGrant).sql.isEmpty();

        // The rows held as their bytes while the postings are read; each
        // grant's are made when they are computed.
        HeldGroupRows groupRows;
        if (!grants.isEmpty())
            readGroupRows(conn, everyPlan ? QStringList() : grants, RowLock::ForUpdate,
                          [&](const db::RowStream &rs) { groupRows.add(rs); });
        const QHash<QString, QStringList> sameGrants = sameGrantTexts(conn, grants, groupRows);
        core::jobStep(core::JobStep::GroupsLocked);

        const core::BalancesStored balances = core::storeLockedBalances(conn, plans, std::nullopt);
        core::jobStep(core::JobStep::BalancesStored);
        const QList<GroupDefinition> defs = loadDefinitions(conn);

        if (!index)
            index = reading.get();
        core::jobStep(core::JobStep::PostingsRead);
        DrawingOf drawing(*index);
        RecalcAllStats stats;
        // The rows are written on a thread while the next grants are computed.
        GroupRowWriterThread writer(conn);
        for (const core::PlanBalance &p : balances.plans) {
            writer.write(recalcGroupRows(p.grant, defs, groupRows.rowsOf(p.grant, sameGrants.value(p.grant)), drawing.forGrant(p.grant)));
            ++stats.grants;
        }
        stats.rowsWritten = writer.finish();
        return stats;
    });
}

} // namespace tv::grants
