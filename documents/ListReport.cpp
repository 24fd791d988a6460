/*
 * Supplies the pieces that list reports share: output path, font size and the opening, label and
 * closing HTML. The writers append to the caller's HtmlLines; the other functions return strings
 * for the caller to place.
 */
#include "documents/ListReport.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/VbNumber.h"
#include "core/commands/PrintParams.h"
#include "documents/BuildObjLJ.h"
#include "documents/HtmlDocument.h"
#include "platform/Paths.h"

#include <QVariant>

namespace tv::documents {

QString listReportPath()
{
    return paths::FixPath(paths::tempFolder() + QStringLiteral("/List.htm"));
}

QString listFontSize(const QString &printParam1)
{
    QString s = printParam1;
    if (s.trimmed().isEmpty() || s.trimmed() == QLatin1String("0"))
        s = QStringLiteral("1");
    // When wholeNumberIn() yields no value, 1 stands in and the result is "-1"; "5" gives "3".
    return QString::number(core::wholeNumberIn(core::Val(s), -32768, 32767).value_or(1) - 2);
}

QString listFontSize()
{
    return listFontSize(core::PrintParam1(QString()));
}

void writeListHead(HtmlLines &out, const QString &title)
{
    out << QStringLiteral("<HTML><HEAD><TITLE>") + title + QStringLiteral("</TITLE>")
        << QStringLiteral("<META content=text/html; charset=windows-1250 http-equiv=Content-Type>") << pagePolicyMeta() << pageFitStyle()
        // Printed, the rows of a list follow one another without the cells'
        // padding: the lines of the print face hold their accents.
        << QStringLiteral("<style>@media print { .rows td { padding-top: 0; padding-bottom: 0 } }</style>");
}

void writeLabelRow(HtmlLines &out, BuildObjLJ *builder)
{
    if (builder) {
        if (builder->TypeViewForm != 1)
            return;
        // Cleared so that a later call with this builder writes no second label until the field is
        // 1 again.
        builder->TypeViewForm = 0;
    }
    out << QStringLiteral("  <tr><td colspan=5 align=right><font size=1><em>Tarvido</em> </font></td></tr>");
}

QString listClosingLine()
{
    // The caller must have opened a table inside two nested DIV and CENTER pairs.
    return QStringLiteral("</TABLE></CENTER></DIV></CENTER></DIV></BODY></HTML>");
}

QString ownLine(const QVariant &value)
{
    // Tested before toString(), which would turn a NULL into an empty text.
    if (value.isNull() || !value.isValid())
        return QStringLiteral("Null");
    return printedText(value.toString());
}

} // namespace tv::documents
