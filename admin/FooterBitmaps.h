// The two bitmap files of the PDF documents in the temporary folder, made
// from the stored pictures (never from a path of the PC that stored them):
// "logo_qel_tmp.bmp" (the logo as stored) and "typ4_tmp.bmp" (the login's
// footer picture turned upside down). Both are 24-bit bitmaps stored bottom
// row first, the form the PDF writer reads. Nothing stored, or bytes that
// are no picture: no file (an older one is removed) and an empty image.
#pragma once

#include "documents/FooterFiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tv::admin {

using documents::kFooterPictureBitmap;
using documents::kLogoBitmap;

// Writes `image` as a 24-bit bottom-up BMP (replacing the file). False when
// the image is null or the file cannot be written.
bool writeBmp24(const QImage &image, const QString &path);

// Decodes `bytes`, turns the picture upside down when asked, writes it to
// folder/fileName; returns the image written (null when none: the old file
// is removed).
QImage writePictureBitmap(const QByteArray &bytes, const QString &folder, const QString &fileName, bool upsideDown);

// The logo of sys_logo_qel as "logo_qel_tmp.bmp" in the temporary folder.
// Throws tv::db::DbError when the database cannot be read.
QImage WriteLogoBitmap();
// The logged-in login's footer picture, upside down, as "typ4_tmp.bmp".
QImage WriteFooterPictureBitmap();

} // namespace tv::admin
