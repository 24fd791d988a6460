// Order documents against the private server: the record string of real
// ArchObj rows, the stored footers and pictures, the requisition in both
// variants and the two letters compared with hand-checked golden files, and
// the view command that writes the file and hands it to the browser window.
#include "tests/documents/DocumentsFixture.h"

#include "documents/HtmlDocument.h"
#include "documents/OrderDocument.h"
#include "documents/ObjAnHtm.h"
#include "documents/OrderFooter.h"
#include "documents/OrderFooters.h"
#include "documents/OrderLetters.h"
#include "documents/OrderPdfCommand.h"
#include "documents/OrderRecord.h"
#include "documents/OrderSettings.h"
#include "documents/PrintedStoredHtml.h"
#include "documents/RefreshMeta.h"
#include "documents/Requisition.h"
#include "documents/ui/DocumentCommands.h"
#include "platform/db/DbError.h"
#include "platform/ui/HtmlWindow.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/Windows1250Text.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>

using namespace tv::documents;
using tv::db::Recordset;

namespace {

// The helpers below put rows into the database and read them back, so a test feeds the document
// functions with a real recordset and not with a hand-built record string.
class OrderDocumentsTest : public tv::test::DocumentsFixture {
protected:
    // The SELECT * matters: OrderRecordToString numbers its fields by column position, so a
    // narrower select would shift what orderField returns. The number is bound, so one with a
    // quote needs no escaping. A number that is not in the table gives a recordset without a row,
    // not an error at this point.
    Recordset order(const QString &cis)
    {
        return work().openRecordset("SELECT * FROM ArchObj WHERE Cis_obj = ?", {cis});
    }
    // A Typ 1 order whose values reach the edge cases in one go: item rows 1, 3 and 4 are filled
    // and row 2 is missing; the quantities are a bare number, a number with its own unit and a
    // padded number; GRANT and Firma hold characters that need escaping; Tel and Poc5 hold a
    // stored "&nbsp;". The golden pages contain these values, so a change here means checking
    // those files by hand again.
    void addStoreOrder(const QString &cis, const QString &paticka)
    {
        addOrder({{"Cis_obj", cis}, {"Dat_obj", "2024-03-05 14:30:00"}, {"GRANT", "GA-17 <x>"}, {"Typ", "1"},
                  {"Firma", "Sigma & Co"}, {"Pobocka", "Katalog 2024"}, {"Adres", "Na Příkopě 1"},
                  {"PSC", "110 00"}, {"Mesto", "Praha 1"}, {"Tel", "&nbsp;"}, {"Fax", "224 000 001"},
                  {"Text1", "Dodat do 14 dnů#x"}, {"Prikazce", "Novák# GRANTU "},
                  {"LineRec1", "Aceton p.a. (A-100)#x#l"}, {"Poc1", "2"},
                  {"LineRec3", "Ethanol#x#l"}, {"Poc3", "5 l"},
                  {"LineRec4", "Špička 200 µl#x#ks"}, {"Poc4", " 10 "},
                  {"Poc5", "&nbsp;"},
                  {"LineRec9", "Jana Malá"}, {"Poc9", "224 353 111"}, {"LineRec10", "111"},
                  {"Poc10", "1 250,00"}, {"paticka", paticka}});
    }
    // Stores footers of types 1 and 4 and a type-4 picture for the login anna. The names inside
    // the SQL text carry four backslashes because the C++ literal and the SQL literal each halve
    // them; the picture's name is bound, so it passes through the C++ literal alone.
    void addFooters()
    {
        sys().execute("INSERT INTO sys_paticky_html (typ, login, filename, html) VALUES "
                      "(1, 'anna', 'C:\\\\paticka1.htm', '<p>Patička jedna</p>'),"
                      "(4, 'anna', 'C:\\\\paticka4.htm', '<p class=MsoNormal><o:p>&nbsp;</o:p><BR>Patička s obrázkem</p>')");
        sys().execute("INSERT INTO sys_paticky_obrazky (typ, login, filename, oleObrazek) VALUES (4, 'anna', ?, ?)",
                      {"C:\\obrazky\\razitko.bmp", QByteArray("BM-picture")});
    }
};

TEST_F(OrderDocumentsTest, RecordStringKeepsPositionsOfNullsAndTildes)
{
    // The table holds this single row when the unfiltered SELECT below runs, so that part has to
    // come before the second order is added. A NULL still contributes its tilde; if it were
    // skipped, the fields behind it would move down by one number.
    addOrder({{"Cis_obj", "A"}});
    work().execute("UPDATE ArchObj SET Cis_obj = NULL");
    Recordset empty = work().openRecordset("SELECT * FROM ArchObj");
    EXPECT_EQ(OrderRecordToString(empty), QString(41, '~')) << "41 NULL columns";

    // Poc9 holds a telephone and an e-mail parted by a tilde, which is also the record's own
    // separator. The tilde is passed through, so the telephone stays in field 36, the e-mail
    // becomes field 37 and LineRec10 moves from 37 to 38. Code that reads fields behind Poc9 has
    // to allow for this shift.
    addOrder({{"Cis_obj", "B"}, {"Dat_obj", "2024-03-05 00:00:00"}, {"Typ", "4"}, {"Poc9", "+420 1~jan@x.cz"},
              {"LineRec10", "linka"}, {"Text1", " a#\"b'\r\n"}});
    const QString rec = OrderRecordToString(order("B"));
    EXPECT_EQ(orderField(rec, 1), "05.03.2024") << "midnight leaves the time out";
    EXPECT_EQ(orderField(rec, 16), " a#\"b'\r\n");
    EXPECT_EQ(orderField(rec, 36), "+420 1");
    EXPECT_EQ(orderField(rec, 37), "jan@x.cz") << "the e-mail moves into field 37";
    EXPECT_EQ(orderField(rec, 38), "linka");
    // 41 tildes come from the columns, as in the row of NULLs above, and one more from inside
    // Poc9.
    EXPECT_EQ(rec.count('~'), 42);

    // A recordset without a row raises an error, so a missing order cannot be taken for an order
    // whose columns are NULL.
    Recordset none = work().openRecordset("SELECT * FROM ArchObj WHERE 1 = 0");
    EXPECT_THROW(OrderRecordToString(none), tv::db::DbError);
}

TEST_F(OrderDocumentsTest, FooterIsFixedOnceAndLettersGetNoBreakBlank)
{
    addFooters();
    // An order without a stored footer answers with an empty text, which differs from the "&nbsp;"
    // that the letters get further down.
    EXPECT_EQ(GetOrderFooterText(work_, "1/24"), "") << "no row yet";
    SaveOrderFooter(work_, "1/24", 1);
    // The setting is changed between the two saves on purpose: if the second save rewrote the row,
    // the text would become the picture footer and the test would notice.
    setting("FORMULAR", "SelectTypBottom", "3");
    SaveOrderFooter(work_, "1/24", 1);
    EXPECT_EQ(GetOrderFooterText(work_, "1/24"), "<p>Patička jedna</p>") << "the first save holds";
    EXPECT_EQ(work().scalar("SELECT id_typ FROM objedn_footer WHERE cis_obj = '1/24'").toString(), "0");
    EXPECT_EQ(work().scalar("SELECT COUNT(*) FROM objedn_footer").toInt(), 1);

    // Kinds 3 and 4 ignore the footer choice set above and store a single no-break blank, so their
    // row exists and its text is not empty.
    for (int kind : {3, 4}) {
        const QString cis = QString("L-%1").arg(kind);
        SaveOrderFooter(work_, cis, kind);
        EXPECT_EQ(GetOrderFooterText(work_, cis), "&nbsp;") << kind;
    }
    SaveOrderFooter(work_, "o'1", 2);
    EXPECT_EQ(GetOrderFooterText(work_, "o'1"), "<p class=MsoNormal><o:p>&nbsp;</o:p><BR>Patička s obrázkem</p>")
        << "choice 3 stores footer type 4; the quote is bound";
}

TEST_F(OrderDocumentsTest, FooterPictureFallsBackAndIsRewritten)
{
    // This has to run before addFooters, while the picture table still has no row to fall back on.
    EXPECT_EQ(FooterPicturesHtml(""), "") << "no picture";
    addFooters();
    // The picture is written under the last part of its stored path, so pictures with the same
    // name share one file in the temporary folder. The stale file stands for one left there
    // earlier; if it were kept, the page would show the wrong picture.
    const QString file = tempFolder() + "/razitko.bmp";
    QFile stale(file);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old picture of another login");
    stale.close();

    const QString tag = FooterPicturesHtml("");
    // The path goes into the tag percent-encoded, so a blank or an accented letter in the
    // temporary folder's name does not break the address.
    EXPECT_EQ(tag, "<img src='file://" + QUrl::fromLocalFile(file).path(QUrl::FullyEncoded) + "'>");
    EXPECT_EQ(readFile(file), "BM-picture") << "an older file of the name is replaced";
    EXPECT_EQ(FooterPicturesHtml("no such name"), tag) << "an unknown name takes the type-4 picture";

    // After the last backslash the name is "..", which means a folder, so there is no file to
    // write and no tag is returned.
    sys().execute("UPDATE sys_paticky_obrazky SET filename = 'C:\\\\..\\\\..' ");
    EXPECT_EQ(FooterPicturesHtml(""), "") << "a stored name that gives no file name";
}

TEST_F(OrderDocumentsTest, LogoIsWrittenToTheTemporaryFolder)
{
    // Without a logo the result is the folder with a trailing slash and no name, so a caller
    // cannot use an empty string as the sign that there is no logo.
    EXPECT_EQ(SaveLogoFile(), tempFolder() + "/") << "no logo";
    // The stored name is a full path from another machine; its last part alone is used, under this
    // machine's temporary folder.
    sys().execute("INSERT INTO sys_logo_qel (typ, filename, oleObrazek) VALUES (1, '/home/x/logo.bmp', NULL)");
    EXPECT_EQ(SaveLogoFile(), tempFolder() + "/logo.bmp");
    EXPECT_TRUE(QFile::exists(tempFolder() + "/logo.bmp")) << "an empty logo gives an empty file";
    // The empty file from the call above already has this name, so this also shows that a later
    // call replaces the contents.
    sys().execute("UPDATE sys_logo_qel SET oleObrazek = 'LOGO'");
    EXPECT_EQ(readFile(SaveLogoFile()), "LOGO");
}

TEST_F(OrderDocumentsTest, RequisitionOfAStoreOrderWithFooterChoiceZero)
{
    addFooters();
    // TypFormulara "false" selects the requisition; the two purchase request tests that follow
    // leave the setting as the fixture has it.
    setting("FORMULAR", "TypFormulara", "false");
    addStoreOrder("15/2024", "0");
    SaveOrderFooter(work_, "15/2024", 1);
    const QString path = writeOrderDocument(order("15/2024"), work_);
    // The slash of the order number becomes a hyphen, because "15/2024" would otherwise point into
    // a folder named 15.
    EXPECT_EQ(path, folder() + "/15-2024.html");
    expectGolden(path, "requisition_store.html");
}

TEST_F(OrderDocumentsTest, PurchaseRequestOfAStoreOrderWithThePictureFooter)
{
    addFooters();
    // The choice has to be set before the footer is saved: the first save fixes the text for the
    // order, and a later change of the setting no longer reaches it.
    setting("FORMULAR", "SelectTypBottom", "3");
    addStoreOrder("16/2024", "3");
    SaveOrderFooter(work_, "16/2024", 1);
    expectGolden(writeOrderDocument(order("16/2024"), work_), "request_store_picture.html");
}

TEST_F(OrderDocumentsTest, PurchaseRequestOfATextOrder)
{
    // InstDIC is emptied before the page is written, so this golden file covers an institution
    // that has none. The order also has an empty PSC and a Text marker, without which
    // file_html_text would not be printed.
    tv::core::globals().InstDIC.clear();
    addOrder({{"Cis_obj", "17/2024"}, {"Dat_obj", "2024-03-06 09:05:00"}, {"GRANT", "12, 123"}, {"Typ", "2"},
              {"Firma", "Servis s.r.o."}, {"PSC", ""}, {"Mesto", "Brno"}, {"Prikazce", "x#VVZ"},
              {"Text", "F17/2024.txt"}, {"file_html_text", "<p>Oprava <b>přístroje</b></p>"}, {"paticka", "0"}});
    expectGolden(writeOrderDocument(order("17/2024"), work_), "request_text.html");
}

TEST_F(OrderDocumentsTest, CzechAndEnglishLetters)
{
    // Both letters share these columns, so the two golden files differ by the letter's kind, the
    // order number and the telephone field. The LineRec values cover an addressee line of marks
    // alone, a mark between two words and a line of one blank.
    const QList<std::pair<QString, QVariant>> common{
        {"Dat_obj", "2024-03-07 10:00:00"}, {"Firma", "Acme Ltd"}, {"Pobocka", ""}, {"Adres", "1 Main St"},
        {"PSC", "CB2 1TN"}, {"Mesto", "Cambridge"}, {"LineRec1", "Acme Ltd"}, {"LineRec2", "##"},
        {"LineRec3", "Sales#department"}, {"LineRec4", "1 Main St"}, {"LineRec5", " "}, {"LineRec9", "Jana Malá"},
        {"Text", "F.txt"}, {"file_html_text", "<p>Objednáváme <i>zboží</i></p>"}};
    // Copies the shared list and appends what differs, so building the second order does not see
    // the first one's values.
    auto with = [&](const QString &cis, const QString &typ, const QString &poc9) {
        auto v = common;
        v << std::pair<QString, QVariant>{"Cis_obj", cis} << std::pair<QString, QVariant>{"Typ", typ}
          << std::pair<QString, QVariant>{"Poc9", poc9} << std::pair<QString, QVariant>{"LineRec10", "222"};
        return v;
    };
    addOrder(with("20/2024", "3", "224 353 111"));
    // The English order carries the e-mail behind a tilde in Poc9, the layout that
    // RecordStringKeepsPositionsOfNullsAndTildes pins down.
    addOrder(with("21/2024", "4", "+420 224 353 111~jana@ustav.cz"));
    expectGolden(writeOrderDocument(order("20/2024"), work_), "letter_cz.html");
    expectGolden(writeOrderDocument(order("21/2024"), work_), "letter_en.html");

    const QString fragment = folder() + "/an.htm";
    BuildObjAnHtm(fragment);
    expectGolden(fragment, "items_en.html");
}

TEST_F(OrderDocumentsTest, BodyOnlyWithATextMarkerInTheViewAsInThePdf)
{
    // The stored body is the same in the seven rows; Text alone decides whether it is printed.
    // NULL, an empty text and blanks count as no marker, for the free-text types as well as for
    // the letter type 3.
    const struct {
        const char *cis;
        const char *typ;
        QVariant text;
        bool body;
    } rows[] = {
        {"50/2024", "2", QVariant(), false},  {"51/2024", "2", "", false},   {"52/2024", "2", "   ", false},
        {"53/2024", "2", "F53.txt", true},    {"54/2024", "5", QVariant(), false}, {"55/2024", "3", " ", false},
        {"56/2024", "3", "F56.txt", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.cis);
        const qint64 nom = addOrder({{"Cis_obj", r.cis}, {"Typ", r.typ}, {"Text", r.text},
                                     {"file_html_text", "<p>Tělo dopisu</p>"}});
        // The rule is checked at three places: the body function, the bytes of the written page
        // and the PDF request. A change to one of them that leaves out the others makes the view
        // and the PDF disagree.
        EXPECT_EQ(orderBody(order(r.cis)).isEmpty(), !r.body);
        const QByteArray html = readFile(writeOrderDocument(order(r.cis), work_));
        // The file is in Windows-1250, so the expected text is converted before it is looked for;
        // its UTF-8 bytes would not be found even in a correct page.
        EXPECT_EQ(html.contains(tv::test::toWindows1250Html("Tělo dopisu")), r.body);
        const auto pdf = prepareOrderPdf(work_, nom);
        ASSERT_TRUE(pdf.has_value());
        EXPECT_EQ(pdf->body.contains("Tělo dopisu"), r.body);
    }
}

TEST_F(OrderDocumentsTest, StoredRefreshMetasNeverReachAPage)
{
    // Bodies and a footer written on another PC: plain, by references, and
    // one that the text around a removed tag would make again; a
    // preconnection and the other tags that fetch.
    const QString body = QStringLiteral(
        "<HTML><HEAD><link rel=preconnect href=\"http://127.0.0.1:9/\"><base href=//127.0.0.1:9/></HEAD>"
        "<BODY><meta http-equiv=refresh content=\"0;url=http://127.0.0.1:9/\"><p>Začátek</p>"
        "<meta http-equiv='&#114;efresh' content=0;url=//127.0.0.1:9/><LINK REL=dns-prefetch HREF=//127.0.0.1:9>"
        "<li<link rel=preconnect href=//127.0.0.1:9>nk rel=preconnect href=//127.0.0.1:9>"
        "<iframe src=//127.0.0.1:9></iframe><script src=//127.0.0.1:9/s.js></script>"
        "<me<meta http-equiv=refresh>ta http-equiv=refresh content=0><p>Konec</p></BODY></HTML>");
    addFooters();
    // Footer choice 3 (a picture footer) has its text cleaned before it is
    // written: a tag that the cleaning joins counts as well.
    const struct {
        const char *cis;
        const char *typ;
        const char *footerChoice;
    } rows[] = {{"70/2024", "2", "1"}, {"71/2024", "3", "1"}, {"72/2024", "4", "1"}, {"73/2024", "2", "3"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.cis);
        addOrder({{"Cis_obj", r.cis}, {"Typ", r.typ}, {"Text", "F.txt"}, {"paticka", r.footerChoice},
                  {"file_html_text", body}});
        SaveOrderFooter(work_, r.cis, 1);
        // The row must exist by now, so the footer is saved first and then changed in place. The
        // text added behind it holds "normal'><o:p>…<BR>" between "<meta" and " http-equiv"; when
        // the cleaning takes that out, the two ends meet as a complete refresh tag.
        work().execute("UPDATE objedn_footer SET text = CONCAT('<META HTTP-EQUIV=REFRESH CONTENT=0>', text, "
                       "'<metanormal''><o:p>&nbsp;</o:p></span><BR> http-equiv=refresh content=0>') "
                       "WHERE cis_obj = ?", {QString::fromUtf8(r.cis)});
        for (const QString &path : {writeOrderDocument(order(r.cis), work_), writeLetterDocument(order(r.cis), work_)}) {
            const QString page = tv::test::fromWindows1250(readFile(path));
            // After the page's own head (its content type, policy, …) nothing
            // is left to take.
            ASSERT_EQ(page.count(tv::documents::pagePolicyMeta()), 1);
            // The page's own head contains meta tags that belong there, so the comparison starts
            // at its end.
            const QString rest = page.mid(page.indexOf("</head>", 0, Qt::CaseInsensitive));
            // Filtering a page that has nothing left to remove must return it unchanged, so
            // equality proves that no fetching tag survived.
            EXPECT_EQ(withoutRefreshMeta(rest), rest) << "no fetching tag in " << path.toStdString();
            EXPECT_FALSE(page.contains("<meta http-equiv=refresh", Qt::CaseInsensitive));
            EXPECT_FALSE(page.contains("<link", Qt::CaseInsensitive));
            // The first and last paragraphs must still be there, since a filter that dropped the
            // whole body would pass the checks above.
            EXPECT_TRUE(page.contains("Začátek") && page.contains("Konec"));
        }
    }
}

TEST_F(OrderDocumentsTest, ViewCommandShowsTheDocumentOrTheFailure)
{
    // The recorder is declared before the scope that installs it, so it is destroyed after it and
    // the service in use never refers to a dead object.
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    addOrder({{"Cis_obj", "30/2024"}, {"Typ", "2"}});
    ASSERT_TRUE(ui::viewOrderDocument(order("30/2024"), work_));
    ASSERT_EQ(rec.callsOf(tv::ui::UiCallKind::ShowHtml).size(), 1);
    EXPECT_EQ(rec.last().prompt, folder() + "/30-2024.html");
    EXPECT_TRUE(rec.last().html.folderFiles);
    EXPECT_EQ(rec.last().html.privateFolder, tempFolder()) << "the footer picture lies in the temporary folder";
    EXPECT_TRUE(readFile(folder() + "/30-2024.html").contains(tv::test::toWindows1250Html("POŽADAVEK - na nákup")));

    // The number ".." has no slash to replace and cannot name a file, so the command reports this
    // and returns false without showing a page.
    addOrder({{"Cis_obj", ".."}, {"Typ", "2"}});
    EXPECT_FALSE(ui::viewOrderDocument(order(".."), work_));
    EXPECT_EQ(rec.last().kind, tv::ui::UiCallKind::MsgBoxPos);
    EXPECT_TRUE(rec.last().prompt.contains("nelze vytvořit název souboru"));

    // The save folder lies below a folder that does not exist, so the write fails. The count of
    // ShowHtml calls at the end stays at one, from the first order, which proves that neither
    // failure opened the window.
    setting("NASTAVENI", "ZADANKY_SAVE", folder() + "/missing/deeper");
    EXPECT_FALSE(ui::viewOrderDocument(order("30/2024"), work_));
    EXPECT_TRUE(rec.last().prompt.startsWith("Dokument nelze zapsat: ")) << rec.last().prompt.toStdString();
    EXPECT_EQ(rec.callsOf(tv::ui::UiCallKind::ShowHtml).size(), 1);
}

TEST_F(OrderDocumentsTest, BrowserWindowShowsTheRequisitionDecoded)
{
    setting("FORMULAR", "TypFormulara", "False");
    addStoreOrder("40/2024", "0");
    const QString path = writeOrderDocument(order("40/2024"), work_);
    tv::ui::HtmlWindow w({});
    w.show();
    // The spy is connected before the load starts, so the signal cannot be missed however fast the
    // page loads.
    QSignalSpy loaded(w.view(), &QWebEngineView::loadFinished);
    w.load(path);
    ASSERT_TRUE(loaded.wait(30000));
    QVariant text;
    // The script's answer arrives later through the callback, so the test runs the event loop
    // until the variable is filled. A read straight after this call would find it still invalid.
    w.view()->page()->runJavaScript("document.body.innerText", QWebEngineScript::ApplicationWorld,
                                    [&](const QVariant &v) { text = v; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.isValid(); }, 30000));
    EXPECT_TRUE(text.toString().contains("ŽÁDANKA"));
    EXPECT_TRUE(text.toString().contains("Špička 200 µl"));
    EXPECT_TRUE(text.toString().contains("Sigma & Co")) << "escaped in the file, plain on the page";
}

