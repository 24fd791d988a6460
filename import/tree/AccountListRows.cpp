#include "import/tree/AccountListRows.h"

#include "import/ImportGuard.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tv::import {

namespace {

// A column's texts over the rows of a list, each distinct text made once
// and shared by the rows that hold it (a list repeats its grants, accounts
// and names); past a bound of distinct texts the others are made per row.
class SharedTexts {
public:
    // As rs.text(col).
    QString text(const db::RowStream &rs, int col)
    {
        if (rs.isNull(col))
            return QString();
        const QByteArrayView bytes = rs.bytes(col);
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        const auto known = known_.find(key);
        if (known != known_.end())
            return known->second;
        QString text = rs.text(col);
        if (known_.size() < MaxTexts)
            known_.emplace(std::string(key), text);
        return text;
    }

private:
    static constexpr size_t MaxTexts = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> known_;
};

// The list kept by a job (GuardHeld::job) on this thread.
struct KeptList {
    const db::Connection *conn = nullptr;
    quint64 job = 0;
    QList<AccountListRow> rows;
};
thread_local std::optional<KeptList> kept;

} // namespace

void keepAccountList(const db::Connection &conn, QList<AccountListRow> rows)
{
    const quint64 job = GuardHeld::job(conn, ImportGuard::Tree);
    if (job == 0 || !conn.inTransaction()) {
        kept.reset();
        return;
    }
    kept = KeptList{&conn, job, std::move(rows)};
}

void forgetKeptAccountList()
{
    kept.reset();
}

QList<AccountListRow> keptOrLockedAccountList(db::Connection &conn)
{
    std::optional<KeptList> mine = std::exchange(kept, std::nullopt);
    if (mine && mine->conn == &conn && mine->job != 0 && mine->job == GuardHeld::job(conn, ImportGuard::Tree)
        && conn.inTransaction())
        return std::move(mine->rows);
    return lockAccountList(conn);
}

QList<AccountListRow> lockAccountList(db::Connection &conn)
{
    kept.reset();
    QList<AccountListRow> rows;
    QHash<qint64, qsizetype> longNames; // by key, the row's index
    SharedTexts grantTexts, accountTexts, nameTexts;
    readLockedByKey(conn, QStringLiteral("memImport"),
                    QStringLiteral("`id`, `Grant`, `Ucet`, `Castka`, ") + shortTextColumns(QStringLiteral("Nazev")),
                    [&](const db::RowStream &rs) {
                        // Room for a page's rows at its first: a list grown
                        // row by row touches twice the memory.
                        if (rs.rowNumber() == 1)
                            rows.reserve(rows.size() + std::max<qint64>(0, rs.rowsHeld()));
                        AccountListRow r;
                        r.id = keyFromDigits(rs.bytes(0));
                        r.grant = grantTexts.text(rs, 1);
                        r.ucet = accountTexts.text(rs, 2);
                        if (!rs.isNull(3))
                            r.castka = rs.text(3);
                        if (!shortText(rs, 4))
                            longNames.insert(r.id, rows.size());
                        else
                            r.nazev = nameTexts.text(rs, 4);
                        rows.append(std::move(r));
                    });
    const QHash<qint64, QString> names = textsByKey(conn, QStringLiteral("memImport"), QStringLiteral("Nazev"),
                                                    longNames.keys());
    for (auto it = longNames.cbegin(); it != longNames.cend(); ++it)
        rows[it.value()].nazev = names.value(it.key());
    return rows;
}

} // namespace tv::import
