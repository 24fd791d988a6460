/*
 * Builds the Czech and the English order letter as one HTML page and writes it to a file. The two
 * generators only choose the language and fetch the print settings; writeLetterPage does the whole
 * layout for both. The page is an outer table with letterhead, addressee, body and date rows, the
 * last also holding the person who handles the order. Tags opened by one output statement are
 * often closed by a much later one, so the order of the statements is the structure of the page.
 * Values come from the record string by field index, except the Czech letterhead, which comes from
 * the globals.
 */
#include "documents/OrderLetters.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/PrintParams.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderRecord.h"

namespace tv::documents {
namespace {

const QString kNbsp = QStringLiteral("&nbsp;");
const QChar kQ = QLatin1Char('"');
// The character itself, put straight into the markup, whereas kNbsp is the entity written out as
// text.
const QChar kNoBreak = QChar(0x00A0);

QString fontSize()
{
    // Kept as text because it is pasted into font size attributes; writeLetterPage replaces "0"
    // and an empty value with "1".
    return core::PrintParam1(QString());
}

int bodyHeight()
{
    const QString lines = core::PrintParam2(QString());
    // An empty setting means no blank lines beside the body. Otherwise the number read below is
    // how many of them writeLetterPage puts there.
    if (lines.isEmpty())
        return 0;
    return leadingNumber(core::trimBlanks(core::CutAtCtrlChar(lines)));
}

QString letterheadValue(const QString &field)
{
    // A blank field still gives one hard space, so its place in the letterhead is not left empty.
    if (core::trimBlanks(field).isEmpty())
        return kNbsp;
    // Escaping comes before the blanks are replaced, because it would otherwise turn the "&" of
    // each "&nbsp;" into text. "Brno 2" becomes "Brno&nbsp;2", which a browser can't break across
    // lines.
    QString v = htmlText(field);
    core::replaceAll(v, u" ", kNbsp);
    return printedHtml(v);
}

} // namespace

// Both languages rely on fixed positions in `record`: 1 is the date, 19 to 27 in steps of two are
// the addressee, and 35 to 37 are the person who handles the order. Fields 3 to 7 are used only by
// the English letterhead. A change in the record's order must be followed here.
void writeLetterPage(bool en, const QString &fileName, const QString &record, const QString &storedBody,
                     const QString &fontSizeParam, int height)
{
    const auto &g = core::globals();
    // This size applies to the addressee, the date, and the Czech name and telephone. The
    // letterhead stays at size 5 and the English contact cells at size 4, whatever the setting.
    const QString fs = fontSizeParam == QStringLiteral("0") || fontSizeParam.isEmpty() ? QStringLiteral("1") : fontSizeParam;
    auto field = [&](int i) { return orderField(record, i); };

    HtmlLines out;
    out << QStringLiteral("<html>") << QString() << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=") + kQ + QStringLiteral("Content-Language") + kQ + QStringLiteral(" content=")
               + kQ + QStringLiteral("cs") + kQ + QLatin1Char('>')
        << QStringLiteral("<meta http-equiv=") + kQ + QStringLiteral("Content-Type") + kQ
        << QStringLiteral("content=") + kQ + QStringLiteral("text/html; charset=windows-1250") + kQ + QLatin1Char('>')
        << pagePolicyMeta() << pageFitStyle() + orderFormPrintStyle()
        << QStringLiteral("<meta name=") + kQ + QStringLiteral("GENERATOR") + kQ + QStringLiteral(" content=") + kQ
               + QStringLiteral("Microsoft FrontPage Express 2.0") + kQ + QLatin1Char('>')
        << QStringLiteral("<title>Objednavka.htm</title>") << QStringLiteral("</head>") << QString()
        << QStringLiteral("<body bgcolor=#FFFFFF>");

    // Letterhead. Its table fills the sheet when printed: the body's row
    // takes the free height, the others keep to their text.
    const QString headCell = QStringLiteral("      <td align=center><font size=5><strong>");
    const QString row = QStringLiteral("  <tr height=1>");
    // The addressee, the body and the date stand in rows of their own, with
    // no padding between them: on the screen they follow as in one cell.
    const QString bodyRow = QStringLiteral("  <tr><td valign=top style='padding-top: 0; padding-bottom: 0'>");
    // The two heading lines have the same shape in both languages, the second being two values, a
    // comma and a third. English takes them from fields 6, 7 and 5, Czech from the globals.
    out << QStringLiteral("<table class=fills-sheet border=0 cellpadding=3 cellspacing=0 width=100%>") << row << headCell
        << (en ? letterheadValue(field(3)) : printedText(g.InstFirma)) << QStringLiteral("</strong></font></td>")
        << QStringLiteral("  </tr>") << row << headCell
        << (en ? letterheadValue(field(6)) + QLatin1Char(' ') + letterheadValue(field(7)) + QStringLiteral(", ")
                     + letterheadValue(field(5))
               : printedText(g.InstPSC + QLatin1Char(' ') + g.InstMesto + QStringLiteral(", ") + g.InstAdresa))
        << QStringLiteral("</strong> </font></td>") << QStringLiteral("  </tr>") << row;
    // English adds a third heading line from field 4 and then a blank row, Czech only a blank
    // cell. Both branches leave the last row open; the statement after them closes it and opens
    // the addressee's row.
    if (en) {
        out << headCell + letterheadValue(field(4)) + QStringLiteral("</strong></font></td>") << QStringLiteral("      </td>")
            << QStringLiteral("  </tr>") << row << QStringLiteral("      <td align=center>&nbsp;</td>");
    } else {
        out << QStringLiteral("      <td valign=bottom>") + kNoBreak + QStringLiteral(" <p>&nbsp;</p>")
            << QStringLiteral("      </td>");
    }
    out << QStringLiteral("  </tr>") << row;

    // Addressee box.
    out << QStringLiteral("      <td valign=bottom style='padding-bottom: 0'><div align=left><table")
        << QStringLiteral("      border=0 cellpadding=0 cellspacing=0>") << QStringLiteral("          <tr>");
    // The left cell is 350 wide in both languages, so the addressee box starts at the same place
    // whether or not "To:" stands beside it.
    if (en) {
        out << QStringLiteral("              <td valign=top width=350><table border=0>") << QStringLiteral("                  <tr>")
            << QStringLiteral("                      <td>") + QString(3, kNoBreak) + QStringLiteral("</td>")
            << QStringLiteral("                      <td><font size=4><strong>To:</strong></font></td>")
            << QStringLiteral("                  </tr>") << QStringLiteral("              </table>")
            << QStringLiteral("              </td>");
    } else {
        out << QStringLiteral("              <td width=350>&nbsp;</td>");
    }
    out << QStringLiteral("              <td width=375><div align=right><table")
        << QStringLiteral("              border=1 cellpadding=6 cellspacing=0>") << QStringLiteral("                  <tr>")
        << QStringLiteral("                      <td valign=top width=370><font size=") + fs + QLatin1Char('>');
    // Reads fields 19, 21, 23, 25 and 27, with a break after the first four. An empty field still
    // prints a hard space, so the box is five lines high for a short address too.
    for (int k = 0; k < 5; ++k)
        out << addresseeLine(field(19 + 2 * k)) + (k < 4 ? QStringLiteral("<BR>") : QString());
    out << QStringLiteral("                      </font></td>") << QStringLiteral("                  </tr>")
        << QStringLiteral("              </table></div></td>") << QStringLiteral("          </tr>")
        << QStringLiteral("      </table>");
    out << QStringLiteral("      </div><div align=left><table border=0 width=100>") << QString() << QStringLiteral("<BR>")
        << QStringLiteral("<BR>");

    // Body, in the row that takes the free height of the printed sheet; on
    // the screen the body height's lines give it its height.
    if (en) {
        out << QStringLiteral("      </table></div></td></tr>") << bodyRow
            << QStringLiteral("<body bgcolor=#FFFFFF>") << QStringLiteral("<div align=left>")
            << QStringLiteral("<table border=0 width=100%>") << QStringLiteral("  <tr>")
            << QStringLiteral("      <td><font size=1>") + QString(4, kNoBreak) + QStringLiteral(" </font><font size=4><br>")
            << QStringLiteral("<span class=screen-lines>");
        // These breaks stand in a cell beside the body, not above it: they set a least height for
        // the row on the screen without pushing the text down.
        out.repeat(QStringLiteral("      <BR>"), height);
        out << QStringLiteral("</span>") << QStringLiteral("      </font></td>") << QStringLiteral("      <td valign=top colspan=230>");
        // The body is stored HTML, so it does not go through printedText as the plain record
        // fields do; its tags have to reach the page as tags.
        out.storedText(storedBody);
        out << QStringLiteral("              </font></td>") << QStringLiteral("             </td>")
            << QStringLiteral("          </tr>") << QStringLiteral("      </table></div>");
    } else {
        out << QStringLiteral("          <tr>") << QStringLiteral("              <td>&nbsp;</td>")
            << QStringLiteral("          </tr>") << QStringLiteral("      </table></div></td></tr>") << bodyRow
            << QStringLiteral("      <div align=center><center><table border=0")
            << QStringLiteral("      cellpadding=5 cellspacing=0 width=650>") << QStringLiteral("          <tr>")
            << QStringLiteral("              <td>");
        // The first line's blank keeps the column's width on the sheet.
        for (int i = 0; i < height; ++i)
            out << QStringLiteral("              <font size=4>&nbsp;") + (i == 0 ? QStringLiteral("<span class=screen-lines>") : QString())
                       + QStringLiteral("<BR>");
        // The span is opened by the loop's first pass, so with a height of 0 there is none to
        // close. With a height of 3, the first line's hard space stands before the span, while its
        // break and the other two lines stand inside it.
        if (height > 0)
            out << QStringLiteral("</span>");
        out << QStringLiteral("      </td>")
            << QStringLiteral("      <td align=left valign=") + kQ + QStringLiteral("Top") + kQ + QStringLiteral(" width='100%'>")
            << QStringLiteral("<font size=4><u>Věc</u></font>");
        // The body follows the "Věc" heading in the same cell, to the right of the blank lines
        // that hold the height.
        out.storedText(storedBody);
        out << QStringLiteral("             </td>")
            << QStringLiteral("          </tr>") << QStringLiteral("      </table></center></div>");
    }

    // Date, at the foot of the printed sheet.
    out << QStringLiteral("  </td></tr>") << row + QStringLiteral("<td valign=bottom style='padding-top: 0'>")
        << (en ? QStringLiteral("      <div align=left><table border=0 width=100%>") : QStringLiteral("      <div align=left><table border=0>"))
        << QStringLiteral("          <tr>") << QStringLiteral("              <td  valign=bottom>");
    // Printed, two of the Czech letter's free lines above the date stay out:
    // the date stands at the sheet's foot anyway, and a body of a full sheet
    // (30 lines) keeps it there.
    const QString freeLine = QStringLiteral("              <font size=4>&nbsp;<BR>");
    // English gets nine blank lines above the date. Czech gets eight on the screen, two in the
    // span and six after it, of which the six remain in print.
    if (en) {
        out.repeat(freeLine, 9);
    } else {
        out << QStringLiteral("<span class=screen-lines>") + freeLine << freeLine + QStringLiteral("</span>");
        out.repeat(freeLine, 6);
    }
    // The date line takes the configured size, unlike the blank lines above it, which are fixed at
    // size 4. The rule below it parts the date from the contact details.
    out << QStringLiteral("              <font size=") + fs + (en ? QStringLiteral(">&nbsp;Date: ") : QStringLiteral(">&nbsp;Datum : "))
        << printedText(field(1)) + QStringLiteral("</font>") << QStringLiteral("              <hr>")
        << QStringLiteral("              </td>") << QStringLiteral("          </tr>");

    // The person who handles the order.
    out << QStringLiteral("          <tr>") << QStringLiteral("              <td><div align=left><table border=0>")
        << QStringLiteral("                  <tr>");
    // Closes one font and one cell, so each contact cell that ends with it must have opened
    // exactly one of each.
    const QString closeCell = QStringLiteral("                              </font></td>");
    // Field 37 is labelled as an e-mail address here and as "Linka" in the Czech branch, so the
    // record must be filled to suit the letter's type. The name cell spans two rows, which puts
    // the telephone and the e-mail address one under the other on its right.
    if (en) {
        out << QStringLiteral("                      <td><div align=left><table border=0")
            << QStringLiteral("                      cellpadding=3 cellspacing=0")
            << QStringLiteral("                      width=100%>") << QStringLiteral("                          <tr>")
            << QStringLiteral("                              <td valign=top rowspan=2")
            << QStringLiteral("                              colspan=3 width=400><font")
            << QStringLiteral("                              size=4><em><strong><u>Corresponding")
            << QStringLiteral("                              person</u>:</strong></em>") << printedText(field(35)) << closeCell
            << QStringLiteral("                              <td valign=top><font size=4>phone number: ")
            << printedText(field(36)) << closeCell << QStringLiteral("                          </tr>")
            << QStringLiteral("                          <tr>")
            << QStringLiteral("                              <td valign=top><font size=4>e-mail address: ")
            << printedText(field(37)) << closeCell << QStringLiteral("                          </tr>");
    } else {
        // The Czech contact details share a single row of 400, 200 and 200 wide cells. The name
        // and telephone follow the configured size, while "Linka" is fixed at size 4.
        out << QStringLiteral("                      <td><div align=left><table")
            << QStringLiteral("                      border=0 cellpadding=3") << QStringLiteral("                      cellspacing=0>")
            << QStringLiteral("                          <tr>")
            << QStringLiteral("                              <td valign=top align=left colspan=3")
            << QStringLiteral("                              width=400><font size=") + fs + QStringLiteral(">Vyřizuje ")
            << printedText(field(35)) << closeCell << QStringLiteral("                              <td align=right valign=top")
            << QStringLiteral("                              width=200><font size=") + fs + QStringLiteral(">Telefon ")
            << printedText(field(36)) << closeCell << QStringLiteral("                              <td align=right valign=top")
            << QStringLiteral("                              width=200><font size=4>Linka ") << printedText(field(37))
            << closeCell << QStringLiteral("                          </tr>");
    }
    // Closes from the inside out: the contact table, the table around it, the table that began
    // with the date, and last the outer table that spans the page.
    out << QStringLiteral("                      </table></div></td>") << QStringLiteral("                  </tr>")
        << QStringLiteral("              </table></div></td>") << QStringLiteral("          </tr>")
        << QStringLiteral("      </table></div></td>") << QStringLiteral("  </tr>") << QStringLiteral("</table>")
        << QStringLiteral("</body>") << QStringLiteral("</html>");
    // The file name is first used here, so a failure while the page is being put together leaves
    // an earlier letter as it was.
    out.writeTo(fileName);
}

QString addresseeLine(const QString &field)
{
    // The marks are removed before the test for blanks, so a field holding nothing but "#" counts
    // as empty and still takes up its line in the box.
    QString bare = field;
    bare.remove(QLatin1Char('#'));
    if (core::trimBlanks(bare).isEmpty())
        return kNbsp;
    // "#" goes before the escape, which writes "&#39;" for "'".
    QString line = htmlText(bare);
    // Done after the escape for the same reason as in letterheadValue. "Nová #5" comes through as
    // "Nová&nbsp;5", kept on one line.
    core::replaceAll(line, u" ", kNbsp);
    return printedHtml(line);
}

// The body is passed on as it is; any cutting of the stored HTML has been done by the caller, as
// letterEditorBody does for the letter editor.
void GeneratorFormularCZ(const QString &fileName, const QString &record, const QString &body)
{
    writeLetterPage(false, fileName, record, body, fontSize(), bodyHeight());
}

// Differs from the Czech generator only in the language flag, so both letters follow the same font
// size and body height settings.
void GeneratorFormularAN(const QString &fileName, const QString &record, const QString &body)
{
    writeLetterPage(true, fileName, record, body, fontSize(), bodyHeight());
}

} // namespace tv::documents
