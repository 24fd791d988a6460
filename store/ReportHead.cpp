/*
 * Builds the fixed opening of a store report as one string, escapes values for the report's text
 * and works out the path of its file. The head is assembled from literals plus three pieces
 * supplied by the documents module, and it stops right after the opening html tag, so the caller
 * appends the content. Nothing is kept between calls.
 */
#include "store/ReportHead.h"

#include "documents/HtmlDocument.h"
#include "platform/Paths.h"

namespace tv::store {

QString storeReportHead(const QString &title, ReportRules rules)
{
    // Only .cellb and .cell_hidd depend on this flag; an edit to another rule changes the reports
    // of both kinds.
    const bool b = rules == ReportRules::B;
    const QString nl = QStringLiteral("\r\n");
    QString h;
    h += QStringLiteral("<head>") + nl;
    h += QStringLiteral("<meta http-equiv=Content-Language content=cs>") + nl;
    // The returned string is Unicode, so whoever writes the file has to encode it as windows-1250
    // to match this declaration.
    h += QStringLiteral("<meta http-equiv=Content-Type content=text/html; charset=windows-1250>") + nl;
    h += documents::pagePolicyMeta() + nl;
    h += documents::pageFitStyle() + nl;
    h += documents::listPrintStyle() + nl;
    h += QStringLiteral("<title>") + title + QStringLiteral("</title>") + nl;
    h += QStringLiteral("</head></body>") + nl + nl;
    h += QStringLiteral("<style>") + nl;
    // The order matters: after the rules, "</style>" closes the element opened above, and the
    // final "" adds just a CR LF, which makes the empty line.
    for (const char *line :
         {".cellw {border-left:1px solid #000000;border-right:1px solid #C0C0C0; border-top:1px solid #000000;border-bottom:1px solid #C0C0C0}",
          ".cell_top {border-left:1px solid #FFFFFF;border-right:1px solid #C0C0C0; border-top:0px solid #C0C0C0;border-bottom:1px solid #C0C0C0}",
          ".cell_first {border-left:1px solid #C0C0C0;border-right:1px solid #C0C0C0; border-top:1px solid #FFFFFF;border-bottom:1px solid #C0C0C0}",
          b ? ".cellb {border-left:1px solid #C0C0C0;border-right:1px solid #C0C0C0; border-top:1px solid #FFFFFF;border-bottom:1px solid #C0C0C0}"
            : ".cellb {border-left:1px solid #FFFFFF;border-right:1px solid #C0C0C0; border-top:1px solid #FFFFFF;border-bottom:1px solid #C0C0C0}",
          b ? ".cell_hidd {border-bottom:0px solid #C0C0C0;border-top:1px solid #C0C0C0;border-left:1px solid #C0C0C0;border-right:0px solid #C0C0C0}"
            : ".cell_hidd {border-bottom:0px solid #C0C0C0;border-top:0px solid #C0C0C0;border-left:0px solid #C0C0C0;border-right:0px solid #C0C0C0}",
          ".cell_hidd2 {border-bottom:0px solid #C0C0C0;border-top:0px solid #C0C0C0;border-left:0px solid #C0C0C0;border-right:0px solid #C0C0C0}",
          ".cell_hidd_first {border-bottom:1px solid #C0C0C0;border-top:0px solid #C0C0C0;border-left:0px solid #C0C0C0;border-right:0px solid #C0C0C0}",
          ".cell_hidd_first2 {border-bottom:0px solid #C0C0C0;border-top:0px solid #C0C0C0;border-left:0px solid #C0C0C0;border-right:0px solid #C0C0C0}",
          "</style>", "<html>", ""})
        h += QString::fromUtf8(line) + nl;
    return h;
}

QString reportText(const QString &s)
{
    // One special character sends the whole text through the escaping: "a<b" becomes "a&lt;b".
    // Call it once per value, since a second pass would turn "&lt;" into "&amp;lt;".
    for (QChar c : s)
        if (c == u'<' || c == u'>' || c == u'&' || c == u'"')
            return s.toHtmlEscaped();
    return s;
}

QString storeReportPath(const QString &folder, const QString &prefix, const QString &storeName)
{
    QString name = prefix + storeName + QStringLiteral(".html");
    // Separators become dashes before the name is cleaned, so store "A/B" keeps both halves as
    // "A-B". The folder is joined afterwards and keeps its own separators.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return paths::FixPath(folder + QLatin1Char('/') + paths::safeFileName(name));
}

} // namespace tv::store
