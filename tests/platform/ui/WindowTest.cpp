// Twips, window helpers, the browser window's geometry and bars.
#include "platform/ui/HtmlWindow.h"
#include "platform/ui/LocalPageGuard.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <QStyle>

#include <gtest/gtest.h>

using namespace tv::ui;

// Fifteen twips make one pixel and the quotient goes to the nearest whole pixel, so a size in
// pixels does not always convert back to the twips it came from.
TEST(Twips, FifteenPerPixelRoundedToNearest)
{
    // 7 and 8 lie either side of half a pixel (0.47 and 0.53). 7640 / 15 is 509.33 and gives 509.
    // The negative row tells rounding from cutting off: -8 / 15 is -0.53, which rounds to -1 but
    // would be cut to 0.
    const struct {
        int tw, px;
    } rows[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {7380, 492}, {7640, 509}, {-8, -1}, {4785, 319}};
    for (const auto &r : rows)
        EXPECT_EQ(twips::toPixels(r.tw), r.px) << r.tw;
    EXPECT_EQ(twips::toPixels(QRect(150, 300, 1500, 250)), QRect(10, 20, 100, 17));
    // The height comes back as 255, not 250: 250 / 15 is 16.67, rounded to 17 pixels, and 17 * 15
    // is 255.
    EXPECT_EQ(twips::fromPixels(QRect(10, 20, 100, 17)), QRect(150, 300, 1500, 255));
}

TEST(WindowHelpers, HourglassIsNeverStacked)
{
    setHourglass(true);
    // Qt keeps override cursors on a stack. If this second call pushed another one, the single
    // setHourglass(false) below would leave the first in place and the null check would fail.
    setHourglass(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        HourglassGuard outer;
        {
            HourglassGuard inner;
        }
        EXPECT_TRUE(hourglass()); // the inner guard found it set
    }
    // The outer guard was the one that set the hourglass, so it is also the one that clears it
    // when its block ends.
    EXPECT_FALSE(hourglass());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WindowHelpers, FindShowAndTopMostByTitle)
{
    QWidget panel;
    panel.setWindowTitle("Tarvido - Studio");
    panel.show();
    EXPECT_EQ(findWindowByTitle("Tarvido - Studio"), &panel);
    EXPECT_EQ(findWindowByTitle(""), nullptr);
    FindShowWindow("Tarvido - Studio", sw::Hide);
    EXPECT_FALSE(panel.isVisible());
    FindShowWindow("Není", sw::Show); // nothing happens
    // The panel is hidden at this point, so the lookup by title has to find hidden windows as well
    // as visible ones.
    FindShowWindow("Tarvido - Studio", sw::Show);
    EXPECT_TRUE(panel.isVisible());

    SetTopMost(&panel, true);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so SetTopMost has to show the panel again
    // for this to hold.
    EXPECT_TRUE(panel.isVisible());
    SetTopMost(&panel, false);
    EXPECT_FALSE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WindowHelpers, ScreenResolutionAndWait)
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    // The text is width, "x", height, such as 1920x1080, taken from the whole screen and not from
    // the part that panels leave free.
    EXPECT_EQ(GetScreenResolution(), QString("%1x%2").arg(s.width()).arg(s.height()));

    bool ran = false;
    // A zero timer fires only once events are processed, so `ran` tells whether Wait gave the
    // event loop a turn.
    QTimer::singleShot(0, [&] { ran = true; });
    Wait(0); // returns at once
    EXPECT_FALSE(ran);
    Wait(1); // lets pending events run
    EXPECT_TRUE(ran);
}

// Summed alpha of a pixmap: how much of it is drawn.
static qint64 inkOf(const QPixmap &pixmap)
{
    // Each pixel counts by its opacity times its darkness: opaque black gives 255, opaque mid grey
    // (128) gives 127, half transparent black (alpha 128) gives 128, and white or fully
    // transparent pixels give 0. Fading by transparency and fading by lightening therefore both
    // lower the sum.
    const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += qAlpha(img.pixel(x, y)) * (255 - qGray(img.pixel(x, y))) / 255;
    return ink;
}

