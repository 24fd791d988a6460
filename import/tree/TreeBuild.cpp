#include "import/tree/TreeBuild.h"

#include "core/JobSteps.h"
#include "core/PlanLocks.h"
#include "import/ByBytes.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "import/RowInserter.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"
#include "import/AccountListRows.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlText.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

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

// The texts of a read, each distinct one numbered once by its bytes.
class TextNumbers {
public:
    quint32 number(QByteArrayView bytes)
    {
        const auto known = numbers_.find(bytesView(bytes));
        if (known != numbers_.end())
            return known->second;
        const auto n = quint32(numbers_.size());
        numbers_.emplace(std::string(bytesView(bytes)), n);
        return n;
    }
    std::optional<quint32> find(QByteArrayView bytes) const
    {
        const auto known = numbers_.find(bytesView(bytes));
        return known == numbers_.end() ? std::nullopt : std::optional<quint32>(known->second);
    }

private:
    ByBytes<quint32> numbers_;
};

// A level row's grant, account and name, numbered: the build's match of a list row.
struct RowKey {
    quint32 grant = 0, ucet = 0, nazev = 0;
    auto operator<=>(const RowKey &) const = default;
};

// A row's amounts as one run of bytes, column by column: NULL as 0, a text
// as 1, its length (4 bytes) and its UTF-8. No run is the start of another.
void appendAmount(QByteArray &out, const std::optional<QByteArrayView> &text)
{
    out += char(text ? 1 : 0);
    if (!text)
        return;
    const auto length = quint32(text->size());
    out.append(reinterpret_cast<const char *>(&length), sizeof length);
    out.append(*text);
}

