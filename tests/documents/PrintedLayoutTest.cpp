// The layout property of the order PDFs against the private server: for every
// kind of order document, with short, realistic and limit-length values (each
// column filled to what the schema lets it hold, with and without blanks,
// alone and all at once), every text the writer placed keeps to its box and
// the sheet and meets no other, and the written file read by pdftotext
// agrees; short values keep their places.
#include "tests/documents/BrowserPrint.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/documents/LayoutCheck.h"

#include "documents/FooterBlock.h"
#include "documents/HtmlDocument.h"
#include "documents/ObjAnHtm.h"
#include "documents/OrderDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "tests/pdf/PdfTestSupport.h"

#include <QHash>
#include <QRegularExpression>
#include <QWebEngineView>

using namespace tv::documents;

namespace {

// A document kind: the order's Typ and the form setting.
struct Kind {
    const char *what;
    const char *typ;
    const char *typFormulara;
    bool body; // the order has a text of its own
};

const Kind kKinds[] = {
    {"purchase request (store order)", "1", "1", false},
    {"requisition of a store order (POZ)", "1", "false", false},
    {"requisition with the item table (Typ 5)", "5", "1", false},
    {"requisition with its own text (Typ 2)", "2", "1", true},
    {"Czech letter", "3", "1", true},
    {"English letter", "4", "1", true},
};

// Realistic values of an order, by column.
QHash<QString, QString> realistic()
{
    return {
        {"Cis_obj", "0123/15122026"},
        {"GRANT", "GA23-04567S"},
        {"Firma", "Sigma-Aldrich, spol. s r.o."},
        {"Pobocka", "Katalog 2026/27"},
        {"Adres", "Na Hřebenech II 1718/10"},
        {"PSC", "140 00"},
        {"Mesto", "Praha 4 - Nusle"},
        {"Tel", "+420 246 003 200"},
        {"Fax", "+420 246 003 291"},
        {"Text1", "Dodat do 14 dnů na recepci budovy B, 2. patro. Faktura na adresu ústavu, uveďte číslo objednávky."},
        {"Prikazce", "Nováková#grantu"},
        {"LineRec1", "Aceton p.a., ACS reagent, ≥99,5 % (179124-1L)#412,00#l"},
        {"Poc1", "2"},
        {"LineRec2", "Kyselina chlorovodíková 35 %, (K-35)#250,00#l"},
        {"Poc2", "5 l"},
        {"LineRec3", "Špičky 200 µl, žluté, nesterilní#180,00#bal"},
        {"Poc3", "10"},
        {"LineRec9", "Ing. Jana Malá, Ph.D."},
        {"Poc9", "+420 220 183 111"},
        {"LineRec10", "111"},
        {"Poc10", "3 750,00"},
    };
}

QString realisticBody(const Kind &kind)
{
    if (QByteArray(kind.typ) == "4")
        return "<p>Dear Sir,</p><table><tr><td>Material</td><td>Quantity</td><td>Cat.number</td></tr>"
               "<tr><td>Acetone for HPLC, ≥99.9 %</td><td>2 l</td><td>34850-2.5L</td></tr>"
               "<tr><td>Ethanol absolute</td><td>5 l</td><td>E7023</td></tr></table><p>Best regards</p>";
    return "<p>Objednáváme u Vás pipety 10 ks a špičky 2 bal.<o:p></o:p></p><p>S pozdravem<o:p></o:p></p>";
}


// The body of the letters at `n` characters: an English letter's items
// table with long materials, else paragraphs.
QString limitBody(const Kind &kind, qsizetype n, bool blanks)
{
    if (QByteArray(kind.typ) == "4") {
        QString html = "<table><tr><td>Material</td><td>Quantity</td><td>Cat.number</td></tr>";
        while (html.size() < n)
            html += "<tr><td>" + tv::test::czechFiller(300, blanks) + "</td><td>" + tv::test::czechFiller(40, blanks) + "</td><td>"
                    + tv::test::czechFiller(40, blanks) + "</td></tr>";
        return html + "</table>";
    }
    QString html;
    while (html.size() < n)
        html += "<p>" + tv::test::czechFiller(500, blanks) + "</p>";
    return html;
}

// A normal day's order: catalogue numbers of 6-14 characters, items of
// real names.
const char *const kCatalogue[] = {"179124", "A-1000-500G", "HPLC-34850-25L", "E7023-1L", "P4417-100TAB", "S9888"};
const char *const kNames[] = {"Aceton p.a., ACS reagent", "Ethanol absolutní", "Acetonitril pro HPLC",
                              "Kyselina chlorovodíková 35 %", "Fosfátový pufr, tablety", "Chlorid sodný"};

// `count` lines of a stored body, the sentences over and over, each line
// ended as a word processor ends it.
QString repeatedLines(const QStringList &sentences, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << sentences.at(i % sentences.size());
    return lines.join("<br>\r\n");
}

QString itemName(int i)
{
    return QString::fromUtf8(kNames[i % 6]);
}

QString itemCatalogue(int i)
{
    return QString::fromLatin1(kCatalogue[i % 6]);
}

QString itemQuantity(int i)
{
    return QString::number(i % 9 + 1) + " ks";
}

// The order's own text: its items, one paragraph each, CR LF between them,
// in <html><body>.
QString dayBody(const Kind &kind, int items)
{
    if (QByteArray(kind.typ) == "4") {
        QString html = "<html>\r\n<body>\r\n<p>Dear Sir,</p>\r\n<table>\r\n<tr><td>Material</td><td>Quantity</td>"
                       "<td>Cat.number</td></tr>\r\n";
        for (int i = 0; i < items; ++i)
            html += "<tr><td>" + itemName(i) + "</td><td>" + itemQuantity(i) + "</td><td>" + itemCatalogue(i)
                    + "</td></tr>\r\n";
        return html + "</table>\r\n<p>Best regards</p>\r\n<p>Ing. Jana Malá</p>\r\n</body>\r\n</html>\r\n";
    }
    QString html = "<html>\r\n<body>\r\n<p>Objednáváme u Vás:</p>\r\n";
    for (int i = 0; i < items; ++i)
        html += "<p>" + QString::number(i + 1) + ". " + itemName(i) + " (" + itemCatalogue(i) + "), " + itemQuantity(i)
                + "</p>\r\n";
    return html + "<p>S pozdravem</p>\r\n<p>Ing. Jana Malá</p>\r\n</body>\r\n</html>\r\n";
}


class PrintedLayoutTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setting("ORGANIZACE", "TELEFON", "+420 220 183 111");
        setting("ORGANIZACE", "FAX", "+420 220 183 578");
        setting("ORGANIZACE", "EMAIL", "objednavky@ustav.cas.cz");
        setting("ORGANIZACE", "WWW", "www.ustav.cas.cz");
        // What each column holds, in characters (a TEXT column: its bytes).
        tv::db::Recordset rs = work().openRecordset(
            "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH FROM "
            "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ArchObj'");
        for (; !rs.eof(); rs.moveNext())
            limits_.insert(rs.text("COLUMN_NAME"), {rs.text("DATA_TYPE"), rs.text("CHARACTER_OCTET_LENGTH").toLongLong(),
                                                   rs.text("CHARACTER_MAXIMUM_LENGTH").toLongLong()});
    }

    struct Limit {
        QString type;
        qint64 bytes = 0, chars = 0;
    };

    // `column` filled to its limit; a composite column keeps its other parts.
    QString atLimit(const QString &column, bool blanks) const
    {
        const Limit l = limits_.value(column);
        EXPECT_GT(l.chars, 0) << column.toStdString();
        QString prefix, suffix;
        if (column == "Prikazce")
            prefix = "Nováková#";
        else if (column.startsWith("LineRec") && column != "LineRec9" && column != "LineRec10")
            suffix = "#12,50#ks";
        qint64 n = std::min<qint64>(l.chars, 100'000) - prefix.size() - suffix.size();
        QString value = tv::test::czechFiller(n, blanks);
        if (l.type.endsWith("text")) // bytes, not characters
            while ((prefix + value + suffix).toUtf8().size() > l.bytes)
                value.chop(value.size() / 50 + 1);
        return prefix + value + suffix;
    }

    // Writes the kind's document of an order of `values` through the
    // archive's command; the texts it placed, the file checked.
    QList<PlacedText> render(const Kind &kind, const QHash<QString, QString> &values, const QString &body,
                             const QString &footer, const QString &name)
    {
        setting("FORMULAR", "TypFormulara", kind.typFormulara);
        QList<std::pair<QString, QVariant>> row{{"Typ", kind.typ}, {"Dat_obj", "2026-12-15 10:15:00"},
                                               {"Text", kind.body ? "x" : ""}, {"file_html_text", body}};
        QHash<QString, QString> v = values;
        v["Cis_obj"] = QString::number(++orders_) + "/" + v.value("Cis_obj");
        v["Cis_obj"] = v["Cis_obj"].left(50);
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            row.append({it.key(), it.value()});
        const qint64 nom = addOrder(row);
        if (!footer.isEmpty())
            work().execute("INSERT INTO objedn_footer (cis_obj, id_typ, text) VALUES (?, 2, ?)", {v["Cis_obj"], footer});
        const auto request = prepareOrderPdf(work_, nom);
        EXPECT_TRUE(request.has_value());
        if (!request)
            return {};
        PlacedTextRecorder recorder;
        PdfOutcome out;
        switch (request->builder) {
        case OrderPdfRequest::Builder::LetterCz:
            out = writeOrderLetterPdfCz(request->file, request->record, request->body, {});
            break;
        case OrderPdfRequest::Builder::LetterEn:
            out = writeOrderLetterPdfEn(request->file, request->record, request->body, {});
            break;
        case OrderPdfRequest::Builder::Requisition:
            out = writeRequisitionPdf(request->file, request->record, request->footer, request->body, {});
            break;
        }
        EXPECT_TRUE(out.ok()) << out.error.toStdString();
        if (!out.ok())
            return {};
        lastFile_ = out.file;
        EXPECT_FALSE(recorder.texts.isEmpty());
        for (const QString &fault : tv::test::layoutFaults(recorder.texts) + tv::test::sheetFaults(out.file))
            ADD_FAILURE() << kind.what << ", " << name.toStdString() << ": " << fault.toStdString();
        // No ink across the frame's rules: the rule above the handling person
        // and, but on the English letter, the frame's bottom edge below it
        // and the requisitions' rule above the footer text.
        std::vector<float> rules{3.2f};
        if (QByteArray(kind.typ) != "4")
            rules.push_back(2);
        if (QByteArray(kind.typ) != "3" && QByteArray(kind.typ) != "4")
            rules.push_back(8);
        for (const PlacedText &t : recorder.texts) {
            const Box ink = inkBox(t.x, t.y, t.text, t.font, t.size);
            for (const float rule : rules)
                if (ink.right > ink.left && ink.right > 2 && ink.left < 20.2f && ink.bottom < rule && ink.top > rule)
                    ADD_FAILURE() << kind.what << ", " << name.toStdString() << ": \"" << t.text.left(40).toStdString()
                                  << "\" at y " << t.y << " crosses the rule at y " << rule;
        }
        // Kept for a look when asked (TARVIDO_LAYOUT_PDFS names a folder).
        const QString keep = qEnvironmentVariable("TARVIDO_LAYOUT_PDFS");
        if (!keep.isEmpty()) {
            const QString copy = QDir(keep).filePath(QString(kind.typ) + "-" + kind.typFormulara + "-" + name + ".pdf");
            QFile::remove(copy);
            QFile::copy(out.file, copy);
        }
        return recorder.texts;
    }

    // One row of the table: a document kind and its order's values, body
    // and footer, under the institute's phones and e-mail. A normal day's
    // row names the phrases that print whole and the sheets the content
    // takes; a row at the limits has none and is checked for its boxes.
    struct PrintCase {
        const Kind *kind = nullptr;
        QString name;
        QHash<QString, QString> values;
        QString body, footer;
        QString phones = "+420 220 183 111", email = "objednavky@ustav.cas.cz";
        QStringList phrases;
        int sheets = 0;
    };
    static std::vector<PrintCase> dayCases();
    std::vector<PrintCase> limitCases() const;

    QHash<QString, Limit> limits_;
    int orders_ = 0;
    QString lastFile_; // the file render wrote last
};

