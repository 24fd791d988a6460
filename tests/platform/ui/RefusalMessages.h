// The refusals a box guard showed (exclamation boxes), once the event queue
// is done, one a line; the double is cleared for the next step.
#pragma once

#include "platform/ui/RecordingUiService.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace tv::test {

inline QString takeRefusals(tv::ui::RecordingUiService &ui)
{
    QCoreApplication::processEvents();
    QStringList shown;
    for (const tv::ui::UiCall &c : ui.callsOf(tv::ui::UiCallKind::MsgBoxPos)) {
        EXPECT_EQ(c.buttons, tv::ui::mb::Exclamation);
        shown << c.prompt;
    }
    ui.clear();
    return shown.join(u'\n');
}

} // namespace tv::test