// A level table brought to the rows a build gives it, writing only what
// differs: a stored row of the same grant, account and name (as stored)
// stays, with its amounts set where they differ; the stored rows left over
// go, and the rows missing are added. The table then holds what emptying
// and refilling it would give, but for the keys, and a build that changes
// little writes little. The stored rows are held compact between the read
// and the write (the read may be held while the postings stream): their
// texts numbered, their amounts in one buffer.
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

    // A list row the build gives this table (held by the caller until write()).
    void add(const AccountListRow &row) { wanted_.append(&row); }

    // Reads the stored rows locked.
    void read(db::Connection &conn)
    {
        constexpr int amountsAt = 5;
        QList<qsizetype> longNames; // rows whose name is read by key after the others
        readLockedByKey(conn, name_,
                        QStringLiteral("`id`, `Grant`, `Ucet`, ") + shortTextColumns(QStringLiteral("Nazev"))
                            + QStringLiteral(", `") + amountColumns_.join(QStringLiteral("`, `")) + u'`',
                        [&](const db::RowStream &rs) {
                            if (rs.rowNumber() == 1)
                                stored_.reserve(stored_.size() + size_t(std::max<qint64>(0, rs.rowsHeld())));
                            const qint64 id = keyFromDigits(rs.bytes(0));
                            bool grantNull = false, ucetNull = false;
                            const QByteArrayView grant = rs.bytes(1, grantNull);
                            const QByteArrayView ucet = rs.bytes(2, ucetNull);
                            if (grantNull || ucetNull || rs.isNull(4)) { // the name's length: NULL for NULL
                                gone_.append(id); // a build writes no NULL
                                return;
                            }
                            Stored row{id, {texts_.number(grant), texts_.number(ucet), 0},
                                       quint32(amountBytes_.size())};
                            for (int c = 0; c < amountColumns_.size(); ++c) {
                                bool null = false;
                                const QByteArrayView amount = rs.bytes(amountsAt + c, null);
                                appendAmount(amountBytes_, null ? std::nullopt : std::optional<QByteArrayView>(amount));
                            }
                            if (longText(rs, 3))
                                longNames.append(qsizetype(stored_.size()));
                            else
                                row.key.nazev = texts_.number(rs.bytes(3));
                            stored_.push_back(row);
                        });
        if (longNames.isEmpty())
            return;
        QList<qint64> ids;
        for (const qsizetype i : std::as_const(longNames))
            ids.append(stored_[size_t(i)].id);
        const QHash<qint64, QString> names = textsByKey(conn, name_, QStringLiteral("Nazev"), ids);
        for (const qsizetype i : std::as_const(longNames)) {
            Stored &row = stored_[size_t(i)];
            row.key.nazev = texts_.number(names.value(row.id).toUtf8());
        }
    }

    // Writes the differences of the rows added from those read.
    void write(db::Connection &conn)
    {
        // The stored rows by key, of one key in key order: the first not
        // yet taken matches.
        std::vector<quint32> order(stored_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](quint32 a, quint32 b) { return stored_[a].key < stored_[b].key; });
        std::vector<quint32> nextOfKey(order.size()); // at the first of each key: the next not taken
        std::iota(nextOfKey.begin(), nextOfKey.end(), 0);
        std::vector<bool> taken(stored_.size(), false);

        // Few statements of many rows: each a round trip (the packet limit
        // and the markers' limit may send fewer).
        db::BulkInserter changed(conn, name_, QStringList{QStringLiteral("id")} + varying(amountColumns_),
                                 {.suffix = updateSuffix(), .maxRows = kRowsAStatement});
        RowInserter added(conn, name_,
                          QStringList{QStringLiteral("Grant"), QStringLiteral("Ucet"), QStringLiteral("Nazev")}
                              + amountColumns_,
                          kRowsAStatement);
        QList<std::pair<qint64, QStringList>> changes;
        QList<std::pair<const AccountListRow *, QStringList>> additions;
        QByteArray wanted;
        for (const AccountListRow *r : std::as_const(wanted_)) {
            QStringList amounts = amountsOf(*r);
            const std::optional<quint32> match = matchOf(*r, order, nextOfKey);
            if (!match) {
                additions.append({r, std::move(amounts)});
                continue;
            }
            taken[*match] = true;
            const Stored &stored = stored_[*match];
            wanted.clear();
            for (const QString &a : std::as_const(amounts))
                appendAmount(wanted, QByteArrayView(a.toUtf8()));
            if (QByteArrayView(amountBytes_).sliced(stored.amountsAt).first(
                    std::min(wanted.size(), amountBytes_.size() - stored.amountsAt))
                != QByteArrayView(wanted))
                changes.append({stored.id, std::move(amounts)});
        }
        QList<qint64> gone = std::exchange(gone_, {});
        for (size_t i = 0; i < stored_.size(); ++i)
            if (!taken[i])
                gone.append(stored_[i].id);
        std::sort(gone.begin(), gone.end());
        stored_ = {};
        amountBytes_ = {};

        db::runOnKeys(conn, QStringLiteral("DELETE FROM ") + db::quoteIdent(name_), {}, gone);
        for (const auto &[id, amounts] : std::as_const(changes)) {
            db::Params values{id};
            for (const QString &a : varying(amounts))
                values.append(a);
            changed.add(values);
        }
        changed.flush();
        for (const auto &[r, amounts] : std::as_const(additions)) {
            db::Params values{r->grant, r->ucet, r->nazev.trimmed()};
            for (const QString &a : amounts)
                values.append(a);
            added.add(values);
        }
        added.flush();
    }

