// Floors measured with the server's own command-line client on the private
// server (root over the server's socket, from TARVIDO_DB_SOCKET): what a job
// that reads or loads the same rows cannot go below.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::bench {

// Runs `mariadb --batch -N -D <database> -e <sql>` with its output thrown
// away; extraArgs go before -e. False (with the client's error text in
// error) when the client fails.
bool runClient(const QString &database, const QString &sql, QString &error,
               const QStringList &extraArgs = {});

// The resident memory of this process in bytes (/proc/self/statm).
qint64 residentBytes();

} // namespace tv::bench
