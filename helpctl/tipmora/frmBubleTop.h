// The help balloon: a rounded pale-yellow window with a title line and one
// row per help item (key, description, picture) plus an optional free
// text. One shared instance per process, loaded by the help button; it
// closes when the cursor leaves it, on a click or on a character key.
#pragma once

#include "tipmora/BalloonLayout.h"
#include "tipmora/TipmoraExport.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTimer;

namespace tipmora {

// What the balloon shows; set by the help button before loading.
struct BalloonContent {
    QString StringHelpKey;
    QString StringHelpDescript;
    QString StringHelpPict;
    QString StringHelpFreeText;
    QString Titul;
    QString PublicLang;
    bool Destruct = false;
};

class TIPMORA_EXPORT frmBubleTop : public QWidget
{
    Q_OBJECT

public:
    // The loaded balloon, or nullptr.
    static frmBubleTop *Loaded();
    // Loads the balloon (owned by owner): lays out its rows, places it
    // against the bubble at bubbleTwips within the screen and plays the
    // opening animation. A balloon already loaded is returned unchanged.
    static frmBubleTop *Load(QWidget *owner, const BalloonContent &content, const QRect &bubbleTwips);
    // Unloads the balloon; nothing when none is loaded.
    static void Unload();

    // Turns the opening animation on or off (on by default).
    static void SetExplodeEnabled(bool enabled);

    const BalloonContent &Content() const { return content_; }
    const BalloonLayout &Layout() const { return layout_; }
    QRect TwipsGeometry() const;
    int TickCount() const { return tickCount_; }

    // Builds the rows from the three lists and the free text.
    void LoadHelp(const QString &StringAllKey, const QString &StringAllDescript,
                  const QString &StringAllPict);

public slots:
    // Unloads the balloon and hides the bubble.
    void CloseBuble();
    // One 20 ms tick of the closing timer; every twentieth tick checks
    // whether the cursor has left the balloon.
    void Timer1Tick();

signals:
    // The balloon has closed or been unloaded.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmBubleTop(QWidget *owner, const BalloonContent &content);
    ~frmBubleTop() override;

    QLabel *addLabel(const QString &name, const QFont &font);
    int measureLabel(const QString &text, int widthTwips, bool keyFont) const;
    // Creates row `index`'s key, description and picture as laid out.
    void AddHelpRow(int index, const RowLayout &row);
    void centreTitle();
    void keepBubbleInPlace();
    void DragBuble(const QPoint &globalPos);

    BalloonContent content_;
    BalloonLayout layout_;
    QFont titleFont_;
    QFont keyFont_;
    QFont descFont_;
    QLabel *lblHelp_ = nullptr;
    QList<QLabel *> lblKey_;
    QList<QLabel *> lblDescriptpion_;
    QList<QLabel *> picImg_;
    QTimer *timer1_ = nullptr;
    int tickCount_ = 0;
    bool closing_ = false;
    // Manual dragging where the platform cannot move the window itself.
    bool pressed_ = false;
    bool dragged_ = false;
    QPoint dragOffset_;
};

} // namespace tipmora
