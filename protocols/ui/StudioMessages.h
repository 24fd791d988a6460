// The form studio's message boxes: the "Informace" question with OK and
// Cancel, and plain messages.
#pragma once

#include <QString>

namespace tv::protocols {

// True when the user answers OK.
bool confirmInformace(const QString &prompt);
// A message with the exclamation icon (a refusal or a failure).
void showProblem(const QString &text);
// A message with the information icon.
void showInformation(const QString &text);

} // namespace tv::protocols
