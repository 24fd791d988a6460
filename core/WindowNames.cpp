/*
 * Looks up a window title by exact, case-sensitive form name, so a differently cased name finds
 * nothing.
 */
#include "core/WindowNames.h"

namespace tv::core {

QString FormCaptionByName(const QString &formName)
{
    if (formName == u"frmDocPanelForm")
        return QStringLiteral("Tarvido - Studio");
    if (formName == u"frmArchObj")
        return QStringLiteral("Seznam zádanek");
    return {};
}

} // namespace tv::core
