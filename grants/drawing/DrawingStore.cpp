#include "grants/drawing/DrawingStore.h"

#include "core/GrantFilter.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace tv::grants {

using db::Connection;
using db::Params;
using db::Recordset;

namespace {

std::optional<QString> optText(const Recordset &rs, int field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

QVariant nullable(const std::optional<QString> &t)
{
    return t ? QVariant(*t) : QVariant();
}

const QString GroupColumns = QStringLiteral(
    "SELECT `id`, `Grant`, `Ucet`, `Nazev`, `Castka_plan`, `Castka_cerpani`, `Zustatek`, "
    "`Procent` FROM `SkupUctuGrant`");

GroupRow readGroupRow(const Recordset &rs)
{
    GroupRow r;
    r.id = rs.value(0).toLongLong();
    r.grant = rs.value(1).toString();
    r.ucet = rs.value(2).toString();
    r.nazev = rs.value(3).toString();
    r.plan = optText(rs, 4);
    r.cerpani = optText(rs, 5);
    r.zustatek = optText(rs, 6);
    r.procent = optText(rs, 7);
    return r;
}

// Writes group rows in batches: deletions, insertions and updates are
// gathered and sent as one statement per Batch rows (bound values), so that
// rewriting all grants costs a few round trips instead of one per row.
// flush() sends what is left; call it before the transaction commits.
class GroupRowWriter {
public:
    explicit GroupRowWriter(Connection &conn)
        : conn_(conn)
    {
    }

    int write(const GroupRecalcResult &result)
    {
        int n = 0;
        for (qint64 id : result.deleted) {
            deletes_.append(id);
            ++n;
        }
        for (const GroupRow &r : result.rows) {
            if (r.id == 0) {
                inserts_ << r.grant << r.ucet << r.nazev << nullable(r.plan) << nullable(r.cerpani)
                         << nullable(r.zustatek) << nullable(r.procent);
                ++n;
            } else if (result.changed.contains(r.id)) {
                updates_ << r.id << r.ucet << r.nazev << nullable(r.plan) << nullable(r.cerpani)
                         << nullable(r.zustatek) << nullable(r.procent);
                ++n;
            }
        }
        if (deletes_.size() >= Batch || inserts_.size() >= Batch * RowValues
            || updates_.size() >= Batch * RowValues)
            flush();
        return n;
    }

    void flush()
    {
        send(deletes_, 1, [](int rows) {
            QString sql = QStringLiteral("DELETE FROM `SkupUctuGrant` WHERE `id` IN (?");
            sql += QStringLiteral(", ?").repeated(rows - 1) + u')';
            return sql;
        });
        send(inserts_, RowValues, [](int rows) {
            const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ' ', ' ')");
            QString sql = QStringLiteral(
                "INSERT INTO `SkupUctuGrant` (`Grant`, `Ucet`, `Nazev`, `Castka_plan`, "
                "`Castka_cerpani`, `Zustatek`, `Procent`, `Rezerv1`, `Rezerv2`) VALUES ");
            sql += one;
            sql += (QStringLiteral(", ") + one).repeated(rows - 1);
            return sql;
        });
        send(updates_, RowValues, [](int rows) {
            QString sql = QStringLiteral(
                "UPDATE `SkupUctuGrant` t JOIN (SELECT ? AS `id`, ? AS `u`, ? AS `n`, ? AS `p`, "
                "? AS `c`, ? AS `z`, ? AS `r`");
            sql += QStringLiteral(" UNION ALL SELECT ?, ?, ?, ?, ?, ?, ?").repeated(rows - 1);
            sql += QStringLiteral(
                ") v ON t.`id` = v.`id` SET t.`Ucet` = v.`u`, t.`Nazev` = v.`n`, "
                "t.`Castka_plan` = v.`p`, t.`Castka_cerpani` = v.`c`, t.`Zustatek` = v.`z`, "
                "t.`Procent` = v.`r`");
            return sql;
        });
    }

private:
    static constexpr int Batch = 500;
    static constexpr int RowValues = 7;

    // Sends the gathered values in statements of at most Batch rows each.
    void send(Params &values, int perRow, const std::function<QString(int)> &sqlFor)
    {
        const int rows = int(values.size()) / perRow;
        for (int first = 0; first < rows; first += Batch) {
            const int n = std::min(Batch, rows - first);
            conn_.execute(sqlFor(n), values.mid(first * perRow, n * perRow));
        }
        values.clear();
    }

    Connection &conn_;
    Params deletes_;
    Params inserts_;
    Params updates_;
};

std::function<core::Castka(const QString &)> drawingFor(const import::PostingsIndex &index,
                                                        const QString &grant)
{
    return [&index, grant](const QString &ucet) {
        return index.drawing(grant, import::AccountGroupFilter::parse(ucet));
    };
}

} // namespace

