// The program's version and the texts that show it.
#pragma once

#include <QString>

namespace tv::core {

// "major.minor.revision", e.g. "2.4.1".
QString programVersionText();

// The rights notice ending with the current year.
QString rightsNotice();

} // namespace tv::core