// The columns a document prints.
const QStringList kPrinted{"Cis_obj", "GRANT", "Firma", "Pobocka", "Adres", "PSC", "Mesto", "Tel", "Fax", "Text1",
                           "Prikazce", "LineRec1", "Poc1", "LineRec2", "Poc2", "LineRec3", "Poc3", "LineRec4",
                           "Poc4", "LineRec5", "Poc5", "LineRec6", "Poc6", "LineRec7", "Poc7", "LineRec8", "Poc8",
                           "LineRec9", "Poc9", "LineRec10", "Poc10"};

// The body and footer of the order at the limit: 64 KB of text (the long
// bodies of 16 MB have their own memory and time tests), the footer at the
// limit of its TEXT column.
constexpr qsizetype kLongBody = 64 * 1024;

// A normal day (an institute e-mail of 20-30 characters, two phone numbers,
// catalogue numbers of 6-14 characters, 3-40 items, a note of several
// lines, a body stored with CR LF between its paragraphs, a 5-line address).
std::vector<PrintedLayoutTest::PrintCase> PrintedLayoutTest::dayCases()
{
    const struct {
        const Kind &kind;
        const char *what;
        int items;
        const char *email;
        int sheets;
    } days[] = {
        {kKinds[0], "3 items", 3, "objednavky@ustav.cas.cz", 1},
        {kKinds[0], "8 items", 8, "objednavky.chemie@ustav.cas.cz", 1},
        {kKinds[1], "8 items", 8, "nakup@biologie.cas.cz", 1},
        {kKinds[2], "7 items", 7, "objednavky.chemie@ustav.cas.cz", 1},
        {kKinds[3], "3 items", 3, "nakup@biologie.cas.cz", 1},
        {kKinds[3], "20 items", 20, "objednavky@ustav.cas.cz", 1},
        {kKinds[3], "30 items", 30, "objednavky.chemie@ustav.cas.cz", 2},
        {kKinds[3], "40 items", 40, "objednavky.chemie@ustav.cas.cz", 2},
        {kKinds[4], "3 items", 3, "objednavky.chemie@ustav.cas.cz", 1},
        {kKinds[4], "40 items", 40, "nakup@biologie.cas.cz", 1},
        {kKinds[5], "3 items", 3, "objednavky@ustav.cas.cz", 1},
        {kKinds[5], "40 items", 40, "objednavky.chemie@ustav.cas.cz", 1},
    };
    std::vector<PrintCase> cases;
    for (const auto &d : days) {
        const Kind &kind = d.kind;
        PrintCase c{&kind, QString("day-") + d.what};
        c.phones = "+420 541 123 456, 777 123 456";
        c.email = d.email;
        c.sheets = d.sheets;
        const bool letter = QByteArray(kind.typ) == "3" || QByteArray(kind.typ) == "4";
        c.values = realistic();
        c.values["Text1"] = "Dodat do 14 dnů na recepci budovy B, 2. patro, v pracovní dny od 8 do 14 hodin. Faktura na "
                            "adresu ústavu, uveďte číslo objednávky 0123/15122026 a číslo grantu GA23-04567S. Zboží s "
                            "nebezpečnými vlastnostmi dodejte s bezpečnostními listy v českém jazyce; kontaktní osoba "
                            "Ing. Jana Malá, telefon 777 123 456.";
        if (letter) {
            // The letters' address: LineRec1..5.
            const QStringList address{"Sigma-Aldrich, spol. s r.o.", "Oddělení prodeje", "Na Hřebenech II 1718/10",
                                      "140 00 Praha 4", "Česká republika"};
            for (int i = 0; i < 5; ++i)
                c.values["LineRec" + QString::number(i + 1)] = address.at(i);
            c.phrases << address;
            c.values["LineRec10"] = d.email;
        } else {
            for (int i = 0; i < 8; ++i) {
                const QString n = QString::number(i + 1);
                if (i < d.items) {
                    c.values["LineRec" + n] = itemName(i) + " (" + itemCatalogue(i) + ")#100,00#ks";
                    c.values["Poc" + n] = QString::number(i + 1);
                    if (!(QByteArray(kind.typ) == "5" && i == 0) && !kind.body)
                        c.phrases << itemName(i) << itemCatalogue(i);
                } else {
                    c.values.remove("LineRec" + n);
                    c.values.remove("Poc" + n);
                }
            }
            c.phrases << "Sigma-Aldrich, spol. s r.o." << "Na Hřebenech II 1718/10" << "140 00 Praha 4 - Nusle"
                      << "+420 246 003 200" << "GA23-04567S" << "3 750,00 Kč" << "0123/15122026";
            if (QByteArray(kind.typFormulara) == "false")
                c.phrases << "CZ60461373";
        }
        if (QByteArray(kind.typ) != "4")
            c.phrases << d.email << "+420 541 123 456," << "777 123 456";
        if (!letter)
            c.phrases << "0123/15122026" << "GA23-04567S"; // the note's
        if (kind.body) {
            for (int i = 0; i < d.items; ++i)
                c.phrases << itemName(i) << itemCatalogue(i);
            c.phrases << (QByteArray(kind.typ) == "4" ? "Best regards" : "S pozdravem") << "Ing. Jana Malá";
            c.body = dayBody(kind, d.items);
        }
        c.footer = "<table><tr><td>Schválil:</td><td>Petr Veselý</td></tr></table>";
        cases.push_back(c);
    }
    return cases;
}

// Every printed column at its limit, with and without blanks, alone (the
// others realistic) and all at once; 64 KB bodies and footers; realistic
// values that take a second line.
std::vector<PrintedLayoutTest::PrintCase> PrintedLayoutTest::limitCases() const
{
    const QString footer = "<table><tr><td>Schválil:</td><td>Petr Veselý</td></tr></table><p>Druhý řádek<o:p></o:p></p>";
    std::vector<PrintCase> cases;
    for (const Kind &kind : kKinds) {
        const auto add = [&](const QString &name, const QHash<QString, QString> &values, const QString &body,
                             const QString &foot) {
            PrintCase c{&kind, name, values, body, foot};
            cases.push_back(c);
        };
        const QString body = kind.body ? realisticBody(kind) : QString();
        add("realistic", realistic(), body, footer);
        QHash<QString, QString> wrapped = realistic();
        wrapped["LineRec9"] = "Ing. Jana Malá-Nováková, Ph.D., MBA";
        wrapped["Poc9"] = "+420 220 183 111, +420 220 183 112";
        add("wrapped", wrapped, body, footer);
        for (const bool blanks : {true, false}) {
            const QString how = blanks ? "blanks" : "noblanks";
            QHash<QString, QString> all;
            for (const QString &column : kPrinted)
                all[column] = atLimit(column, blanks);
            add("all-" + how, all, kind.body ? limitBody(kind, kLongBody, blanks) : QString(),
                "<p>" + tv::test::czechFiller(60000, blanks) + "</p>");
            for (const QString &column : kPrinted) {
                QHash<QString, QString> one = realistic();
                one[column] = atLimit(column, blanks);
                add(column + "-" + how, one, body, footer);
            }
            if (kind.body)
                add("body-" + how, realistic(), limitBody(kind, kLongBody, blanks), footer);
            else
                add("footer-" + how, realistic(), QString(), "<p>" + tv::test::czechFiller(60000, blanks) + "</p>");
        }
    }
    return cases;
}

} // namespace

// One table over every kind of order document: a normal day's values print
// every word whole on one line, without "…", on the sheets the content
// needs, never below the documents' smallest type (read back from the file);
// at the limits every text keeps to its box and the sheet (checked by
// render for every row).
TEST_F(PrintedLayoutTest, OrdinaryValuesPrintWholeAndTheLimitsKeepToTheirBoxes)
{
    std::vector<PrintCase> cases = dayCases();
    for (PrintCase &c : limitCases())
        cases.push_back(std::move(c));
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(std::string(c.kind->what) + ", " + c.name.toStdString());
        setting("ORGANIZACE", "TELEFON", c.phones);
        setting("ORGANIZACE", "EMAIL", c.email);
        const QList<PlacedText> texts = render(*c.kind, c.values, c.body, c.footer, c.name);
        if (c.phrases.isEmpty())
            continue;
        for (const QString &fault : tv::test::wholeFaults(lastFile_, c.phrases, c.sheets))
            ADD_FAILURE() << fault.toStdString();
        for (const PlacedText &t : texts)
            EXPECT_GE(t.size, 6) << t.text.toStdString();
    }
}

// A footer text of sixty conditions, more than its box holds at the
// smallest type, runs on to a second sheet: every condition printed whole,
// none dropped or ended in "…", the handling person and the price kept.
TEST_F(PrintedLayoutTest, AFooterLongerThanItsBoxRunsOnToAFurtherSheet)
{
    QString footer;
    QStringList phrases{"Vyřizuje:", "3 750,00 Kč", "Strana 1 z 2", "Strana 2 z 2"};
    for (int i = 1; i <= 60; ++i) {
        const QString condition = QString("Podmínka %1: zboží dodejte ve lhůtě 14 dnů na sklad.").arg(i);
        footer += "<p>" + condition + "</p>\r\n";
        phrases << condition;
    }
    for (const Kind &kind : {kKinds[0], kKinds[2], kKinds[3]}) {
        SCOPED_TRACE(kind.what);
        render(kind, realistic(), kind.body ? realisticBody(kind) : QString(), footer, "long-footer");
        for (const QString &fault : tv::test::wholeFaults(lastFile_, phrases, 2))
            ADD_FAILURE() << fault.toStdString();
    }
}

