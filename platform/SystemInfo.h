// Operating-system version text and host name of this PC.
#pragma once

#include <QString>

namespace tv::sysinfo {

// The operating system's name and version for the login record and
// documents, e.g. "Debian GNU/Linux 12 (bookworm), linux 6.1.0-18-amd64".
// Never empty and never fails; at most 100 characters (the width of the
// column that stores it).
QString osVersionText();

// The PC's host name ("" when the system has none).
QString hostName();

} // namespace tv::sysinfo
