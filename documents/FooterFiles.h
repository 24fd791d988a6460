// The stored footers, footer picture and logo of order documents, read from
// the system database: sys_paticky_html (footer types 1..4 per login),
// sys_paticky_obrazky (the login's footer picture, typ 4) and sys_logo_qel
// (one logo, typ 1). Every call opens and closes its own connection and
// throws tv::db::DbError when the database cannot be used.
#pragma once

#include <QByteArray>
#include <QString>

namespace tv::documents {

// The bitmap files of the PDF documents in the temporary folder: the logo as
// stored and the login's footer picture turned upside down.
inline constexpr auto kLogoBitmap = "logo_qel_tmp.bmp";
inline constexpr auto kFooterPictureBitmap = "typ4_tmp.bmp";

// The stored `filename` of the logged-in login's footer of type 1..4, of its
// footer picture (5) or of the logo (6); "" when there is no such row or for
// another number.
QString GetFooterFileName(int typ);

// The logged-in login's footer HTML of type 1..4 as text: the stored bytes
// read by the one decision for text files (text::decodeTextFile); "" when
// none.
QString GetFooterHtml(int typ);

// The stored bytes of the login's footer picture and of the logo; empty when
// nothing is stored.
QByteArray StoredFooterPicture(const QString &login);
QByteArray StoredLogo();

// The folder for temporary files: paths::tempFolder(), asked each time.
QString documentsTempFolder();

} // namespace tv::documents
