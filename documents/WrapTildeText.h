// Rewrapping a "~"-lined text to a maximum line length.
#pragma once

#include <QString>

#include <functional>

namespace tv::documents {

// Text with lines separated by "~", rewrapped so that no line is longer than
// maxLen characters: a long line is cut after maxLen characters, or after
// the last blank before that when neither the character at maxLen nor the
// next one is a blank (a word longer than maxLen is split); the rest loses
// its leading blanks. Blanks at the cuts are dropped. maxLen below 1 is
// taken as 1.
QString WrapTildeText(const QString &text, int maxLen);

// The lines of WrapTildeText(text, maxLen) split at "~", one by one, without
// the whole wrapped text: at least one line, perhaps empty.
void forEachWrappedLine(QStringView text, int maxLen, const std::function<void(QStringView)> &line);

} // namespace tv::documents
