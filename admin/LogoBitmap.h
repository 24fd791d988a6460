// The organisation's logo as the Windows bitmap "logo_qel_tmp.bmp" in the
// temporary folder, which the PDF documents draw as their image "Img1".
#pragma once

#include <QString>

namespace tv::admin {

// The bitmap's path in the user's temporary folder.
QString logoBitmapPath();

// Writes logoBitmapPath() afresh from the stored logo (sys_logo_qel, typ 1,
// oleObrazek, any picture format Qt reads) as a 24-bit bitmap. Without a
// stored logo, or with one that is no picture, the old file is removed and
// "" returned. Returns the path written. Throws db::DbError when the system
// database fails; `error` receives a Czech message when the file cannot be
// written (and "" is returned).
QString WriteLogoBitmap(QString *error = nullptr);
QString WriteLogoBitmap(const QString &sysConnectionString, QString *error);

} // namespace tv::admin
