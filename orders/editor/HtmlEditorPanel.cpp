#include "orders/editor/HtmlEditorPanel.h"

#include "documents/FooterFiles.h"
#include "orders/editor/EditorCommands.h"
#include "orders/editor/EditorDocument.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/ui/LocalPageGuard.h"
#include "platform/ui/UiService.h"
#include "platform/ui/ValueWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>
#include <utility>

namespace tv::orders::editor {
namespace {

// A document the panel wrote for itself (a stored body of 16 M characters in
// UTF-8 at most), and a picture put into a document.
constexpr qint64 kMaxDocumentBytes = qint64(64) << 20;
constexpr qint64 kMaxPictureBytes = qint64(8) << 20;

// Buttons in the order of the tool bar, with their captions.
struct ButtonDef {
    const char *key;
    const char *caption;
};
constexpr ButtonDef kButtons[] = {
    {"Bold", "B"},           {"Italic", "I"},   {"Underline", "U"},      {"Color", "Barva"},
    {"Numbers", "1."},       {"Bullets", "•"},  {"Outdent", "«"},        {"Indent", "»"},
    {"LeftJustify", "Vlevo"}, {"Center", "Na střed"}, {"RightJustify", "Vpravo"},
};

// The status of one browser command as the panel reports it.
QString statusScript(const QString &name, bool valueCommand)
{
    return QStringLiteral(
               "(function(c){try{if(!document.queryCommandSupported(c))return 0;"
               "if(!document.queryCommandEnabled(c))return 1;%1}catch(e){return 0;}})('%2')")
        .arg(valueCommand ? QStringLiteral("return document.queryCommandValue(c)===''?11:3;")
                          : QStringLiteral("if(document.queryCommandIndeterm(c))return 11;"
                                           "return document.queryCommandState(c)?7:3;"),
             name);
}

// How long a read waits for a document still loading.
constexpr int kLoadWaitMs = 30000;
constexpr int kScriptWaitMs = 5000;
// Lines of text the editor shows at least; the size the editor types with
// (font size 4, "large") against the page's default size, and the page's
// margin around the body (px).
constexpr int kShownLines = 8;
constexpr int kTypedSizePercent = 113;
constexpr int kBodyMargin = 8;

bool sameFile(const QUrl &a, const QUrl &b)
{
    return a.isLocalFile() && b.isLocalFile() && a.toLocalFile() == b.toLocalFile();
}

// The editor's page: a navigation of its main frame goes through only for
// the load the panel has just started (a refresh meta, a link or a form of
// the document goes nowhere).
class EditorPage : public QWebEnginePage {
public:
    EditorPage(QWebEngineProfile *profile, QObject *parent, std::function<void(const QUrl &)> refused)
        : QWebEnginePage(profile, parent), refused_(std::move(refused))
    {
    }
    void expect(const QUrl &url) { expected_ = url; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        if (expected_.isEmpty() || (url != expected_ && !sameFile(url, expected_))) {
            refused_(url);
            return false;
        }
        expected_.clear();
        return true;
    }

private:
    QUrl expected_;
    std::function<void(const QUrl &)> refused_;
};

bool isValueCommand(int command)
{
    return command == decmd::GetFontName || command == decmd::GetFontSize || command == decmd::GetBlockFmt;
}

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The serialised document with its html, head and body tags in capitals.
QString capitalSkeleton(QString html)
{
    auto upper = [&html](qsizetype at, qsizetype length) {
        if (at >= 0)
            html.replace(at, length, html.mid(at, length).toUpper());
    };
    upper(html.indexOf(QLatin1String("<html")), 5);
    upper(html.lastIndexOf(QLatin1String("</html>")), 7);
    upper(html.indexOf(QLatin1String("<head")), 5);
    const qsizetype headEnd = html.indexOf(QLatin1String("</head>"));
    upper(headEnd, 7);
    upper(html.indexOf(QLatin1String("<body"), std::max<qsizetype>(headEnd, 0)), 5);
    upper(html.lastIndexOf(QLatin1String("</body>")), 7);
    return html;
}

} // namespace

const QStringList &HtmlEditorPanel::FontNameList()
{
    static const QStringList names = {QStringLiteral("Arial"),   QStringLiteral("Arial CE"),
                                      QStringLiteral("Times New Roman"), QStringLiteral("Times New Roman CE"),
                                      QStringLiteral("Tahoma"),  QStringLiteral("Courier"),
                                      QStringLiteral("Verdana")};
    return names;
}

HtmlEditorPanel::HtmlEditorPanel(const EditorHost &host, QWidget *parent)
    : QWidget(parent),
      host_(host),
      profile_(new QWebEngineProfile(this)), // no storage name: off the record
      guard_(new tv::ui::LocalPageGuard(this)),
      DHTMLEdit1(new QWebEngineView(this)),
      Toolbar1(new QToolBar(this)),
      FontCombo(new QComboBox(this)),
      FontSizeCombo(new QComboBox(this)),
      cmdInpAppl(new QToolButton(this)),
      StatusBar1(new QStatusBar(this)),
      displayTimer_(new QTimer(this))
{
    DHTMLEdit1->setObjectName(QStringLiteral("DHTMLEdit1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontSizeCombo->setObjectName(QStringLiteral("FontSizeCombo"));
    cmdInpAppl->setObjectName(QStringLiteral("cmdInpAppl"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    cmdInpAppl->setToolTip(QStringLiteral("Image insert"));
    cmdInpAppl->setText(QStringLiteral("Obrázek"));
    StatusBar1->setSizeGripEnabled(false);
    if (host_.statusBar)
        StatusBar1->hide();
    // The view's keys: Tab between the host's boxes, Enter as a line break.
    DHTMLEdit1->installEventFilter(this);

    profile_->setUrlRequestInterceptor(guard_);
    auto *page = new EditorPage(profile_, DHTMLEdit1, [this](const QUrl &url) { emit navigationRefused(url); });
    QWebEngineSettings *settings = page->settings();
    // The document's own scripts never run; the panel's commands run in a
    // script world of their own.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    DHTMLEdit1->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &HtmlEditorPanel::loadingChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &HtmlEditorPanel::documentLoaded);

    Toolbar1->addWidget(FontCombo);
    Toolbar1->addWidget(FontSizeCombo);
    for (const ButtonDef &b : kButtons) {
        auto *button = new QToolButton(Toolbar1);
        const QString key = QString::fromLatin1(b.key);
        button->setObjectName(key);
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(key);
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, key, button] {
            button->setChecked(!button->isChecked()); // the state follows the document
            toolbarClicked(key);
        });
        Toolbar1->addWidget(button);
        buttons_.insert(key, button);
    }
    Toolbar1->addWidget(cmdInpAppl);
    connect(cmdInpAppl, &QToolButton::clicked, this, &HtmlEditorPanel::insertImage);
    connect(FontCombo, qOverload<int>(&QComboBox::activated), this, &HtmlEditorPanel::fontChosen);
    connect(FontSizeCombo, qOverload<int>(&QComboBox::activated), this, &HtmlEditorPanel::sizeChosen);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(DHTMLEdit1, 1);
    // Room for several lines of the document's text whatever the host leaves
    // it: lines of the page's font at the size the editor types with, and
    // the body's margins.
    QFont bodyFont(settings->fontFamily(QWebEngineSettings::StandardFont));
    bodyFont.setPixelSize(settings->fontSize(QWebEngineSettings::DefaultFontSize) * kTypedSizePercent / 100);
    DHTMLEdit1->setMinimumHeight(kShownLines * QFontMetrics(bodyFont).lineSpacing() + 2 * kBodyMargin);
    layout->addWidget(StatusBar1);

    displayTimer_->setInterval(400);
    // The timer waits for no answer: the panel may go before it comes.
    connect(displayTimer_, &QTimer::timeout, this, [this] {
        if (!editorReady_ || !isVisible() || !DHTMLEdit1->hasFocus() || displayPending_
            || (host_.frozenWhileBrowsing && browseMode_))
            return;
        displayPending_ = true;
        DHTMLEdit1->page()->runJavaScript(displayScript(), QWebEngineScript::ApplicationWorld,
                                          [self = QPointer<HtmlEditorPanel>(this)](const QVariant &v) {
                                              if (!self)
                                                  return;
                                              self->displayPending_ = false;
                                              self->applyDisplay(v.toList());
                                          });
    });
    displayTimer_->start();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inside = [this](QWidget *w) { return w && (w == DHTMLEdit1 || DHTMLEdit1->isAncestorOf(w)); };
        if (inside(old) && !inside(now))
            emit editorLeft();
    });
    setDocumentHtml(QString());
}

HtmlEditorPanel::~HtmlEditorPanel()
{
    // The view's inner widgets lose the focus as they go: no signal then.
    disconnect(focusWatch_);
    // The page goes before its profile.
    delete DHTMLEdit1->page();
}

void HtmlEditorPanel::FillFontLists()
{
    editorReady_ = false;
    filling_ = true;
    fontNames_ = FontNameList() + host_.extraFonts;
    FontCombo->clear();
    FontCombo->addItems(fontNames_);
    // Wide enough for the longest name offered (and a face the page reports).
    QString longest = QStringLiteral("DejaVu Sans Mono");
    for (const QString &name : std::as_const(fontNames_))
        if (name.size() > longest.size())
            longest = name;
    tv::ui::fitBoxTo(FontCombo, longest);
    FontCombo->setCurrentIndex(2);
    FontSizeCombo->clear();
    for (int i = 1; i <= 7; ++i)
        FontSizeCombo->addItem(QString::number(i));
    FontSizeCombo->setCurrentIndex(0);
    filling_ = false;
    InitToolbarKeys();
    InitEditorCommandIds();
    ResetEditorToolbar();
}

void HtmlEditorPanel::InitToolbarKeys()
{
    ToolbarKeys = {QStringLiteral("Bold"),    QStringLiteral("Italic"),      QStringLiteral("Underline"),
                   QStringLiteral("Numbers"), QStringLiteral("Bullets"),     QStringLiteral("Outdent"),
                   QStringLiteral("Indent"),  QStringLiteral("LeftJustify"), QStringLiteral("Center"),
                   QStringLiteral("RightJustify"), QStringLiteral("Color")};
    ToolbarCommands = {decmd::Bold,        decmd::Italic,        decmd::Underline,   decmd::OrderList,
                       decmd::UnorderList, decmd::Outdent,       decmd::Indent,      decmd::JustifyLeft,
                       decmd::JustifyCenter, decmd::JustifyRight, decmd::SetForeColor};
}

void HtmlEditorPanel::InitEditorCommandIds()
{
    InsertCommands = {decmd::Image, decmd::Hyperlink};
}

void HtmlEditorPanel::ResetEditorToolbar()
{
    FontCombo->setCurrentIndex(-1);
    FontCombo->setEnabled(false);
    FontSizeCombo->setCurrentIndex(-1);
    FontSizeCombo->setEnabled(false);
    for (QToolButton *b : std::as_const(buttons_))
        b->setEnabled(false);
    QCoreApplication::processEvents();
}

void HtmlEditorPanel::activated()
{
    // The waits below run other events, which may delete the panel.
    const QPointer<HtmlEditorPanel> self(this);
    if (host_.activationProcessesEvents)
        QCoreApplication::processEvents();
    if (!self)
        return;
    if (FontCombo->count() > 1) {
        FontCombo->setCurrentIndex(1);
        fontChosen(1);
    }
    if (self && FontSizeCombo->count() > 3) {
        FontSizeCombo->setCurrentIndex(3);
        sizeChosen(3);
    }
}

bool HtmlEditorPanel::setDocumentHtml(const QString &html)
{
    QString folder;
    try {
        folder = tv::documents::documentsTempFolder();
    } catch (const paths::PathError &e) {
        failure_ = QStringLiteral("Dokument nelze zapsat do dočasné složky (%1).").arg(e.text());
        startLoad(nullptr);
        return false;
    }
    guard_->setFolder(folder);
    // A file of its own, readable by the user alone; removed with the next one.
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/editor-XXXXXX.html"));
    // The mark tells the page the encoding whatever its head declares.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + withoutRefreshMeta(html).toUtf8();
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        failure_ = QStringLiteral("Dokument nelze zapsat do dočasné složky (%1).").arg(file->errorString());
        startLoad(nullptr);
        return false;
    }
    file->close();
    startLoad(std::move(file));
    return true;
}