namespace {

// Gives a plain red picture encoded in the asked format. The callers choose different widths, so
// the width alone tells which picture a browser has loaded. The fill is needed because a new
// QImage holds undefined pixels.
QByteArray imageBytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Loads a page into `view` by `load` and returns what `script` answers about it.
QString probePage(QWebEngineView &view, const std::function<void()> &load, const QString &script)
{
    view.window()->show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    load();
    if (!loaded.wait(30000))
        return QStringLiteral("not loaded");
    QVariant answer;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) { answer = v; });
    if (!QTest::qWaitFor([&] { return answer.isValid(); }, 30000))
        return QStringLiteral("no answer");
    return answer.toString();
}

} // namespace

TEST_F(OrderDocumentsTest, PagePolicyKeepsPicturesAndStylesAndStopsScripts)
{
    // The footer picture of the picture footer, a picture inside the body,
    // an inline style, and a script in a body written on another PC.
    addFooters();
    // The placeholder bytes from addFooters are no picture, and a browser would report a width of
    // 0 for them; a real 3 by 2 bitmap takes their place before the footer is used.
    sys().execute("UPDATE sys_paticky_obrazky SET oleObrazek = ?", {imageBytes(3, 2, "BMP")});
    setting("FORMULAR", "SelectTypBottom", "3");
    // The inline picture is 4 pixels wide and the footer's 3, which gives the expected "4/3" in
    // page order. The script in the body would change the title to "skript" if it ran.
    addOrder({{"Cis_obj", "60/2024"}, {"Typ", "2"}, {"paticka", "3"}, {"Text", "F.txt"},
              {"file_html_text", "<p id=body style='color: rgb(0, 128, 0)'>Text <img id=inline src='data:image/png;base64,"
                                     + imageBytes(4, 1, "PNG").toBase64() + "'></p>"
                                     "<script>document.title = 'skript';</script>"}});
    SaveOrderFooter(work_, "60/2024", 2);
    const QString path = writeOrderDocument(order("60/2024"), work_);
    EXPECT_EQ(tv::test::fromWindows1250(readFile(path)).count("http-equiv=\"Content-Security-Policy\""), 1);

    // One string carries the three facts to check: the title shows whether the page's script ran,
    // the natural widths whether both pictures loaded, and the computed colour whether the inline
    // style was applied.
    const QString script = "[document.title, Array.from(document.images).map(i => i.naturalWidth).join('/'),"
                           " getComputedStyle(document.getElementById('body')).color].join('|')";
    // The program's viewer as it shows generated documents.
    tv::ui::HtmlWindow viewer({.privateFolder = tempFolder()});
    EXPECT_EQ(probePage(*viewer.view(), [&] { viewer.load(path); }, script), "60-2024.html|4/3|rgb(0, 128, 0)");
    // An ordinary browser engine with scripts on: the page's script is stopped.
    QWebEngineView browser;
    EXPECT_EQ(probePage(browser, [&] { browser.load(QUrl::fromLocalFile(path)); }, script),
              "60-2024.html|4/3|rgb(0, 128, 0)");
}

