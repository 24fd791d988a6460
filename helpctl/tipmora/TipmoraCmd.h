// The help button control of the library Tipmora_VXR. A host window places
// one on itself; a press of any mouse button raises KelvraClick, in which
// the host sets the "~"-lists of keys, descriptions and pictures, and then
// the control opens its balloon with those lists next to the cursor.
//
// Opening the balloon is modal: LoadHelp, MoveFormBuble and a press return
// only when the balloon has closed (cursor gone, click, character key or
// CloseHelp). All controls of a process share one balloon.
#pragma once

#include "tipmora/PropertyBag.h"
#include "tipmora/TipmoraExport.h"

#include <QWidget>

#include <memory>

namespace tipmora {

class TIPMORA_EXPORT TipmoraCmd : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(qulonglong hWnd READ hWnd)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString StringHelpKey READ StringHelpKey WRITE setStringHelpKey)
    Q_PROPERTY(QString StringHelpDescript READ StringHelpDescript WRITE setStringHelpDescript)
    Q_PROPERTY(QString PublicLang READ PublicLang WRITE setPublicLang)
    Q_PROPERTY(QString StringHelpPict READ StringHelpPict WRITE setStringHelpPict)
    Q_PROPERTY(QString HelpDataElement READ HelpDataElement WRITE setHelpDataElement)
    Q_PROPERTY(bool Destruction READ Destruction WRITE setDestruction)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)

public:
    // The system's button-face colour as an OLE colour.
    static constexpr quint32 ButtonFaceColor = 0x8000000F;
    static constexpr const char *ProgId = "Tipmora.TipmoraCmd";

    explicit TipmoraCmd(QWidget *parent = nullptr);
    // Unloads the balloon and the bubble.
    ~TipmoraCmd() override;

    // The control window's own enabled state.
    bool Enabled() const;
    void setEnabledProperty(bool enabled);
    // The control's native window id (created on first use).
    qulonglong hWnd() const;
    // OLE colour (0x00BBGGRR, or 0x800000nn for a system colour) of the button.
    quint32 BackColor() const;
    void setBackColor(quint32 color);
    // "~"-list of key texts, one per balloon row.
    QString StringHelpKey() const;
    void setStringHelpKey(const QString &value);
    // "~"-list of descriptions, one per balloon row.
    QString StringHelpDescript() const;
    void setStringHelpDescript(const QString &value);
    // Language code; kept, the balloon looks the same for every language.
    QString PublicLang() const;
    void setPublicLang(const QString &value);
    // "~"-list of picture numbers 1 to 4; "0" or "" for none.
    QString StringHelpPict() const;
    void setStringHelpPict(const QString &value);
    // Free text shown as the balloon's last row.
    QString HelpDataElement() const;
    void setHelpDataElement(const QString &value);
    // True shows only the descriptions.
    bool Destruction() const;
    void setDestruction(bool value);
    // Title line of the balloon.
    QString Title() const;
    void setTitle(const QString &value);

    // Acts as a press of the button: KelvraClick, then the balloon at the cursor.
    Q_INVOKABLE void LoadHelp();
    // Opens the balloon at the screen point (PozHelpX, PozHelpY) in twips;
    // nothing when keys, descriptions and free text are all empty or a
    // balloon is already open. Returns when the balloon has closed.
    Q_INVOKABLE void MoveFormBuble(int PozHelpX, int PozHelpY);
    // Unloads the balloon and the bubble, whichever control opened them.
    Q_INVOKABLE void CloseHelp();

    // The persisted properties, in their order, with their defaults.
    void WriteProperties(PropertyBag &bag) const;
    void ReadProperties(const PropertyBag &bag);

    QSize sizeHint() const override;

signals:
    void KelvraClick();
    // A property was set through its setter (the host's design is changed).
    void PropertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void press();
    void setText(QString &field, const QString &value, const char *name);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tipmora

// Creates a help button for the programmatic identifier "Tipmora.TipmoraCmd"
// (any letter case); nullptr for any other identifier. For hosts that load
// the library at run time.
extern "C" TIPMORA_EXPORT QWidget *TipmoraCreateControl(const char *progId, QWidget *parent);
