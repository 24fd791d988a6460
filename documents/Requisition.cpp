/*
 * Turns one order record into a complete HTML page and writes it to a file. BuildFormObj2 first
 * fetches the stored footer, the footer picture and the print values, then hands them to
 * writeRequisitionPage, which composes the page from top to bottom. The record stays a single
 * string throughout, and its fields are picked out by index wherever they are needed. The settings
 * and core::globals() choose between the variants of heading, issuing line and footer, while the
 * order type decides between the items table and the stored body. Many tags are opened in one
 * statement and closed several statements later, so the pieces must keep their order.
 */
#include "documents/Requisition.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderFooters.h"
#include "documents/OrderRecord.h"
#include "documents/OrderSettings.h"
#include "documents/PrintValues.h"

#include <cmath>

namespace tv::documents {
namespace {

// Serves as output and as a value to compare with: a record field can hold this entity as literal
// text, and some tests below treat such a field as blank.
const QString kNbsp = QStringLiteral("&nbsp;");

// The raw field, for tests, trimming and calculations; what goes into the page takes h below or
// passes through printedText.
QString f(const QString &record, int index) { return orderField(record, index); }
QString h(const QString &record, int index) { return printedText(orderField(record, index)); }

double plainNumber(QString normalised)
{
    normalised.remove(QChar(0x00A0));
    return normalised.toDouble();
}

} // namespace

// The cast drops a fraction, so a value of 1.9 counts as 1 and is handled as a store order. The
// blank test comes first, so that an empty type gives 0 and does not fall through to 3.
int orderTypeNumber(const QString &typ)
{
    QString t = core::trimBlanks(typ);
    if (t.isEmpty())
        return 0;
    if (core::IsNumberText(t))
        return int(plainNumber(t));
    // Text that is no number must not come out as 1, because writeRequisitionPage would then print
    // the items table in place of the stored body.
    return 3;
}

// Works out how many small line breaks hold the item area open on the screen. With a line count of
// 30, an offset of 5 and footer type 1 it is 30 - (5 + 1) = 24, plus 6 = 30, less 4 = 26; with
// footer type 3 the same values give 20.
int itemAreaHeight(const QString &lineCount, const QString &windowOffset, const QString &footerChoice)
{
    // Stays in force when the line count or the offset is not a plain number; the offset is then
    // left out of the sum.
    double value = numberValue(lineCount, false);
    QString count = lineCount;
    QString offset = windowOffset;
    // Each line the supplier box is moved down is taken off the item area, and one more with it,
    // so that the rows below keep their place when the offset changes.
    if (!lineCount.isEmpty() && core::IsNumberText(count) && core::IsNumberText(offset))
        value = plainNumber(count) - (plainNumber(offset) + 1);
    // Footer types up to 2 leave six more lines to the items than type 3 does; a choice whose
    // leading number is 0 counts among them.
    if (leadingNumber(footerChoice) <= 2)
        value += 6;
    // The caller writes four further breaks after these. With the default rounding mode nearbyint
    // takes a half to the even neighbour, so 20.5 becomes 20 and 21.5 becomes 22.
    return int(std::nearbyint(value - 4));
}

// Appends the whole table, from its opening tag to its closing one, to the caller's lines. Each
// item takes two neighbouring record fields: row 1 reads fields 19 and 20, row 8 reads 33 and 34.
void BuildObjItemsTable(HtmlLines &out, const QString &record, const QString &fontSmaller)
{
    out << QStringLiteral("<table border=0 width=100%>") << QStringLiteral("          <tr>")
        << QStringLiteral("              <td align=right bgcolor=#C0C0C0 width=20><font size=4>&nbsp;</font></td>")
        << QStringLiteral("              <td bgcolor=#C0C0C0 align=left><font face=Arial size=") + fontSmaller
               + QStringLiteral("><strong><u>Název materialu, (katal. číslo)</u></strong></font>")
        << QStringLiteral("              </td>")
        << QStringLiteral("              <td align=right bgcolor=#C0C0C0 align=right><font face=Arial size=") + fontSmaller
               + QStringLiteral("><strong><u>Množství</u></strong></font>")
        << QStringLiteral("              </td>") << QStringLiteral("                 <td bgcolor=#FFFFFF>&nbsp;&nbsp;</td>")
        << QStringLiteral("          </tr>");
    // Counts the numbered rows and not the loop's rows, so a gap in the items leaves no gap in the
    // numbers.
    int counter = 0;
    // Blank items are written as rows too, so the table has the same number of rows however many
    // items the order holds.
    for (int k = 1; k <= 8; ++k) {
        // This field has parts of its own: part 0 is the name and part 2 the unit. The quantity is
        // in the field after it.
        const QString line = f(record, 17 + 2 * k);
        QString item = core::trimBlanks(core::GetField(line, 0));
        if (item.isEmpty())
            item = kNbsp;
        const QString quantity = core::trimBlanks(f(record, 18 + 2 * k));
        const QString unit = core::GetField(line, 2);
        QString label = QStringLiteral("&nbsp;&nbsp;");
        // A row gets a number only when it has both a name and a quantity. If rows 1 and 3 are
        // full and row 2 has only a name, the labels are "1.", blanks and "2.".
        if (core::trimLeading(item, u' ') != kNbsp && !quantity.isEmpty())
            label = QString::number(++counter) + QLatin1Char('.');
        out << QStringLiteral("  <tr>");
        // The quantity may be the blank entity as text, in any letter case; the narrow first cell
        // then stays blank, as it does for an empty quantity.
        if (!quantity.isEmpty() && quantity.toUpper() != QStringLiteral("&NBSP;"))
            out << QStringLiteral("      <td align=rigth valign=top width=20><font size=") + fontSmaller + QLatin1Char('>')
                       + label + QStringLiteral("</td>");
        else
            out << QStringLiteral("<td>&nbsp;</td>");
        out << QStringLiteral("        <td align=rigth valign=top ><font size=") + fontSmaller
                   + QStringLiteral("><font face=Arial>") + printedText(item)
            << QStringLiteral("        </font></td>");
        // Keeps the unit from being printed twice: "5 ks" with the unit "ks" stays as it is, while
        // "5" gets "ks" after it. An empty unit counts as contained, which changes nothing in
        // print. The comparison minds the letter case.
        const bool unitInside = !quantity.isEmpty() && quantity.contains(unit);
        out << QStringLiteral("        <td align=right valign=top ><font size=") + fontSmaller
                   + QStringLiteral("><font face=Arial>") + printedText(quantity) + kNbsp
                   + (unitInside ? QString() : printedText(unit))
            << QStringLiteral("        </font></td>") << QStringLiteral("        <td>&nbsp;&nbsp;</td>")
            << QStringLiteral("  </tr>");
    }
    out << QStringLiteral("</table>");
}

// Does the reading that can fail before any of the page is composed. Field 0, the order's number,
// is the key for the stored footer.
void BuildFormObj2(const QString &fileName, const QString &record, const QString &storedBody,
                   const QString &connectionString)
{
    const PrintValues pv = PrintValues::read();
    const QString footer = GetOrderFooterText(connectionString, f(record, 0));
    // The picture is fetched for footer type 3 only; writeRequisitionPage makes the same test on
    // field 39 and ignores the picture for other types, so the two tests must agree.
    const QString picture = leadingNumber(f(record, 39)) == 3 ? FooterPicturesHtml(QString()) : QString();
    writeRequisitionPage(fileName, record, storedBody, footer, picture, pv);
}

// Three choices run independently through the page: the form type sets the title, the order type
// sets the item area, and the footer type sets the spacing and the last block. The issuing line
// and the order line depend on the first two and on the login's user type.
void writeRequisitionPage(const QString &fileName, const QString &record, const QString &storedBody,
                          const QString &footer, const QString &picture, const PrintValues &pv)
{
    const auto &g = core::globals();
    const QString &fs = pv.fontSize;
    const QString &fs1 = pv.fontSmaller;
    const int typeNumber = orderTypeNumber(f(record, 14));
    // The setting is compared as text in any letter case; whatever is not "FALSE", an empty value
    // included, gives the purchase request.
    const bool requisition = core::GetTypFormulara().toUpper() == QStringLiteral("FALSE");
    // Governs two places that belong together: the issuing line with the institution's full
    // address, and the "Objednáváme" line above the items. Otherwise the ordering department is
    // named and that line stays blank.
    const bool institution = !requisition && g.UserTypeLogin != 3 && typeNumber == 1;
    const QString footerChoice = f(record, 39);
    const bool pictureFooter = leadingNumber(footerChoice) == 3;
    const QString issuing = institution ? printedText(g.InstFirma + QStringLiteral(", ") + g.InstAdresa + QStringLiteral(", ")
                                                   + g.InstPSC + QStringLiteral(" ") + g.InstMesto)
                                        : printedText(orderingDepartment());

    // The page is gathered here and reaches the file only through writeTo at the end, so an
    // exception on the way leaves the file untouched.
    HtmlLines out;
    // Head and frame. The frame's rows are the heading table and the
    // footer; printed, both tables fill the sheet and the item area takes
    // what the other rows leave free.
    out << QStringLiteral("<html>") << QString() << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=Content-Language content=cs>")
        << QStringLiteral("<meta http-equiv=Content-Type content=text/html; charset=windows-1250>") << pagePolicyMeta() << pageFitStyle() + orderFormPrintStyle()
        << QStringLiteral("<title>") << htmlText(titleOfPath(fileName)) << QStringLiteral("</title>")
        << QStringLiteral("</head>") << QString() << QString() << QStringLiteral("<body bgcolor=#FFFFFF>")
        << QStringLiteral("<table class=fills-sheet border='0' cellpadding='0' cellspacing='0' width='100%'><TR><TD valign=top>");

    // Heading table: issuing line, IČO and bank, title.
    out << QStringLiteral("<table class=fills-sheet border=1 cellpadding=3 cellspacing=0 width=100% >") << QStringLiteral("  <tr height=1>")
        << QStringLiteral("      <td colspan=5><font size=") + fs + QLatin1Char('>') << issuing
        << QStringLiteral("       </font></td>") << QStringLiteral("  </tr>") << QStringLiteral("  <tr height=1>");
    // The cell is left open here, so that the DIČ can join the same line and font; the statement
    // after the test closes it.
    QString ico = QStringLiteral("      <td valign=top width=250><p align=left><font size=") + fs
                  + QStringLiteral(">IČO&nbsp;") + printedText(g.InstICO);
    if (!g.InstDIC.isEmpty())
        ico += QStringLiteral("&nbsp;&nbsp;&nbsp;DIČ&nbsp;") + printedText(g.InstDIC);
    out << ico << QStringLiteral("</font></p>") << QStringLiteral("      </td>")
        << QStringLiteral("      <td valign=top colspan=4><p align=left><font size=") + fs + QLatin1Char('>')
        << QStringLiteral("       Bankovní spojení ")
        << printedText(bankAccount()) + QStringLiteral(",  ") + printedText(g.InstNazevBanky)
        << QStringLiteral("      </font></p>") << QStringLiteral("      </td>") << QStringLiteral("  </tr>")
        << QStringLiteral("  <tr height=1>")
        << QStringLiteral("      <td width='100%' valign=bottom colspan=5><p align=left><font size=") + fs
               + QStringLiteral("><strong><table border=0 cellpadding=0 cellspacing=0 width=100%>");
    // Only the requisition shows the order's number in its title. Both branches must close the
    // inner table opened just above, because the lines after them are shared.
    if (requisition)
        out << QStringLiteral("<tr><td><font size=") + fs + QStringLiteral("><strong>ŽÁDANKA</strong></font></td>"
                                                                        "<td align=right><font size=")
                   + fs + QStringLiteral(">č.&nbsp;<strong>") + h(record, 0)
                   + QStringLiteral("</strong>&nbsp;&nbsp;</font></td></tr></table>");
    else
        out << QStringLiteral("<tr><td><font size=") + fs
                   + QStringLiteral("><strong>POŽADAVEK - na nákup</strong></font></td><td>&nbsp;</td></tr></table>");
    out << QStringLiteral("      </strong></font></p></td>") << QStringLiteral("  </tr>");

    // Fourth row: address window, supplier, telephone.
    out << QStringLiteral("  <tr height=1>")
        << QStringLiteral("      <td valign=bottom colspan=5 style='border-bottom: 0; padding-bottom: 0'><div align=left><table")
        << QStringLiteral("      border=0 >") << QStringLiteral("          <tr>")
        << QStringLiteral("              <td width=400><font size=") + fs + QStringLiteral(">&nbsp;&nbsp;</td>")
        << QStringLiteral("              <td width=375><font size=") + fs + QStringLiteral("><strong></strong></font></td>")
        << QStringLiteral("          </tr>") << QStringLiteral("      </table>") << QString();
    // Moves the supplier box down. itemAreaHeight subtracts the same offset: going from 5 to 6
    // adds a line here and takes one from the item area.
    out.repeat(QStringLiteral("<BR>"), leadingNumber(pv.windowOffset));
    out << QStringLiteral("      </div><div align=right><table border=1 cellpadding=6 cellspacing=0>")
        << QStringLiteral("          <tr>")
        << QStringLiteral("              <td valign=top colspan=4 width=370><font size = ") + fs + QLatin1Char('>')
        << QStringLiteral("<font size=") + fs + QStringLiteral("><u><strong>Dodavatel </strong></u></font><BR>")
        << QStringLiteral("<BR>");
    // Field 6 ends with a blank where the others end with a line break, so fields 6 and 7 share
    // one line.
    for (int i = 3; i <= 7; ++i) {
        const QString line = kNbsp + kNbsp + h(record, i) + (i == 6 ? kNbsp : QStringLiteral("<BR>"));
        // Only field 6 can match this, when its text is empty: its two leading blanks and the one
        // behind it then make three. The other fields end with a break, so an empty one still
        // takes its line.
        out << (line == QStringLiteral("&nbsp;&nbsp;&nbsp;") ? QString() : line);
    }
    out << kNbsp;
    // Tests the raw telephone field for exactly the blank entity; an empty field adds nothing
    // here.
    if (f(record, 8) == kNbsp)
        out << QStringLiteral("&nbsp;").repeated(11) + QStringLiteral("&nbsp");
    out << QStringLiteral("          </font></td>") << QStringLiteral("          </tr>") << QStringLiteral("      </table>")
        << QStringLiteral("    </div><div align=right><table border=0>") << QStringLiteral("          <tr>")
        << QStringLiteral("            <td width=170><font size=") + fs1 + QStringLiteral("></strong>Tel.:")
        << QStringLiteral("<font size=") + fs1 + QLatin1Char('>') + h(record, 8) << QStringLiteral("</font></td>")
        << QStringLiteral("            <td width=170><font size=") + fs1 + QStringLiteral("></strong>Fax:")
        << QStringLiteral("<font size=") + fs1 + QLatin1Char('>') + h(record, 9) << QStringLiteral("</font></td>")
        << QStringLiteral("            <td width=30>&nbsp;</td>") << QStringLiteral("          </tr>")
        << QStringLiteral("      </table>") << QStringLiteral("    </div><p><font size=1><BR><BR>")
        << QStringLiteral("         </font></p>") << QString();

    // Order line and spacer.
    out << QStringLiteral("      <div align=left><table border=0 width='100%'>") << QStringLiteral("          <tr>");
    if (institution) {
        // This copy only decides whether there is a catalogue to name, so a field holding just the
        // blank entity counts as none; the text printed comes from the field itself. The supplier
        // box above prints the same field.
        QString catalogue = core::trimBlanks(f(record, 4));
        catalogue.remove(kNbsp);
        out << QStringLiteral("              <td 'width=100%'><font size=") + fs + QLatin1Char('>') + kNbsp.repeated(10)
                   + QStringLiteral("<u>Objednáváme")
            << (catalogue.isEmpty() ? QStringLiteral(":") : QStringLiteral(" z katalogu: ") + h(record, 4))
            << QStringLiteral("              </u></font>");
    } else {
        out << QStringLiteral("              <td width='100%'><font size=") + fs + QLatin1Char('>') + kNbsp.repeated(11);
    }
    out << QStringLiteral("              </td>") << QStringLiteral("          </tr>") << QStringLiteral("      </table></div>")
        << QStringLiteral("      <div align=left><table border=0 width=100%>") << QStringLiteral("          <tr>")
        << QStringLiteral("          <td>&nbsp;&nbsp;&nbsp;</td>") << QStringLiteral("          </tr>")
        << QStringLiteral("      </table></div>") << QStringLiteral("      </td></tr>");

    // Item area: the items or the order's text, then the note, in the row of
    // the heading that takes the free height of the sheet when printed; on
    // the screen the spacer's lines give it its height. The row of the note
    // takes no more than its text and its four lines, the items' row the
    // rest, so that a longer note takes the free lines above it before it
    // moves what follows; a short note keeps its place.
    out << QStringLiteral("  <tr>") << QStringLiteral("      <td valign=top colspan=5 style='border-top: 0; border-bottom: 0; padding-top: 0; padding-bottom: 0'>")
        << QStringLiteral("<table class=fills-sheet border=0 width=100%>") << QStringLiteral("      <tr>")
        << QStringLiteral("                  <td rowspan=2><font size=1>&nbsp;&nbsp;&nbsp;&nbsp;</font><span class=screen-lines><font size=1>");
    // With the values 30, 5 and footer type 1 these are 26 breaks, and the four in normal size
    // after them make 30.
    out.repeat(QStringLiteral("<BR>"), itemAreaHeight(pv.lineCount, pv.windowOffset, footerChoice));
    out << QStringLiteral("</font><BR><BR><BR><BR></span>")
        << QStringLiteral("          </td>") << QStringLiteral("          <td valign='top' width='100%'>");
    // The items table ends before the cell does, so the cell is closed here; storedText is given
    // the closing tag and puts it after the stored HTML itself. Adding another after it would
    // close the cell twice.
    if (typeNumber == 1) {
        BuildObjItemsTable(out, record, fs1);
        out << QStringLiteral("</td>");
    } else {
        out.storedText(storedBody, QStringLiteral("</td>"));
    }
    // The floated block has no width but four line breaks, so it holds the row open for four lines
    // without narrowing the note beside it. Only the first part of field 16 is printed.
    out << QStringLiteral("      </tr>") << QStringLiteral("      <tr height=1>")
        << QStringLiteral("              <td valign='top' widtn='100%'><div style='float: left; width: 0'><BR><BR><BR><BR></div>"
                          "<div align='right'><table")
        << QStringLiteral("              border='0' cellpadding='2' cellspacing='0' width='100%'>")
        << QStringLiteral("                  <tr>")
        << QStringLiteral("                      <td>") + printedText(core::GetField(f(record, 16), 0)) + QStringLiteral("</td>")
        << QStringLiteral("                  </tr>") << QStringLiteral("              </table></div></td>")
        << QStringLiteral("      </tr>") << QStringLiteral("        </table>") << QStringLiteral("      </td></tr>") << QString();
    out << QStringLiteral("  <tr height=1>") << QStringLiteral("      <td colspan=5 style='border-top: 0; padding-top: 0'>");
    // The blank before "XP" belongs to the test: the letters count only at the start of a word in
    // the version's name. A picture footer goes without the extra lines.
    if (core::GetWindowsVersion().toUpper().contains(QStringLiteral(" XP")) && !pictureFooter)
        out << QStringLiteral("<BR><BR><BR>");

    // Price, payment and date.
    const QString paidFrom = core::trimBlanks(core::GetField(f(record, 17), 1));
    out << QStringLiteral("  <div align=left><table border=0 width=100%>") << QStringLiteral("      <tr>")
        << QStringLiteral("          <td><div align=left><table border=0 cellpadding=0 cellspacing=0 width=100%>")
        << QStringLiteral("                  <tr>") << QStringLiteral("                      <td align=right>&nbsp;</td>");
    // A price of blanks counts as none. The empty cell has the same width as the one with the
    // price, so the columns of the table stay the same.
    if (!core::trimBlanks(f(record, 38)).isEmpty())
        out << QStringLiteral("                      <td width=400><font size=") + fs + QStringLiteral(">Předpokládaná")
            << QStringLiteral("                      cena s DPH: <strong>") + h(record, 38) + QStringLiteral("</strong> Kč</font></td>");
    else
        out << QStringLiteral("                      <td width=400></td>");
    // When the source of payment begins with "grant" in any letter case, the rest of its text is
    // dropped: "Grant A" with the number 12 prints "GRANTu: 12". Another source is printed in
    // full, as "Fond, číslo: 12". The number is field 2 in both cases.
    out << QStringLiteral("                      <td>&nbsp;</td>") << QStringLiteral("                  </tr>")
        << QStringLiteral("                  <tr>") << QStringLiteral("                      <td align=right>&nbsp;</td>")
        << QStringLiteral("                      <td width=500><font size=") + fs + QStringLiteral(">Hrazeno z ")
               + (paidFrom.left(5).toUpper() == QStringLiteral("GRANT") ? QStringLiteral("GRANTu:&nbsp;")
                                                                          : printedText(paidFrom) + QStringLiteral(", číslo:&nbsp;"))
               + QStringLiteral("<strong>") + h(record, 2) + QStringLiteral("</strong></font></td>")
        << QStringLiteral("                      <td><font size=") + fs + QStringLiteral(">V ") + printedText(townLocative())
               + QStringLiteral(", dne: <strong>")
        << QStringLiteral("                      ") + h(record, 1) + QStringLiteral("&nbsp;&nbsp;</strong></font></td>")
        << QStringLiteral("                  </tr>") << QStringLiteral("              </table></div></td>")
        << QStringLiteral("      </tr>") << QStringLiteral("  </table></div>") << QStringLiteral("      </td>")
        << QStringLiteral("  </tr>") << QStringLiteral("</table>");

    // Footer and the person who handles the order: the frame's last row.
    out << QStringLiteral("</TD></TR><TR height=1><TD>") << QStringLiteral("<div align=left>") << QString()
        << QStringLiteral("<table border=1 cellpadding=0 cellspacing=0 width=100%>") << QStringLiteral("  <tr>")
        << QStringLiteral("      <td style='border-top: 0px solid #998751' valign='bottom' colspan=3>")
        << QStringLiteral("         <table border='0' cellpadding='3' cellspacing='0' >")
        << QStringLiteral("            <tr><td><div style='height:150px'>&nbsp;</div></td><td width='100%'>");
    // Each branch writes the stored footer, ends its row and opens a new row whose last cell stays
    // open; the shared lines after the branches close it.
    if (pictureFooter) {
        // Works on a copy, as the caller's footer is constant. Both patterns are matched
        // literally, so a paragraph written even slightly differently keeps its blank line.
        QString cleaned = footer;
        cleaned.remove(QStringLiteral("normal'><o:p>&nbsp;</o:p></span><BR>"));
        core::replaceAll(cleaned, u"<p class=MsoNormal><o:p>&nbsp;</o:p><BR>", u"<p class=MsoNormal><o:p>&nbsp;</o:p>");
        // Cleaned first: what the removals join is read as the page reads it.
        out.storedText(cleaned, QStringLiteral("</td></tr>")) << QStringLiteral("<tr><td colspan=2>") + picture;
    } else {
        out.storedText(footer, QStringLiteral("</td></tr>"))
            << QStringLiteral("<tr><td colspan=2>&nbsp;&nbsp;&nbsp;</td><td width='100%'>");
    }
    // The handling person's row prints whole on one sheet, a footer longer
    // than a sheet before it or not.
    out << QStringLiteral("  </td></tr></table></td></tr>") << QStringLiteral("  <tr class=keep>")
        << QStringLiteral("      <td valign=bottom><table") << QStringLiteral("      border=0>") << QStringLiteral("          <tr>")
        << QStringLiteral("              <td style='width:250px'><font size=") + fs
               + QStringLiteral("><strong>&nbsp;Vyřizuje: </strong>")
        << h(record, 35) << QStringLiteral("</font></td></tr>") << QStringLiteral("      </table></td>")
        << QStringLiteral("      <td valign=bottom><table border=0>") << QStringLiteral("          <tr>")
        << QStringLiteral("              <td style='width:200px'><font size=") + fs + QStringLiteral("><strong>Telefon: </strong>")
        << h(record, 36)
        << QStringLiteral("              <td style='width:150px'><font size=") + fs + QStringLiteral("><strong>Linka: </strong>")
        << h(record, 37) << QStringLiteral("              </font></td>") << QStringLiteral("          </tr>")
        << QStringLiteral("      </table></td>");
    // After the footer's own table this closes the last row of the outer frame, which was opened
    // together with the body at the top of the page.
    out << QStringLiteral("  <tr>") << QStringLiteral("  </tr></table>") << QStringLiteral("</div>")
        << QStringLiteral("</TD></TR></table>") << QStringLiteral("</body></html>");
    out.writeTo(fileName);
}

} // namespace tv::documents