// Pure rules of the requisition and the letters.
TEST(OrderDocumentRules, ItemAreaHeightTypeNumberAndAddresseeLines)
{
    // With 24 lines and offset 0, choice 0 leaves a height of 25 and choice 3 a height of 19. An
    // empty choice counts as 0, an offset that is no number is accepted, and an empty line count
    // still gives 2.
    struct H { const char *lines, *offset, *choice; int height; };
    for (const H &c : {H{"24", "0", "0", 25}, H{"24", "0", "3", 19}, H{"24", "3", "2", 22}, H{"", "0", "0", 2},
                       H{"30", "x", "3", 26}, H{"24", "0", "", 25}})
        EXPECT_EQ(itemAreaHeight(c.lines, c.offset, c.choice), c.height) << c.lines << "/" << c.offset << "/" << c.choice;

    // An empty or blank type is 0, but a text that is no number is 3, so the two must not be
    // merged into one default. A decimal comma is understood: "1,0" is 1.
    struct T { const char *typ; int number; };
    for (const T &c : {T{"", 0}, T{"  ", 0}, T{"1", 1}, T{" 2 ", 2}, T{"x", 3}, T{"1,0", 1}})
        EXPECT_EQ(orderTypeNumber(c.typ), c.number) << c.typ;

    // The "#" marks are dropped and blanks become no-break blanks; a field with nothing else in it
    // keeps its line with one "&nbsp;". The address of 41 characters also gets break points after
    // its blanks, while the short ones get none.
    struct A { const char *field, *line; };
    for (const A &c : {A{"##", "&nbsp;"}, A{" # ", "&nbsp;"}, A{"Jan#Novák", "JanNovák"}, A{"Na Příkopě 1", "Na&nbsp;Příkopě&nbsp;1"},
                       A{"<b>&nbsp;", "&lt;b&gt;&nbsp;"},
                       A{"Oddělení prodeje laboratorních chemikálií",
                         "Oddělení&nbsp;<wbr>prodeje&nbsp;<wbr>laboratorních&nbsp;<wbr>chemikálií"},
                       A{"O'Neil #1", "O&#39;Neil&nbsp;1"}})
        EXPECT_EQ(addresseeLine(c.field), QString(c.line)) << c.field;
}

