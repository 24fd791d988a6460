/*
 * Books receipts and issues of store items by changing the balance kept as text in `KUS_PR`. Both
 * bookings check the user's right, turn the typed packages and pieces into one amount, and pass
 * changeBalance a function that adds or subtracts it. changeBalance runs that function inside a
 * transaction while the item's row is locked, so an issue's `CHEM_VYD` row and the new balance
 * stand or fall together. A refusal comes back as an Outcome with a message, while database errors
 * other than a lock wait reach the caller as exceptions. The two text helpers shape typed packages
 * and the quantity text of an issue.
 */
#include "store/Bookings.h"

#include <algorithm>

#include "core/Castka.h"
#include "platform/db/CausalReads.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <functional>

namespace tv::store {

namespace {

// The width of the balance column (KUS_PR).
constexpr int kBalanceWidth = 30;

// Runs `change` on the item's locked balance in one transaction; `change`
// returns the new balance and may write more on the connection.
Booking changeBalance(const QString &connStr, const QString &table, qint64 nom,
                      const std::function<Quantity(db::Connection &, Quantity)> &change)
{
    // A table name can't be bound to a `?`, so it goes into the SQL text as this identifier.
    const QString ident = storeTableIdent(table);
    db::Connection c(connStr);
    // The balance another node booked before is the one changed.
    const db::CausalReads causal(c);
    // A refusal leaves the transaction body by a normal return, not an exception, so it has to
    // roll back itself, including rows `change` has already written.
    const auto refused = [&c](const QString &message) -> Booking {
        c.rollback(); // nothing booked
        return {Outcome::refused(message), {}};
    };
    try {
        return db::inTransaction(c, [&]() -> Booking {
            if (auto refusal = storeRightRefusal(c))
                return refused(*refusal);
            // FOR UPDATE holds the row until the transaction ends. Without it, two receipts of 5
            // could both read 10 and both write 15 instead of ending at 20.
            db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `KUS_PR` FROM ") + ident
                                                   + QStringLiteral(" WHERE `nom` = ? FOR UPDATE"),
                                               {nom});
            if (rs.eof())
                return refused(QStringLiteral("Položka již neexistuje."));
            const QString balance = change(c, readBalance(rs.value(0))).text();
            // Checked after `change` has run, since only then is the new text known: 30 characters
            // still pass, 31 are refused.
            if (balance.size() > kBalanceWidth)
                return refused(QStringLiteral("Stav položky by byl mimo rozsah, který program umí uložit."));
            c.execute(QStringLiteral("UPDATE ") + ident + QStringLiteral(" SET `KUS_PR` = ? WHERE `nom` = ?"),
                      {balance, nom});
            return {Outcome::done(), balance};
        });
    } catch (const core::AmountError &e) {
        return {Outcome::refused(e.text()), {}}; // rolled back: nothing booked
    } catch (const db::DbError &e) {
        // Another PC held the item past the short wait: nothing booked.
        if (e.failure() != db::Failure::LockWait)
            throw;
        return {Outcome::refused(e.text()), {}};
    }
}

// packages x pieces (zero rule) of the typed quantities, or the message
// that refuses them.
struct Movement {
    // Empty when the input was refused; callers test this before they read `refusal`.
    std::optional<Quantity> amount;
    QString refusal;
};

Movement movement(const QString &packages, const QString &pieces)
{
    Movement m;
    const auto p = typedStoreQuantity(packages, m.refusal);
    // Pieces are parsed only once packages are valid, so the message concerns the first bad box.
    const auto k = p ? typedStoreQuantity(pieces, m.refusal) : std::nullopt;
    if (!p || !k)
        return m;
    try {
        m.amount = bookedAmount(*p, *k);
    } catch (const core::AmountError &e) {
        m.refusal = e.text(); // beyond any quantity
    }
    return m;
}

} // namespace

Booking bookReceipt(const QString &connStr, const QString &table, qint64 nom, const QString &packages,
                    const QString &pieces)
{
    if (auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), {}};
    const Movement m = movement(packages, pieces);
    if (!m.amount)
        return {Outcome::refused(m.refusal), {}}; // nothing booked
    return changeBalance(connStr, table, nom, [&](db::Connection &, Quantity balance) { return balance + *m.amount; });
}

// Drops blanks inside numbers and turns dots into commas: "1 000.5  kg" becomes "1000,5 kg". A
// single trailing blank stays, so a unit can still be typed after it. `cursor` may be null;
// otherwise it is moved to the matching place in the result.
QString receiptPackagesTyped(const QString &text, int *cursor)
{
    QString out;
    out.reserve(text.size());
    const qsizetype at = cursor ? *cursor : -1;
    qsizetype movedTo = at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == at)
            movedTo = out.size();
        const QChar c = text.at(i);
        if (!c.isSpace()) {
            out += c == u'.' ? QChar(u',') : c;
            continue;
        }
        qsizetype next = i;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        // One blank before a unit or at the end, after a number.
        if ((next == text.size() || text.at(next).isLetter()) && !out.isEmpty() && !out.back().isSpace())
            out += u' ';
        // A cursor inside the run of blanks lands behind whatever was kept of it.
        if (at > i && at <= next)
            movedTo = out.size();
        // The loop's ++i then continues at the first character after the run.
        i = next - 1;
    }
    // The loop doesn't visit the position behind the last character, so a cursor there is set
    // here.
    if (at >= text.size())
        movedTo = out.size();
    if (cursor)
        *cursor = int(movedTo);
    return out;
}

// Joins the texts as given, without calculating: "2" and "500 g" give "2 x 500 g".
QString issueQuantityText(const QString &packages, const QString &pieces)
{
    return packages + QStringLiteral(" x ") + pieces;
}

Booking bookIssue(const QString &connStr, const QString &table, qint64 nom, const IssueInput &issue)
{
    if (auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), {}};
    const Movement m = movement(issue.packages, issue.pieces);
    if (!m.amount)
        return {Outcome::refused(m.refusal), {}};
    // An empty optional means an unreadable date; it is refused before changeBalance opens its
    // connection.
    const std::optional<QVariant> date = dateBoxValue(issue.date);
    if (!date)
        return {Outcome::refused(QStringLiteral("Špatný formát datumu.")), {}};
    // The order must match the column list of the INSERT below.
    const db::Params row{issue.name, issue.katal, issue.komu, issue.mira, *date,
                         issueQuantityText(issue.packages, issue.pieces), issue.sklad};
    return changeBalance(connStr, table, nom, [&](db::Connection &c, Quantity balance) {
        c.execute(QStringLiteral("INSERT INTO CHEM_VYD (`NAM_CHIM`, `KATAL`, `KOMU`, `MIRA`, `DAT_VYD`, `KUS_VY`, "
                                 "`sklad`) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  row);
        return balance - *m.amount;
    });
}

} // namespace tv::store
