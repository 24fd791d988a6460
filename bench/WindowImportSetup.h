// What the benchmarks of the postings window start from: the system
// database with a user who may import (and is read again in the progress
// window), the postings layout, a grants database with the account groups of
// the postings export (PostingsExport.h), and two exports of that layout.
#pragma once

#include "bench/BenchDatabase.h"
#include "bench/PostingsExport.h"
#include "core/Globals.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>

namespace tv::bench {

struct WindowImportSetup {
    QTemporaryDir dir;
    QString database;
    QString cs;
    QString small; // the export of smallLines lines
    QString large; // the export of largeLines lines
};

// Makes it all; `prefix` names the grants database.
inline void makeWindowImportSetup(WindowImportSetup &s, const QString &prefix, int smallLines, int largeLines)
{
    test::writeServerSettings();
    createBenchDatabase(test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")});
    core::globals().UserType = 2;
    core::globals().UserKey = test::addTestUser(2, QStringLiteral("bench"));
    definePostingsLayout();
    s.database = createPostingsBenchDatabase(prefix);
    s.cs = test::testConnectionString(s.database);
    s.small = s.dir.filePath(QStringLiteral("small.txt"));
    s.large = s.dir.filePath(QStringLiteral("large.txt"));
    writePostingsExport(s.small, smallLines, 997);
    writePostingsExport(s.large, largeLines, 997);
}

} // namespace tv::bench
