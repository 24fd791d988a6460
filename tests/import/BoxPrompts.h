// The message boxes a window test saw.
#pragma once

#include "platform/ui/RecordingUiService.h"

#include <QStringList>

namespace tv::test {

// The texts of the message boxes shown, in order.
inline QStringList boxPrompts(const ui::RecordingUiService &service)
{
    QStringList out;
    for (const auto &c : service.calls())
        if (c.kind == ui::UiCallKind::MsgBox || c.kind == ui::UiCallKind::MsgBoxPos)
            out << c.prompt;
    return out;
}

} // namespace tv::test