TEST(WindowHelpers, DisabledPictureButtonsAreClearlyFaded)
{
    // A dark picture: the style's own greyed form stays nearly as dark.
    const QIcon icon = pictureButtonIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogListView));
    const qint64 normal = inkOf(icon.pixmap(24, QIcon::Normal));
    // An empty picture would make the comparison below meaningless, so the test stops here if
    // nothing was drawn.
    ASSERT_GT(normal, 0);
    // Faded means less than half the ink: with 1000 for the normal picture, the disabled one may
    // have at most 499.
    EXPECT_LT(inkOf(icon.pixmap(24, QIcon::Disabled)) * 2, normal);
}

TEST(HtmlWindow, DefaultGeometryFollowsTheScreen)
{
    // The height is the screen's less 50, 768 - 50 = 718 here and 600 - 50 = 550 below. The width
    // is 780 on both screens, which from x = 10 ends at 790 and so still fits a screen 800 wide.
    EXPECT_EQ(defaultHtmlWindowGeometry({1024, 768}), QRect(10, 10, 780, 718));
    EXPECT_EQ(defaultHtmlWindowGeometry({800, 600}), QRect(10, 10, 780, 550));
}

TEST(HtmlWindow, MissingFileOpensNothing)
{
    EXPECT_EQ(HtmlWindow::open("/nonexistent/x.htm", {}), nullptr);
    RecordingUiService rec;
    // The recording service turns a missing file down as well, and does so without adding the call
    // to its record.
    EXPECT_FALSE(rec.showHtml("/nonexistent/x.htm", {}));
    EXPECT_TRUE(rec.calls().isEmpty());
}

TEST(HtmlWindow, OpensAtItsPlaceWithTheAskedBars)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("List.htm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>Seznam</p></body></html>");
    f.close();

    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    for (bool menu : {false, true}) {
        // No size is given, so the window takes the default geometry, checked below against the
        // real screen's height.
        HtmlWindow *w = HtmlWindow::open(file, {.menuBar = menu});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), QPoint(10, 10));
        EXPECT_EQ(w->size(), QSize(780, screenHeight - 50));
        // isHidden() reports the bar's own state, whereas isVisible() would also depend on the
        // windows around it.
        EXPECT_EQ(w->menuBar()->isHidden(), !menu);
        EXPECT_NE(w->findChild<QToolBar *>("addressBar"), nullptr);
        ASSERT_NE(w->findChild<QToolBar *>("toolBar"), nullptr);
        QStringList navigation;
        // Only the first three actions and their order are fixed here (back, forward, reload);
        // more may follow them on the bar.
        for (QAction *a : w->findChild<QToolBar *>("toolBar")->actions().mid(0, 3))
            navigation << a->text();
        EXPECT_EQ(navigation, (QStringList{QString::fromUtf8("Zpět"), QString::fromUtf8("Vpřed"), "Obnovit"}));
        EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
        // With WA_DeleteOnClose set, closing also frees the window, so `w` must not be used after
        // this.
        w->close();
    }

    HtmlWindowOptions bare{.addressBar = false, .statusBar = false, .toolBar = false,
                           .size = QSize(700, 290)};
    HtmlWindow update(bare);
    EXPECT_EQ(update.size(), QSize(700, 290));
    // The search gives no name, so it would find the address bar too, which is itself a QToolBar:
    // null proves that both are absent.
    EXPECT_EQ(update.findChild<QToolBar *>(), nullptr);
}

