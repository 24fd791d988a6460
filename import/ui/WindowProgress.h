// The import progress shown in a window: bars and labels set at most every
// 100 ms, when window events run too (so that the bars repaint and a Cancel
// button can ask the run to stop).
#pragma once

#include "import/ImportProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace tv::import {

class WindowProgress : public ImportProgress {
public:
    QPointer<QProgressBar> bar1;
    QPointer<QProgressBar> bar2;
    QPointer<QLabel> caption;     // shown with its text, hidden when empty
    QPointer<QLabel> captionHead; // shown and hidden with the caption
    QPointer<QLineEdit> count;
    QPointer<QLabel> chunkTime;
    QPointer<QLabel> status; // its own text comes back after a wait

    void setBar(int bar, float value) override;
    void showBar2(bool on) override;
    void setCaption(const QString &text) override;
    void setCount(qint64 n) override;
    void setChunkTime(const QString &text) override;
    void setStatus(const QString &text) override;
    bool stopRequested() override;

    // Asked by the window's Cancel; the run stops at its next step.
    void requestStop() { stop_ = true; }
    void reset();
    // Writes what is pending to the widgets and lets window events run.
    void pump();

private:
    QElapsedTimer since_;
    int value1_ = -1, value2_ = -1;
    QString caption_;
    bool captionChanged_ = false;
    qint64 count_ = -1;
    bool stop_ = false;
    std::optional<QString> ownStatus_; // the status label's text before a wait

};

// True for the users who may import, delete postings, build the tree and
// update the amounts (types 2 and 5); otherwise shows the rights message.
bool checkImportRights();

} // namespace tv::import
