/*
 * Produces a fixed blank materials form: a heading row and four empty rows to fill in. One private
 * builder makes the lines, and the two public functions either return them as text or write them
 * to a file, so both outputs come from the same markup.
 */
#include "documents/ObjAnHtm.h"

#include "documents/HtmlDocument.h"

namespace tv::documents {
namespace {

HtmlLines objAnHtm()
{
    HtmlLines out;
    out << QStringLiteral("<table border=1 cellspacing=0 bgcolor=#C0C0C0>") << QStringLiteral("  <tr>")
        << QStringLiteral(" <tr>")
        << QStringLiteral("    <td align=center valign=top width=65%><font size=2><strong>Material</strong></font></td>")
        << QStringLiteral("    <td align=center valign=top width=20%><font size=2><strong>Quantity</strong></font></td>")
        << QStringLiteral("    <td align=center valign=top><font size=2><strong>Cat. number</strong></font></td>")
        << QStringLiteral("  </tr>");
    // Each "<font" is finished by the "size=4>" of the next piece, so their order matters. The
    // "&nbsp;" gives the empty cells content.
    for (int i = 0; i < 4; ++i)
        out << QStringLiteral("  <tr>") << QStringLiteral("      <td valign=top width=70% bgcolor=#FFFFFF><font")
            << QStringLiteral("      size=4></font>&nbsp;</td>")
            << QStringLiteral("      <td valign=top width=20% bgcolor=#FFFFFF><font")
            << QStringLiteral("      size=4></font>&nbsp;</td>")
            << QStringLiteral("      <td valign=top bgcolor=#FFFFFF><font size=4></font>&nbsp;</td>")
            << QStringLiteral("  </tr>");
    out << QStringLiteral("</table>");
    return out;
}

} // namespace

QString ObjAnHtmText()
{
    return objAnHtm().text();
}

bool BuildObjAnHtm(const QString &fileName)
{
    // Only a DocumentError becomes false; another exception reaches the caller.
    try {
        objAnHtm().writeTo(fileName);
        return true;
    } catch (const DocumentError &) {
        return false;
    }
}

} // namespace tv::documents