TEST_F(OrderDocumentsTest, LetterEditorViewShowsTheStoredBody)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    addOrder({{"Cis_obj", "50/2024"}, {"Typ", "3"},
              {"file_html_text", "<HTML><BODY><p>Objednáváme</p><P>zboží</P></BODY></HTML>"}});
    const qint64 nom = work().scalar("SELECT nom FROM ArchObj WHERE Cis_obj = '50/2024'").toLongLong();
    ASSERT_TRUE(ui::viewLetterDocument(work_, nom));
    const QString text = tv::test::fromWindows1250(readFile(folder() + "/50-2024.html"));
    // The text between the BODY tags is taken and each closing paragraph tag becomes a <BR>, in
    // both spellings; the opening tags stay.
    EXPECT_TRUE(text.contains("<font size=4><u>Věc</u></font>\r\n<span class=stored><p>Objednáváme<BR><P>zboží<BR></span>\r\n"));
    EXPECT_FALSE(ui::viewLetterDocument(work_, nom + 100));
    EXPECT_EQ(rec.last().prompt, "Objednávka již v archivu není.");
}

TEST(OrderDocumentRules, LetterEditorBody)
{
    // The BODY tags are recognised in capitals only: "<body>a</body>" comes back whole, while the
    // capital form loses its tags and what follows them. Closing paragraph tags are replaced in
    // either case.
    struct B { const char *stored, *body; };
    for (const B &c : {B{"<BODY>a</p>b</BODY>c", "a<BR>b"}, B{"<body>a</body>", "<body>a</body>"},
                       B{"x</P>y", "x<BR>y"}, B{"", ""}})
        EXPECT_EQ(letterEditorBody(c.stored), QString(c.body)) << c.stored;
}

