/*
 * Asks through the plain message box and runs `save` only on Yes, so its result then decides the
 * answer.
 */
#include "platform/ui/UnsavedQuestion.h"

#include "platform/ui/UiService.h"

namespace tv::ui {

bool settleUnsaved(const QString &question, const QString &title, const std::function<bool()> &save)
{
    const int answer = MsgBox(question, mb::YesNoCancel | mb::Question, title);
    if (answer == vb::No)
        return true;
    return answer == vb::Yes && save();
}

} // namespace tv::ui
