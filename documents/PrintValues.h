// The logged-in user's print parameters as the documents use them, read
// afresh for every document (db::DbError when they cannot be read).
#pragma once

#include <QString>

namespace tv::documents {

struct PrintValues {
    QString fontSize;     // PrintParam1, "0" and "" read as "1"
    QString fontSmaller;  // its leading number less one
    QString lineCount;    // PrintParam2 as read
    QString windowOffset; // PrintParam3 as read

    static PrintValues read();
};

} // namespace tv::documents
