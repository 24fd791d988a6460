#include "import/tree/TreeBuild.h"

#include "core/JobSteps.h"
#include "core/PlanLocks.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "import/RowInserter.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"
#include "import/SharedTexts.h"
#include "import/tree/AccountListRows.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/SqlText.h"
#include "platform/db/WritesByKey.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tv::import {

int treeLevel(const QString &ucet)
{
    return int(ucet.section(u',', 0, 0).trimmed().size());
}

QString treeAmount(const QString &castka)
{
    const QString t = castka.trimmed();
    return t.isEmpty() || t == u"0" ? QStringLiteral("0,00") : castka;
}

QString emptyListMessage()
{
    return QStringLiteral("Mate prázdný seznam účtu GRANTu, importujte soubor funkce :\n\r"
                          "      - Export seznamu všech účtu. ");
}

QString emptyPostingsMessage()
{
    return QStringLiteral("Mate prázdný export souboru MD/DAL, importujte soubor funkce :\n\r"
                          "      - Export souboru MD/DAL. ");
}

namespace {

constexpr int kRowsAStatement = 1000;

// A level row's grant, account and name: the build's match of a list row.
struct RowKey {
    QString grant, ucet, nazev;
    bool operator==(const RowKey &) const = default;
};
size_t qHash(const RowKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.grant, k.ucet, k.nazev);
}

// A level table brought to the rows a build gives it, writing only what
// differs: a stored row of the same grant, account and name (as stored)
// stays, with its amounts set where they differ; the stored rows left over
// go, and the rows missing are added. The table then holds what emptying
// and refilling it would give, but for the keys, and a build that changes
// little writes little.
class LevelTable {
public:
    // The amounts of a row, by `amountColumns`, from its tree amount.
    using Amounts = QStringList (*)(const QString &amount);

    LevelTable(QString name, QStringList amountColumns, Amounts amounts)
        : name_(std::move(name)), amountColumns_(std::move(amountColumns)), amounts_(amounts)
    {
        // A column that takes the same value whatever the amount is set by
        // the statement itself: no value of it is sent for each row.
        const QStringList one = amounts_(QStringLiteral("1,00"));
        const QStringList other = amounts_(QStringLiteral("2,00"));
        for (qsizetype c = 0; c < amountColumns_.size(); ++c)
            fixed_.append(one[c] == other[c] ? std::optional<QString>(one[c]) : std::nullopt);
    }

    // A list row the build gives this table (held by the caller until store()).
    void add(const AccountListRow &row) { wanted_.append(&row); }

    // Reads the stored rows locked and writes the differences.
    void store(db::Connection &conn)
    {
        struct Stored {
            qint64 id;
            QList<std::optional<QString>> amounts;
        };
        QHash<RowKey, QList<Stored>> stored; // in key order
        QList<qint64> gone;
        struct LongName {
            QString grant, ucet;
            Stored row;
        };
        QList<LongName> longNames; // read by key after the others
        const int amountsAt = 5;
        SharedTexts grants, accounts, names;
        readLockedByKey(conn, name_,
                        QStringLiteral("`id`, `Grant`, `Ucet`, ") + shortTextColumns(QStringLiteral("Nazev"))
                            + QStringLiteral(", `") + amountColumns_.join(QStringLiteral("`, `")) + u'`',
                        [&](const db::RowStream &rs) {
                            const qint64 id = keyFromDigits(rs.bytes(0));
                            if (rs.isNull(1) || rs.isNull(2) || rs.isNull(4)) { // the name's length: NULL for NULL
                                gone.append(id); // a build writes no NULL
                                return;
                            }
                            Stored row{id, {}};
                            row.amounts.reserve(amountColumns_.size());
                            for (int c = 0; c < amountColumns_.size(); ++c)
                                row.amounts.append(rs.isNull(amountsAt + c)
                                                       ? std::nullopt
                                                       : std::optional<QString>(rs.text(amountsAt + c)));
                            if (!longText(rs, 3))
                                stored[RowKey{grants.text(rs, 1), accounts.text(rs, 2), names.text(rs, 3)}].append(
                                    std::move(row));
                            else
                                longNames.append({grants.text(rs, 1), accounts.text(rs, 2), std::move(row)});
                        });
        if (!longNames.isEmpty()) {
            QList<qint64> ids;
            for (const LongName &l : std::as_const(longNames))
                ids.append(l.row.id);
            const QHash<qint64, QString> names = textsByKey(conn, name_, QStringLiteral("Nazev"), ids);
            QSet<RowKey> joined;
            for (LongName &l : longNames) {
                const RowKey key{l.grant, l.ucet, names.value(l.row.id)};
                stored[key].append(std::move(l.row));
                joined.insert(key);
            }
            for (const RowKey &key : std::as_const(joined)) {
                QList<Stored> &same = stored[key];
                std::sort(same.begin(), same.end(), [](const Stored &a, const Stored &b) { return a.id < b.id; });
            }
        }

        // Few statements of many rows: each a round trip (the packet limit
        // and the markers' limit may send fewer).
        db::BulkInserter changed(conn, name_, QStringList{QStringLiteral("id")} + varying(amountColumns_),
                                 {.suffix = updateSuffix(), .maxRows = kRowsAStatement});
        RowInserter added(conn, name_,
                          QStringList{QStringLiteral("Grant"), QStringLiteral("Ucet"), QStringLiteral("Nazev")}
                              + amountColumns_,
                          kRowsAStatement);
        QList<std::pair<qint64, const AccountListRow *>> changes;
        QList<const AccountListRow *> additions;
        for (const AccountListRow *r : std::as_const(wanted_)) {
            const auto it = stored.find(RowKey{r->grant, r->ucet, r->nazev.trimmed()});
            if (it == stored.end() || it->isEmpty()) {
                additions.append(r);
                continue;
            }
            const Stored match = it->takeFirst();
            const QStringList amounts = amountsOf(*r);
            bool same = true;
            for (int c = 0; same && c < amountColumns_.size(); ++c)
                same = match.amounts[c] == amounts[c];
            if (!same)
                changes.append({match.id, r});
        }
        for (const QList<Stored> &left : std::as_const(stored))
            for (const Stored &row : left)
                gone.append(row.id);

        db::runOnKeys(conn, QStringLiteral("DELETE FROM ") + db::quoteIdent(name_), {}, gone);
        for (const auto &[id, r] : std::as_const(changes)) {
            db::Params values{id};
            for (const QString &a : varying(amountsOf(*r)))
                values.append(a);
            changed.add(values);
        }
        changed.flush();
        for (const AccountListRow *r : std::as_const(additions)) {
            db::Params values{r->grant, r->ucet, r->nazev.trimmed()};
            for (const QString &a : amountsOf(*r))
                values.append(a);
            added.add(values);
        }
        added.flush();
    }

private:
    QString updateSuffix() const
    {
        QStringList sets;
        for (qsizetype c = 0; c < amountColumns_.size(); ++c) {
            const QString column = db::quoteIdent(amountColumns_[c]);
            sets << column + QStringLiteral(" = ")
                        + (fixed_[c] ? db::textLiteral(*fixed_[c]) : QStringLiteral("VALUES(") + column + u')');
        }
        return QStringLiteral("ON DUPLICATE KEY UPDATE ") + sets.join(QStringLiteral(", "));
    }

