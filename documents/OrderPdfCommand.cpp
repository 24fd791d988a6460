#include "documents/OrderPdfCommand.h"

#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/HtmlEntities.h"
#include "documents/HtmlToPlainText.h"
#include "documents/OrderDocument.h"
#include "documents/OrderFooters.h"
#include "documents/OrderRecord.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <utility>

namespace tv::documents {

QString orderPdfPath(const QString &cisObj)
{
    return orderFilePath(cisObj, QStringLiteral(".pdf"), QStringLiteral("Objednávka nemá číslo, PDF nelze uložit."));
}

namespace {

// Between two cells of a table row in a requisition's body and footer.
constexpr QStringView kCellSeparator = u" | ";

// `html` whose own `separators` are "-": the text's "~" would read as a line
// mark, and in an English letter its "#" as the end of a cell. A character
// reference ("&#39;") stays whole: it is decoded afterwards.
QString withoutSeparators(QString html, QStringView separators)
{
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = std::as_const(html)[i]; // a shared text is copied only for a separator
        if (c == u'&')
            i += std::max<qsizetype>(referenceLength(QStringView(html).mid(i)) - 1, 0);
        else if (separators.contains(c))
            html[i] = u'-';
    }
    return html;
}

} // namespace

QString orderPlainBody(QString html, const QString &typ)
{
    const QStringView separators = typ == QStringLiteral("4") ? QStringView(u"~#") : QStringView(u"~");
    // The blanks, tabs and line ends between a table's tags are the source's
    // layout: no text of a cell.
    QString body = withoutBlanksBetweenBlocks(withoutSeparators(std::move(html), separators));
    // A table row is a line: a requisition's cells parted, the letters'
    // ending in "#"; the English items are read row by row, so a line end
    // inside one of its cells is a blank.
    const PlainTextTables tables = typ == QStringLiteral("3")   ? PlainTextTables{.cellMark = u'#'}
                                   : typ == QStringLiteral("4") ? PlainTextTables{.cellMark = u'#', .cellLines = false}
                                                                : PlainTextTables{.cellSeparator = kCellSeparator};
    if (typ == QStringLiteral("2") || typ == QStringLiteral("5")) {
        // A line end right after a <BR> belongs to that break.
        for (const QStringView end : {u"\r\n", u"\r", u"\n", u""})
            for (const QStringView br : {u"<BR>", u"<br>"})
                core::replaceAll(body, br.toString() + end.toString(), u"~");
        body.remove(QLatin1Char('\n'));
        body.replace(QLatin1Char('\r'), QLatin1Char('~'));
    }
    return decodeEntities(HtmlToPlainText(std::move(body), tables), separators);
}

QString withSingleBlanks(QString text)
{
    core::replaceAll(text, u"&nbsp;", u"");
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = std::as_const(text)[i];
        if (c == u' ' && out > 0 && text[out - 1] == u' ')
            continue;
        text[out++] = c;
    }
    text.truncate(out);
    return text;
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
    QString plain = orderPlainBody(orderBody(order), typ);
    const QString cisObj = order.text(QStringLiteral("CIS_OBJ"));
    r.file = orderPdfPath(cisObj);
    if (typ == QStringLiteral("3")) {
        r.builder = OrderPdfRequest::Builder::LetterCz;
        r.body = std::move(plain);
    } else if (typ == QStringLiteral("4")) {
        r.builder = OrderPdfRequest::Builder::LetterEn;
        r.body = std::move(plain);
    } else {
        QString footer = core::recordItem(GetOrderFooterText(connectionString, cisObj));
        r.footer = withSingleBlanks(
            decodeEntities(HtmlToPlainText(std::move(footer), {.cellSeparator = kCellSeparator}), u"~"));
        r.body = withSingleBlanks(std::move(plain));
    }
    return r;
}

} // namespace tv::documents
