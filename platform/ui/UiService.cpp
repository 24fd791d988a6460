// The installed UI service, message box style helpers and the short forms.
#include "platform/ui/UiService.h"

#include "platform/ui/QtUiService.h"

namespace tv::ui {

namespace {

UiService *installed = nullptr;

// The title is built on first use, so code that runs during static initialisation can already ask
// for it.
QString &titleStore()
{
    static QString title = QStringLiteral("Tarvido MySQL");
    return title;
}

QString orAppTitle(const QString &title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

} // namespace

QList<int> buttonCodes(int style)
{
    switch (mb::buttonSet(style)) {
    case mb::OKCancel: return {vb::OK, vb::Cancel};
    case mb::AbortRetryIgnore: return {vb::Abort, vb::Retry, vb::Ignore};
    case mb::YesNoCancel: return {vb::Yes, vb::No, vb::Cancel};
    case mb::YesNo: return {vb::Yes, vb::No};
    case mb::RetryCancel: return {vb::Retry, vb::Cancel};
    // OK only and set values without a case end here, so the list is never empty;
    // defaultButtonCode() needs that for first().
    default: return {vb::OK};
    }
}

int defaultButtonCode(int style)
{
    const QList<int> codes = buttonCodes(style);
    const int index = mb::defaultButtonIndex(style);
    // YesNo with DefaultButton3 gives index 2 for a list of two codes, so the first one, Yes, is
    // taken.
    return index < codes.size() ? codes[index] : codes.first();
}

std::optional<int> autoCloseResult(int style)
{
    const QList<int> codes = buttonCodes(style);
    if (codes.contains(vb::Cancel))
        return vb::Cancel;
    if (codes == QList<int>{vb::OK})
        return vb::OK;
    return std::nullopt;
}

// An installed service wins. The Qt one is built on the first call made while none is installed
// and then kept until the program ends.
UiService &service()
{
    if (installed)
        return *installed;
    static QtUiService qtService;
    return qtService;
}

// The returned pointer may be nullptr, meaning the Qt service was in use; passing it back restores
// that state, which lets scopes nest.
UiService *setService(UiService *s)
{
    UiService *previous = installed;
    installed = s;
    return previous;
}

QString applicationTitle() { return titleStore(); }

void setApplicationTitle(const QString &title) { titleStore() = title; }

// A modifiable QString variable selects this overload; a constant or a temporary selects the next
// one, which writes nothing back.
int MsgBoxPos(const QString &prompt, int style, QString &title)
{
    if (title.isEmpty())
        title = applicationTitle();
    return service().msgBoxPos(prompt, style, title);
}

int MsgBoxPos(const QString &prompt, int style, const QString &title)
{
    return service().msgBoxPos(prompt, style, orAppTitle(title));
}

int MsgBoxPos(const QString &prompt, int style, const QString &title, int, int, int)
{
    return MsgBoxPos(prompt, style, title);
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return service().msgBox(prompt, style, orAppTitle(title));
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // Cancel becomes an empty string here; a caller that must tell it from an empty answer has to
    // ask service().inputBox() itself.
    return service().inputBox(prompt, orAppTitle(title), defaultText).value_or(QString());
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, Separators refused)
{
    return service().inputBox(prompt, orAppTitle(title), defaultText, refused).value_or(QString());
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, const TextLimit &limit,
                 std::optional<Separators> refused)
{
    return service().inputBox(prompt, orAppTitle(title), defaultText, refused, limit).value_or(QString());
}

} // namespace tv::ui