TEST(HtmlWindow, PageRequestsStayInsideThePageFolder)
{
    const QString folder = QStringLiteral("/tmp/docs/page");
    struct Row { const char *url; bool allowed; };
    // The rows cover the ways a path can look inside without being so. "page/../outside" has to be
    // resolved before it is compared, "pageX" shares the folder's leading letters but not the
    // folder, and a file URL naming a host is not local. Subfolders of the page are admitted, and
    // so is a data: URL, which carries its content in itself.
    for (Row r : {Row{"file:///tmp/docs/page/own.png", true}, Row{"file:///tmp/docs/page/sub/a.css", true},
                  Row{"file:///tmp/docs/page/../outside/secret.png", false},
                  Row{"file:///tmp/docs/pageX/a.png", false}, Row{"file:///root/.odbc.ini", false},
                  Row{"https://example.org/steal?x=1", false}, Row{"file://host/tmp/docs/page/a", false},
                  Row{"data:image/png;base64,AAAA", true}, Row{"ftp://x/y", false}})
        EXPECT_EQ(localRequestAllowed(QUrl(QString::fromLatin1(r.url)), folder), r.allowed) << r.url;
}

TEST(HtmlWindow, GeneratedPagesMayLoadFilesLyingInThePrivateFolder)
{
    const QString folder = QStringLiteral("/tmp/docs/page");
    const QString priv = QStringLiteral("/run/user/1/tarvido");
    struct Row { const char *url; bool allowed; };
    // The private folder is held tighter than the page's own: only files lying directly in it
    // pass, so typ4.png is admitted and unpacked/secret.doc is not. The page's folder stays open
    // beside it.
    for (Row r : {Row{"file:///run/user/1/tarvido/typ4.png", true},
                  Row{"file:///run/user/1/tarvido/unpacked/secret.doc", false},
                  Row{"file:///run/user/1/tarvido/../other.png", false}, Row{"file:///run/user/1/tarvidoX/a.png", false},
                  Row{"file:///tmp/docs/page/own.png", true}, Row{"file:///root/.odbc.ini", false}})
        EXPECT_EQ(localRequestAllowed(QUrl(QString::fromLatin1(r.url)), folder, priv), r.allowed) << r.url;
    EXPECT_FALSE(localRequestAllowed(QUrl("file:///run/user/1/tarvido/typ4.png"), folder)) << "only when given";
}

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Shows `page` in `w` and returns what `script` answers about it.
QString loadAndProbe(HtmlWindow &w, const QString &page, const QString &script)
{
    w.show();
    // The spy has to exist before load() is called, or a quick loadFinished could pass unseen and
    // the wait would run out.
    QSignalSpy loaded(w.view(), &QWebEngineView::loadFinished);
    w.load(page);
    // A failure comes back as text, so the caller's comparison fails and prints which step did not
    // finish.
    if (!loaded.wait(30000))
        return QStringLiteral("not loaded");
    QVariant probe;
    // The script runs in its own world: it sees the page's elements but not the page's script
    // variables, and it still runs where scripts of the page itself are switched off. The answer
    // arrives later through the callback, so `probe` stays invalid until then.
    w.view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) { probe = v; });
    if (!QTest::qWaitFor([&] { return probe.isValid(); }, 30000))
        return QStringLiteral("no answer");
    return probe.toString();
}

} // namespace

