// What the register's windows do around each command: run it on a fresh
// connection of the grants database, and refuse it for lack of rights.
#pragma once

#include <QString>

#include <functional>

namespace tv::db {
class Connection;
}

namespace tv::grants {

// Opens the connection, runs `work` and closes it. A database error is shown
// as a message (the driver's detail included); false then.
bool runOnConnection(const QString &connectionString,
                     const std::function<void(tv::db::Connection &)> &work);

// Sets an empty `connectionString` to the grants database's (ConnStrGranty).
// A setting that cannot go into it is shown as a message; false then.
bool grantsConnectionOrMessage(QString &connectionString);

// True when `allowed`; otherwise shows the no-rights message and gives false.
bool allowedOrRefused(bool allowed);

} // namespace tv::grants
