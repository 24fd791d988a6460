#include "import/tree/TreeBuild.h"

#include "core/JobSteps.h"
#include "core/PlanLocks.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "import/RowInserter.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"
#include "import/tree/AccountListRows.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/SqlText.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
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

    // Reads the stored rows locked (once). They are kept as the bytes read
    // until store() matches them: a build may read them while the postings
    // are summed, and then they take little room.
    void readStored(db::Connection &conn)
    {
        if (read_)
            return;
        read_ = true;
        QList<qint64> longNames; // read by key after the others
        const int amountsAt = 5;
        readLockedByKey(conn, name_,
                        QStringLiteral("`id`, `Grant`, `Ucet`, ") + shortTextColumns(QStringLiteral("Nazev"))
                            + QStringLiteral(", `") + amountColumns_.join(QStringLiteral("`, `")) + u'`',
                        [&](const db::RowStream &rs) {
                            const qint64 id = keyFromDigits(rs.bytes(0));
                            if (rs.isNull(1) || rs.isNull(2) || rs.isNull(4)) { // the name's length: NULL for NULL
                                gone_.append(id); // a build writes no NULL
                                return;
                            }
                            const bool longName = !shortText(rs, 3);
                            readRows_.push_back({id, qint32(cells_.size()), longName});
                            if (longName)
                                longNames.append(id);
                            for (int c : {1, 2, 3})
                                if (c != 3 || !longName)
                                    appendCell(rs, c);
                            for (int c = 0; c < amountColumns_.size(); ++c)
                                appendCell(rs, amountsAt + c);
                        });
        longNames_ = textsByKey(conn, name_, QStringLiteral("Nazev"), longNames);
    }

    // Writes the differences from the stored rows (read first where they were not).
    void store(db::Connection &conn)
    {
        readStored(conn);
        QHash<QString, QList<Stored>> stored; // by rowKey, in key order
        for (const ReadRow &r : readRows_) {
            qsizetype at = r.at;
            const QString grant = *takeCell(at);
            const QString ucet = *takeCell(at);
            const QString nazev = r.longName ? longNames_.value(r.id) : *takeCell(at);
            Stored row{r.id, {}};
            for (int c = 0; c < amountColumns_.size(); ++c)
                row.amounts.append(takeCell(at));
            stored[rowKey(grant, ucet, nazev)].append(std::move(row));
        }
        readRows_ = {};
        cells_ = {};
        longNames_ = {};
        QList<qint64> gone = std::exchange(gone_, {});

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
        for (const AccountListRow *r : std::as_const(wanted_)) {
            const auto it = stored.find(rowKey(r->grant, r->ucet, r->nazev.trimmed()));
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
    struct Stored {
        qint64 id;
        QList<std::optional<QString>> amounts;
    };
    // A stored row as read: its cells from `at` in cells_ (grant, account,
    // the name unless it is long, the amounts).
    struct ReadRow {
        qint64 id;
        qint32 at;
        bool longName;
    };

    // A cell's bytes after their length (-1 for NULL).
    void appendCell(const db::RowStream &rs, int col)
    {
        const qint32 n = rs.isNull(col) ? -1 : qint32(rs.bytes(col).size());
        cells_.append(reinterpret_cast<const char *>(&n), sizeof n);
        if (n > 0)
            cells_.append(rs.bytes(col));
    }
    // The cell at `at` as RowStream::text gives it (nullopt for NULL); `at` moves past it.
    std::optional<QString> takeCell(qsizetype &at) const
    {
        qint32 n = 0;
        std::memcpy(&n, cells_.constData() + at, sizeof n);
        at += qsizetype(sizeof n);
        if (n < 0)
            return std::nullopt;
        const QString text = QString::fromUtf8(cells_.constData() + at, n);
        at += n;
        return text;
    }

    // The three texts as one key that no other three texts give.
    static QString rowKey(const QString &grant, const QString &ucet, const QString &nazev)
    {
        QString key;
        key.reserve(grant.size() + ucet.size() + nazev.size() + 12);
        key += QString::number(grant.size()) + u':' + grant + QString::number(ucet.size()) + u':' + ucet + nazev;
        return key;
    }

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
    bool read_ = false;
    std::vector<ReadRow> readRows_; // in key order
    QByteArray cells_;
    QHash<qint64, QString> longNames_; // by key
    QList<qint64> gone_;               // stored rows no build keeps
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

} // namespace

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

namespace {

// The tree locked ahead by a step of the running import job, kept for its build.
struct KeptTree {
    const db::Connection *conn = nullptr;
    quint64 job = 0;
    std::unique_ptr<TreeTables> tables;
};
thread_local std::optional<KeptTree> keptTree;

// The kept tree of this job on `conn`, if any (given once).
std::unique_ptr<TreeTables> takeKeptTree(db::Connection &conn)
{
    std::optional<KeptTree> mine = std::exchange(keptTree, std::nullopt);
    if (mine && mine->conn == &conn && mine->job != 0 && mine->job == GuardHeld::job(conn, ImportGuard::Tree)
        && conn.inTransaction())
        return std::move(mine->tables);
    return nullptr;
}

} // namespace

namespace {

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
    std::unique_ptr<TreeTables> tables = takeKeptTree(conn);
    if (!tables) {
        // The plans before the tree: the lock order of core/PlanLocks.h.
        core::lockPlans(conn);
        tables = std::make_unique<TreeTables>();
    }
    ProgressWalk walk(progress, 1, list.size(), 1);
    for (const AccountListRow &r : list) {
        tables->ofLevel(treeLevel(r.ucet)).add(r);
        ++result.rows;
        walk.step();
    }
    for (LevelTable *t : {&tables->main, &tables->level2, &tables->level3, &tables->level4})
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

TreeAhead::TreeAhead() = default;
TreeAhead::TreeAhead(TreeAhead &&) noexcept = default;
TreeAhead &TreeAhead::operator=(TreeAhead &&) noexcept = default;
TreeAhead::~TreeAhead() = default;

TreeAhead lockTreeAhead(db::Connection &conn)
{
    TreeAhead ahead;
    ahead.tables_ = std::make_unique<TreeTables>();
    core::lockPlans(conn);
    for (LevelTable *t : {&ahead.tables_->main, &ahead.tables_->level2, &ahead.tables_->level3,
                          &ahead.tables_->level4})
        t->readStored(conn);
    return ahead;
}

void keepTreeAhead(const db::Connection &conn, TreeAhead tree)
{
    const quint64 job = GuardHeld::job(conn, ImportGuard::Tree);
    if (job == 0 || !conn.inTransaction() || !tree.tables_) {
        keptTree.reset();
        return;
    }
    GuardHeld::forgetAtJobEnd([] { keptTree.reset(); });
    keptTree = KeptTree{&conn, job, std::move(tree.tables_)};
}

} // namespace tv::import
