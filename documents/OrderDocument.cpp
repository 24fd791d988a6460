/*
 * Turns the order row on which a recordset stands into one HTML file and gives back its path. The
 * row is first flattened into a record string, whose field 0 names the file, and the Typ column
 * then picks the generator. The two public writers share that path and differ only in the body
 * they hand to it. The recordset is read at its current row and not moved, so the caller must
 * position it first.
 */
#include "documents/OrderDocument.h"

#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderLetters.h"
#include "documents/OrderRecord.h"
#include "documents/Requisition.h"
#include "platform/Paths.h"
#include "platform/db/Recordset.h"

namespace tv::documents {

QString orderFilePath(const QString &cisObj, const QString &extension, const QString &unusable)
{
    // Replaced before the name is made, so that "12/2024" becomes the single file name "12-2024"
    // and does not point into a subfolder "12".
    QString number = cisObj;
    number.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString name = paths::safeFileName(number);
    // Without this check the path would be the folder and a bare extension, the same for each
    // order with an unusable number.
    if (name.isEmpty())
        throw DocumentError(unusable);
    return paths::FixPath(core::trimBlanks(core::GetZadankySaveDir()) + QLatin1Char('/') + name + extension);
}

QString orderDocumentPath(const QString &cisObj)
{
    return orderFilePath(cisObj, QStringLiteral(".html"),
                         QStringLiteral("Z čísla objednávky \"%1\" nelze vytvořit název souboru.").arg(cisObj));
}

namespace {

QString writeDocument(const db::Recordset &orders, const QString &connectionString, const QString &body)
{
    const QString record = OrderRecordToString(orders);
    // Worked out before a generator runs, so a number that gives no file name throws before
    // anything is written.
    const QString path = orderDocumentPath(orderField(record, 0));
    const QString typ = orders.text(QStringLiteral("Typ"));
    if (typ == QStringLiteral("3"))
        GeneratorFormularCZ(path, record, body);
    else if (typ == QStringLiteral("4"))
        GeneratorFormularAN(path, record, body);
    else
        BuildFormObj2(path, record, body, connectionString);
    return path;
}

} // namespace

QString orderBody(const db::Recordset &order)
{
    // Text serves only as a marker here: its content decides whether there is a body but is not
    // itself printed.
    return core::trimBlanks(order.text(QStringLiteral("Text"))).isEmpty()
               ? QString()
               : order.text(QStringLiteral("file_html_text"));
}

QString writeOrderDocument(const db::Recordset &orders, const QString &connectionString)
{
    return writeDocument(orders, connectionString, orderBody(orders));
}

QString writeLetterDocument(const db::Recordset &orders, const QString &connectionString)
{
    return writeDocument(orders, connectionString, letterEditorBody(orders.text(QStringLiteral("file_html_text"))));
}

QString letterEditorBody(const QString &storedHtml)
{
    QStringView html(storedHtml);
    const qsizetype start = html.indexOf(u"<BODY>");
    if (start >= 0)
        html = html.mid(start + 6);
    // Searched in what is left after the first cut, so a "</BODY>" standing before "<BODY>" is not
    // seen. "x<BODY>a</p></BODY>y" ends up as "a<BR>".
    const qsizetype end = html.indexOf(u"</BODY>");
    if (end >= 0)
        html.truncate(end);
    QString body = html.toString();
    core::replaceAll(body, u"</p>", u"<BR>");
    core::replaceAll(body, u"</P>", u"<BR>");
    return body;
}

} // namespace tv::documents
