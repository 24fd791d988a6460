// The splash window: product name, purpose and version; closes itself after
// 40 ticks of its 40 ms timer (about 1.6 s).
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace tv::core::ui {

class frmZast : public QDialog {
    Q_OBJECT
public:
    explicit frmZast(QWidget *parent = nullptr);

    int ticks() const { return ticks_; }
    QTimer *timer() const { return Timer1; }
    // One tick of Timer1: the 40th closes the window.
    void tick();

private:
    QTimer *Timer1;
    QLabel *lblVerze;
    QLabel *Label5;
    int ticks_ = 0;
};

// Sets WindowsFolder of the globals (the temporary folder is asked of
// paths::tempFolder() where it is needed).
void InitSystemFolders();

} // namespace tv::core::ui