TEST(OrderDocumentRules, EscapingKeepsEntities)
{
    // A reference is kept if it is complete. "&amp" without its semicolon is plain text, so its
    // ampersand is escaped and it becomes "&amp;amp". Czech letters pass unchanged here; the code
    // page comes in when the file is written.
    struct E { const char *plain, *html; };
    for (const E &c : {E{"&nbsp;", "&nbsp;"}, E{"a&b", "a&amp;b"}, E{"<a href='x'>\"", "&lt;a href=&#39;x&#39;&gt;&quot;"},
                       E{"&#160;&#xA0;&amp", "&#160;&#xA0;&amp;amp"}, E{"Čerpání", "Čerpání"}})
        EXPECT_EQ(htmlText(c.plain), QString(c.html)) << c.plain;
}

// A printed value: a figure of several groups and a word with a dash inside
// are kept on one line, a word of more than 40 shown characters may break
// anywhere, the rest is as escaped.
TEST(OrderDocumentRules, PrintedTextKeepsFiguresWholeAndLetsLongWordsBreak)
{
    const QString forty = QString(40, QLatin1Char('x'));
    // The class n keeps a piece on one line and the class w lets a long word break. Length is
    // counted in shown characters: twenty times "a&nbsp;" is 140 characters in the source but 40
    // on the page, so it gets no span. The hyphenated name of 40 characters stays breakable while
    // the catalogue number of 20 is held together.
    const struct {
        const char *what;
        QString plain, html;
    } cases[] = {
        {"amount with a thousands group", "1 030,00", "<span class=n>1 030,00</span>"},
        {"amount of one group", "31,25", "31,25"},
        {"two telephone numbers part at the comma", "777 123 456, 541 123 456",
         "<span class=n>777 123 456,</span> <span class=n>541 123 456</span>"},
        {"date and time may part", "12.03.2026 10:15:00", "12.03.2026 10:15:00"},
        {"post code and town", "140 00 Praha 4", "<span class=n>140 00</span> Praha 4"},
        {"a catalogue number with hyphens", "Aceton p.a. 99,5 % (A-1000-500G)",
         "Aceton p.a. 99,5 % <span class=n>(A-1000-500G)</span>"},
        {"a name with a hyphen, a range with a dash", "Sigma-Aldrich 10–100 µl", "<span class=n>Sigma-Aldrich</span> <span class=n>10–100</span> µl"},
        {"dashes alone or at a word's ends", "a - b -5 x- --", "a - b -5 x- --"},
        {"a catalogue number of 20 characters", "(HPLC-34850-25L-AB1)", "<span class=n>(HPLC-34850-25L-AB1)</span>"},
        {"a chemical name of 40 characters may break after its dashes", "2-amino-2-(hydroxymethyl)propan-1,3-diol",
         "2-amino-2-(hydroxymethyl)propan-1,3-diol"},
        {"quantity and unit", "2 x 50 ks", "2 x 50 ks"},
        {"order number", "100/2026", "100/2026"},
        {"escaped", "Sigma & <Co>", "Sigma &amp; &lt;Co&gt;"},
        {"40 characters", forty, forty},
        {"41 characters", forty + "y", "<span class=w>" + forty + "y</span>"},
        {"an entity counts as one character", QStringLiteral("a&nbsp;").repeated(20), QStringLiteral("a&nbsp;").repeated(20)},
        {"long word among short ones", "kat. " + forty + "yz ks", "kat. <span class=w>" + forty + "yz</span> ks"},
        {"blanks kept", "  1 000  ", "  <span class=n>1 000</span>  "},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printedText(c.plain), c.html) << c.what;
}