Recordset openGrantList(Connection &conn, const QString &filtrGrant, const QString &orderBy)
{
    // "0": every grant that is not archived; "" no filter at all.
    core::SqlCondition cond = core::GrantEqCondition(filtrGrant);
    if (filtrGrant == QLatin1String("0"))
        cond.sql = QStringLiteral("(`archiv` IS NULL OR `archiv` = '' OR `archiv` = '0')");
    Params params;
    for (const QString &v : cond.values)
        params.append(v);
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

QList<GroupRow> loadGroupRows(Connection &conn, const std::optional<QString> &grant)
{
    QList<GroupRow> rows;
    Recordset rs = grant
        ? conn.openRecordset(GroupColumns + QStringLiteral(" WHERE `Grant` = ? ORDER BY `Ucet`, `id`"),
                             {*grant})
        : conn.openRecordset(GroupColumns + QStringLiteral(" ORDER BY `Ucet`, `id`"));
    for (; !rs.eof(); rs.moveNext())
        rows.append(readGroupRow(rs));
    return rows;
}

import::PostingsIndex loadPostings(Connection &conn, const std::optional<QString> &grant)
{
    constexpr int Page = 100000;
    import::PostingsIndex index;
    QString sql = QStringLiteral(
        "SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky` WHERE `id` > ?");
    if (grant)
        sql += QStringLiteral(" AND `Grant` = ?");
    sql += QStringLiteral(" ORDER BY `id` LIMIT %1").arg(Page);
    qint64 last = 0;
    for (;;) {
        Params params{last};
        if (grant)
            params.append(grant->trimmed());
        Recordset rs = conn.openRecordset(sql, params);
        const int n = rs.recordCount();
        for (; !rs.eof(); rs.moveNext()) {
            last = rs.value(0).toLongLong();
            index.add(rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString(),
                      rs.value(4).toString());
        }
        if (n < Page)
            break;
    }
    return index;
}

void storeGroupRows(Connection &conn, const GroupRecalcResult &result)
{
    GroupRowWriter writer(conn);
    writer.write(result);
    writer.flush();
}

QString storeGrantBalance(Connection &conn, const QString &grant, const std::optional<QString> &plan)
{
    QList<std::optional<QString>> drawn;
    Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `Castka_import` FROM `GrantTabl_Main` WHERE `Grant` = ?"), {grant});
    for (; !rs.eof(); rs.moveNext())
        drawn.append(optText(rs, 0));
    const QString balance = grantBalance(plan, drawn);
    conn.execute(QStringLiteral("UPDATE `GrantyPlan` SET `Castka3` = ? WHERE `_grant` = ?"),
                 {balance, grant});
    return balance;
}

GroupRecalcResult refreshGrantGroups(Connection &conn, const QString &grant)
{
    const QList<GroupDefinition> defs = loadDefinitions(conn);
    const import::PostingsIndex index = loadPostings(conn, grant);
    return db::inTransaction(conn, [&] {
        const GroupRecalcResult result =
            recalcGroupRows(grant, defs, loadGroupRows(conn, grant), drawingFor(index, grant));
        storeGroupRows(conn, result);
        return result;
    });
}

GroupRecalcResult syncGrantGroups(Connection &conn, const QString &grant)
{
    const QList<GroupDefinition> defs = loadDefinitions(conn);
    return db::inTransaction(conn, [&] {
        const GroupRecalcResult result = recalcGroupRows(grant, defs, loadGroupRows(conn, grant), {});
        storeGroupRows(conn, result);
        return result;
    });
}

RecalcAllStats recalcAllGrants(Connection &conn, const QString &filtrGrant)
{
    struct Grant {
        QString number;
        std::optional<QString> plan;
        std::optional<QString> balance;
    };
    QList<Grant> grants;
    {
        const core::SqlCondition cond = core::GrantEqCondition(filtrGrant);
        QString sql = QStringLiteral("SELECT `_grant`, `Castka1`, `Castka3` FROM `GrantyPlan`");
        if (!cond.sql.isEmpty())
            sql += QStringLiteral(" WHERE ") + cond.sql;
        sql += QStringLiteral(" ORDER BY `stredisko`, `_grant`");
        Params params;
        for (const QString &v : cond.values)
            params.append(v);
        Recordset rs = conn.openRecordset(sql, params);
        for (; !rs.eof(); rs.moveNext()) {
            const QString g = rs.value(0).toString();
            if (!g.isEmpty())
                grants.append({g, optText(rs, 1), optText(rs, 2)});
        }
    }

    const QList<GroupDefinition> defs = loadDefinitions(conn);
    QHash<QString, QList<GroupRow>> rowsByGrant;
    for (const GroupRow &r : loadGroupRows(conn, std::nullopt))
        rowsByGrant[r.grant].append(r);
    QHash<QString, QList<std::optional<QString>>> levelOne;
    {
        Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`"));
        for (; !rs.eof(); rs.moveNext())
            levelOne[rs.value(0).toString()].append(optText(rs, 1));
    }
    const import::PostingsIndex index = loadPostings(conn, std::nullopt);

    return db::inTransaction(conn, [&] {
        RecalcAllStats stats;
        GroupRowWriter writer(conn);
        db::PreparedStatement balanceUpdate = conn.prepare(
            QStringLiteral("UPDATE `GrantyPlan` SET `Castka3` = ? WHERE `_grant` = ?"));
        for (const Grant &g : grants) {
            const GroupRecalcResult result =
                recalcGroupRows(g.number, defs, rowsByGrant.value(g.number), drawingFor(index, g.number));
            stats.rowsWritten += writer.write(result);
            const QString balance = grantBalance(g.plan ? g.plan : QStringLiteral("0,00"),
                                                 levelOne.value(g.number));
            if (g.balance != balance)
                balanceUpdate.execute({balance, g.number});
            ++stats.grants;
        }
        writer.flush();
        return stats;
    });
}

} // namespace tv::grants