TEST(HtmlWindow, ChosenPicturesAreAdmittedOneByOne)
{
    QTemporaryDir dir;
    // The spaces and accented letters make the URL differ from the plain path by percent encoding,
    // so the guard has to compare the decoded form.
    const QString pics = dir.filePath("obrázky s mezerou");
    ASSERT_TRUE(QDir().mkpath(pics));
    // Each file holds just the byte "x", so what admits or refuses it is its name and not its
    // content. The upper case .BMP has to count as a picture too.
    for (const char *name : {"vybraný.png", "jiný.png", "VELKÝ.BMP", "tajné", "poznámka.txt"})
        writeBytes(pics + "/" + QString::fromUtf8(name), "x");
    ASSERT_TRUE(QFile::link(pics + QString::fromUtf8("/tajné"), pics + "/odkaz.png"));
    LocalPageGuard guard;
    // The page's folder lies beside the pictures, not around them, so whatever is allowed below
    // comes from allowPicture() alone.
    guard.setFolder(dir.filePath("doklad"));
    EXPECT_TRUE(guard.allowPicture(pics + QString::fromUtf8("/vybraný.png")));
    EXPECT_TRUE(guard.allowPicture(pics + QString::fromUtf8("/VELKÝ.BMP")));
    EXPECT_FALSE(guard.allowPicture(pics + QString::fromUtf8("/poznámka.txt")));
    EXPECT_FALSE(guard.allowPicture(pics + "/odkaz.png")) << "a link counts by its target";
    EXPECT_FALSE(guard.allowPicture(QString()));
    struct Row { QString path; bool allowed; };
    // Admission is for one file, not its folder: jiný.png lies beside an admitted picture and
    // stays blocked. The row with ".." leads back to the same chosen file and is allowed. The
    // empty row asks for the folder itself.
    for (const Row &r : {Row{"/vybraný.png", true}, Row{"/../obrázky s mezerou/vybraný.png", true},
                         Row{"/VELKÝ.BMP", true}, Row{"/jiný.png", false}, Row{"/poznámka.txt", false},
                         Row{"/odkaz.png", false}, Row{"/tajné", false}, Row{"", false}})
        EXPECT_EQ(guard.allows(QUrl::fromLocalFile(pics + r.path)), r.allowed) << r.path.toStdString();
    // Only a local file: the same path on another host or in a remote address stays blocked.
    QUrl remote = QUrl::fromLocalFile(pics + QString::fromUtf8("/vybraný.png"));
    remote.setHost("server");
    EXPECT_FALSE(guard.allows(remote));
    remote.setScheme("https");
    EXPECT_FALSE(guard.allows(remote));
}

TEST(HtmlWindow, StoredPageRunsNoScriptAndReadsNothingOutsideItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("page") && QDir(dir.path()).mkpath("outside"));
    // The picture is 2 pixels wide so that naturalWidth tells the outcome: 2 when it was loaded, 0
    // when it was refused.
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(dir.filePath("page/own.png")));
    ASSERT_TRUE(dot.save(dir.filePath("outside/secret.png")));
    writeBytes(dir.filePath("outside/odbc.ini"), "[127.0.0.1]\nPWD=tajne\n");
    const QString page = dir.filePath("page/doc.htm");
    // The page tries the outside picture by a relative and by a full address, and its script
    // leaves two traces if it runs: a changed title and a data-read attribute.
    writeBytes(page,
               "<html><head><title>Dokument</title></head><body>"
               "<img id='own' src='own.png'><img id='far' src='../outside/secret.png'>"
               "<img id='abs' src='" + QUrl::fromLocalFile(dir.filePath("outside/secret.png")).toEncoded() + "'>"
               "<script>document.title = 'skript';"
               "var x = new XMLHttpRequest(); x.open('GET', '../outside/odbc.ini', false); x.send();"
               "document.body.setAttribute('data-read', x.responseText);</script></body></html>");

    // A generated page may show its own pictures, a stored one reaches no file.
    for (const bool folderFiles : {true, false}) {
        HtmlWindow w({.folderFiles = folderFiles});
        w.show();
        QSignalSpy loaded(w.view(), &QWebEngineView::loadFinished);
        w.load(page);
        ASSERT_TRUE(loaded.wait(30000));
        EXPECT_EQ(w.view()->title(), "Dokument"); // the page's script never ran
        // An off-the-record profile keeps its cookies and cache in memory, so showing a document
        // leaves none of them on disk.
        EXPECT_TRUE(w.view()->page()->profile()->isOffTheRecord());

        QVariant probe;
        w.view()->page()->runJavaScript(
            "[document.getElementById('own').naturalWidth, document.getElementById('far').naturalWidth,"
            " document.getElementById('abs').naturalWidth, document.body.hasAttribute('data-read')].join(',')",
            QWebEngineScript::ApplicationWorld, [&](const QVariant &v) { probe = v; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.isValid(); }, 30000));
        // The fields are own, far, abs and data-read. With folderFiles only the page's own picture
        // loads (2); without it that one is refused too (0).
        EXPECT_EQ(probe.toString(), folderFiles ? "2,0,0,false" : "0,0,0,false");
    }
}

