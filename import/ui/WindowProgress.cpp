/*
 * Buffers progress values in members and writes them to the window's widgets in pump, which also
 * lets window events run. The import calls stopRequested between its steps, and that call pumps
 * when 100 ms have passed, so frequent setBar and setCount calls stay cheap. Widgets are held by
 * QPointer and tested before each use, so a window may lack some of them or lose them during a
 * run.
 */
#include "import/ui/WindowProgress.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "import/ImportRights.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace tv::import {

void WindowProgress::setBar(int bar, float value)
{
    (bar == 2 ? value2_ : value1_) = int(value);
    if (value == 0 && bar == 1)
        pump(); // the end of a walk is always shown
}

void WindowProgress::showBar2(bool on)
{
    if (bar2)
        bar2->setVisible(on);
}

void WindowProgress::setCaption(const QString &text)
{
    caption_ = text;
    captionChanged_ = true;
    // Hiding the caption takes effect at once, while a new text waits for the next pump.
    if (text.isEmpty())
        pump();
}

void WindowProgress::setCount(qint64 n)
{
    count_ = n;
}

void WindowProgress::setChunkTime(const QString &text)
{
    if (chunkTime)
        chunkTime->setText(text);
}

void WindowProgress::setStatus(const QString &text)
{
    if (status) {
        // Saved only at the first text of a wait, so a second one does not replace the label's own
        // text with the first.
        if (!ownStatus_)
            ownStatus_ = status->text();
        status->setText(text.isEmpty() ? *ownStatus_ : text);
        if (text.isEmpty())
            ownStatus_.reset();
    }
    pump();
}

bool WindowProgress::stopRequested()
{
    // After reset the timer is invalid, so the first call pumps. Pumping comes before stop_ is
    // read because a Cancel click is handled inside it and must count in this same call.
    if (!since_.isValid() || since_.elapsed() >= 100)
        pump();
    return stop_;
}

void WindowProgress::reset()
{
    stop_ = false;
    since_.invalidate();
    // A negative value means nothing was reported yet, and pump then leaves that widget alone.
    value1_ = value2_ = -1;
    count_ = -1;
    captionChanged_ = false;
}

void WindowProgress::pump()
{
    if (bar1 && value1_ >= 0)
        bar1->setValue(value1_);
    if (bar2 && value2_ >= 0)
        bar2->setValue(value2_);
    if (count && count_ >= 0)
        count->setText(QString::number(count_));
    if (captionChanged_) {
        if (caption)
            caption->setText(caption_);
        if (caption)
            caption->setVisible(!caption_.isEmpty());
        if (captionHead)
            captionHead->setVisible(!caption_.isEmpty());
        captionChanged_ = false;
    }
    // Slots run in here and may call back into this object, so the pending caption is marked
    // written beforehand. The timer restarts afterwards, which makes the 100 ms count from the end
    // of event handling.
    QCoreApplication::processEvents();
    since_.restart();
}

bool checkImportRights()
{
    if (userTypeImports(core::globals().UserType))
        return true;
    ui::MsgBoxPos(core::commands::rightsRefusedMessage(), ui::mb::Exclamation);
    return false;
}

} // namespace tv::import