// Short values keep the places the documents give them.
TEST_F(PrintedLayoutTest, ShortValuesKeepTheirPlaces)
{
    struct At {
        const char *text;
        double x, y;
        double size = 12;
    };
    const struct {
        const Kind &kind;
        std::vector<At> places;
    } cases[] = {
        {kKinds[0],
         {{"Dodavatel:", 12.5, 24.75}, {"Sigma-Aldrich, spol. s r.o.", 12.5, 24.25}, {"140 00  Praha 4 - Nusle", 12.5, 22.75},
          {"Tel.: +420 246 003 200", 12, 22, 8}, {"Fax:  +420 246 003 291", 16, 22, 8}, {"POŽADAVEK na nákup - č.", 3, 25, 10},
          {"1.", 3, 17.5}, {"2 l", 18, 17.5}, {"Hrazeno z", 3, 8.5}, {"GRANTu: GA23-04567S", 5.5, 8.5},
          {"Předpokládaná cena s DPH:", 3, 9}, {"3 750,00 Kč", 8.5, 9}, {"Vyřizuje:", 3, 2.5},
          {"Ing. Jana Malá, Ph.D.", 5, 2.5}, {"+420 220 183 111", 11.7, 2.5}, {"111", 16.5, 2.5}}},
        {kKinds[2],
         {{"ŽÁDANKA - č.", 3, 25, 10}, {"1.", 3, 21}, {"5 l ", 18, 20.5}, {"Název materialu, (katal. číslo)", 4, 18.5, 10}}},
        {kKinds[3], {{"Objednáváme u Vás pipety 10 ks a špičky 2 bal.", 3, 19}, {"S pozdravem", 3, 18.5}}},
        {kKinds[4],
         {{"ŽÁDANKA - č.", 3, 25, 10}, {"Věc", 3, 20}, {"Objednáváme u Vás pipety 10 ks a špičky 2 bal.", 3, 19}, {"Datum:", 3, 3.5},
          {"15.12.2026 10:15:00", 5, 3.5}, {"Vyřizuje:", 3, 2.5}}},
        {kKinds[5],
         {{"SIGMA-ALDRICH, SPOL. S R.O.", 6, 28, 14}, {"140 00 Praha 4 - Nusle, Na Hřebenech II 1718/10", 9, 27.35},
          {"Acetone for HPLC, ≥99.9 %", 3, 18.7}, {"2 l", 16, 18.7}, {"34850-2.5L", 17.75, 18.7},
          {"Ethanol absolute", 3, 18.2}, {"Corresponding person", 3, 2.5}, {"Ing. Jana Malá, Ph.D.", 7.5, 2.5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.what);
        QHash<QString, QString> values = realistic();
        if (QByteArray(c.kind.typ) == "5")
            values["LineRec1"] = "Pipety#1,00#ks"; // Typ 5's first row: its own line record
        const QList<PlacedText> texts =
            render(c.kind, values, c.kind.body ? realisticBody(c.kind) : QString(), QString(), "short");
        for (const At &at : c.places) {
            const auto found = std::find_if(texts.begin(), texts.end(),
                                            [&](const PlacedText &t) { return t.text == QString::fromUtf8(at.text); });
            ASSERT_NE(found, texts.end()) << at.text;
            EXPECT_NEAR(found->x, at.x, 0.006) << at.text;
            EXPECT_NEAR(found->y, at.y, 0.006) << at.text;
            EXPECT_EQ(found->size, at.size) << at.text;
        }
    }
}

// A block that runs on stops after 6000 lines (some eighty sheets at 7
// points), its last line ending in "…": many short rows, or one stored text
// of 2 MB without a line end.
TEST(RunOnBlocks, StopAfterSomeEightySheetsEndingInAnEllipsis)
{
    QList<Row> many;
    for (int i = 1; i <= 10000; ++i)
        many.append({Cell{3, 19, QString("Řádek %1").arg(i)}});
    const QList<Row> one{{Cell{3, 19, QString("slovo ").repeated(350000)}}};
    for (const QList<Row> &rows : {many, one}) {
        const QList<SetBlock> sheets = flowRows(rows, 25, 25, 3, 7, BlockStyle{});
        int lines = 0;
        for (const SetBlock &s : sheets)
            lines += s.lines;
        EXPECT_EQ(lines, 6000);
        EXPECT_LT(sheets.size(), 90);
        ASSERT_FALSE(sheets.last().texts.isEmpty());
        EXPECT_TRUE(sheets.last().texts.last().text.endsWith("…")) << sheets.last().texts.last().text.toStdString();
    }
    EXPECT_EQ(flowRows(many, 25, 25, 3, 7, BlockStyle{}).last().texts.last().text, "Řádek 6000…");
}

// Tables in the orders' texts, the footer block's real values and orders
// that run on to further sheets, read back by pdftotext.
namespace {

// A price list as LibreOffice Calc saved it (fixtures/pricelists, made by
// make-pricelists.sh): the table a user copies into an order's text, and
// its rows of cells read straight from the file's <td> elements.
struct PriceList {
    QString table;
    QList<QStringList> rows;
};

PriceList priceList(const char *name)
{
    QFile file(qEnvironmentVariable("TARVIDO_SOURCE_DIR") + "/tests/documents/fixtures/pricelists/" + name + ".html");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype from = html.indexOf("<table"), to = html.indexOf("</table>") + 8;
    PriceList list;
    list.table = html.mid(from, to - from);
    static const QRegularExpression row("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell("<td[^>]*>([^<]*)</td>");
    for (const auto &r : row.globalMatch(list.table)) {
        QStringList cells;
        for (const auto &c : cell.globalMatch(r.captured(1)))
            cells << c.captured(1);
        list.rows << cells;
    }
    EXPECT_GE(list.rows.size(), 4) << name;
    return list;
}

// An order's text as the order editor keeps it: a greeting, the price
// lists pasted one after another, a closing.
QString orderTextWith(const QList<PriceList> &lists)
{
    QString html = "<p>Dobrý den,</p>\n<p>objednáváme u Vás podle Vaší nabídky:</p>\n";
    for (const PriceList &list : lists)
        html += list.table + "\n";
    return html + "<p>Dodání prosíme do 14 dnů.</p>\n<p>S pozdravem</p>\n<p>Ing. Jana Malá</p>\n";
}

QList<QStringList> rowsOf(const QList<PriceList> &lists)
{
    QList<QStringList> rows;
    for (const PriceList &list : lists)
        rows += list.rows;
    return rows;
}

// The document's lines as pdftotext reads them, sheet after sheet, one text.
QString pdfText(const QString &file)
{
    QStringList lines;
    for (const tv::test::SheetLine &l : tv::test::sheetRows(file))
        lines << l.text;
    return lines.join('\n');
}

// The faults of the rows as the file prints them: the rows in their order,
// each cell's words whole and in order (a line may end only at a blank),
// every cell parted from the next by `separator` and the last followed by
// `rowEnd`, nothing else between them; no text ends in "…".
QStringList cellFaultsIn(const QString &text, const QList<QStringList> &rows, const QString &separator,
                         const QString &rowEnd = {})
{
    QStringList faults;
    if (text.contains("…"))
        faults << "a text ends in \"…\"";
    // A blank of the print may be a line's end.
    auto pattern = [](const QString &printed) {
        return QRegularExpression::escape(printed).replace("\\ ", "[ \\n]");
    };
    qsizetype from = 0;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << pattern(c);
        const QRegularExpression re("(?:^|[ \\n])(" + cells.join(pattern(separator)) + pattern(rowEnd) + ")(?:$|[ \\n])");
        const QRegularExpressionMatch m = re.match(text, from);
        if (!m.hasMatch()) {
            faults << "not whole, apart and in order: \"" + row.join(separator) + rowEnd + "\"";
            continue;
        }
        from = m.capturedEnd(1);
    }
    return faults;
}

QStringList cellFaults(const QString &file, const QList<QStringList> &rows, const QString &separator,
                       const QString &rowEnd = {})
{
    return cellFaultsIn(pdfText(file), rows, separator, rowEnd);
}

// The sheets (from 1) whose lines hold `phrase`.
QList<int> sheetsWith(const QString &file, const QString &phrase)
{
    QList<int> sheets;
    for (const tv::test::SheetLine &l : tv::test::sheetRows(file))
        if (l.text.contains(phrase) && !sheets.contains(l.page))
            sheets << l.page;
    return sheets;
}

int sheetCount(const QString &file)
{
    int n = 0;
    for (const tv::test::SheetLine &l : tv::test::sheetRows(file))
        n = std::max(n, l.page);
    return n;
}

// The kinds of order whose own text may hold a table.
const Kind kTextKinds[] = {
    {"requisition with its own text (Typ 2)", "2", "1", true},
    {"requisition with its own text (Typ 5)", "5", "1", true},
    {"purchase request with its own text (Typ 1)", "1", "1", true},
    {"requisition with its own text (Typ 2, POZ)", "2", "false", true},
    {"Czech letter", "3", "1", true},
};

// The order footer of an institute: who approves, who orders.
const QString kApproval = "<table>\n<tr><td>Schválil:</td><td>Ing. Petr Veselý, CSc.</td><td>Příkazce operace:</td>"
                          "<td>doc. RNDr. Jana Nová, Ph.D.</td></tr>\n<tr><td>Správce rozpočtu:</td>"
                          "<td>Ing. Marie Dvořáková</td></tr>\n</table>";
const QList<QStringList> kApprovalRows{{"Schválil:", "Ing. Petr Veselý, CSc.", "Příkazce operace:", "doc. RNDr. Jana Nová, Ph.D."},
                                       {"Správce rozpočtu:", "Ing. Marie Dvořáková"}};

} // namespace

// A price list pasted into an order's text prints as its rows: in every
// kind of order whose text a PDF prints, each cell whole and parted from
// the next (" | " in the requisitions, the "#" a Czech letter ends a cell
// with), the rows in their order, nothing cut; the requisition's footer
// table likewise.
TEST_F(PrintedLayoutTest, TablesOfTheOrdersTextPrintTheirCellsWholeAndApart)
{
    const struct {
        std::vector<const char *> lists;
        int sheets; // of a requisition; a Czech letter holds more on one
        int letterSheets;
    } bodies[] = {
        {{"cenik-3x4"}, 1, 1},
        {{"cenik-12x5"}, 1, 1},
        {{"spotrebni-30x5"}, 2, 1},
        {{"cenik-40x6"}, 2, 1},
    };
    for (const Kind &kind : kTextKinds) {
        const bool letter = QByteArray(kind.typ) == "3";
        for (const auto &b : bodies) {
            QList<PriceList> lists;
            for (const char *name : b.lists)
                lists << priceList(name);
            const QString name = QString("table-") + b.lists.front();
            SCOPED_TRACE(std::string(kind.what) + ", " + name.toStdString());
            render(kind, realistic(), orderTextWith(lists), kApproval, name);
            const QList<QStringList> rows = rowsOf(lists);
            for (const QString &fault : letter ? cellFaults(lastFile_, rows, "#", "#") : cellFaults(lastFile_, rows, " | "))
                ADD_FAILURE() << fault.toStdString();
            if (!letter)
                for (const QString &fault : cellFaults(lastFile_, kApprovalRows, " | "))
                    ADD_FAILURE() << "footer: " << fault.toStdString();
            EXPECT_EQ(sheetCount(lastFile_), letter ? b.letterSheets : b.sheets);
        }
    }
}

// A requisition whose text runs on to a second and a third sheet prints its
// order footer on the last one, with the price, the payment, the place and
// date and the handling person: never on a sheet before it.
TEST_F(PrintedLayoutTest, ARequisitionRunningOnPrintsItsFooterOnTheLastSheet)
{
    const struct {
        std::vector<const char *> lists;
        int sheets;
    } bodies[] = {
        {{"cenik-40x6"}, 2},
        {{"cenik-40x6", "spotrebni-30x5"}, 3},
    };
    for (const Kind &kind : {kTextKinds[0], kTextKinds[1], kTextKinds[3]}) {
        for (const auto &b : bodies) {
            QList<PriceList> lists;
            for (const char *name : b.lists)
                lists << priceList(name);
            SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(b.sheets) + " sheets");
            render(kind, realistic(), orderTextWith(lists), kApproval, QString("runon-%1").arg(b.sheets));
            ASSERT_EQ(sheetCount(lastFile_), b.sheets);
            for (const QString &fault : cellFaults(lastFile_, rowsOf(lists), " | ") + cellFaults(lastFile_, kApprovalRows, " | "))
                ADD_FAILURE() << fault.toStdString();
            for (const char *phrase : {"Schválil:", "Správce rozpočtu:", "Hrazeno z", "3 750,00 Kč", "Vyřizuje:", "V Praze, dne:"})
                EXPECT_EQ(sheetsWith(lastFile_, QString::fromUtf8(phrase)), QList<int>{b.sheets}) << phrase;
        }
    }
}

// A letter whose text its first sheet does not hold runs on to a further
// sheet: every row printed, the date and the signature block on the last.
TEST_F(PrintedLayoutTest, ALetterLongerThanASheetRunsOnToTheNext)
{
    const QList<PriceList> lists{priceList("cenik-40x6"), priceList("spotrebni-30x5")};
    render(kKinds[4], realistic(), orderTextWith(lists), QString(), "letter-runon");
    EXPECT_EQ(sheetCount(lastFile_), 2);
    for (const QString &fault : cellFaults(lastFile_, rowsOf(lists), "#", "#"))
        ADD_FAILURE() << "Czech letter: " << fault.toStdString();
    for (const char *phrase : {"Datum:", "Vyřizuje:", "Ing. Jana Malá, Ph.D."})
        EXPECT_EQ(sheetsWith(lastFile_, QString::fromUtf8(phrase)), QList<int>{2}) << phrase;

    // The English letter's items: material, quantity, catalogue number.
    QString html = "<p>Dear Sir,</p><table><tr><td>Material</td><td>Quantity</td><td>Cat.number</td></tr>";
    QList<QStringList> items;
    for (const PriceList &list : lists)
        for (const QStringList &row : list.rows.mid(1)) {
            items.append({row.at(1), row.at(3), row.at(2)});
            html += "<tr><td>" + row.at(1) + "</td><td>" + row.at(3) + "</td><td>" + row.at(2) + "</td></tr>";
        }
    render(kKinds[5], realistic(), html + "</table><p>Best regards</p>", QString(), "letter-en-runon");
    EXPECT_EQ(sheetCount(lastFile_), 2);
    for (const QString &fault : cellFaults(lastFile_, items, " "))
        ADD_FAILURE() << "English letter: " << fault.toStdString();
    for (const char *phrase : {"Date:", "Corresponding person"})
        EXPECT_EQ(sheetsWith(lastFile_, QString::fromUtf8(phrase)), QList<int>{2}) << phrase;
}

// Price lists from a supplier's web page in every order text and the English
// letter, cells holding a TAB or runs of blanks, and bodies no user means.
namespace {

// A price list as a supplier's web page holds it and a browser copies it:
// head and body groups, links and inline tags in cells, a line break and
// no-break blanks inside a cell, an empty cell, a TAB and two blanks in a
// cell's text, a total row spanning four columns.
const QString kWebPriceList =
    "<table class=\"cenik\"><thead><tr><th>Kat. č.</th><th>Název</th><th>Balení</th><th>Množství</th>"
    "<th>Cena bez DPH</th></tr></thead>\n<tbody>\n"
    "<tr><td><a href=\"/p/179124\"><b>179124-1L</b></a></td><td>Aceton p.a.,<br>ACS reagent</td>"
    "<td>1&nbsp;l</td><td>1 ks</td><td>845,00&nbsp;Kč</td></tr>\n"
    "<tr><td><span class=\"kat\">P4417-100TAB</span></td><td>Fosfátový pufr, tablety</td><td>100 tbl</td>"
    "<td>2  x 500 ml</td><td>3&nbsp;120,00&nbsp;Kč</td></tr>\n"
    "<tr><td>E7023-1L</td><td>Ethanol <i>absolutní</i></td><td></td><td>1 ks</td><td>1 890,00 Kč</td></tr>\n"
    "<tr><td>S9888-500G\t(500 g)</td><td>Chlorid sodný</td><td>500 g</td><td>3 ks</td><td>717,00 Kč</td></tr>\n"
    "</tbody>\n<tfoot><tr><td colspan=\"4\">Celkem bez DPH</td><td>6 572,00 Kč</td></tr></tfoot></table>";
// Its rows as a reader sees them: a line break of a cell may print as a
// blank, an empty cell keeps its place.
const QList<QStringList> kWebRows{
    {"Kat. č.", "Název", "Balení", "Množství", "Cena bez DPH"},
    {"179124-1L", "Aceton p.a., ACS reagent", "1 l", "1 ks", "845,00 Kč"},
    {"P4417-100TAB", "Fosfátový pufr, tablety", "100 tbl", "2 x 500 ml", "3 120,00 Kč"},
    {"E7023-1L", "Ethanol absolutní", "", "1 ks", "1 890,00 Kč"},
    {"S9888-500G (500 g)", "Chlorid sodný", "500 g", "3 ks", "717,00 Kč"},
    {"Celkem bez DPH", "6 572,00 Kč"},
};

// `rows` as the lines a document prints them, each one cell: a letter's
// cells each followed by "#", else " | " between them and an empty cell
// keeping its place (" | | ").
QList<QStringList> printedRows(const QList<QStringList> &rows, bool czechLetter)
{
    QList<QStringList> lines;
    for (const QStringList &row : rows)
        lines << QStringList{czechLetter ? row.join('#') + '#' : row.join(" | ").replace("|  |", "| |")};
    return lines;
}

// The lines of the file whose top lies `from` to `to` points below the
// sheet's top edge (the body of a letter), sheet after sheet, one text.
QString sheetLinesBetween(const QString &file, double from, double to)
{
    QStringList lines;
    for (const tv::test::SheetLine &l : tv::test::sheetRows(file))
        if (l.top >= from && l.top <= to)
            lines << l.text;
    return lines.join('\n');
}

// The body of an English letter: below its column titles, above its date.
constexpr double kEnglishBodyTop = 300, kEnglishBodyBottom = 735;

} // namespace

// A price list copied from a supplier's web page prints row by row in every
// kind of order whose text a PDF prints: each cell whole (its line break a
// blank or a line end, a TAB and two blanks of its text one blank), parted
// from the next, an empty cell keeping its place, the total row apart. The
// English letter, whose items have three columns, prints a table of more
// columns as its rows read, " | " between the cells: no cell under a
// column title it does not belong to, no row mixed with the next.
TEST_F(PrintedLayoutTest, APriceListFromAWebPagePrintsRowByRowInEveryOrderText)
{
    std::vector<Kind> kinds(std::begin(kTextKinds), std::end(kTextKinds));
    kinds.push_back(kKinds[5]);
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.what);
        const QString body = "<p>Dobrý den,</p>\n<p>objednáváme podle Vaší nabídky:</p>\n" + kWebPriceList
                             + "\n<p>S pozdravem</p>";
        render(kind, realistic(), body, kApproval, "web-price-list");
        const bool czech = QByteArray(kind.typ) == "3";
        for (const QString &fault : cellFaults(lastFile_, printedRows(kWebRows, czech), ""))
            ADD_FAILURE() << fault.toStdString();
        EXPECT_EQ(sheetsWith(lastFile_, "S pozdravem"), QList<int>{1});
        // The TAB prints as a blank: no byte of a character no face has.
        const QByteArray written = tv::pdf::test::readFile(lastFile_);
        EXPECT_TRUE(written.contains("S9888-500G \\(500 g\\)"));
        EXPECT_FALSE(written.contains("S9888-500G\t"));
    }
}

