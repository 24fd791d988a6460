// The drawing of an account group: the signed total of a grant's imported
// postings on the group's accounts, for a list of rows (the viewer and the
// printed list); PostingsRead.h sums every posting once for the
// recalculation of grants.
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

} // namespace tv::import
