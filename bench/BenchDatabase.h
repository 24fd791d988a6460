// Databases of the private server for the benchmarks: created from the
// schema files of db/schema/ and dropped when the process ends.
#pragma once

#include "tests/support/TestDb.h"

#include <QString>
#include <QStringList>

#include <cstdlib>

namespace tv::bench {

namespace detail {
inline QStringList &databasesToDrop()
{
    static QStringList names;
    return names;
}
} // namespace detail

// Creates the database (tv::test::createDatabase) and drops it at exit,
// the last one created first; returns its connection string.
inline QString createBenchDatabase(const QString &name, const QStringList &schemaFiles = {})
{
    detail::databasesToDrop() << name;
    tv::test::createDatabase(name, schemaFiles);
    // Registered after the first database is made: the handler then runs
    // before the database layer's own statics (and the list) are destroyed.
    static const bool dropsAtExit = [] {
        std::atexit([] {
            const QStringList names = detail::databasesToDrop();
            for (auto it = names.crbegin(); it != names.crend(); ++it) {
                try {
                    tv::test::dropDatabase(*it);
                } catch (...) {
                }
            }
        });
        return true;
    }();
    (void)dropsAtExit;
    return tv::test::testConnectionString(name);
}

} // namespace tv::bench