TEST(OrderDocumentRules, BankAccountSwitchesAfterItsMoment)
{
    auto &g = tv::core::globals();
    // The globals are shared by the whole test program, so they are reset before this test sets
    // them and again at its end.
    tv::core::resetGlobals();
    g.InstCisloUctu = " 1-1/0100 ";
    g.InstCisloUctu2 = "2-2/0300";
    const QDateTime now(QDate(2024, 1, 1), QTime(12, 0));
    // The stored moment is the local clock time counted as if it were UTC. Taking the same date
    // and time with the UTC zone gives that number, so the result does not depend on the time zone
    // of the machine.
    const qint64 secs = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
    struct B { QString moment, second, account; };
    // The switch comes strictly after the moment: one second earlier than now gives the second
    // account, the same second still the first. Letters behind the digits are ignored, an empty or
    // zero moment means no switch, and the second number in the last row keeps the first account
    // in use.
    for (const B &c : {B{"0", "2-2/0300", "1-1/0100"}, B{"", "2-2/0300", "1-1/0100"},
                       B{QString::number(secs - 1) + "x", "2-2/0300", "2-2/0300"}, B{QString::number(secs), "2-2/0300", "1-1/0100"},
                       B{QString::number(secs - 1), "99999-999/0100", "1-1/0100"}}) {
        g.InstNewdateUcet = c.moment;
        g.InstCisloUctu2 = c.second;
        EXPECT_EQ(bankAccount(now), c.account) << c.moment.toStdString();
    }
    tv::core::resetGlobals();
}

