/*
 * Joins Qt's product name and kernel name into one text, with fallbacks when either is missing.
 */
#include "SystemInfo.h"

#include <QSysInfo>

namespace tv::sysinfo {

QString osVersionText()
{
    QString text = QSysInfo::prettyProductName().trimmed();
    const QString kernel = (QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed();
    // An empty or "unknown" product name gives way to the kernel text, which may be empty too.
    if (text.isEmpty() || text == QLatin1String("unknown"))
        text = kernel;
    else if (!kernel.isEmpty() && !text.contains(kernel))
        text += QStringLiteral(", ") + kernel;
    if (text.isEmpty())
        text = QStringLiteral("OS");
    return text.left(100);
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

} // namespace tv::sysinfo