TEST(HtmlWindow, GeneratedPageShowsAPictureOfThePrivateFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("orders") && QDir(dir.path()).mkpath("temp/sub"));
    // Three pixels wide, so a loaded picture answers 3 and a refused one 0.
    QImage dot(3, 3, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(dir.filePath("temp/typ4.png")));
    ASSERT_TRUE(dot.save(dir.filePath("temp/sub/other.png")));
    // The page lies in "orders", so "temp" is neither its folder nor below it, and only the
    // privateFolder option can open the way there.
    const QString page = dir.filePath("orders/0001-A.html");
    writeBytes(page, "<html><head><title>Dokument</title></head><body>"
                     "<img id='pic' src='" + QUrl::fromLocalFile(dir.filePath("temp/typ4.png")).toEncoded() + "'>"
                     "<img id='sub' src='" + QUrl::fromLocalFile(dir.filePath("temp/sub/other.png")).toEncoded() + "'>"
                     "</body></html>");
    for (const bool folderFiles : {true, false}) {
        // The private folder is given in both rounds. The second shows that it opens nothing by
        // itself while folderFiles is off.
        HtmlWindow w({.folderFiles = folderFiles, .privateFolder = dir.filePath("temp")});
        EXPECT_EQ(loadAndProbe(w, page,
                               "[document.getElementById('pic').naturalWidth,"
                               " document.getElementById('sub').naturalWidth].join(',')"),
                  folderFiles ? "3,0" : "0,0")
            << "a stored document still reaches no file";
    }
}

// A raw HTML file (an attached .htm) whose refresh meta, link or form leads
// elsewhere: the window keeps showing the file, whether the target lies
// beside it (which its folder guard lets through) or on a remote host.
TEST(HtmlWindow, PageStaysOnTheFileShown)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("other.htm"), "<html><head><title>Jiný</title></head><body>jiný</body></html>");
    struct Row { const char *name; QByteArray head; };
    // The three targets differ in what would stop them: the file beside the page passes the folder
    // rule, so only the refusal to navigate holds it back. The remote row also writes the tag in
    // capitals.
    for (const Row &r : {Row{"beside", "<meta http-equiv='refresh' content='0; url=other.htm'>"},
                         Row{"remote", "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0;URL=https://example.org/\">"},
                         Row{"file elsewhere", "<meta http-equiv='refresh' content='0; url=file:///etc/passwd'>"}}) {
        SCOPED_TRACE(r.name);
        const QString page = dir.filePath("příloha.htm");
        writeBytes(page, "<html><head><title>Příloha</title>" + r.head + "</head><body><p id='p'>text</p>"
                         "<a id='a' href='other.htm'>odkaz</a></body></html>");
        HtmlWindow w({});
        // The refresh has no delay and may be refused while loadAndProbe is still waiting, so the
        // spy is set up before the load.
        QSignalSpy refused(&w, &HtmlWindow::navigationRefused);
        EXPECT_EQ(loadAndProbe(w, page, "document.getElementById('p').textContent"), "text");
        // wait() sees only signals that come after it is called, so a refusal already counted has
        // to be checked first.
        ASSERT_TRUE(refused.count() > 0 || refused.wait(30000)) << "the refresh was never asked for";
        // Lets events still queued run, so that a late change of address or title would show in
        // the checks below.
        QApplication::processEvents();
        EXPECT_EQ(w.view()->url(), QUrl::fromLocalFile(page));
        EXPECT_EQ(w.view()->title(), QString::fromUtf8("Příloha"));
        EXPECT_EQ(w.findChild<QLineEdit *>("address")->text(), page);
        // The page is still the file's, not an error page.
        QVariant probe;
        w.view()->page()->runJavaScript("document.getElementById('p') ? 'text' : 'gone'",
                                        QWebEngineScript::ApplicationWorld, [&](const QVariant &v) { probe = v; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.isValid(); }, 30000));
        EXPECT_EQ(probe.toString(), "text");
    }
}

