// The requisition ("ŽÁDANKA") or purchase request ("POŽADAVEK - na nákup")
// of an order that is not a letter: a one-page form with the supplier box,
// the numbered items of a store order or the order's own HTML text, price,
// payment, the order's stored footer and the person who handles it.
#pragma once

#include <QString>

namespace tv::documents {

class HtmlLines;
struct PrintValues;

// Writes the document of the order record string `record` (see
// OrderRecord.h) to `fileName`. `htmlText` (the order's own HTML) is used
// for orders that are not store orders; it and the stored footer lose their
// refresh meta tags (withoutRefreshMeta); `connectionString` names the working
// database that holds the order's stored footer. Throws db::DbError or
// DocumentError; the file is then not written.
void BuildFormObj2(const QString &fileName, const QString &record, const QString &htmlText,
                   const QString &connectionString);

// The same page from what BuildFormObj2 reads first: the order's stored
// footer HTML `footer`, the image tag of the footer picture `picture` (used
// with footer type 3) and the login's print values. Reads no database.
void writeRequisitionPage(const QString &fileName, const QString &record, const QString &htmlText,
                          const QString &footer, const QString &picture, const PrintValues &printValues);

// The order type number of a Typ text: 0 when blank, its integer value when
// it is a number, else 3. 1 is a store order.
int orderTypeNumber(const QString &typ);

// The number of "<BR>" lines of the item area.
int itemAreaHeight(const QString &lineCount, const QString &windowOffset, const QString &footerChoice);

// The items table of a store order (eight rows) from the record string.
void BuildObjItemsTable(HtmlLines &out, const QString &record, const QString &fontSmaller);

} // namespace tv::documents
