// The rich-text editor panel of the order windows: an HTML document edited in
// a browser view, a tool bar of formatting buttons, font and size lists, an
// image button and a status bar with the block format at the insertion point.
//
// The document runs no script of its own: its view has a profile of its own
// with page JavaScript off, and the panel's commands run in a separate script
// world; requests outside the document's folder are refused, save the
// pictures the user chose in this panel. Every document is loaded from a
// file of its own in the private temporary folder; the page never leaves
// it for another one.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QKeyEvent;
class QStatusBar;
class QTemporaryFile;
class QTimer;
class QToolBar;
class QToolButton;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace tv::ui {
class LocalPageGuard;
}

namespace tv::orders::editor {

// What differs between the windows that carry the panel.
struct EditorHost {
    QString statusPrefix;              // before the block format in the status bar
    bool frozenWhileBrowsing = false;  // tool bar not updated in browse mode
    bool activationProcessesEvents = false;
    QStringList extraFonts = {};       // offered after the common font names
    bool enterInsertsBreak = false;    // Enter inserts <br> instead of a new block
    bool imageByPath = false;          // a picture goes in by its file's address
    QStatusBar *statusBar = nullptr;   // the host's status bar instead of the panel's own
};

class HtmlEditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit HtmlEditorPanel(const EditorHost &host, QWidget *parent = nullptr);
    ~HtmlEditorPanel() override;

    // Initialises the lists and disables the tool bar until the first
    // document is complete.
    void FillFontLists();
    void ResetEditorToolbar();
    // The hosting window became active: "Arial CE" and size 4 are chosen.
    void activated();

    // The document: its <meta http-equiv="refresh"> tags removed, written to
    // a new file in the private temporary folder (the previous one goes) and
    // loaded from there. False when the file cannot be written; the panel
    // then holds no document that can be read.
    bool setDocumentHtml(const QString &html);
    // The same with the text of a file (read as UTF-8); false when it cannot
    // be read.
    bool LoadDocument(const QString &path);
    // The whole document as HTML, written as
    // <HTML><HEAD>...</HEAD><BODY>...</BODY></HTML> with these tags in
    // capitals, without refresh meta tags however the engine wrote it. Waits for a load still running. Nothing when the last load
    // failed or did not end in time, when the page shows anything but what
    // the panel loaded, or when the view gave no answer within 5 seconds:
    // failure() then tells why, in Czech.
    std::optional<QString> DocumentHTML() const;
    // The body's HTML alone, with the same rules.
    std::optional<QString> BodyHTML() const;
    // Why the last DocumentHTML or BodyHTML gave nothing.
    const QString &failure() const { return failure_; }
    // The last load has finished well.
    bool documentShown() const { return loadState_ == LoadState::Loaded; }
    // Whether the document changed since it was loaded (typing, a command,
    // a picture); false while a new document is still loading.
    bool edited() const;
    bool BrowseMode() const { return browseMode_; }
    void setBrowseMode(bool on);

    // Runs a command on the selection; for the "get" commands the value.
    QVariant ExecCommand(int command, const QVariant &value = {});
    // Status of a command (decmdf values).
    int QueryStatus(int command) const;
    // The display-changed step: tool bar, lists and status bar follow the
    // insertion point.
    void DisplayChanged();

    // The text as a box of the host's Tab order between `before` and
    // `after`, whatever the tool bar between them: Tab from `before` and
    // Shift+Tab from `after` go into the text, Tab and Shift+Tab in the text
    // go on to `after` and back to `before` (while the panel is shown).
    void placeInTabOrder(QWidget *before, QWidget *after);

    bool editorReady() const { return editorReady_; }
    // The text takes the keyboard with its caret where the user left it
    // (focus given for Tab would have the page put it at the start).
    void focusText();
    QWebEngineView *view() const { return DHTMLEdit1; }
    QComboBox *fontCombo() const { return FontCombo; }
    QComboBox *fontSizeCombo() const { return FontSizeCombo; }
    QToolButton *button(const QString &key) const { return buttons_.value(key); }
    QToolButton *imageButton() const { return cmdInpAppl; }
    QString statusText() const;

    static const QStringList &FontNameList();

signals:
    // The first document is complete.
    void documentReady();
    // The editor lost the keyboard focus.
    void editorLeft();
    // The document tried to take the page to another address; it stays.
    void navigationRefused(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class LoadState { Loading, Loaded, Failed };

    // Nothing when the view gave no answer within 5 seconds.
    std::optional<QVariant> runScript(const QString &script) const;
    // Tab or Shift+Tab in `watched` moved the focus by placeInTabOrder.
    bool tabTaken(QObject *watched, const QKeyEvent *key);
    void startLoad(std::unique_ptr<QTemporaryFile> file);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    // The HTML a script gives for the loaded page, or nothing (failure_ set).
    std::optional<QString> loadedPageHtml(const QString &expression) const;
    void toolbarClicked(const QString &key);
    void fontChosen(int index);
    void sizeChosen(int index);
    void insertImage();
    void documentLoaded(bool ok);
    // The display step's script and the setting of its answer.
    QString displayScript() const;
    void applyDisplay(const QVariantList &answer);
    // The font name and size at the insertion point, with the statuses of
    // their commands, as the page gave them.
    struct FontAtCaret {
        int nameStatus = 0;
        QString name;
        int sizeStatus = 0;
        int size = 0;
    };
    // The font name and size at the insertion point into the two lists.
    void SyncFontCombos(const FontAtCaret &font);
    // The tool bar's keys with their commands, and the insert commands.
    void InitToolbarKeys();
    void InitEditorCommandIds();

    EditorHost host_;
    std::unique_ptr<QTemporaryFile> documentFile_; // what the page loads
    QUrl documentUrl_;
    LoadState loadState_ = LoadState::Failed;
    mutable QString failure_;
    QWebEngineProfile *profile_;
    tv::ui::LocalPageGuard *guard_;
    QWebEngineView *DHTMLEdit1;
    QToolBar *Toolbar1;
    QComboBox *FontCombo;
    QComboBox *FontSizeCombo;
    QToolButton *cmdInpAppl;
    QStatusBar *StatusBar1;
    QTimer *displayTimer_;
    bool displayPending_ = false;
    QMetaObject::Connection focusWatch_;
    QHash<QString, QToolButton *> buttons_;
    QStringList ToolbarKeys;
    QList<int> ToolbarCommands;
    QList<int> InsertCommands;
    QStringList fontNames_;
    bool editorReady_ = false;
    bool readyPending_ = false; // a loaded page is being made editable
    QString typedEarly_; // typed into the text before its page was editable
    bool browseMode_ = false;
    QPointer<QWidget> tabBefore_, tabAfter_; // placeInTabOrder's neighbours
    bool filling_ = false;
};

} // namespace tv::orders::editor
