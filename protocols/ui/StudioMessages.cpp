/*
 * Wraps the message box in three fixed sets of buttons and icon; in confirmInformace every answer
 * other than OK counts as a no.
 */
#include "protocols/ui/StudioMessages.h"

#include "platform/ui/UiService.h"

namespace tv::protocols {

bool confirmInformace(const QString &prompt)
{
    return tv::ui::MsgBox(prompt, tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Informace"))
           == tv::ui::vb::OK;
}

void showProblem(const QString &text)
{
    tv::ui::MsgBox(text, tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
}

void showInformation(const QString &text)
{
    tv::ui::MsgBox(text, tv::ui::mb::OKOnly | tv::ui::mb::Information);
}

} // namespace tv::protocols