    // The items of a list by amount column whose column is not fixed.
    QStringList varying(const QStringList &byColumn) const
    {
        QStringList out;
        for (qsizetype c = 0; c < byColumn.size(); ++c)
            if (!fixed_[c])
                out.append(byColumn[c]);
        return out;
    }

    QStringList amountsOf(const AccountListRow &r) const
    {
        return amounts_(treeAmount(r.castka.value_or(QString())));
    }

    QString name_;
    QStringList amountColumns_;
    Amounts amounts_;
    QList<std::optional<QString>> fixed_; // by amount column: its one value, if it has one
    QList<const AccountListRow *> wanted_;
};

// A level's amounts: level 1 takes its amount as the imported one, deeper
// levels as their one amount.
QStringList importedAmount(const QString &amount)
{
    return {QStringLiteral("0,00"), amount, QStringLiteral("0,00"), QString()};
}
QStringList theAmount(const QString &amount)
{
    return {amount};
}

// The four level tables of one build: level 1 in GrantTabl_Main, deeper
// levels in Grant_devize_1 to 3.
struct TreeTables {
    LevelTable main{QStringLiteral("GrantTabl_Main"),
                    {QStringLiteral("Castka"), QStringLiteral("Castka_import"), QStringLiteral("Castka_zustatek"),
                     QStringLiteral("Procent")},
                    importedAmount};
    LevelTable level2{QStringLiteral("Grant_devize_1"), {QStringLiteral("Castka")}, theAmount};
    LevelTable level3{QStringLiteral("Grant_devize_2"), {QStringLiteral("Castka")}, theAmount};
    LevelTable level4{QStringLiteral("Grant_devize_3"), {QStringLiteral("Castka")}, theAmount};

    LevelTable &ofLevel(int level)
    {
        switch (level) {
        case 1: return main;
        case 2: return level2;
        case 3: return level3;
        default: return level4;
        }
    }
};

TreeBuildResult buildTree(db::Connection &conn, ImportProgress &progress)
{
    TreeBuildResult result;
    // The list locked and read once (or as this job's amount update left it
    // locked): the tree is built from the rows that stay until the
    // transaction ends.
    const QList<AccountListRow> list = keptOrLockedAccountList(conn);
    core::jobStep(core::JobStep::MemImportLocked);
    if (list.isEmpty()) {
        result.emptyList = true;
        return result;
    }
    result.emptyPostings =
        !conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM `ImportUctyCastky`)")).toBool();
    // The plans before the tree: the lock order of core/PlanLocks.h.
    core::lockPlans(conn);
    TreeTables tables;
    ProgressWalk walk(progress, 1, list.size(), 1);
    for (const AccountListRow &r : list) {
        tables.ofLevel(treeLevel(r.ucet)).add(r);
        ++result.rows;
        walk.step();
    }
    for (LevelTable *t : {&tables.main, &tables.level2, &tables.level3, &tables.level4})
        t->store(conn);
    TruncateTable(conn, QStringLiteral("GrantySeznam"));
    walk.finish();
    core::jobStep(core::JobStep::TreeWritten);
    return result;
}

} // namespace

TreeBuildResult BuildGrantTree(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] { return buildTree(conn, progress); });
}

} // namespace tv::import