// A link the user clicks goes nowhere either; moving within the file does.
TEST(HtmlWindow, LinksLeaveNotTheFileButAnchorsMoveWithinIt)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("other.htm"), "<html><head><title>Jiný</title></head><body>jiný</body></html>");
    const QString page = dir.filePath("seznam.htm");
    // The links are blocks 40 pixels high, so the clicks can aim by position: below the usual 8
    // pixel body margin the first covers about 8 to 48 and the second 48 to 88. The tall block
    // puts the anchor's target out of view.
    writeBytes(page, "<html><head><title>Seznam</title></head><body>"
                     "<a id='a' href='other.htm' style='display:block;width:300px;height:40px'>odkaz</a>"
                     "<a id='in' href='#dole' style='display:block;width:300px;height:40px'>dolů</a>"
                     "<div style='height:3000px'></div><p id='dole'>dole</p></body></html>");
    HtmlWindow w({});
    EXPECT_EQ(loadAndProbe(w, page, "document.title"), "Seznam");
    QSignalSpy refused(&w, &HtmlWindow::navigationRefused);
    // The view hands its input to an inner widget, its focus proxy, and a click has to be sent
    // there to reach the page. The view itself serves when there is none.
    QWidget *surface = w.view()->focusProxy() ? w.view()->focusProxy() : w.view();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(refused.wait(30000));
    // The signal carries the address that was refused, not the one being shown.
    EXPECT_EQ(refused.first().first().toUrl(), QUrl::fromLocalFile(dir.filePath("other.htm")));
    EXPECT_EQ(w.view()->url(), QUrl::fromLocalFile(page));

    QSignalSpy moved(w.view(), &QWebEngineView::urlChanged);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 60));
    ASSERT_TRUE(moved.wait(30000));
    EXPECT_EQ(w.view()->url().fragment(), "dole");
    EXPECT_EQ(w.view()->url().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(page));
    // Still only the first click's refusal: the move to the anchor was not counted as leaving the
    // file.
    EXPECT_EQ(refused.count(), 1);
}

// The address of a file in a deep folder shows from its beginning, as every
// box does, also after the page has loaded.
TEST(HtmlWindow, AddressShowsALongPathFromItsBeginning)
{
    QTemporaryDir dir;
    QString folder = dir.path();
    // Eight nested folders with long names make the path wider than the address box; the check
    // further down confirms that it is.
    for (int i = 0; i < 8; ++i)
        folder += QStringLiteral("/Objednávky a přílohy střediska %1").arg(i);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + "/0001-14122026.htm";
    writeBytes(page, "<html><head><title>Doklad</title></head><body>x</body></html>");
    HtmlWindow w({});
    EXPECT_EQ(loadAndProbe(w, page, "document.title"), "Doklad");
    // Gives an update of the box that follows the load its turn before the box is read.
    QApplication::processEvents();
    const auto *address = w.findChild<QLineEdit *>("address");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->text(), page);
    EXPECT_GT(address->fontMetrics().horizontalAdvance(page), address->width()) << "the path is longer than the box";
    // A line edit scrolls to keep its cursor in view, and setText() leaves the cursor at the end,
    // which would show the tail of a long path. Position 0 is what keeps the beginning visible.
    EXPECT_EQ(address->cursorPosition(), 0);
}