private:
    struct Stored {
        qint64 id;
        RowKey key;
        quint32 amountsAt; // in amountBytes_
    };

    // The stored row a list row matches (by its grant, account and trimmed
    // name, as stored), taken: the first of its key not yet taken.
    std::optional<quint32> matchOf(const AccountListRow &r, const std::vector<quint32> &order,
                                   std::vector<quint32> &nextOfKey) const
    {
        const std::optional<quint32> grant = texts_.find(r.grant.toUtf8());
        const std::optional<quint32> ucet = grant ? texts_.find(r.ucet.toUtf8()) : std::nullopt;
        const std::optional<quint32> nazev = ucet ? texts_.find(r.nazev.trimmed().toUtf8()) : std::nullopt;
        if (!nazev)
            return std::nullopt;
        const RowKey key{*grant, *ucet, *nazev};
        const auto [first, end] = std::equal_range(order.begin(), order.end(), key, KeyOrder{stored_});
        if (first == end)
            return std::nullopt;
        quint32 &next = nextOfKey[size_t(first - order.begin())];
        if (next >= quint32(end - order.begin()))
            return std::nullopt;
        return order[next++];
    }

    // Row numbers compared by their rows' keys, and with a key.
    struct KeyOrder {
        const std::vector<Stored> &rows;
        bool operator()(quint32 row, const RowKey &key) const { return rows[row].key < key; }
        bool operator()(const RowKey &key, quint32 row) const { return key < rows[row].key; }
    };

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
    // Read: the rows a build may keep, in key order; their texts; their
    // amounts; the rows no build writes.
    std::vector<Stored> stored_;
    TextNumbers texts_;
    QByteArray amountBytes_;
    QList<qint64> gone_;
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

    // In the lock order.
    std::array<LevelTable *, 4> all() { return {&main, &level2, &level3, &level4}; }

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

} // namespace

struct TreeRead {
    TreeTables tables;
};

namespace {

std::shared_ptr<TreeRead> readTree(db::Connection &conn)
{
    auto tree = std::make_shared<TreeRead>();
    // The plans before the tree: the lock order of core/PlanLocks.h.
    core::lockPlans(conn);
    for (LevelTable *t : tree->tables.all())
        t->read(conn);
    return tree;
}

} // namespace

std::shared_ptr<TreeRead> readTreeAhead(db::Connection &conn)
{
    // No wait for a row another session holds: the update's stop is not held
    // up by it, and the build takes the rows later, waiting as it does. A
    // statement refused so ends alone, unless the server ends the whole
    // transaction at a lock wait's end: then it waits as the build would.
    QString wait;
    {
        db::RowStream now(conn, QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, "
                                               "@@GLOBAL.innodb_rollback_on_timeout"));
        if (now.next() && now.value(1).toInt() == 0)
            wait = QString::number(now.value(0).toLongLong());
    }
    if (wait.isEmpty())
        return readTree(conn);
    try {
        const db::SessionSetting noWait(conn, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 0"),
                                        QStringLiteral("SET SESSION innodb_lock_wait_timeout = ") + wait);
        return readTree(conn);
    } catch (const db::DbError &e) {
        if (e.failure() != db::Failure::LockWait)
            throw;
        return nullptr;
    }
}

namespace {

// One row of the tree: the list row goes to the table of its level, with its
// tree amount ("0,00" for none), and is written with that table's other rows.
void AddTreeRow(TreeTables &tables, int level, const AccountListRow &row)
{
    tables.ofLevel(level).add(row);
}

TreeBuildResult buildTree(db::Connection &conn, ImportProgress &progress)
{
    TreeBuildResult result;
    // The list locked and read once (or as this job's amount update left it
    // locked, with the tree's rows where it read them too): the tree is
    // built from the rows that stay until the transaction ends.
    std::shared_ptr<TreeRead> tree;
    const QList<AccountListRow> list = keptOrLockedAccountList(conn, &tree);
    core::jobStep(core::JobStep::MemImportLocked);
    if (list.isEmpty()) {
        result.emptyList = true;
        return result;
    }
    result.emptyPostings =
        !conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM `ImportUctyCastky`)")).toBool();
    if (!tree)
        tree = readTree(conn);
    TreeTables &tables = tree->tables;
    ProgressWalk walk(progress, 1, list.size(), 1);
    for (const AccountListRow &r : list) {
        AddTreeRow(tables, treeLevel(r.ucet), r);
        ++result.rows;
        walk.step();
    }
    for (LevelTable *t : tables.all())
        t->write(conn);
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