// The English letter with the price lists LibreOffice Calc saves, of four,
// five and six columns, 3 to 40 rows: every row, the title row too, prints
// whole with its cells parted, in order.
TEST_F(PrintedLayoutTest, AnEnglishLetterPrintsAPriceListOfMoreColumnsAsItsRowsRead)
{
    for (const char *name : {"cenik-3x4", "cenik-12x5", "cenik-40x6"}) {
        SCOPED_TRACE(name);
        const QList<PriceList> lists{priceList(name)};
        render(kKinds[5], realistic(), orderTextWith(lists), QString(), QString("letter-en-") + name);
        const QString body = sheetLinesBetween(lastFile_, kEnglishBodyTop, kEnglishBodyBottom);
        for (const QString &fault : cellFaultsIn(body, rowsOf(lists), " | "))
            ADD_FAILURE() << fault.toStdString();
    }
}

// Bodies no user means to write print without a crash or a hang, and no
// word of them is lost without a word: one cell of 5,000 characters, a row
// of 200 cells, tables nested in cells, cells and rows left unclosed.
TEST_F(PrintedLayoutTest, HostileTablesPrintEveryWord)
{
    auto words = [](int n, const char *stem) {
        QStringList w;
        for (int i = 0; i < n; ++i)
            w << QString("%1%2").arg(stem).arg(i, 4, 10, QChar('0'));
        return w;
    };
    const QStringList longCell = words(500, "slovo"), columns = words(200, "s"), inner = words(6, "vnitrni"),
                      open = words(8, "otevrena");
    const struct {
        const char *what;
        QString body;
        QStringList words;
        QStringList title; // the English letter's title row, which it leaves out
    } bodies[] = {
        {"one cell of 5,000 characters", "<table><tr><td>" + longCell.join(' ') + "</td></tr></table>", longCell,
         longCell},
        {"a row of 200 cells", "<table><tr><td>" + columns.join("</td><td>") + "</td></tr></table>", columns, {}},
        {"tables nested in cells",
         "<table><tr><td>" + inner[0] + "<table><tr><td>" + inner[1] + "<table><tr><td>" + inner[2] + "</td><td>"
             + inner[3] + "</td></tr></table></td></tr></table>" + inner[4] + "</td><td>" + inner[5] + "</td></tr></table>",
         inner, {inner[0]}},
        {"cells and rows left unclosed",
         "<table><tr><td>" + open.mid(0, 4).join("<td>") + "<tr><td>" + open.mid(4, 3).join("<td>") + "</table><p>" + open[7],
         open, {}},
    };
    std::vector<Kind> kinds(std::begin(kTextKinds), std::end(kTextKinds));
    kinds.push_back(kKinds[5]);
    for (const auto &b : bodies)
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + ", " + b.what);
            render(kind, realistic(), b.body, QString(), "hostile");
            QStringList expected = b.words;
            if (QByteArray(kind.typ) == "4")
                for (const QString &w : b.title)
                    expected.removeOne(w);
            // A word of no blanks longer than a line breaks at its end.
            const QString text = pdfText(lastFile_), joined = QString(text).remove('\n');
            for (const QString &w : expected) {
                const QRegularExpression whole("(?:^|[ \\n|#])" + w + "(?:$|[ \\n|#])");
                EXPECT_TRUE(whole.match(text).hasMatch() || whole.match(joined).hasMatch())
                    << w.toStdString();
            }
        }
}

// The footer block with the banks, telephones, faxes, e-mails and web
// addresses of real Czech institutes: every value printed whole and apart
// from its neighbours on the block's lines, none cut, never below 7 points.
TEST_F(PrintedLayoutTest, TheFooterBlockPrintsRealBanksAndAddressesWhole)
{
    const struct {
        const char *what, *bank, *account, *phones, *faxes, *email, *web;
    } organisations[] = {
        {"Česká národní banka", "Česká národní banka", "19-1234567890/0710", "+420 220 183 111", "+420 220 183 578",
         "objednavky@uochb.cas.cz", "https://www.uochb.cz"},
        {"Komerční banka, two telephones", "Komerční banka, a.s.", "27-4564560267/0100",
         "+420 241 062 111, +420 241 062 222", "+420 241 062 578", "nakup@img.cas.cz", "https://www.img.cas.cz"},
        {"ČSOB", "Československá obchodní banka, a. s.", "117896543/0300", "+420 224 491 111", "+420 224 491 500",
         "podatelna@natur.cuni.cz", "https://www.natur.cuni.cz/chemie"},
        {"UniCredit", "UniCredit Bank Czech Republic and Slovakia, a.s.", "2106940441/2700", "+420 296 442 111",
         "+420 296 442 488", "objednavky@fgu.cas.cz", "https://www.fgu.cas.cz/cs"},
        {"a web address after two telephones", "Česká spořitelna, a.s.", "1930212379/0800",
         "+420 220 183 111, +420 220 183 112", "+420 220 183 578", "objednavky@ustav.cas.cz", "https://www.ustav.cas.cz"},
        {"and a second fax", "Raiffeisenbank a.s.", "5040012345/5500", "+420 220 183 111, +420 220 183 112",
         "+420 220 183 578, +420 220 183 579", "objednavky.chemie@ustav.cas.cz", "https://www.ustav.cas.cz"},
        {"MONETA, a long web address", "MONETA Money Bank, a.s.", "107-1234567890/0600", "+420 241 062 111",
         "+420 241 062 578", "objednavky@biomed.cas.cz", "https://www.biomed.cas.cz/fgu/cz/"},
        {"UniCredit, two telephones, two faxes", "UniCredit Bank Czech Republic and Slovakia, a.s.", "2106940441/2700",
         "+420 296 442 111, +420 296 442 112", "+420 296 442 488, +420 296 442 489", "objednavky.chemie@fgu.cas.cz",
         "https://www.fgu.cas.cz/cs"},
    };
    auto &g = tv::core::globals();
    for (const auto &o : organisations) {
        g.InstNazevBanky = QString::fromUtf8(o.bank);
        g.InstCisloUctu = o.account;
        setting("ORGANIZACE", "TELEFON", QString::fromUtf8(o.phones));
        setting("ORGANIZACE", "FAX", QString::fromUtf8(o.faxes));
        setting("ORGANIZACE", "EMAIL", QString::fromUtf8(o.email));
        setting("ORGANIZACE", "WWW", QString::fromUtf8(o.web));
        QStringList values{g.InstICO, QString::fromUtf8(o.bank), o.account, QString::fromUtf8(o.email), QString::fromUtf8(o.web)};
        values += QString::fromUtf8(o.phones).split(", ");
        values += QString::fromUtf8(o.faxes).split(", ");
        for (const Kind &kind : {kKinds[0], kKinds[3], kKinds[4]}) {
            SCOPED_TRACE(std::string(kind.what) + ", " + o.what);
            const QList<PlacedText> texts =
                render(kind, realistic(), kind.body ? realisticBody(kind) : QString(), QString(),
                       "footer-block-" + QString::number(&o - organisations));
            // The block's lines: those in the lowest 2 cm of the sheet.
            QStringList block;
            for (const tv::test::SheetLine &l : tv::test::sheetRows(lastFile_))
                if (l.top > (kSheetHeight - 2) / 2.54 * 72)
                    block << l.text;
            ASSERT_EQ(block.size(), 3) << block.join(" / ").toStdString();
            EXPECT_FALSE(block.join(' ').contains("…")) << block.join(" / ").toStdString();
            for (const QString &value : values) {
                const QRegularExpression apart("(?:^| )" + QRegularExpression::escape(value) + ",?(?:$| )");
                EXPECT_TRUE(std::any_of(block.begin(), block.end(), [&](const QString &l) { return apart.match(l).hasMatch(); }))
                    << value.toStdString() << " in " << block.join(" / ").toStdString();
            }
            for (const PlacedText &t : texts) {
                if (t.y < 1.6f) {
                    EXPECT_GE(t.size, 7) << t.text.toStdString();
                }
            }
        }
    }
}

