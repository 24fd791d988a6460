/*
 * Splits a tab-separated postings line into fields, makes at most two rows of it, debit side
 * first, and words the notes and error entries. The fields are views into the caller's line, so
 * they hold just while rows() runs; what a row keeps is copied out of them. One reader can serve
 * many lines, reusing its field list and the dates already read.
 */
#include "import/PostingLines.h"

#include "core/commands/ImportLineCheck.h"
#include "platform/db/DateText.h"

namespace tv::import {

namespace {

// Cuts or pads to exactly width characters, so the columns of the error entries line up.
QString fixed(const QString &text, int width)
{
    return text.trimmed().left(width).leftJustified(width, u' ');
}

} // namespace

QString PostingImportRow::DatumText() const
{
    return db::dateToText(datum);
}

bool PostingImportRow::hasError() const
{
    return ucet.trimmed() == u"Error !" || grant.trimmed() == u"Error !"
        || castka.trimmed() == u"Find error !";
}

// Keeps a reference to the groups, so the filter must outlive the reader; the other arguments are
// copied.
PostingLineReader::PostingLineReader(const PostingsLayout &layout, const PostingPeriod &period, const QString &side,
                                     const ImportGroupFilter &groups)
    : layout_(layout), period_(period), side_(side), groups_(groups)
{
}

// A position of -1 or one beyond a short line gives an empty view, so rows() needs no range
// checks.
QStringView PostingLineReader::field(int index) const
{
    return index >= 0 && index < fields_.size() ? fields_[index] : QStringView();
}

PostingLineResult PostingLineReader::rows(QStringView line)
{
    fields_.clear();
    for (QStringView part : line.tokenize(u'\t'))
        fields_.push_back(part);
    PostingLineResult out;
    const std::optional<QDate> date = dates_(field(layout_.datum));
    if (!date) {
        // A line without a date or an account is no posting (a totals line).
        if (field(layout_.ucetMd).trimmed().isEmpty() && field(layout_.ucetDal).trimmed().isEmpty())
            out.noPosting = true;
        else
            out.noDate = true;
        return out;
    }
    // Both ends of the period count; a line outside it returns with every flag false.
    if (*date < period_.from || *date > period_.to)
        return out;
    out.inPeriod = true;

    const QString amount = FormatImportAmount(field(layout_.castka).toString());
    auto addSide = [&](int ucetPos, int grantPos, int nazevPos, bool debit) {
        const QString account = field(ucetPos).trimmed().toString();
        if (account.isEmpty()) {
            ++out.emptyAccounts;
            return;
        }
        if (!groups_.IsAccountInGroups(account))
            return;
        PostingImportRow r;
        r.datum = *date;
        r.doklad = QStringLiteral("  ");
        r.doklad += field(layout_.doklad);
        r.text = field(layout_.text).toString();
        // Matched exactly: "Dal" here, although the row stores "DAL". The side without the amount
        // gets "0,00" even when the amount is unreadable, so it bears no amount mark.
        const bool carries = side_.isEmpty() || side_ == (debit ? u"MD" : u"Dal");
        r.castka = carries ? amount : QStringLiteral("0,00");
        r.ucet = fitKeyColumn(importAccountText(account), out.longKey);
        // Credit stores the grant's number, debit its text: "12.50" becomes "12.5" on credit and
        // stays "12.50" on debit.
        r.grant = fitKeyColumn(importGrantText(field(grantPos).toString(), !debit), out.longKey);
        r.nazevUctu = field(nazevPos).toString();
        r.mdDal = debit ? QStringLiteral("MD") : QStringLiteral("DAL");
        out.rows.append(r);
    };
    addSide(layout_.ucetMd, layout_.grantMd, layout_.nazevMd, true);
    addSide(layout_.ucetDal, layout_.grantDal, layout_.nazevDal, false);
    // One empty account and the other in no group gives true; two empty accounts give false.
    out.outsideGroups = out.rows.isEmpty() && out.emptyAccounts < 2;
    return out;
}

PostingLineResult postingLineRows(const QString &line, const PostingsLayout &layout,
                                  const PostingPeriod &period, const QString &side,
                                  const ImportGroupFilter &groups)
{
    return PostingLineReader(layout, period, side, groups).rows(line);
}

QString noPostingLinesMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky bez data a bez účtů, které nejsou zápisem, např. součty (vynechány): %1%2.")
        .arg(count)
        .arg(core::importLineNumbers(first, count));
}

QString noBudgetLinesMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky bez střediska a bez názvu, které nejsou položkou rozpočtu, např. součty (vynechány): "
                          "%1%2.")
        .arg(count)
        .arg(core::importLineNumbers(first, count));
}

QString postingErrorEntry(qint64 n, const PostingImportRow &row)
{
    const QChar tab = u'\t';
    // The dot counts in the width: 7 becomes three blanks and "7.".
    return (QString::number(n) + u'.').rightJustified(5, u' ') + tab
        + QStringLiteral(" Účet : ") + row.ucet + tab
        + QStringLiteral("dokl.: ") + fixed(row.doklad, 20) + tab
        + QStringLiteral(" dne : ") + row.DatumText() + tab
        + fixed(row.nazevUctu, 40) + tab
        + QStringLiteral("Částka : ") + row.castka.trimmed().rightJustified(15, u' ') + tab
        + (row.mdDal == u"MD" ? QStringLiteral("MD") : QStringLiteral("DAL"));
}

} // namespace tv::import
