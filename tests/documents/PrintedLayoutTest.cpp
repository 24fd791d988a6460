// The layout property of the order PDFs against the private server: for every
// kind of order document, with short, realistic and limit-length values (each
// column filled to what the schema lets it hold, with and without blanks,
// alone and all at once), every text the writer placed keeps to its box and
// the sheet and meets no other, and the written file read by pdftotext
// agrees; short values keep their places.
#include "tests/documents/DocumentsFixture.h"
#include "tests/documents/LayoutCheck.h"

#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "tests/pdf/PdfTestSupport.h"

#include <QHash>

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
        EXPECT_FALSE(recorder.texts.isEmpty());
        for (const QString &fault : tv::test::layoutFaults(recorder.texts) + tv::test::sheetFaults(out.file))
            ADD_FAILURE() << kind.what << ", " << name.toStdString() << ": " << fault.toStdString();
        // Kept for a look when asked (TARVIDO_LAYOUT_PDFS names a folder).
        const QString keep = qEnvironmentVariable("TARVIDO_LAYOUT_PDFS");
        if (!keep.isEmpty()) {
            const QString copy = QDir(keep).filePath(QString(kind.typ) + "-" + kind.typFormulara + "-" + name + ".pdf");
            QFile::remove(copy);
            QFile::copy(out.file, copy);
        }
        return recorder.texts;
    }

    QHash<QString, Limit> limits_;
    int orders_ = 0;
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

} // namespace

TEST_F(PrintedLayoutTest, EveryFieldAtItsLimitKeepsToItsBox)
{
    const QString footer = "<table><tr><td>Schválil:</td><td>Petr Veselý</td></tr></table><p>Druhý řádek<o:p></o:p></p>";
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        render(kind, realistic(), kind.body ? realisticBody(kind) : QString(), footer, "realistic");
        for (const bool blanks : {true, false}) {
            const QString how = blanks ? "blanks" : "noblanks";
            // All at once.
            QHash<QString, QString> all;
            for (const QString &column : kPrinted)
                all[column] = atLimit(column, blanks);
            render(kind, all, kind.body ? limitBody(kind, kLongBody, blanks) : QString(),
                   "<p>" + tv::test::czechFiller(60000, blanks) + "</p>", "all-" + how);
            // One at a time, the others realistic.
            for (const QString &column : kPrinted) {
                QHash<QString, QString> one = realistic();
                one[column] = atLimit(column, blanks);
                render(kind, one, kind.body ? realisticBody(kind) : QString(), footer, column + "-" + how);
            }
            if (kind.body)
                render(kind, realistic(), limitBody(kind, kLongBody, blanks), footer, "body-" + how);
            else
                render(kind, realistic(), QString(), "<p>" + tv::test::czechFiller(60000, blanks) + "</p>", "footer-" + how);
        }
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
