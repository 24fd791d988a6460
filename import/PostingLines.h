// One data line of a postings export turned into its rows of
// ImportUctyCastky (one for the debit side, one for the credit side, each
// when its account lies in the account groups), and the error entry of a row
// that carries an error mark.
#pragma once

#include "import/ImportRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVarLengthArray>

namespace tv::import {

struct PostingImportRow {
    QDate datum;
    QString doklad;
    QString text;
    QString castka;
    QString ucet;
    QString grant;
    QString nazevUctu;
    QString mdDal; // "MD" or "DAL"

    // "DD.MM.YYYY" as the database layer reads the date back.
    QString DatumText() const;
    bool hasError() const;
};

struct PostingLineResult {
    QList<PostingImportRow> rows;
    bool inPeriod = false;      // the date was read and lies in the period
    bool noDate = false;        // the date field is not a date
    bool noPosting = false;     // no date and neither account: a totals or section line
    int emptyAccounts = 0;      // sides left out for an empty account
    bool outsideGroups = false; // in the period with an account, but no side lies in a group
    bool longKey = false;       // an account or grant too long for its column (stored as "  Error !")
};

struct PostingPeriod {
    QDate from;
    QDate to;
};

// The rows of the data lines of one file. side: "MD", "Dal" (exactly) or "":
// which side carries the amount ("" both); the other side gets "0,00".
class PostingLineReader {
public:
    PostingLineReader(const PostingsLayout &layout, const PostingPeriod &period, const QString &side,
                      const ImportGroupFilter &groups);
    PostingLineResult rows(QStringView line);

private:
    QStringView field(int index) const;

    PostingsLayout layout_;
    PostingPeriod period_;
    QString side_;
    const ImportGroupFilter &groups_;
    ImportDateReader dates_;
    QVarLengthArray<QStringView, 16> fields_;
};

// The rows of one data line (PostingLineReader).
PostingLineResult postingLineRows(const QString &line, const PostingsLayout &layout,
                                  const PostingPeriod &period, const QString &side,
                                  const ImportGroupFilter &groups);

// The notes on `count` lines that are no row, naming the first of them:
// postings lines without a date or an account, budget lines without a cost
// centre or a name.
QString noPostingLinesMessage(qint64 count, const QList<qint64> &first);
QString noBudgetLinesMessage(qint64 count, const QList<qint64> &first);

// The error entry number `n` of a row (tab-separated, ending "MD" or "DAL").
QString postingErrorEntry(qint64 n, const PostingImportRow &row);

} // namespace tv::import