TEST(OrderDocumentRules, StoredHtmlIsWrittenWithoutRefreshMeta)
{
    // A body is filtered as the page is written, in chunks: a character
    // outside the code page whose two halves meet a chunk's end is one entity.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Taking out the inner tag joins "<me" and "ta>" into "<meta>". That is no refresh tag, so it
    // stays in the page.
    const QString body = QStringLiteral("<me<meta http-equiv=refresh content=0>ta>Věc ") + emoji.repeated(70000);
    for (qsizetype lead : {0, 1, 65535}) {
        HtmlLines doc;
        doc << QString(lead, QLatin1Char('a'));
        doc.storedHtml(body, QStringLiteral("</td>"));
        HtmlLines footer;
        footer << QStringLiteral("<p>");
        footer.storedHtml(QStringLiteral("<meta http-equiv=refresh content=0>Konec"));
        doc.append(footer);
        // Appending a plain line ends it with CR LF. The closing text handed to storedHtml follows
        // the filtered body directly, without a line end between them.
        const QString page = QString(lead, QLatin1Char('a')) + QStringLiteral("\r\n") + printedStoredHtml(withoutRefreshMeta(body))
                             + QStringLiteral("</td>\r\n<p>\r\nKonec\r\n");
        EXPECT_EQ(doc.text(), page) << lead;
        QTemporaryDir dir;
        doc.writeTo(dir.path() + "/page.html");
        QFile file(dir.path() + "/page.html");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, tv::test::toWindows1250Html(page)) << lead;
        // 128512 is the decimal form of U+1F600. Exactly 70000 references means that no pair was
        // split into two halves at a border.
        EXPECT_EQ(bytes.count("&#128512;"), 70000) << lead;
        EXPECT_FALSE(bytes.contains("refresh")) << lead;
    }
}

TEST(OrderDocumentRules, UnwritableFileLeavesNothing)
{
    QTemporaryDir dir;
    HtmlLines doc;
    doc << "Žádanka";
    // The letters d and a are written as hex escapes too, because a C++ hex escape takes in as
    // many hex digits as follow it: "\xe1da" would be read as one escape.
    EXPECT_EQ(doc.bytes(), QByteArray("\x8e\xe1\x64\x61nka\r\n"));
    try {
        doc.writeTo(dir.path() + "/none/x.html");
        FAIL() << "no error";
    } catch (const DocumentError &e) {
        EXPECT_TRUE(e.text().startsWith("Dokument nelze zapsat: " + dir.path() + "/none/x.html (")) << e.text().toStdString();
    }
    // The folder must stay empty, so a failed write may leave no partial or temporary file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
