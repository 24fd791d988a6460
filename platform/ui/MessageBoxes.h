// Qt message boxes in the program's style: VB style values in, VB result
// codes out; the positioned box with its close request.
#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QSize>

#include <optional>

namespace tv::ui {

// Top-left corner of a positioned box on a screen of the given size in pixels:
// x = Wt / 31 - 130, y = Ht / 46.5 (Wt, Ht in twips), rounded half to even.
QPoint positionedBoxOrigin(QSize screenPixels);

// The text as a box shows it: a blank between two digits becomes a no-break
// blank, so that a number written in groups ("999 999,99") is never broken
// over two lines.
QString withNumbersWhole(const QString &text);

// A QMessageBox built from a VB style. The close request (the title bar's
// close, Esc, requestClose()) answers Cancel where the box has it, OK where
// OK is alone, and is ignored by Yes/No and Abort/Retry/Ignore boxes.
class VbMessageBox : public QMessageBox {
    Q_OBJECT
public:
    VbMessageBox(const QString &prompt, int style, const QString &title, QWidget *parent = nullptr);

    // Sends the box one close request after `ms` (a box closed earlier gets none).
    void closeAfter(int ms);
    // The close request itself.
    void requestClose();
    // vb:: code of the button that closed the box (valid after exec or a click).
    int resultCode() const;
    // Runs the box modally and returns resultCode(). The keystroke that
    // closes the box ends in it: its release reaches no other window.
    int run();

    // The width a box needs for its whole title beside the title bar's icon
    // and buttons (also other dialogs of the service: their titles show whole).
    static int titleWidth(const QString &title);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Widens the box (which sizes itself for its text) to titleWidth().
    void keepTitleWhole();

    int style_;
    QHash<QAbstractButton *, int> codes_;
};

} // namespace tv::ui
