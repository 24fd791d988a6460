// While alive, the process's private temporary folder is open to others
// (mode 0755), so the program refuses to write there: a stand-in for a
// folder that cannot be used. The mode is put back on destruction.
#pragma once

#include "platform/Paths.h"

#include <QFile>
#include <sys/stat.h>

namespace tv::test {

class UnwritableTempFolder {
public:
    UnwritableTempFolder() : folder_(QFile::encodeName(paths::tempFolder()))
    {
        ::chmod(folder_.constData(), 0755);
    }
    ~UnwritableTempFolder() { ::chmod(folder_.constData(), 0700); }
    UnwritableTempFolder(const UnwritableTempFolder &) = delete;
    UnwritableTempFolder &operator=(const UnwritableTempFolder &) = delete;

private:
    QByteArray folder_;
};

} // namespace tv::test