// The footer block's rule order: ordinary values at 8 points, wrapped or
// moved; a crowded block in a smaller type, whole; only a value beyond
// any ordinary one, at the smallest type, ends in "…".
TEST_F(PrintedLayoutTest, FooterValuesWrapOrMoveThenTakeASmallerTypeAndOnlyTheLimitIsCut)
{
    const QString longName = tv::test::czechFiller(255, false), longWords = tv::test::czechFiller(255, true);
    const struct {
        const char *what;
        QString bank, phones, faxes, email, web;
        float size;
        QString cut; // the value that ends in "…"
    } cases[] = {
        {"one of each", "Komerční banka, a.s.", "+420 220 183 111", "+420 220 183 578", "objednavky@ustav.cas.cz",
         "https://www.ustav.cas.cz", 8},
        {"a long bank moves left, two telephones wrap", "UniCredit Bank Czech Republic and Slovakia, a.s.",
         "+420 296 442 111, +420 296 442 112", "+420 296 442 488", "objednavky@fgu.cas.cz", "https://www.fgu.cas.cz/cs", 8},
        {"crowded: every value long", "UniCredit Bank Czech Republic and Slovakia, a.s.",
         "+420 296 442 111, +420 296 442 112", "+420 296 442 488, +420 296 442 489", "objednavky.chemie@fgu.cas.cz",
         "https://www.biomed.cas.cz/fgu/cz/", 7},
        {"a bank name at its limit, one word", longName, "+420 220 183 111", "+420 220 183 578", "objednavky@ustav.cas.cz",
         "https://www.ustav.cas.cz", 6, longName},
        {"a bank name at its limit, words", longWords, "+420 220 183 111", "+420 220 183 578", "objednavky@ustav.cas.cz",
         "https://www.ustav.cas.cz", 6, longWords},
    };
    auto &g = tv::core::globals();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g.InstNazevBanky = c.bank;
        setting("ORGANIZACE", "TELEFON", c.phones);
        setting("ORGANIZACE", "FAX", c.faxes);
        setting("ORGANIZACE", "EMAIL", c.email);
        setting("ORGANIZACE", "WWW", c.web);
        const FooterBlockText block = FooterBlockLines();
        EXPECT_EQ(block.valueSize, c.size);
        ASSERT_EQ(block.lines.size(), 3);
        const QString values = block.lines.at(1) + " / " + block.lines.at(2);
        QStringList whole{g.InstICO, g.InstCisloUctu.trimmed(), c.email, c.web};
        whole += c.phones.split(", ");
        whole += c.faxes.split(", ");
        if (c.cut.isEmpty())
            whole << c.bank;
        for (const QString &v : whole)
            EXPECT_TRUE(values.contains(v)) << v.toStdString() << " in " << values.toStdString();
        EXPECT_EQ(values.count("…"), c.cut.isEmpty() ? 0 : 1) << values.toStdString();
    }
}

// ---------------------------------------------------------------------------
// The HTML documents as the browser engine prints them: A4 at the program's
// 10 mm margins, read back with pdftotext -bbox-layout, on the fonts the run
// is given (CI runs these rows once with Arial as Nimbus Sans and once as
// Liberation Sans). A normal day's bodies with tables (a price list saved by
// LibreOffice Calc, a supplier's web table, the letter editor's own items
// table), addresses of 41-60 characters, footers of a word processor: every
// word prints whole (none broken inside), on the sheet, the page at its own
// scale; at the limits nothing leaves the sheet or shrinks the page.
namespace {

// A price list of the fixtures (tests/documents/fixtures/pricelists, saved
// by LibreOffice Calc), its table as it is pasted into a body, whole.
QString calcTable(const QString &name)
{
    QFile file(qEnvironmentVariable("TARVIDO_SOURCE_DIR") + "/tests/documents/fixtures/pricelists/" + name + ".html");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype from = html.indexOf("<table"), to = html.lastIndexOf("</table>");
    EXPECT_TRUE(from >= 0 && to > from) << name.toStdString();
    return html.mid(from, to + 8 - from);
}

// A supplier's web table of `rows` items in `columns` (4-6) columns.
QString webTable(int rows, int columns)
{
    const QStringList head{"Poz.", "Název položky", "Katalogové číslo", "Množství", "Cena za MJ", "Cena celkem"};
    QString html = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" style=\"border-collapse: collapse\">\r\n<tr>";
    for (int c = 0; c < columns; ++c)
        html += "<th>" + head.at(c) + "</th>";
    html += "</tr>\r\n";
    for (int i = 0; i < rows; ++i) {
        const QStringList cells{QString::number(i + 1) + ".", itemName(i), itemCatalogue(i), itemQuantity(i),
                                "1&nbsp;250,00&nbsp;Kč", QString("%1&nbsp;250,00&nbsp;Kč").arg(i % 9 + 1)};
        html += "<tr>";
        for (int c = 0; c < columns; ++c)
            html += (c >= 3 ? "<td align=\"right\">" : "<td>") + cells.at(c) + "</td>";
        html += "</tr>\r\n";
    }
    return html + "</table>";
}

// The English letter's items table as the letter editor starts it
// (ObjAnHtmText), its rows filled with `rows` items.
QString editorTable(int rows)
{
    const QString start = ObjAnHtmText();
    const qsizetype first = start.indexOf("  <tr>\r\n      <td valign=top width=70%");
    const qsizetype end = start.indexOf("  </tr>\r\n", first) + 9;
    const QString row = start.mid(first, end - first);
    QString html = start.left(first);
    for (int i = 0; i < rows; ++i) {
        QString filled = row;
        for (const QString &value : {itemName(i), itemQuantity(i), itemCatalogue(i)})
            filled.replace(filled.indexOf("></font>&nbsp;"), 8, ">" + value + "</font>");
        html += filled;
    }
    return html + "</table>";
}

// An order's body: a paragraph, `table`, a greeting, as the editor stores it.
QString tableBody(const QString &table, bool english)
{
    return QString("<html>\r\n<body>\r\n<p>") + (english ? "Dear Sir, please deliver:" : "Objednáváme u Vás dle nabídky:")
           + "</p>\r\n" + table + "\r\n<p>" + (english ? "Best regards" : "S pozdravem") + "</p>\r\n</body>\r\n</html>\r\n";
}

// The words `html` shows: its text without tags, entities of blanks and
// signs read, parted at blanks.
QStringList shownWords(const QString &html)
{
    QString text = html;
    static const QRegularExpression tags("<[^>]*>");
    text.replace(tags, " ");
    text.replace("&nbsp;", " ").replace(QChar(0xA0), ' ').replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The words of `words` (each of up to kLongWord characters) that do not
// print whole as often as they stand there: a word broken across lines
// prints as two pieces, neither the word.
QStringList brokenWords(const tv::test::PrintedSheets &printed, const QStringList &words)
{
    QHash<QString, int> wanted, found;
    for (const QString &w : words)
        if (w.size() <= kLongWord)
            ++wanted[w];
    for (const QStringList &sheet : printed.lines)
        for (const QString &line : sheet)
            for (const QString &w : line.split(' ', Qt::SkipEmptyParts))
                ++found[w];
    QStringList broken;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (found.value(it.key()) < it.value())
            broken << QString("\"%1\" %2 of %3 times whole").arg(it.key()).arg(found.value(it.key())).arg(it.value());
    broken.sort();
    return broken;
}

// The Czech and the English letter, and the requisition of a text order.
struct LetterKind {
    const char *what, *typ;
    bool english;
};
const LetterKind kLetterKinds[] = {{"Czech letter", "3", false}, {"English letter", "4", true}, {"text order", "2", false}};

class BrowserPrintedTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        view_.resize(1000, 800);
    }

    // The document of an order of `values` as the archive's view writes it,
    // printed; `footer` is stored as its footer.
    tv::test::PrintedSheets print(const QList<std::pair<QString, QVariant>> &values, const QString &footer = {})
    {
        const QString cis = QString("%1/2027").arg(++orders_);
        QList<std::pair<QString, QVariant>> row{{"Cis_obj", cis}, {"Dat_obj", "2027-01-12 09:30:00"}, {"GRANT", "GA23-04567S"},
                                               {"Firma", "Sigma-Aldrich, spol. s r.o."}, {"Adres", "Na Hřebenech II 1718/10"},
                                               {"PSC", "140 00"}, {"Mesto", "Praha 4"}, {"Tel", "+420 246 003 200"},
                                               {"LineRec9", "Ing. Jana Malá"}, {"Poc9", "+420 220 183 111"},
                                               {"LineRec10", "111"}, {"paticka", "0"}};
        for (const auto &[column, value] : values) {
            const auto at = std::find_if(row.begin(), row.end(), [&](const auto &p) { return p.first == column; });
            if (at != row.end())
                at->second = value;
            else
                row.append({column, value});
        }
        addOrder(row);
        if (!footer.isEmpty())
            work().execute("INSERT INTO objedn_footer (cis_obj, id_typ, text) VALUES (?, 0, ?)", {cis, footer});
        const QString html = writeOrderDocument(work().openRecordset("SELECT * FROM ArchObj WHERE Cis_obj = ?", {cis}), work_);
        tv::test::PrintedSheets printed =
            tv::test::printThroughBrowser(view_, html, folder() + QString("/%1-%2.pdf")
                                                             .arg(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                                             .arg(orders_));
        fonts_ << printed.fonts;
        EXPECT_GT(printed.sheets, 0);
        for (const QString &fault : printed.faults)
            ADD_FAILURE() << fault.toStdString();
        EXPECT_LE(printed.widest, tv::test::rightMargin(printed) + 1) << "a word beyond the right margin";
        EXPECT_NEAR(printed.scale, tv::test::kUnshrunk, 0.002) << "the page printed shrunk";
        return printed;
    }

    // Every word of `words` printed whole.
    static void expectWhole(const tv::test::PrintedSheets &printed, const QStringList &words)
    {
        const QStringList broken = brokenWords(printed, words);
        EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString() << "\nprinted:\n"
                                      << printed.lines.value(0).join('\n').toStdString();
    }

    // The last lines of the first sheet stand at its foot: the order form
    // fills the sheet, its item area or body taking the free height.
    static void expectLastLinesAtTheFoot(const tv::test::PrintedSheets &printed)
    {
        EXPECT_NEAR(tv::test::lowestLine(printed, 0), tv::test::bottomMargin(printed), 20)
            << "the last lines stand above the sheet's foot";
    }

    QWebEngineView view_;
    int orders_ = 0;
    QStringList fonts_; // the faces of the documents printed
};

} // namespace

// Tables pasted into a body print every word whole in both letters and in
// a text order: no cell is narrower than its longest word, nothing leaves
// the sheet, the page keeps its scale.
TEST_F(BrowserPrintedTest, TablesOfABodyPrintEveryWordWhole)
{
    const struct {
        const char *what;
        QString table;
        int czech, english; // sheets of the letters, 0: not checked
    } tables[] = {
        {"Calc price list, 3 rows, 4 columns", calcTable("cenik-3x4"), 1, 1},
        {"Calc price list, 12 rows, 5 columns", calcTable("cenik-12x5"), 1, 1},
        {"Calc price list, 40 rows, 6 columns", calcTable("cenik-40x6"), 0, 0},
        {"web table, 3 rows, 6 columns", webTable(3, 6), 1, 1},
        {"web table, 20 rows, 5 columns", webTable(20, 5), 2, 1},
        {"web table, 40 rows, 4 columns", webTable(40, 4), 0, 0},
        {"the editor's items table, 3 rows", editorTable(3), 1, 1},
        {"the editor's items table, 40 rows", editorTable(40), 0, 0},
    };
    for (const LetterKind &kind : kLetterKinds)
        for (const auto &t : tables) {
            SCOPED_TRACE(std::string(kind.what) + ", " + t.what);
            const QString body = tableBody(t.table, kind.english);
            const auto printed = print({{"Typ", kind.typ}, {"Text", "F.txt"}, {"file_html_text", body}});
            expectWhole(printed, shownWords(t.table));
            const int sheets = QByteArray(kind.typ) == "3" ? t.czech : QByteArray(kind.typ) == "4" ? t.english : 0;
            if (sheets > 0) {
                EXPECT_EQ(printed.sheets, sheets) << printed.lines.value(1).join('\n').toStdString();
            }
        }
}