bool HtmlEditorPanel::LoadDocument(const QString &path)
{
    const files::WholeFile file = files::readWholeFile(path, kMaxDocumentBytes);
    if (!file.ok())
        return false;
    return setDocumentHtml(QString::fromUtf8(file.bytes));
}

void HtmlEditorPanel::startLoad(std::unique_ptr<QTemporaryFile> file)
{
    auto *page = static_cast<EditorPage *>(DHTMLEdit1->page());
    documentFile_ = std::move(file);
    // Without a file nothing of the previous document stays on show.
    loadState_ = documentFile_ ? LoadState::Loading : LoadState::Failed;
    documentUrl_ = documentFile_ ? QUrl::fromLocalFile(documentFile_->fileName()) : QUrl(QStringLiteral("about:blank"));
    page->expect(documentUrl_);
    page->load(documentUrl_);
}

void HtmlEditorPanel::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // Refused navigations and loads given up for a newer one change nothing.
    if (!sameFile(info.url(), documentUrl_) || loadState_ != LoadState::Loading)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        loadState_ = LoadState::Loaded;
    else if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
        loadState_ = LoadState::Failed;
}

std::optional<QVariant> HtmlEditorPanel::runScript(const QString &script) const
{
    // The answer may come after the wait has given up (or when the page
    // goes): it then finds no loop to end.
    struct Wait {
        QVariant result;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    auto wait = std::make_shared<Wait>();
    DHTMLEdit1->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [wait](const QVariant &v) {
        wait->result = v;
        wait->done = true;
        if (wait->loop)
            wait->loop->quit();
    });
    if (!wait->done) {
        // Keys and clicks wait for the answer: none of them acts in the
        // middle of a save (a click whose press started the save stays whole).
        QEventLoop loop;
        wait->loop = &loop;
        QTimer::singleShot(kScriptWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!wait->done)
        return std::nullopt;
    return wait->result;
}

std::optional<QString> HtmlEditorPanel::loadedPageHtml(const QString &expression) const
{
    // The waits below run other events, which may delete the panel.
    const QPointer<const HtmlEditorPanel> self(this);
    if (loadState_ == LoadState::Loading) {
        QEventLoop loop;
        connect(DHTMLEdit1->page(), &QWebEnginePage::loadingChanged, &loop, [this, &loop] {
            if (loadState_ != LoadState::Loading)
                loop.quit();
        });
        QTimer::singleShot(kLoadWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            return std::nullopt;
    }
    if (loadState_ != LoadState::Loaded) {
        if (loadState_ == LoadState::Loading)
            failure_ = QStringLiteral("Dokument se do editoru nenačetl včas.");
        else if (documentFile_)
            failure_ = QStringLiteral("Dokument se do editoru nenačetl.");
        return std::nullopt;
    }
    // The address comes with the text, so both belong to one page.
    const std::optional<QVariant> answer =
        runScript(QStringLiteral("[location.href, %1]").arg(expression));
    if (!self)
        return std::nullopt;
    if (!answer) {
        failure_ = QStringLiteral("Editor neodpověděl do %1 sekund.").arg(kScriptWaitMs / 1000);
        return std::nullopt;
    }
    const QVariantList parts = answer->toList();
    if (parts.size() != 2 || !sameFile(QUrl(parts.at(0).toString()), documentUrl_)) {
        failure_ = QStringLiteral("Editor neukazuje načtený dokument, ale jinou stránku.");
        return std::nullopt;
    }
    // What the engine serialises may hold a refresh meta that the loaded text
    // did not (a "<" it wrote out of a reference, a tag of another namespace
    // read anew): it goes as it does from every page we write.
    return withoutRefreshMeta(parts.at(1).toString());
}

std::optional<QString> HtmlEditorPanel::DocumentHTML() const
{
    const std::optional<QString> html =
        loadedPageHtml(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"));
    if (!html)
        return std::nullopt;
    return capitalSkeleton(*html);
}

std::optional<QString> HtmlEditorPanel::BodyHTML() const
{
    return loadedPageHtml(QStringLiteral("document.body ? document.body.innerHTML : ''"));
}

bool HtmlEditorPanel::edited() const
{
    return runScript(QStringLiteral("window.tvEdited === true")).value_or(QVariant()).toBool();
}

void HtmlEditorPanel::setBrowseMode(bool on)
{
    // Queued without waiting: a document still loading gets the mode when
    // it is complete.
    browseMode_ = on;
    DHTMLEdit1->page()->runJavaScript(
        QStringLiteral("document.designMode = '%1'").arg(on ? QStringLiteral("off") : QStringLiteral("on")),
        QWebEngineScript::ApplicationWorld);
}

void HtmlEditorPanel::documentLoaded(bool)
{
    // Sizes, faces and colours stay <font> attributes. Any change of the
    // loaded document marks it edited.
    readyPending_ = true;
    DHTMLEdit1->page()->runJavaScript(
        QStringLiteral("document.designMode = '%1'; if (document.hasFocus() && document.body && "
                       "!window.getSelection().rangeCount) window.getSelection().collapse(document.body, 0); "
                       "try { document.execCommand('styleWithCSS', false, false); } "
                       "catch (e) {} window.tvEdited = false; new MutationObserver(function () { "
                       "window.tvEdited = true; }).observe(document, {subtree: true, childList: true, "
                       "attributes: true, characterData: true});")
            .arg(browseMode_ ? QStringLiteral("off") : QStringLiteral("on")),
        QWebEngineScript::ApplicationWorld, [self = QPointer<HtmlEditorPanel>(this)](const QVariant &) {
            // Ready once the page is editable: a page that takes the focus
            // before it is gets no caret, and what is typed there is lost.
            if (!self)
                return;
            self->readyPending_ = false;
            if (self->editorReady_)
                return;
            self->editorReady_ = true;
            if (!self->typedEarly_.isEmpty()) {
                // Words typed before the page was editable go in where the caret is.
                self->DHTMLEdit1->page()->runJavaScript(
                    QStringLiteral("if (!window.getSelection().rangeCount && document.body) "
                                   "window.getSelection().collapse(document.body, document.body.childNodes.length); "
                                   "document.execCommand('insertText', false, %1);")
                        .arg(jsString(std::exchange(self->typedEarly_, QString()))),
                    QWebEngineScript::ApplicationWorld);
            }
            emit self->documentReady();
        });
    if (!editorReady_)
        FontSizeCombo->setCurrentIndex(-1);
    displayPending_ = false; // an answer about the old document may never come
}

QVariant HtmlEditorPanel::ExecCommand(int command, const QVariant &value)
{
    const QString name = browserCommand(command);
    if (name.isEmpty())
        return {};
    if (isValueCommand(command))
        return runScript(QStringLiteral("document.queryCommandValue('%1')").arg(name)).value_or(QVariant());
    const QString arg = value.isValid() ? jsString(value.toString()) : QStringLiteral("null");
    const QPointer<HtmlEditorPanel> self(this);
    const QVariant r =
        runScript(QStringLiteral("document.execCommand('%1', false, %2)").arg(name, arg)).value_or(QVariant());
    if (self)
        DisplayChanged();
    return r;
}

int HtmlEditorPanel::QueryStatus(int command) const
{
    const QString name = browserCommand(command);
    if (name.isEmpty())
        return decmdf::NotSupported;
    return runScript(statusScript(name, isValueCommand(command))).value_or(QVariant()).toInt();
}

void HtmlEditorPanel::DisplayChanged()
{
    if (host_.frozenWhileBrowsing && browseMode_)
        return;
    // The wait for the answer runs other events, which may delete the panel.
    const QPointer<HtmlEditorPanel> self(this);
    const std::optional<QVariant> answer = runScript(displayScript());
    if (self && answer)
        applyDisplay(answer->toList());
}

QString HtmlEditorPanel::displayScript() const
{
    // The tool bar's statuses, then status and value of the font name, the
    // font size and the block format: one answer for the whole step.
    QStringList parts;
    for (const int command : std::as_const(ToolbarCommands))
        parts << statusScript(browserCommand(command), isValueCommand(command));
    for (const int command : {decmd::GetFontName, decmd::GetFontSize, decmd::GetBlockFmt}) {
        const QString name = browserCommand(command);
        parts << statusScript(name, true)
              << (name.isEmpty() ? QStringLiteral("null")
                                 : QStringLiteral("document.queryCommandValue('%1')").arg(name));
    }
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void HtmlEditorPanel::applyDisplay(const QVariantList &answer)
{
    const qsizetype n = ToolbarCommands.size();
    if (answer.size() != n + 6) // no answer (the page went) changes nothing
        return;
    for (qsizetype i = 0; i < n; ++i) {
        QToolButton *b = buttons_.value(ToolbarKeys.value(i));
        if (!b)
            continue;
        const int status = answer.at(i).toInt();
        b->setEnabled(status >= decmdf::Enabled);
        b->setChecked(status == decmdf::Latched);
    }
    SyncFontCombos({answer.at(n).toInt(), answer.at(n + 1).toString(), answer.at(n + 2).toInt(),
                    answer.at(n + 3).toString().toInt()});
    if (answer.at(n + 4).toInt() >= decmdf::Enabled)
        (host_.statusBar ? host_.statusBar : StatusBar1)
            ->showMessage(host_.statusPrefix + answer.at(n + 5).toString());
}

void HtmlEditorPanel::SyncFontCombos(const FontAtCaret &font)
{
    // Writing the lists' text runs no command.
    const auto sync = [](QComboBox *box, int status, const QString &text) {
        box->setCurrentIndex(-1);
        if (status == decmdf::Enabled || status == decmdf::Latched) {
            box->setEditable(true);
            box->setEditText(text);
            box->setEnabled(true);
            return true;
        }
        box->setEnabled(status == decmdf::Ninched);
        return false;
    };
    if (sync(FontCombo, font.nameStatus, QString(font.name).remove(QLatin1Char('"'))))
        FontCombo->lineEdit()->setCursorPosition(0); // the name's start shows, not its end
    sync(FontSizeCombo, font.sizeStatus, font.size < 1 ? QString() : QString::number(font.size));
}

QString HtmlEditorPanel::statusText() const
{
    return (host_.statusBar ? host_.statusBar : StatusBar1)->currentMessage();
}

bool HtmlEditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The view's input goes to a child widget made with the page.
    if (event->type() == QEvent::ChildAdded && watched != tabBefore_ && watched != tabAfter_)
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (tabTaken(watched, key))
            return true;
        if (!editorReady_ && (loadState_ == LoadState::Loading || readyPending_) && !browseMode_
            && watched != tabBefore_ && watched != tabAfter_ && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The page cannot take it yet: kept for it.
            typedEarly_ += key->text();
            return true;
        }
        if (host_.enterInsertsBreak && !browseMode_ && watched != tabBefore_ && watched != tabAfter_
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            runScript(QStringLiteral("document.execCommand('insertLineBreak')"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HtmlEditorPanel::focusText()
{
    DHTMLEdit1->setFocus(Qt::OtherFocusReason);
}

void HtmlEditorPanel::placeInTabOrder(QWidget *before, QWidget *after)
{
    tabBefore_ = before;
    tabAfter_ = after;
    before->installEventFilter(this);
    after->installEventFilter(this);
}

bool HtmlEditorPanel::tabTaken(QObject *watched, const QKeyEvent *key)
{
    // Shift+Tab comes as Backtab or, from some keyboards, as Tab with Shift.
    const bool shifted = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)
                         && !(key->modifiers() & Qt::ControlModifier);
    const bool tab = key->key() == Qt::Key_Tab && !shifted && !(key->modifiers() & Qt::ControlModifier);
    const bool backtab = (key->key() == Qt::Key_Backtab && !(key->modifiers() & Qt::ControlModifier)) || shifted;
    if (!(tab || backtab) || !tabBefore_ || !tabAfter_ || !isVisible())
        return false;
    QWidget *target = nullptr;
    if (watched == tabBefore_)
        target = tab ? DHTMLEdit1 : nullptr;
    else if (watched == tabAfter_)
        target = backtab ? DHTMLEdit1 : nullptr;
    else
        target = tab ? tabAfter_.data() : tabBefore_.data(); // a key in the view (its input widget)
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    if (target == DHTMLEdit1)
        focusText();
    else
        target->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void HtmlEditorPanel::toolbarClicked(const QString &key)
{
    const int index = ToolbarKeys.indexOf(key);
    if (index < 0)
        return;
    if (key == QLatin1String("Color")) {
        // The dialog waits for the user while other events run, which may
        // delete the panel.
        const QPointer<HtmlEditorPanel> self(this);
        const std::optional<QColor> c = tv::ui::service().colorDialog(QColor(Qt::black));
        if (!c || !self)
            return;
        const qint32 number = c->red() | (c->green() << 8) | (c->blue() << 16);
        ExecCommand(decmd::SetForeColor, ColorToHtml(number));
        return;
    }
    ExecCommand(ToolbarCommands.at(index));
}

void HtmlEditorPanel::fontChosen(int index)
{
    if (filling_ || index < 0 || index >= fontNames_.size() || !editorReady_)
        return;
    // The name is taken before the wait for the page, which runs other
    // events; the panel may be gone after it.
    const QString name = fontNames_.at(index);
    const QPointer<HtmlEditorPanel> self(this);
    if (QueryStatus(decmd::SetFontName) >= decmdf::Enabled && self)
        ExecCommand(decmd::SetFontName, name);
}

void HtmlEditorPanel::sizeChosen(int index)
{
    if (filling_ || index < 0 || !editorReady_)
        return;
    ExecCommand(decmd::SetFontSize, QString::number(index + 1));
}

void HtmlEditorPanel::insertImage()
{
    if (InsertCommands.value(0) == 0)
        return;
    const QPointer<HtmlEditorPanel> self(this); // the dialog runs other events
    const std::optional<QString> file = tv::ui::service().openFileDialog(
        {QStringLiteral("Image insert"), QStringLiteral("Obrázky|*.png;*.jpg;*.jpeg;*.gif;*.bmp"), {}, {}});
    if (!file || !self)
        return;
    if (host_.imageByPath) {
        // The page may show this one file from outside its folder.
        guard_->allowPicture(*file);
        ExecCommand(decmd::Image, QUrl::fromLocalFile(*file).toString());
        return;
    }
    const files::WholeFile picture = files::readWholeFile(*file, kMaxPictureBytes);
    if (!picture.ok()) {
        tv::ui::MsgBoxPos(QStringLiteral("Obrázek nelze načíst: ") + files::wholeFileMessage(picture, *file), 48);
        return;
    }
    // The picture travels inside the document, so no file outside is needed.
    const QString mime = QMimeDatabase().mimeTypeForFile(*file).name();
    ExecCommand(decmd::Image,
                QStringLiteral("data:%1;base64,%2").arg(mime, QString::fromLatin1(picture.bytes.toBase64())));
}

} // namespace tv::orders::editor
