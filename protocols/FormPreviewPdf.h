// The studio's preview of a form on paper: "formular.pdf" in the temporary
// folder, one A4 page with the letterhead frame, the logo, the footer block
// and the texts of the form's labels and filled fields.
#pragma once

#include "documents/ProtocolPage.h"
#include "documents/ProtocolPdf.h"
#include "protocols/ProtocolModel.h"

#include <QString>
#include <QStringList>

namespace tv::protocols {

using documents::pagePosition;

// Writes the preview with the logo bitmap logoFile ("" or a missing file: no
// image). Labels draw their Caption, text and list fields their Data,
// multi-line fields nothing; bold fields use "Fnt1b", the size is the
// field's font rounded half to even. Returns the file or a message.
documents::PdfOutcome BuildFormPreviewPdf(const QString &title, const QStringList &formParam,
                                          const clsDocument &fields, const QString &logoFile);

} // namespace tv::protocols
