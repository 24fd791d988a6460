// Storing a picked file as a footer (index 0..3: footer type index + 1 of
// the login), the login's footer picture (4) or the one logo (5): the file's
// bytes as one bound value, replacing the old row in one transaction.
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

namespace tv::admin {

struct FooterOutcome {
    bool stored = false;
    QString message; // why not (rights, the server's refusal)
};

// Replaces the row of file button `index` with (path, bytes); a footer (0..3)
// whose text the one decision for text files refuses (UTF-16, a UTF-8 byte
// order mark on bytes UTF-8 cannot read) is not stored. The rights of
// the button (fileButtonAllowed) are checked for the actor's type and for
// the type stored now, read in the writing transaction. Database errors
// become the message; nothing is half-written.
FooterOutcome StoreFooterFile(db::Connection &conn, int index, const QString &login, const QString &path,
                              const QByteArray &bytes, const core::Actor &actor);

} // namespace tv::admin