// Addressee lines of 41-60 characters break at their blanks, every word
// whole, inside the sheet, in both letters: a normal day's address with
// two such lines, and all five lines that long, each on one sheet (the
// body's free lines give way to the taller box).
TEST_F(BrowserPrintedTest, AddressLinesOf41To60CharactersBreakAtTheirBlanks)
{
    const QStringList longLines{"Sigma-Aldrich, spol. s r.o., Oddělení prodeje chemikálií",
                                "Oddělení prodeje laboratorních chemikálií",
                                "Merck Life Science spol. s r.o., zákaznický servis",
                                "Na Hřebenech II 1718/10, budova B, 3. patro, kancelář 312",
                                "140 00 Praha 4 - Nusle, Česká republika (Czech Republic)"};
    for (const QString &line : longLines)
        ASSERT_TRUE(line.size() >= 41 && line.size() <= 60) << line.size();
    const struct {
        const char *what;
        QStringList address;
        int sheets;
    } addresses[] = {
        {"two long lines",
         {"Sigma-Aldrich, spol. s r.o.", "Oddělení prodeje laboratorních chemikálií", longLines.at(3), "140 00 Praha 4",
          "Česká republika"},
         1},
        {"five long lines", longLines, 1},
    };
    for (const LetterKind &kind : {kLetterKinds[0], kLetterKinds[1]})
        for (const auto &a : addresses) {
            SCOPED_TRACE(std::string(kind.what) + ", " + a.what);
            QList<std::pair<QString, QVariant>> values{{"Typ", kind.typ}, {"Text", "F.txt"},
                                                       {"file_html_text", "<p>Objednáváme u Vás 2 l acetonu (179124-1L).</p>"}};
            for (int i = 0; i < 5; ++i)
                values.append({"LineRec" + QString::number(i + 1), a.address.at(i)});
            const auto printed = print(values);
            expectWhole(printed, shownWords(a.address.join(' ')));
            EXPECT_EQ(printed.sheets, a.sheets);
        }
}

// The footer of a requisition: a word processor's footer with the bank, the
// web and an address of 170 characters joined by no-break blanks prints
// every word whole; a footer at its column's limit without a blank breaks
// anywhere and prints every character on the sheets, the page at its scale.
TEST_F(BrowserPrintedTest, RequisitionFootersKeepThePageAtItsScale)
{
    const QString address = "Ústav organické chemie a biochemie AV ČR, v. v. i., Flemingovo náměstí 542/2, 160 00 Praha 6 - "
                            "Dejvice, IČO: 61388963, DIČ: CZ61388963, tel. +420 220 183 111, fax +420 220 183 578";
    ASSERT_EQ(address.size(), 179);
    QString joined = address;
    joined.replace(' ', "&nbsp;");
    const QString word = "<p class=MsoNormal style='margin:0cm'><span style='font-size:8.0pt;font-family:\"Arial\",sans-serif'>";
    const QString footer = word + joined + "<o:p></o:p></span></p>\r\n" + word
                           + "Bankovní spojení: UniCredit Bank Czech Republic and Slovakia, a.s., č. ú. 2111222333/2700<o:p></o:p></span></p>\r\n"
                           + word + "Československá obchodní banka, a. s., č. ú. 123456789/0300<o:p></o:p></span></p>\r\n" + word
                           + "https://www.uochb.cas.cz, objednavky@uochb.cas.cz, fax +420 220 183 578<o:p></o:p></span></p>";
    for (const char *form : {"false", "1"}) {
        SCOPED_TRACE(form);
        setting("FORMULAR", "TypFormulara", form);
        const auto printed = print({{"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme 2 l acetonu.</p>"}}, footer);
        expectWhole(printed, shownWords(footer));
        EXPECT_EQ(printed.sheets, 1);
    }
    // At the limit of the footers the other rows take (64 KB: a TEXT
    // column), one word.
    const QString long_ = tv::test::czechFiller(60000, false);
    const auto printed = print({{"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme.</p>"}}, long_);
    QString shown;
    for (const QStringList &sheet : printed.lines)
        for (const QString &line : sheet)
            if (line.size() > 3 && long_.contains(line))
                shown += line;
    EXPECT_EQ(shown.size(), long_.size()) << "characters of the footer printed";
    EXPECT_TRUE(shown == long_) << "the footer printed in order";
}

// Czech running text across a sheet break keeps the accents of the next
// sheet's first line on that sheet: lines that open with accented capitals,
// and lines of bold capitals whose ring of Ů reaches highest, in the default
// face, in the faces a word processor writes (Arial, Calibri, Cambria, Times
// New Roman, Verdana, Tahoma, Helvetica, Georgia, Segoe UI, Arial Narrow,
// Aptos, Aptos Display, Calibri Light, each with its generic family after
// it, at 10-16 pt) and in the families of a web page (a generic family
// alone, after faces only other systems have or unknown web faces, or
// system-ui first; in a style or a font tag's face), as the
// body of both letters and of a text order and as a requisition's footer,
// run on to further sheets; print() fails on marks at a sheet's foot.
TEST_F(BrowserPrintedTest, CzechTextAcrossASheetBreakKeepsItsAccentsOnItsSheet)
{
    const QStringList sentences{"Úhradu provede Ústav organické chemie převodem do 14 dnů.",
                                "Žádáme o dodání na recepci budovy B, 2. patro.",
                                "Ďábelsky přesné váhy dodejte kalibrované.",
                                "Účetní doklad zašlete elektronicky v PDF.",
                                "Šarže musí být shodná pro celou dodávku.",
                                "Řešitel grantu: Ing. Jana Malá, tel. 220 183 111.",
                                "Číslo objednávky uveďte na faktuře i dodacím listu.",
                                "Ó, přiložte prosím bezpečnostní listy."};
    const QString text = repeatedLines(sentences, 90);
    const QString capitals = repeatedLines({"DŮLEŽITÉ: ŠARŽE MUSÍ BÝT SHODNÁ PRO CELOU DODÁVKU.",
                                            "ŽÁDOST O DODÁNÍ DO 14 DNŮ OD OBJEDNÁNÍ.", "ZPŮSOB ÚHRADY: PŘEVODEM NA ÚČET ÚSTAVU.",
                                            "ŘEŠITEL: ING. JANA MALÁ, DŮM B, 2. PATRO.", "ÚČETNÍ DOKLADY ZAŠLETE DO 5 DNŮ."},
                                           90);
    // As a word processor writes a run of text, and in bold capitals.
    const auto word = [&](const char *size, const char *family) {
        return QString("<p class=MsoNormal><span style='font-size:%1;font-family:%2'>").arg(size, family) + text
               + "<o:p></o:p></span></p>";
    };
    const auto bold = [&](const char *size, const char *family) {
        return QString("<p class=MsoNormal><b><span style='font-size:%1;font-family:%2'>").arg(size, family) + capitals
               + "<o:p></o:p></span></b></p>";
    };
    const auto web = [&](const char *style, const QString &lines) {
        return QString("<div style=\"%1\">").arg(style) + lines + "</div>";
    };
    const char *const system = "font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif; font-size: 11pt";
    const char *const systemUi = "font-family: system-ui, -apple-system, 'Segoe UI', Roboto, 'Helvetica Neue', 'Noto Sans', "
                                 "'Liberation Sans', Arial, sans-serif; font-size: 11pt";
    const struct {
        const char *what;
        QString html;
    } faces[] = {{"default face", "<p>" + text + "</p>"},
                 {"default face, bold capitals", "<p><b>" + capitals + "</b></p>"},
                 {"Arial 10 pt, bold capitals", bold("10.0pt", "\"Arial\",sans-serif")},
                 {"Arial 11 pt, bold capitals", bold("11.0pt", "\"Arial\",sans-serif")},
                 {"Arial 12 pt, bold capitals", bold("12.0pt", "\"Arial\",sans-serif")},
                 {"Calibri 11 pt, bold capitals", bold("11.0pt", "\"Calibri\",sans-serif")},
                 {"Cambria 12 pt, bold capitals", bold("12.0pt", "\"Cambria\",serif")},
                 {"Times New Roman 12 pt, bold capitals", bold("12.0pt", "\"Times New Roman\",serif")},
                 {"Verdana 10 pt, bold capitals", bold("10.0pt", "\"Verdana\",sans-serif")},
                 {"Tahoma 10 pt, bold capitals", bold("10.0pt", "\"Tahoma\",sans-serif")},
                 {"Helvetica 11 pt", word("11.0pt", "\"Helvetica\",sans-serif")},
                 {"Helvetica 12 pt, bold capitals", bold("12.0pt", "\"Helvetica\",sans-serif")},
                 {"Georgia 12 pt", word("12.0pt", "\"Georgia\",serif")},
                 {"Georgia 12 pt, bold capitals", bold("12.0pt", "\"Georgia\",serif")},
                 {"Segoe UI 11 pt", word("11.0pt", "\"Segoe UI\",sans-serif")},
                 {"Segoe UI 11 pt, bold capitals", bold("11.0pt", "\"Segoe UI\",sans-serif")},
                 {"Arial Narrow 11 pt", word("11.0pt", "\"Arial Narrow\",sans-serif")},
                 {"Aptos 12 pt", word("12.0pt", "\"Aptos\",sans-serif")},
                 {"Aptos 12 pt, bold capitals", bold("12.0pt", "\"Aptos\",sans-serif")},
                 {"Aptos Display 16 pt", word("16.0pt", "\"Aptos Display\",sans-serif")},
                 {"Calibri Light 16 pt", word("16.0pt", "\"Calibri Light\",sans-serif")},
                 {"Arial Narrow 12 pt, bold capitals", bold("12.0pt", "\"Arial Narrow\",sans-serif")},
                 {"a web page's system faces 11 pt", web(system, text)},
                 {"a web page's system faces 11 pt, bold capitals", web(system, "<b>" + capitals + "</b>")},
                 {"a web page's sans-serif 11 pt, bold capitals", web("font-family: sans-serif; font-size: 11pt; font-weight: bold", capitals)},
                 {"a web page's system-ui faces 11 pt", web(systemUi, text)},
                 {"a web page's system-ui faces 11 pt, bold capitals", web(systemUi, "<b>" + capitals + "</b>")},
                 {"Arial 10 pt", word("10.0pt", "\"Arial\",sans-serif")},
                 {"Arial 12 pt", word("12.0pt", "\"Arial\",sans-serif")},
                 {"Calibri 11 pt", word("11.0pt", "\"Calibri\",sans-serif")},
                 {"Cambria 12 pt", word("12.0pt", "\"Cambria\",serif")},
                 {"Times New Roman 12 pt", word("12.0pt", "\"Times New Roman\",serif")},
                 {"Verdana 10 pt", word("10.0pt", "\"Verdana\",sans-serif")},
                 {"Tahoma 10 pt", word("10.0pt", "\"Tahoma\",sans-serif")},
                 {"a web page's Verdana 10 pt", web("font-family: Verdana, Geneva, sans-serif; font-size: 10pt", text)},
                 {"a web page's sans-serif 11 pt", web("font-family: sans-serif; font-size: 11pt", text)},
                 {"a web page's serif 12 pt", web("font-size: 12pt; font-family: serif", text)},
                 {"a web page's Open Sans 11 pt", web("font-family: &quot;Open Sans&quot;, sans-serif; font-size: 11pt", text)},
                 {"a web page's Roboto 11 pt, bold capitals",
                  web("font-family: Roboto, sans-serif; font-size: 11pt; font-weight: bold", capitals)},
                 {"a web page's Roboto 11 pt, important", web("font-size: 11pt; font-family: Roboto, SANS-SERIF !important", text)},
                 {"a web page's utility faces 11 pt",
                  web("font-family: ui-sans-serif, system-ui, sans-serif, 'Apple Color Emoji', 'Segoe UI Emoji'; font-size: 11pt",
                      text)},
                 {"a web page's Merriweather 12 pt", web("font-family: Merriweather, Georgia2, serif; font-size: 12pt", text)},
                 {"a font tag's Open Sans 11 pt", "<p style='font-size: 11pt'><font face=\"Open Sans, sans-serif\">" + text + "</font></p>"},
                 {"a font tag's Open Sans 11 pt, bold capitals",
                  "<p style='font-size: 11pt'><font face='Open Sans,sans-serif'><b>" + capitals + "</b></font></p>"}};
    for (const LetterKind &kind : kLetterKinds)
        for (const auto &face : faces) {
            SCOPED_TRACE(std::string(kind.what) + ", " + face.what);
            const auto printed = print({{"Typ", kind.typ}, {"Text", "F.txt"}, {"file_html_text", face.html}});
            EXPECT_GE(printed.sheets, 2) << "the body did not run on";
            expectWhole(printed, shownWords(face.html));
        }
    for (const char *form : {"false", "1"})
        for (const auto &face : faces) {
            SCOPED_TRACE(std::string("footer, form ") + form + ", " + face.what);
            setting("FORMULAR", "TypFormulara", form);
            const auto printed = print({{"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme 2 l acetonu.</p>"}},
                                       face.html);
            EXPECT_GE(printed.sheets, 2) << "the footer did not run on";
        }
}

