/*
 * Builds the rows of one block: headings picked from the record by position, a row for each
 * posting, then the signed total summed on the way. The returned text leaves its table open, so
 * whoever places the block has to add the closing tag.
 */
#include "grants/drawing/ListBlockHtml.h"

#include "core/Castka.h"
#include "import/PostingsDrawing.h"

namespace tv::grants {

namespace {
QString esc(const QString &s) { return s.toHtmlEscaped(); }
} // namespace

QString listBlockHtml(const QStringList &record, const QList<ListPosting> &postings,
                      bool productLabel)
{
    const QString nl = QStringLiteral("\r\n");
    // A record with fewer items gives blank cells, since value() returns an empty text past the
    // end.
    auto item = [&](int i) { return esc(record.value(i)); };
    QString h;
    h += QStringLiteral("<table border=0 width=100%>") + nl;
    if (productLabel)
        h += QStringLiteral("  <tr><td colspan=5 align=right><font size=1><em>Tarvido</em> </font></td></tr>") + nl;
    h += QStringLiteral("  <tr><td colspan=3><strong>GRANT - </strong>") + item(0)
        + QStringLiteral("</td><td colspan=2><strong>Název - </strong>") + item(1) + QStringLiteral("</td></tr>") + nl;
    // Items are placed by position, not in record order: the account list (7) stands before the
    // second name (6), and below it the drawing (5) before the balance (3).
    h += QStringLiteral("  <tr><td colspan=5><strong>Účty - </strong>") + item(7)
        + QStringLiteral("&nbsp;&nbsp;") + item(6) + QStringLiteral("</td></tr>") + nl;
    h += QStringLiteral("  <tr><td>Rozpočet, Kč : ") + item(2) + QStringLiteral("</td><td>Čerpání, Kč : ")
        + item(5) + QStringLiteral("</td><td>Zůstatek, Kč : ") + item(3)
        + QStringLiteral("</td><td colspan=2>Zůstatek, % : ") + item(4) + QStringLiteral("</td></tr>") + nl;
    h += QStringLiteral("  <tr><th>Datum</th><th>Doklad</th><th>Text</th><th>Částka, Kč</th><th>Účet</th></tr>") + nl;
    core::Castka total;
    for (const ListPosting &p : postings) {
        const auto amount = import::postingAmount(p.castka);
        core::Castka signedAmount;
        // Postings on the DAL side count as negative: 1000 on the other side and 300 on DAL total
        // 700. A text that is no amount keeps the default value, and its row is still listed.
        if (amount)
            signedAmount = p.mdDal == QLatin1String("DAL") ? -*amount : *amount;
        total += signedAmount;
        h += QStringLiteral("  <tr><td>") + esc(p.datum) + QStringLiteral("</td><td>") + esc(p.doklad)
            + QStringLiteral("</td><td>") + esc(p.text) + QStringLiteral("</td><td align=right>")
            + signedAmount.text() + QStringLiteral("</td><td>") + esc(p.ucet) + QStringLiteral("</td></tr>") + nl;
    }
    h += QStringLiteral("  <tr><td colspan=3><strong>Celkem, Kč</strong></td><td align=right><strong>")
        + total.text() + QStringLiteral("</strong></td><td></td></tr>") + nl;
    return h;
}

} // namespace tv::grants
