// The footer fixed with an order (objedn_footer of the working database,
// written by SaveOrderFooter of OrderFooter.h), the footer picture and the
// logo written to the temporary folder. Database
// failures are thrown as db::DbError.
#pragma once

#include <QString>

namespace tv::documents {

// The footer text stored with the order, "" when none.
QString GetOrderFooterText(const QString &connectionString, const QString &cisObj);

// The footer type (id_typ) the order was saved with: its first footer row by
// key; 0 when it has none or the type is Null.
int GetOrderFooterType(const QString &connectionString, const QString &cisObj);

// Writes the login's footer picture named `fileName` (or, when there is no
// such row, its type-4 picture) to the temporary folder, replacing an older
// file, and returns its image tag "<img src='file:///...'>"; "" when the
// login has no picture or its stored name gives no file name.
QString FooterPicturesHtml(const QString &fileName);

// Writes the logo to the temporary folder (replacing the file) and returns
// its path; the folder followed by "/" when no logo or no name is stored.
QString SaveLogoFile();

} // namespace tv::documents