// The last line of a sheet keeps the tails of its j, y and g on that sheet:
// a Czech body whose first paragraph has a space after of 0 to 20 px (a
// line's height, in steps finer than the tails' depth) ends a sheet with
// every part of a line at the sheet's bottom, in the faces a word processor
// writes at 11-12 pt (Arial, Times New Roman and Arial Narrow also in
// bold; Helvetica, Georgia and Segoe UI, which a Linux desktop lacks) and
// in the default face, regular and bold; print() fails on ink at a sheet's
// head (and on accents at a foot). The browser engine rounds a face's
// ascent and descent to whole pixels each: a descent of the tails' own
// depth rounded below them.
TEST_F(BrowserPrintedTest, CzechTextAtASheetsFootKeepsItsTailsOnItsSheet)
{
    const QStringList sentences{"Žádáme o dodání na recepci budovy B, 2. patro, bylo by vhodné.",
                                "Ďábelsky přesné váhy dodejte kalibrované, jejich typ gj.",
                                "Řešitel grantu: Ing. Jana Malá, tel. 220 183 111, pyj."};
    const QString text = repeatedLines(sentences, 60);
    const struct {
        const char *what, *style;
    } faces[] = {{"Arial 12 pt", "font-size:12.0pt;font-family:\"Arial\",sans-serif"},
                 {"Arial 12 pt, bold", "font-size:12.0pt;font-family:\"Arial\",sans-serif;font-weight:bold"},
                 {"Times New Roman 12 pt", "font-size:12.0pt;font-family:\"Times New Roman\",serif"},
                 {"Times New Roman 12 pt, bold", "font-size:12.0pt;font-family:\"Times New Roman\",serif;font-weight:bold"},
                 {"Helvetica 12 pt", "font-size:12.0pt;font-family:\"Helvetica\",sans-serif"},
                 {"Georgia 12 pt", "font-size:12.0pt;font-family:\"Georgia\",serif"},
                 {"Segoe UI 11 pt", "font-size:11.0pt;font-family:\"Segoe UI\",sans-serif"},
                 {"Arial Narrow 11 pt", "font-size:11.0pt;font-family:\"Arial Narrow\",sans-serif"},
                 {"Arial Narrow 12 pt, bold", "font-size:12.0pt;font-family:\"Arial Narrow\",sans-serif;font-weight:bold"},
                 {"default face", "font-size:12.0pt"},
                 {"default face, bold", "font-size:12.0pt;font-weight:bold"}};
    for (const auto &face : faces)
        for (int tenths = 0; tenths <= 200; tenths += 4) {
            SCOPED_TRACE(std::string(face.what) + ", space after " + std::to_string(tenths / 10.0) + " px");
            const QString html = QString("<p class=MsoNormal style='margin:0 0 %1px'><span style='%2'>Objednávka</span></p>"
                                         "<p class=MsoNormal style='margin:0'><span style='%2'>")
                                     .arg(tenths / 10.0, 0, 'f', 1)
                                     .arg(QLatin1String(face.style))
                                 + text + "<o:p></o:p></span></p>";
            const auto printed = print({{"Typ", "3"}, {"Text", "F.txt"}, {"file_html_text", html}});
            EXPECT_GE(printed.sheets, 2) << "the body did not run on";
        }
}

// A stored text in a face a word processor writes prints in the machine's
// twin of that face, of its width, in the style asked for: a narrow face
// stays narrow, a bold one is the bold face (never a regular one made
// bold). The rest of the letter prints in the default face, DejaVu Serif.
TEST_F(BrowserPrintedTest, AWordProcessorsFacePrintsAsItsTwinOnTheMachine)
{
    const struct {
        const char *family, *style, *nimbus, *liberation;
    } faces[] = {{"Arial", "", "NimbusSans-Regular", "LiberationSans"},
                 {"Arial", "font-weight:bold;", "NimbusSans-Bold", "LiberationSans-Bold"},
                 {"Arial", "font-style:italic;", "NimbusSans-Italic", "LiberationSans-Italic"},
                 {"Helvetica", "font-weight:bold;", "NimbusSans-Bold", "LiberationSans-Bold"},
                 {"Arial Narrow", "", "NimbusSansNarrow-Regular", "LiberationSansNarrow"},
                 {"Arial Narrow", "font-weight:bold;", "NimbusSansNarrow-Bold", "LiberationSansNarrow-Bold"},
                 {"Arial Narrow", "font-weight:bold;font-style:italic;", "NimbusSansNarrow-BoldOblique",
                  "LiberationSansNarrow-BoldItalic"},
                 {"Times New Roman", "", "NimbusRoman-Regular", "LiberationSerif"},
                 {"Times New Roman", "font-weight:bold;", "NimbusRoman-Bold", "LiberationSerif-Bold"},
                 {"Calibri", "font-weight:bold;", "Carlito-Bold", "Carlito-Bold"},
                 {"Cambria", "font-style:italic;", "Caladea-Italic", "Caladea-Italic"}};
    const bool liberation = tv::test::expectedFace() == "LiberationSans";
    for (const auto &face : faces) {
        SCOPED_TRACE(std::string(face.family) + " " + face.style);
        const QString html = QString("<p class=MsoNormal><span style='%1font-size:11.0pt;font-family:\"%2\",sans-serif'>")
                                 .arg(QLatin1String(face.style), QLatin1String(face.family))
                             + "Úhradu provede Ústav organické chemie převodem do 14 dnů.<o:p></o:p></span></p>";
        const auto printed = print({{"Typ", "3"}, {"Text", "F.txt"}, {"file_html_text", html}});
        QStringList body = printed.fonts;
        body.removeIf([](const QString &font) { return font.startsWith("DejaVuSerif"); });
        EXPECT_EQ(body.join(", ").toStdString(), liberation ? face.liberation : face.nimbus);
    }
}

// A paragraph in Arial whose lines hold bold or italic words here and there
// prints its lines evenly apart, on both sets of fonts at one pitch: a line
// with a bold word is no taller than a line without one.
TEST_F(BrowserPrintedTest, AnArialParagraphWithBoldWordsPrintsItsLinesEvenly)
{
    const struct {
        const char *what, *size, *open, *close;
    } paragraphs[] = {{"11 pt, bold words", "11.0pt", "<b>", "</b>"},
                      {"11 pt, italic words", "11.0pt", "<i>", "</i>"},
                      {"11 pt, bold italic words", "11.0pt", "<b><i>", "</i></b>"},
                      {"10 pt, bold words", "10.0pt", "<b>", "</b>"},
                      {"12 pt, bold words", "12.0pt", "<b>", "</b>"}};
    for (const auto &p : paragraphs) {
        SCOPED_TRACE(p.what);
        QString html = QString("<p class=MsoNormal><span style='font-size:%1;font-family:\"Arial\",sans-serif'>").arg(p.size);
        for (int line = 1; line <= 12; ++line)
            html += QString("Řádek %1: Úhradu provede %2Ústav%3 převodem do 14 dnů.<br>")
                        .arg(line, 2, 10, QChar(u'0'))
                        .arg(line % 3 == 0 ? p.open : "", line % 3 == 0 ? p.close : "");
        html += "<o:p></o:p></span></p>";
        const auto printed = print({{"Typ", "3"}, {"Text", "F.txt"}, {"file_html_text", html}});
        ASSERT_GE(printed.sheets, 1);
        QList<double> tops;
        for (qsizetype i = 0; i < printed.lines[0].size(); ++i)
            if (printed.lines[0][i].startsWith("Řádek"))
                tops << printed.tops[0][i];
        ASSERT_EQ(tops.size(), 12) << printed.lines[0].join('\n').toStdString();
        for (qsizetype i = 2; i < tops.size(); ++i)
            EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 0.05) << "above line " << i + 1;
    }
}

// A letter whose body of Czech lines fills its sheet prints on that one
// sheet, the date and the handling person at its foot; a body of two
// sheets' lines runs on, the date and the handling person whole on the last
// sheet. print() fails on a sheet that holds no text.
TEST_F(BrowserPrintedTest, ALetterOfAFullSheetStaysOnItAndALongerOneRunsOn)
{
    const QStringList sentences{"Úhradu provede Ústav organické chemie převodem do 14 dnů.",
                                "Žádáme o dodání na recepci budovy B, 2. patro.",
                                "Ďábelsky přesné váhy dodejte kalibrované.",
                                "Účetní doklad zašlete elektronicky v PDF."};
    const struct {
        LetterKind kind;
        int lines, sheets;
        QStringList last; // words of the last sheet
    } letters[] = {
        {kLetterKinds[0], 29, 1, {"Datum :", "Vyřizuje", "Telefon", "Linka"}},
        {kLetterKinds[0], 30, 1, {"Datum :", "Vyřizuje", "Telefon", "Linka"}},
        {kLetterKinds[0], 60, 2, {"Datum :", "Vyřizuje", "Telefon", "Linka"}},
        {kLetterKinds[1], 30, 1, {"Date:", "Corresponding person:", "phone number:", "e-mail address:"}},
        {kLetterKinds[1], 70, 2, {"Date:", "Corresponding person:", "phone number:", "e-mail address:"}},
    };
    for (const auto &l : letters) {
        SCOPED_TRACE(std::string(l.kind.what) + ", " + std::to_string(l.lines) + " lines");
        const auto printed =
            print({{"Typ", l.kind.typ}, {"Text", "F.txt"}, {"file_html_text", "<p>" + repeatedLines(sentences, l.lines) + "</p>"}});
        ASSERT_EQ(printed.sheets, l.sheets) << printed.lines.value(1).join('\n').toStdString();
        const QStringList &last = printed.lines.last();
        for (const QString &word : l.last)
            EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const QString &line) { return line.contains(word); }))
                << word.toStdString() << " not on the last sheet:\n" << last.join('\n').toStdString();
        if (l.sheets == 1)
            expectLastLinesAtTheFoot(printed);
    }
}

// A requisition's footer longer than a sheet: whichever of its lines ends a
// sheet (footers of 40 to 73 lines, a sheet's worth), the handling person,
// "Telefon:" and the number print together on the last sheet.
TEST_F(BrowserPrintedTest, TheHandlingPersonsRowAfterALongFooterPrintsWhole)
{
    setting("FORMULAR", "TypFormulara", "false");
    for (int lines = 40; lines < 74; ++lines) {
        SCOPED_TRACE(std::to_string(lines) + " lines of footer");
        const QString footer = QString("<p>Účet č. 2111222333/2700, Československá obchodní banka, a. s.</p>\r\n").repeated(lines);
        const auto printed = print({{"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme 2 l acetonu.</p>"}}, footer);
        ASSERT_GE(printed.sheets, 2) << "the footer did not run on";
        const QStringList &last = printed.lines.last();
        for (const QString &word : {"Vyřizuje:", "Telefon:", "+420 220 183 111"})
            EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const QString &l) { return l.contains(word); }))
                << word.toStdString() << " not on the last sheet:\n" << last.join('\n').toStdString();
    }
}

// A body's line break stored as "<BR>" and CR LF prints one line end: the
// lines follow one another without an empty line between them.
TEST_F(BrowserPrintedTest, LineBreaksOfABodyPrintNoEmptyLines)
{
    const QStringList lines{"Dodejte prosím do 14 dnů:", "1. Aceton p.a. (179124-1L), 2 l", "2. Methanol pro HPLC (1.06009.2500), 5 l",
                            "3. Chlorid sodný (S9888-500G), 1 kg", "Děkujeme."};
    for (const LetterKind &kind : kLetterKinds) {
        SCOPED_TRACE(kind.what);
        const auto printed = print({{"Typ", kind.typ}, {"Text", "F.txt"}, {"file_html_text", lines.join("<BR>\r\n")}});
        ASSERT_FALSE(printed.lines.isEmpty());
        const QStringList &sheet = printed.lines.first();
        const auto first = std::find_if(sheet.begin(), sheet.end(), [&](const QString &l) { return l.endsWith(lines.first()); });
        ASSERT_NE(first, sheet.end()) << sheet.join('\n').toStdString();
        const qsizetype at = first - sheet.begin();
        for (qsizetype k = 1; k < lines.size(); ++k) {
            EXPECT_EQ(sheet.value(at + k), lines.at(k)) << sheet.join('\n').toStdString();
            const double gap = printed.tops.first().value(at + k) - printed.tops.first().value(at + k - 1);
            EXPECT_LT(gap, 1.6 * printed.heights.first().value(at + k)) << "an empty line before \"" << lines.at(k).toStdString() << "\"";
        }
    }
}

