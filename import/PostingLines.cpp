#include "import/PostingLines.h"

#include "platform/db/DateText.h"

namespace tv::import {

namespace {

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

PostingLineResult postingLineRows(const QString &line, const PostingsLayout &layout,
                                  const PostingPeriod &period, const QString &side,
                                  const ImportGroupFilter &groups)
{
    PostingLineResult out;
    const std::optional<QDate> date = importDate(lineField(line, layout.datum));
    if (!date) {
        out.noDate = true;
        return out;
    }
    if (*date < period.from || *date > period.to)
        return out;
    out.inPeriod = true;

    const QString amount = FormatImportAmount(lineField(line, layout.castka));
    auto addSide = [&](int ucetPos, int grantPos, int nazevPos, bool debit) {
        const QString account = lineField(line, ucetPos).trimmed();
        if (account.isEmpty()) {
            ++out.emptyAccounts;
            return;
        }
        if (!groups.IsAccountInGroups(account))
            return;
        PostingImportRow r;
        r.datum = *date;
        r.doklad = QStringLiteral("  ") + lineField(line, layout.doklad);
        r.text = lineField(line, layout.text);
        const bool carries = side.isEmpty() || side == (debit ? u"MD" : u"Dal");
        r.castka = carries ? amount : QStringLiteral("0,00");
        r.ucet = fitKeyColumn(importAccountText(account), out.longKey);
        r.grant = fitKeyColumn(importGrantText(lineField(line, grantPos), !debit), out.longKey);
        r.nazevUctu = lineField(line, nazevPos);
        r.mdDal = debit ? QStringLiteral("MD") : QStringLiteral("DAL");
        out.rows.append(r);
    };
    addSide(layout.ucetMd, layout.grantMd, layout.nazevMd, true);
    addSide(layout.ucetDal, layout.grantDal, layout.nazevDal, false);
    out.outsideGroups = out.rows.isEmpty() && out.emptyAccounts < 2;
    return out;
}

QString postingErrorEntry(qint64 n, const PostingImportRow &row)
{
    const QChar tab = u'\t';
    return (QString::number(n) + u'.').rightJustified(5, u' ') + tab
        + QStringLiteral(" Účet : ") + row.ucet + tab
        + QStringLiteral("dokl.: ") + fixed(row.doklad, 20) + tab
        + QStringLiteral(" dne : ") + row.DatumText() + tab
        + fixed(row.nazevUctu, 40) + tab
        + QStringLiteral("Částka : ") + row.castka.trimmed().rightJustified(15, u' ') + tab
        + (row.mdDal == u"MD" ? QStringLiteral("MD") : QStringLiteral("DAL"));
}

} // namespace tv::import
