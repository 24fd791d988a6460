// The HTML document of an order: the file in the orders folder named after
// the order number, and the document its type asks for ("3" Czech letter,
// "4" English letter, anything else the requisition).
#pragma once

#include <QString>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

// <orders folder>/<order number with "/" as "-">.html; DocumentError when
// the number gives no usable file name.
QString orderDocumentPath(const QString &cisObj);

// <orders folder>/<order number with "/" as "-", as a safe base name> and
// `extension`; DocumentError `unusable` when no name is left.
QString orderFilePath(const QString &cisObj, const QString &extension, const QString &unusable);

// The HTML body of the order on which `order` stands, as its documents show
// it: file_html_text (NULL as "") when the order's Text marker, trimmed, is
// not empty; otherwise no body.
QString orderBody(const db::Recordset &order);

// Writes the document of the order on which `orders` (ArchObj rows with
// their Text and file_html_text) stands, its body by orderBody, and returns
// its path. `connectionString`
// names the order's working database. Throws db::DbError or DocumentError.
QString writeOrderDocument(const db::Recordset &orders, const QString &connectionString);

// The same from the letter editor: the letter's body is its stored HTML
// (letterEditorBody).
QString writeLetterDocument(const db::Recordset &orders, const QString &connectionString);

// The body the letter editor's view passes: the stored HTML after "<BODY>"
// and before "</BODY>" (each cut only when the tag stands in capitals),
// with every "</p>" and "</P>" turned into "<BR>".
QString letterEditorBody(const QString &storedHtml);

} // namespace tv::documents
