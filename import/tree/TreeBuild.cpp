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
#include <array>
#include <memory>
#include <optional>
#include <vector>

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
// The pages of the locked reads, whose whole results the driver holds: the
// tree's rows are read while the postings are.
constexpr int kRowsAPage = 5000;

// A level row's grant, account and name: the build's match of a list row.
struct RowKey {
    QString grant, ucet, nazev;
    bool operator==(const RowKey &) const = default;
};
size_t qHash(const RowKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.grant, k.ucet, k.nazev);
}

} // namespace

// The rows of one level table as read locked, in key order: each row's key,
// grant, account and name (as stored) and its amounts (NULL as nullopt), the
// table's amount columns of a row after another's; and the rows no build
// writes (a NULL in the grant, account or name), which go. Texts that repeat
// are shared: the rows are held while the postings are read.
struct StoredLevel {
    struct Row {
        qint64 id;
        RowKey key;
    };
    std::vector<Row> rows;
    std::vector<std::optional<QString>> amounts;
    QList<qint64> gone;
};
struct StoredTree {
    std::array<StoredLevel, 4> levels; // GrantTabl_Main, Grant_devize_1 to 3
};

namespace {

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
    }

    // A list row the build gives this table (held by the caller until store()).
    void add(const AccountListRow &row) { wanted_.append(&row); }

    // Reads the stored rows locked.
    StoredLevel read(db::Connection &conn) const
    {
        StoredLevel level;
        QList<size_t> longNames; // the rows whose names are read by key after the others
        SharedTexts grants, accounts, names, amounts;
        const int amountsAt = 5;
        readLockedByKey(conn, name_,
                        QStringLiteral("`id`, `Grant`, `Ucet`, ") + shortTextColumns(QStringLiteral("Nazev"))
                            + QStringLiteral(", `") + amountColumns_.join(QStringLiteral("`, `")) + u'`',
                        [&](const db::RowStream &rs) {
                            const qint64 id = keyFromDigits(rs.bytes(0));
                            if (rs.isNull(1) || rs.isNull(2) || rs.isNull(4)) { // the name's length: NULL for NULL
                                level.gone.append(id); // a build writes no NULL
                                return;
                            }
                            const bool isShort = isShortText(rs, 3);
                            if (!isShort)
                                longNames.append(level.rows.size());
                            level.rows.push_back(
                                {id, {grants.text(rs, 1), accounts.text(rs, 2), isShort ? names.text(rs, 3) : QString()}});
                            for (int c = 0; c < amountColumns_.size(); ++c)
                                level.amounts.push_back(rs.isNull(amountsAt + c)
                                                            ? std::nullopt
                                                            : std::optional<QString>(amounts.text(rs, amountsAt + c)));
                        },
                        kRowsAPage);
        if (!longNames.isEmpty()) {
            QList<qint64> ids;
            for (const size_t i : std::as_const(longNames))
                ids.append(level.rows[i].id);
            const QHash<qint64, QString> texts = textsByKey(conn, name_, QStringLiteral("Nazev"), ids);
            for (const size_t i : std::as_const(longNames))
                level.rows[i].key.nazev = texts.value(level.rows[i].id);
        }
        return level;
    }

    // Writes the differences from the stored rows (read locked by read()).
    void store(db::Connection &conn, const StoredLevel &stored)
    {
        QHash<RowKey, QList<size_t>> byKey; // each key's rows in key order
        byKey.reserve(qsizetype(stored.rows.size()));
        for (size_t i = 0; i < stored.rows.size(); ++i)
            byKey[stored.rows[i].key].append(i);
        QList<qint64> gone = stored.gone;
        // Few statements of many rows: each a round trip (the packet limit
        // and the markers' limit may send fewer).
        db::BulkInserter changed(conn, name_, QStringList{QStringLiteral("id")} + amountColumns_,
                                 {.suffix = updateSuffix(), .maxRows = kRowsAStatement});
        RowInserter added(conn, name_,
                          QStringList{QStringLiteral("Grant"), QStringLiteral("Ucet"), QStringLiteral("Nazev")}
                              + amountColumns_,
                          kRowsAStatement);
        QList<std::pair<qint64, const AccountListRow *>> changes;
        QList<const AccountListRow *> additions;
        const size_t columns = size_t(amountColumns_.size());
        for (const AccountListRow *r : std::as_const(wanted_)) {
            const auto it = byKey.find(RowKey{r->grant, r->ucet, r->nazev.trimmed()});
            if (it == byKey.end() || it->isEmpty()) {
                additions.append(r);
                continue;
            }
            const size_t match = it->takeFirst();
            const QStringList amounts = amountsOf(*r);
            bool same = true;
            for (size_t c = 0; same && c < columns; ++c)
                same = stored.amounts[match * columns + c] == amounts[qsizetype(c)];
            if (!same)
                changes.append({stored.rows[match].id, r});
        }
        for (const QList<size_t> &left : std::as_const(byKey))
            for (const size_t i : left)
                gone.append(stored.rows[i].id);

        db::runOnKeys(conn, QStringLiteral("DELETE FROM ") + db::quoteIdent(name_), {}, gone);
        for (const auto &[id, r] : std::as_const(changes)) {
            db::Params values{id};
            for (const QString &a : amountsOf(*r))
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
        for (const QString &c : amountColumns_)
            sets << db::quoteIdent(c) + QStringLiteral(" = VALUES(") + db::quoteIdent(c) + u')';
        return QStringLiteral("ON DUPLICATE KEY UPDATE ") + sets.join(QStringLiteral(", "));
    }

    QStringList amountsOf(const AccountListRow &r) const
    {
        return amounts_(treeAmount(r.castka.value_or(QString())));
    }

    QString name_;
    QStringList amountColumns_;
    Amounts amounts_;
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

    std::array<LevelTable *, 4> inOrder() { return {&main, &level2, &level3, &level4}; }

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
    // locked, with the tree's rows it read ahead): the tree is built from the
    // rows that stay until the transaction ends.
    KeptAccountList kept = keptOrLockedAccountList(conn);
    const QList<AccountListRow> &list = kept.rows;
    core::jobStep(core::JobStep::MemImportLocked);
    if (list.isEmpty()) {
        result.emptyList = true;
        return result;
    }
    result.emptyPostings =
        !conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM `ImportUctyCastky`)")).toBool();
    if (!kept.tree)
        kept.tree = lockStoredTree(conn);
    TreeTables tables;
    ProgressWalk walk(progress, 1, list.size(), 1);
    for (const AccountListRow &r : list) {
        tables.ofLevel(treeLevel(r.ucet)).add(r);
        ++result.rows;
        walk.step();
    }
    for (size_t level = 0; level < kept.tree->levels.size(); ++level)
        tables.inOrder()[level]->store(conn, kept.tree->levels[level]);
    TruncateTable(conn, QStringLiteral("GrantySeznam"));
    walk.finish();
    core::jobStep(core::JobStep::TreeWritten);
    return result;
}

} // namespace

std::shared_ptr<StoredTree> lockStoredTree(db::Connection &conn)
{
    // The plans before the tree: the lock order of core/PlanLocks.h.
    core::lockPlans(conn);
    TreeTables tables;
    auto tree = std::make_shared<StoredTree>();
    for (size_t level = 0; level < tree->levels.size(); ++level)
        tree->levels[level] = tables.inOrder()[level]->read(conn);
    return tree;
}

TreeBuildResult BuildGrantTree(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] { return buildTree(conn, progress); });
}

} // namespace tv::import
