// What the amount update and the tree build must leave, worked out before
// any job runs from the rows the benchmark wrote, read raw from the server,
// by the jobs' rules written here (never through the program's code):
// - memImport keeps its rows and gains a class row for every grant and
//   account class (first character of the trimmed account) in which the
//   grant (trimmed, not "0" or empty) has postings with an account and no
//   row whose Ucet is that one character (compared without regard to case):
//   Ucet the class, Grant the trimmed grant, Nazev "* " and the trimmed name
//   of the class's first posting (by key); every row's Castka is the net
//   sum of the postings under its account list (accountListSum), as an
//   amount text;
// - the tree holds every memImport row once, in the level table of the
//   length of its Ucet's first ","-item, trimmed (1 GrantTabl_Main, 2, 3
//   Grant_devize_1, _2, 0 or more than 3 Grant_devize_3), with its grant
//   and account as stored, its name trimmed and its amount ("0,00" for an
//   empty amount, one of blanks or "0"), on level 1 in Castka_import beside
//   Castka "0,00", Castka_zustatek "0,00" and an empty Procent; no other row;
// - every plan with a grant number holds its plan less the level-1 amounts
//   of its grant (BalanceCheck.h).
#pragma once

#include "bench/AmountText.h"
#include "bench/BalanceCheck.h"
#include "bench/ConnectorRead.h"
#include "bench/PostingSumsCheck.h"
#include "bench/StoredRows.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::bench {

struct ExpectedUpdate {
    std::vector<StoredRow> list;                // memImport: Grant, Ucet, Nazev, Castka (sorted)
    std::array<std::vector<StoredRow>, 4> tree; // by level table (kTreeTables), sorted
    QHash<QString, qint64> drawn;               // the level-1 amounts by trimmed grant
    QList<qint64> namedPostings;                // the keys of the postings that name class rows
    qsizetype classRows = 0;
};

// The level tables and the columns compared, in level order.
inline const std::array<QString, 4> kTreeTables{
    QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent FROM GrantTabl_Main"),
    QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM Grant_devize_1"),
    QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM Grant_devize_2"),
    QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM Grant_devize_3"),
};


// Worked out from the rows as the benchmark wrote them, before any job:
// the account list, the postings' sums and first postings by class.
inline ExpectedUpdate expectedUpdate(ConnectorClient &server)
{
    ExpectedUpdate e;
    struct ListRow {
        QString grant, ucet, nazev;
    };
    std::vector<ListRow> rows;
    QSet<QString> classesHeld; // trimmed grant and class, upper case
    server.each(QStringLiteral("SELECT `Grant`, Ucet, Nazev FROM memImport"), [&](const ConnectorClient::Row &r) {
        rows.push_back({r.text(0), r.text(1), r.text(2)});
        if (rows.back().ucet.size() == 1)
            classesHeld.insert(rows.back().grant.trimmed() + u'\x1f' + rows.back().ucet.toUpper());
    });
    // The first posting of each trimmed grant and class, by key.
    server.each(QStringLiteral(
                    "SELECT TRIM(p.`Grant`), LEFT(TRIM(p.Ucet), 1), TRIM(p.NazevUctu), p.id FROM ImportUctyCastky p "
                    "JOIN (SELECT MIN(id) AS id FROM ImportUctyCastky WHERE TRIM(Ucet) <> '' "
                    "AND TRIM(`Grant`) NOT IN ('', '0') GROUP BY TRIM(`Grant`), LEFT(TRIM(Ucet), 1)) f ON f.id = p.id"),
                [&](const ConnectorClient::Row &r) {
                    const QString grant = r.text(0), cls = r.text(1);
                    if (classesHeld.contains(grant + u'\x1f' + cls.toUpper()))
                        return;
                    rows.push_back({grant, cls, QStringLiteral("* ") + r.text(2)});
                    e.namedPostings << r.number(3);
                    ++e.classRows;
                });
    const ServerSums sums = serverPostingSums(server);
    for (const ListRow &r : rows) {
        const QString amount = amountText(accountListSum(sums, r.grant, r.ucet));
        e.list.push_back({storedText(r.grant), storedText(r.ucet), storedText(r.nazev), storedText(amount)});
        const qsizetype length = r.ucet.section(u',', 0, 0).trimmed().size();
        const size_t table = length >= 1 && length <= 3 ? size_t(length - 1) : 3;
        const QString trimmed = amount.trimmed();
        const QString treeAmount = trimmed.isEmpty() || trimmed == u"0" ? QStringLiteral("0,00") : amount;
        StoredRow row{storedText(r.grant), storedText(r.ucet), storedText(r.nazev.trimmed())};
        if (table == 0) {
            row.insert(row.end(), {storedText(QStringLiteral("0,00")), storedText(treeAmount),
                                   storedText(QStringLiteral("0,00")), QByteArray()});
            e.drawn[r.grant.trimmed()] += accountListSum(sums, r.grant, r.ucet);
        } else {
            row.push_back(storedText(treeAmount));
        }
        e.tree[table].push_back(std::move(row));
    }
    std::sort(e.list.begin(), e.list.end());
    for (auto &t : e.tree)
        std::sort(t.begin(), t.end());
    return e;
}

// What a check compares.
enum UpdateParts { ListPart = 1, TreePart = 2, BalancesPart = 4 };

// Throws (with the rows that differ) unless the parts named hold what they must.
inline void requireExpected(ConnectorClient &server, const ExpectedUpdate &e, int parts)
{
    std::string faults;
    if (parts & ListPart) {
        if (const qsizetype n = unlikeRows(
                sortedRows(server, QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport")), e.list))
            faults += " memImport " + std::to_string(n) + " rows;";
    }
    if (parts & TreePart) {
        for (size_t t = 0; t < e.tree.size(); ++t)
            if (const qsizetype n = unlikeRows(sortedRows(server, kTreeTables[t]), e.tree[t]))
                faults += " tree level " + std::to_string(t + 1) + ' ' + std::to_string(n) + " rows;";
    }
    if (parts & BalancesPart) {
        if (const int n = wrongBalances(server, e.drawn))
            faults += " balances " + std::to_string(n) + " plans;";
    }
    if (!faults.empty())
        throw std::runtime_error("other figures than the rules give:" + faults);
}

} // namespace tv::bench
