#include "documents/OrderPdfCommand.h"

#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/HtmlToPlainText.h"
#include "documents/OrderDocument.h"
#include "documents/OrderFooters.h"
#include "documents/OrderRecord.h"
#include "platform/db/Connection.h"

namespace tv::documents {

QString orderPdfPath(const QString &cisObj)
{
    return orderFilePath(cisObj, QStringLiteral(".pdf"), QStringLiteral("Objednávka nemá číslo, PDF nelze uložit."));
}

QString orderPlainBody(const QString &html, const QString &typ)
{
    // The text's own "~" would read as a line mark, and in an English letter
    // its "#" as the end of a cell.
    QString body = typ == QStringLiteral("4") ? core::subFieldItem(html) : core::recordItem(html);
    if (typ == QStringLiteral("2") || typ == QStringLiteral("5")) {
        core::replaceAll(core::replaceAll(body, u"<BR>", u"~"), u"<br>", u"~");
        body.remove(QLatin1Char('\n'));
        body.replace(QLatin1Char('\r'), QLatin1Char('~'));
    } else {
        // One "#" per cell, whichever case the tag has.
        core::replaceAll(core::replaceAll(body, u"</td>", u"#</td>"), u"</TD>", u"#</TD>");
    }
    return HtmlToPlainText(body);
}

QString withoutBlankPairs(const QString &text)
{
    QString t = text;
    t.remove(QStringLiteral("&nbsp;"));
    t.remove(QStringLiteral("  "));
    return t;
}

std::optional<OrderPdfRequest> prepareOrderPdf(const QString &connectionString, qint64 nom)
{
    db::Connection conn(connectionString);
    const db::Recordset order = conn.openRecordset(QStringLiteral("SELECT * FROM `ArchObj` WHERE `nom` = ?"), {nom});
    conn.close();
    if (order.eof())
        return std::nullopt;
    OrderPdfRequest r;
    r.record = OrderRecordToString(order);
    const QString typ = order.text(QStringLiteral("Typ"));
    const QString plain = orderPlainBody(orderBody(order), typ);
    const QString cisObj = order.text(QStringLiteral("CIS_OBJ"));
    r.file = orderPdfPath(cisObj);
    if (typ == QStringLiteral("3")) {
        r.builder = OrderPdfRequest::Builder::LetterCz;
        r.body = plain;
    } else if (typ == QStringLiteral("4")) {
        r.builder = OrderPdfRequest::Builder::LetterEn;
        r.body = plain;
    } else {
        QString footer = core::recordItem(GetOrderFooterText(connectionString, cisObj));
        core::replaceAll(footer, u"<TD", u"#<TD");
        r.footer = withoutBlankPairs(HtmlToPlainText(footer));
        r.body = withoutBlankPairs(plain);
    }
    return r;
}

} // namespace tv::documents
