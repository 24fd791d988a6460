// Values holding the record separators "~" and "#" (and markup) go through
// every builder of an order's record and documents: the order and letter
// saves, the record string, the requisition in both forms, both letters and
// the PDFs. Each document must still print the price, the names, the phone
// and the items where they belong.
#include "tests/documents/DocumentsFixture.h"

#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderDocument.h"
#include "documents/OrderRecord.h"
#include "documents/ui/OrderPdf.h"
#include "orders/entry/LetterSave.h"
#include "orders/entry/OrderSave.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/Windows1250Text.h"

#include <QRegularExpression>

using namespace tv::documents;
using tv::core::recordItem;
using tv::core::subFieldItem;
using tv::db::Recordset;

namespace {

// The hostile-input list.
const char *const kHostile[] = {"~#~#~", "Sigma~Aldrich", "a # b", "x ~ <b>", "~", "#", "a~b#c~", "<o:p>~"};

// The page as written, without the marks that keep a word on one printed
// line ("<span class=n>Sigma-Aldrich</span>").
QString html(const QString &file)
{
    // A file that cannot be opened gives an empty text, so the searches in it fail as ordinary
    // expectations.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The pattern takes spans whose content has no further tag and puts back the content alone.
    // Without this a marked word would split the texts the tests search for.
    static const QRegularExpression kept(QStringLiteral("<span class=n>([^<]*)</span>"));
    return tv::test::fromWindows1250(f.readAll()).replace(kept, QStringLiteral("\\1"));
}

QString pdfText(const QString &file)
{
    // The -layout option keeps words that are printed side by side on one text line, which
    // onOneLine relies on; the last argument sends the text to standard output.
    return tv::pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// `label` and then `value` on one line of the PDF's text, blanks between.
bool onOneLine(const QString &text, const QString &label, const QString &value)
{
    // Both parts are escaped because values hold characters such as "+" and "." that mean
    // something in a pattern. Only blanks may stand between them, so a match cannot run over a
    // line end. After the value a blank or the line's end must follow: "2" is not found in "25".
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral("[ ]*")
                                  + QRegularExpression::escape(value) + QStringLiteral("($|[ \\n])"),
                                  QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

// Saves orders and letters through the real save functions with one awkward value worked into many
// of their fields, then lets the tests read the row back and build documents from it. UI calls
// made on the way go to a recording service.
class HostileValuesTest : public tv::test::DocumentsFixture {
protected:
    // Opens a new recordset at each call, so every builder starts from the row as it is stored and
    // not from a recordset another builder has already used.
    Recordset order(qint64 nom) { return work().openRecordset("SELECT * FROM ArchObj WHERE nom = ?", {nom}); }

    // The value goes into the name, both phones, the e-mail and the extension. Each but the Czech
    // phone gets a beginning of its own, so a text found in the wrong place can be told from the
    // right one.
    tv::orders::OrderAuthor author(const QString &h) const
    {
        tv::orders::OrderAuthor a;
        a.name = "Jana " + h;
        a.phone = h;
        a.phoneEng = "+420 " + h;
        a.email = "jana" + h + "@x.cz";
        a.extension = "11" + h;
        a.footerType = "0";
        return a;
    }

    // A store order saved as the order entry saves it.
    qint64 saveStoreOrder(const QString &cis, const QString &h)
    {
        // The row is made first with nothing but its number, since the save is given the key of an
        // order that already exists.
        const qint64 nom = addOrder({{"Cis_obj", cis}});
        tv::orders::OrderContent c;
        c.kind = tv::orders::kind::Store;
        c.cisObj = cis;
        c.supplier = {"Firma " + h, "Katalog " + h, "Ulice " + h, "110 00", "Praha " + h, "Tel " + h, "Fax " + h};
        c.date = "05.03.2024";
        c.hrazeno = "VVZ " + h;
        c.note = h;
        // The price is plain, without separators or decimals; it must come back as 361,00 in its
        // own field, however many awkward values surround it.
        c.price = "361";
        c.grants = "GA " + h;
        // The first item carries the value in both its name and its unit, so its price lies
        // between two awkward texts. The second has the value as its whole name and a plain unit,
        // which shows whether the first item disturbed the one after it.
        c.items[0] = {"Aceton " + h, "2", "l" + h, "12,50"};
        c.items[1] = {h, "3", "ks", "1"};
        tv::orders::SaveOrder(work_, nom, c, author(h), QTime(0, 0));
        return nom;
    }

    qint64 saveLetter(const QString &cis, const QString &h, int language)
    {
        // As with a store order, the save fills a row that must exist beforehand.
        const qint64 nom = addOrder({{"Cis_obj", cis}});
        tv::orders::LetterContent c;
        c.language = language;
        c.cisObj = cis;
        c.letterhead = {"Ústav " + h, "Ulice " + h, "166 28", "Praha " + h};
        c.kodFiltr = h;
        c.date = "06.03.2024";
        c.lines = {"Pan " + h, "Sigma", "", "", ""};
        // The body is HTML: the value stands in it as the editor writes text.
        c.html = language == 0 ? "<p>Věc " + htmlText(h) + "</p>"
                               : "<table><tr><td>Material</td><td>Quantity</td><td>Cat. number</td></tr>"
                                 "<tr><td>Acetone " + htmlText(h) + "</td><td>2</td><td>A-1</td></tr></table>";
        tv::orders::SaveLetter(work_, nom, c, author(h), QTime(0, 0));
        return nom;
    }

    // Must be declared before scoped_, which is built from it: members are constructed in this
    // order and destroyed in reverse, so the recorder outlives its registration.
    tv::ui::RecordingUiService rec_;
    tv::ui::ScopedUiService scoped_{rec_};
};

} // namespace

TEST_F(HostileValuesTest, StoreOrderRecordRequisitionsAndPdf)
{
    int n = 0;
    for (const char *raw : kHostile) {
        const QString h = QString::fromUtf8(raw);
        const QString what = "value " + h;
        const QString cis = QStringLiteral("H%1/2024").arg(++n);
        // The number differs in each round (H1/2024, H2/2024 and so on), so the orders of earlier
        // values stay in the table without sharing a number.
        const qint64 nom = saveStoreOrder(cis, h);

        const QString record = OrderRecordToString(order(nom));
        // The count must stay the same for every value. "~#~#~" alone would bring three more
        // separators wherever it was written unchanged, and push the later fields out of place.
        EXPECT_EQ(record.count('~'), 41) << what.toStdString();
        // The expected text goes through recordItem too, so these checks fix where a value stands
        // and leave the form of the replacement to that function.
        EXPECT_EQ(orderField(record, 3), recordItem("Firma " + h)) << what.toStdString();
        EXPECT_EQ(orderField(record, 35), recordItem("Jana " + h)) << what.toStdString();
        EXPECT_EQ(orderField(record, 36), recordItem(h)) << what.toStdString();
        // The price comes after the name and the phone, both awkward, so a separator let through
        // in either would move it away from index 38.
        EXPECT_EQ(orderField(record, 38), "361,00") << what.toStdString();
        EXPECT_EQ(tv::core::GetField(orderField(record, 19), 0), subFieldItem("Aceton " + h)) << what.toStdString();
        // The unit is the third part of the item. An unchanged "a # b" in the name would add a
        // part and push the unit from index 2 to 3.
        EXPECT_EQ(tv::core::GetField(orderField(record, 19), 2), subFieldItem("l" + h)) << what.toStdString();
        EXPECT_EQ(orderField(record, 20), "2") << what.toStdString();
        EXPECT_EQ(tv::core::GetField(orderField(record, 16), 0), subFieldItem(h)) << "the note";
        EXPECT_EQ(tv::core::GetField(orderField(record, 17), 1), subFieldItem("VVZ " + h)) << "paid from";

        // The HTML requisition and the purchase request.
        for (const char *form : {"false", "true"}) {
            // The form is chosen by a setting, so it has to be stored before the document is
            // written.
            setting("FORMULAR", "TypFormulara", form);
            const QString page = html(writeOrderDocument(order(nom), work_));
            const std::string where = what.toStdString() + ", TypFormulara " + form;
            EXPECT_TRUE(page.contains("cena s DPH: <strong>361,00</strong> Kč")) << where;
            // The order of the two steps matters: separators are replaced first, as in the record,
            // and markup is escaped afterwards for the page. In "x ~ <b>" the "<b>" must show as
            // text instead of turning the rest bold.
            EXPECT_TRUE(page.contains("Hrazeno z " + htmlText(subFieldItem("VVZ " + h)) + ", číslo:&nbsp;<strong>"
                                      + htmlText(recordItem("GA " + h)) + "</strong>"))
                << where;
            EXPECT_TRUE(page.contains("&nbsp;&nbsp;" + htmlText(recordItem("Firma " + h)) + "<BR>")) << where;
            EXPECT_TRUE(page.contains("<strong>Telefon: </strong>\r\n" + htmlText(recordItem(h)) + "\r\n"))
                << where;
            EXPECT_TRUE(page.contains("<strong>&nbsp;Vyřizuje: </strong>\r\n" + htmlText(recordItem("Jana " + h))))
                << where;
            EXPECT_TRUE(page.contains("<font face=Arial>" + htmlText(subFieldItem("Aceton " + h)) + "\r\n")) << where;
            EXPECT_TRUE(page.contains("<font face=Arial>2&nbsp;" + htmlText(subFieldItem("l" + h)) + "\r\n"))
                << where;
            EXPECT_TRUE(page.contains("<font face=Arial>3&nbsp;ks\r\n")) << where << ": the second item";
            EXPECT_TRUE(page.contains("<td>" + htmlText(subFieldItem(h)) + "</td>")) << where << ": the note";
        }

        // The PDF of the requisition.
        setting("FORMULAR", "TypFormulara", "false");
        // The loop above ended with the setting at "true", hence the reset before this call.
        // showOrderPdf returns the path of the file it made, which pdfText then reads.
        const QString pdf = pdfText(ui::showOrderPdf(work_, nom));
        const std::string where = what.toStdString() + ", PDF";
        EXPECT_TRUE(onOneLine(pdf, "Předpokládaná cena s DPH:", "361,00 Kč")) << where << "\n" << pdf.toStdString();
        // The trimming is needed because the comma is expected straight after the value, even when
        // the value ends with a blank.
        EXPECT_TRUE(onOneLine(pdf, "Hrazeno z", subFieldItem("VVZ " + h).trimmed() + ", číslo: " + recordItem("GA " + h)))
            << where;
        EXPECT_TRUE(onOneLine(pdf, "Telefon:", recordItem(h))) << where;
        EXPECT_TRUE(onOneLine(pdf, "Vyřizuje:", recordItem("Jana " + h))) << where;
        // The item's row number serves as the label here, so the name is tied to the first row and
        // not merely found somewhere in the PDF.
        EXPECT_TRUE(onOneLine(pdf, "1.", subFieldItem("Aceton " + h))) << where;
        // The quantity starts on its name's line; its narrow column wraps
        // a longer one at its blanks.
        EXPECT_TRUE(onOneLine(pdf, subFieldItem("Aceton " + h), "2")) << where;
        QString quantity = "2" + subFieldItem("l" + h), flat = pdf;
        // Blanks and line breaks are taken out of both texts, so a unit wrapped over several lines
        // still matches. Since flat is a copy, pdf keeps its lines for the check that follows.
        EXPECT_TRUE(flat.remove(' ').remove('\n').contains(quantity.remove(' '))) << where;
        EXPECT_TRUE(pdf.contains(recordItem("Firma " + h))) << where;
    }
}

TEST_F(HostileValuesTest, LettersAndTheirPdf)
{
    int n = 0;
    for (const char *raw : kHostile) {
        const QString h = QString::fromUtf8(raw);
        const std::string what = "value " + h.toStdString();

        // The number is raised here and used again for the English letter; the prefixes L and E
        // keep the two apart.
        const qint64 cz = saveLetter(QStringLiteral("L%1/2024").arg(++n), h, 0);
        const QString czRecord = OrderRecordToString(order(cz));
        EXPECT_EQ(czRecord.count('~'), 41) << what;
        const QString czPage = html(writeLetterDocument(order(cz), work_));
        // The label and the value stand on separate lines of the page source, so the line break is
        // part of the expected text and ties the value to its label.
        EXPECT_TRUE(czPage.contains("Vyřizuje \r\n" + htmlText(recordItem("Jana " + h)) + "\r\n")) << what;
        EXPECT_TRUE(czPage.contains("Telefon \r\n" + htmlText(recordItem(h)) + "\r\n")) << what;
        EXPECT_TRUE(czPage.contains("Linka \r\n" + htmlText(recordItem("11" + h)) + "\r\n")) << what;
        // The date holds no separator itself; it shows whether an awkward value elsewhere has
        // moved it.
        EXPECT_TRUE(czPage.contains("Datum : \r\n06.03.2024</font>")) << what;
        const QString czPdf = pdfText(ui::showOrderPdf(work_, cz));
        EXPECT_TRUE(onOneLine(czPdf, "Telefon:", recordItem(h))) << what << "\n" << czPdf.toStdString();
        EXPECT_TRUE(onOneLine(czPdf, "Linka:", recordItem("11" + h))) << what;
        EXPECT_TRUE(onOneLine(czPdf, "Datum:", "06.03.2024")) << what;
        // The body's character references print as the characters typed.
        EXPECT_TRUE(czPdf.contains(recordItem("Věc " + h).trimmed())) << what << ": the body is one line";

        // The English letter keeps its phone and e-mail apart: 42 items.
        const qint64 en = saveLetter(QStringLiteral("E%1/2024").arg(n), h, 1);
        const QString enRecord = OrderRecordToString(order(en));
        // One separator more than in the Czech record, since the e-mail has an item of its own
        // here.
        EXPECT_EQ(enRecord.count('~'), 42) << what;
        // The "+420" beginning shows that the English letter took phoneEng and not the Czech
        // phone.
        EXPECT_EQ(orderField(enRecord, 36), recordItem("+420 " + h)) << what;
        EXPECT_EQ(orderField(enRecord, 37), recordItem("jana" + h + "@x.cz")) << what;
        const QString enPage = html(writeLetterDocument(order(en), work_));
        EXPECT_TRUE(enPage.contains("phone number: \r\n" + htmlText(recordItem("+420 " + h)) + "\r\n")) << what;
        EXPECT_TRUE(enPage.contains("e-mail address: \r\n" + htmlText(recordItem("jana" + h + "@x.cz")) + "\r\n"))
            << what;
        EXPECT_TRUE(enPage.contains("Date: \r\n06.03.2024</font>")) << what;
        const QString enPdf = pdfText(ui::showOrderPdf(work_, en));
        EXPECT_TRUE(onOneLine(enPdf, "phone number", recordItem("+420 " + h))) << what << "\n" << enPdf.toStdString();
        EXPECT_TRUE(onOneLine(enPdf, "e-mail address", recordItem("jana" + h + "@x.cz"))) << what;
        // Together with the next check this ties the name to its quantity and the quantity to the
        // catalogue number, so the three cells must share one printed row.
        EXPECT_TRUE(onOneLine(enPdf, subFieldItem("Acetone " + h).trimmed(), "2"))
            << what << ": the item row\n" << enPdf.toStdString();
        EXPECT_TRUE(onOneLine(enPdf, "2", "A-1")) << what;
    }
}