// The purchase request of a store order with three items and a note of up
// to seven lines takes one sheet, with the footer picture too, nothing of
// its frame on a second, its last lines at the sheet's foot: a note longer
// than its own four lines rises into the free lines of the item area; a
// note within them keeps its place. The item table prints in the run's
// Arial-metric face.
TEST_F(BrowserPrintedTest, APurchaseRequestOfThreeItemsAndALongNoteTakesOneSheet)
{
    QList<QByteArray> rows;
    for (int y = 0; y < 120; ++y)
        rows << QByteArray(600 * 3, char(0x40 + y));
    sys().execute("INSERT INTO sys_paticky_obrazky (typ, login, filename, oleObrazek) VALUES (4, 'anna', ?, ?)",
                  {"C:\\obrazky\\razitko.bmp", tv::pdf::test::makeBmp(600, 120, 24, rows, {})});
    const QString sentence = "Dodat do 14 dnů na recepci budovy B, 2. patro, v pracovní dny od 8 do 14 hodin, kontaktní osoba Ing. Jana Malá. ";
    for (const char *form : {"1", "false"})
        for (const char *footer : {"0", "3"}) {
            QList<double> tops; // of the note, by its sentences
            for (int sentences : {1, 3, 5}) {
                SCOPED_TRACE(std::string("form ") + form + ", footer " + footer + ", sentences " + std::to_string(sentences));
                setting("FORMULAR", "TypFormulara", form);
                QList<std::pair<QString, QVariant>> values{{"Typ", "1"}, {"Text1", sentence.repeated(sentences) + "#x"},
                                                           {"Poc10", "3 750,00"}, {"paticka", footer}};
                for (int i = 0; i < 3; ++i)
                    values << std::pair<QString, QVariant>{"LineRec" + QString::number(i + 1),
                                                           itemName(i) + " (" + itemCatalogue(i) + ")#100,00#ks"}
                           << std::pair<QString, QVariant>{"Poc" + QString::number(i + 1), QString::number(i + 1)};
                const auto printed = print(values, "<p>Schválil: Petr Veselý</p>\r\n<p>Příkazce operace: doc. Jan Novák</p>");
                EXPECT_EQ(printed.sheets, 1) << printed.lines.value(1).join('\n').toStdString();
                expectLastLinesAtTheFoot(printed);
                expectWhole(printed, shownWords(sentence));
                const QStringList &sheet = printed.lines.value(0);
                const auto note = std::find_if(sheet.begin(), sheet.end(), [&](const QString &l) { return l.startsWith("Dodat do 14"); });
                ASSERT_NE(note, sheet.end());
                tops << printed.tops.value(0).value(note - sheet.begin());
            }
            EXPECT_NEAR(tops[1], tops[0], 2) << "a note of three lines moved";
            EXPECT_LT(tops[2], tops[1] - 10) << "a note of five sentences did not rise";
        }
    for (const QString &fault : tv::test::faceFaults(fonts_))
        ADD_FAILURE() << fault.toStdString();
}

// The supplier's own values (firm, branch, street, town, telephone), as the
// English letter's head and the requisition's supplier box print them: a
// normal day's lines of 41-60 characters print every word whole in every
// document kind (the Czech letter's addressee lines hold them), on one
// sheet; 170 characters in each, with blanks and without, stay on the
// sheet, the page at its scale.
TEST_F(BrowserPrintedTest, SupplierValuesPrintWholeInEveryDocument)
{
    const QString firm = "Merck Life Science spol. s r.o., zákaznický servis";
    const QString branch = "Oddělení prodeje laboratorních chemikálií";
    const QString street = "Na Hřebenech II 1718/10, budova B, 3. patro, kancelář 312";
    const QString town = "Praha 4 - Nusle, Česká republika";
    const QString phones = "+420 246 003 200, +420 246 003 201";
    const QString crafted = QString("Ústav organické chemie a biochemie AV ČR, v. v. i., Flemingovo náměstí 542/2, 160 00 Praha 6 - "
                                    "Dejvice, IČO: 61388963, DIČ: CZ61388963, tel. +420 220 183 111, fax +420 220 183")
                                .left(170);
    QString glued = crafted;
    glued.remove(' ');
    const struct {
        const char *what;
        QString firm, branch, street, town;
        bool whole; // every word checked whole
        int sheets; // 0: not checked
    } suppliers[] = {
        {"a normal day's long lines", firm, branch, street, town, true, 1},
        {"170 characters with blanks", crafted, crafted, crafted, crafted.left(100), true, 0},
        {"170 characters without a blank", glued, glued, glued, glued.left(100), false, 0},
    };
    const struct {
        const char *what, *typ, *form;
    } kinds[] = {{"Czech letter", "3", "1"}, {"English letter", "4", "1"}, {"requisition", "2", "false"},
                 {"purchase request", "1", "1"}};
    for (const auto &kind : kinds)
        for (const auto &s : suppliers) {
            SCOPED_TRACE(std::string(kind.what) + ", " + s.what);
            setting("FORMULAR", "TypFormulara", kind.form);
            const auto printed = print({{"Typ", kind.typ}, {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme 2 l acetonu.</p>"},
                                        {"Firma", s.firm}, {"Pobocka", s.branch}, {"Adres", s.street}, {"Mesto", s.town},
                                        {"Tel", phones}, {"LineRec1", s.firm}, {"LineRec2", s.branch},
                                        {"LineRec3", s.street}, {"LineRec4", s.town}});
            if (s.whole)
                expectWhole(printed, shownWords(s.firm + ' ' + s.branch + ' ' + s.street + ' ' + s.town));
            if (s.sheets > 0) {
                EXPECT_EQ(printed.sheets, s.sheets);
            }
        }
}

// A purchase request or requisition of one item, or of a text order holding
// a small price list, whose supplier box grows by its long lines and a
// second telephone or a long town, with a footer of four lines, prints on
// one sheet: the free lines of the item area give way to them, and the
// last lines ("Vyřizuje", "Telefon") print at the foot of the sheet with
// the rest. The letters of that price list, the same lines in their
// addressee box, print on one sheet with the handling person's lines at its
// foot.
TEST_F(BrowserPrintedTest, ALongSupplierAndFooterTakeTheFreeLinesOfTheItemArea)
{
    const QString footer = "<p>Schválil: Petr Veselý</p>\r\n<p>Příkazce operace: doc. Jan Novák</p>\r\n"
                           "<p>Správce rozpočtu: Ing. Eva Dvořáková</p>\r\n<p>Hlavní účetní: Marie Svobodová</p>";
    const QString firm = "Merck Life Science spol. s r.o., zákaznický servis";
    const QString branch = "Oddělení prodeje laboratorních chemikálií";
    const QString street = "Na Hřebenech II 1718/10, budova B, 3. patro, kancelář 312";
    const struct {
        const char *what;
        QString town, phones;
    } suppliers[] = {
        {"a second telephone", "Praha 4", "+420 246 003 200, +420 246 003 201"},
        {"a long town", "Praha 4 - Nusle, Česká republika", "+420 246 003 200"},
    };
    const struct {
        const char *what, *typ, *form, *last; // last: a word of the last lines
    } kinds[] = {{"purchase request of one item", "1", "1", "Telefon:"},
                 {"requisition of one item", "1", "false", "Telefon:"},
                 {"purchase request of a price list", "2", "1", "Telefon:"},
                 {"requisition of a price list", "2", "false", "Telefon:"},
                 {"Czech letter of a price list", "3", "1", "Telefon"},
                 {"English letter of a price list", "4", "1", "e-mail address:"}};
    for (const auto &kind : kinds)
        for (const auto &s : suppliers) {
            SCOPED_TRACE(std::string(kind.what) + ", " + s.what);
            setting("FORMULAR", "TypFormulara", kind.form);
            QList<std::pair<QString, QVariant>> values{{"Typ", kind.typ}, {"Firma", firm}, {"Pobocka", branch},
                                                       {"Adres", street}, {"Mesto", s.town}, {"Tel", s.phones}};
            if (QByteArray(kind.typ) == "1") {
                values << std::pair<QString, QVariant>{"LineRec1", itemName(0) + " (" + itemCatalogue(0) + ")#100,00#ks"}
                       << std::pair<QString, QVariant>{"Poc1", "2"};
            } else {
                values << std::pair<QString, QVariant>{"Text", "F.txt"}
                       << std::pair<QString, QVariant>{"file_html_text", tableBody(calcTable("cenik-3x4"), kind.typ == QByteArray("4"))};
            }
            if (QByteArray(kind.typ) == "3" || QByteArray(kind.typ) == "4") {
                const QStringList addressee{firm, branch, street, "140 00 " + s.town, "Tel. " + s.phones};
                for (int i = 0; i < 5; ++i)
                    values << std::pair<QString, QVariant>{"LineRec" + QString::number(i + 1), addressee.at(i)};
            }
            const auto printed = print(values, footer);
            EXPECT_EQ(printed.sheets, 1) << printed.lines.value(1).join('\n').toStdString();
            const QStringList &last = printed.lines.value(0);
            EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const QString &l) { return l.contains(kind.last); }))
                << last.join('\n').toStdString();
            expectLastLinesAtTheFoot(printed);
        }
}

// A requisition, a purchase request and both letters whose supplier's price
// list runs them on to a further sheet carry their end over as one block:
// the footer prints with "Vyřizuje" and "Telefon" on the last sheet, the
// price with "Hrazeno z" and the place and date on one sheet; a letter's
// date with the handling person's lines on the last sheet, never its last
// line alone. Price lists of 15 to 30 rows end each document at another
// place of its end (from 22 rows each runs on); no sheet is empty.
TEST_F(BrowserPrintedTest, AnOrderRunningOnCarriesItsEndOverWhole)
{
    const QString footer = "<p>Schválil: Petr Veselý</p>\r\n<p>Příkazce operace: doc. Jan Novák</p>";
    const QString note = "Dodat do 14 dnů na recepci budovy B, 2. patro, v pracovní dny od 8 do 14 hodin, kontaktní osoba Ing. "
                         "Jana Malá.#x";
    const struct {
        const char *what, *typ, *form;
        QStringList last, together; // words of the last sheet; words of one sheet
    } kinds[] = {
        {"requisition", "2", "false", {"Schválil:", "Příkazce operace:", "Vyřizuje:", "Telefon:"},
         {"Předpokládaná", "Hrazeno z", "V Praze, dne:", "09:30:00"}},
        {"purchase request", "2", "1", {"Schválil:", "Příkazce operace:", "Vyřizuje:", "Telefon:"},
         {"Předpokládaná", "Hrazeno z", "V Praze, dne:", "09:30:00"}},
        {"Czech letter", "3", "1", {"Datum :", "Vyřizuje", "Telefon", "+420 220 183 111", "Linka"}, {}},
        {"English letter", "4", "1", {"Date:", "Corresponding person:", "phone number:", "+420 220 183 111", "e-mail address:"}, {}},
    };
    // The sheets (from 0) whose lines hold `word`.
    const auto sheetsOf = [](const tv::test::PrintedSheets &printed, const QString &word) {
        QList<int> sheets;
        for (int s = 0; s < printed.lines.size(); ++s)
            if (std::any_of(printed.lines.at(s).begin(), printed.lines.at(s).end(), [&](const QString &l) { return l.contains(word); }))
                sheets << s;
        return sheets;
    };
    for (const auto &kind : kinds)
        for (int rows : {15, 18, 22, 26, 30}) {
            SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(rows) + " rows");
            setting("FORMULAR", "TypFormulara", kind.form);
            const auto printed = print({{"Typ", kind.typ}, {"Text", "F.txt"}, {"Text1", note},
                                        {"Poc10", "3 750,00"},
                                        {"file_html_text", tableBody(webTable(rows, 5), QByteArray(kind.typ) == "4")}},
                                       footer);
            if (rows >= 22) {
                ASSERT_GE(printed.sheets, 2) << "the price list did not run the order on";
            }
            QString all;
            for (int s = 0; s < printed.sheets; ++s) {
                EXPECT_FALSE(printed.lines.value(s).isEmpty()) << "sheet " << s + 1 << " empty";
                all += QString("-- sheet %1\n").arg(s + 1) + printed.lines.value(s).join('\n') + '\n';
            }
            for (const QString &word : kind.last)
                EXPECT_EQ(sheetsOf(printed, word), QList<int>{printed.sheets - 1}) << word.toStdString() << "\n" << all.toStdString();
            for (const QString &word : kind.together)
                EXPECT_EQ(sheetsOf(printed, word), sheetsOf(printed, kind.together.first())) << word.toStdString() << "\n" << all.toStdString();
        }
}
