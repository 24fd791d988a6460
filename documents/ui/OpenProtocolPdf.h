// The protocol PDF as the register asks for it: written, then shown in the
// default viewer unless noOpen; a failure is shown as a message.
#pragma once

#include <QString>

namespace tv::documents {

// Returns the file written, "" after a message.
QString BuildProtocolPdf(const QString &key, const QString &title, bool noOpen);

} // namespace tv::documents
