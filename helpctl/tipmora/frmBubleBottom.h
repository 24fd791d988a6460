// The small bubble: a tiny round pale-yellow window at the balloon's lower
// left corner. One shared instance per process, loaded by the help button.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QWidget>

namespace tipmora {

class TIPMORA_EXPORT frmBubleBottom : public QWidget
{
    Q_OBJECT

public:
    // The loaded bubble, or nullptr.
    static frmBubleBottom *Loaded();
    // The loaded bubble; loads it (owned by owner) when none is loaded.
    static frmBubleBottom *Load(QWidget *owner);
    // Unloads the bubble; nothing when none is loaded.
    static void Unload();

    // Moves the bubble to a rectangle in twips (screen coordinates).
    void MoveTwips(const QPoint &topLeft);
    QRect TwipsGeometry() const;

signals:
    void hidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit frmBubleBottom(QWidget *owner);
};

} // namespace tipmora
