// The drawing of an account group: the signed total of a grant's imported
// postings on the group's accounts. One function for a list of rows (the
// viewer and the printed list) and an index that reads all postings once and
// answers every grant and group from memory (the recalculation of grants).
#pragma once

#include "core/Castka.h"
#include "import/AccountGroupFilter.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tv::import {

// The columns of an ImportUctyCastky row that the drawing reads.
struct PostingRow {
    QString grant;
    QString ucet;
    QString castka; // CastkaText
    QString mdDal;  // "MD" or "DAL"
};

// The amount of a posting, or nothing when "Castka" is not a plain number
// text (such a row does not count).
std::optional<core::Castka> postingAmount(QStringView castka);
inline std::optional<core::Castka> postingAmount(const QString &castka)
{
    return postingAmount(QStringView(castka));
}

// postingAmount read from the database's bytes (UTF-8): a plain "-123,45" is
// read at once, anything else as postingAmount reads it.
std::optional<core::Castka> postingAmountFromBytes(QByteArrayView castka);

// True when the row belongs to the grant (compared with the grant trimmed)
// and its account to the group.
bool postingSelected(const PostingRow &row, const AccountGroupFilter &filter,
                     const QString &grant);

// Signed total of the rows that postingSelected admits.
core::Castka drawingOf(const QList<PostingRow> &rows, const AccountGroupFilter &filter,
                       const QString &grant);

// Postings summed per grant and account, debit and credit apart.
class PostingsIndex {
public:
    void add(const PostingRow &row);
    void add(const QString &grant, const QString &ucet, const QString &castka,
             const QString &mdDal);
    // Totals of an account's postings, debit and credit apart (for callers
    // that sum raw rows themselves before).
    void addSums(const QString &grant, const QString &ucet, core::Castka debit, core::Castka credit);

    // The drawing of a group's account list for a grant (grant trimmed).
    core::Castka drawing(const QString &grant, const AccountGroupFilter &filter) const;

    qsizetype grantCount() const { return byGrant_.size(); }

private:
    struct AccountSums {
        core::Castka debit;  // every row that is not "DAL"
        core::Castka credit; // "DAL" rows
    };
    QHash<QString, QHash<QString, AccountSums>> byGrant_;
};

} // namespace tv::import
