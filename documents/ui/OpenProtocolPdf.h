// The protocol PDF as the register asks for it: written, then shown in the
// default viewer unless noOpen; a failure is shown as a message.
#pragma once

#include <QString>

namespace tv::documents {

// Returns the file written, "" after a message.
QString BuildProtocolPdf(const QString &key, const QString &title, bool noOpen);

// Writes the logo bitmap afresh from the stored logo (as the order PDFs do)
// and returns its path, "" when no logo is stored. Throws db::DbError.
QString freshLogoBitmap();

} // namespace tv::documents
