/*
 * Takes the version from the build, or 0.0.0 when none is defined, and reads the year at each
 * call.
 */
#include "core/Version.h"

#include <QDate>

#ifndef TV_PROGRAM_VERSION
#define TV_PROGRAM_VERSION "0.0.0"
#endif

namespace tv::core {

QString programVersionText()
{
    return QStringLiteral(TV_PROGRAM_VERSION).trimmed();
}

QString rightsNotice()
{
    return QStringLiteral("© Tarvido, všechna práva vyhrazena, ") + QString::number(QDate::currentDate().year());
}

} // namespace tv::core
