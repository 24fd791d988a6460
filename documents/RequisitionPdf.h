// The requisition ("ŽÁDANKA") or purchase request ("POŽADAVEK na nákup") of
// an order that is no letter, as a one-page PDF file.
#pragma once

#include "documents/OrderPdfPage.h"

#include <QString>

namespace tv::documents {

// Writes the requisition of the order record string `record`. footerText:
// the order's footer as plain text ("~" lines); bodyText: the order's own
// text ("~" lines, "" when it has none: the item table is drawn instead).
// FORMULAR TypFormulara "false" (any case) gives the department's header
// and the title "ŽÁDANKA - č."; otherwise a store order (Typ 1) is a
// "POŽADAVEK na nákup - č.". Footer type (paticka) 3 draws the footer
// picture "Img2" last.
PdfOutcome writeRequisitionPdf(const QString &fileName, const QString &record, const QString &footerText,
                               const QString &bodyText, const OrderPdfImages &images);

} // namespace tv::documents
