// How the store windows tell the user: a refusal's message, a database
// failure with the driver's text. Plain boxes with the program's title.
#pragma once

#include <QString>

namespace tv::db {
class DbError;
}

namespace tv::store::ui {

// Shows `message` (nothing for an empty one).
void tell(const QString &message);
// Shows the failure with the driver's text.
void tellDbError(const db::DbError &error);

} // namespace tv::store::ui
